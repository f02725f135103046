// The renewal records and the debt work tables on a real database.
#include "common/bdprueba.h"
#include "platform/fechas.h"
#include "platform/reloj.h"
#include "renewals/clsDeuda.h"
#include "renewals/clsRenovaciones.h"

namespace test_reno_p_clases_ {
QDateTime hoy() { return QDateTime(reloj::hoy(), QTime(0, 0)); }
} // namespace test_reno_p_clases_
using namespace test_reno_p_clases_;

class RenoPClases : public prueba::BdPrueba {
protected:
    int usuario(const QString& nombre)
    {
        qint64 id = 0;
        EXPECT_TRUE(cn().insertar("INSERT INTO Usuarios (User_Nombre) VALUES (?)", {bd::pTexto("n", 50, nombre)}, "User_Id", &id));
        return int(id);
    }
    void renovacion(int cli, const QDateTime& alta, int userAlta = 1)
    {
        ASSERT_TRUE(cn().ejecutar(
            "INSERT INTO Renovaciones (Ren_Cli, Ren_Fecha, Ren_FechaAlta, Ren_UserAlta, Ren_UserModi, Ren_Vto) VALUES (?,?,?,?,0,'032024')",
            {bd::pEntero("c", cli), bd::pFecha("f", alta), bd::pFecha("a", alta), bd::pEntero("u", userAlta)}));
    }
};

