// The individual invoicing window: class and letter by company, VAT status and proforma; the
// lines' arithmetic with its cents; the issue stored whole, its refusals, and the messages of
// the authorisation asked afterwards.
#include "common/bloqueoretenido.h"
#include "common/factuprueba.h"
#include "common/pares.h"
#include "common/ventanaprueba.h"
#include "common/versionnueva.h"
#include "einvoice/SolicitudCAE.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "sales/clsVentas.h"
#include "sales/frmFactu.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QSet>
#include <QTableView>
#include <QTimer>

namespace test_factura_individual {

const QString CRLF = "\r\n";

// Customers of the fixture: code -> (company, VAT status, proforma).
struct ClientePrueba { int cod; int empresa; int iva; bool negro; };
const ClientePrueba CLIENTES[] = {
    {101, 1, 1, false},  {102, 1, 3, false},  {103, 2, 1, false},  {104, 9, 1, false},  {105, 9, 3, false},
    {106, 6, 1, false},  {107, 10, 3, false}, {108, 4, 1, false},  {109, 7, 3, true},   {110, 12, 1, false},
};

} // namespace test_factura_individual

using namespace test_factura_individual;

// ---------------------------------------------------------------- rules alone

TEST(PuroFactu, ClaseYLetraPorEmpresaSituacionYProforma)
{
    struct Caso { int empresa; bool claseA; bool proforma; const char* caption; const char* letras; };
    const Caso casos[] = {
        {2, true, false, "Tipo C", "KLM"},  {3, false, false, "Tipo C", "KLM"}, {7, true, false, "Tipo C", "KLM"},
        {8, false, false, "Tipo C", "KLM"}, {9, true, false, "Tipo M", "PQR"},  {9, false, false, "Tipo B", "XYZ"},
        {1, true, false, "Tipo A", "ABC"},  {1, false, false, "Tipo B", "XYZ"}, {10, true, false, "Tipo A", "ABC"},
        {4, true, false, "Tipo A", "ABC"},  {6, false, false, "Tipo B", "XYZ"}, {99, true, false, "Tipo A", "ABC"},
        {2, true, true, "Tipo N", "FGH"},   {9, true, true, "Tipo N", "FGH"},   {1, false, true, "Tipo N", "FGH"},
    };
    for (const Caso& c : casos)
        for (int tipo = 1; tipo <= 3; ++tipo) {
            const frmFactu::Clase k = frmFactu::ClaseComprobante(c.empresa, c.claseA, c.proforma, tipo);
            EXPECT_EQ(k.caption, c.caption) << c.empresa << " " << tipo;
            EXPECT_EQ(k.letra, QChar(c.letras[tipo - 1])) << c.empresa << " " << c.claseA << " " << c.proforma << " " << tipo;
        }
    // any kind above 2 is a credit note
    EXPECT_EQ(frmFactu::ClaseComprobante(1, true, false, 7).letra, QChar('C'));
}

TEST(PuroFactu, PuntosDeVentaPropuestosYDeEmision)
{
    const int propuesto[] = {1, 3, 4, 4, 1, 1, 1, 4, 4, 3, 2, 1};   // companies 0..11
    for (int e = 0; e <= 11; ++e) EXPECT_EQ(frmFactu::PuntoVentaPropuesto(e), propuesto[e]) << e;
    struct Caso { int empresa, caja, pv; };
    const Caso casos[] = {{1, 4, 4}, {1, 3, 3}, {1, 1, 3}, {1, 0, 3}, {2, 4, 4}, {2, 1, 4}, {6, 3, 1},
                          {9, 1, 3}, {10, 4, 2}, {4, 1, 0}, {5, 1, 0}, {11, 1, 0}};
    for (const Caso& c : casos) EXPECT_EQ(frmFactu::PuntoVentaEmision(c.empresa, c.caja), c.pv) << c.empresa << " " << c.caja;
}

TEST(PuroFactu, CentavosAlParYTasas)
{
    struct Caso { const char* entrada; const char* redondeado; };
    const Caso casos[] = {{"0,125", "0.1200"}, {"0,375", "0.3800"}, {"-0,125", "-0.1200"}, {"-0,375", "-0.3800"},
                          {"2,345", "2.3400"}, {"2,3451", "2.3500"}, {"1,005", "1.0000"}, {"1,015", "1.0200"}};
    for (const Caso& c : casos) {
        bool ok = false;
        EXPECT_EQ(frmFactu::Redondeo(Moneda::desdeTexto(c.entrada, &ok)).aTextoSQL(), c.redondeado) << c.entrada;
    }
    // amounts as typed into a cell ("." decimal) and as the cells show them
    bool ok = false;
    EXPECT_EQ(frmFactu::LeerImporte("0.125", &ok).aTextoSQL(), "0.1250");
    EXPECT_TRUE(ok);
    EXPECT_EQ(frmFactu::LeerImporte("$ 1.234,50", &ok).aTextoSQL(), "1234.5000");
    EXPECT_EQ(frmFactu::LeerImporte("-$ 90,00", &ok).aTextoSQL(), "-90.0000");
    frmFactu::LeerImporte("12a", &ok);
    EXPECT_FALSE(ok);
    frmFactu::LeerImporte("", &ok);
    EXPECT_FALSE(ok);
    // 90 at 21 %: 18,90; 121 with VAT at 21 %: 100 without; 0,25 at 10,5 %: 0,02625 -> 0,03
    EXPECT_EQ(frmFactu::PorTasa(Moneda::desdeEntero(90), 21).aTextoSQL(), "18.9000");
    EXPECT_EQ(frmFactu::SinTasa(Moneda::desdeEntero(121), 21).aTextoSQL(), "100.0000");
    EXPECT_EQ(frmFactu::PorTasa(Moneda::desdeCentavos(25), 10.5).aTextoSQL(), "0.0300");
    // 0,50 at 25 %: an exact half cent goes to the even cent
    EXPECT_EQ(frmFactu::PorTasa(Moneda::desdeCentavos(50), 25).aTextoSQL(), "0.1200");
    EXPECT_EQ(frmFactu::NumeroInicial("0,5"), 0.0);
    EXPECT_EQ(frmFactu::NumeroInicial("2.5x"), 2.5);
    EXPECT_EQ(frmFactu::NumeroInicial(""), 0.0);
    EXPECT_EQ(frmFactu::NumeroInicial("abc"), 0.0);
}

// ---------------------------------------------------------------- the window

class FacturaIndividual : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        for (int e = 1; e <= 12; ++e)
            sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (" + QString::number(e) + ", 'Empresa "
                + QString::number(e) + "', '30-12345678-1')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (5, 'Juan')");
        sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
            "(30, 'Abono mensual', 100, 10, 'Abono del mes', 1)");
        for (const ClientePrueba& c : CLIENTES) {
            clsClientes k;
            k.Cod = c.cod;
            k.Nombre = "Cliente " + QString::number(c.cod);
            k.FacNombre = "Razón " + QString::number(c.cod);
            k.FacDomicilio = "Calle 1";
            k.FacLocalidad = "Villa María";
            k.FacCPA = "5900 ";
            k.FacProv = 3;
            k.CUIT = "20-11111111-2";
            k.TipoIva = c.iva;
            k.Empresa = c.empresa;
            k.Negro = c.negro;
            k.CondiPago = 2;
            k.Vendedor = 5;
            k.Imputacion = 10;
            ASSERT_TRUE(k.addCliente());
        }
    }

    frmFactu* abrirFactu() { return prueba::requerir(dynamic_cast<frmFactu*>(abrir("frmFactu")), "frmFactu"); }

    void venta(int empresa, int pv, const QString& letra, int nro, int cliente = 0)
    {
        sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Total, FVen_Fecha) VALUES ("
            + QString::number(empresa) + ", " + QString::number(pv) + ", " + bd::Texto(letra) + ", " + QString::number(nro)
            + ", " + QString::number(cliente) + ", 0, " + bd::Fecha(QDate(2026, 1, 5)) + ")");
    }

    // Types text into a cell through its editor and presses Enter; false when the cell refused
    // it and stays in editing.
    static bool editar(frmFactu* w, int fila, const QString& col, const QString& texto)
    {
        return prueba::editarCeldaFactura(w, fila, col, texto);
    }
    static void linea(frmFactu* w, int fila, const QString& desc, const QString& precio, const QString& cant = QString())
    {
        ASSERT_TRUE(editar(w, fila, "Descripción", desc));
        if (!cant.isEmpty()) ASSERT_TRUE(editar(w, fila, "Cant", cant));
        ASSERT_TRUE(editar(w, fila, "Precio", precio));
    }
    // Presses "Ingresar Comprobante" answering Yes to the question (and to as many more).
    void emitir(frmFactu* w, int sies = 1)
    {
        dialogos.limpiar();
        for (int i = 0; i < sies; ++i) dialogos.respuestas.push_back(ui::vbYes);
        w->cmdFacturar->click();
    }
    int cuantas(const QString& tabla) { return valor("SELECT count(*) FROM " + tabla).toInt(); }
};

