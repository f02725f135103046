/*
 * Runs reports from a query or a scratch table through to the PDF they produce, and checks the
 * text, pages, boxes and connections that result. CreoProcedimiento keeps a query in the current
 * SesionInformes under its name plus NombreTipoUsuario, and LlamoReporte finds it there, fills the
 * template and prints or previews. Grids take another path: AddTabla99 makes a table in the
 * session, addCampos99 fills it, the template reads it and DelTabla drops it, in that order. The
 * current session and the user type are global state, so each must be set before the calls that
 * depend on it.
 */
#include "common/bdprueba.h"
#include "common/pares.h"
#include "common/pdfprueba.h"
#include "common/versionnueva.h"
#include "platform/db/pool.h"
#include "platform/informes/ControlInforme.h"
#include "reports/Imprimo.h"
#include "reports/SesionInformes.h"
#include "platform/ui/grilla.h"
#include "reports/clsImprimoGrillas.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace prueba;

namespace test_imprimo {

// Relies on textoPdf closing each page with a form feed, the last one included, so the count is
// the number of pages and not one less.
int paginasPdf(const QString& pdf) { return int(textoPdf(pdf).count('\f')); }

// Fields are bound by column name, so a query for this template has to return Nombre and Importe.
// The closing total adds Importe over the whole report: 100.5 and 20 come out as "Total 120,50".
const char* const LISTADO = R"({
  "titulo": "Listado",
  "tablas": ["Rep_Prueba"],
  "encabezadoPagina": {"alto": 8, "elementos": [{"tipo": "texto", "x": 0, "y": 0, "ancho": 150, "alto": 6, "texto": "{titulo}"}]},
  "detalle": {"alto": 5, "elementos": [
     {"tipo": "campo", "campo": "Nombre", "x": 0, "y": 0, "ancho": 80, "alto": 5},
     {"tipo": "campo", "campo": "Importe", "x": 90, "y": 0, "ancho": 30, "alto": 5, "formato": "moneda", "alinear": "derecha"}]},
  "pieInforme": {"alto": 6, "elementos": [
     {"tipo": "total", "campo": "Importe", "ambito": "informe", "x": 90, "y": 0, "ancho": 30, "alto": 5, "formato": "moneda", "alinear": "derecha", "prefijo": "Total "}]}
})";

// Reads its own scratch table.
const char* const ANEXO = R"({
  "tablas": ["TempPrueba"],
  "detalle": {"alto": 5, "elementos": [
     {"tipo": "campo", "campo": "NroFac", "x": 0, "y": 0, "ancho": 30, "alto": 5, "formato": "entero"},
     {"tipo": "campo", "campo": "Desc", "x": 35, "y": 0, "ancho": 120, "alto": 5}]},
  "pieInforme": {"alto": 6, "elementos": [
     {"tipo": "total", "funcion": "cuenta", "ambito": "informe", "x": 0, "y": 0, "ancho": 40, "alto": 5, "prefijo": "Filas: "}]}
})";

} // namespace test_imprimo

using namespace test_imprimo;

