// The amounts a voucher prints, on paper and in its PDF, for lines stored as the invoicing
// stores them: one unit's price and VAT, the whole line with VAT, the quantity. Class A and M
// print the line net, B and C the line with VAT; discount lines stay below zero, credit notes
// print positive, the lines add up to the printed net (A, M) or total (B, C), and thousands
// are grouped as in Argentina.
#include "comprobantes_prueba.h"
#include "platform/informes/ControlInforme.h"
#include "platform/ui/grilla.h"
#include "reports/DatosComprobante.h"
#include "reports/ExportoFacturaPDF.h"
#include "reports/Imprimo.h"
#include "reports/frmImpreFactura.h"
#include "reports/frmImpreFacturaDigi.h"
#include "reports/frmImpreFacturas.h"
#include "common/factuprueba.h"
#include "customers/clsClientes.h"
#include "sales/clsVentas.h"
#include "sales/frmFactu.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <tuple>

namespace test_importes_impresos {

struct Linea {
    const char* desc;
    const char* precio;   // one unit, before VAT
    const char* iva;      // one unit's VAT
    const char* total;    // the whole line with VAT
    int cantidad;
};

// A voucher as stored, its figures worked by hand, and what its page must show.
struct Caso {
    const char* nombre;
    const char* letra;
    int nro;
    const char* base;
    const char* tasa;
    const char* iva;
    const char* total;
    QList<Linea> lineas;
    QStringList filas;          // the printed lines, blanks collapsed
    QStringList pie;            // the net, VAT and total lines, blanks collapsed
    QStringList nunca;          // figures the page must not show
    const char* cte;            // FC, ND or NC: the PDF's name
    const char* clase;
};

QList<Caso> casos()
{
    return {
        // 3 x 100,00 at 10,5 %: VAT 10,50 a unit, 331,50 the line; a discount of 50,00 (5,25 VAT)
        {"A al 10,5 %", "A", 101, "250.00", "10.5", "26.25", "276.25",
         {{"Abono de soporte", "100.00", "10.50", "331.50", 3}, {"Bonificación", "-50.00", "-5.25", "-55.25", 1}},
         {"3 Abono de soporte 100,00 300,00", "1 Bonificación -50,00 -50,00"},
         {"Neto: 250,00", "26,25", "TOTAL: $ 276,25"},
         {"331,50", "321,00", "107,00", "55,25"}, "FC", "A"},
        // 2 x 1.234.567,89 at 21 %: VAT 259.259,26 a unit, the line (1.493.827,15) x 2
        {"A al 21 % en millones", "A", 102, "2469135.78", "21", "518518.52", "2987654.30",
         {{"Servidor en sucursal", "1234567.89", "259259.26", "2987654.30", 2}},
         {"2 Servidor en sucursal 1.234.567,89 2.469.135,78"},
         {"Neto: 2.469.135,78", "518.518,52", "TOTAL: $ 2.987.654,30"},
         {"1.234.567,9 ", "1234567,89", "1.493.827,15"}, "FC", "A"},
        // class B prints amounts with VAT: 2 x 121,00, a discount of 24,20
        {"B con bonificación", "X", 103, "180.00", "21", "37.80", "217.80",
         {{"Abono hogar", "100.00", "21.00", "242.00", 2}, {"Bonificación", "-20.00", "-4.20", "-24.20", 1}},
         {"2 Abono hogar 121,00 242,00", "1 Bonificación -24,20 -24,20"},
         {"TOTAL: $ 217,80"},
         {"Neto:", "100,00"}, "FC", "B"},
        // class C without VAT: 2 x 1.500,00, a discount of 250,00
        {"C con bonificación", "K", 104, "2750.00", "0", "0", "2750.00",
         {{"Mantenimiento mensual", "1500.00", "0", "3000.00", 2}, {"Bonificación", "-250.00", "0", "-250.00", 1}},
         {"2 Mantenimiento mensual 1.500,00 3.000,00", "1 Bonificación -250,00 -250,00"},
         {"TOTAL: $ 2.750,00"},
         {"Neto:"}, "FC", "C"},
        // class M discriminates like A: 4 x 250,00 (52,50 VAT a unit), a discount of 100,00
        {"M con bonificación", "P", 105, "900.00", "21", "189.00", "1089.00",
         {{"Abono PyME", "250.00", "52.50", "1210.00", 4}, {"Bonificación", "-100.00", "-21.00", "-121.00", 1}},
         {"4 Abono PyME 250,00 1.000,00", "1 Bonificación -100,00 -100,00"},
         {"Neto: 900,00", "189,00", "TOTAL: $ 1.089,00"},
         {"1.210,00", "302,50", "121,00"}, "FC", "M"},
        // a credit note of class A is stored negative and prints positive
        {"nota de crédito A", "C", 106, "-1000.00", "21", "-210.00", "-1210.00",
         {{"Devolución de abono", "-500.00", "-105.00", "-1210.00", 2}},
         {"2 Devolución de abono 500,00 1.000,00"},
         {"Neto: 1.000,00", "210,00", "TOTAL: $ 1.210,00"},
         {"-500", "-1.000", "-1.210", "-210", "605,00"}, "NC", "A"},
    };
}

// The page's lines with their blanks collapsed.
QStringList renglones(const QString& pagina)
{
    QStringList r;
    for (const QString& l : pagina.split('\n')) r << l.simplified();
    return r;
}

bool tieneRenglon(const QStringList& r, const QString& buscado)
{
    for (const QString& l : r)
        if (l.contains(buscado)) return true;
    return false;
}

// The page of a voucher in a run's text, by its number as printed.
QString pagina(const QString& texto, int pv, int nro)
{
    const QString n = QString("Nº %1-%2").arg(pv, 5, 10, QChar('0')).arg(nro, 8, 10, QChar('0'));
    for (const QString& p : texto.split('\f'))
        if (p.contains(n)) return p;
    return QString();
}

void revisar(const Caso& c, const QString& dibujada)
{
    SCOPED_TRACE(c.nombre);
    // the page's font draws "fi" and "fl" as one glyph, which pdftotext gives back as such
    QString pag = dibujada;
    pag.replace(QChar(0xFB01), "fi").replace(QChar(0xFB02), "fl");
    ASSERT_FALSE(pag.isEmpty()) << "sin página";
    const QStringList r = renglones(pag);
    for (const QString& f : c.filas) EXPECT_TRUE(r.contains(f)) << f.toStdString() << "\n" << pag.toStdString();
    for (const QString& p : c.pie) EXPECT_TRUE(tieneRenglon(r, p)) << p.toStdString() << "\n" << pag.toStdString();
    for (const QString& n : c.nunca) EXPECT_FALSE(pag.contains(n)) << n.toStdString() << "\n" << pag.toStdString();
}

} // namespace test_importes_impresos