TEST_F(FacturaIndividual, AbreConSusListasYVacia)
{
    frmFactu* w = abrirFactu();
    EXPECT_EQ(w->Caption(), "Factura Individual");
    EXPECT_EQ(w->cboEmpresa->Value(), "6");
    EXPECT_EQ(w->cboTipo->Value(), "1");
    EXPECT_EQ(w->cboTipo2->Value(), "1");
    EXPECT_EQ(w->cboCondiPago->Value(), "1");
    EXPECT_EQ(w->cboVendedor->Value(), "5");
    EXPECT_EQ(w->cboImputacion->Value(), "10");
    EXPECT_EQ(w->cboArticulo->Rows(), 1);   // the inactive articles stay out
    EXPECT_EQ(w->FilasLineas(), 0);
    EXPECT_TRUE(w->Frame3->isHidden());
    EXPECT_FALSE(w->chkNegro->isChecked());
    EXPECT_EQ(w->fecFactura->date(), reloj::hoy());
    EXPECT_EQ(w->lblTotFactura->text(), "$ 0,00");
    EXPECT_EQ(w->cmdFacturar->text(), "&Ingresar Comprobante");
    EXPECT_EQ(w->grd1->captionColumna(4), "Precio S/IVA");
}

TEST_F(FacturaIndividual, CadaListaCargaPorSuCuenta)
{
    // no active article: the lists after it still load
    sql("UPDATE Articulos SET Art_Activo = 0");
    frmFactu* w = abrirFactu();
    EXPECT_EQ(w->cboArticulo->Rows(), 0);
    EXPECT_EQ(w->cboVendedor->Rows(), 1);
    EXPECT_EQ(w->cboEmpresa->Rows(), 12);
}

TEST_F(FacturaIndividual, ClienteDaClaseLetraPuntoDeVentaYNumero)
{
    struct Caso { int cod; bool proforma; int tipo; const char* caption; const char* letra; int pv; const char* color; };
    const Caso casos[] = {
        {101, false, 1, "Tipo A", "A", 3, "blue"}, {102, false, 3, "Tipo B", "Z", 3, "red"},
        {103, false, 2, "Tipo C", "L", 4, "blue"}, {104, false, 1, "Tipo M", "P", 3, "blue"},
        {105, false, 3, "Tipo B", "Z", 3, "red"},  {106, false, 1, "Tipo A", "A", 1, "blue"},
        {107, false, 1, "Tipo B", "X", 2, "blue"}, {109, true, 1, "Tipo N", "F", 4, "black"},
        {109, true, 3, "Tipo N", "H", 4, "black"}, {110, false, 1, "Tipo A", "A", 1, "blue"},
    };
    for (const Caso& c : casos) {
        const int empresa = [&] { for (const auto& k : CLIENTES) if (k.cod == c.cod) return k.empresa; return 0; }();
        venta(empresa, c.pv, c.letra, 41);
    }
    frmFactu* w = abrirFactu();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cod);
        prueba::tipoFactura(w, c.tipo);
        ASSERT_TRUE(prueba::clienteFactura(w, c.cod));
        EXPECT_EQ(w->chkNegro->isChecked(), c.proforma);
        EXPECT_EQ(w->lblComprobante->text(), c.caption);
        EXPECT_TRUE(w->lblComprobante->styleSheet().contains(c.color));
        EXPECT_EQ(w->txtPV->text(), QString::number(c.pv));
        EXPECT_EQ(w->txtFactura->text(), "42");
        EXPECT_EQ(w->lblTasaIva->text(), c.proforma ? QString() : QString("21 %"));
    }
    // the labels of the last customer
    EXPECT_EQ(w->lblFacCPA->text(), "(5900)");
    EXPECT_EQ(w->lblFacProvincia->text(), "Córdoba");
    EXPECT_EQ(w->lblSitIVA->text(), "Responsable Inscripto");
    EXPECT_EQ(w->cboCondiPago->Value(), "2");
    // an unknown code is refused and blanks the customer's labels; the focus stays in the box
    QApplication::setActiveWindow(w->marco()->window());
    w->txtCliente->setFocus();
    w->txtCliente->setText("999");
    w->txtPV->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->lblCliente->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w->txtCliente);
    w->txtCliente->setText("101");
    w->txtPV->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->txtPV);
    EXPECT_EQ(w->lblCliente->text(), "Cliente 101");
    EXPECT_FALSE(prueba::clienteFactura(w, 999));
    // proforma checked by hand: class N, number of letter F
    ASSERT_TRUE(prueba::clienteFactura(w, 101));
    w->chkNegro->setChecked(true);
    w->chkNegro_Click();
    EXPECT_EQ(w->lblComprobante->text(), "Tipo N");
    EXPECT_EQ(w->txtFactura->text(), "1");
    EXPECT_EQ(w->TasaIva, 0.0);
    // a note shows the frame of the voucher it refers to; an invoice hides and empties it
    prueba::tipoFactura(w, 2);
    EXPECT_FALSE(w->Frame3->isHidden());
    w->txtPV2->setText("3");
    prueba::tipoFactura(w, 1);
    EXPECT_TRUE(w->Frame3->isHidden());
    EXPECT_TRUE(w->txtPV2->text().isEmpty());
}

TEST_F(FacturaIndividual, FallaDelProximoNumeroDejaLaCajaVacia)
{
    frmFactu* w = abrirFactu();
    sql("ALTER TABLE Ventas RENAME TO Ventas_fuera");
    dialogos.limpiar();
    ASSERT_TRUE(prueba::clienteFactura(w, 101));
    sql("ALTER TABLE Ventas_fuera RENAME TO Ventas");
    EXPECT_TRUE(w->txtFactura->text().isEmpty());
    ASSERT_FALSE(dialogos.mensajes().isEmpty());
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo obtener el próximo número de comprobante"));
}

