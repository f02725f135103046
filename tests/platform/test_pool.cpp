#include "common/bdprueba.h"
#include "platform/db/pool.h"
#include <QSqlQuery>
#include <optional>
#include <thread>

using namespace prueba;

class Pool : public BdPrueba {
protected:
    void TearDown() override
    {
        bd::pool::vaciar();
        BdPrueba::TearDown();
    }
};

TEST_F(Pool, DevueltaSeVuelveAPrestarYLasOciosasTienenTope)
{
    const qint64 antes = bd::pool::abiertas();
    QString primera;
    {
        bd::Prestada a(cn().cadena());
        ASSERT_TRUE(a->abierta());
        primera = a->db().connectionName();
    }
    {
        bd::Prestada b(cn().cadena());
        EXPECT_EQ(b->db().connectionName(), primera);
    }
    EXPECT_EQ(bd::pool::abiertas(), antes + 1);

    std::vector<std::unique_ptr<bd::Conexion>> varias;
    for (int i = 0; i < 6; ++i) varias.push_back(bd::pool::tomar(cn().cadena()));
    for (auto& c : varias) bd::pool::devolver(std::move(c));
    EXPECT_EQ(bd::pool::ociosas(cn().cadena()), bd::pool::MAX_OCIOSAS_POR_CADENA);
}

