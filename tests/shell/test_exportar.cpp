/*
 * Exports grids to tab-separated text and to semicolon CSV, and record sets to an xlsx book, then
 * reads the written files back and compares their content. The helpers work on the raw bytes, or
 * on the XML inside the zip, so the comparison is with the file itself. Each grid gets its columns
 * first, then their types where declared, then its rows. An Excel export can change the caller's
 * record set pointer: success leaves it empty, while a failed save keeps it for another try.
 */
#include "common/bdprueba.h"
#include "shell/Exportar.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

namespace {

// A file that cannot be opened gives the same empty bytes as an empty one, so a missing export
// shows up as a failed comparison.
QByteArray expoLeerArchivo(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lines of a Windows-1252 file ended by CR LF (false when a line end is anything else).
QStringList expoLineas1252(const QByteArray& b, bool* crlf)
{
    *crlf = true;
    QStringList r;
    QByteArray actual;
    for (int i = 0; i < b.size(); ++i) {
        if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n') {
            // Latin-1 turns each byte into the code point of the same value, so the Windows-1252
            // euro byte 0x80 comes out as U+0080 and not U+20AC. Expected texts have to allow for
            // that.
            r << QString::fromLatin1(actual);
            actual.clear();
            ++i;
        } else {
            // A lone CR or LF does not split: "a\nb\r\n" gives one line, with the LF still in it,
            // and false.
            if (b[i] == '\n' || b[i] == '\r') *crlf = false;
            actual += b[i];
        }
    }
    // Bytes after the last CR LF still count as a line, but the flag drops: "a\r\nb" gives two
    // lines and false.
    if (!actual.isEmpty()) { r << QString::fromLatin1(actual); *crlf = false; }
    return r;
}

// A book that does not open, or one without the entry, gives empty bytes. zip_fread returns 0 at
// the end and -1 on an error, and both end the loop.
QByteArray expoLeerDelZip(const QString& ruta, const char* nombre)
{
    int err = 0;
    zip_t* z = zip_open(ruta.toUtf8().constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray r;
    if (zip_file_t* f = zip_fopen(z, nombre, 0)) {
        char buf[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) r.append(buf, int(n));
        zip_fclose(f);
    }
    zip_close(z);
    return r;
}

// A cell of the first sheet by its reference: the value and the number format its style gives
// (empty for the general format).
struct ExpoCelda {
    bool existe = false;
    QString valor, formato;
};

// The styles are read first because a sheet cell holds only an index into them. existe stays false
// when the sheet has no cell with that reference, which tells a missing cell from one without a
// value.
ExpoCelda expoCelda(const QString& ruta, const QString& ref)
{
    // the styles: cell style index -> number format id -> format code
    std::map<QString, QString> codigos;
    QList<QString> formatoDeEstilo;
    QXmlStreamReader e(expoLeerDelZip(ruta, "xl/styles.xml"));
    // xf elements also stand under cellStyleXfs, but a cell's s attribute counts only those in
    // cellXfs; taking both would shift the indexes.
    bool enCellXfs = false;
    while (!e.atEnd()) {
        e.readNext();
        if (e.isStartElement() && e.name() == u"numFmt")
            codigos[e.attributes().value("numFmtId").toString()] = e.attributes().value("formatCode").toString();
        else if (e.isStartElement() && e.name() == u"cellXfs") enCellXfs = true;
        else if (e.isEndElement() && e.name() == u"cellXfs") enCellXfs = false;
        else if (enCellXfs && e.isStartElement() && e.name() == u"xf") {
            const QString id = e.attributes().value("numFmtId").toString();
            // Id 0 is the general format and gives an empty text. An id declared by a numFmt gives
            // its code, already known here because numFmts comes before cellXfs. Any other id
            // becomes, say, "builtin:14", which cannot be mistaken for a format code.
            formatoDeEstilo << (id == "0" || id.isEmpty() ? QString() : codigos.count(id) ? codigos[id] : "builtin:" + id);
        }
    }
    ExpoCelda c;
    QXmlStreamReader h(expoLeerDelZip(ruta, "xl/worksheets/sheet1.xml"));
    while (!h.atEnd()) {
        h.readNext();
        if (!h.isStartElement() || h.name() != u"c" || h.attributes().value("r") != ref) continue;
        c.existe = true;
        const int estilo = h.attributes().value("s").toInt();
        // A cell without an s attribute reads as style 0, the default, and keeps formato empty.
        if (estilo > 0 && estilo < formatoDeEstilo.size()) c.formato = formatoDeEstilo[estilo];
        // readElementText stops at the end of v, so the loop goes on to the end of this cell and
        // never reaches the next one. For a shared string, v holds its index and not its text.
        while (!(h.isEndElement() && h.name() == u"c") && !h.atEnd()) {
            h.readNext();
            if (h.isStartElement() && h.name() == u"v") c.valor = h.readElementText();
        }
        break;
    }
    return c;
}

} // namespace

class PuroExportarGrilla : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fourth value hides Oculta, which the CSV leaves out and the text export still
        // writes. The sixth marks Activo as a check column.
        g.definirColumnas({{"Codigo"}, {"Nombre"}, {"Importe"}, {"Fecha"}, {"Activo", "", 0, false, false, true},
                           {"Oculta", "", 0, true}, {"Raro"}, {"Anulada"}});
        // One type for each column in grid order, the hidden one included. Raro is the Variant
        // column, whose values both exports leave empty.
        FijarTiposColumnas(g, {TipoDato::Long, TipoDato::String, TipoDato::Currency, TipoDato::Date,
                               TipoDato::Boolean, TipoDato::String, TipoDato::Variant, TipoDato::String});
    }
    QString ruta(const char* n) const { return dir.filePath(n); }
    QTemporaryDir dir;
    ui::Grilla g;
    ui::DialogosGuionados dialogos;
};