// Gives each test a small table, two templates and a workstation session of its own. The session
// is installed as the current one because the report functions take none as an argument.
class KitInformes : public BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        SesionInformes::usar(&puesto());
        // The closing slash matters: guardar() joins the file name straight onto this path.
        RutaReportes = carpeta() + "/Report/";
        QDir().mkpath(RutaReportes);
        guardar("Listado.json", LISTADO);
        guardar("Anexo.json", ANEXO);
        NombreTipoUsuario = "Operador";
        sql("CREATE TABLE t_cob (Id INTEGER, Zona VARCHAR(10), Nombre VARCHAR(40), Importe NUMERIC(19,4))");
        // The amounts tell the zones apart in a total: Norte adds up to 120.50 and Sur to 7.25.
        sql("INSERT INTO t_cob VALUES (1, 'Norte', 'Pérez', 100.5), (2, 'Norte', 'Gómez', 20), (3, 'Sur', 'Ruiz', 7.25)");
    }
    void TearDown() override
    {
        // The global pointer is cleared before the session is destroyed, so that it never points
        // at a dead object.
        SesionInformes::usar(nullptr);
        puesto_.reset();   // its connection, before the database goes
        // Undoes the short wait a test may have set, then empties the pool so that no pooled
        // connection is still open when the base class takes the database down.
        bd::pool::fijarEsperaOciosas(bd::pool::ESPERA_OCIOSAS_MS);
        bd::pool::vaciar();
        BdPrueba::TearDown();
    }
    // The server connections of the test's database but the test's own (SQLite: the files this
    // process holds open, the test's own among them).
    int conexionesDelPuesto()
    {
        // The two counts differ by the test's own connection, so callers compare with an earlier
        // count and expect a fixed number only on PostgreSQL.
        if (!usaPostgres()) return bd::Conexion::abiertasAhora();
        return valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()").toInt();
    }
    // Ends every session of the test's database but the test's own, as a restart does.
    void cortarSesiones()
    {
        const QString otras = "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()";
        // COUNT makes the server evaluate the call for every row and return a single value.
        // Terminating only signals a session, which may outlive the query for a moment, hence the
        // wait that follows.
        valor("SELECT COUNT(pg_terminate_backend(pid)) " + otras);
        ASSERT_TRUE(Esperar([&] { return valor("SELECT COUNT(*) " + otras).toInt() == 0; }));
    }
    void guardar(const QString& nombre, const char* texto)
    {
        // The file is closed and flushed when f goes out of scope, so the template is complete
        // before a report opens it.
        QFile f(RutaReportes + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // runs to the preview and gives what it showed
    QString vista(const QString& plantilla, const QString& procedimiento, bool* ok = nullptr)
    {
        // A new file name for each run keeps a test from reading the text of an earlier preview.
        const QString pdf = carpeta() + "/vista" + QString::number(++vistas) + ".pdf";
        // The path waits in a queue until a preview takes it. A run that fails earlier leaves it
        // there, and the next preview would then write to the old path.
        dialogos.archivosVistaPrevia.push_back(pdf);
        // Destination 2 previews without asking. With an empty procedimiento the rows come from
        // the scratch table the template names.
        bool r = LlamoReporte("Prueba", "", plantilla, procedimiento, control, "", "", "", 2, 0);
        if (ok) *ok = r;
        // A failed run gives an empty text, which satisfies any check that something is absent.
        // Pair such checks with one for text that must be there, or look at ok.
        return r ? textoPdf(pdf) : QString();
    }
    SesionInformes& puesto() { return *puesto_; }
    // Held by pointer so that TearDown can destroy it at the right moment; a plain member would
    // live until after TearDown, when the database is gone.
    std::unique_ptr<SesionInformes> puesto_ = std::make_unique<SesionInformes>();
    informes::ControlInforme control;
    int vistas = 0;
};

TEST_F(KitInformes, CadaTipoDeUsuarioTieneSuProcedimiento)
{
    // The user type is read when the query is created and again when the report runs, so the same
    // name "Rep_Prueba" leads to two separate queries.
    NombreTipoUsuario = "Visita";
    CreoProcedimiento("Rep_Prueba", "SELECT Nombre, Importe FROM t_cob WHERE Zona = 'Norte' ORDER BY Id");
    NombreTipoUsuario = "Operador";
    CreoProcedimiento("Rep_Prueba", "SELECT Nombre, Importe FROM t_cob WHERE Zona = 'Sur'");
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    // kept by the workstation, never created in the shared database
    EXPECT_EQ(puesto().consulta("Rep_PruebaVisita").value_or(""), "SELECT Nombre, Importe FROM t_cob WHERE Zona = 'Norte' ORDER BY Id");
    EXPECT_EQ(puesto().consulta("Rep_PruebaOperador").value_or(""), "SELECT Nombre, Importe FROM t_cob WHERE Zona = 'Sur'");
    for (const char* nombre : {"Rep_PruebaVisita", "Rep_PruebaOperador"}) EXPECT_FALSE(cn().consultar(QString("SELECT * FROM ") + nombre)) << nombre;

    NombreTipoUsuario = "Visita";
    QString t = vista("Listado", "Rep_Prueba");
    EXPECT_TRUE(t.contains("Pérez")) << t.toStdString();
    // 100.5 + 20: the Norte rows only. With Ruiz's 7.25 it would be 127,75.
    EXPECT_TRUE(t.contains("Total 120,50"));
    EXPECT_FALSE(t.contains("Ruiz"));
    NombreTipoUsuario = "Operador";
    t = vista("Listado", "Rep_Prueba");
    EXPECT_TRUE(t.contains("Ruiz"));
    EXPECT_FALSE(t.contains("Pérez"));

    // dropped: a run has nothing to read
    BorroProcedimiento("Rep_Prueba");
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    EXPECT_FALSE(puesto().consulta("Rep_PruebaOperador"));
    dialogos.limpiar();
    bool ok = true;
    vista("Listado", "Rep_Prueba", &ok);
    EXPECT_FALSE(ok);
    // One box and no preview: the run stops when it finds no query under the composed name.
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].titulo, "Llamo Reporte");
    EXPECT_TRUE(dialogos.ultimo().startsWith("Comuníquese con Qel Rudodove. Error Cod.: 20534 Descripción: "));
    // dropping again, or a name never created, says nothing
    dialogos.limpiar();
    BorroProcedimiento("Rep_Prueba");
    BorroProcedimientoComun("Rep_NuncaCreado");
    EXPECT_TRUE(dialogos.mensajes().isEmpty());

    // an object of the database under the same name is neither replaced nor dropped
    sql("CREATE VIEW Rep_PruebaOperador AS SELECT Nombre FROM t_cob");
    CreoProcedimiento("Rep_Prueba", "SELECT Nombre, Importe FROM t_cob WHERE Zona = 'Sur'");
    dialogos.archivosVistaPrevia.clear();   // the failed run above left its preview file unused
    EXPECT_TRUE(vista("Listado", "Rep_Prueba").contains("Ruiz"));
    BorroProcedimiento("Rep_Prueba");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Rep_PruebaOperador").toInt(), 3);
}