using namespace test_importes_impresos;

class ImportesImpresos : public ComprobantesPrueba {
protected:
    void SetUp() override
    {
        ComprobantesPrueba::SetUp();
        QDir().mkpath(carpeta() + "/Facturacion");
    }
    // The voucher and its lines, the amounts written as the program stores them.
    qint64 comprobante(const Caso& c, int pv = 3, const QString& cae = "")
    {
        const qint64 id = cabecera(c, pv, cae);
        for (const Linea& l : c.lineas) linea(id, l);
        return id;
    }
    qint64 cabecera(const Caso& c, int pv = 3, const QString& cae = "")
    {
        sql("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_PV, FVen_Empresa, FVen_Fecha, FVen_Cliente, FVen_CondiPago, "
            "FVen_RazSocial, FVen_CUIT, FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, "
            "FVen_Iva, FVen_Total, FVen_Automatica, FVen_Impresa, FVen_Impresa2, FVen_Leyenda, FVen_Saldo, FVen_CAE, "
            "FVen_CAEVto, FVen_AFIPCB, FVen_Anexo) VALUES ("
            + bd::Texto(c.letra) + ", " + QString::number(c.nro) + ", " + QString::number(pv) + ", 1, "
            + bd::Fecha(QDate(2026, 3, 2)) + ", 10, 1, 'Cliente Diez SA', '30-11111111-2', 1, 1, 91, " + c.base + ", "
            + c.tasa + ", " + c.iva + ", " + c.total + ", 0, 0, 0, 'Gracias por su pago', " + c.total + ", "
            + bd::Texto(cae) + ", " + (cae.isEmpty() ? QString("NULL") : bd::Fecha(QDate(2026, 3, 12))) + ", "
            + bd::Texto(cae.isEmpty() ? QString() : "30712345678010003" + cae + "202603125") + ", 0)");
        return valor("SELECT MAX(FVen_Id) FROM Ventas").toLongLong();
    }
    void linea(qint64 id, const Linea& l)
    {
        sql("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) "
            "VALUES (" + QString::number(id) + ", 0, " + bd::Texto(QString::fromUtf8(l.desc)) + ", " + l.precio + ", "
            + l.iva + ", " + l.total + ", " + QString::number(l.cantidad) + ")");
    }
    // The vouchers through the selection the paper windows build, on a paper template.
    QString enPapel(const QList<qint64>& ids, const char* plantilla)
    {
        QStringList v;
        for (qint64 id : ids) v << QString::number(id);
        CreoProcedimiento("Rep_ImpreFactura", impre_facturas::SeleccionFacturas(false, "Where FVen_Id IN (" + v.join(", ")
                                                                                          + ")\r\n" + datos_comprobante::ORDEN));
        informes::ControlInforme control;
        dialogos.vistasPrevias.clear();
        EXPECT_TRUE(LlamoReporte("Facturas", "", plantilla, "Rep_ImpreFactura", control, "", "", "", 2, 0,
                                 datos_comprobante::completar))
            << dialogos.mensajes().join("|").toStdString();
        return vistas();
    }
    exporto_pdf::Fila fila(qint64 id, const Caso& c, int pv = 3)
    {
        exporto_pdf::Fila f;
        f.id = id;
        f.cte = c.cte;
        f.tipo = c.clase;
        f.pv = QString::number(pv);
        f.nro = QString::number(c.nro);
        f.fecha = QDate(2026, 3, 2);
        f.cliente = "10";
        return f;
    }
    exporto_pdf::ExportoFacturaPDF::Resultado exportar(const QList<exporto_pdf::Fila>& filas)
    {
        clsVentas ventas;
        exporto_pdf::ExportoFacturaPDF e(ventas);
        return e.Exportar(filas, QDate(2026, 3, 20));
    }
    // The batch printing window's search of company 1's last 30 vouchers, for the original
    // (A4) or the duplicate (A5).
    void buscarLote(frmImpreFacturas* lote, bool duplicado)
    {
        lote->cboEmpresa->setValue("1");
        lote->txtCuantas->setText("30");
        lote->chkSr5->setChecked(duplicado);
        lote->cmdBuscar[duplicado ? 1 : 0]->click();
    }
    // The chosen vouchers' window with the voucher of point of sale pv and number nro listed.
    frmImpreFactura* elegir(int pv, int nro)
    {
        auto* elegidas = prueba::requerir(dynamic_cast<frmImpreFactura*>(abrir("frmImpreFactura")), "frmImpreFactura");
        elegidas->cboEmpresa->setValue("1");
        elegidas->txtPV->setText(QString::number(pv));
        elegidas->txtNroFac->setText(QString::number(nro));
        elegidas->cmdAgregar->click();
        return elegidas;
    }
    // What a window's print button sent to the preview.
    QString imprimir(QPushButton* boton)
    {
        dialogos.limpiar();
        dialogos.vistasPrevias.clear();
        boton->click();
        return vistas();
    }
};

