/*
 * Drives the windows that print invoice annexes and postal labels through their own controls, then
 * reads the text of the PDFs they produce. Each test inserts its vouchers with the fixture's
 * helpers, opens a window, sets the dates and presses the buttons. The output paths are queued in
 * dialogos before the click, one list for previews and one for the printer, and the same paths are
 * read afterwards. Vouchers are dated in May 2024 while the windows open on current dates, so a
 * test must set the dates before it expects to find them.
 */
#include "common/ventanaprueba.h"
#include "common/pdfprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "reports/SesionInformes.h"
#include "reports/frmImpreEtiquetas.h"
#include "reports/frmImpreFacturaAnexo.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QRegularExpression>

using namespace prueba;

namespace test_anexos_etiquetas {

// The program's own templates, beside the sources.
QString carpetaPlantillas()
{
    // Built from the path of this source, so the working directory does not matter. The closing
    // slash is needed because file names are appended directly to the folder.
    return QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir().absoluteFilePath("../../report") + "/";
}

// A day of May 2024 as a finished SQL literal; venta places it in its statement without adding
// quotes.
QString fecha(int dia) { return bd::Fecha(QDate(2024, 5, dia)); }

} // namespace test_anexos_etiquetas

class AnexosEtiquetas : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        SesionInformes::usar(puesto_.get());
        RutaReportes = test_anexos_etiquetas::carpetaPlantillas();
        NombreTipoUsuario = "Operador";
        // A fatal failure in SetUp skips the test body, so a wrong template folder is reported
        // here with its path and not as a puzzling print error.
        ASSERT_TRUE(QFile::exists(RutaReportes + "AnexoFac.json")) << RutaReportes.toStdString();
    }
    void TearDown() override
    {
        // Windows close while the session still exists; the global is cleared before the session
        // is destroyed so that it does not point to a dead object.
        cerrarVentanas();
        SesionInformes::usar(nullptr);
        puesto_.reset();
        VentanaPrueba::TearDown();
    }
    // The caller picks the key, so that item can refer to it. anexo is 1 for a voucher that has an
    // annex and 0 for one without, whether or not lines are added.
    void venta(int id, const QString& tipo, int nro, int dia, int cliente, int anexo, int empresa = 1)
    {
        sql(QString("INSERT INTO Ventas (FVen_Id, FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_RazSocial, FVen_Total, "
                    "FVen_Impresa, FVen_Anexo, FVen_Empresa) VALUES (%1, '%2', %3, %4, %5, 'Cliente %5', 100, 0, %6, %7)")
                .arg(id).arg(tipo).arg(nro).arg(test_anexos_etiquetas::fecha(dia)).arg(cliente).arg(anexo).arg(empresa));
    }
    void item(int factura, const QString& desc, int cantidad, int total)
    {
        // total is stored both as price and as line total, whatever the quantity: item(1,
        // "Servicio extra", 2, 150) prints 2, 150,00 and 150,00. The arg calls follow the markers,
        // so total comes before cantidad.
        sql(QString("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) "
                    "VALUES (%1, 1, '%2', %3, 0, %3, %4)").arg(factura).arg(desc).arg(total).arg(cantidad));
    }
    // Each call gives a new path in the test's folder, starting at salida1.pdf, so one print does
    // not overwrite another that is still to be read.
    QString siguientePdf() { return carpeta() + "/salida" + QString::number(++salidas) + ".pdf"; }
    std::unique_ptr<SesionInformes> puesto_ = std::make_unique<SesionInformes>();
    int salidas = 0;
};