TEST_F(KitInformes, ConsultaQueElServidorRechaza)
{
    CreoProcedimiento("Rep_Prueba", "SELECT Nombre, Importe FROM t_cob");
    // Creating again under the same name replaces the query without asking the server about it.
    // The missing table therefore shows only when the report runs, and a success there would mean
    // that the first query was still in force.
    CreoProcedimiento("Rep_Prueba", "SELECT Nombre, Importe FROM tabla_que_no_existe");
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    bool ok = true;
    vista("Listado", "Rep_Prueba", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(dialogos.mostrados.value(0).titulo, "Llamo Reporte");
    // a missing template
    dialogos.limpiar();
    // A valid query is put back so that the template is the only thing left to fail.
    CreoProcedimiento("Rep_Prueba", "SELECT Nombre, Importe FROM t_cob");
    vista("NoExiste", "Rep_Prueba", &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(dialogos.ultimo().startsWith("Comuníquese con Qel Rudodove. Error Cod.: 20507 Descripción: "));
}

TEST_F(KitInformes, DestinoYCopias)
{
    // The common one is kept as plain Rep_Prueba and the other as Rep_PruebaOperador. SELECT 1 has
    // neither Nombre nor Importe, so picking it by mistake could not give the text expected below.
    CreoProcedimientoComun("Rep_Prueba", "SELECT 1");   // the shared one is another object
    CreoProcedimiento("Rep_Prueba", "SELECT Nombre, Importe FROM t_cob ORDER BY Id");
    struct Caso { int destino; int copias; int respuesta; bool impresora; int copiasVistas; };
    // Destination 1 prints and 2 previews, while 0 and 5 ask first and follow the answer. Zero
    // copies count as one.
    const Caso casos[] = {
        {0, 0, ui::vbYes, true, 1},    // asked: printed
        {0, 0, ui::vbNo, false, 1},    // asked: preview
        {0, 2, ui::vbYes, true, 2},
        {1, 0, 0, true, 1},
        {2, 3, 0, false, 3},           // the preview carries the copies
        {5, 0, ui::vbYes, true, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("destino %1 copias %2").arg(c.destino).arg(c.copias).toStdString());
        dialogos.limpiar();
        const QString pdf = carpeta() + "/salida.pdf";
        // The path is shared by all cases, so the last case's file is removed; otherwise a run
        // that wrote nothing could pass on old output.
        QFile::remove(pdf);
        if (c.respuesta) dialogos.respuestas.push_back(c.respuesta);
        if (c.impresora) dialogos.salidasImpresora.push_back(pdf);
        else dialogos.archivosVistaPrevia.push_back(pdf);
        EXPECT_TRUE(LlamoReporte("Facturas", "Título de la corrida", "Listado", "Rep_Prueba", control, "", "", "", c.destino, c.copias));
        // Index of the output's entry among the boxes shown: 0 when the destination is fixed, 1
        // when the question came first.
        int i = 0;
        if (c.destino != 1 && c.destino != 2) {
            ASSERT_GE(dialogos.mostrados.size(), 1);
            EXPECT_EQ(dialogos.mostrados[0].texto, "¿ Desea imprimir directamente el informe ? ");
            EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbYesNo | ui::vbQuestion);
            i = 1;
        }
        ASSERT_EQ(dialogos.mostrados.size(), i + 1);
        EXPECT_EQ(dialogos.mostrados[i].tipo, c.impresora ? "imprimir" : "vistaprevia");
        EXPECT_EQ(dialogos.mostrados[i].titulo, "Facturas");
        // For print and preview entries the script records the number of copies in estilo, the
        // field that holds the button style of a message box.
        EXPECT_EQ(dialogos.mostrados[i].estilo, c.copiasVistas);
        const QString t = textoPdf(pdf);
        EXPECT_TRUE(t.contains("Título de la corrida"));
        EXPECT_TRUE(t.contains("Gómez"));
        // printed copies come out whole; the preview shows one
        EXPECT_EQ(paginasPdf(pdf), c.impresora ? c.copiasVistas : 1);
    }
    // the print dialog cancelled: the report did not run, and there is nothing to report
    dialogos.limpiar();
    // No printer output is queued, which the script plays as a cancelled dialog.
    EXPECT_FALSE(LlamoReporte("Facturas", "", "Listado", "Rep_Prueba", control, "", "", "", 1, 0));
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

TEST_F(KitInformes, DosPuestosImprimenALaVez)
{
    // two workstations of the same user type: each has its own connection and memory
    SesionInformes otro;
    // Declared after otro, so it is destroyed first and clears the current session while otro
    // still exists, even if an ASSERT leaves the test early.
    struct Vuelta { ~Vuelta() { SesionInformes::usar(nullptr); } } vuelta;
    // Dots, spaces and percent signs in the headings are dropped when the table is made: "Nro.
    // Fac" becomes NroFac and "Desc %" becomes Desc, the names the Anexo template asks for.
    bd::RS filasA = cn().consultar("SELECT Id AS \"Nro. Fac\", Nombre AS \"Desc %\" FROM t_cob WHERE Zona = 'Norte' ORDER BY Id");
    bd::RS filasB = cn().consultar("SELECT Id AS \"Nro. Fac\", Nombre AS \"Desc %\" FROM t_cob WHERE Zona = 'Sur'");
    ASSERT_TRUE(filasA && filasB);

    CreoProcedimiento("Rep_Prueba", "SELECT Nombre, Importe FROM t_cob WHERE Zona = 'Norte'");
    clsImprimoGrillas grillaA;
    ASSERT_TRUE(grillaA.AddTabla99("TempPrueba", 2, filasA, 50));
    ASSERT_TRUE(grillaA.addCampos99("TempPrueba", 2, filasA, 50));

    // From here on the same calls work on the second workstation. Both use the same user type,
    // query name and table name, so only the session keeps them apart.
    SesionInformes::usar(&otro);
    CreoProcedimiento("Rep_Prueba", "SELECT Nombre, Importe FROM t_cob WHERE Zona = 'Sur'");
    clsImprimoGrillas grillaB;
    ASSERT_TRUE(grillaB.AddTabla99("TempPrueba", 2, filasB, 50));
    ASSERT_TRUE(grillaB.addCampos99("TempPrueba", 2, filasB, 50));
    QString t = vista("Listado", "Rep_Prueba");
    EXPECT_TRUE(t.contains("Ruiz"));
    EXPECT_FALSE(t.contains("Pérez"));
    t = vista("Anexo", "");
    // One row, the Sur one. A table shared by both workstations would not give 1 here and 2 for
    // the first one later.
    EXPECT_TRUE(t.contains("Filas: 1")) << t.toStdString();
    EXPECT_TRUE(t.contains("Ruiz"));
    // the second one drops its table and its procedure: the first one's stay
    EXPECT_TRUE(grillaB.DelTabla("TempPrueba"));
    BorroProcedimiento("Rep_Prueba");

    SesionInformes::usar(&puesto());
    t = vista("Listado", "Rep_Prueba");
    EXPECT_TRUE(t.contains("Pérez"));
    EXPECT_TRUE(t.contains("Gómez"));
    EXPECT_FALSE(t.contains("Ruiz"));
    t = vista("Anexo", "");
    EXPECT_TRUE(t.contains("Filas: 2")) << t.toStdString();
    EXPECT_FALSE(t.contains("Ruiz"));
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(grillaA.DelTabla("TempPrueba"));
    EXPECT_TRUE(grillaA.DelTabla("TempPrueba"));   // a table that is not there: nothing to do
}

TEST_F(KitInformes, TablaDeTrabajoNoPierdeFilas)
{
    // a text far longer than the width, a date, an empty set, one column
    std::vector<QVector<QVariant>> filas{{7, QString(300, 'x'), QDateTime(QDate(2024, 5, 6), QTime(10, 0)), 1.5},
                                         {8, "corto", QVariant(), QVariant()}};
    auto rs = std::make_shared<bd::Recordset>(QStringList{"Nro. Fac", "Desc %", "Fec/Cobro", "Im-porte"}, filas);
    clsImprimoGrillas g;
    ASSERT_TRUE(g.AddTabla99("TempPrueba", 4, rs, 50));
    ASSERT_TRUE(g.addCampos99("TempPrueba", 4, rs, 50));
    EXPECT_EQ(g.copiadas(), 2);
    // Copying leaves the recordset at its end. The later attempt with the same rs still counts 2
    // rows, so addCampos99 does not depend on where the caller left it.
    EXPECT_TRUE(rs->Eof());
    int n = 0;
    QString d;
    bd::RS leido = puesto().leerTabla("TempPrueba", &n, &d);
    ASSERT_TRUE(leido) << d.toStdString();
    ASSERT_EQ(leido->RecordCount(), 2);
    // The table is read with no promised order, so the checks add both rows: 7 + 8 = 15 whichever
    // comes first. campo() reads the current row and en(1, ...) the second.
    EXPECT_EQ(leido->campo("NroFac").entero() + leido->en(1, 0).entero(), 15);
    EXPECT_TRUE(leido->existe("Desc"));
    EXPECT_TRUE(leido->existe("FecCobro"));
    EXPECT_TRUE(leido->existe("Importe"));
    // 300 + 5 characters: the long text is not cut to the width of 50 given above.
    EXPECT_EQ(leido->campo("Desc").texto().size() + leido->en(1, 1).texto().size(), 305);

    auto vacio = std::make_shared<bd::Recordset>(QStringList{"Cliente"});
    // TempPrueba still stands with four columns and two rows. Making it again replaces it, which
    // the single column and zero rows below confirm.
    ASSERT_TRUE(g.AddTabla99("TempPrueba", 1, vacio, 50));
    // Having no rows to copy counts as success, so an empty list can still be printed.
    EXPECT_TRUE(g.addCampos99("TempPrueba", 1, vacio, 50));
    leido = puesto().leerTabla("TempPrueba", &n, &d);
    ASSERT_TRUE(leido);
    EXPECT_EQ(leido->RecordCount(), 0);
    EXPECT_EQ(leido->cantidadCampos(), 1);
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();

    // rows that cannot be copied (the table is gone) are counted, not lost in silence
    ASSERT_TRUE(g.DelTabla("TempPrueba"));
    EXPECT_FALSE(g.addCampos99("TempPrueba", 4, rs, 50));
    EXPECT_EQ(g.copiadas(), 0);
    ASSERT_EQ(dialogos.mensajes().size(), 2);   // the first failure, then the count
    EXPECT_EQ(dialogos.ultimo(), "No se copiaron 2 de las 2 filas a TempPrueba: el informe no las mostrará.");

    // a name that is not a table's
    dialogos.limpiar();
    // The name is refused with a box, and t_cob keeping its three rows shows that the text after
    // the semicolon was never run.
    EXPECT_FALSE(g.AddTabla99("Temp; DROP TABLE t_cob", 1, rs, 50));
    EXPECT_EQ(dialogos.mostrados.value(0).titulo, "Creando Tabla Impre");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM t_cob").toInt(), 3);
}

TEST_F(KitInformes, CodigoDeBarrasQueNoSeDibujaSeAvisa)
{
    guardar("Cupon.json", R"({"detalle": {"alto": 25, "elementos": [
        {"tipo": "campo", "campo": "Nombre", "x": 0, "y": 0, "ancho": 60, "alto": 5},
        {"tipo": "barras", "campo": "Codigo", "x": 0, "y": 6, "alto": 15}]}})");
    // Row 2 gets five digits and the others six. The barcode takes digits in pairs, so only
    // '12345' cannot be drawn; the report still comes out and one warning names the field, the
    // page and the value.
    CreoProcedimiento("Rep_Cupon", "SELECT Nombre, CASE WHEN Id = 2 THEN '12345' ELSE '123456' END AS Codigo FROM t_cob ORDER BY Id");
    const QString t = vista("Cupon", "Rep_Cupon");
    EXPECT_TRUE(t.contains("Gómez"));
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_EQ(dialogos.mensajes()[0], "El código de barras de Codigo no se imprimió (página 1): \"12345\" no tiene una cantidad par de dígitos.");
}