TEST_F(ImportesImpresos, LineasYTotalesPorClase)
{
    const QList<Caso> cs = casos();
    QList<qint64> ids;
    QList<exporto_pdf::Fila> filas;
    for (const Caso& c : cs) {
        ids << comprobante(c);
        filas << fila(ids.last(), c);
    }
    for (const char* plantilla : {"Factura2sr4", "Factura2sr6"}) {
        SCOPED_TRACE(plantilla);
        const QString t = enPapel(ids, plantilla);
        for (const Caso& c : cs) revisar(c, pagina(t, 3, c.nro));
    }
    const auto r = exportar(filas);
    ASSERT_EQ(r.archivos.size(), cs.size()) << dialogos.mensajes().join("|").toStdString();
    for (int i = 0; i < cs.size(); ++i) revisar(cs[i], prueba::textoPdf(r.archivos[i]));
}

TEST_F(ImportesImpresos, CodigosDeLaAutoridadEnMillones)
{
    // the authority's barcode and QR carry the total without grouping, on paper and in the PDF
    const Caso c = casos()[1];
    const qint64 id = comprobante(c, 3, "71234567890777");
    const QByteArray json = R"({"ver":1,"fecha":"2026-03-02","cuit":30712345678,"ptoVta":3,"tipoCmp":1,"nroCmp":102,)"
                            R"("importe":2987654.30,"moneda":"PES","ctz":1,"tipoDocRec":80,"nroDocRec":30111111112,)"
                            R"("tipoCodAut":"E","codAut":71234567890777})";
    const QString prefijo = "https://www.afip.gob.ar/fe/qr/?p=";
    const QString barras = "30712345678010003" "71234567890777" "202603125";
    enPapel({id}, "Factura2sr4");
    const QString papel = dialogos.vistasPrevias.value(0);
    const auto r = exportar({fila(id, c)});
    ASSERT_EQ(r.archivos.size(), 1) << dialogos.mensajes().join("|").toStdString();
    for (const QString& pdf : {papel, r.archivos[0]}) {
        SCOPED_TRACE(pdf.toStdString());
        revisar(c, prueba::textoPdf(pdf));
        EXPECT_EQ(prueba::barrasPdf(pdf).join(' '), barras);
        const QStringList qr = prueba::qrPdf(pdf);
        ASSERT_EQ(qr.size(), 1);
        ASSERT_TRUE(qr[0].startsWith(prefijo)) << qr[0].toStdString();
        EXPECT_EQ(QByteArray::fromBase64(qr[0].mid(prefijo.size()).toLatin1()), json);
    }
}

