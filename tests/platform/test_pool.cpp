#include "common/bdprueba.h"
#include "platform/db/pool.h"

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
        ASSERT_TRUE(manija->confirmar());
    }
    // the shared one, lent to the first transaction, and at most one more for the reads meanwhile
    EXPECT_LE(bd::pool::abiertas(), antes + 1);
}