TEST_F(KitInformes, GrillaATablaDeTrabajo)
{
    ui::Grilla g;
    g.definirColumnas({{"Codigo"}, {"Nombre"}, {"Fec Cobro"}, {"Importe"}, {"Imagen"}, {"Cobrado"}});
    g.agregarFila({"1.024", "Pérez", "05/03/2024", "$ 1.234,50", "x", "1"});
    g.agregarFila({"7", "Ruiz", "", "-10,25", "y", "0"});
    g.agregarFila({"abc", "Sin código", "32/13/2024", "", "z", "Sí"});
    // The list gives one type code per grid column, in order. Here the column with 9, Imagen, is
    // left out of the recordset, so six columns give five fields.
    bd::RS rs = RecordsetDeGrilla(g, {3, 8, 7, 6, 9, 11});
    ASSERT_EQ(rs->campos(), (QStringList{"Codigo", "Nombre", "Fec Cobro", "Importe", "Cobrado"}));
    ASSERT_EQ(rs->RecordCount(), 3);
    // The dot is read as a thousands separator, so "1.024" is 1024, and dates are read day first.
    // A blank date becomes null, and a cell that cannot be converted stays as text so that nothing
    // shown in the grid is lost.
    EXPECT_EQ(rs->en(0, 0).largo(), 1024);
    EXPECT_EQ(rs->en(0, 2).fecha(), QDate(2024, 3, 5));
    EXPECT_TRUE(rs->en(1, 2).esNulo());
    EXPECT_EQ(rs->en(2, 0).texto(), "abc");          // kept as the grid shows it
    EXPECT_EQ(rs->en(2, 2).texto(), "32/13/2024");

    guardar("Grilla.json", R"({"tablas": ["TempGrilla"],
        "detalle": {"alto": 5, "elementos": [{"tipo": "campo", "campo": "FecCobro", "x": 0, "y": 0, "ancho": 40, "alto": 5, "formato": "fecha"}]},
        "pieInforme": {"alto": 5, "elementos": [{"tipo": "total", "campo": "Importe", "ambito": "informe", "x": 0, "y": 0, "ancho": 40, "alto": 5, "prefijo": "Total "}]}})");
    clsImprimoGrillas imp;
    // One less than the grid's columns, to match the recordset without Imagen.
    ASSERT_TRUE(imp.AddTabla99("TempGrilla", g.Cols() - 1, rs, 50));
    ASSERT_TRUE(imp.addCampos99("TempGrilla", g.Cols() - 1, rs, 50));
    const QString t = vista("Grilla", "");
    EXPECT_TRUE(t.contains("05/03/2024")) << t.toStdString();
    // 1234.50 - 10.25 = 1224.25; the third row's blank amount adds nothing.
    EXPECT_TRUE(t.contains("Total 1.224,25")) << t.toStdString();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(imp.DelTabla("TempGrilla"));
}