TEST_F(ImportesImpresos, DosPuntosDeVentaConElMismoNumero)
{
    Caso norte = casos()[0];
    norte.nro = 500;
    norte.lineas = {{"Abono sucursal Norte", "1000.00", "105.00", "2210.00", 2}};
    norte.base = "2000.00";
    norte.iva = "210.00";
    norte.total = "2210.00";
    norte.filas = {"2 Abono sucursal Norte 1.000,00 2.000,00"};
    norte.pie = {"Neto: 2.000,00", "TOTAL: $ 2.210,00"};
    norte.nunca = {"Sur"};
    Caso sur = norte;
    sur.lineas = {{"Abono sucursal Sur", "2000.00", "210.00", "6630.00", 3}};
    sur.base = "6000.00";
    sur.iva = "630.00";
    sur.total = "6630.00";
    sur.filas = {"3 Abono sucursal Sur 2.000,00 6.000,00"};
    sur.pie = {"Neto: 6.000,00", "TOTAL: $ 6.630,00"};
    sur.nunca = {"Norte"};
    const qint64 idNorte = comprobante(norte, 3);
    const qint64 idSur = comprobante(sur, 4);

    // the batch printing: each page its own voucher's lines
    auto* lote = prueba::requerir(dynamic_cast<frmImpreFacturas*>(abrir("frmImpreFacturas")), "frmImpreFacturas");
    buscarLote(lote, false);
    ASSERT_EQ(lote->grd1->Rows(), 2);
    dialogos.respuestas = {ui::vbNo};   // to the preview
    QString t = imprimir(lote->Command1);
    EXPECT_EQ(t.count('\f'), 2);
    revisar(norte, pagina(t, 3, 500));
    revisar(sur, pagina(t, 4, 500));
    prueba::cerrarVentanas();

    // the chosen vouchers: point of sale 4, number 500, only the south branch's
    auto* elegidas = elegir(4, 500);
    ASSERT_EQ(elegidas->lst1->count(), 1);
    t = imprimir(elegidas->cmdImprimo);
    EXPECT_EQ(t.count('\f'), 1) << dialogos.mensajes().join("|").toStdString();
    revisar(sur, pagina(t, 4, 500));

    // the PDF export: one file each
    const auto r = exportar({fila(idNorte, norte, 3), fila(idSur, sur, 4)});
    ASSERT_EQ(r.archivos.size(), 2) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(r.archivos[0].endsWith("FC_A_000300000500_0010202603.pdf"));
    EXPECT_TRUE(r.archivos[1].endsWith("FC_A_000400000500_0010202603.pdf"));
    revisar(norte, prueba::textoPdf(r.archivos[0]));
    revisar(sur, prueba::textoPdf(r.archivos[1]));
}