TEST_F(FacturaIndividual, ArticuloYCeldasConSusCentavos)
{
    frmFactu* w = abrirFactu();
    ASSERT_TRUE(prueba::clienteFactura(w, 101));   // 21 %
    // the column Art drops the article list down; picking one fills the line
    QTableView* t = w->grd1->tabla();
    const QModelIndex art = t->model()->index(0, 0);
    t->setCurrentIndex(art);
    t->edit(art);
    auto* lista = qobject_cast<QComboBox*>(t->indexWidget(art));
    ASSERT_TRUE(lista);
    ASSERT_EQ(lista->count(), 1);
    lista->setCurrentIndex(0);
    emit lista->activated(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->grd1->celda(0, "Art"), "30");
    EXPECT_EQ(w->grd1->celda(0, "Descripción"), "Abono mensual");
    EXPECT_EQ(w->grd1->celda(0, "Leyenda"), "Abono del mes");
    EXPECT_EQ(w->grd1->celda(0, "Precio"), "$ 90,00");
    EXPECT_EQ(w->grd1->celda(0, "Iva"), "$ 18,90");
    EXPECT_EQ(w->grd1->celda(0, "Precio C/IVA"), "$ 108,90");
    EXPECT_EQ(w->grd1->celda(0, "Precio Total"), "$ 108,90");
    EXPECT_EQ(w->grd1->Rows(), 2);   // a new blank line waits below

    // typed amounts: "." is the decimal point, an exact half cent goes to the even cent
    struct Caso { const char* col; const char* texto; const char* precio; const char* iva; const char* pci; };
    const Caso casos[] = {{"Precio", "0.125", "$ 0,12", "$ 0,03", "$ 0,15"},
                          {"Precio", "0.375", "$ 0,38", "$ 0,08", "$ 0,46"},
                          {"Precio C/IVA", "121", "$ 100,00", "$ 21,00", "$ 121,00"},
                          {"Precio", "1.234,50", "$ 1.234,50", "$ 259,24", "$ 1.493,74"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        ASSERT_TRUE(editar(w, 1, c.col, c.texto));
        EXPECT_EQ(w->grd1->celda(1, "Precio"), c.precio);
        EXPECT_EQ(w->grd1->celda(1, "Iva"), c.iva);
        EXPECT_EQ(w->grd1->celda(1, "Precio C/IVA"), c.pci);
    }
    // a quantity of 0 or 0,5 becomes 1; text that is no number is refused
    ASSERT_TRUE(editar(w, 1, "Cant", "0,5"));
    EXPECT_EQ(w->grd1->celda(1, "Cant"), "1");
    EXPECT_FALSE(editar(w, 1, "Cant", "dos"));
    EXPECT_FALSE(editar(w, 1, "Precio", ""));
    EXPECT_EQ(w->grd1->celda(1, "Precio"), "$ 1.234,50");
    ASSERT_TRUE(editar(w, 1, "Cant", "2"));
    // class A: the net 2 × 1.234,50 = 2.469,00 plus its 21 % (518,49), not 2 × 1.493,74
    EXPECT_EQ(w->grd1->celda(1, "Precio Total"), "$ 2.987,49");
    // the description is copied into the legend
    ASSERT_TRUE(editar(w, 1, "Descripción", "Soporte"));
    EXPECT_EQ(w->grd1->celda(1, "Leyenda"), "Soporte");
    // a typed total is kept, and one unit's price with VAT worked back from it: 3.000 / 2 =
    // 1.500,00; its net 1.500 / 1,21 = 1.239,669 -> 1.239,67, its VAT 260,33
    ASSERT_TRUE(editar(w, 1, "Precio Total", "3000"));
    EXPECT_EQ(w->grd1->celda(1, "Precio Total"), "$ 3.000,00");
    EXPECT_EQ(w->grd1->celda(1, "Precio C/IVA"), "$ 1.500,00");
    EXPECT_EQ(w->grd1->celda(1, "Precio"), "$ 1.239,67");
    EXPECT_EQ(w->grd1->celda(1, "Iva"), "$ 260,33");
    // totals of class A: base 90 + 2 × 1.239,67 = 2.569,34; VAT 21 % of it (539,5614), not the
    // lines' VAT added (18,90 + 2 × 260,33); total base plus VAT
    EXPECT_EQ(w->lblBaseImpo->text(), "$ 2.569,34");
    EXPECT_EQ(w->lblIVA->text(), "$ 539,56");
    EXPECT_EQ(w->lblTotFactura->text(), "$ 3.108,90");

    // another customer at another rate recomputes every line: 102 is at 21 % too, so make it 10,5
    sql("UPDATE Iva SET Iva_Tasa = 10.5 WHERE Iva_Id = 3");
    ASSERT_TRUE(prueba::clienteFactura(w, 102));
    EXPECT_EQ(w->lblTasaIva->text(), "10,5 %");
    EXPECT_EQ(w->grd1->celda(0, "Iva"), "$ 9,45");
    EXPECT_EQ(w->grd1->celda(0, "Precio Total"), "$ 99,45");
    // 1.239,67 × 10,5 % = 130,165 -> 130,17; 2 × 1.369,84
    EXPECT_EQ(w->grd1->celda(1, "Precio Total"), "$ 2.739,68");
}

TEST_F(FacturaIndividual, FacturaDeEmpresa6SeGrabaEnteraSinPedirCAE)
{
    int pedidos = 0;
    cae::SolicitanteTemporal s([&](int) { ++pedidos; return QString("1"); });
    venta(6, 1, "A", 7, 106);
    sql("INSERT INTO Pagos (Pag_Cliente, Pag_Tipo, Pag_Importe, Pag_Empresa, Pag_Fecha) VALUES (106, 'A', 0, 6, "
        + bd::Fecha(QDate(2026, 1, 6)) + ")");
    frmFactu* w = abrirFactu();
    w->fecFactura->setDate(QDate(2026, 2, 1));
    ASSERT_TRUE(prueba::clienteFactura(w, 106));
    EXPECT_EQ(w->txtFactura->text(), "8");
    linea(w, 0, "Servicio", "100", "2");
    linea(w, 1, "Bonificación especial", "50");
    // while the run yields, its button and the lines are out of reach and a second start does nothing
    bool boton = true, lineas = true;
    QTimer::singleShot(0, w, [&] {
        boton = w->cmdFacturar->isEnabled();
        lineas = w->grd1->isEnabled();
        w->cmdFacturar_Click();
    });
    emitir(w);
    EXPECT_FALSE(boton);
    EXPECT_FALSE(lineas);
    EXPECT_EQ(cuantas("Ventas"), 2);
    ASSERT_EQ(dialogos.mensajes().size(), 2) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(dialogos.mostrados[0].texto, "Se va a emitir una FACTURA" + CRLF + CRLF + " Es Correcto ?");
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(dialogos.ultimo(), "Comprobante ingresado");
    EXPECT_EQ(pedidos, 0);
    // base 200 − 50, total 242 − 60,50
    bd::RS rs = cn().consultar("SELECT * FROM Ventas WHERE FVen_Nro = 8");
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    EXPECT_EQ(rs->campo("FVen_Tipo").texto(), "A");
    EXPECT_EQ(rs->campo("FVen_PV").entero(), 1);
    EXPECT_EQ(rs->campo("FVen_BaseImponible").moneda().aTextoSQL(), "150.0000");
    EXPECT_EQ(rs->campo("FVen_Iva").moneda().aTextoSQL(), "31.5000");
    EXPECT_EQ(rs->campo("FVen_Total").moneda().aTextoSQL(), "181.5000");
    EXPECT_EQ(rs->campo("FVen_Saldo").moneda().aTextoSQL(), "181.5000");
    EXPECT_EQ(rs->campo("FVen_RazSocial").texto(), "Razón 106");
    EXPECT_EQ(rs->campo("FVen_RapiPNW").texto(), "()");
    EXPECT_EQ(rs->campo("FVen_CAE").texto(), "");
    const int id = rs->campo("FVen_Id").entero();
    bd::RS li = cn().consultar("SELECT * FROM Items WHERE Item_Factura = " + QString::number(id) + " ORDER BY Item_Id");
    ASSERT_TRUE(li && li->RecordCount() == 2);
    EXPECT_EQ(li->campo("Item_Desc").texto(), "Servicio");
    EXPECT_EQ(li->campo("Item_Cantidad").entero(), 2);
    EXPECT_EQ(li->campo("Item_Total").moneda().aTextoSQL(), "242.0000");
    li->MoveNext();
    EXPECT_EQ(li->campo("Item_Precio").moneda().aTextoSQL(), "-50.0000");
    EXPECT_EQ(li->campo("Item_Total").moneda().aTextoSQL(), "-60.5000");
    // cleared for the next voucher; company, kind and date stay
    EXPECT_TRUE(w->txtCliente->text().isEmpty());
    EXPECT_EQ(w->FilasLineas(), 0);
    EXPECT_EQ(w->cboEmpresa->Value(), "6");
    EXPECT_EQ(w->fecFactura->date(), QDate(2026, 2, 1));
    EXPECT_TRUE(w->cmdFacturar->isEnabled());
    EXPECT_TRUE(w->grd1->isEnabled());
}

TEST_F(FacturaIndividual, RespuestasDeLaAutorizacion)
{
    struct Caso { std::optional<QString> respuesta; QString mensaje; int icono; };
    const QString id = "ID Factura:";
    const Caso casos[] = {
        {QString("71234567890123"), "CAE: 71234567890123", ui::vbInformation},
        {QString("*1"), "No encuentro la factura", ui::vbInformation},
        {QString("*2"), "La empresa no trabaja con WS de AFIP", ui::vbInformation},
        {QString("*3"), "Comprobante grabado; queda pendiente de CAE: no se obtuvo el Ticket de Acceso (TA)", ui::vbInformation},
        {QString("*4"), "Error de XML", ui::vbInformation},
        {QString("*5"), "El CAE de la factura no concuerdan con el recuperado en la AFIP!", ui::vbInformation},
        {QString("*6"), "No encuentro Comprobantes Asociados", ui::vbInformation},
        {QString("*7"), "queda pendiente de CAE: no se pudo pedir", ui::vbInformation},
        // sent and its answer lost: the reason in the same box, the service's words after it
        {QString("*7\r\nComprobante grabado; queda pendiente de CAE: no se sabe si la AFIP autorizó el comprobante (ID "
                 "Factura: 12) porque no llegó su respuesta.\r\nEl servicio no respondió a tiempo.\r\nOperation timed out"),
         "Comprobante grabado; queda pendiente de CAE: no se sabe si la AFIP autorizó el comprobante (ID Factura: 12) porque no "
         "llegó su respuesta.\r\nEl servicio no respondió a tiempo.\r\nOperation timed out",
         ui::vbInformation},
        {QString("*8"), "no se pudo grabar: quedó anotado en ErrorFacturas.txt", ui::vbInformation},
        {QString("*9"), "queda pendiente de CAE: no se envió a la AFIP", ui::vbInformation},
        {QString("*A"), "*A = Error no contemplado", ui::vbInformation},
        {QString(""), "El comprobante fue rechazado; ver ErrorFacturas.txt", ui::vbExclamation},
        {std::nullopt, "queda pendiente de CAE", ui::vbInformation},
    };
    frmFactu* w = abrirFactu();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        int pedido = 0, grabadas = -1;
        std::unique_ptr<cae::SolicitanteTemporal> s;
        if (c.respuesta)
            s = std::make_unique<cae::SolicitanteTemporal>([&](int fven) {
                pedido = fven;
                // asked once the voucher is committed: another connection sees it with its line
                bd::Conexion otra(CadenaConexion);
                otra.abrir();
                grabadas = otra.valor("SELECT count(*) FROM Items WHERE Item_Factura = " + QString::number(fven)).toInt();
                return *c.respuesta;
            });
        else
            s = std::make_unique<cae::SolicitanteTemporal>(cae::Solicitante());
        ASSERT_TRUE(prueba::clienteFactura(w, 101));
        linea(w, 0, "Servicio", "100");
        emitir(w);
        const int nuevo = valor("SELECT max(FVen_Id) FROM Ventas").toInt();
        ASSERT_FALSE(dialogos.mostrados.isEmpty());
        const auto& m = dialogos.mostrados.last();
        EXPECT_TRUE(m.texto.contains(c.mensaje)) << m.texto.toStdString();
        EXPECT_EQ(m.estilo, c.icono);
        if (c.respuesta) {
            EXPECT_EQ(pedido, nuevo);
            EXPECT_EQ(grabadas, 1);
        }
        if (!c.respuesta || !c.respuesta->startsWith('*'))
            EXPECT_TRUE(m.texto.startsWith(id + QString::number(nuevo) + CRLF + CRLF)) << m.texto.toStdString();
        EXPECT_EQ(w->FilasLineas(), 0);
    }
    // a proforma asks nothing
    int pedidos = 0;
    cae::SolicitanteTemporal s([&](int) { ++pedidos; return QString("1"); });
    ASSERT_TRUE(prueba::clienteFactura(w, 109));
    linea(w, 0, "Servicio", "100");
    emitir(w);
    EXPECT_EQ(dialogos.ultimo(), "Comprobante ingresado");
    EXPECT_EQ(pedidos, 0);
}

