// The follow-up history store: notes written and edited, their audit copies, and the history
// list with its two filters.
#include "common/bdprueba.h"
#include "customers/clsDetalle.h"
#include "customers/clsDetalle2.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"

using namespace prueba;

namespace test_detalle_clientes {

// Today at midnight by the program's clock. The store stamps creation and edit dates with the day
// alone, so they can be compared for equality whatever the hour of the run.
QDateTime hoy() { return QDateTime(reloj::hoy(), QTime(0, 0)); }

} // namespace test_detalle_clientes

class HistoriaClientes : public BdPrueba {
protected:
    // The history list shows a note or a call only if its author exists, so tests add the users
    // before they expect any rows.
    void usuario(int id, const QString& nombre)
    {
        sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (" + QString::number(id) + ", " + bd::Texto(nombre) + ")");
    }
    // Inserts directly, without addDetalle, because that method stamps the creation day itself and
    // tests need past dates. An editor of 0 matches no user, and the list then gives a null UModi.
    int nota(int cli, const QDateTime& fecha, const QString& texto, int autor, int editor = 0)
    {
        sql("INSERT INTO Detalle (Det_Cliente, Det_Fecha, Det_FechaAlta, Det_FechaModi, Det_UserAlta, Det_UserModi, Det_Detalle)"
            " VALUES (" + QString::number(cli) + ", " + bd::FechaHora(fecha) + ", " + bd::FechaHora(fecha) + ", "
            + bd::Fecha(QDate(1900, 1, 1)) + ", " + QString::number(autor) + ", " + QString::number(editor) + ", "
            + bd::Texto(texto) + ")");
        // The highest id is that of the row just inserted, which holds as long as ids grow and
        // nothing else writes in between.
        return valor("SELECT max(Det_Id) FROM Detalle").toInt();
    }
    // Returns the id from the calls' own table, so it can coincide with the id of a note; the
    // Tabla column of the list tells them apart.
    int llamado(int cli, const QDateTime& fecha, const QString& asunto, int quien)
    {
        sql("INSERT INTO Llamados (Ll_Cliente, Ll_Fecha, Ll_Telefono, Ll_Asunto, Ll_UserAlta) VALUES (" + QString::number(cli)
            + ", " + bd::FechaHora(fecha) + ", '4444-5555', " + bd::Texto(asunto) + ", " + QString::number(quien) + ")");
        return valor("SELECT max(Ll_Id) FROM Llamados").toInt();
    }
    // The Detalle column of every row, in the order the list gives them.
    static QStringList textos(const bd::RS& rs)
    {
        QStringList t;
        if (!rs) return t;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) t << rs->campo("Detalle").texto();
        return t;
    }
};

TEST_F(HistoriaClientes, AltaSellaElDiaYCambioNoTocaAutorNiAlta)
{
    usuario(1, "ANA");
    usuario(2, "BETO");
    clsDetalle d;
    d.Cliente = 7;
    d.Fecha = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30));
    d.Detalle = "Llamó por la licencia";
    d.UserAlta = 1;
    // Both edit fields are filled in on purpose: addDetalle must reset them, in the object as well
    // as in the row, since a new note has no editor.
    d.FechaModi = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    d.UserModi = 9;
    ASSERT_TRUE(d.addDetalle());
    EXPECT_EQ(d.FechaModi, FechaNula());
    EXPECT_EQ(d.UserModi, 0);
    EXPECT_EQ(d.FechaAlta, test_detalle_clientes::hoy());
    const int id = valor("SELECT max(Det_Id) FROM Detalle").toInt();

    clsDetalle e;
    // The filter is SQL text. When exactly one row matches, its values are loaded into the object,
    // which is what the following lines read.
    ASSERT_TRUE(e.getDetalle("Det_Id=" + QString::number(id), ""));
    EXPECT_EQ(e.Id, id);
    EXPECT_EQ(e.Cliente, 7);
    EXPECT_EQ(e.Fecha, d.Fecha);
    EXPECT_EQ(e.FechaAlta, test_detalle_clientes::hoy());
    EXPECT_EQ(e.FechaModi, FechaNula());
    EXPECT_EQ(e.UserAlta, 1);
    EXPECT_EQ(e.UserModi, 0);
    EXPECT_EQ(e.Detalle, "Llamó por la licencia");

    // an editor whose object holds another author and creation day still leaves them alone
    e.UserAlta = 2;
    e.FechaAlta = QDateTime(QDate(2001, 1, 1), QTime(0, 0));
    e.UserModi = 2;
    e.Detalle = "Llamó por la licencia nueva";
    e.Fecha = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    ASSERT_TRUE(e.updateDetalle());
    EXPECT_EQ(e.FechaModi, test_detalle_clientes::hoy());

    // A fresh object shows what was stored rather than what e still holds in memory. The author is
    // still 1 and the creation day today, so the update did not write those two columns.
    clsDetalle f;
    ASSERT_TRUE(f.getDetalle("Det_Id = " + QString::number(id), ""));
    EXPECT_EQ(f.UserAlta, 1);
    EXPECT_EQ(f.FechaAlta, test_detalle_clientes::hoy());
    EXPECT_EQ(f.UserModi, 2);
    EXPECT_EQ(f.FechaModi, test_detalle_clientes::hoy());
    EXPECT_EQ(f.Fecha, QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(f.Detalle, "Llamó por la licencia nueva");

    ASSERT_TRUE(f.deleteDetalle());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Detalle").toInt(), 0);
    // The second delete finds no row. It has to return false and tell the user, instead of passing
    // for a success.
    EXPECT_FALSE(f.deleteDetalle()) << "a key that is gone is not reported as deleted";
    EXPECT_TRUE(dialogos.ultimo().contains("ya no existe")) << dialogos.ultimo().toStdString();
}