TEST_F(AnexosEtiquetas, AnexosBuscaEImprimeOriginalYDuplicado)
{
    venta(1, "A", 100, 10, 1, 1);
    item(1, "Abono mayo", 1, 800);
    item(1, "Servicio extra", 2, 150);
    venta(2, "B", 101, 12, 2, 1);
    item(2, "Mantenimiento", 1, 300);
    venta(3, "X", 102, 12, 3, 1);          // another class
    item(3, "Clase B", 1, 1);
    venta(4, "A", 103, 20, 4, 1);          // an annex without lines
    venta(5, "A", 104, 20, 5, 0);          // no annex
    item(5, "Sin anexo", 1, 1);
    venta(6, "C", 105, 2, 6, 1);           // outside May's range when it starts on the 5th
    item(6, "Fuera de rango", 1, 1);

    ui::Formulario* w = abrir("frmImpreFacturaAnexo");
    EXPECT_EQ(w->Caption(), "Imprime Anexo de Facturas");
    auto* desde = de<QDateEdit>(w, "fecDesde");
    auto* hasta = de<QDateEdit>(w, "fecHasta");
    // The window opens on the whole current month, from the 1st to its last day.
    const QDate hoy = reloj::hoy();
    EXPECT_EQ(desde->date(), QDate(hoy.year(), hoy.month(), 1));
    EXPECT_EQ(hasta->date().day(), hoy.daysInMonth());
    EXPECT_TRUE(de<QRadioButton>(w, "optQueFac_0")->isChecked());
    ui::Grilla* g = grilla(w);
    QLineEdit* nro = caja(w, "txtNroFac");

    // an empty grid has nothing to print
    boton(w, "cmdImpreTodos")->click();
    EXPECT_EQ(dialogos.ultimo(), "no has seleccion a imprimir");

    desde->setDate(QDate(2024, 5, 5));
    hasta->setDate(QDate(2024, 5, 31));
    // Each case gives the days of May, the number typed, the first message expected and the rows
    // left. The refused searches expect 0 rows, so they also have to clear what the grid showed
    // before. Eleven nines are all digits but exceed a 32-bit integer, whose top is 2147483647,
    // and get the same message as "12a".
    struct Caso { int desde, hasta; QString numero; QString mensaje; int filas; };
    const Caso casos[] = {
        {5, 31, "", "", 3},                       // A, B and the one without lines, once each
        {5, 4, "", "Rango de fechas inválido", 0},
        {10, 10, "", "", 1},                      // equal dates are a range
        {5, 31, "   101", "", 1},                 // blanks trimmed
        {5, 31, "0", "", 3},                      // zero is any number
        {5, 31, "999", "no se enceuntan anexos", 0},
        {5, 31, "12a", "Número de factura inválido", 0},
        {5, 31, "99999999999", "Número de factura inválido", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero.toStdString() + " " + std::to_string(c.desde));
        dialogos.limpiar();
        desde->setDate(QDate(2024, 5, c.desde));
        hasta->setDate(QDate(2024, 5, c.hasta));
        nro->setText(c.numero);
        boton(w, "cmdBuscar")->click();
        // value(0) gives an empty string when there was no message, so an empty mensaje in the
        // table means a silent search.
        EXPECT_EQ(dialogos.mensajes().value(0), c.mensaje);
        EXPECT_EQ(g->Rows(), c.filas);
        if (c.filas) EXPECT_EQ(g->Caption(), QString::number(c.filas) + " Facturas con Anexos");
    }
    // class B
    de<QRadioButton>(w, "optQueFac_1")->setChecked(true);
    // The last case left an invalid number in the box, which would have this search refused.
    nro->setText("");
    boton(w, "cmdBuscar")->click();
    ASSERT_EQ(g->Rows(), 1);
    EXPECT_EQ(g->celda(0, "FVen_Nro"), "102");
    de<QRadioButton>(w, "optQueFac_0")->setChecked(true);
    boton(w, "cmdBuscar")->click();
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->celda(0, "FVen_Nro"), "100");

    // the chosen one to two preview windows: the original, then the duplicate
    dialogos.limpiar();
    // The order counts: the run prints the original first and the duplicate second, and takes the
    // queued paths in that order.
    const QString original = siguientePdf(), duplicado = siguientePdf();
    dialogos.archivosVistaPrevia = {original, duplicado};
    g->setRow(0);
    boton(w, "cmdImpresel")->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_EQ(dialogos.mostrados[0].tipo, "vistaprevia");
    EXPECT_EQ(dialogos.mostrados[1].tipo, "vistaprevia");
    QString t = prueba::textoPdf(original);
    EXPECT_TRUE(t.contains("ORIGINAL")) << t.toStdString();
    EXPECT_TRUE(t.contains("Abono mayo"));
    EXPECT_TRUE(t.contains(QRegularExpression("\\b2 +Servicio extra +150,00 +150,00"))) << t.toStdString();
    // The total adds the line totals, 800 + 150 = 950, and is not the 100 stored in the voucher.
    EXPECT_TRUE(t.contains("Total del anexo: 950,00")) << t.toStdString();
    EXPECT_FALSE(t.contains("Mantenimiento"));
    t = prueba::textoPdf(duplicado);
    EXPECT_TRUE(t.contains("DUPLICADO"));
    EXPECT_TRUE(t.contains("Abono mayo"));
    // the scratch table went with the run
    int n = 0;
    QString d;
    EXPECT_FALSE(puesto_->leerTabla("TempAnexos", &n, &d));

    // from now on the search reads lines: the annex without lines is gone; each voucher once
    boton(w, "cmdBuscar")->click();
    // Voucher 103 has no lines and drops out; voucher 100 has two and must still appear once.
    ASSERT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->celda(0, "FVen_Nro"), "100");
    EXPECT_EQ(g->celda(1, "FVen_Nro"), "101");

    // all of them, straight to the printer, ignoring the searched number; each on its own page
    nro->setText("100");
    // The grid now shows voucher 100 alone, yet the run that follows must also print 101: it goes
    // by dates and class, not by the rows on view.
    boton(w, "cmdBuscar")->click();
    ASSERT_EQ(g->Rows(), 1);
    dialogos.limpiar();
    const QString todos = siguientePdf(), todosDup = siguientePdf();
    dialogos.salidasImpresora = {todos, todosDup};
    de<QCheckBox>(w, "chkDirecto")->setChecked(true);
    boton(w, "cmdImpreTodos")->click();
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_EQ(dialogos.mostrados[0].tipo, "imprimir");
    EXPECT_EQ(dialogos.mostrados[1].tipo, "imprimir");
    t = prueba::textoPdf(todos);
    EXPECT_TRUE(t.contains("Abono mayo"));
    EXPECT_TRUE(t.contains("Mantenimiento"));
    EXPECT_FALSE(t.contains("Clase B"));
    EXPECT_FALSE(t.contains("Sin anexo"));
    EXPECT_FALSE(t.contains("Fuera de rango"));
    // The extracted text has one form feed for each page, so two of them are two pages, one for
    // each voucher.
    EXPECT_EQ(t.count('\f'), 2);
    EXPECT_TRUE(prueba::textoPdf(todosDup).contains("Mantenimiento"));

    // the chosen voucher left outside the dates shown now
    dialogos.limpiar();
    // Voucher 100, dated the 10th, is still chosen in the grid, but the range now starts on the
    // 11th. Printing checks the dates as they stand at the click, so it finds nothing.
    desde->setDate(QDate(2024, 5, 11));
    boton(w, "cmdImpresel")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"no se enceuntan anexos"});
    // The one thing shown is that message; no preview or print follows it.
    EXPECT_TRUE(dialogos.mostrados.size() == 1);

    // printing marks nothing
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Impresa <> 0").toInt(), 0);
    boton(w, "cmdVolver")->click();
    // The closed window awaits a deferred delete; without delivering it here, Instancia could
    // still find the form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::Instancia("frmImpreFacturaAnexo"), nullptr);
}