// A credit note with a discount line, one typed in the invoice window and one made by the
// automatic billing: each prints its items positive, its discount below zero, and lines that add
// up to its printed net.
TEST_F(ImportesImpresos, NotasConBonificacionDeLaVentanaYDeLaFacturacionAutomatica)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Localidad, Emp_CUIT, Emp_NRE) VALUES "
        "(6, 'Qel Norte SRL', 'San Martín 80', 'Córdoba', '30-70000000-1', 0), "
        "(10, 'Qel Sur SA', 'Mitre 12', 'Bahía Blanca', '30-70000001-9', 0)");
    // the imputation the customer names
    sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (1, 'Abonos')");
    clsClientes k;
    k.Cod = 12;
    k.Nombre = "Cliente Doce";
    k.Estado = 1;
    k.FacNombre = "Cliente Doce SA";
    k.FacDomicilio = "Tucumán 300";
    k.FacLocalidad = "Centro";
    k.FacCPA = "5000";
    k.FacProv = 91;
    k.CUIT = "30-11111111-2";
    k.TipoIva = 1;
    k.Empresa = 6;
    k.CondiPago = 1;
    k.Vendedor = 91;
    k.Imputacion = 1;
    ASSERT_TRUE(k.addCliente());
    venta("A", 40, 0, 1, 12, 6, "Cliente Doce SA");

    // typed in the window: 2 × 1.234,56 less 234,56; net 2.234,56, 21 % = 469,2576 → 469,26
    auto* w = prueba::requerir(dynamic_cast<frmFactu*>(abrir("frmFactu")), "frmFactu");
    w->fecFactura->setDate(QDate(2026, 3, 2));
    prueba::tipoFactura(w, 3);
    ASSERT_TRUE(prueba::clienteFactura(w, 12));
    for (const auto& [fila, col, texto] : {std::tuple{0, "Descripción", "Servidor en sucursal"}, {0, "Cant", "2"},
                                           {0, "Precio", "1.234,56"}, {1, "Descripción", "Bonificación por pago"},
                                           {1, "Cant", "1"}, {1, "Precio", "234,56"}})
        ASSERT_TRUE(prueba::editarCeldaFactura(w, fila, QString::fromUtf8(col), QString::fromUtf8(texto)));
    w->txtPV2->setText("1");
    w->txtNro2->setText("40");
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbYes);
    w->cmdFacturar->click();
    ASSERT_EQ(dialogos.ultimo(), "Comprobante ingresado") << dialogos.mensajes().join(" | ").toStdString();
    const qint64 idVentana = valor("SELECT FVen_Id FROM Ventas WHERE FVen_Tipo = 'C' AND FVen_Empresa = 6").toLongLong();
    ASSERT_GT(idVentana, 0);
    prueba::cerrarVentanas();

    // the automatic billing: 2 × 1.234,56 and its 20 % bonus, 493,824 (103,70 VAT); net
    // 1.975,296 stored 1.975,30, VAT 21 % of it 414,81, total 2.390,11
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
        "(7, 'Abono', 1234.56, 0, 'Abono mensual', 1), (8, 'Bonif', 0, 0, 'Bonificacion especial', 1)");
    sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio) "
        "VALUES (12, 12, 7, 2, 1, 0, 1234.56), (12, 12, 8, 1, 1, 0, 0)");
    clsVentas v;
    v.Automatica = true;
    v.Fecha = QDate(2026, 3, 2).startOfDay();
    v.Cliente = 12;
    v.CondiPago = 1;
    v.RazSocial = "Cliente Doce SA";
    v.CUIT = "30-11111111-2";
    v.SitIVA = 1;
    v.Imputacion = 1;
    v.Vendedor = 91;
    v.Empresa = 10;
    v.Tipo = "C";
    v.TasaIva = 21;
    v.Leyenda = "Gracias por su pago";
    const clsVentas::AltaFamilia alta = v.altaFacturaFamilia();
    ASSERT_TRUE(alta.ok) << alta.motivo.toStdString();
    const qint64 idAuto = v.Id;

    Caso ventana{};
    ventana.nombre = "nota de la ventana";
    ventana.nro = 1;
    ventana.cte = "NC";
    ventana.clase = "A";
    ventana.filas = {"2 Servidor en sucursal 1.234,56 2.469,12", "1 Bonificación por pago -234,56 -234,56"};
    ventana.pie = {"Neto: 2.234,56", "469,26", "TOTAL: $ 2.703,82"};
    ventana.nunca = {"2.703,68", "-2.469,12", "-1.234,56"};
    Caso automatica = ventana;
    automatica.nombre = "nota de la facturación automática";
    automatica.filas = {"2 Abono mensual - Cliente Doce 1.234,56 2.469,12",
                        "1 Bonificacion especial - Cliente Doce -493,82 -493,82"};
    automatica.pie = {"Neto: 1.975,30", "414,81", "TOTAL: $ 2.390,11"};
    automatica.nunca = {"-2.469,12", "-1.234,56", "2.962,94"};

    for (const char* plantilla : {"Factura2sr4", "Factura2sr6"}) {
        SCOPED_TRACE(plantilla);
        const QString t = enPapel({idVentana, idAuto}, plantilla);
        revisar(ventana, pagina(t, 1, 1));
        revisar(automatica, pagina(t, 2, 1));
    }
    const auto r = exportar({fila(idVentana, ventana, 1), fila(idAuto, automatica, 2)});
    ASSERT_EQ(r.archivos.size(), 2) << dialogos.mensajes().join("|").toStdString();
    revisar(ventana, prueba::textoPdf(r.archivos[0]));
    revisar(automatica, prueba::textoPdf(r.archivos[1]));
}