// The authority may authorise the voucher under another number than the one the window showed
// (its own count ran ahead): the last box says under which number it was stored.
TEST_F(FacturaIndividual, NumeroDeLaAFIPDistintoDelMostradoSeDiceEnLaUltimaCaja)
{
    frmFactu* w = abrirFactu();
    int mostrado = 0;
    cae::SolicitanteTemporal s([&](int fven) {
        clsVentas v;
        mostrado = valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(fven)).toInt();
        EXPECT_TRUE(v.GraboCAE(fven, "71234567890123", "20261231", mostrado + 100));
        return QString("71234567890123");
    });
    ASSERT_TRUE(prueba::clienteFactura(w, 101));
    linea(w, 0, "Servicio", "1234.56", "12");
    emitir(w);
    const int nuevo = valor("SELECT max(FVen_Id) FROM Ventas").toInt();
    ASSERT_GT(mostrado, 0);
    EXPECT_EQ(valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(nuevo)).toInt(), mostrado + 100);
    ASSERT_FALSE(dialogos.mostrados.isEmpty());
    const QString caja = dialogos.ultimo();
    EXPECT_TRUE(caja.startsWith("ID Factura:" + QString::number(nuevo) + CRLF + CRLF + "CAE: 71234567890123")) << caja.toStdString();
    EXPECT_TRUE(caja.contains(QString("La AFIP lo autorizó con el número %1: quedó grabado con ese número en lugar del %2.")
                                  .arg(mostrado + 100)
                                  .arg(mostrado)))
        << caja.toStdString();
    EXPECT_EQ(dialogos.mostrados.size(), 2) << "the question and the last box";
}

TEST_F(FacturaIndividual, NotaSinComprobanteAsociadoValidoSeRechaza)
{
    venta(1, 3, "A", 15, 101);
    venta(1, 3, "A", 16, 102);   // another customer's
    frmFactu* w = abrirFactu();
    struct Caso { int tipo; const char* pv; const char* nro; const char* mensaje; };
    const Caso casos[] = {{3, "", "", "No hay comprobante asociado"},
                          {3, "3", "", "No hay comprobante asociado"},
                          {2, "", "15", "No hay comprobante asociado"},
                          {2, "3", "99", "No existe el comprobante asociado 3-99"},
                          {3, "4", "15", "No existe el comprobante asociado 4-15"},
                          {3, "3", "16", "No existe el comprobante asociado 3-16"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje);
        prueba::tipoFactura(w, c.tipo);
        ASSERT_TRUE(prueba::clienteFactura(w, 101));
        linea(w, 0, "Servicio", "100");
        w->txtPV2->setText(c.pv);
        w->txtNro2->setText(c.nro);
        emitir(w);
        ASSERT_EQ(dialogos.mensajes().size(), 1);
        EXPECT_TRUE(dialogos.ultimo().startsWith(c.mensaje)) << dialogos.ultimo().toStdString();
        EXPECT_EQ(cuantas("Ventas"), 2);
        EXPECT_EQ(w->FilasLineas(), 1);
        w->LimpiarFormulario();
    }
    // found: the note refers to it, and a credit note's lines are negative
    prueba::tipoFactura(w, 3);
    ASSERT_TRUE(prueba::clienteFactura(w, 101));
    linea(w, 0, "Servicio", "100");
    w->txtPV2->setText("0003");
    w->txtNro2->setText("15");
    emitir(w);
    EXPECT_EQ(cuantas("Ventas"), 3);
    const int nota = valor("SELECT max(FVen_Id) FROM Ventas").toInt();
    EXPECT_EQ(valor("SELECT FVen_Tipo FROM Ventas WHERE FVen_Id = " + QString::number(nota)).toString(), "C");
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT FVen_Total FROM Ventas WHERE FVen_Id = " + QString::number(nota))).aTextoSQL(), "-121.0000");
    EXPECT_TRUE(Moneda::desdeVariant(valor("SELECT FVen_Saldo FROM Ventas WHERE FVen_Id = " + QString::number(nota))).esCero());
    EXPECT_EQ(valor("SELECT CAsoc_AsocId FROM CompAsociados WHERE CAsoc_Factura = " + QString::number(nota)).toInt(),
              valor("SELECT FVen_Id FROM Ventas WHERE FVen_Nro = 15").toInt());
    EXPECT_LT(Moneda::desdeVariant(valor("SELECT Item_Total FROM Items WHERE Item_Factura = " + QString::number(nota))), Moneda());
}

// Customer 101 holds invoice A 0003-00000007 and debit note B 0003-00000007: a credit note
// against the kind chosen in "Tipo de Comprobante" of the associated voucher refers to the
// voucher of that kind, and the request to the authority names it (its letter); a kind the
// customer has no voucher of under that number is refused in words and stores nothing.
TEST_F(FacturaIndividual, NotaContraElComprobanteDelTipoElegido)
{
    venta(1, 3, "A", 7, 101);
    venta(1, 3, "B", 7, 101);
    const int factura = valor("SELECT FVen_Id FROM Ventas WHERE FVen_Tipo = 'A'").toInt();
    const int debito = valor("SELECT FVen_Id FROM Ventas WHERE FVen_Tipo = 'B'").toInt();
    frmFactu* w = abrirFactu();
    struct Caso { const char* tipo2; int asociado; const char* letra; };
    const Caso casos[] = {{"2", debito, "B"}, {"1", factura, "A"}, {"3", 0, ""}};
    int grabadas = 2;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo2);
        prueba::tipoFactura(w, 3);
        ASSERT_TRUE(prueba::clienteFactura(w, 101));
        linea(w, 0, "Servicio", "100");
        w->cboTipo2->setValue(c.tipo2);
        w->txtPV2->setText("3");
        w->txtNro2->setText("0000007");
        emitir(w);
        if (c.asociado == 0) {
            EXPECT_EQ(dialogos.mensajes(),
                      QStringList{"No existe el comprobante asociado 3-7 (Nota de Credito) de este cliente y esta empresa"});
            EXPECT_EQ(cuantas("Ventas"), grabadas);
            w->LimpiarFormulario();
            continue;
        }
        ASSERT_EQ(cuantas("Ventas"), ++grabadas);
        const int nota = valor("SELECT MAX(FVen_Id) FROM Ventas").toInt();
        EXPECT_EQ(valor("SELECT CAsoc_AsocId FROM CompAsociados WHERE CAsoc_Factura = " + QString::number(nota)).toInt(),
                  c.asociado);
        EXPECT_EQ(valor("SELECT CAsoc_Tipo FROM CompAsociados WHERE CAsoc_Factura = " + QString::number(nota)).toString(),
                  c.tipo2);
        // what the authorisation sends as the associated voucher
        clsVentas v;
        bd::RS rs = v.CompAsoc(nota);
        ASSERT_TRUE(rs && rs->RecordCount() == 1);
        EXPECT_EQ(rs->campo("fven_tipo").texto(), c.letra);
        EXPECT_EQ(rs->campo("fven_pv").entero(), 3);
        EXPECT_EQ(rs->campo("fven_nro").entero(), 7);
    }
}

// A database a newer version of the program upgraded while the invoice was typed: one box says
// so in words, once, nothing is stored and the invoice stays typed.
TEST_F(FacturaIndividual, BaseMasNuevaLoDiceUnaVezYQuedaTipeada)
{
    frmFactu* w = abrirFactu();
    prueba::tipoFactura(w, 1);
    ASSERT_TRUE(prueba::clienteFactura(w, 101));
    linea(w, 0, "Abono mensual del sistema", "1234.56", "12");
    ASSERT_NO_FATAL_FAILURE(prueba::OtraVersionActualiza(cn().cadena()));
    emitir(w);
    QStringList m;
    for (const auto& d : dialogos.mostrados)
        if ((d.estilo & 0x7) != ui::vbYesNo) m << d.texto;
    ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
    EXPECT_TRUE(m[0].contains("actualizada por una versión más nueva del programa")) << m[0].toStdString();
    EXPECT_EQ(m[0].count("No se grabó nada."), 1) << m[0].toStdString();
    EXPECT_FALSE(m[0].contains(QString::number(bd::ERR_BASE_MAS_NUEVA))) << m[0].toStdString();
    EXPECT_TRUE(m[0].endsWith("Los datos quedan en la ventana.")) << m[0].toStdString();
    EXPECT_EQ(cuantas("Ventas"), 0);
    EXPECT_EQ(w->FilasLineas(), 1) << "the typed invoice stays";
}

