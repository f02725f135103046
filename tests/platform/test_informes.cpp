/*
 * Runs the report engine from template to finished PDF and judges it by what can be read back from
 * the pages. A test writes a JSON template into its own folder, loads it into an Informe, hands
 * over rows, a query or a record set, exports, and then looks for expected text or barcodes in the
 * file. Loading comes before the data and the export after both; page counts and warnings are read
 * once the export is done. Bad templates, a failing query and codes that cannot be drawn are
 * covered too, and the barcode helpers are also checked directly without a PDF.
 */
#include "common/bdprueba.h"
#include "common/pdfprueba.h"
#include "platform/informes/barras.h"
#include "platform/informes/informe.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace prueba;

namespace test_informes {

// A failed ASSERT here leaves only this helper: it marks the test as failed, but the caller
// carries on with its next line.
void escribir(const QString& ruta, const QByteArray& texto)
{
    // The local QFile closes on return, which flushes the text before the caller loads it.
    // WriteOnly truncates, so one path can be written again and again.
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

// A listing by zone: its header, its lines, the zone's sum and count, the grand total.
const char* const PLANTILLA_GRUPOS = R"({
  "titulo": "Cobranzas por zona",
  "tablas": ["Rep_Cobranzas"],
  "pagina": {"tamano": "A4", "margenes": {"izquierdo": 15, "superior": 15, "derecho": 15, "inferior": 15}},
  "encabezadoPagina": {"alto": 10, "elementos": [
     {"tipo": "texto", "x": 0, "y": 0, "ancho": 120, "alto": 6, "texto": "{titulo}", "negrita": true, "puntos": 12},
     {"tipo": "texto", "x": 140, "y": 0, "ancho": 40, "alto": 6, "texto": "Hoja {pagina} de {paginas}", "alinear": "derecha"},
     {"tipo": "linea", "x": 0, "y": 8, "x2": 180, "y2": 8}]},
  "grupos": [{"campo": "Zona",
     "encabezado": {"alto": 7, "elementos": [{"tipo": "texto", "x": 0, "y": 1, "ancho": 100, "alto": 5, "texto": "Zona {Zona}"}]},
     "pie": {"alto": 7, "elementos": [
        {"tipo": "texto", "x": 0, "y": 1, "ancho": 40, "alto": 5, "texto": "Subtotal"},
        {"tipo": "total", "campo": "Cliente", "funcion": "cuenta", "x": 40, "y": 1, "ancho": 20, "alto": 5, "prefijo": "Pagos: "},
        {"tipo": "total", "campo": "Importe", "x": 120, "y": 1, "ancho": 40, "alto": 5, "formato": "pesos", "alinear": "derecha"},
        {"tipo": "caja", "x": 0, "y": 0, "ancho": 180, "alto": 7}]}}],
  "detalle": {"alto": 5, "elementos": [
     {"tipo": "campo", "campo": "Cliente", "x": 5, "y": 0, "ancho": 20, "alto": 5, "formato": "entero"},
     {"tipo": "campo", "campo": "Nombre", "x": 25, "y": 0, "ancho": 60, "alto": 5},
     {"tipo": "campo", "campo": "Fecha", "x": 90, "y": 0, "ancho": 25, "alto": 5, "formato": "fecha"},
     {"tipo": "campo", "campo": "Importe", "x": 120, "y": 0, "ancho": 40, "alto": 5, "formato": "moneda", "alinear": "derecha"}]},
  "pieInforme": {"alto": 8, "elementos": [
     {"tipo": "texto", "x": 0, "y": 2, "ancho": 40, "alto": 5, "texto": "Total general"},
     {"tipo": "total", "campo": "Importe", "ambito": "informe", "x": 120, "y": 2, "ancho": 40, "alto": 5, "formato": "pesos", "alinear": "derecha"},
     {"tipo": "total", "funcion": "cuenta", "ambito": "informe", "x": 60, "y": 2, "ancho": 30, "alto": 5, "sufijo": " pagos"}]}
})";

// One barcode per row.
const char* const PLANTILLA_BARRAS = R"({
  "pagina": {"tamano": "A4"},
  "detalle": {"alto": 30, "elementos": [
     {"tipo": "barras", "campo": "Codigo", "x": 10, "y": 5, "alto": 15, "conTexto": true}]}
})";

} // namespace test_informes

using namespace test_informes;

// Tests on this fixture take their rows from memory and need only a folder for templates, images
// and PDFs.
class PuroInformes : public CarpetaPrueba {};