namespace test_importes_impresos {

// Where each of the lines stands on the page, in the order given; -1 for one not found.
QList<qsizetype> posiciones(const QString& pagina, const QStringList& filas)
{
    QString pag = pagina;
    pag.replace(QChar(0xFB01), "fi").replace(QChar(0xFB02), "fl");
    const QStringList r = renglones(pag);
    QList<qsizetype> p;
    for (const QString& f : filas) p << r.indexOf(f);
    return p;
}

// The page of an invoice or of a credit note by its number as printed.
QString paginaDe(const QString& texto, int pv, int nro, bool notaCredito)
{
    const QString n = QString("Nº %1-%2").arg(pv, 5, 10, QChar('0')).arg(nro, 8, 10, QChar('0'));
    for (const QString& p : texto.split('\f'))
        if (p.contains(n) && p.contains(QString::fromUtf8("NOTA DE CRÉDITO")) == notaCredito) return p;
    return QString();
}

void enOrden(const Caso& c, const QString& pagina)
{
    SCOPED_TRACE(c.nombre);
    revisar(c, pagina);
    const QList<qsizetype> p = posiciones(pagina, c.filas);
    for (qsizetype i = 1; i < p.size(); ++i)
        EXPECT_LT(p[i - 1], p[i]) << c.filas[i - 1].toStdString() << " antes que " << c.filas[i].toStdString() << "\n"
                                  << pagina.toStdString();
}

} // namespace test_importes_impresos