TEST_F(PuroExportarGrilla, TextoConComillasYTabuladores)
{
    // The amount and the date are given in a form other than the exported one: "1234,5" has to
    // come out as "$ 1.234,50" and "2024-03-09" as "09/03/2024".
    g.agregarFila({"12", QString::fromUtf8("Peña \"La\"\tRoja €"), "1234,5", "2024-03-09", "1", "oculto", "x", "1"});
    g.agregarFila({"13", "linea1\r\nlinea2", "-5", "09/03/2024", "0", "", "y", "0"});
    g.setRow(0);
    ASSERT_TRUE(GrillaATexto(g, ruta("g.txt")));
    const QByteArray b = expoLeerArchivo(ruta("g.txt"));
    // The literal is split because the "a" would otherwise be read as another hex digit of \xF1.
    EXPECT_TRUE(b.contains(QByteArray("Pe\xF1" "a")));
    EXPECT_TRUE(b.contains('\x80'));   // the euro sign in Windows-1252
    bool crlf = false;
    const QStringList l = expoLineas1252(b, &crlf);
    EXPECT_TRUE(crlf);
    // The heading and two rows: the line end inside the second row's name must not make a fourth
    // line.
    ASSERT_EQ(l.size(), 3);
    // Each field is quoted and followed by a tab, the last one too.
    EXPECT_EQ(l[0], "\"Codigo\"\t\"Nombre\"\t\"Importe\"\t\"Fecha\"\t\"Activo\"\t\"Oculta\"\t\"Raro\"\t\"Anulada\"\t");
    // quotes doubled, the tab a blank; the unknown type keeps its place empty
    EXPECT_EQ(l[1], QString::fromUtf8("\"12\"\t\"Peña \"\"La\"\" Roja €\"\t\"$ 1.234,50\"\t\"09/03/2024\"\t\"1\"\t\"oculto\"\t\"\"\t\"1\"\t")
                        .replace(QChar(0x20AC), QChar(0x80)));
    // CR becomes a blank and LF goes: one blank in all
    EXPECT_EQ(l[2], "\"13\"\t\"linea1 linea2\"\t\"$ -5,00\"\t\"09/03/2024\"\t\"0\"\t\"\"\t\"\"\t\"0\"\t");
    EXPECT_EQ(g.Row(), 0) << "the user's row stays chosen";
}