// Another workstation (the test's own connection) voids the invoice while the question of the
// note is open: the note is not stored against it, and says why. A stored note keeps the
// invoice it corrects from being voided.
TEST_F(FacturaIndividual, NotaYAnulacionDelComprobanteAsociadoEnOtroPuesto)
{
    venta(1, 3, "A", 15, 101);
    venta(1, 3, "A", 16, 101);
    sql("UPDATE Ventas SET FVen_BaseImponible = 1000000, FVen_Iva = 210000, FVen_Total = 1210000");
    const int anulada = valor("SELECT FVen_Id FROM Ventas WHERE FVen_Nro = 15").toInt();
    const int corregida = valor("SELECT FVen_Id FROM Ventas WHERE FVen_Nro = 16").toInt();

    struct CajasConPaso : ui::DialogosGuionados {
        std::function<void(const QString&)> alMostrar;
        int msgBox(const QString& texto, int estilo, const QString& titulo) override
        {
            if (alMostrar) alMostrar(texto);
            return DialogosGuionados::msgBox(texto, estilo, titulo);
        }
    } cajas;
    bool anuladaMientras = false;
    cajas.alMostrar = [&](const QString& texto) {
        if (!texto.startsWith("Se va a emitir una NOTA DE CREDITO") || anuladaMientras) return;
        clsVentas otroPuesto(cn());
        anuladaMientras = otroPuesto.AnuloFactura(anulada);
    };
    frmFactu* w = abrirFactu();
    prueba::tipoFactura(w, 3);
    ASSERT_TRUE(prueba::clienteFactura(w, 101));
    linea(w, 0, "Servicio técnico", "1234.56", "10");
    w->txtPV2->setText("0003");
    w->txtNro2->setText("15");
    cajas.respuestas = {ui::vbYes};
    w->cmdFacturar->click();
    ui::instalarResponder(&dialogos);
    ASSERT_TRUE(anuladaMientras);
    ASSERT_GE(cajas.mostrados.size(), 2);
    EXPECT_EQ(cajas.mostrados[1].texto, "El comprobante asociado 0003-00000015 está anulado: la nota no puede referirse a él."
                                        "\nNo se grabó nada." + CRLF + "Los datos quedan en la ventana.");
    EXPECT_EQ(cajas.mostrados.size(), 2);
    EXPECT_EQ(cuantas("Ventas"), 2);
    EXPECT_EQ(cuantas("CompAsociados"), 0);
    EXPECT_EQ(w->FilasLineas(), 1) << "the typed note stays";

    // the same note against invoice 16 is stored; that invoice can no longer be voided
    w->txtNro2->setText("16");
    emitir(w);
    ASSERT_EQ(cuantas("Ventas"), 3);
    const int nota = valor("SELECT MAX(FVen_Id) FROM Ventas").toInt();
    EXPECT_EQ(valor("SELECT CAsoc_AsocId FROM CompAsociados WHERE CAsoc_Factura = " + QString::number(nota)).toInt(), corregida);
    const int nroNota = valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(nota)).toInt();
    dialogos.limpiar();
    clsVentas otroPuesto(cn());
    EXPECT_FALSE(otroPuesto.AnuloFactura(corregida));
    EXPECT_EQ(dialogos.mensajes(), QStringList{QString("La nota C 0003-%1 grabada se refiere a este comprobante: no se puede "
                                                       "anular.")
                                                   .arg(nroNota, 8, 10, QChar(u'0'))});
    EXPECT_EQ(valor("SELECT FVen_Cliente FROM Ventas WHERE FVen_Id = " + QString::number(corregida)).toInt(), 101);
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT FVen_Total FROM Ventas WHERE FVen_Id = " + QString::number(corregida))).aTextoSQL(),
              "1210000.0000");
}

TEST_F(FacturaIndividual, SignoContrarioAlDelComprobanteSeRechaza)
{
    venta(7, 4, "F", 3, 109);
    frmFactu* w = abrirFactu();
    struct Caso { int tipo; const char* mensaje; };
    const Caso casos[] = {{1, "El total del comprobante es negativo"}, {2, "El total del comprobante es negativo"},
                          {3, "La NOTA DE CREDITO quedaría con importe positivo"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        prueba::tipoFactura(w, c.tipo);
        ASSERT_TRUE(prueba::clienteFactura(w, 109));
        linea(w, 0, "Servicio", "100");
        linea(w, 1, "Bonificación", "150");
        w->txtPV2->setText("4");
        w->txtNro2->setText("3");
        emitir(w);
        EXPECT_TRUE(dialogos.ultimo().startsWith(c.mensaje)) << dialogos.ultimo().toStdString();
        EXPECT_EQ(cuantas("Ventas"), 1);
        EXPECT_EQ(w->grd1->celda(1, "Precio"), "-$ 150,00");
        w->LimpiarFormulario();
    }
    // a proforma credit note H: header and items negative, the discount against them
    prueba::tipoFactura(w, 3);
    ASSERT_TRUE(prueba::clienteFactura(w, 109));
    linea(w, 0, "Servicio", "100");
    linea(w, 1, "Bonificación", "30");
    w->txtPV2->setText("4");
    w->txtNro2->setText("3");
    emitir(w);
    EXPECT_EQ(dialogos.ultimo(), "Comprobante ingresado");
    bd::RS rs = cn().consultar("SELECT FVen_Total, Item_Total FROM Ventas JOIN Items ON Item_Factura = FVen_Id WHERE FVen_Tipo = 'H' ORDER BY Item_Id");
    ASSERT_TRUE(rs && rs->RecordCount() == 2);
    EXPECT_EQ(rs->campo("FVen_Total").moneda().aTextoSQL(), "-70.0000");
    EXPECT_EQ(rs->campo("Item_Total").moneda().aTextoSQL(), "-100.0000");
    rs->MoveNext();
    EXPECT_EQ(rs->campo("Item_Total").moneda().aTextoSQL(), "30.0000");
}

TEST_F(FacturaIndividual, FallaDeUnaLineaNoDejaNadaYConservaLosDatos)
{
    int pedidos = 0;
    cae::SolicitanteTemporal s([&](int) { ++pedidos; return QString("1"); });
    frmFactu* w = abrirFactu();
    ASSERT_TRUE(prueba::clienteFactura(w, 101));
    linea(w, 0, "Servicio", "100");
    linea(w, 1, "Otro", "10");
    sql("ALTER TABLE Items RENAME TO Items_fuera");
    emitir(w);
    sql("ALTER TABLE Items_fuera RENAME TO Items");
    EXPECT_EQ(cuantas("Ventas"), 0);
    EXPECT_EQ(cuantas("Items"), 0);
    EXPECT_EQ(pedidos, 0);
    ASSERT_FALSE(dialogos.mensajes().isEmpty());
    EXPECT_TRUE(dialogos.ultimo().startsWith("Error en alta de item")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(w->txtCliente->text(), "101");
    EXPECT_EQ(w->FilasLineas(), 2);
    EXPECT_TRUE(w->cmdFacturar->isEnabled());
    // once the table is back the same entries issue
    emitir(w);
    EXPECT_EQ(cuantas("Ventas"), 1);
    EXPECT_EQ(cuantas("Items"), 2);
    EXPECT_EQ(pedidos, 1);
}

// SQLite: another workstation holds the write lock past the wait while the voucher is stored:
// one box says so in the program's words (never "database is locked"), nothing is stored, the
// voucher stays typed, and the first press once the other ends stores it once.
TEST_F(FacturaIndividual, OtroPuestoGrabandoSeDiceEnPalabrasYElComprobanteQueda)
{
    if (prueba::usaPostgres()) GTEST_SKIP() << "el comprobante de PostgreSQL espera la numeración de otro puesto";
    int pedidos = 0;
    cae::SolicitanteTemporal s([&](int) { ++pedidos; return QString("1"); });
    const prueba::EsperaCorta corta(300);
    frmFactu* w = abrirFactu();
    ASSERT_TRUE(prueba::clienteFactura(w, 101));
    prueba::tipearLineas(w, {{"Servidor en sucursal", "10", "1.234,56"}, {"Bonificación por pago", "1", "234,56"}});
    if (HasFatalFailure()) return;
    const QString numero = w->txtFactura->text();
    {
        prueba::BloqueoRetenido otro;
        ASSERT_TRUE(otro.tomado());
        emitir(w);
    }
    ASSERT_EQ(dialogos.mensajes().size(), 2) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("No se grabó el comprobante.\n") + marco::textoOtroPuestoGraba + CRLF
                                     + "Los datos quedan en la ventana.");
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbExclamation);
    EXPECT_EQ(cuantas("Ventas"), 0);
    EXPECT_EQ(cuantas("Items"), 0);
    EXPECT_EQ(pedidos, 0);
    EXPECT_EQ(w->txtCliente->text(), "101");
    EXPECT_EQ(w->txtFactura->text(), numero);
    EXPECT_EQ(w->FilasLineas(), 2);
    EXPECT_EQ(w->grd1->celda(1, "Precio"), "-$ 234,56");
    EXPECT_TRUE(w->cmdFacturar->isEnabled());

    emitir(w);
    EXPECT_EQ(cuantas("Ventas"), 1);
    EXPECT_EQ(cuantas("Items"), 2);
    EXPECT_EQ(pedidos, 1);
    // 10 x 1.234,56 less 234,56: 12.111,04 and its VAT
    EXPECT_EQ(valor("SELECT FVen_BaseImponible FROM Ventas").toString().left(8), "12111.04");
    EXPECT_EQ(w->FilasLineas(), 0);
}