// Three vouchers of one date and one number, of two points of sale and two letters, their lines
// typed at once from several points of sale and one of them edited afterwards: every printed
// voucher, on paper and as PDF, lists its own lines together and in the order they were typed.
TEST_F(ImportesImpresos, LineasEnElOrdenEnQueSeIngresaron)
{
    // 100 x 12,34 and 10 x 1.234,56 less 34,00: net 13.545,60, 21 % = 2.844,576 -> 2.844,58
    Caso norte{"A del punto de venta 3", "A", 700, "13545.60", "21", "2844.58", "16390.18",
               {{"Abono de soporte", "12.34", "2.59", "1493.00", 100},
                {"Instalación en sucursal", "1234.56", "259.26", "14938.20", 10},
                {"Bonificación por pago", "-34.00", "-7.14", "-41.14", 1}},
               {"100 Abono de soporte 12,34 1.234,00", "10 Instalación en sucursal 1.234,56 12.345,60",
                "1 Bonificación por pago -34,00 -34,00"},
               {"Neto: 13.545,60", "2.844,58", "TOTAL: $ 16.390,18"},
               {"Servidor", "Devolución"}, "FC", "A"};
    // 2 x 1.234.567,89 and 12 x 45.000,50 less 100.000,00: net 2.909.141,78, VAT 610.919,77
    Caso sur{"A del punto de venta 4", "A", 700, "2909141.78", "21", "610919.77", "3520061.55",
             {{"Servidor en sucursal", "1234567.89", "259259.26", "2987654.30", 2},
              {"Soporte anual", "45000.50", "9450.11", "653407.32", 12},
              {"Descuento por volumen", "-100000.00", "-21000.00", "-121000.00", 1}},
             {"2 Servidor en sucursal 1.234.567,89 2.469.135,78", "12 Soporte anual 45.000,50 540.006,00",
              "1 Descuento por volumen -100.000,00 -100.000,00"},
             {"Neto: 2.909.141,78", "610.919,77", "TOTAL: $ 3.520.061,55"},
             {"Abono de soporte", "Devolución"}, "FC", "A"};
    // a credit note of the same point of sale and number, its discount stored against its lines
    Caso nota{"nota de crédito del punto de venta 3", "C", 700, "-1150.00", "21", "-241.50", "-1391.50",
              {{"Devolución de abono", "-500.00", "-105.00", "-1210.00", 2},
               {"Devolución de instalación", "-250.00", "-52.50", "-302.50", 1},
               {"Bonificación devuelta", "100.00", "21.00", "121.00", 1}},
              {"2 Devolución de abono 500,00 1.000,00", "1 Devolución de instalación 250,00 250,00",
               "1 Bonificación devuelta -100,00 -100,00"},
              {"Neto: 1.150,00", "241,50", "TOTAL: $ 1.391,50"},
              {"Servidor", "Abono de soporte"}, "NC", "A"};
    const qint64 idNorte = cabecera(norte, 3), idSur = cabecera(sur, 4), idNota = cabecera(nota, 3);
    for (int i = 0; i < 3; ++i) {
        linea(idNorte, norte.lineas[i]);
        linea(idSur, sur.lineas[i]);
        linea(idNota, nota.lineas[i]);
    }
    // the first line of each, corrected after the others were stored, sits last on PostgreSQL's disk
    sql("UPDATE Items SET Item_Desc = Item_Desc || '' WHERE Item_Id IN (SELECT MIN(Item_Id) FROM Items GROUP BY Item_Factura)");

    // the batch printing, the first copy on A4 and the duplicate on A5
    auto* lote = prueba::requerir(dynamic_cast<frmImpreFacturas*>(abrir("frmImpreFacturas")), "frmImpreFacturas");
    for (const bool duplicado : {false, true}) {
        SCOPED_TRACE(duplicado ? "duplicado A5" : "original A4");
        buscarLote(lote, duplicado);
        ASSERT_EQ(lote->grd1->Rows(), 3);
        dialogos.respuestas = {ui::vbNo};   // to the preview
        const QString t = imprimir(duplicado ? lote->cmdImpreD : lote->Command1);
        EXPECT_EQ(t.count('\f'), 3) << dialogos.mensajes().join("|").toStdString();
        enOrden(norte, paginaDe(t, 3, 700, false));
        enOrden(sur, paginaDe(t, 4, 700, false));
        enOrden(nota, paginaDe(t, 3, 700, true));
    }
    prueba::cerrarVentanas();

    // the chosen vouchers: number 700 of point of sale 3 is the invoice and the credit note
    const QString t = imprimir(elegir(3, 700)->cmdImprimo);
    EXPECT_EQ(t.count('\f'), 2) << dialogos.mensajes().join("|").toStdString();
    enOrden(norte, paginaDe(t, 3, 700, false));
    enOrden(nota, paginaDe(t, 3, 700, true));

    // the PDF export, one file each
    const auto r = exportar({fila(idNorte, norte, 3), fila(idSur, sur, 4), fila(idNota, nota, 3)});
    ASSERT_EQ(r.archivos.size(), 3) << dialogos.mensajes().join("|").toStdString();
    enOrden(norte, prueba::textoPdf(r.archivos[0]));
    enOrden(sur, prueba::textoPdf(r.archivos[1]));
    enOrden(nota, prueba::textoPdf(r.archivos[2]));
}