TEST_F(PuroExportarGrilla, CSVConTituloYColumnasVisibles)
{
    // The name holds both the field separator and a line end, and the date carries a time that the
    // CSV drops.
    g.agregarFila({"12", "a;b\r\nc", "1234,5", "2024-03-09 10:20:00", "1", "oculto", "x", "1"});
    g.agregarFila({"13", "", "-5", "", "", "", "y", "0"});
    ASSERT_TRUE(GrillaACSV(g, ruta("g.csv"), "  Caja chica  "));
    EXPECT_EQ(g.Row(), -1) << "no row was chosen and none is";
    bool crlf = false;
    const QStringList l = expoLineas1252(expoLeerArchivo(ruta("g.csv")), &crlf);
    EXPECT_TRUE(crlf);
    ASSERT_EQ(l.size(), 4);
    // The title's outer blanks are kept; only a title that is blank throughout is left out.
    EXPECT_EQ(l[0], "  Caja chica  ");
    EXPECT_EQ(l[1], "Codigo;Nombre;Importe;Fecha;Activo;Raro;Anulada;");
    // The ";" becomes "," and CR and LF become a blank each, so two blanks here against one in the
    // text export. Amounts have no thousands points. Anulada is declared String and still turns
    // "1" into "Si".
    EXPECT_EQ(l[2], "12;a,b  c;$ 1234,50;09/03/2024;Si;;Si;");
    // An empty date stays empty, but an empty Activo counts as "No". The minus goes before the
    // "$", where the text export writes "$ -5,00".
    EXPECT_EQ(l[3], "13;;-$ 5,00;;No;;No;");
}

TEST_F(PuroExportarGrilla, GrillaVaciaYTituloEnBlanco)
{
    ASSERT_TRUE(GrillaACSV(g, ruta("v.csv"), "   "));
    EXPECT_EQ(expoLeerArchivo(ruta("v.csv")), "Codigo;Nombre;Importe;Fecha;Activo;Raro;Anulada;\r\n");
    ASSERT_TRUE(GrillaATexto(g, ruta("v.txt")));
    bool crlf = false;
    EXPECT_EQ(expoLineas1252(expoLeerArchivo(ruta("v.txt")), &crlf).size(), 1);
}