TEST_F(FacturaIndividual, NumeroPropuestoSeSorteaYElEscritoDebeEstarLibre)
{
    frmFactu* w = abrirFactu();
    ASSERT_TRUE(prueba::clienteFactura(w, 106));
    EXPECT_EQ(w->txtFactura->text(), "1");
    // another workstation stores 1 and 2 meanwhile: the proposal takes the next free one
    venta(6, 1, "A", 1);
    venta(6, 1, "A", 2);
    linea(w, 0, "Servicio", "100");
    emitir(w);
    EXPECT_TRUE(dialogos.ultimo().contains("Se grabó con el número 3")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(valor("SELECT count(*) FROM Ventas WHERE FVen_Nro = 3 AND FVen_Cliente = 106").toInt(), 1);
    // a typed number already used is refused, one still free is stored as typed
    ASSERT_TRUE(prueba::clienteFactura(w, 106));
    linea(w, 0, "Servicio", "100");
    w->txtFactura->setText("2");
    emitir(w);
    EXPECT_TRUE(dialogos.ultimo().startsWith("El comprobante A 0001-00000002 de la empresa 6 ya existe.")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(cuantas("Ventas"), 3);
    w->txtFactura->setText("10");
    emitir(w);
    EXPECT_EQ(dialogos.ultimo(), "Comprobante ingresado");
    EXPECT_EQ(valor("SELECT count(*) FROM Ventas WHERE FVen_Nro = 10").toInt(), 1);
}

TEST_F(FacturaIndividual, ComprobacionesDeEntradaYEmpresaSinPuntoDeVenta)
{
    frmFactu* w = abrirFactu();
    emitir(w);
    EXPECT_EQ(dialogos.ultimo(), "Falta definir el CLIENTE");
    ASSERT_TRUE(prueba::clienteFactura(w, 101));
    emitir(w);
    EXPECT_EQ(dialogos.ultimo(), "No hay ítems para facturar");
    ASSERT_TRUE(editar(w, 0, "Cant", "1"));
    emitir(w);
    EXPECT_EQ(dialogos.ultimo(), "Falta ingresar una DESCRIPCION en la fila 1");
    // company 1 with point of sale 1: the box becomes 3 and the number follows it
    venta(1, 3, "A", 20);
    ASSERT_TRUE(editar(w, 0, "Descripción", "Servicio"));
    w->txtPV->setText("0001");
    w->txtFactura->setText("77");
    dialogos.respuestas.push_back(ui::vbNo);
    w->cmdFacturar->click();
    EXPECT_EQ(w->txtPV->text(), "0001");   // declined: nothing changed
    dialogos.respuestas.clear();   // answers the checks above left unused
    emitir(w, 2);                  // a line of no price: the voucher of $ 0,00 is wanted
    EXPECT_EQ(w->FilasLineas(), 0) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT FVen_PV FROM Ventas WHERE FVen_Nro = 21").toInt(), 3);
    EXPECT_EQ(valor("SELECT count(*) FROM Ventas WHERE FVen_Nro = 77").toInt(), 0);
    // company 4 issues nothing here
    ASSERT_TRUE(prueba::clienteFactura(w, 108));
    linea(w, 0, "Servicio", "100");
    emitir(w);
    EXPECT_EQ(dialogos.ultimo(), "Esta mal el Código de Empresa");
    EXPECT_EQ(cuantas("Ventas"), 2);
    // a pasted code with letters never reaches the box
    w->txtCliente->clear();
    w->txtCliente->insert("10 OR 1=1");
    EXPECT_TRUE(w->txtCliente->text().isEmpty());
}

TEST_F(FacturaIndividual, AlActivarsePoneAlDiaLasAnclas)
{
    venta(1, 3, "A", 12);
    venta(1, 3, "F", 4);
    frmFactu* w = abrirFactu();
    EXPECT_EQ(valor("SELECT count(*) FROM Anclas").toInt(), 12);
    EXPECT_EQ(valor("SELECT Ancla_FacA FROM Anclas WHERE Ancla_Empresa = 1").toInt(), 12);
    EXPECT_EQ(valor("SELECT Ancla_FacN FROM Anclas WHERE Ancla_Empresa = 1").toInt(), 4);
    // a failure warns and the window stays usable
    sql("ALTER TABLE Anclas RENAME TO Anclas_fuera");
    dialogos.limpiar();
    w->Form_Activate();
    sql("ALTER TABLE Anclas_fuera RENAME TO Anclas");
    // one box, with the reason
    ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo actualizar Anclas" + CRLF)) << dialogos.ultimo().toStdString();
    EXPECT_GT(dialogos.ultimo().size(), QString("No se pudo actualizar Anclas" + CRLF).size());
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbExclamation);
    EXPECT_TRUE(prueba::clienteFactura(w, 101));
}

// A customer the lists show with columns left empty: what the voucher does not need reads as 0
// or blank and the customer is billed; a missing VAT status or code of the voucher is said,
// naming the customer and what its record lacks, once, and the box keeps the focus.
TEST_F(FacturaIndividual, ClienteConDatosVaciosSeFacturaOSeDiceQueLeFalta)
{
    // every column the record refuses empty but those the voucher carries
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_CUIT, Cli_TipoIva, Cli_CondiPago, Cli_Vendedor, "
        "Cli_Imputacion, Cli_Empresa) VALUES (2201, 'Ferretería Los Andes', 'Ferretería Los Andes SRL', '30712345678', "
        "1, 2, 5, 10, 6)");
    struct Caso { int cod; const char* nombre; const char* vacias; const char* falta; };
    const Caso rehusados[] = {
        {2202, "Estudio Pérez", "Cli_TipoIva", "la Situación de IVA"},
        {2203, "Panadería Sol", "Cli_CondiPago, Cli_Vendedor", "la Condición de Pago y el Vendedor"},
        {2204, "Taller 9 de Julio", "Cli_TipoIva, Cli_CondiPago, Cli_Imputacion",
         "la Situación de IVA, la Condición de Pago y la Imputación"},
    };
    for (const Caso& c : rehusados) {
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_TipoIva, Cli_CondiPago, Cli_Vendedor, "
                    "Cli_Imputacion, Cli_Empresa, Cli_Estado, Cli_Prov, Cli_FacProv, Cli_Tarjeta, Cli_Zona, Cli_Version, "
                    "Cli_UserAlta, Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES (%1, %2, %2, 1, 2, "
                    "5, 10, 6, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0)")
                .arg(c.cod)
                .arg(bd::Texto(QString::fromUtf8(c.nombre))));
        sql(QString("UPDATE Clientes SET %1 WHERE Cli_Cod = %2")
                .arg(QString::fromLatin1(c.vacias).replace(",", " = NULL,") + " = NULL")
                .arg(c.cod));
    }

    frmFactu* w = abrirFactu();
    dialogos.limpiar();
    ASSERT_TRUE(prueba::clienteFactura(w, 2201)) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(w->lblCliente->text(), "Ferretería Los Andes");
    EXPECT_EQ(w->lblCUIT->text(), "30712345678");
    EXPECT_FALSE(w->chkNegro->isChecked());
    EXPECT_EQ(w->cboVendedor->Value(), "5");
    EXPECT_EQ(w->txtPV->text(), "1");
    EXPECT_EQ(w->lblComprobante->text(), "Tipo A");
    linea(w, 0, "Abono mensual", "1.234,56", "10");
    emitir(w);
    EXPECT_EQ(dialogos.ultimo(), "Comprobante ingresado") << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT count(*) FROM Ventas WHERE FVen_Cliente = 2201 AND FVen_Tipo = 'A' AND FVen_Vendedor = 5 "
                    "AND FVen_CondiPago = 2 AND FVen_Imputacion = 10").toInt(), 1);

    for (const Caso& c : rehusados) {
        SCOPED_TRACE(c.cod);
        const QString caja = "No se puede facturar al cliente " + QString::number(c.cod) + " - " + QString::fromUtf8(c.nombre)
            + ": su ficha no tiene " + QString::fromUtf8(c.falta) + ". Complétela en Clientes.";
        dialogos.limpiar();
        EXPECT_FALSE(prueba::clienteFactura(w, c.cod));
        EXPECT_EQ(dialogos.mensajes(), QStringList{caja});
        EXPECT_TRUE(w->lblCliente->text().isEmpty());
        // pressing the button with it in the box says the same, once, and stores nothing
        linea(w, 0, "Abono mensual", "1.234,56", "10");
        emitir(w);
        EXPECT_EQ(dialogos.mensajes(), QStringList{caja});
        EXPECT_EQ(valor("SELECT count(*) FROM Ventas WHERE FVen_Cliente = " + QString::number(c.cod)).toInt(), 0);
    }
}

// Alt+I presses "Ingresar Comprobante" from the grid, as the window's one button of that letter.
TEST_F(FacturaIndividual, AltIIngresaElComprobante)
{
    frmFactu* w = abrirFactu();
    ASSERT_TRUE(prueba::clienteFactura(w, 106));
    linea(w, 0, "Abono mensual", "1.234,56", "10");
    QStringList letras;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (const QKeySequence k = QKeySequence::mnemonic(b->text()); !k.isEmpty()) letras << k.toString();
    EXPECT_EQ(letras.size(), QSet<QString>(letras.begin(), letras.end()).size()) << letras.join(" ").toStdString();
    EXPECT_EQ(QKeySequence::mnemonic(w->cmdFacturar->text()), QKeySequence(Qt::ALT | Qt::Key_I));

    QWidget* ventana = w->marco()->window();
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    w->grd1->tabla()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->grd1->tabla());
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbNo);
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_I, Qt::AltModifier, "i");
    QApplication::sendEvent(QApplication::focusWidget(), &alt);
    // the button shows pressed and clicks a moment later
    EXPECT_TRUE(prueba::Esperar([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return !dialogos.mostrados.isEmpty();
    }));
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Se va a emitir una FACTURA" + CRLF + CRLF + " Es Correcto ?"});
    EXPECT_EQ(cuantas("Ventas"), 0);
}