// The insert stamps its own columns whatever the caller set, reads the new key back (so an
// update right after it addresses the new row, not the one loaded before) and holds keys and
// codes above 16 bits; the update keeps the creation columns.
TEST_F(RenoPClases, AltaYCambioSobreLaFilaNueva)
{
    const int alta = usuario("Ana"), cambia = usuario("Beto");
    renovacion(40000, FechaNula());  // an older row the object loads first
    clsRenovaciones r;
    ASSERT_TRUE(r.getRenovaciones("Ren_Cli = 40000", ""));
    const int vieja = r.Id;

    r.Cli = 70000;
    r.Fecha = hoy();
    r.NroCli = "7000";
    r.Comentario = "Renovación anual";
    r.Meses = 0;
    r.Vto = "122026";
    r.UserAlta = alta;
    r.UserModi = 99;
    r.FechaAlta = QDateTime(QDate(2001, 1, 1), QTime(10, 0));
    r.FechaModi = QDateTime(QDate(2002, 2, 2), QTime(0, 0));
    ASSERT_TRUE(r.addRenovaciones());
    EXPECT_NE(r.Id, vieja);
    EXPECT_EQ(r.FechaAlta, hoy());
    EXPECT_EQ(r.FechaModi, FechaNula());
    EXPECT_EQ(r.UserModi, 0);
    EXPECT_EQ(valor("SELECT MAX(Ren_Id) FROM Renovaciones").toInt(), r.Id);

    r.Comentario = "Corregida";
    r.UserModi = cambia;
    r.UserAlta = 12345;  // never written by an update
    ASSERT_TRUE(r.updateRenovaciones());
    EXPECT_EQ(valor("SELECT Ren_Comentario FROM Renovaciones WHERE Ren_Id = " + QString::number(vieja)).toString(), "");

    clsRenovaciones l;
    ASSERT_TRUE(l.getRenovaciones("Ren_Id = " + QString::number(r.Id), ""));
    EXPECT_EQ(l.Cli, 70000);
    EXPECT_EQ(l.Comentario, "Corregida");
    EXPECT_EQ(l.FechaAlta, hoy());
    EXPECT_EQ(l.FechaModi, hoy());
    EXPECT_EQ(l.UserAlta, alta);
    EXPECT_EQ(l.UserModi, cambia);
    EXPECT_EQ(l.Vto, "122026");
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// Texts longer than their columns take the failure path with its two boxes, and nothing is
// written.
TEST_F(RenoPClases, TextoLargoFallaConSusCajas)
{
    struct Caso { const char* campo; QString clsRenovaciones::* m; QString valor; } casos[] = {
        {"NroCli", &clsRenovaciones::NroCli, "12345"},
        {"Comentario", &clsRenovaciones::Comentario, QString(51, 'x')},
        {"Vto", &clsRenovaciones::Vto, "0320245"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        dialogos.limpiar();
        clsRenovaciones r;
        r.Cli = 1;
        r.*c.m = c.valor;
        EXPECT_FALSE(r.addRenovaciones());
        ASSERT_EQ(dialogos.mostrados.size(), 2);
        EXPECT_TRUE(dialogos.mostrados[1].texto.startsWith("INSERT INTO Renovaciones"));
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Renovaciones").toInt(), 0);
}

// Reading: an empty condition lists everything; two rows leave the properties alone; null
// dates load as FechaNula; the display query drops a row whose creator is gone and shows a
// null changer for a row never changed; a malformed condition is a failure the caller can
// tell from no rows.
TEST_F(RenoPClases, LecturasYFallas)
{
    const int ana = usuario("Ana");
    renovacion(5, hoy(), ana);
    renovacion(5, hoy(), 9999);  // its creator was removed
    sql("INSERT INTO Renovaciones (Ren_Cli, Ren_UserAlta) VALUES (6, " + QString::number(ana) + ")");

    clsRenovaciones r;
    r.Comentario = "antes";
    bd::RS todos = r.getRenovaciones("  ", "Ren_Id");
    ASSERT_TRUE(todos);
    EXPECT_EQ(todos->RecordCount(), 3);
    EXPECT_EQ(r.Comentario, "antes");

    ASSERT_TRUE(r.getRenovaciones("Ren_Cli = 6", ""));
    EXPECT_EQ(r.Fecha, FechaNula());
    EXPECT_EQ(r.FechaModi, FechaNula());
    EXPECT_EQ(r.Vto, "");

    bd::RS l = r.leoRenovaciones("Ren_Cli = 5", "Ren_Fecha, Ren_Id");
    ASSERT_TRUE(l);
    ASSERT_EQ(l->RecordCount(), 1);
    EXPECT_EQ(l->campo("UAlta").texto(), "Ana");
    EXPECT_TRUE(l->campo("UModi").esNulo());
    EXPECT_FALSE(r.UltimaFallo());

    EXPECT_FALSE(r.getRenovaciones("Ren_Cli = 77", ""));
    EXPECT_FALSE(r.UltimaFallo());
    EXPECT_FALSE(r.getRenovaciones("Ren_Cli = = 5", ""));
    EXPECT_TRUE(r.UltimaFallo());
    EXPECT_FALSE(r.leoRenovaciones("", ""));  // the display query needs its condition
    EXPECT_TRUE(r.UltimaFallo());
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// Renewed this month: rows created from the 1st up to today count, the last day of the
// previous month does not; a failure still answers true but is told apart.
TEST_F(RenoPClases, SistemaRenovado)
{
    const QDate h = reloj::hoy();
    const QDateTime primero(QDate(h.year(), h.month(), 1), QTime(0, 0));
    renovacion(1, primero.addDays(-1));
    renovacion(2, primero);
    renovacion(3, hoy());
    renovacion(4, primero.addMonths(-2));
    renovacion(4, hoy().addDays(1));

    clsRenovaciones r;
    struct Caso { int cliente; bool renovado; } casos[] = {{1, false}, {2, true}, {3, true}, {4, false}, {70000, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cliente);
        EXPECT_EQ(r.SistemaRenovado(c.cliente), c.renovado);
        EXPECT_FALSE(r.UltimaFallo());
    }
    sql("DROP TABLE Renovaciones");
    EXPECT_TRUE(r.SistemaRenovado(1));
    EXPECT_TRUE(r.UltimaFallo());
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

class RenoPDeuda : public prueba::BdPrueba {
protected:
    static bool fila(clsDeuda& d, int cli, const char* tipo, int nro, const char* saldo, const QDate& fecha)
    {
        d.Cliente = cli;
        d.Tipo = tipo;
        d.Nro = nro;
        d.Importe = Moneda::desdeTexto(saldo);
        d.Saldo = Moneda::desdeTexto(saldo);
        d.Anterior = false;
        d.Fecha = fecha.startOfDay();
        return d.addDeuda();
    }
    static QList<int> numeros(bd::RS rs)
    {
        QList<int> n;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) n << rs->campo("Deu_Nro").entero();
        return n;
    }
};

// Two runs at once: each counts, reads and empties only its own rows, with its own orders.
TEST_F(RenoPDeuda, DosCorridasNoSeVen)
{
    clsDeuda a, b;
    EXPECT_NE(a.Corrida(), b.Corrida());
    EXPECT_EQ(a.CanFac(), 0);
    EXPECT_FALSE(a.UltimaFallo());
    ASSERT_TRUE(fila(a, 70000, "A", 3, "10,50", QDate(2024, 3, 1)));
    ASSERT_TRUE(fila(a, 70000, "B", 1, "20", QDate(2024, 1, 1)));
    ASSERT_TRUE(fila(a, 70000, "A", 2, "30", QDate(2024, 2, 1)));
    ASSERT_TRUE(fila(b, 70000, "A", 9, "99", QDate(2024, 5, 1)));
    ASSERT_TRUE(fila(b, 12, "A", 8, "1", QDate(2024, 5, 1)));
    EXPECT_EQ(a.CanFac(), 3);
    EXPECT_EQ(b.CanFac(), 2);

    EXPECT_EQ(numeros(a.getDeuda("Deu_Cliente=70000", "Deu_Fecha")), (QList<int>{1, 2, 3}));
    EXPECT_EQ(numeros(a.getDeuda("Deu_Cliente=70000", "Deu_Id desc")), (QList<int>{2, 1, 3}));
    EXPECT_EQ(numeros(b.getDeuda("", "Deu_Nro")), (QList<int>{8, 9}));

    // one row loads the properties
    clsDeuda c;
    ASSERT_TRUE(fila(c, 5, "N", 77, "12,34", QDate(2024, 6, 30)));
    c.Tipo.clear();
    c.Nro = 0;
    ASSERT_TRUE(c.getDeuda("", ""));
    EXPECT_EQ(c.Tipo, "N");
    EXPECT_EQ(c.Nro, 77);
    EXPECT_EQ(c.Saldo, Moneda::desdeTexto("12,34"));
    EXPECT_EQ(c.Fecha.date(), QDate(2024, 6, 30));

    EXPECT_FALSE(a.BorroTabla());
    EXPECT_EQ(a.CanFac(), 3);
    ASSERT_TRUE(a.Vaciar());
    EXPECT_EQ(a.CanFac(), 0);
    EXPECT_EQ(b.CanFac(), 2);

    EXPECT_FALSE(a.getDeuda("Deu_Cliente = = 1", ""));
    EXPECT_TRUE(a.UltimaFallo());
    EXPECT_FALSE(a.getDeuda("Deu_Cliente = 1", ""));
    EXPECT_FALSE(a.UltimaFallo());
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// A run's rows go with its object; a failed count is told from an empty run.
TEST_F(RenoPDeuda, FilasSeVanConLaCorridaYFallaDelConteo)
{
    {
        clsDeuda a;
        clsDeuda2 d2;
        ASSERT_TRUE(fila(a, 1, "A", 1, "5", QDate(2024, 1, 1)));
        d2.Cli = 1;
        d2.SaldoIni = d2.SaldoFin = Moneda::desdeTexto("5000");
        ASSERT_TRUE(d2.addDeuda());
        ASSERT_TRUE(d2.getDeuda("D2_Cli=1", ""));
        EXPECT_EQ(d2.SaldoFin, Moneda::desdeTexto("5000"));
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Deuda").toInt(), 1);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Deuda2").toInt(), 1);
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Deuda").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Deuda2").toInt(), 0);

    clsDeuda b;
    sql("DROP TABLE Deuda");
    EXPECT_EQ(b.CanFac(), 0);
    EXPECT_TRUE(b.UltimaFallo());
}

// An insert the database refuses leaves no row and shows the error and the statement; a
// type of more than one character is refused the same way.
TEST_F(RenoPDeuda, AltaRechazadaNoDejaFila)
{
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION rechazo_deuda() RETURNS trigger AS $$ BEGIN "
            "IF NEW.Deu_Nro = 666 THEN RAISE EXCEPTION 'rechazada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER tr_rechazo_deuda BEFORE INSERT ON Deuda FOR EACH ROW EXECUTE FUNCTION rechazo_deuda()");
    } else {
        sql("CREATE TRIGGER tr_rechazo_deuda BEFORE INSERT ON Deuda WHEN NEW.Deu_Nro = 666 "
            "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
    }
    clsDeuda d;
    EXPECT_FALSE(fila(d, 1, "A", 666, "1", QDate(2024, 1, 1)));
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_TRUE(dialogos.mostrados[1].texto.startsWith("INSERT INTO Deuda"));
    EXPECT_FALSE(d.conexion().enTransaccion());
    dialogos.limpiar();
    EXPECT_FALSE(fila(d, 1, "AB", 1, "1", QDate(2024, 1, 1)));
    EXPECT_EQ(dialogos.mostrados.size(), 2);
    // the object goes on working after a refusal
    EXPECT_TRUE(fila(d, 1, "A", 2, "1", QDate(2024, 1, 1)));
    EXPECT_EQ(d.CanFac(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Deuda").toInt(), 1);
}

// On a lent connection inside the caller's transaction the rows belong to that transaction.
TEST_F(RenoPDeuda, ConexionPrestadaEnTransaccion)
{
    ASSERT_TRUE(cn().iniciarTransaccion());
    {
        clsDeuda d(cn());
        ASSERT_TRUE(fila(d, 1, "A", 1, "1", QDate(2024, 1, 1)));
        EXPECT_EQ(d.CanFac(), 1);
        EXPECT_TRUE(cn().enTransaccion());
        ASSERT_TRUE(cn().deshacer());
        EXPECT_EQ(d.CanFac(), 0);
    }
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}