// A restart (or an administrator) ends the sessions between two prints: the next print, over a
// procedure or over a scratch table, runs on a new connection and says nothing.
TEST_F(KitInformes, ImprimeTrasSesionesCortadasPorElServidor)
{
    if (!usaPostgres()) GTEST_SKIP() << "only a server ends its sessions";
    CreoProcedimiento("Rep_Prueba", "SELECT Nombre, Importe FROM t_cob WHERE Zona = 'Norte' ORDER BY Id");
    // A first print gives the session a working connection, so the cut that follows has something
    // to break.
    ASSERT_TRUE(vista("Listado", "Rep_Prueba").contains("Total 120,50"));
    cortarSesiones();
    QString t = vista("Listado", "Rep_Prueba");
    EXPECT_TRUE(t.contains("Gómez")) << t.toStdString();
    EXPECT_TRUE(t.contains("Total 120,50"));

    // The second cut comes before the scratch table is made, not between filling and reading it,
    // because the table belongs to the session that made it.
    cortarSesiones();
    bd::RS filas = cn().consultar("SELECT Id AS \"Nro. Fac\", Nombre AS \"Desc %\" FROM t_cob ORDER BY Id");
    {
        clsImprimoGrillas g;
        ASSERT_TRUE(g.AddTabla99("TempPrueba", 2, filas, 50));
        ASSERT_TRUE(g.addCampos99("TempPrueba", 2, filas, 50));
        t = vista("Anexo", "");
        EXPECT_TRUE(t.contains("Filas: 3")) << t.toStdString();
        EXPECT_TRUE(g.DelTabla("TempPrueba"));
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
}

// A database a newer version of the program upgraded: this workstation reads on, so it prints
// a grid through its scratch table (made, filled, read and dropped) with no box; a write to the
// shared data through the same connection is still refused.
TEST_F(KitInformes, ImprimeGrillaSobreUnaBaseMasNueva)
{
    bd::RS filas = cn().consultar("SELECT Id AS \"Nro. Fac\", Nombre AS \"Desc %\" FROM t_cob ORDER BY Id");
    ASSERT_TRUE(filas);
    // A fatal assertion inside the helper would only leave the helper; this wrapper stops the test
    // too, before it prints on a database that was not upgraded.
    ASSERT_NO_FATAL_FAILURE(prueba::OtraVersionActualiza(cn().cadena()));
    // The second round makes the same table again, which shows that the first left nothing behind
    // to block it.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        clsImprimoGrillas g;
        ASSERT_TRUE(g.AddTabla99("TempPrueba", 2, filas, 50));
        ASSERT_TRUE(g.addCampos99("TempPrueba", 2, filas, 50));
        const QString t = vista("Anexo", "");
        EXPECT_TRUE(t.contains("Filas: 3")) << t.toStdString();
        EXPECT_TRUE(g.DelTabla("TempPrueba"));
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();

    bd::Conexion* c = puesto().conexion();
    ASSERT_TRUE(c);
    // The last statement names the scratch table, already dropped by now, and still gets the
    // newer-database error instead of one about a missing table. Leave to write there does not
    // extend to statements sent directly.
    for (const char* escritura : {"INSERT INTO t_cob VALUES (4, 'Sur', 'Paz', 12.5)", "DELETE FROM t_cob",
                                  "DROP TABLE IF EXISTS t_cob", "INSERT INTO TempPrueba VALUES (1, 'x')"}) {
        EXPECT_FALSE(c->ejecutar(escritura)) << escritura;
        EXPECT_EQ(c->error().numero, bd::ERR_BASE_MAS_NUEVA) << escritura;
    }
    // Gives back the connection taken with conexion(). The count is then read through the test's
    // own connection, which sees what really reached the table.
    puesto().soltar();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM t_cob").toInt(), 3);
}

// A print holds no connection of its own once it is over: the workstation keeps the one it had,
// even when a window read and a transaction ran on others while the scratch table stood.
TEST_F(KitInformes, UnaImpresionDejaUnaConexionEnReposo)
{
    // Idle connections close after 50 ms here, so the final wait can see them go. TearDown
    // restores the usual time.
    bd::pool::fijarEsperaOciosas(50);
    std::unique_ptr<bd::Conexion> ventana = bd::pool::deLaEstacion(CadenaConexion);
    ASSERT_EQ(ventana->valor("SELECT COUNT(*) FROM t_cob").toInt(), 3);
    const int enReposo = conexionesDelPuesto();
    // The window's connection is the only one besides the test's own, which the PostgreSQL count
    // leaves out.
    if (usaPostgres()) EXPECT_EQ(enReposo, 1);

    CreoProcedimiento("Rep_Prueba", "SELECT Nombre, Importe FROM t_cob WHERE Zona = 'Sur'");
    EXPECT_TRUE(vista("Listado", "Rep_Prueba").contains("Ruiz"));
    // Checked at once, with no waiting: a print from a query must not leave an extra connection
    // open even briefly.
    EXPECT_EQ(conexionesDelPuesto(), enReposo);

    bd::RS filas = cn().consultar("SELECT Id AS \"Nro. Fac\", Nombre AS \"Desc %\" FROM t_cob WHERE Zona = 'Norte'");
    {
        clsImprimoGrillas g;
        ASSERT_TRUE(g.AddTabla99("TempPrueba", 2, filas, 50));
        ASSERT_TRUE(g.addCampos99("TempPrueba", 2, filas, 50));
        // the scratch table stays where the report reads it
        EXPECT_EQ(ventana->valor("SELECT COUNT(*) FROM t_cob").toInt(), 3);
        // The transaction runs on the window's connection while the scratch table stands in the
        // session, so a second connection may be needed for a while. That one must be gone at the
        // end.
        ASSERT_TRUE(ventana->iniciarTransaccion());
        ASSERT_TRUE(ventana->ejecutar("INSERT INTO t_cob VALUES (4, 'Sur', 'Paz', 1234567.89)"));
        EXPECT_TRUE(ventana->confirmar([] { return bd::sinClave(); }));
        // (no preview is shown while a transaction is open)
        const QString t = vista("Anexo", "");
        // Still the two Norte rows copied before the insert; the table holds a copy of the rows,
        // not a live query.
        EXPECT_TRUE(t.contains("Filas: 2")) << t.toStdString();
        EXPECT_TRUE(g.DelTabla("TempPrueba"));
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(Esperar([&] {
        // Events are processed on each try so that Qt timers can fire during the wait; a loop that
        // only slept would hold them back.
        QCoreApplication::processEvents();
        return conexionesDelPuesto() == enReposo;
    })) << conexionesDelPuesto() << " connections at rest, " << enReposo << " before the prints";
}