// "Imprime Todos" prints many vouchers in one run: each voucher's annex numbers its own pages,
// in the original and in the duplicate.
TEST_F(AnexosEtiquetas, CadaAnexoNumeraSusPropiasHojas)
{
    venta(1, "A", 200, 10, 1, 1);
    venta(2, "B", 201, 14, 2, 1);
    // 60 lines take the first voucher to a second page; the second has 3
    auto lineas = [&](int factura, int cuantas) {
        // The amounts are consistent: 21% of 1234.56 is 259.26, and ten units at 1493.82 make
        // 14938.20.
        for (int i = 1; i <= cuantas; ++i)
            sql(QString("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, "
                        "Item_Cantidad) VALUES (%1, 1, 'Licencia puesto %2', 1234.56, 259.26, 14938.20, 10)")
                    .arg(factura).arg(i));
    };
    lineas(1, 60);
    lineas(2, 3);
    ui::Formulario* w = abrir("frmImpreFacturaAnexo");
    de<QDateEdit>(w, "fecDesde")->setDate(QDate(2024, 5, 1));
    de<QDateEdit>(w, "fecHasta")->setDate(QDate(2024, 5, 31));
    boton(w, "cmdBuscar")->click();
    ASSERT_EQ(grilla(w)->Rows(), 2);
    const QString original = siguientePdf(), duplicado = siguientePdf();
    dialogos.archivosVistaPrevia = {original, duplicado};
    boton(w, "cmdImpreTodos")->click();
    for (const QString& pdf : {original, duplicado}) {
        // Every page's text ends in a form feed, so the split leaves an empty last part, which is
        // skipped.
        const QStringList paginas = prueba::textoPdf(pdf).split('\f', Qt::SkipEmptyParts);
        ASSERT_EQ(paginas.size(), 3) << prueba::textoPdf(pdf).toStdString();
        // Three pages in all, but counted by voucher: the first runs to "2 de 2" and the second
        // starts again at "1 de 1", not "3 de 3".
        const struct { const char* numero; const char* pie; } esperadas[] = {
            {"200", "Página 1 de 2"}, {"200", "Página 2 de 2"}, {"201", "Página 1 de 1"}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(paginas[i].contains(QString("Número: ") + esperadas[i].numero)) << paginas[i].toStdString();
            EXPECT_TRUE(paginas[i].contains(QString::fromUtf8(esperadas[i].pie))) << paginas[i].toStdString();
        }
    }
}