TEST_F(HistoriaClientes, TextoVacioYCopiaDeAuditoria)
{
    clsDetalle d;
    d.Cliente = 3;
    d.Fecha = test_detalle_clientes::hoy();
    d.UserAlta = 1;
    ASSERT_TRUE(d.addDetalle());
    // Detalle was never assigned, and the note is stored as an empty text and not as NULL.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Detalle WHERE Det_Detalle = '' AND Det_Detalle IS NOT NULL").toInt(), 1);

    clsDetalle2 c;
    c.Cliente2 = 3;
    c.Fecha2 = QDateTime(QDate(2026, 2, 1), QTime(8, 0));
    // The single quotes check that the text is escaped when the statement is built; unescaped,
    // they would end the literal early.
    c.Detalle2 = "EDITO --- texto 'viejo'";
    c.UserAlta2 = 4;
    // Set to 5 so that the 0 expected below proves a reset. An audit copy keeps its author, 4, but
    // starts without an editor, like a new note.
    c.UserModi2 = 5;
    ASSERT_TRUE(c.addDetalle2());
    EXPECT_EQ(c.UserModi2, 0);
    EXPECT_EQ(c.FechaModi2, FechaNula());
    bd::RS rs = cn().consultar("SELECT * FROM Detalle2");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("Det2_Cliente").entero(), 3);
    EXPECT_EQ(rs->campo("Det2_Fecha").fechaHora(), c.Fecha2);
    EXPECT_EQ(rs->campo("Det2_FechaAlta").fechaHora(), test_detalle_clientes::hoy());
    EXPECT_EQ(rs->campo("Det2_FechaModi").fechaHora(), FechaNula());
    EXPECT_EQ(rs->campo("Det2_UserAlta").entero(), 4);
    EXPECT_EQ(rs->campo("Det2_UserModi").entero(), 0);
    EXPECT_EQ(rs->campo("Det2_Detalle").texto(), "EDITO --- texto 'viejo'");
}

TEST_F(HistoriaClientes, LecturaGenerica)
{
    usuario(1, "ANA");
    // 250 characters, more than the 200 that the list returns, so the full read by key and the
    // shortened one in the list can be told apart.
    const QString largo = QString("abcdefghij").repeated(25);
    const int a = nota(5, QDateTime(QDate(2026, 1, 1), QTime(9, 0)), largo, 1);
    nota(5, QDateTime(QDate(2026, 1, 2), QTime(9, 0)), "otra", 1);
    sql("INSERT INTO Detalle (Det_Cliente) VALUES (6)");

    clsDetalle d;
    // Marker values: they must survive a read that matches two rows, because fields are loaded
    // only for a single match.
    d.Detalle = "antes";
    d.Id = 99;
    bd::RS dos = d.getDetalle("Det_Cliente = 5", "Det_Fecha");
    ASSERT_TRUE(dos);
    EXPECT_EQ(dos->RecordCount(), 2);
    EXPECT_EQ(d.Detalle, "antes") << "several rows load nothing";
    EXPECT_EQ(d.Id, 99);
    EXPECT_FALSE(d.getDetalle("Det_Cliente = 77", ""));

    ASSERT_TRUE(d.getDetalle("Det_Id=" + QString::number(a), ""));
    EXPECT_EQ(d.Detalle, largo) << "the whole note by key";

    // a row of nulls reads as the null date and the empty text
    d.Detalle = "antes";
    // Detalle was set to "antes" again just before, so the empty text shows that the null column
    // overwrote it instead of being skipped.
    ASSERT_TRUE(d.getDetalle("Det_Cliente = 6", ""));
    EXPECT_EQ(d.Cliente, 6);
    EXPECT_EQ(d.Detalle, "");
    EXPECT_EQ(d.Fecha, FechaNula());
    EXPECT_EQ(d.FechaAlta, FechaNula());
    EXPECT_EQ(d.FechaModi, FechaNula());

    // the list gives its first 200 characters
    EXPECT_EQ(textos(d.leoDetalle(5, 0, 0)), (QStringList{largo.left(200), "otra"}));
}

