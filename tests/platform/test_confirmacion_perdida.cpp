// A transaction whose COMMIT's answer is lost with the connection: the check it registered,
// asked on a new connection, tells whether it was stored; nothing is told as not written that
// was, and what cannot be told yet is kept to be asked again.
#include "common/corteconfirmar.h"
#include "platform/db/pool.h"

using namespace prueba;

namespace {
const char* const TABLA = "CREATE TABLE t_cobros (id INTEGER PRIMARY KEY, importe NUMERIC(19,4))";

// Whether the row of key id is stored, read on c.
bd::SiSeGrabo filaGuardada(qint64 id)
{
    return [id](bd::Conexion& c) -> std::optional<bool> {
        bool ok = false;
        const QVariant n = c.valor("SELECT COUNT(*) FROM t_cobros WHERE id = ?", {bd::pEntero("id", id)}, &ok);
        if (!ok) return std::nullopt;
        return n.toInt() > 0;
    };
}

// One save on the workstation's handle h: the row id with its check; alDeshacer notes a rollback.
bool grabar(bd::Conexion& h, qint64 id, bool* deshecha, int* chequeos = nullptr)
{
    if (!h.iniciarTransaccion()) return false;
    h.alDeshacer([deshecha] { *deshecha = true; });
    h.alPerderseLaRespuesta([id, chequeos](bd::Conexion& c) {
        if (chequeos) ++*chequeos;
        return filaGuardada(id)(c);
    });
    if (!h.ejecutar("INSERT INTO t_cobros (id, importe) VALUES (?, 1250000.75)", {bd::pEntero("id", id)})) {
        h.deshacer();
        return false;
    }
    return h.confirmar([] { return bd::loAnotado; });
}
} // namespace

class ConfirmacionPerdida : public BdPrueba {
protected:
    void TearDown() override
    {
        bd::pool::vaciar();
        BdPrueba::TearDown();
    }
};