// A voucher stored from its button pressed at the keyboard leaves the window empty with the
// focus on the customer, where the next one starts; "Limpiar Formulario" does the same.
TEST_F(FacturaIndividual, ElComprobanteGrabadoDejaElFocoEnElCliente)
{
    cae::SolicitanteTemporal s([&](int) { return QString("1"); });
    venta(6, 1, "A", 7, 106);
    frmFactu* w = abrirFactu();
    w->fecFactura->setDate(QDate(2026, 2, 1));
    QWidget* ventana = w->marco()->window();
    auto pulsar = [&](QPushButton* b) {
        ventana->activateWindow();
        QApplication::setActiveWindow(ventana);
        b->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), b);
        QKeyEvent baja(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QKeyEvent sube(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
        QApplication::sendEvent(b, &baja);
        QApplication::sendEvent(b, &sube);
    };
    auto focoEnElCliente = [&] {
        return prueba::Esperar([&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            return QApplication::focusWidget() == w->txtCliente;
        });
    };

    ASSERT_TRUE(prueba::clienteFactura(w, 106));
    linea(w, 0, "Abono mensual", "12.345,67", "10");
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbYes);
    ASSERT_NO_FATAL_FAILURE(pulsar(w->cmdFacturar));
    ASSERT_EQ(dialogos.ultimo(), "Comprobante ingresado") << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(cuantas("Ventas"), 2);
    EXPECT_TRUE(w->txtCliente->text().isEmpty());
    EXPECT_TRUE(focoEnElCliente()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");

    ASSERT_TRUE(prueba::clienteFactura(w, 106));
    linea(w, 0, "Abono mensual", "12.345,67", "10");
    ASSERT_NO_FATAL_FAILURE(pulsar(w->cmdLimpiar));
    EXPECT_TRUE(w->txtCliente->text().isEmpty());
    EXPECT_EQ(w->FilasLineas(), 0);
    EXPECT_TRUE(focoEnElCliente()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    EXPECT_EQ(cuantas("Ventas"), 2);
}

// A voucher that could not be stored keeps what was typed and the focus goes where it is mended:
// a typed number that another workstation stored meanwhile puts it on the number, not on the
// customer where a stored voucher leaves it.
TEST_F(FacturaIndividual, ElComprobanteNoGrabadoDejaElFocoDondeSeCorrige)
{
    cae::SolicitanteTemporal s([&](int) { return QString("1"); });
    frmFactu* w = abrirFactu();
    w->fecFactura->setDate(QDate(2026, 2, 1));
    QWidget* ventana = w->marco()->window();
    ASSERT_TRUE(prueba::clienteFactura(w, 106));
    linea(w, 0, "Abono mensual", "12.345,67", "10");
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    w->cmdFacturar->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->cmdFacturar);
    w->txtFactura->setText("7");
    {
        bd::Conexion otra(CadenaConexion);
        ASSERT_TRUE(otra.abrir());
        ASSERT_TRUE(otra.ejecutar("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Total, "
                                  "FVen_Fecha) VALUES (6, 1, 'A', 7, 106, 0, " + bd::Fecha(QDate(2026, 1, 5)) + ")"));
    }
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbYes);
    QKeyEvent baja(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QKeyEvent sube(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(w->cmdFacturar, &baja);
    QApplication::sendEvent(w->cmdFacturar, &sube);
    ASSERT_TRUE(dialogos.ultimo().startsWith("El comprobante A 0001-00000007 de la empresa 6 ya existe."))
        << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(cuantas("Ventas"), 1);
    EXPECT_EQ(w->txtCliente->text().trimmed(), "106");
    EXPECT_EQ(w->txtFactura->text(), "7");
    EXPECT_EQ(w->FilasLineas(), 1);
    EXPECT_TRUE(prueba::Esperar([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return QApplication::focusWidget() == w->txtFactura;
    })) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
}

// From the empty customer box, whose leave check refuses in silence, Alt+I says what is missing
// as a click does, instead of doing nothing.
TEST_F(FacturaIndividual, AltIDesdeElClienteVacioDiceQueFalta)
{
    frmFactu* w = abrirFactu();
    QWidget* ventana = w->marco()->window();
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    w->txtCliente->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->txtCliente);
    dialogos.limpiar();
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_I, Qt::AltModifier, "i");
    QApplication::sendEvent(QApplication::focusWidget(), &alt);
    EXPECT_TRUE(prueba::Esperar([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return !dialogos.mostrados.isEmpty();
    }));
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Falta definir el CLIENTE"});
    EXPECT_TRUE(prueba::Esperar([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return QApplication::focusWidget() == w->txtCliente;
    }));
    EXPECT_EQ(cuantas("Ventas"), 0);
}