namespace test_detalle_clientes {
struct CasoFiltros {
    // Non-zero drops the notes that begin with three or more asterisks. Calls are not affected, so
    // "***llamado" stays.
    int eliminoAuto;
    // Non-zero keeps only what is dated within the last year, counted back from the current
    // moment.
    int ult12;
    // Oldest first, with notes and calls merged by date.
    QStringList esperados;
};
} // namespace test_detalle_clientes
using test_detalle_clientes::CasoFiltros;

class FiltrosHistoria : public HistoriaClientes, public ::testing::WithParamInterface<CasoFiltros> {};

// One customer's notes, around the two filters: stars, the year's edge, a call, an author gone.
TEST_P(FiltrosHistoria, ListaNotasYLlamados)
{
    usuario(1, "ANA");
    usuario(2, "BETO");
    usuario(3, "CARLA");
    // the database's own wall clock: the server's may run in another time zone than the tests
    const QDateTime ahora = usaPostgres() ? QDateTime::fromString(valor("SELECT to_char(LOCALTIMESTAMP, 'YYYY-MM-DD HH24:MI:SS')")
                                                                      .toString(), "yyyy-MM-dd HH:mm:ss")
                                          : QDateTime::currentDateTime();
    ASSERT_TRUE(ahora.isValid());
    // The edge of the year filter. The notes below are placed a day before it, an hour before it
    // and a day after it.
    const QDateTime unAnio = ahora.addYears(-1);
    nota(7, unAnio.addDays(-1), "un año y un día", 1);
    // An hour before the edge usually falls on the same calendar day, so a cut made by date alone
    // would let this note through; the filter has to compare the time as well.
    nota(7, unAnio.addSecs(-3600), "un año y una hora", 1);
    nota(7, unAnio.addDays(1), "casi un año", 1);
    // Two asterisks are one short of an automatic note, so this one survives the filter while
    // "***x" and "*****x" do not.
    nota(7, ahora.addDays(-10), "**x", 1, 2);
    nota(7, ahora.addDays(-5), "***x", 1);
    nota(7, ahora.addDays(-3), "*****x", 2);
    nota(7, ahora.addDays(-4), "de Carla", 3);
    llamado(7, ahora.addDays(-2), "***llamado", 2);
    llamado(7, ahora.addDays(-1), "llamado de Carla", 3);
    nota(8, ahora.addDays(-1), "otro cliente", 1);
    // the author is gone: the note and the call drop out of the list
    sql("DELETE FROM Usuarios WHERE User_Id = 3");

    clsDetalle d;
    EXPECT_EQ(textos(d.leoDetalle(7, GetParam().eliminoAuto, GetParam().ult12)), GetParam().esperados);
}

// The four cases are no filter, each filter alone and both together. The last passes -1 and 2, so
// a comparison with 1 would fail it, and keeps only what passes both filters.
INSTANTIATE_TEST_SUITE_P(Banderas, FiltrosHistoria, ::testing::Values(
    CasoFiltros{0, 0, {"un año y un día", "un año y una hora", "casi un año", "**x", "***x", "*****x", "***llamado"}},
    CasoFiltros{1, 0, {"un año y un día", "un año y una hora", "casi un año", "**x", "***llamado"}},
    CasoFiltros{0, 1, {"casi un año", "**x", "***x", "*****x", "***llamado"}},
    // a non-zero flag is on, whatever its value
    CasoFiltros{-1, 2, {"casi un año", "**x", "***llamado"}}));

