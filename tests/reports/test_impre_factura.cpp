// Printing vouchers named by number: what the number box accepts, and which vouchers a print
// marks (its company, point of sale and class; only those that printed).
#include "comprobantes_prueba.h"
#include "platform/config.h"
#include "reports/frmImpreFactura.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace test_impre_factura {

QStringList lista(QListWidget* l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

} // namespace test_impre_factura

using test_impre_factura::lista;

TEST(PuroImpreFactura, NumerosYRangos)
{
    struct Caso { const char* texto; const char* numeros; };
    const Caso casos[] = {
        {"95-105", "95,96,97,98,99,100,101,102,103,104,105"},
        {"100-100", "100"},
        {"0042", "0042"},            // as typed
        {" 7 ", "7"},
        {"105-95", nullptr},
        {"-5", nullptr},
        {"5-", nullptr},
        {"1-2-3", nullptr},
        {"1.5", nullptr},
        {"1,5-7", nullptr},
        {"+3", nullptr},
        {"1234567890", nullptr},     // longer than a voucher number
    };
    for (const Caso& c : casos) {
        const auto r = frmImpreFactura::Numeros(c.texto);
        if (!c.numeros) EXPECT_FALSE(r.has_value()) << c.texto;
        else {
            ASSERT_TRUE(r.has_value()) << c.texto;
            EXPECT_EQ(r->join(','), c.numeros) << c.texto;
        }
    }
}

class ImpreFactura : public ComprobantesPrueba {
protected:
    frmImpreFactura* abrirVentana()
    {
        return prueba::requerir(dynamic_cast<frmImpreFactura*>(abrir("frmImpreFactura")), "frmImpreFactura");
    }
};

TEST_F(ImpreFactura, AgregarALaLista)
{
    frmImpreFactura* f = abrirVentana();
    EXPECT_EQ(f->txtPV->text(), "4") << "the point of sale of the last company's vouchers";
    dialogos.limpiar();
    f->txtNroFac->setText("95-97");
    f->cmdAgregar->click();
    EXPECT_EQ(f->txtNroFac->text(), "");
    f->txtNroFac->setText("105-95");
    f->cmdAgregar->click();
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("rango inválido"));
    EXPECT_EQ(f->txtNroFac->text(), "105-95");
    f->txtNroFac->setText("1.5");
    f->cmdAgregar->click();
    EXPECT_EQ(f->txtNroFac->text(), "1.5");
    EXPECT_EQ(dialogos.mensajes().size(), 2);
    f->txtNroFac->setText("0042");
    f->cmdAgregar->click();
    f->txtPV->setText("");
    f->txtNroFac->setText("9");
    f->cmdAgregar->click();   // no point of sale: nothing added
    EXPECT_EQ(lista(f->lst1).join(','), "95,96,97,0042");
    f->cmdDelLista->click();
    EXPECT_TRUE(lista(f->lst1).isEmpty());
}

TEST_F(ImpreFactura, MarcaLoQueImprimioDeSuPuntoDeVenta)
{
    // company 2, point of sale 2, class B (X, Y, Z)
    const qint64 x100 = venta("X", 100, 0, 2, 10, 2, "Factura Cien", "", 0, 0);
    const qint64 z100 = venta("Z", 100, 1, 2, 10, 2, "Credito Cien", "", 1, 0);
    const qint64 y101 = venta("Y", 101, 2, 2, 11, 2, "Sin Vendedor");   // yields no row
    const qint64 otroPv = venta("X", 100, 3, 4, 10, 2, "Otro Punto");
    const qint64 otraEmp = venta("X", 101, 4, 2, 10, 1, "De La Empresa Uno");
    const qint64 otraClase = venta("A", 100, 5, 2, 10, 2, "Otra Clase");
    frmImpreFactura* f = abrirVentana();
    f->cboEmpresa->setValue("2");
    f->txtPV->setText("2");
    f->optFactura[1]->click();
    for (const char* n : {"100-101", "999"}) {
        f->txtNroFac->setText(n);
        f->cmdAgregar->click();
    }
    dialogos.limpiar();
    f->cmdImprimo->click();
    EXPECT_FALSE(f->cmdImprimo->isEnabled());
    const QString t = vistas();
    EXPECT_TRUE(t.contains("Factura Cien"));
    EXPECT_TRUE(t.contains("Credito Cien"));
    for (const char* no : {"Sin Vendedor", "Otro Punto", "De La Empresa Uno", "Otra Clase"}) EXPECT_FALSE(t.contains(no)) << no;
    EXPECT_EQ(t.count('\f'), 2);
    struct Marca { qint64 id; int impresa; };
    for (const Marca& m : {Marca{x100, 1}, Marca{z100, 1}, Marca{y101, 0}, Marca{otroPv, 0}, Marca{otraEmp, 0}, Marca{otraClase, 0}}) {
        EXPECT_EQ(impresa(m.id), m.impresa) << m.id;
        EXPECT_EQ(impresa(m.id, "FVen_Impresa2"), m.impresa) << m.id;
    }
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(dialogos.ultimo().endsWith("\r\nY 0002-00000101")) << dialogos.ultimo().toStdString();
    // printing again waits for the list to be cleared
    f->cmdDelLista->click();
    EXPECT_TRUE(f->cmdImprimo->isEnabled());
}