TEST_F(PuroInformes, GruposTotalesYTituloEnElPdf)
{
    // The file is saved as Cobranzas.json but loaded below as COBRANZAS, so the lookup must supply
    // the extension and ignore case, even on a file system that doesn't.
    const QString plantilla = QDir(carpeta()).filePath("Cobranzas.json");
    escribir(plantilla, PLANTILLA_GRUPOS);
    informes::Informe inf;
    ASSERT_TRUE(inf.cargar(QDir(carpeta()).filePath("COBRANZAS"))) << inf.errorDescripcion().toStdString();
    // The table names come from the template alone; no rows have been given yet.
    EXPECT_EQ(inf.tablas(), QStringList{"Rep_Cobranzas"});
    // Amounts go in as text with a decimal point, so the totals below also show that the engine
    // turns strings into numbers.
    std::vector<QVector<QVariant>> filas{
        {"Norte", 101, "Pérez Juan", QDate(2024, 3, 5), "1234.50"},
        {"Norte", 102, "Gómez Ana", QDate(2024, 3, 6), "-200"},
        {"Sur", 7, "Ruiz", QDate(2024, 3, 7), "1000000.25"},
    };
    // enough rows of a third zone to need a second page
    for (int i = 0; i < 60; ++i) filas.push_back({"Oeste", 500 + i, "Cliente " + QString::number(i), QDate(2024, 4, 1), "1"});
    // Values match the column names by position, and the template's elements then refer to those
    // names.
    inf.fijarFilas({"Zona", "Cliente", "Nombre", "Fecha", "Importe"}, filas);
    const QString pdf = QDir(carpeta()).filePath("salida.pdf");
    ASSERT_TRUE(inf.exportarPdf(pdf)) << inf.errorDescripcion().toStdString();
    // Two pages by height: the body has 255 mm, and the bands need 24 for Norte, 19 for Sur, 314
    // for Oeste and 8 for the report footer, 365 in all.
    EXPECT_EQ(inf.paginas(), 2);
    const QString t = textoPdf(pdf);
    EXPECT_TRUE(t.contains("Cobranzas por zona")) << t.toStdString();
    // The first sheet already shows the final page count, so a running page number alone would not
    // be enough.
    EXPECT_TRUE(t.contains("Hoja 1 de 2")) << t.toStdString();
    EXPECT_TRUE(t.contains("Hoja 2 de 2"));
    EXPECT_TRUE(t.contains("Zona Norte"));
    EXPECT_TRUE(t.contains("Pérez Juan"));
    EXPECT_TRUE(t.contains("05/03/2024"));
    // The moneda format uses a dot for thousands and a comma with two decimals; pesos, in the
    // totals, also puts "$ " in front.
    EXPECT_TRUE(t.contains("1.234,50"));
    EXPECT_TRUE(t.contains("-200,00"));
    // 1234.50 - 200 = 1034.50: a negative amount lowers its zone's sum.
    EXPECT_TRUE(t.contains("$ 1.034,50")) << t.toStdString();       // Norte
    EXPECT_TRUE(t.contains("Pagos: 2"));
    EXPECT_TRUE(t.contains("$ 1.000.000,25"));                      // Sur
    EXPECT_TRUE(t.contains("Pagos: 60"));
    // 1034.50 for Norte + 1000000.25 for Sur + 60 rows of 1 = 1001094.75.
    EXPECT_TRUE(t.contains("$ 1.001.094,75")) << t.toStdString();   // the whole report
    // 2 + 1 + 60 rows; this count names no field in the template.
    EXPECT_TRUE(t.contains("63 pagos"));

    // a title of the caller's replaces the template's
    inf.fijarTitulo("Cobranzas de marzo");
    // A second export from the same object needs neither the template nor the rows again.
    ASSERT_TRUE(inf.exportarPdf(pdf));
    EXPECT_TRUE(textoPdf(pdf).contains("Cobranzas de marzo"));
}