// The annex names the receiver as the voucher does: a CUIT with its dashes however it was typed,
// a DNI as such, and no document for the final consumer's placeholder of zeros.
TEST_F(AnexosEtiquetas, ElAnexoNombraAlReceptorComoElComprobante)
{
    venta(1, "A", 100, 10, 1, 1);
    item(1, "Abono mayo", 12, 1250);
    ui::Formulario* w = abrir("frmImpreFacturaAnexo");
    de<QDateEdit>(w, "fecDesde")->setDate(QDate(2024, 5, 1));
    de<QDateEdit>(w, "fecHasta")->setDate(QDate(2024, 5, 31));
    boton(w, "cmdBuscar")->click();
    ASSERT_EQ(grilla(w)->Rows(), 1);
    // guardado is the document as stored in the voucher; linea is what must be printed, or null
    // when no document should appear.
    struct Caso { const char* guardado; const char* linea; };
    // Eleven digits get their dashes after the 2nd and the 10th: 30712345671 becomes
    // 30-71234567-1. The eight digits of 25.123.456 lose their dots and are named as a DNI. Zeros,
    // with dashes or without, and an empty text print no document.
    const Caso casos[] = {{"30712345671", "CUIT: 30-71234567-1"}, {"30-71234567-1", "CUIT: 30-71234567-1"},
                          {"00-00000000-0", nullptr}, {"00000000", nullptr}, {"", nullptr},
                          {"25.123.456", "DNI: 25123456"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardado);
        // The grid is not searched again after this change, so the print has to read the document
        // from the table.
        sql("UPDATE Ventas SET FVen_CUIT = " + bd::Texto(c.guardado) + " WHERE FVen_Id = 1");
        const QString original = siguientePdf(), duplicado = siguientePdf();
        dialogos.archivosVistaPrevia = {original, duplicado};
        grilla(w)->setRow(0);
        boton(w, "cmdImpresel")->click();
        for (const QString& pdf : {original, duplicado}) {
            const QString t = prueba::textoPdf(pdf);
            EXPECT_TRUE(t.contains("Abono mayo")) << t.toStdString();
            // Both labels are checked in every case, so a DNI printed as a CUIT as well would
            // fail. The null test comes first because a case without a document has no text to
            // compare.
            EXPECT_EQ(t.contains("CUIT:"), c.linea && QString(c.linea).startsWith("CUIT")) << t.toStdString();
            EXPECT_EQ(t.contains("DNI:"), c.linea && QString(c.linea).startsWith("DNI")) << t.toStdString();
            if (c.linea) EXPECT_TRUE(t.contains(c.linea)) << t.toStdString();
            EXPECT_FALSE(t.contains("00-00000000-0")) << t.toStdString();
        }
    }
}