TEST_F(ImpreFactura, ImpresionCanceladaNoMarca)
{
    const qint64 a = venta("A", 7, 0, 1);
    frmImpreFactura* f = abrirVentana();
    f->cboEmpresa->setValue("1");
    f->txtPV->setText("1");
    f->txtNroFac->setText("7");
    f->cmdAgregar->click();
    f->chkImpre->setChecked(true);   // the print dialog is cancelled
    dialogos.limpiar();
    f->cmdImprimo->click();
    EXPECT_EQ(impresa(a), 0);
    EXPECT_EQ(impresa(a, "FVen_Impresa2"), 0);
    EXPECT_TRUE(f->cmdImprimo->isEnabled());
    // to a PDF through the printer, on the A5 template
    dialogos.salidasImpresora = {carpeta() + "/a5.pdf"};
    f->chkSr5->setChecked(true);
    f->cmdImprimo->click();
    EXPECT_EQ(impresa(a), 1);
    EXPECT_EQ(impresa(a, "FVen_Impresa2"), 1);
    EXPECT_TRUE(prueba::textoPdf(carpeta() + "/a5.pdf").contains("Cliente Diez SA"));
}

// What cannot be added or printed is said in one box, the focus back on the box to fix, and
// nothing is shown as an empty page or marked.
TEST_F(ImpreFactura, DiceLoQueFaltaEnLugarDeNoHacerNada)
{
    const qint64 sinVendedor = venta("A", 55, 0, 1, 11, 1, "Sin Vendedor");
    venta("A", 56, 0, 2, 10, 1, "Otro Punto De Venta");
    frmImpreFactura* f = abrirVentana();
    QApplication::setActiveWindow(f->window());
    f->cboEmpresa->setValue("1");
    struct Caso {
        const char* nombre;
        const char* pv;
        const char* nro;      // typed into the number box, then added when it is not empty
        const char* lista;    // what the list holds before printing; nullptr: no print
        QString mensaje;
        QLineEdit* foco;
    };
    const Caso casos[] = {
        {"número vacío", "1", "  ", nullptr, QString::fromUtf8("Ingrese el número del comprobante."), f->txtNroFac},
        {"punto de venta vacío", "", "55", nullptr, "Ingrese el punto de venta.", f->txtPV},
        {"ningún comprobante", "1", "700-702", "700,701,702", QString::fromUtf8("No hay comprobantes que cumplan la selección."),
         f->txtNroFac},
        // the number 56 exists only at point of sale 2
        {"otro punto de venta", "1", "56", "56", QString::fromUtf8("No hay comprobantes que cumplan la selección."),
         f->txtNroFac},
        {"sin nada que imprimir", "1", "55", "55",
         QString::fromUtf8("Estas facturas no se imprimieron (les falta el cliente, su vendedor, su situación de IVA, su "
                           "provincia o la condición de pago) y quedan sin marcar:\r\nA 0001-00000055"),
         f->txtNroFac},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        f->cmdDelLista->click();
        f->txtPV->setText(c.pv);
        f->txtNroFac->setText(c.nro);
        f->cmdVolver->setFocus();
        dialogos.limpiar();
        dialogos.vistasPrevias.clear();
        f->cmdAgregar->click();
        if (c.lista) {
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
            f->cmdVolver->setFocus();
            f->cmdImprimo->click();
        }
        ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join("|").toStdString();
        EXPECT_EQ(dialogos.ultimo(), c.mensaje);
        EXPECT_EQ(QApplication::focusWidget(), c.foco);
        EXPECT_TRUE(dialogos.vistasPrevias.isEmpty());
        // the list is kept to be corrected, and printing again is possible
        EXPECT_EQ(lista(f->lst1).join(','), c.lista ? c.lista : "");
        EXPECT_TRUE(f->cmdImprimo->isEnabled());
    }
    EXPECT_EQ(marcadas(), 0);
    EXPECT_EQ(impresa(sinVendedor, "FVen_Impresa2"), 0);
}

// The point of sale box is labelled and proposes the point of sale of the company's vouchers, as
// the invoice window proposes it (its setting, else its table): a voucher is printed by its
// number alone.
TEST_F(ImpreFactura, ProponeElPuntoDeVentaDeLosComprobantesDeLaEmpresa)
{
    const qint64 a = venta("A", 7, 0, 3, 10, 1, "Del Punto Tres");
    const qint64 doce = venta("A", 8, 0, 12, 10, 1, "Del Punto Doce");
    frmImpreFactura* f = abrirVentana();
    auto* etiqueta = prueba::requerir(f->findChild<QLabel*>("lblPV"), "lblPV");
    EXPECT_EQ(etiqueta->text(), "Pto. de Venta:");
    EXPECT_EQ(etiqueta->buddy(), f->txtPV);
    f->cboEmpresa->setValue("1");
    EXPECT_EQ(f->txtPV->text(), "3");
    f->cboEmpresa->setValue("2");
    EXPECT_EQ(f->txtPV->text(), "4");
    f->cboEmpresa->setValue("1");
    f->txtNroFac->setText("7");
    f->cmdAgregar->click();
    dialogos.limpiar();
    f->cmdImprimo->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(vistas().contains("Del Punto Tres"));
    EXPECT_EQ(impresa(a), 1);

    // a company whose vouchers carry the point of sale its settings give, above 9
    struct SinAjuste {
        ~SinAjuste() { config::escribir("AFIP/Empresa1/PuntoVenta", QString()); }
    } sinAjuste;
    config::escribir("AFIP/Empresa1/PuntoVenta", 12);
    f->cboEmpresa->setValue("2");
    f->cboEmpresa->setValue("1");
    EXPECT_EQ(f->txtPV->text(), "12");
    EXPECT_TRUE(frmImpreFactura::PuntoVentaValido("12", 1));
    EXPECT_FALSE(frmImpreFactura::PuntoVentaValido("12", 2));
    EXPECT_FALSE(frmImpreFactura::PuntoVentaValido("11", 1));
    f->cmdDelLista->click();
    f->txtNroFac->setText("8");
    f->cmdAgregar->click();
    dialogos.limpiar();
    f->cmdImprimo->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(impresa(doce), 1);
}