// A group's continuation line opens each page the group goes on to, never a page the group
// begins on: 51 lines fit a page (25 mm to 280 mm, 5 mm each); A's 10 lines and B's 41 fill the
// first, C begins the second and its last 9 lines go on to the third under "C (sigue)".
TEST_F(PuroInformes, LineaDeContinuacionDelGrupo)
{
    const QString plantilla = QDir(carpeta()).filePath("Sigue.json");
    escribir(plantilla, R"json({
      "pagina": {"tamano": "A4", "margenes": {"izquierdo": 15, "superior": 15, "derecho": 15, "inferior": 15}},
      "encabezadoPagina": {"alto": 10, "elementos": [{"tipo": "texto", "x": 0, "y": 0, "ancho": 100, "alto": 6, "texto": "Listado"}]},
      "grupos": [{"campo": "Cliente",
         "continuacion": {"alto": 5, "elementos": [{"tipo": "texto", "x": 0, "y": 0, "ancho": 100, "alto": 5, "texto": "{Cliente} (sigue)"}]}}],
      "detalle": {"alto": 5, "elementos": [
         {"tipo": "campo", "campo": "Cliente", "x": 0, "y": 0, "ancho": 20, "alto": 5},
         {"tipo": "campo", "campo": "Linea", "x": 25, "y": 0, "ancho": 30, "alto": 5, "formato": "entero"}]}
    })json");
    informes::Informe inf;
    ASSERT_TRUE(inf.cargar(plantilla)) << inf.errorDescripcion().toStdString();
    std::vector<QVector<QVariant>> filas;
    // Line numbers start at 1001 in each group, so a line read back tells its place within its
    // client: B's 41st is 1041.
    for (const auto& [cliente, cuantas] : {std::pair{"A", 10}, std::pair{"B", 41}, std::pair{"C", 60}})
        for (int i = 1; i <= cuantas; ++i) filas.push_back({cliente, 1000 + i});
    inf.fijarFilas({"Cliente", "Linea"}, filas);
    const QString pdf = QDir(carpeta()).filePath("sigue.pdf");
    ASSERT_TRUE(inf.exportarPdf(pdf)) << inf.errorDescripcion().toStdString();
    // Form feeds separate the pages in the extracted text; skipping empty parts keeps a trailing
    // one from counting as a fourth page.
    const QStringList paginas = textoPdf(pdf).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 3) << textoPdf(pdf).toStdString();
    // Collapses runs of spaces and drops blank lines, so that two columns set apart on the page
    // read as "C 1001" whatever gap the extraction leaves.
    auto lineas = [](const QString& p) {
        QStringList l;
        for (const QString& x : p.split('\n'))
            if (!x.simplified().isEmpty()) l << x.simplified();
        return l;
    };
    const QStringList p1 = lineas(paginas[0]), p2 = lineas(paginas[1]), p3 = lineas(paginas[2]);
    // B starts halfway down the first page and C at the top of the second, so neither page
    // continues a group.
    EXPECT_FALSE(paginas[0].contains("sigue") || paginas[1].contains("sigue")) << textoPdf(pdf).toStdString();
    ASSERT_GE(p1.size(), 2);
    EXPECT_EQ(p1.last(), "B 1041");
    ASSERT_GE(p2.size(), 2);
    // Index 0 is the page heading "Listado", so index 1 is the first line below it.
    EXPECT_EQ(p2[1], "C 1001") << paginas[1].toStdString();
    // The heading, the continuation line and C's nine remaining lines: 1 + 1 + 9.
    ASSERT_EQ(p3.size(), 11) << paginas[2].toStdString();
    EXPECT_EQ(p3[1], "C (sigue)");
    // The second page held 51 lines, 1001 to 1051; the continuation line neither replaces nor
    // repeats a row.
    EXPECT_EQ(p3[2], "C 1052");
    EXPECT_EQ(p3.last(), "C 1060");
}

TEST_F(PuroInformes, PlantillasQueNoSirvenSeInforman)
{
    // One object takes every load here, so a refused template must not keep it from reporting on
    // the next.
    informes::Informe inf;
    EXPECT_FALSE(inf.cargar(QDir(carpeta()).filePath("NoExiste")));
    EXPECT_EQ(inf.errorNumero(), informes::ERR_PLANTILLA);
    const QString mala = QDir(carpeta()).filePath("Mala.json");
    // In order: JSON cut short, an element type the engine doesn't know, a page size it doesn't
    // know, and a field element that names no field.
    for (const char* texto : {"{ \"detalle\": ", R"({"detalle": {"elementos": [{"tipo": "grafico"}]}})",
                              R"({"pagina": {"tamano": "B7"}})", R"({"detalle": {"elementos": [{"tipo": "campo"}]}})"}) {
        escribir(mala, texto);
        EXPECT_FALSE(inf.cargar(mala)) << texto;
        EXPECT_EQ(inf.errorNumero(), informes::ERR_PLANTILLA);
        EXPECT_FALSE(inf.errorDescripcion().isEmpty());
    }
}