// A line text longer than its column goes on in the lines under it, at the size of the other
// lines, as the voucher's own lines do; the next line of the annex comes after it.
TEST_F(AnexosEtiquetas, UnaLineaLargaSigueEnOtroRenglonSinAchicarse)
{
    const QString larga = "Soporte tecnico mensual de los sistemas de gestion comercial con actualizaciones y asistencia remota";
    // The checks below need a text too long for one row, so a change to it that alters the length
    // stops the test here.
    ASSERT_EQ(larga.size(), 100);
    venta(1, "A", 100, 10, 1, 1);
    item(1, "Abono mayo", 1, 800);
    // The long line stands between two short ones: the first gives the normal letter size, and the
    // last shows whether the rows below were moved down.
    item(1, larga, 12, 1250);
    item(1, "Servicio extra", 2, 150);
    ui::Formulario* w = abrir("frmImpreFacturaAnexo");
    de<QDateEdit>(w, "fecDesde")->setDate(QDate(2024, 5, 1));
    de<QDateEdit>(w, "fecHasta")->setDate(QDate(2024, 5, 31));
    boton(w, "cmdBuscar")->click();
    ASSERT_EQ(grilla(w)->Rows(), 1);
    const QString original = siguientePdf(), duplicado = siguientePdf();
    dialogos.archivosVistaPrevia = {original, duplicado};
    boton(w, "cmdImpresel")->click();
    for (const QString& pdf : {original, duplicado}) {
        SCOPED_TRACE(pdf.toStdString());
        const auto paginas = prueba::palabrasPdf(pdf);
        ASSERT_EQ(paginas.size(), 1);
        const auto& p = paginas[0];
        const auto antes = prueba::buscarPalabras(p, {"Abono", "mayo"});
        // The whole text is looked up word by word, so it is found even when it breaks over
        // several rows; the results are positions in the page's list of words.
        const auto linea = prueba::buscarPalabras(p, larga.split(' '));
        const auto despues = prueba::buscarPalabras(p, {"Servicio", "extra"});
        ASSERT_FALSE(antes.isEmpty() || linea.isEmpty() || despues.isEmpty()) << prueba::textoPdf(pdf).toStdString();
        const QRectF primera = p[linea.first()].caja, ultima = p[linea.last()].caja;
        // the letters of the other lines, not a size shrunk to fit one row
        EXPECT_GE(primera.height(), p[antes.first()].caja.height() * 0.95);
        // The last word is measured as well as the first, against a word of a short line, with 5%
        // allowed for small differences.
        EXPECT_GE(ultima.height(), p[antes.first()].caja.height() * 0.95);
        // Heights on the page grow downwards, so a larger top is further down: the last word must
        // start below the bottom of the first.
        EXPECT_GT(ultima.top(), primera.bottom()) << "the text goes on under its first row";
        EXPECT_GE(p[despues.first()].caja.top(), ultima.bottom()) << "the next line comes after it";
        // the amounts stay on the line's first row
        const auto importe = prueba::buscarPalabras(p, {"1.250,00"});
        ASSERT_FALSE(importe.isEmpty());
        // The amount is compared by the centre of its box, within one unit, with the first word of
        // the text: same row, not centred on the whole block.
        EXPECT_NEAR(p[importe.first()].caja.center().y(), primera.center().y(), 1.0);
    }
}

