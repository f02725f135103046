// A workstation that stops answering holds nothing on the server for long: every server
// connection the program opens (the shared one, one lent for a transaction, one of its own)
// carries the keepalive limits, on the server's side and on its own, and a limit on waiting
// inside a transaction, past which the server ends the session and frees its locks.
#include "common/bdprueba.h"
#include "common/pares.h"
#include "platform/db/pool.h"
#include "platform/db/vida.h"
#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace prueba;

namespace {

// The limits as the server applies them to the session c runs on (the server reads the
// keepalive ones back from its socket).
QStringList limites(bd::Conexion& c)
{
    bd::RS rs = c.consultar("SELECT name, setting FROM pg_settings WHERE name IN ('tcp_keepalives_idle', "
                            "'tcp_keepalives_interval', 'tcp_keepalives_count', 'tcp_user_timeout', "
                            "'idle_in_transaction_session_timeout') ORDER BY name");
    QStringList l;
    if (!rs) return {c.error().descripcion};
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) l << rs->campo(0).texto() + "=" + rs->campo(1).texto();
    return l;
}

// Probed after a minute of silence, every 10 seconds, given up after 6: two minutes; five
// minutes idle inside a transaction.
const QStringList ESPERADOS = {"idle_in_transaction_session_timeout=300000", "tcp_keepalives_count=6",
                               "tcp_keepalives_idle=60", "tcp_keepalives_interval=10", "tcp_user_timeout=120000"};

// The workstation's own side of the socket.
QList<int> sondeoPropio(bd::Conexion& c)
{
    const int fd = c.sesionPG() ? PQsocket(c.sesionPG()) : -1;
    QList<int> v;
    const std::pair<int, int> opciones[] = {{SOL_SOCKET, SO_KEEPALIVE}, {IPPROTO_TCP, TCP_KEEPIDLE}, {IPPROTO_TCP, TCP_KEEPINTVL},
                                            {IPPROTO_TCP, TCP_KEEPCNT}};
    for (auto [nivel, opcion] : opciones) {
        int x = -1;
        socklen_t n = sizeof x;
        if (fd < 0 || getsockopt(fd, nivel, opcion, &x, &n) != 0) x = -1;
        v << x;
    }
    return v;
}

} // namespace

class VidaConexion : public BdPrueba {
protected:
    void TearDown() override
    {
        bd::fijarTransaccionOciosa(0);
        bd::pool::vaciar();
        BdPrueba::TearDown();
    }
};

TEST_F(VidaConexion, CadaConexionDelServidorLlevaSusLimites)
{
    if (!usaPostgres()) GTEST_SKIP() << "SQLite has no server connection";
    const QString cadena = cn().cadena();
    auto manija = bd::pool::deLaEstacion(cadena);
    ASSERT_TRUE(manija->abierta()) << manija->error().descripcion.toStdString();
    EXPECT_EQ(limites(*manija), ESPERADOS) << "the shared connection";

    // a transaction takes the shared connection; the handles' reads go on over a new one
    ASSERT_TRUE(manija->iniciarTransaccion());
    EXPECT_EQ(limites(*manija), ESPERADOS) << "the lent connection";
    auto otra = bd::pool::deLaEstacion(cadena);
    EXPECT_NE(otra->valor("SELECT pg_backend_pid()").toInt(), manija->valor("SELECT pg_backend_pid()").toInt());
    EXPECT_EQ(limites(*otra), ESPERADOS) << "the shared connection opened beside the transaction";
    ASSERT_TRUE(manija->deshacer());

    bd::Conexion propia(cadena);
    ASSERT_TRUE(propia.abrir());
    EXPECT_EQ(limites(propia), ESPERADOS) << "a connection of its own";
    EXPECT_EQ(sondeoPropio(propia), (QList<int>{1, 60, 10, 6})) << "the workstation's side";
}

// A session left inside a transaction past the limit is ended by the server: the series'
// numbering lock it held is free for another workstation, and the handle's next statement
// meets the session gone and rolls back; the handle works again afterwards. A billing run's
// lock, held by its session outside any transaction, stays meanwhile.
TEST_F(VidaConexion, TransaccionOciosaTerminaYSueltaElCerrojoDeNumeracion)
{
    if (!usaPostgres()) GTEST_SKIP() << "SQLite has no server session to end";
    bd::fijarTransaccionOciosa(300);
    bd::pool::vaciar();
    bd::Conexion corrida(cn().cadena());
    ASSERT_TRUE(corrida.abrir());
    ASSERT_TRUE(corrida.valor("SELECT pg_try_advisory_lock(4106, 7401)").toBool());
    auto manija = bd::pool::deLaEstacion(cn().cadena());
    ASSERT_TRUE(manija->iniciarTransaccion());
    ASSERT_TRUE(manija->consultar("SELECT pg_advisory_xact_lock(4104, 7401)"));
    EXPECT_TRUE(Esperar([&] { return cn().valor("SELECT pg_try_advisory_xact_lock(4104, 7401)").toBool(); }))
        << "the idle transaction's lock is freed";
    EXPECT_FALSE(manija->ejecutar("UPDATE Clientes SET Cli_Nombre = Cli_Nombre WHERE Cli_Cod = -1"));
    manija->deshacer();
    EXPECT_EQ(manija->valor("SELECT 1").toInt(), 1) << manija->error().descripcion.toStdString();
    EXPECT_FALSE(cn().valor("SELECT pg_try_advisory_lock(4106, 7401)").toBool()) << "the run's lock stays";
    EXPECT_EQ(corrida.valor("SELECT 1").toInt(), 1) << corrida.error().descripcion.toStdString();
}