TEST_F(PuroInformes, BarrasLeidasA300Dpi)
{
    const QString plantilla = QDir(carpeta()).filePath("Barras.json");
    escribir(plantilla, PLANTILLA_BARRAS);
    struct Caso { const char* codigo; bool seDibuja; };
    // A code is drawn only with an even number of digits and nothing else. "12A4" has an even
    // length but a letter, and the last long code is the 39-digit one with a digit joined on to
    // make 40.
    const Caso casos[] = {
        {"12345678", true},
        {"0000123458", true},                                   // a Banelco payment code
        {"123456789012345678901234567890", true},               // 30 digits, Banelco and RapiPago
        {"307097165460060000167459820224620231130", false},     // 39: odd
        {"307097165460060000167459820224620231130" "1", true},  // 40 digits
        {"202301", true},
        {"12A4", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        // A new report for each code keeps one code's warnings out of the next case.
        informes::Informe inf;
        ASSERT_TRUE(inf.cargar(plantilla)) << inf.errorDescripcion().toStdString();
        inf.fijarFilas({"Codigo"}, {{QString(c.codigo)}});
        const QString pdf = QDir(carpeta()).filePath("barras.pdf");
        ASSERT_TRUE(inf.exportarPdf(pdf));
        // A code that can't be drawn doesn't stop the export: the PDF is still made, without bars,
        // and a warning quotes the code.
        EXPECT_EQ(inf.avisos().isEmpty(), c.seDibuja);
        if (!c.seDibuja) {
            EXPECT_TRUE(inf.avisos().value(0).contains(c.codigo));
        }
        const QStringList leido = barrasPdf(pdf);
        // Leading zeros must come back too, so the code is compared as text and not as a number.
        if (c.seDibuja) EXPECT_EQ(leido, QStringList{QString(c.codigo)});
        else EXPECT_TRUE(leido.isEmpty()) << leido.join(' ').toStdString();
    }
}

// ITF (Interleaved 2 of 5) codes digits in pairs, one in the bars and the other in the spaces
// between them. Each digit has two wide and three narrow elements; with a wide one of three
// modules that makes 2 * 3 + 3 = 9. "12" therefore takes 47 modules with its quiet zones.
TEST(PuroBarras, ElementosConZonasQuietas)
{
    // start, two digits (nine modules each) and stop, between quiet zones of ten modules
    EXPECT_EQ(barras::anchoITF("12"), 10 + 4 + 18 + 5 + 10);
    // An odd digit would have no partner, so the width is 0.
    EXPECT_EQ(barras::anchoITF("123"), 0);
    EXPECT_EQ(barras::problemaITF(""), "no tiene dígitos");
    // "1 2" is also odd in length, but the stray character is the reason given. An empty answer,
    // as for "0099", means the text can be coded.
    EXPECT_EQ(barras::problemaITF("1 2"), "tiene caracteres que no son dígitos");
    EXPECT_TRUE(barras::problemaITF("0099").isEmpty());
}

// Here the rows come from a real connection, on PostgreSQL or SQLite.
class InformesBd : public BdPrueba {};

TEST_F(InformesBd, LeeLaConsultaDelLlamador)
{
    // Outside PostgreSQL the date column is plain text, yet the fecha format must still print
    // 06/03/2024 from it.
    sql("CREATE TABLE t_inf (Zona VARCHAR(10), Cliente INTEGER, Nombre VARCHAR(40), Fecha "
        + QString(usaPostgres() ? "TIMESTAMP" : "TEXT") + ", Importe NUMERIC(19,4))");
    sql("INSERT INTO t_inf VALUES ('Norte', 101, 'Pérez Juan', '2024-03-05 00:00:00', 1234.5), "
        "('Norte', 102, 'Gómez Ana', '2024-03-06 00:00:00', -200), ('Sur', 7, 'Ruiz', '2024-03-07 00:00:00', 0.25)");
    const QString plantilla = QDir(carpeta()).filePath("Cobranzas.json");
    escribir(plantilla, PLANTILLA_GRUPOS);
    informes::Informe inf;
    ASSERT_TRUE(inf.cargar(plantilla));
    // A failed query reports ERR_DATOS, distinct from a template error, and leaves the loaded
    // template usable for the next query.
    EXPECT_FALSE(inf.fijarConsulta(cn(), "SELECT * FROM no_hay_tal"));
    EXPECT_EQ(inf.errorNumero(), informes::ERR_DATOS);
    // Ordering by Zona brings Norte's two rows together under one subtotal: 1234.5 - 200 =
    // 1034.50, and 1034.75 with Sur's 0.25.
    ASSERT_TRUE(inf.fijarConsulta(cn(), "SELECT Zona, Cliente, Nombre, Fecha, Importe FROM t_inf ORDER BY Zona, Cliente"));
    const QString pdf = QDir(carpeta()).filePath("bd.pdf");
    ASSERT_TRUE(inf.exportarPdf(pdf));
    const QString t = textoPdf(pdf);
    EXPECT_TRUE(t.contains("06/03/2024")) << t.toStdString();
    EXPECT_TRUE(t.contains("$ 1.034,50")) << t.toStdString();
    EXPECT_TRUE(t.contains("$ 0,25"));
    EXPECT_TRUE(t.contains("$ 1.034,75"));
    EXPECT_TRUE(t.contains("3 pagos"));

    // the same through a record set
    informes::Informe inf2;
    ASSERT_TRUE(inf2.cargar(plantilla));
    // The record set carries only Sur's row, so the count is 1; the suffix is fixed text and stays
    // plural.
    inf2.fijarDatos(cn().consultar("SELECT * FROM t_inf WHERE Zona = 'Sur'"));
    ASSERT_TRUE(inf2.exportarPdf(pdf));
    EXPECT_TRUE(textoPdf(pdf).contains("1 pagos"));
}

TEST_F(PuroInformes, HojaPorGrupoImagenYElementosCondicionales)
{
    // The image must exist before the template is loaded, because loading refuses a template whose
    // image is absent. Its name is given relative to the template's folder.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(QDir(carpeta()).filePath("logo.png")));
    const QString plantilla = QDir(carpeta()).filePath("Facturas.json");
    escribir(plantilla, R"({
      "pagina": {"tamano": "A5"},
      "grupos": [{"campo": "Numero", "saltoPagina": true,
        "encabezado": {"alto": 20, "elementos": [
           {"tipo": "imagen", "archivo": "logo.png", "x": 0, "y": 0, "ancho": 20, "alto": 10},
           {"tipo": "texto", "x": 25, "y": 0, "ancho": 80, "alto": 5, "texto": "Factura {Numero}"},
           {"tipo": "texto", "x": 25, "y": 6, "ancho": 80, "alto": 5, "texto": "CAE {CAE}", "siCampo": "CAE"}]},
        "pie": {"alto": 6, "elementos": [{"tipo": "total", "campo": "Precio", "x": 0, "y": 0, "ancho": 50, "alto": 5, "prefijo": "Total "}]}}],
      "detalle": {"alto": 5, "elementos": [{"tipo": "campo", "campo": "Item", "x": 0, "y": 0, "ancho": 60, "alto": 5}]}
    })");
    informes::Informe inf;
    ASSERT_TRUE(inf.cargar(plantilla)) << inf.errorDescripcion().toStdString();
    // CAE is an empty string in one invoice and null in another: siCampo must hide its line in
    // both cases.
    inf.fijarFilas({"Numero", "CAE", "Item", "Precio"},
                   {{"0001-00000010", "74123456789012", "Abono mensual", "100"},
                    {"0001-00000010", "74123456789012", "Instalación", "50.5"},
                    {"0001-00000011", "", "Abono mensual", "100"},
                    {"0001-00000012", QVariant(), "Recargo", "-3"}});
    const QString pdf = QDir(carpeta()).filePath("facturas.pdf");
    ASSERT_TRUE(inf.exportarPdf(pdf));
    // Four rows but three invoice numbers, and saltoPagina starts a sheet for each number.
    EXPECT_EQ(inf.paginas(), 3);
    const QStringList hojas = textoPdf(pdf).split('\f');
    // Empty parts are kept here, so a closing form feed may add one beyond the three sheets.
    ASSERT_GE(hojas.size(), 3);
    EXPECT_TRUE(hojas[0].contains("Factura 0001-00000010"));
    EXPECT_TRUE(hojas[0].contains("CAE 74123456789012"));
    // 100 + 50.5, though Precio isn't printed in any detail line. Without a formato the total
    // still has two decimals and a comma.
    EXPECT_TRUE(hojas[0].contains("Total 150,50"));
    EXPECT_TRUE(hojas[1].contains("Factura 0001-00000011"));
    EXPECT_FALSE(hojas[1].contains("CAE"));
    EXPECT_TRUE(hojas[1].contains("Total 100,00"));
    EXPECT_FALSE(hojas[2].contains("CAE"));
    EXPECT_TRUE(hojas[2].contains("Total -3,00"));

    // an image the template names and the folder lacks
    QFile::remove(QDir(carpeta()).filePath("logo.png"));
    // The template that loaded before is now refused at load time, not at export, and the error
    // names the absent file.
    EXPECT_FALSE(inf.cargar(plantilla));
    EXPECT_TRUE(inf.errorDescripcion().contains("logo.png"));
}