TEST_F(PuroExportarGrilla, FallasDevuelvenFalso)
{
    g.agregarFila({"1", "a", "1", "01/01/2024", "1", "", "", "0"});
    EXPECT_FALSE(GrillaATexto(g, ruta("no/existe/g.txt")));
    EXPECT_FALSE(GrillaACSV(g, ruta("no/existe/g.csv"), ""));
    // The first row is valid, so only the amount "mucho" can make this export fail.
    g.agregarFila({"2", "b", "mucho", "01/01/2024", "1", "", "", "0"});
    EXPECT_FALSE(GrillaATexto(g, ruta("m.txt")));
    // With the amount mended, the date that does not exist is the only cause left.
    g.setCelda(1, "Importe", "1");
    g.setCelda(1, "Fecha", "31/02/2024");
    EXPECT_FALSE(GrillaACSV(g, ruta("m.csv"), ""));
    // the lines before the bad one stay
    bool crlf = false;
    // The heading and the first row: the bad row leaves nothing in the file.
    EXPECT_EQ(expoLineas1252(expoLeerArchivo(ruta("m.csv")), &crlf).size(), 2);
    // The grid exports report a failure by their result alone, without a dialog.
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST(PuroExportarTipos, VigenciaModificadaYMonedaNegativa)
{
    ui::Grilla g;
    g.definirColumnas({{"Vig. Modificada"}, {"Importe"}});
    FijarTiposColumnas(g, {TipoDato::String, TipoDato::Currency});
    // Amounts may come already formatted, with the minus before or after the "$"; both are written
    // with it before. The "2" below gives "No", so Vig. Modificada is not a plain nonzero check.
    g.agregarFila({"1", "-$ 1.234,50"});
    g.agregarFila({"2", "$ -5"});
    QTemporaryDir dir;
    ASSERT_TRUE(GrillaACSV(g, dir.filePath("v.csv"), ""));
    EXPECT_EQ(expoLeerArchivo(dir.filePath("v.csv")), "Vig. Modificada;Importe;\r\nSi;-$ 1234,50;\r\nNo;-$ 5,00;\r\n");
}

TEST(PuroExportarTipos, ColumnasSinTipoDeclarado)
{
    ui::Grilla g;
    g.definirColumnas({{"Nombre"}, {"Marca", "", 0, false, false, true}});
    // No types are fixed here: TipoColumna falls back to Boolean for a check column and to String
    // for the other.
    g.agregarFila({"a", "1"});
    EXPECT_EQ(TipoColumna(g, 0), TipoDato::String);
    EXPECT_EQ(TipoColumna(g, 1), TipoDato::Boolean);
    QTemporaryDir dir;
    ASSERT_TRUE(GrillaACSV(g, dir.filePath("t.csv"), ""));
    EXPECT_EQ(expoLeerArchivo(dir.filePath("t.csv")), "Nombre;Marca;\r\na;Si;\r\n");
}

TEST(PuroTransponerMatriz, FilasPorColumnas)
{
    // Two rows of three become three rows of two, so t[c][r] is m[r][c]; the null has to arrive as
    // a null at t[2][1].
    const QList<QList<QVariant>> m{{1, "a", 2.5}, {2, "b", QVariant()}};
    const auto t = TransponerMatriz(m);
    ASSERT_EQ(t.size(), 3);
    ASSERT_EQ(t[0].size(), 2);
    EXPECT_EQ(t[0][1], QVariant(2));
    EXPECT_EQ(t[1][0], QVariant("a"));
    EXPECT_EQ(t[2][0], QVariant(2.5));
    EXPECT_TRUE(t[2][1].isNull());
    EXPECT_TRUE(TransponerMatriz({}).isEmpty());
}

TEST(PuroExportarExcel, LibroLeidoDeVuelta)
{
    QTemporaryDir dir;
    ui::DialogosGuionados dialogos;
    std::vector<QVector<QVariant>> filas;
    filas.push_back({QVariant(7), QVariant(QString::fromUtf8("Peña & Cía <SA>")), QVariant(1234.5),
                     QVariant(QDate(2024, 3, 9)), QVariant(QString("2024-03-10 08:30:00"))});
    // Visita holds date text in the first record and plain text in this one, so the choice between
    // date and text is made cell by cell.
    filas.push_back({QVariant(8), QVariant(), QVariant::fromValue(Moneda::desdeTexto("-0.25")),
                     QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0))), QVariant(QString("texto"))});
    bd::RS rs = std::make_shared<bd::Recordset>(QStringList{"Codigo", "Nombre", "Importe", "Alta", "Visita"}, filas);
    const QString ruta = dir.filePath("libro.xlsx");
    ASSERT_TRUE(ExportarExcel(rs, ruta));
    // Success empties the caller's own pointer.
    EXPECT_FALSE(rs);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());

    const QString cadenas = QString::fromUtf8(expoLeerDelZip(ruta, "xl/sharedStrings.xml"));
    for (const char* t : {"Codigo", "Nombre", "Importe", "Alta", "Visita", "Peña &amp; Cía &lt;SA&gt;", "texto"})
        EXPECT_TRUE(cadenas.contains(QString::fromUtf8(t))) << t;
    const QString hoja = QString::fromUtf8(expoLeerDelZip(ruta, "xl/worksheets/sheet1.xml"));
    // Row 1 is the heading, so the two records take rows 2 and 3.
    EXPECT_TRUE(hoja.contains("<row r=\"3\""));
    EXPECT_FALSE(hoja.contains("<row r=\"4\""));
    // Neither a type nor a style attribute: the cell is a plain number in the general format.
    EXPECT_TRUE(hoja.contains("<c r=\"A2\"><v>7</v></c>"));
    EXPECT_TRUE(hoja.contains("<c r=\"C2\"><v>1234.5</v></c>"));
    EXPECT_TRUE(hoja.contains("<v>-0.25</v>"));
    EXPECT_FALSE(hoja.contains("r=\"B3\""));          // NULL leaves the cell empty
    // dates as serials in date-formatted cells: 09/03/2024, 02/01/2024 (a date and time at
    // midnight), and 10/03/2024 08:30 read from date text
    struct { const char* ref; const char* valor; const char* formato; } fechas[] = {
        {"D2", "45360", "dd/mm/yyyy"}, {"D3", "45293", "dd/mm/yyyy"}, {"E2", "45361.35416", "dd/mm/yyyy hh:mm:ss"},
    };
    for (const auto& f : fechas) {
        const ExpoCelda c = expoCelda(ruta, f.ref);
        ASSERT_TRUE(c.existe) << f.ref;
        // Serials count days: 01/01/2024 is 45292, so 09/03/2024 is 45292 + 31 + 29 + 8 = 45360.
        // 08:30 adds 8.5 / 24 = 0.354166..., and comparing the beginning leaves the number of
        // decimals open.
        EXPECT_TRUE(c.valor.startsWith(f.valor)) << f.ref << " " << c.valor.toStdString();
        EXPECT_EQ(c.formato, f.formato) << f.ref;
    }
    EXPECT_EQ(expoCelda(ruta, "E3").formato, "");     // a text stays text
    EXPECT_TRUE(hoja.contains("<cols>"));

    // the record set was handed over: a second export finds nothing
    EXPECT_FALSE(ExportarExcel(rs, dir.filePath("otro.xlsx")));
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].titulo, "Error");
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbCritical);
    EXPECT_FALSE(QFile::exists(dir.filePath("otro.xlsx")));
}

