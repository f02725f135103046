// A workstation that took a second connection for a while (a window read while another's
// transaction was open) holds one again once the pool has rested for its wait; the wait only
// runs while the program waits for the user, so the test sets it to nothing and lets the events
// through when it means the workstation to rest.
#include "common/bdprueba.h"
#include "common/pares.h"
#include "platform/db/pool.h"
#include "shell/globales.h"
#include <QCoreApplication>

using namespace prueba;

class PoolReposo : public BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        bd::pool::vaciar();
        bd::pool::fijarEsperaOciosas(0);
    }
    void TearDown() override
    {
        bd::pool::fijarEsperaOciosas(bd::pool::ESPERA_OCIOSAS_MS);
        bd::pool::vaciar();
        BdPrueba::TearDown();
    }
    // The program's connections on the server, the test's own checking one apart.
    int enElServidor()
    {
        return valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()").toInt();
    }
};

TEST_F(PoolReposo, LaSegundaConexionSeCierraAlDescansar)
{
    const QString cadena = CadenaConexion;
    sql("CREATE TABLE t_reposo (n INTEGER)");
    std::unique_ptr<bd::Conexion> ventana = bd::pool::deLaEstacion(cadena);
    ASSERT_TRUE(ventana->abierta()) << ventana->error().descripcion.toStdString();
    ASSERT_EQ(ventana->valor("SELECT COUNT(*) FROM t_reposo").toInt(), 0);
    const qint64 antes = bd::pool::abiertas();
    {
        // a store's transaction takes the shared connection; a window reads meanwhile
        bd::Prestada guardado(cadena);
        ASSERT_TRUE(guardado->iniciarTransaccion());
        ASSERT_TRUE(guardado->ejecutar("INSERT INTO t_reposo (n) VALUES (1250)"));
        bool ok = false;
        EXPECT_EQ(ventana->valor("SELECT COUNT(*) FROM t_reposo", {}, &ok).toInt(), 0);
        EXPECT_TRUE(ok) << ventana->error().descripcion.toStdString();
        ASSERT_TRUE(guardado->confirmar([] { return bd::sinClave(); }));
    }
    // two while the workstation works: no event has gone through yet
    EXPECT_EQ(bd::pool::abiertas(), antes + 1);
    EXPECT_EQ(bd::pool::ociosas(cadena), 1);
    if (usaPostgres()) EXPECT_EQ(enElServidor(), 2);

    // at rest: the idle one closes, the shared one stays (a backend shows a moment after its
    // client left)
    int quedan = -1;
    EXPECT_TRUE(Esperar([&] {
        QCoreApplication::processEvents();
        quedan = usaPostgres() ? enElServidor() : 1;
        return bd::pool::ociosas(cadena) == 0 && quedan == 1;
    })) << "ociosas " << bd::pool::ociosas(cadena) << ", en el servidor " << quedan;

    // and the workstation goes on over the one left, without opening another
    EXPECT_EQ(ventana->valor("SELECT SUM(n) FROM t_reposo").toInt(), 1250);
    EXPECT_EQ(bd::pool::abiertas(), antes + 1);
}
