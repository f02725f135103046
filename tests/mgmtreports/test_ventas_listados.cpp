#include "common/factuprueba.h"
#include "common/pdfprueba.h"
#include "customers/clsClientes.h"
#include "listadosprueba.h"
#include "mgmtreports/frmFacturasVendedor.h"
#include "mgmtreports/frmImpu.h"
#include "mgmtreports/frmLisCobranza.h"
#include "mgmtreports/frmVenMes.h"
#include "mgmtreports/frmVentasXEmpresa.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>
#include <QTextLayout>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <functional>

using namespace listadosprueba;

namespace test_ventas_listados {
QStringList columnaGrilla(const ui::Grilla* g, const QString& col)
{
    QStringList r;
    for (int i = 0; i < g->Rows(); ++i) r << g->celda(i, col);
    return r;
}
} // namespace test_ventas_listados

using test_ventas_listados::columnaGrilla;

class VentasListados : public ListadosPrueba {
protected:
    void SetUp() override
    {
        ListadosPrueba::SetUp();
        RutaReportes = carpetaPlantillas();
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Ana')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (2, 'Beto')");
        cliente(1, "Uno", 1);
        cliente(2, "Dos", 2);
        cliente(40000, "Grande", 1);
    }
    void ventasDeMarzo()
    {
        venta({QDate(2024, 3, 4), "A", 1, 1, 1, 100, 21, 121});
        venta({QDate(2024, 3, 5), "C", 1, 1, 1, -17.36, -3.64, -21});    // credit note: negative
        venta({QDate(2024, 3, 6), "X", 1, 2, 1, 50, 0, 50});
        venta({QDate(2024, 3, 7), "A", 2, 0, 1, 0, 0, 0});               // voided: never listed
        venta({QDate(2024, 4, 1), "A", 3, 1, 1, 10, 0, 10});
    }
};