TEST(PuroExportarExcel, DesdeElRegistroActual)
{
    QTemporaryDir dir;
    ui::DialogosGuionados dialogos;
    std::vector<QVector<QVariant>> filas{{QVariant(QString("primero"))}, {QVariant(QString("segundo"))}};
    bd::RS rs = std::make_shared<bd::Recordset>(QStringList{"Nombre"}, filas);
    // The export begins at the current record and does not go back to the first, so "primero" must
    // not appear.
    rs->MoveNext();
    const QString ruta = dir.filePath("resto.xlsx");
    ASSERT_TRUE(ExportarExcel(rs, ruta));
    const QString cadenas = QString::fromUtf8(expoLeerDelZip(ruta, "xl/sharedStrings.xml"));
    EXPECT_TRUE(cadenas.contains("segundo"));
    EXPECT_FALSE(cadenas.contains("primero"));
    const QString hoja = QString::fromUtf8(expoLeerDelZip(ruta, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(hoja.contains("<row r=\"2\""));
    EXPECT_FALSE(hoja.contains("<row r=\"3\""));
}

TEST(PuroExportarExcel, SinRegistrosYRutaInvalida)
{
    QTemporaryDir dir;
    ui::DialogosGuionados dialogos;
    // A set without records is still a valid one: once the path is good, it gives a book with just
    // the heading row.
    bd::RS rs = std::make_shared<bd::Recordset>(QStringList{"Uno", "Dos"}, std::vector<QVector<QVariant>>{});
    const QString malo = dir.filePath("no/existe/libro.xlsx");
    EXPECT_FALSE(ExportarExcel(rs, malo));
    EXPECT_TRUE(rs);   // kept for another try
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].titulo, "Error");
    EXPECT_FALSE(dialogos.mostrados[0].texto.isEmpty());

    const QString ruta = dir.filePath("vacio.xlsx");
    ASSERT_TRUE(ExportarExcel(rs, ruta));
    const QString hoja = QString::fromUtf8(expoLeerDelZip(ruta, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(hoja.contains("<row r=\"1\""));
    EXPECT_FALSE(hoja.contains("<row r=\"2\""));
}

// Repeats the export with values that come from a query instead of being built by hand.
class ExportarExcelBd : public prueba::BdPrueba {};

TEST_F(ExportarExcelBd, ConsultaDeLaBase)
{
    sql("CREATE TABLE expo_prueba (id INTEGER, nombre VARCHAR(30), importe NUMERIC(19,4), alta TIMESTAMP)");
    ASSERT_TRUE(cn().ejecutar("INSERT INTO expo_prueba (id, nombre, importe, alta) VALUES (:i, :n, :m, :f)",
                              {bd::pEntero(":i", 1), bd::pTexto(":n", 30, QString::fromUtf8("Núñez")),
                               bd::pMoneda(":m", Moneda::desdeTexto("1234.56")),
                               bd::pFecha(":f", QDateTime(QDate(2024, 3, 9), QTime(0, 0)))}));
    bd::RS rs = cn().consultar("SELECT id, nombre, importe, alta FROM expo_prueba");
    ASSERT_TRUE(rs);
    const QString ruta = carpeta() + "/bd.xlsx";
    ASSERT_TRUE(ExportarExcel(rs, ruta));
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(expoLeerDelZip(ruta, "xl/sharedStrings.xml")).contains(QString::fromUtf8("Núñez")));
    const QString hoja = QString::fromUtf8(expoLeerDelZip(ruta, "xl/worksheets/sheet1.xml"));
    // The column has four decimals, but the number is written without the trailing zeros.
    EXPECT_TRUE(hoja.contains("<v>1234.56</v>")) << hoja.toStdString();
    const ExpoCelda alta = expoCelda(ruta, "D2");
    // A TIMESTAMP at midnight gives a whole serial and the format without a time.
    EXPECT_EQ(alta.valor, "45360") << hoja.toStdString();
    EXPECT_EQ(alta.formato, "dd/mm/yyyy");
}