TEST_F(HistoriaClientes, ColumnasDeNotaYDeLlamado)
{
    usuario(1, "ANA");
    usuario(2, "BETO");
    const QDateTime f1(QDate(2026, 5, 1), QTime(10, 0));
    const int n = nota(9, f1, "nota", 1, 2);
    const int m = nota(9, f1.addSecs(60), "sin editar", 1);
    // Dated thirty seconds after the first note and thirty before the second, so the list has to
    // interleave the two tables instead of giving one after the other.
    const int l = llamado(9, f1.addSecs(30), "consulta", 2);

    clsDetalle d;
    EXPECT_FALSE(d.leoDetalle(10, 0, 0)) << "a customer with neither notes nor calls";
    bd::RS rs = d.leoDetalle(9, 0, 0);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 3);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("Tabla").texto(), "D");
    EXPECT_EQ(rs->campo("Det_Id").entero(), n);
    EXPECT_EQ(rs->campo("Det_Cliente").entero(), 9);
    EXPECT_EQ(rs->campo("Det_Fecha").fechaHora(), f1);
    EXPECT_EQ(rs->campo("UAlta").texto(), "ANA");
    EXPECT_EQ(rs->campo("UModi").texto(), "BETO");
    rs->MoveNext();
    EXPECT_EQ(rs->campo("Tabla").texto(), "L");
    EXPECT_EQ(rs->campo("Det_Id").entero(), l);
    EXPECT_EQ(rs->campo("Det_Fecha").fechaHora(), f1.addSecs(30));
    // Calls have no creation or edit day of their own in the list; both columns come filled with
    // the null date, so readers need no special case for them.
    EXPECT_EQ(rs->campo("Det_FechaAlta").fechaHora(), FechaNula());
    EXPECT_EQ(rs->campo("Det_FechaModi").fechaHora(), FechaNula());
    EXPECT_EQ(rs->campo("Detalle").texto(), "consulta");
    EXPECT_EQ(rs->campo("UAlta").texto(), "BETO");
    // For a call the editor column is the text "0", while a note without an editor gives a null,
    // as checked below. Code that reads UModi has to expect both.
    EXPECT_EQ(rs->campo("UModi").texto(), "0");
    rs->MoveNext();
    EXPECT_EQ(rs->campo("Det_Id").entero(), m);
    EXPECT_TRUE(rs->campo("UModi").esNulo()) << "no editor yet";
}

// Every text the program writes by itself is an automatic note for the list's filter, and the
// case notes carry their number from the fifteenth character on.
TEST_F(HistoriaClientes, NotasAutomaticasSeFiltran)
{
    usuario(1, "ANA");
    const QDateTime t(QDate(2026, 7, 8), QTime(9, 5, 7));
    // A new automatic text has to be added to this list to be covered by the test.
    const QStringList automaticas{
        notas::CambioDe("Activo", "Baja"), notas::FacturaEnviada("a@b.com"), notas::DeudaAutomatica(),
        notas::DeudaEnviadaPor("ANA"), notas::ReciboEnviado("a@b.com"), notas::FacturaReenviada("a@b.com"),
        notas::MailDeudores(), notas::RenovacionConDeuda(t), notas::CasoAbierto(1234, t), notas::CasoCerrado(1234, t)};
    clsDetalle d;
    for (const QString& texto : automaticas) {
        d.Cliente = 4;
        d.Fecha = t;
        d.Detalle = texto;
        d.UserAlta = 1;
        ASSERT_TRUE(d.addDetalle()) << texto.toStdString();
    }
    EXPECT_EQ(textos(d.leoDetalle(4, 0, 0)).size(), automaticas.size());
    // With the filter on nothing is left, so the result is null: all ten texts begin with the
    // asterisks the filter looks for. One that lost them would show up here.
    EXPECT_FALSE(d.leoDetalle(4, 1, 0));
    EXPECT_EQ(notas::CasoAbierto(1234, t), "*** Caso Nro. 1234 Abierto 08/07/2026 09:05:07");
    // "*** Caso Nro. " is 14 characters long, so position 14, counted from zero, is where the
    // number starts. Changing the wording before it would shift the number.
    EXPECT_EQ(notas::CasoAbierto(1234, t).mid(14, 4), "1234");
    // This text stops at the minutes, so the 7 seconds of t are left out, unlike in the case
    // notes.
    EXPECT_EQ(notas::RenovacionConDeuda(t), "*** Renovación por FTP. No renovado. Envio de deuda 08/07/2026 09:05");
}

TEST_F(HistoriaClientes, FallasDevuelvenNada)
{
    clsDetalle d;
    // A read that fails gives the same null as one that finds nothing, and raises no dialog.
    EXPECT_FALSE(d.getDetalle("Det_Nada = 1", ""));
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    // The list reads notes and calls together, so losing one of the tables makes the whole read
    // fail, not just its part.
    sql("DROP TABLE Llamados");
    EXPECT_FALSE(d.leoDetalle(1, 0, 1));
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    sql("DROP TABLE Detalle");
    d.Detalle = "x";
    EXPECT_FALSE(d.addDetalle());
    // Writing, unlike reading, reports its failure: two messages, the second of them beginning
    // with the statement that failed. The exact count also shows that the failed reads above added
    // none.
    ASSERT_EQ(dialogos.mensajes().size(), 2);
    EXPECT_TRUE(dialogos.mensajes().at(1).startsWith("INSERT INTO Detalle"));
}