// A connection that ends its use inside a transaction, open or failed, tracked or begun by a
// statement of its own, is never given to the next taker.
TEST_F(Pool, ConexionDentroDeUnaTransaccionNoSePresta)
{
    sql("CREATE TABLE t_pool (n INTEGER)");
    struct Caso { const char* nombre; std::function<void(bd::Conexion&)> dejar; };
    const Caso casos[] = {
        {"abierta", [](bd::Conexion& c) { c.iniciarTransaccion(); c.ejecutar("INSERT INTO t_pool (n) VALUES (1)"); }},
        {"fallida", [](bd::Conexion& c) { c.iniciarTransaccion(); c.ejecutar("INSERT INTO t_pool (n) VALUES (2)"); c.ejecutar("SELEC mal"); }},
        {"propia", [](bd::Conexion& c) { c.ejecutar("BEGIN"); c.ejecutar("INSERT INTO t_pool (n) VALUES (3)"); }},
        // begun and only read: SQLite takes no lock yet
        {"propia, solo leída", [](bd::Conexion& c) { c.ejecutar("BEGIN"); c.consultar("SELECT COUNT(*) FROM t_pool"); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        bd::pool::vaciar();
        QString usada;
        {
            bd::Prestada a(cn().cadena());
            ASSERT_TRUE(a->abierta());
            usada = a->db().connectionName();
            caso.dejar(*a);
        }
        bd::Prestada b(cn().cadena());
        ASSERT_TRUE(b->abierta());
        EXPECT_NE(b->db().connectionName(), usada);
        EXPECT_FALSE(b->enTransaccion());
        // the next object works, and nothing of the abandoned transaction was kept
        EXPECT_TRUE(b->ejecutar("INSERT INTO t_pool (n) VALUES (10)")) << b->error().descripcion.toStdString();
        EXPECT_EQ(valor("SELECT COUNT(*) FROM t_pool WHERE n < 10").toInt(), 0);
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM t_pool WHERE n = 10").toInt(), 4);
}

// A connection whose last read left the end of its result unread (the driver reads rows one at a
// time) is lent to the next transaction as it is, not replaced by a new one at every save.
TEST_F(Pool, UnaLecturaLeidaHastaSuUltimaFilaNoCierraLaConexion)
{
    sql("CREATE TABLE t_pool (n INTEGER)");
    sql("INSERT INTO t_pool (n) VALUES (1), (2), (3)");
    auto manija = bd::pool::deLaEstacion(cn().cadena());
    ASSERT_TRUE(manija->abierta());
    ASSERT_TRUE(manija->consultar("SELECT n FROM t_pool WHERE n > ?", {bd::pEntero("n", 0)}));
    const qint64 antes = bd::pool::abiertas();
    for (int i = 0; i < 20; ++i) {
        bd::RS rs = manija->consultar("SELECT n FROM t_pool WHERE n = ?", {bd::pEntero("n", 1 + i % 3)});
        ASSERT_TRUE(rs);
        ASSERT_EQ(rs->RecordCount(), 1);
        ASSERT_TRUE(manija->iniciarTransaccion()) << manija->error().descripcion.toStdString();
        ASSERT_TRUE(manija->ejecutar("UPDATE t_pool SET n = n WHERE n = ?", {bd::pEntero("n", 1 + i % 3)}));
        ASSERT_TRUE(manija->confirmar([] { return bd::sinClave(); }));
    }
    // the shared one, lent to the first transaction, and at most one more for the reads meanwhile
    EXPECT_LE(bd::pool::abiertas(), antes + 1);
}

// A connection given back while a read on it still has rows to come is lent to the next
// transaction as it is: the transaction begins outside any other and stores its work, and the
// abandoned read ends without taking the transaction's rows.
TEST_F(Pool, UnaLecturaAMedioLeerNoQuedaDentroDeLaTransaccionSiguiente)
{
    sql("CREATE TABLE t_pool (n INTEGER)");
    QStringList filas;
    for (int i = 1; i <= 3000; ++i) filas << QString("(%1)").arg(i);
    sql("INSERT INTO t_pool (n) VALUES " + filas.join(", "));
    auto manija = bd::pool::deLaEstacion(cn().cadena());
    ASSERT_TRUE(manija->abierta());
    std::optional<bd::Prestada> p;
    p.emplace(cn().cadena());
    QSqlQuery q((*p)->db());
    q.setForwardOnly(true);
    ASSERT_TRUE(q.exec("SELECT n FROM t_pool ORDER BY n"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    const qint64 antes = bd::pool::abiertas();
    p.reset();
    ASSERT_TRUE(manija->iniciarTransaccion()) << manija->error().descripcion.toStdString();
    ASSERT_TRUE(manija->ejecutar("INSERT INTO t_pool (n) VALUES (?)", {bd::pEntero("n", -1250)}));
    int mas = 0;
    while (q.next() && mas < 5000) ++mas;
    EXPECT_LT(mas, 5000);
    ASSERT_TRUE(manija->confirmar([] { return bd::sinClave(); })) << manija->error().descripcion.toStdString();
    q = QSqlQuery();
    EXPECT_EQ(bd::pool::abiertas(), antes);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM t_pool").toInt(), 3001);
    EXPECT_EQ(valor("SELECT MIN(n) FROM t_pool").toInt(), -1250);
    // and the connection serves on
    ASSERT_TRUE(manija->iniciarTransaccion()) << manija->error().descripcion.toStdString();
    ASSERT_TRUE(manija->ejecutar("DELETE FROM t_pool WHERE n < ?", {bd::pEntero("n", 0)}));
    ASSERT_TRUE(manija->confirmar([] { return bd::sinClave(); }));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM t_pool").toInt(), 3000);
}

// A thread of its own (not the application's) that takes a connection after the application's
// thread used the pool gets one of its own, never the pool's idle one, and its give-back leaves
// the pool as it was; the application's thread then finds its idle one again.
TEST_F(Pool, OtroHiloNoTomaNiDevuelveLasDelPool)
{
    QString ociosa, compartida;
    {
        // the first given back becomes the shared one, the second an idle one
        bd::Prestada a(cn().cadena()), b(cn().cadena());
        ASSERT_TRUE(a->abierta() && b->abierta());
        ociosa = a->db().connectionName();
        compartida = b->db().connectionName();
    }
    const int antes = bd::pool::ociosas(cn().cadena());
    ASSERT_GE(antes, 1);
    QString suya, error;
    int ociosasEnElHilo = -1, ociosasDespues = -1;
    bool leyo = false;
    std::thread hilo([&] {
        for (int vez = 0; vez < 2; ++vez) {
            std::unique_ptr<bd::Conexion> c = bd::pool::tomar(cn().cadena());
            suya = c->db().connectionName();
            ociosasEnElHilo = bd::pool::ociosas(cn().cadena());
            leyo = c->valor("SELECT 1").toInt() == 1;
            if (!leyo) error = c->error().descripcion;
            bd::pool::devolver(std::move(c));
            ociosasDespues = bd::pool::ociosas(cn().cadena());
        }
    });
    hilo.join();
    EXPECT_TRUE(leyo) << error.toStdString();
    EXPECT_NE(suya, ociosa);
    EXPECT_NE(suya, compartida);
    EXPECT_EQ(ociosasEnElHilo, antes);
    EXPECT_EQ(ociosasDespues, antes);
    bd::Prestada c(cn().cadena());
    EXPECT_TRUE(c->db().connectionName() == ociosa || c->db().connectionName() == compartida);
}