TEST_F(FacturaIndividual, ValorRehusadoSeDiceYTotalCeroSePregunta)
{
    frmFactu* w = abrirFactu();
    ASSERT_TRUE(prueba::clienteFactura(w, 101));
    const QString numero = w->txtFactura->text();
    ASSERT_TRUE(editar(w, 0, "Descripción", "Servicio"));

    // a refused amount or quantity says so at the cell and leaves the cell as it was
    struct Caso { const char* col; const char* texto; const char* mensaje; };
    const Caso casos[] = {
        {"Precio", "999999999999", "El importe debe ser menor que 1.000.000.000 (Precio, fila 1)."},
        {"Precio Total", "1000000000", "El importe debe ser menor que 1.000.000.000 (Precio Total, fila 1)."},
        {"Precio", "cien", "'cien' no es un importe válido (Precio, fila 1)."},
        {"Cant", "12345", "La cantidad debe ser un número entero de hasta 4 cifras (fila 1)"},
        {"Cant", "2,5", "La cantidad debe ser un número entero de hasta 4 cifras (fila 1)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        dialogos.limpiar();
        const QString antes = w->grd1->celda(0, c.col);
        EXPECT_FALSE(editar(w, 0, c.col, c.texto));
        EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(dialogos.mostrados.value(0).estilo, ui::vbExclamation);
        EXPECT_EQ(w->grd1->celda(0, c.col), antes);
    }

    // the line of no amount: a question, No by default; nothing stored, the number still free
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbYes);
    w->cmdFacturar->click();
    ASSERT_EQ(dialogos.mensajes().size(), 2) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(dialogos.mostrados[1].texto, "El comprobante tiene importe $ 0,00." + CRLF + CRLF + QString::fromUtf8("¿Lo emite igual?"));
    EXPECT_EQ(dialogos.mostrados[1].estilo, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(cuantas("Ventas"), 0);
    EXPECT_EQ(w->txtFactura->text(), numero);
    EXPECT_EQ(w->FilasLineas(), 1);

    // with a price nothing is asked
    ASSERT_TRUE(editar(w, 0, "Precio", "100"));
    emitir(w);
    EXPECT_EQ(cuantas("Ventas"), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_FALSE(dialogos.mensajes().join("|").contains("$ 0,00"));
}

TEST_F(FacturaIndividual, RecargarYVolverAlClienteRestableceSusValores)
{
    // a salesman and a condition of smaller codes than the customer's
    sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (2, 'Ana')");
    cae::SolicitanteTemporal s([&](int) { return QString("1"); });
    frmFactu* w = abrirFactu();
    ASSERT_TRUE(prueba::clienteFactura(w, 103));
    EXPECT_EQ(w->cboEmpresa->Value(), "2");
    EXPECT_EQ(w->cboVendedor->Value(), "5");
    EXPECT_EQ(w->cboCondiPago->Value(), "2");
    linea(w, 0, "Servicio", "100");
    w->cmdRecargar->click();
    // the lists start over at their smallest codes; the company chosen stays
    EXPECT_EQ(w->cboVendedor->Value(), "2");
    EXPECT_EQ(w->cboCondiPago->Value(), "1");
    EXPECT_EQ(w->cboEmpresa->Value(), "2");
    EXPECT_EQ(w->lblComprobante->text(), "Tipo C");
    // leaving the box with the same customer reads it again
    QApplication::setActiveWindow(w->marco()->window());
    w->txtCliente->setFocus();
    w->txtPV->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->cboVendedor->Value(), "5");
    EXPECT_EQ(w->cboCondiPago->Value(), "2");
    EXPECT_EQ(w->cboImputacion->Value(), "10");
    EXPECT_EQ(w->cboEmpresa->Value(), "2");
    emitir(w);
    bd::RS rs = cn().consultar("SELECT FVen_Empresa, FVen_Vendedor, FVen_CondiPago, FVen_Imputacion, FVen_Tipo FROM Ventas");
    ASSERT_TRUE(rs && rs->RecordCount() == 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(rs->campo("FVen_Empresa").entero(), 2);
    EXPECT_EQ(rs->campo("FVen_Vendedor").entero(), 5);
    EXPECT_EQ(rs->campo("FVen_CondiPago").entero(), 2);
    EXPECT_EQ(rs->campo("FVen_Imputacion").entero(), 10);
    EXPECT_EQ(rs->campo("FVen_Tipo").texto(), "K");
}

TEST_F(FacturaIndividual, CabeceraBloqueadaYLeidaAlComenzarLaEmision)
{
    sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (2, 'Ana')");
    frmFactu* w = abrirFactu();
    w->fecFactura->setDate(QDate(2026, 2, 1));
    ASSERT_TRUE(prueba::clienteFactura(w, 106));
    linea(w, 0, "Servicio", "100");
    linea(w, 1, "Otro", "10");
    // while the run yields, the header is out of reach; a change made regardless is not taken
    QStringList habilitados;
    bool probado = false;
    prueba::alHaberPausa(w, [w] { return !w->cmdFacturar->isEnabled(); }, [&] {
        probado = true;
        const QList<QWidget*> cabecera{w->txtCliente, w->txtPV,      w->txtFactura,    w->cboEmpresa,
                                       w->cboTipo,    w->cboCondiPago, w->cboVendedor, w->cboImputacion,
                                       w->chkNegro,   w->fecFactura, w->txtPV2};
        for (QWidget* c : cabecera)
            if (c->isEnabled()) habilitados << c->objectName();
        w->fecFactura->setDate(QDate(2026, 3, 9));
        w->cboVendedor->setValue("2");
        w->cboCondiPago->setValue("1");
        w->chkNegro->setChecked(true);
    });
    emitir(w);
    ASSERT_TRUE(probado) << "the run paused with no box up";
    EXPECT_TRUE(habilitados.isEmpty()) << habilitados.join(", ").toStdString();
    EXPECT_EQ(dialogos.ultimo(), "Comprobante ingresado");
    bd::RS rs = cn().consultar("SELECT FVen_Fecha, FVen_Vendedor, FVen_CondiPago, FVen_Tipo FROM Ventas");
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    EXPECT_EQ(rs->campo("FVen_Fecha").fechaHora().date(), QDate(2026, 2, 1));
    EXPECT_EQ(rs->campo("FVen_Vendedor").entero(), 5);
    EXPECT_EQ(rs->campo("FVen_CondiPago").entero(), 2);
    EXPECT_EQ(rs->campo("FVen_Tipo").texto(), "A");
    // all of it back within reach
    for (QWidget* c : QList<QWidget*>{w->txtCliente, w->cboEmpresa, w->cboVendedor, w->chkNegro, w->fecFactura})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    // a refused issue sends the focus to its box once the header is unlocked
    QApplication::setActiveWindow(w->marco()->window());
    w->cmdFacturar->setFocus();
    emitir(w);
    EXPECT_EQ(dialogos.ultimo(), "Falta definir el CLIENTE");
    EXPECT_EQ(QApplication::focusWidget(), w->txtCliente);
}

// The code typed in the column Art fills the line with that article, whatever its row in the
// list: codes are not the list's row numbers (5, 26, 27, 40 active, 28 not). A code no active
// article has is refused and the cell stays in editing; Tab over the line's own code keeps the
// line as it is.
TEST_F(FacturaIndividual, ArticuloTecleadoPorSuCodigo)
{
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
        "(5, 'Abono anual', 150000, 0, 'Abono del año', 1), (26, 'Visita técnica', 1800, 0, 'Visita', 1), "
        "(27, 'Conexión adicional', 2500, 0, 'Conexión', 1), (28, 'Equipo retirado', 9999, 0, 'Baja', 0), "
        "(40, 'Equipo de respaldo', 12000, 10, 'Equipo', 1)");
    frmFactu* w = abrirFactu();
    ASSERT_TRUE(prueba::clienteFactura(w, 101));   // 21 %
    QApplication::setActiveWindow(w->marco()->window());
    QTableView* t = w->grd1->tabla();
    auto tecla = [](QWidget* a, int k, const QString& texto = QString(), Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent p(QEvent::KeyPress, k, m, texto);
        QApplication::sendEvent(a, &p);
        QKeyEvent r(QEvent::KeyRelease, k, m, texto);
        QApplication::sendEvent(a, &r);
    };
    // the first digit opens the cell's editor from the grid; the rest go to the editor
    auto teclear = [&](int fila, const QString& cod, int fin) {
        const QModelIndex art = t->model()->index(fila, 0);
        t->setFocus();
        t->setCurrentIndex(art);
        tecla(t, Qt::Key_0 + cod[0].digitValue(), cod.left(1));
        QWidget* ed = t->indexWidget(art);
        if (!ed) return;
        for (QChar c : cod.mid(1)) tecla(ed, Qt::Key_0 + c.digitValue(), QString(c));
        tecla(ed, fin, fin == Qt::Key_Tab ? "\t" : "\r");
        // the grid shows a line added meanwhile once the events have run, as between keys
        QCoreApplication::processEvents();
    };
    struct Linea { const char* art; const char* desc; const char* leyenda; const char* precio; const char* iva; const char* pci; };
    const Linea l27{"27", "Conexión adicional", "Conexión", "$ 2.500,00", "$ 525,00", "$ 3.025,00"};
    const Linea l5{"5", "Abono anual", "Abono del año", "$ 150.000,00", "$ 31.500,00", "$ 181.500,00"};
    const Linea l40{"40", "Equipo de respaldo", "Equipo", "$ 10.800,00", "$ 2.268,00", "$ 13.068,00"};
    auto comprobar = [&](int fila, const Linea& l) {
        SCOPED_TRACE(l.art);
        EXPECT_EQ(w->grd1->celda(fila, "Art"), l.art);
        EXPECT_EQ(w->grd1->celda(fila, "Descripción"), l.desc);
        EXPECT_EQ(w->grd1->celda(fila, "Leyenda"), l.leyenda);
        EXPECT_EQ(w->grd1->celda(fila, "Precio"), l.precio);
        EXPECT_EQ(w->grd1->celda(fila, "Iva"), l.iva);
        EXPECT_EQ(w->grd1->celda(fila, "Precio C/IVA"), l.pci);
    };

    teclear(0, "27", Qt::Key_Return);
    comprobar(0, l27);
    teclear(1, "5", Qt::Key_Tab);
    comprobar(1, l5);
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();

    // the inactive article's code is no article of the list
    teclear(2, "28", Qt::Key_Return);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay un artículo activo con el código 28"});
    const QModelIndex art2 = t->model()->index(2, 0);
    auto* ed = qobject_cast<QComboBox*>(t->indexWidget(art2));
    ASSERT_TRUE(ed) << "the cell stays in editing";
    EXPECT_TRUE(w->grd1->celda(2, "Descripción").isEmpty());
    tecla(ed, Qt::Key_4, "4");
    tecla(ed, Qt::Key_0, "0");
    tecla(ed, Qt::Key_Return, "\r");
    QCoreApplication::processEvents();
    comprobar(2, l40);

    // the line's own code again: a price typed on it stays
    ASSERT_TRUE(editar(w, 0, "Precio", "2400"));
    teclear(0, "27", Qt::Key_Tab);
    EXPECT_EQ(w->grd1->celda(0, "Precio"), "$ 2.400,00");
    EXPECT_EQ(w->grd1->celda(0, "Descripción"), "Conexión adicional");
    EXPECT_EQ(dialogos.mensajes().size(), 1);
}

// A code no active article has, typed from the customer box through Tab: the box says so and,
// once it is answered, the same cell takes another code (the box takes the focus as a real one
// does, with a loop of its own). An empty code keeps the cell in editing.
TEST_F(FacturaIndividual, CodigoSinArticuloSeDiceYLaCeldaTomaOtro)
{
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
        "(26, 'Visita técnica', 1000.81, 0, 'Visita', 1)");
    clsClientes k;
    k.Cod = 1001;
    k.Nombre = "Cliente 1001";
    k.FacNombre = "Razón 1001";
    k.CUIT = "30-71234567-8";
    k.TipoIva = 1;   // 21 %
    k.Empresa = 1;
    k.CondiPago = 2;
    k.Vendedor = 5;
    k.Imputacion = 10;
    ASSERT_TRUE(k.addCliente());
    frmFactu* w = abrirFactu();
    QWidget* ventana = w->marco()->window();
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    w->txtCliente->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->txtCliente);
    // each key goes where the focus is, with the events run between keys as a user's are
    auto tecla = [](int k, const QString& texto = QString()) {
        QWidget* a = QApplication::focusWidget();
        if (!a) throw std::runtime_error("ningún control tiene el foco");
        QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(a, &p);
        if (QWidget* b = QApplication::focusWidget()) {
            QKeyEvent r(QEvent::KeyRelease, k, Qt::NoModifier, texto);
            QApplication::sendEvent(b, &r);
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto teclear = [&](const QString& s) {
        for (QChar c : s) tecla(Qt::Key_0 + c.digitValue(), QString(c));
    };
    QTableView* t = w->grd1->tabla();
    const QModelIndex art = t->model()->index(0, 0);
    auto enEdicion = [&] { return qobject_cast<QComboBox*>(t->indexWidget(art)) != nullptr; };

    teclear("1001");
    // Tab through the header's controls to the grid
    for (int i = 0; i < 12 && QApplication::focusWidget() != t; ++i) tecla(Qt::Key_Tab, "\t");
    ASSERT_EQ(QApplication::focusWidget(), t);
    ASSERT_EQ(t->currentIndex(), art);
    dialogos.limpiar();
    teclear("99");
    ASSERT_TRUE(enEdicion());
    tecla(Qt::Key_Return, "\r");   // the box, answered with Enter on Aceptar
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay un artículo activo con el código 99"});
    ASSERT_TRUE(enEdicion()) << "the cell stays in editing";
    EXPECT_EQ(QApplication::activeWindow(), ventana);
    EXPECT_TRUE(w->grd1->celda(0, "Descripción").isEmpty());
    teclear("26");
    tecla(Qt::Key_Return, "\r");
    EXPECT_EQ(w->grd1->celda(0, "Art"), "26");
    EXPECT_EQ(w->grd1->celda(0, "Descripción"), "Visita técnica");
    EXPECT_EQ(w->grd1->celda(0, "Precio"), "$ 1.000,81");
    EXPECT_EQ(w->grd1->celda(0, "Iva"), "$ 210,17");
    EXPECT_EQ(w->grd1->celda(0, "Precio C/IVA"), "$ 1.210,98");
    EXPECT_EQ(dialogos.mensajes().size(), 1);

    // an empty code on the next line: said, and the cell stays in editing with the focus
    const QModelIndex art1 = t->model()->index(1, 0);
    t->setCurrentIndex(art1);
    t->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    tecla(Qt::Key_F2);
    auto* ed = qobject_cast<QComboBox*>(t->indexWidget(art1));
    ASSERT_TRUE(ed);
    dialogos.limpiar();
    tecla(Qt::Key_Return, "\r");
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Debe seleccionar un Artículo"});
    ASSERT_EQ(t->indexWidget(art1), ed) << "the cell stays in editing";
    EXPECT_TRUE(ed->hasFocus());
    teclear("26");
    tecla(Qt::Key_Return, "\r");
    EXPECT_EQ(w->grd1->celda(1, "Precio C/IVA"), "$ 1.210,98");
}