TEST_F(AnexosEtiquetas, EtiquetasDeClientesMarcados)
{
    sql("INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (901, 'Córdoba')");
    auto cliente = [this](int cod, const QString& nombre, int marca, int prov) {
        // The code fills several columns, because arg replaces every %1: customer 11 gets "Calle
        // 11", "X50011" and "Localidad 11". marca goes to Cli_Etiqueta, which decides whether the
        // customer gets labels.
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_FacNombre, Cli_FacDomicilio, Cli_FacCPA, Cli_FacLocalidad, "
                    "Cli_FacProv, Cli_Etiqueta, Cli_Despacho, Cli_Tarjeta) "
                    "VALUES (%1, '%2', 'Calle %1', 'X500%1', 'Localidad %1', %4, %3, 0, 0)")
                .arg(cod).arg(nombre).arg(marca).arg(prov));
    };
    // Customer 11 meets every condition and each of the others misses one: 12 has no mark, 13 has
    // a province that does not exist, and 14 has its voucher on the 16th.
    cliente(11, "Marcado Uno", 1, 901);
    cliente(12, "Sin Marca", 0, 901);
    cliente(13, "Sin Provincia", 1, 999);
    cliente(14, "Otro Dia", 1, 901);
    // The vouchers are inserted out of the expected order, and this one belongs to company 2, so
    // the sequence checked below must come from sorting and not from the keys.
    venta(1, "A", 5, 15, 11, 0, 2);
    venta(2, "B", 7, 15, 11, 0, 1);
    venta(3, "A", 6, 15, 11, 0, 1);
    venta(4, "A", 8, 15, 12, 0, 1);
    venta(5, "A", 9, 15, 13, 0, 1);
    venta(6, "A", 10, 16, 14, 0, 1);

    ui::Formulario* w = abrir("frmImpreEtiquetas");
    EXPECT_EQ(w->Caption(), "Impresión de Etiquetas Postales");
    EXPECT_EQ(de<QDateEdit>(w, "fecFactura")->date(), reloj::hoy());
    EXPECT_FALSE(de<QGroupBox>(w, "Frame1")->isEnabled());
    EXPECT_FALSE(grilla(w)->isEnabled());

    de<QDateEdit>(w, "fecFactura")->setDate(QDate(2024, 5, 15));
    const QString pdf = siguientePdf();
    // The question comes up inside the click, so its answer is queued beforehand. No leads to a
    // preview, Yes to the printer.
    dialogos.respuestas.push_back(ui::vbNo);
    dialogos.archivosVistaPrevia.push_back(pdf);
    boton(w, "cmdImprimir")->click();
    ASSERT_EQ(dialogos.mostrados.size(), 2) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(dialogos.mostrados[0].texto, "¿ Desea imprimir directamente el informe ? ");
    EXPECT_EQ(dialogos.mostrados[1].tipo, "vistaprevia");
    const QString t = prueba::textoPdf(pdf);
    // One label for each voucher of the day, not one for each customer: 11 has three.
    EXPECT_EQ(t.count("Marcado Uno"), 3) << t.toStdString();
    EXPECT_TRUE(t.contains("Calle 11"));
    EXPECT_TRUE(t.contains("(X50011) Localidad 11"));
    EXPECT_TRUE(t.contains("Córdoba"));
    EXPECT_FALSE(t.contains("Sin Marca"));
    EXPECT_FALSE(t.contains("Sin Provincia"));
    EXPECT_FALSE(t.contains("Otro Dia"));
    // company, then type: 1 A 6, 1 B 7, 2 A 5
    const qsizetype a6 = t.indexOf("Comprobante A 6"), b7 = t.indexOf("Comprobante B 7"), a5 = t.indexOf("Comprobante A 5");
    // indexOf gives -1 for a missing text; with a6 at 0 or more, the strict order proves that the
    // other two were found as well.
    EXPECT_TRUE(a6 >= 0 && a6 < b7 && b7 < a5) << t.toStdString();
    // the procedure went with the run
    EXPECT_FALSE(cn().consultar("SELECT * FROM Rep_ImpreEtiquetasPostalesOperador"));

    // a date without labels: an empty report and nothing to say
    dialogos.limpiar();
    de<QDateEdit>(w, "fecFactura")->setDate(QDate(2024, 5, 20));
    const QString vacio = siguientePdf();
    dialogos.respuestas.push_back(ui::vbYes);
    dialogos.salidasImpresora.push_back(vacio);
    boton(w, "cmdImprimir")->click();
    // Just the question and the print are shown; a message about finding no labels would make it
    // three.
    ASSERT_EQ(dialogos.mostrados.size(), 2) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(dialogos.mostrados[1].tipo, "imprimir");
    EXPECT_FALSE(prueba::textoPdf(vacio).contains("Comprobante"));
    boton(w, "cmdVolver")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::Instancia("frmImpreEtiquetas"), nullptr);
}