// Credit notes stored with every line negative, as the earlier program stored them: the line
// that deducts, named as a discount or the only one that makes the lines add up, prints below
// zero; a note whose lines could deduct in more than one way prints as stored.
TEST_F(ImportesImpresos, NotasGuardadasConTodasLasLineasNegativas)
{
    const QList<Caso> cs = {
        // 100 x 12,34 less 34,00: net 1.200,00, VAT 252,00
        {"A con bonificación", "C", 801, "-1200.00", "21", "-252.00", "-1452.00",
         {{"Abono de soporte", "-12.34", "-2.59", "-1493.00", 100}, {"Bonificación por pago", "-34.00", "-7.14", "-41.14", 1}},
         {"100 Abono de soporte 12,34 1.234,00", "1 Bonificación por pago -34,00 -34,00"},
         {"Neto: 1.200,00", "252,00", "TOTAL: $ 1.452,00"},
         {}, "NC", "A"},
        // class B prints with VAT: 2 x 121,00 less 24,20; the line's text does not say it deducts
        {"B con un ajuste", "Z", 802, "-180.00", "21", "-37.80", "-217.80",
         {{"Abono hogar", "-100.00", "-21.00", "-242.00", 2}, {"Ajuste por cliente fiel", "-20.00", "-4.20", "-24.20", 1}},
         {"2 Abono hogar 121,00 242,00", "1 Ajuste por cliente fiel -24,20 -24,20"},
         {"TOTAL: $ 217,80"},
         {}, "NC", "B"},
        // class M in millions, a discount of the earlier period: net 5.000.000,00 + 300.000,50 -
        // 265.000,03 = 5.035.000,47, VAT 1.057.350,0987 -> 1.057.350,10
        {"M en millones", "R", 803, "-5035000.47", "21", "-1057350.10", "-6092350.57",
         {{"Abono PyME", "-1250000.00", "-262500.00", "-6050000.00", 4},
          {"Instalación", "-300000.50", "-63000.11", "-363000.61", 1},
          {"Descuento Anterior", "-265000.03", "-55650.01", "-320650.04", 1}},
         {"4 Abono PyME 1.250.000,00 5.000.000,00", "1 Instalación 300.000,50 300.000,50",
          "1 Descuento Anterior -265.000,03 -265.000,03"},
         {"Neto: 5.035.000,47", "1.057.350,10", "TOTAL: $ 6.092.350,57"},
         {}, "NC", "M"},
        // three lines of 100,00 and a net of 100,00: either could deduct, so none is turned
        {"A sin forma de saberlo", "C", 804, "-100.00", "21", "-21.00", "-121.00",
         {{"Abono enero", "-100.00", "-21.00", "-121.00", 1}, {"Abono febrero", "-100.00", "-21.00", "-121.00", 1},
          {"Ajuste", "-100.00", "-21.00", "-121.00", 1}},
         {"1 Abono enero 100,00 100,00", "1 Abono febrero 100,00 100,00", "1 Ajuste 100,00 100,00"},
         {"Neto: 100,00", "TOTAL: $ 121,00"},
         {"-100,00"}, "NC", "A"},
    };
    QList<qint64> ids;
    QList<exporto_pdf::Fila> filas;
    for (const Caso& c : cs) {
        ids << comprobante(c);
        filas << fila(ids.last(), c);
    }
    for (const char* plantilla : {"Factura2sr4", "Factura2sr6"}) {
        SCOPED_TRACE(plantilla);
        const QString t = enPapel(ids, plantilla);
        for (const Caso& c : cs) revisar(c, pagina(t, 3, c.nro));
    }
    const auto r = exportar(filas);
    ASSERT_EQ(r.archivos.size(), cs.size()) << dialogos.mensajes().join("|").toStdString();
    for (int i = 0; i < cs.size(); ++i) revisar(cs[i], prueba::textoPdf(r.archivos[i]));
}

// The one-off A4 reprint of company 4's old vouchers (classes A and B) prints as every other
// route: credit notes positive, A and M lines net beside the net, B and C lines with VAT beside
// the total and no VAT of their own. Cases of the other tests' figures, and a B credit note
// stored as the invoicing stores it (its discount line positive, against the others).
TEST_F(ImportesImpresos, ReimpresionA4ComoLasDemas)
{
    QList<Caso> cs;
    for (const Caso& c : casos())
        if (QString("ABCXYZ").contains(QLatin1String(c.letra))) cs << c;
    ASSERT_EQ(cs.size(), 4);
    // 2 x 121,00 returned less a discount of 24,20
    cs << Caso{"nota de crédito B", "Z", 107, "-180.00", "21", "-37.80", "-217.80",
               {{"Devolución abono hogar", "-100.00", "-21.00", "-242.00", 2},
                {"Bonificación", "20.00", "4.20", "24.20", 1}},
               {"2 Devolución abono hogar 121,00 242,00", "1 Bonificación -24,20 -24,20"},
               {"TOTAL: $ 217,80"},
               {"Neto:", "-242", "-217", "-121"}, "NC", "B"};
    for (const Caso& c : cs) comprobante(c, 3, "76123456789012");
    // printed, authorised and from before December 2014
    sql("UPDATE Ventas SET FVen_Empresa = 4, FVen_Impresa = 1, FVen_Fecha = " + bd::Fecha(QDate(2014, 11, 20)));
    auto* f = prueba::requerir(dynamic_cast<frmImpreFacturaDigi*>(abrir("frmImpreFacturaDigi")), "frmImpreFacturaDigi");
    const QString pdf = carpeta() + "/a4.pdf";
    dialogos.limpiar();
    dialogos.salidasImpresora.push_back(pdf);
    f->cmdImpreA4->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join('|').toStdString();
    const QStringList paginas = prueba::textoPdf(pdf).split('\f');
    for (const Caso& c : cs) {
        // the reprint shows the number alone
        const QRegularExpression numero(QString::fromUtf8("N° %1\\b").arg(c.nro));
        QString p;
        for (const QString& x : paginas)
            if (numero.match(x).hasMatch()) p = x;
        revisar(c, p);
    }
}