// On both databases: a COMMIT that answers never runs the check, and a kept doubt, asked on a
// connection of its own, reads the key as stored, not stored, or cannot tell with the database
// out of reach.
TEST_F(ConfirmacionPerdida, ElChequeoSoloCorreSinRespuestaYLaDudaSeResuelvePorLaClave)
{
    sql(TABLA);
    auto h = bd::pool::deLaEstacion(cn().cadena());
    bool deshecha = false;
    int chequeos = 0;
    ASSERT_TRUE(grabar(*h, 101, &deshecha, &chequeos)) << h->error().descripcion.toStdString();
    EXPECT_EQ(chequeos, 0);
    EXPECT_FALSE(h->sinSaberSiSeGrabo());
    EXPECT_FALSE(deshecha);

    const QString lejos = usaPostgres() ? "Provider=PostgreSQL;Data Source=127.0.0.1,1;Initial Catalog=x;User ID=x;Password=x"
                                        : "Provider=SQLite;Data Source=" + carpeta() + "/no/hay;Initial Catalog=x";
    struct Caso { const char* nombre; QString cadena; qint64 id; std::optional<bool> esperado; };
    const Caso casos[] = {
        {"guardada", cn().cadena(), 101, true},
        {"no guardada", cn().cadena(), 102, false},
        {"base fuera de alcance", lejos, 101, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const bd::Duda d{c.cadena, 0, {filaGuardada(c.id)}};
        EXPECT_EQ(d.resolver(), c.esperado);
    }
    // without a check nothing can be told
    EXPECT_FALSE((bd::Duda{cn().cadena(), 0, {}}.resolver()).has_value());
}

// PostgreSQL, the connection cut at the COMMIT: after the server stored it (confirmar true, the
// row once), before it reached the server (false, the database told lost, the rollback's
// callbacks run), and after it stored it with the server then out of reach (false, not known,
// the doubt asked again once it is back says stored). A transaction without a check whose
// answer is lost is never told as not stored.
TEST_F(ConfirmacionPerdida, ElCorteEnElCommitDiceSiSeGrabo)
{
    if (!usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    sql(TABLA);
    CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    auto h = bd::pool::deLaEstacion(CadenaConexion);
    struct Caso { const char* nombre; bool llega, caer; qint64 id; bool ok, sinSaber; int filas; };
    const Caso casos[] = {
        {"respuesta perdida", true, false, 201, true, false, 1},
        {"cortado antes", false, false, 202, false, false, 0},
        {"respuesta perdida y base caída", true, true, 203, false, true, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(corte.cortar(c.llega, c.caer));
        bool deshecha = false;
        EXPECT_EQ(grabar(*h, c.id, &deshecha), c.ok) << h->error().descripcion.toStdString();
        EXPECT_TRUE(corte.cortado());
        EXPECT_EQ(h->sinSaberSiSeGrabo(), c.sinSaber);
        EXPECT_EQ(h->faltoLaBase(), !c.ok);
        EXPECT_EQ(deshecha, !c.ok);
        EXPECT_EQ(h->duda().hay(), c.sinSaber);
        ASSERT_TRUE(corte.volver());
        if (c.sinSaber) EXPECT_EQ(h->duda().resolver(), std::optional<bool>(true));
        EXPECT_EQ(valor("SELECT COUNT(*) FROM t_cobros WHERE id = " + QString::number(c.id)).toInt(), c.filas);
    }
    // the handle saves again as usual
    bool deshecha = false;
    EXPECT_TRUE(grabar(*h, 204, &deshecha)) << h->error().descripcion.toStdString();

    ASSERT_TRUE(corte.cortar(true));
    ASSERT_TRUE(h->iniciarTransaccion());
    ASSERT_TRUE(h->ejecutar("INSERT INTO t_cobros (id, importe) VALUES (205, -3500.5)"));
    EXPECT_FALSE(h->confirmar([] { return bd::sinClave(); }));
    EXPECT_TRUE(h->sinSaberSiSeGrabo());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM t_cobros WHERE id = 205").toInt(), 1);
}

// PostgreSQL, a write outside a transaction (stored as it runs) whose answer is lost with the
// connection: never told as not stored, whether the statement was kept or run straight. A write
// on a session the server ended while it was idle never went out there: it runs once on a new
// one. Inside a transaction the lost connection takes the write back.
TEST_F(ConfirmacionPerdida, UnaEscrituraSueltaSinRespuestaNoSeDaPorNoGrabada)
{
    if (!usaPostgres()) GTEST_SKIP() << "una sentencia de SQLite devuelve su resultado";
    sql(TABLA);
    sql("INSERT INTO t_cobros (id, importe) VALUES (300, 18150), (301, 4210.35)");
    CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    auto h = bd::pool::deLaEstacion(CadenaConexion);
    auto filas = [&](const char* donde) { return valor(QString("SELECT COUNT(*) FROM t_cobros WHERE ") + donde).toInt(); };
    struct Caso { const char* nombre; QString sql; QList<bd::Parametro> ps; const char* fila; int filas; };
    const Caso casos[] = {
        {"alta guardada", "INSERT INTO t_cobros (id, importe) VALUES (?, 1250000.75)", {bd::pEntero("id", 310)}, "id = 310", 1},
        {"alta directa", "INSERT INTO t_cobros (id, importe) VALUES (311, -3500.5)", {}, "id = 311", 1},
        {"cambio", "UPDATE t_cobros SET importe = ? WHERE id = 300", {bd::pDoble("importe", 36300)},
         "id = 300 AND importe = 36300", 1},
        {"baja", "DELETE FROM t_cobros WHERE id = ?", {bd::pEntero("id", 301)}, "id = 301", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // the statement kept once already, so that its run is an EXECUTE of a prepared one
        if (!c.ps.isEmpty()) h->consultar("SELECT COUNT(*) FROM t_cobros WHERE id = ?", {bd::pEntero("id", 0)});
        ASSERT_TRUE(corte.cortarEscritura());
        EXPECT_FALSE(h->ejecutar(c.sql, c.ps));
        EXPECT_TRUE(corte.cortado());
        EXPECT_TRUE(h->faltoLaBase());
        EXPECT_TRUE(h->sinSaberSiSeGrabo());
        EXPECT_EQ(filas(c.fila), c.filas);
    }

    // an insert that reads its key back is the same
    ASSERT_TRUE(corte.cortarEscritura());
    qint64 id = 0;
    EXPECT_FALSE(h->insertar("INSERT INTO t_cobros (id, importe) VALUES (320, 999.99)", {}, "id", &id));
    EXPECT_TRUE(corte.cortado());
    EXPECT_TRUE(h->sinSaberSiSeGrabo());
    EXPECT_EQ(filas("id = 320"), 1);

    // the sessions ended by the server while idle: the write never went out on the ended one,
    // and goes once on a new one
    ASSERT_TRUE(h->ejecutar("UPDATE t_cobros SET importe = 1 WHERE id = 0"));
    ASSERT_TRUE(CortarSesiones(cn()));
    EXPECT_TRUE(h->ejecutar("INSERT INTO t_cobros (id, importe) VALUES (?, 73.1)", {bd::pEntero("id", 330)}))
        << h->error().descripcion.toStdString();
    EXPECT_FALSE(h->faltoLaBase());
    EXPECT_FALSE(h->sinSaberSiSeGrabo());
    EXPECT_EQ(filas("id = 330"), 1);

    // inside a transaction: taken back with the connection
    ASSERT_TRUE(h->iniciarTransaccion());
    ASSERT_TRUE(corte.cortarEscritura());
    EXPECT_FALSE(h->ejecutar("INSERT INTO t_cobros (id, importe) VALUES (?, 73.1)", {bd::pEntero("id", 340)}));
    EXPECT_TRUE(corte.cortado());
    EXPECT_FALSE(h->sinSaberSiSeGrabo());
    h->deshacer();
    EXPECT_EQ(filas("id = 340"), 0);

    // and the next write is stored as usual
    EXPECT_TRUE(h->ejecutar("INSERT INTO t_cobros (id, importe) VALUES (?, 73.1)", {bd::pEntero("id", 350)}))
        << h->error().descripcion.toStdString();
    EXPECT_EQ(filas("id = 350"), 1);
}

// The cut ordered for the next write passes over reads that name a write in their text or values
// (a case's note, a common table expression), straight or kept: the write after them is the one
// cut.
TEST_F(ConfirmacionPerdida, ElCorteDeUnaEscrituraNoTomaUnaLectura)
{
    if (!usaPostgres()) GTEST_SKIP() << "solo un servidor corta sesiones";
    sql("CREATE TABLE t_notas (id INTEGER PRIMARY KEY, nota VARCHAR(80))");
    sql("INSERT INTO t_notas (id, nota) VALUES (1, 'Vázquez: update de QEL 4.2'), (2, 'Quiroga delete de duplicados')");
    CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    auto h = bd::pool::deLaEstacion(CadenaConexion);
    ASSERT_TRUE(corte.cortarEscritura());
    struct Caso { const char* nombre; QString sql; QList<bd::Parametro> ps; };
    const Caso lecturas[] = {
        {"directa", "SELECT COUNT(*) FROM t_notas WHERE nota = 'Vázquez: update de QEL 4.2'", {}},
        {"guardada", "SELECT COUNT(*) FROM t_notas WHERE nota = ?", {bd::pTexto("nota", 80, "Quiroga delete de duplicados")}},
        {"con tabla común", "WITH q AS (SELECT id FROM t_notas WHERE nota LIKE '%update%') SELECT COUNT(*) FROM q", {}},
    };
    for (const Caso& c : lecturas) {
        SCOPED_TRACE(c.nombre);
        bool ok = false;
        EXPECT_EQ(h->valor(c.sql, c.ps, &ok).toInt(), 1);
        EXPECT_TRUE(ok) << h->error().descripcion.toStdString();
    }
    EXPECT_FALSE(h->ejecutar("UPDATE t_notas SET nota = ? WHERE id = 1", {bd::pTexto("nota", 80, "Hecho")}));
    EXPECT_TRUE(corte.cortado());
    EXPECT_TRUE(h->sinSaberSiSeGrabo());
}