TEST_F(VentasListados, FacturasPorVendedor)
{
    ventasDeMarzo();
    auto* f = ventana<frmFacturasVendedor>("frmFacturasVendedor");
    const QDate hoy = reloj::hoy();
    EXPECT_EQ(f->fecDesde->date(), QDate(hoy.year(), hoy.month(), 1));
    EXPECT_EQ(f->fecHasta->date(), QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    EXPECT_TRUE(f->chkVendedor->isChecked());
    EXPECT_FALSE(f->cboFVendedor->isEnabled());
    EXPECT_EQ(f->cboFVendedor->Value(), "1");
    EXPECT_FALSE(f->cmdImprimir->isEnabled());

    f->fecDesde->setDate(QDate(2024, 3, 1));
    f->fecHasta->setDate(QDate(2024, 3, 31));
    f->cboFVendedor->setValue("2");   // ignored while "Todos" is ticked
    struct Caso { const char* nombre; QRadioButton* orden; bool todos; QStringList codigos, letras; QString sufijo; };
    const Caso casos[] = {
        {"nombre", f->optOrden1, true, {"2", "1", "1"}, {"X", "A", "C"}, "Vendedor: Todos Orden: Nombre"},
        {"factura código", f->optOrden2, true, {"1", "1", "2"}, {"A", "C", "X"}, "Vendedor: Todos Orden: Factura - Código"},
        {"un vendedor", f->optOrden0, false, {"2"}, {"X"}, "Vendedor: Beto Orden: Código"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.orden->setChecked(true);
        f->chkVendedor->setChecked(c.todos);
        dialogos.limpiar();
        f->cmdBuscar->click();
        EXPECT_TRUE(dialogos.mostrados.isEmpty());
        EXPECT_EQ(columnaGrilla(f->grd1, "Codigo"), c.codigos);
        EXPECT_EQ(columnaGrilla(f->grd1, "Factura"), c.letras);
        EXPECT_EQ(f->Titulo(), "Listado de Facturas por Vendedor\r\nFecha Desde: 01/03/2024 Fecha Hasta: 31/03/2024" + c.sufijo);
        EXPECT_TRUE(f->cmdImprimir->isEnabled());
    }
    EXPECT_EQ(f->grd1->Caption(), "Vendedor: Beto");
    f->chkVendedor->setChecked(true);
    f->cmdBuscar->click();
    EXPECT_EQ(f->lblTotales->text(), QString::fromUtf8("Cantidad de Facturas: 3 Monto Total de Facturas: $\u00a0150,00"));

    // a search that finds nothing leaves nothing to print
    f->fecDesde->setDate(QDate(2024, 5, 1));
    f->fecHasta->setDate(QDate(2024, 5, 31));
    dialogos.limpiar();
    f->cmdBuscar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay nada con esa condicion"});
    EXPECT_FALSE(f->cmdImprimir->isEnabled());
    EXPECT_TRUE(f->Sentencia().isEmpty());

    f->cmdBorrar->click();
    EXPECT_EQ(f->fecDesde->date(), QDate(hoy.year(), hoy.month(), 1));
    EXPECT_TRUE(f->optOrden0->isChecked());
}

// The totals line and the grid's caption are those of the rows shown: a search that finds
// nothing, one whose read fails and Borrar leave neither the previous count nor its amount.
// Worked by hand: 121,00 - 21,00 + 50,00 = 150,00 over 3 vouchers.
TEST_F(VentasListados, FacturasPorVendedorSinFilasNoQuedaElTotalAnterior)
{
    ventasDeMarzo();
    auto* f = ventana<frmFacturasVendedor>("frmFacturasVendedor");
    struct Camino { const char* nombre; std::function<void()> hacer; const char* mensaje; };
    const Camino caminos[] = {
        {"nada encontrado",
         [&] {
             f->fecDesde->setDate(QDate(2024, 5, 1));
             f->fecHasta->setDate(QDate(2024, 5, 31));
             f->cmdBuscar->click();
         },
         "No hay nada con esa condicion"},
        {"borrar", [&] { f->cmdBorrar->click(); }, nullptr},
        // last: the table is gone for good
        {"lectura fallida",
         [&] {
             sql("DROP TABLE Ventas");
             f->cmdBuscar->click();
         },
         "No se pudieron leer las facturas. Intente nuevamente."},
    };
    for (const Camino& c : caminos) {
        SCOPED_TRACE(c.nombre);
        f->fecDesde->setDate(QDate(2024, 3, 1));
        f->fecHasta->setDate(QDate(2024, 3, 31));
        f->cmdBuscar->click();
        ASSERT_EQ(f->grd1->Rows(), 3);
        EXPECT_EQ(f->lblTotales->text(), QString::fromUtf8("Cantidad de Facturas: 3 Monto Total de Facturas: $\u00a0150,00"));
        EXPECT_EQ(f->grd1->Caption(), "Vendedor: Todos");
        dialogos.limpiar();
        c.hacer();
        EXPECT_EQ(dialogos.mensajes(), c.mensaje ? QStringList{c.mensaje} : QStringList());
        EXPECT_EQ(f->grd1->Rows(), 0);
        EXPECT_EQ(f->lblTotales->text(), "");
        EXPECT_EQ(f->grd1->Caption(), "");
        EXPECT_FALSE(f->cmdImprimir->isEnabled());
    }
}

TEST_F(VentasListados, FacturasPorVendedorMuestraElTotalEnteroAlAbrir)
{
    // amounts of thousands and millions
    venta({QDate(2024, 3, 4), "A", 1, 1, 1, 54000, 11340, 65340});
    venta({QDate(2024, 3, 8), "A", 4, 2, 1, 1000000, 210000, 1210000});
    auto* f = ventana<frmFacturasVendedor>("frmFacturasVendedor");
    f->fecDesde->setDate(QDate(2024, 3, 1));
    f->fecHasta->setDate(QDate(2024, 3, 31));
    f->cmdBuscar->click();
    // the amount is one word: a line may break before "$", never after it
    EXPECT_EQ(f->lblTotales->text(), QString::fromUtf8("Cantidad de Facturas: 2 Monto Total de Facturas: $\u00a01.275.340,00"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    {
        QTextLayout lineas(f->lblTotales->text(), f->lblTotales->font());
        QTextOption opcion;
        opcion.setWrapMode(QTextOption::WordWrap);
        lineas.setTextOption(opcion);
        lineas.beginLayout();
        for (QTextLine l = lineas.createLine(); l.isValid(); l = lineas.createLine()) l.setLineWidth(f->lblTotales->contentsRect().width());
        lineas.endLayout();
        const int inicio = int(f->lblTotales->text().indexOf('$'));
        const QTextLine conSigno = lineas.lineForTextPosition(inicio);
        EXPECT_GE(conSigno.textStart() + conSigno.textLength(), int(f->lblTotales->text().size()))
            << "the amount whole on the line of its sign";
    }
    // the grid's last column ("Total") whole too
    QTableView* t = f->grd1->tabla();
    EXPECT_LE(t->horizontalHeader()->length(), t->viewport()->width());
    // at the size it opens at, the whole text is drawn inside the label
    const QRect caja = f->lblTotales->contentsRect();
    const QRect texto = f->lblTotales->fontMetrics().boundingRect(
        caja, int(f->lblTotales->alignment()) | (f->lblTotales->wordWrap() ? Qt::TextWordWrap : 0), f->lblTotales->text());
    EXPECT_LE(texto.width(), caja.width());
    EXPECT_LE(texto.height(), caja.height());
}

// Each window prints its own rows under its own heading, whatever another listing searched in
// between.
TEST_F(VentasListados, CadaVentanaImprimeLoSuyo)
{
    ventasDeMarzo();
    pago({QDate(2024, 3, 4), 1, 10, "A", 100, 0, 1});
    auto* f = ventana<frmFacturasVendedor>("frmFacturasVendedor");
    f->fecDesde->setDate(QDate(2024, 3, 1));
    f->fecHasta->setDate(QDate(2024, 3, 31));
    f->cmdBuscar->click();
    auto* c = ventana<frmLisCobranza>("frmLisCobranza");
    c->fecDesde->setDate(QDate(2024, 3, 1));
    c->fecHasta->setDate(QDate(2024, 3, 31));
    c->cboEmpresa->setValue("1");
    c->cmdBuscar->click();
    ASSERT_EQ(c->grd1->Rows(), 1);

    const QString pdf = carpeta() + "/facturas.pdf";
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbNo);
    dialogos.archivosVistaPrevia.push_back(pdf);
    f->cmdImprimir->click();
    const QString t = prueba::textoPdf(pdf);
    for (const char* s : {"Listado de Facturas por Vendedor", "Vendedor: Todos", "Uno", "Dos", "Cantidad de Facturas: 3",
                          "150,00", "-21,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains("COBRANZA"));
}

// The print is the list on screen: a voucher another workstation issues after the search is
// neither printed nor counted, and the rows come in the order shown.
TEST_F(VentasListados, FacturasPorVendedorImprimeLasFilasMostradas)
{
    venta({QDate(2026, 3, 4), "A", 1, 1, 1, 100, 21, 121});
    venta({QDate(2026, 3, 5), "C", 1, 1, 1, -17.36, -3.64, -21});   // credit note: negative
    venta({QDate(2026, 3, 6), "X", 1, 40000, 1, 50, 0, 50});
    venta({QDate(2026, 3, 9), "A", 2, 2, 1, 5000, 1050, 6050});      // Beto's customer
    auto* f = ventana<frmFacturasVendedor>("frmFacturasVendedor");
    f->fecDesde->setDate(QDate(2026, 3, 1));
    f->fecHasta->setDate(QDate(2026, 3, 31));
    f->chkVendedor->setChecked(false);
    f->cboFVendedor->setValue("1");
    f->optOrden1->setChecked(true);
    f->cmdBuscar->click();
    ASSERT_EQ(f->grd1->Rows(), 3);
    EXPECT_EQ(f->lblTotales->text(), QString::fromUtf8("Cantidad de Facturas: 3 Monto Total de Facturas: $\u00a0150,00"));
    QStringList mostradas;
    for (int i = 0; i < f->grd1->Rows(); ++i)
        mostradas << f->grd1->celda(i, "Codigo") + "|" + f->grd1->celda(i, "Nombre") + "|" + f->grd1->celda(i, "Factura")
                         + "|" + QString(f->grd1->celda(i, "Total")).remove("$ ");

    // another workstation (the test's own connection) issues A 0001-00000009 to Ana's customer
    venta({QDate(2026, 3, 20), "A", 9, 1, 1, 826.45, 173.55, 1000});

    const QString pdf = carpeta() + "/facturas.pdf";
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbNo);
    dialogos.archivosVistaPrevia.push_back(pdf);
    f->cmdImprimir->click();
    const QString t = prueba::textoPdf(pdf);
    EXPECT_TRUE(t.contains("Cantidad de Facturas: 3")) << t.toStdString();
    EXPECT_TRUE(t.contains("Monto Total de Facturas: 150,00")) << t.toStdString();
    EXPECT_FALSE(t.contains("1.000,00")) << t.toStdString();
    EXPECT_FALSE(t.contains("1.150,00")) << t.toStdString();
    // the detail lines, in the order they were shown
    QStringList impresas;
    static const QRegularExpression fila(R"(^\s*(\d+)\s+(\S.*?)\s+([A-Z])\s+(-?[\d.]+,\d\d)\s*$)");
    for (const QString& l : t.split('\n')) {
        const auto m = fila.match(l);
        if (m.hasMatch()) impresas << m.captured(1) + "|" + m.captured(2) + "|" + m.captured(3) + "|" + m.captured(4);
    }
    EXPECT_EQ(impresas, mostradas) << t.toStdString();
}

TEST_F(VentasListados, VentasPorImputacion)
{
    sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (11, 'Devoluciones')");
    venta({QDate(2024, 10, 3), "A", 1, 1, 1, 1000, 210, 1210, 1, "", 1, 10});
    venta({QDate(2024, 10, 9), "C", 1, 1, 1, -100, -21, -121, 1, "", 1, 11});
    venta({QDate(2024, 10, 15), "X", 1, 2, 1, 413.22, 86.78, 500, 1, "", 1, 0});   // an imputation with no catalog row
    venta({QDate(2024, 10, 31), "A", 1, 1, 2, 2000, 420, 2420, 1, "", 1, 10});
    venta({QDate(2024, 11, 1), "A", 2, 1, 1, 10, 2.1, 12.1, 1, "", 1, 10});        // the next month
    auto* f = ventana<frmVenMes>("frmVenMes");
    EXPECT_TRUE(f->chkEmpre->isChecked());
    EXPECT_EQ(f->lblTotVentas->text(), "$ 0,00");
    f->fecDesde->setDate(QDate(2024, 10, 1));
    f->fecHasta->setDate(QDate(2024, 10, 31));
    auto filas = [&] {
        QStringList r;
        for (int i = 0; i < f->grd1->Rows(); ++i)
            r << f->grd1->celda(i, "Imputacion") + "|" + f->grd1->celda(i, "B.Imponible") + "|" + f->grd1->celda(i, "IVA")
                     + "|" + f->grd1->celda(i, "Total");
        r.sort();
        return r;
    };
    auto totales = [&] { return QStringList{f->lblTotBI->text(), f->lblTotIVA->text(), f->lblTotVentas->text()}; };
    struct Caso { const char* nombre; bool todas; const char* empresa; QStringList filas, totales; };
    const Caso casos[] = {
        {"todas las empresas", true, "1",
         {"Devoluciones|-$ 100,00|-$ 21,00|-$ 121,00", "General|$ 3.000,00|$ 630,00|$ 3.630,00", "|$ 413,22|$ 86,78|$ 500,00"},
         {"$ 3.313,22", "$ 695,78", "$ 4.009,00"}},
        {"la empresa 1: la grilla y los totales, de ella sola", false, "1",
         {"Devoluciones|-$ 100,00|-$ 21,00|-$ 121,00", "General|$ 1.000,00|$ 210,00|$ 1.210,00", "|$ 413,22|$ 86,78|$ 500,00"},
         {"$ 1.313,22", "$ 275,78", "$ 1.589,00"}},
        {"la empresa 2", false, "2", {"General|$ 2.000,00|$ 420,00|$ 2.420,00"}, {"$ 2.000,00", "$ 420,00", "$ 2.420,00"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        f->chkEmpre->setChecked(c.todas);
        if (!c.todas) {
            f->cboEmpresa->setValue(c.empresa);
            emit f->cboEmpresa->activated(f->cboEmpresa->currentIndex());
        }
        f->cmdProcesar->click();
        EXPECT_EQ(filas(), c.filas);
        EXPECT_EQ(totales(), c.totales);
    }

    f->cboEmpresa->setValue("3");
    emit f->cboEmpresa->activated(f->cboEmpresa->currentIndex());
    dialogos.limpiar();
    f->cmdProcesar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay Ventas para esa selección"});
    EXPECT_EQ(f->lblTotVentas->text(), "$ 0,00");
    f->fecDesde->setDate(QDate(2024, 11, 2));
    dialogos.limpiar();
    f->cmdProcesar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Rango de fechas inválido"});
}

TEST(PuroImputacion, CreditosContraDebitosPorAntiguedad)
{
    auto m = [](std::initializer_list<int> l) {
        std::vector<Moneda> v;
        for (int x : l) v.push_back(Moneda::desdeEntero(x));
        return v;
    };
    struct Caso { const char* nombre; std::vector<Moneda> saldos, creditos, quedan; };
    const Caso casos[] = {
        {"dos créditos sobre tres débitos", m({100, 50, 80}), m({120, 60}), m({0, 0, 50})},
        {"un crédito que sobra", m({100, 50}), m({200}), m({0, 0})},
        {"un débito ya saldado", m({0, 40}), m({30}), m({0, 10})},
        {"un crédito exacto", m({100, 50}), m({100, 20}), m({0, 30})},
        {"sin créditos", m({100}), m({}), m({100})},
    };
    for (const Caso& c : casos) EXPECT_EQ(frmImpu::Imputar(c.saldos, c.creditos), c.quedan) << c.nombre;
}

TEST_F(VentasListados, ImputacionEnPantalla)
{
    venta({QDate(2024, 3, 1), "A", 1, 40000, 1, 100, 0, 100});
    venta({QDate(2024, 4, 1), "B", 1, 40000, 2, 50, 0, 50});
    venta({QDate(2024, 5, 1), "A", 2, 40000, 1, 80, 0, 80});
    venta({QDate(2024, 5, 2), "F", 1, 40000, 1, 999, 0, 999});   // class N: never
    pago({QDate(2024, 3, 10), 40000, 1, "A", 120, 0, 1});
    pago({QDate(2024, 4, 10), 40000, 2, "A", 60, 0, 1});
    pago({QDate(2024, 4, 11), 40000, 3, "F", 500, 0, 1});         // non-fiscal: never
    auto* f = ventana<frmImpu>("frmImpu");
    for (const char* codigo : {"", "12x", "7"}) {
        f->txtCli->setText(codigo);
        dialogos.limpiar();
        f->cmdBuscar->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"No encuentro ese Cliente"}) << codigo;
    }
    f->txtCli->setText("40000");
    f->cmdBuscar->click();
    EXPECT_EQ(f->lblCliente->text(), "Grande Fac");
    EXPECT_EQ(f->grd1->Caption(), "3 Cptes. Deudores");
    EXPECT_EQ(f->grd2->Caption(), "2 Cptes. Acreedores");
    f->cmdImputar->click();
    EXPECT_EQ(columnaGrilla(f->grd1, "Saldo"), (QStringList{"$ 0,00", "$ 0,00", "$ 50,00"}));
    // a second press sets the same credits once, not twice
    f->cmdImputar->click();
    EXPECT_EQ(columnaGrilla(f->grd1, "Saldo"), (QStringList{"$ 0,00", "$ 0,00", "$ 50,00"}));
    f->cmdBuscar->click();
    EXPECT_EQ(columnaGrilla(f->grd1, "Saldo"), (QStringList{"$ 100,00", "$ 50,00", "$ 80,00"}));
}

// Invoices typed at the counter store the customer's running balance as their balance; the
// window shows what each voucher owes: 1.210,00 + 1.210,00 + 1.331,00 against two receipts of
// 1.210,00 leave 0,00 | 0,00 | 1.331,00, at every press and after a new search.
TEST_F(VentasListados, ImputacionDeFacturasDelMostrador)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (6, 'Qel Norte SRL', '30-70000000-1')");
    clsClientes k;
    k.Cod = 106;
    k.Nombre = "Estudio Paz";
    k.FacNombre = "Estudio Paz SRL";
    k.FacDomicilio = "San Martín 80";
    k.FacLocalidad = "Córdoba";
    k.FacCPA = "5000";
    k.FacProv = 1;
    k.CUIT = "30711111112";
    k.TipoIva = 1;
    k.Empresa = 6;
    k.CondiPago = 1;
    k.Vendedor = 1;
    k.Imputacion = 10;
    ASSERT_TRUE(k.addCliente());
    pago({QDate(2026, 4, 10), 106, 501, "A", 1210, 1, 6});
    pago({QDate(2026, 5, 11), 106, 502, "A", 1210, 1, 6});
    // 10 x 100,00 + 21 % = 1.210,00; 10 x 110,00 + 21 % = 1.331,00
    struct Factura { QDate fecha; const char* precio; };
    for (const Factura& fc : {Factura{QDate(2026, 3, 1), "100,00"}, Factura{QDate(2026, 4, 1), "100,00"},
                              Factura{QDate(2026, 5, 4), "110,00"}}) {
        auto* w = ventana<frmFactu>("frmFactu");
        w->fecFactura->setDate(fc.fecha);
        ASSERT_TRUE(prueba::clienteFactura(w, 106));
        prueba::tipearLineas(w, {{"Abono mensual", "10", fc.precio}});
        prueba::facturar(dialogos, w);
        ASSERT_EQ(dialogos.ultimo(), "Comprobante ingresado") << dialogos.mensajes().join(" | ").toStdString();
        prueba::cerrarVentanas();
    }
    // as stored: the balance at each date plus the invoice
    EXPECT_EQ(listadosprueba::columnaRs(cn().consultar("SELECT FVen_Saldo FROM Ventas ORDER BY FVen_Fecha"), "FVen_Saldo"),
              (QStringList{"1210", "2420", "2541"}));

    auto* f = ventana<frmImpu>("frmImpu");
    f->txtCli->setText("106");
    f->cmdBuscar->click();
    QCoreApplication::processEvents();
    // the Saldo column is whole at the opening size
    QTableView* t = f->grd1->tabla();
    const int saldo = f->grd1->indiceColumna("Saldo");
    EXPECT_LE(t->horizontalHeader()->sectionViewportPosition(saldo) + t->horizontalHeader()->sectionSize(saldo),
              t->viewport()->width());
    EXPECT_EQ(columnaGrilla(f->grd1, "Importe"), (QStringList{"$ 1.210,00", "$ 1.210,00", "$ 1.331,00"}));
    EXPECT_EQ(columnaGrilla(f->grd1, "Saldo"), (QStringList{"$ 1.210,00", "$ 1.210,00", "$ 1.331,00"}));
    for (const char* vez : {"primera", "segunda"}) {
        f->cmdImputar->click();
        EXPECT_EQ(columnaGrilla(f->grd1, "Saldo"), (QStringList{"$ 0,00", "$ 0,00", "$ 1.331,00"})) << vez;
    }
    f->cmdBuscar->click();
    f->cmdImputar->click();
    EXPECT_EQ(columnaGrilla(f->grd1, "Saldo"), (QStringList{"$ 0,00", "$ 0,00", "$ 1.331,00"}));
}

TEST_F(VentasListados, VentasPorEmpresaYSuArchivo)
{
    venta({QDate(2024, 3, 10), "A", 1, 1, 2, 999, 0, 999});   // before the date
    venta({QDate(2024, 3, 15), "A", 2, 1, 2, 100, 0, 100});
    venta({QDate(2024, 4, 2), "A", 3, 0, 2, 0, 0, 0});        // voided only: a row of 0
    venta({QDate(2024, 4, 2), "A", 3, 1, 1, 5, 0, 5});        // another company
    auto* f = ventana<frmVentasXEmpresa>("frmVentasXEmpresa");
    EXPECT_EQ(f->cboEmpresa->Value(), "2");
    EXPECT_EQ(f->lblTotal->text(), "0.00");
    f->fecDesde->setDate(QDate(2024, 3, 15));
    f->cmdProcesar->click();
    EXPECT_EQ(columnaGrilla(f->grd1, "Mes"), (QStringList{"3", "4"}));
    EXPECT_EQ(columnaGrilla(f->grd1, "Total"), (QStringList{"$ 100,00", "$ 0,00"}));
    EXPECT_EQ(f->lblTotal->text(), "$ 100,00");
    const QString ruta = carpeta() + "/Ventas Beta SRL";
    dialogos.limpiar();
    dialogos.archivos.push_back(ruta);
    f->cmdExcel->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Archivo '" + ruta + "' grabado"});
    QFile a(ruta);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("\"Ano\"\t\"Mes\"\t\"Total\"\t\r\n\"2024\"\t\"3\"\t\"$ 100,00\"\t\r\n"
                                      "\"2024\"\t\"4\"\t\"$ 0,00\"\t\r\n"));
    a.close();

    // Beta's figures keep Beta's name with the combo moved to Gama; Gama processed (nothing
    // since the date) is named Gama
    f->cboEmpresa->setValue("3");
    ASSERT_EQ(f->cboEmpresa->Text(), "Gama SA");
    for (const char* empresa : {"Beta SRL", "Gama SA"}) {
        SCOPED_TRACE(empresa);
        if (QString(empresa) == "Gama SA") {
            f->cmdProcesar->click();
            EXPECT_EQ(f->grd1->Rows(), 0);
        }
        dialogos.limpiar();
        dialogos.archivos.push_back(QString());
        f->cmdExcel->click();
        ASSERT_EQ(dialogos.mostrados.size(), 1);
        EXPECT_EQ(dialogos.mostrados.first().carpeta, RutaAplicacion + "/Ventas " + empresa);
    }
}

TEST_F(VentasListados, CifrasParaOtrasAreas)
{
    venta({QDate(2009, 12, 31), "A", 1, 1, 1, 1, 0, 1});      // before 2010: never
    venta({QDate(2024, 3, 1), "A", 2, 1, 3, 100, 0, 100});
    venta({QDate(2024, 3, 20), "C", 3, 1, 3, -100, 0, -100});
    venta({QDate(2024, 3, 31), "K", 4, 1, 3, 30, 0, 30});
    venta({QDate(2024, 2, 29), "X", 5, 1, 1, 7, 0, 7});
    venta({QDate(2024, 3, 10), "A", 6, 1, 1, 1000, 0, 1000});  // company 1 is not of class C
    clsVentas v;
    bool ok = false;
    bd::RS rs = v.Estadistica(7, 0, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(columnaRs(rs, "Mes"), (QStringList{"3", "2"}));
    EXPECT_EQ(columnaRs(rs, "Cantidad"), (QStringList{"4", "1"}));
    rs = v.Estadistica(1, 3, &ok);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->campo("Total").moneda(), Moneda());   // an invoice and its credit note
    EXPECT_EQ(rs->campo("Cantidad").entero(), 2);
    EXPECT_EQ(rs->campo("Ano").entero(), 2024);
    sql("DELETE FROM Ventas WHERE FVen_Tipo <> 'K'");
    EXPECT_FALSE(v.Estadistica(2, 3, &ok));
    EXPECT_TRUE(ok) << "nothing found is not a failure";

    sql("DELETE FROM Ventas");
    venta({QDate(2024, 3, 1), "K", 1, 1, 3, 10, 0, 10});
    venta({QDate(2024, 3, 31), "M", 2, 1, 3, -4, 0, -4});
    venta({QDate(2024, 3, 15), "A", 3, 1, 1, 1000, 0, 1000});
    rs = v.AcumuladoVentas(QDate(2024, 3, 1), QDate(2024, 3, 31), &ok);
    EXPECT_EQ(columnaRs(rs, "emp_id"), QStringList{"3"});
    ASSERT_TRUE(rs);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("total").moneda(), Moneda::desdeEntero(6));
    EXPECT_EQ(rs->campo("Emp_Nombre").texto(), "Gama SA");
}
