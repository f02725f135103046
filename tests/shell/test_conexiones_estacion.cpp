// The server connections one workstation holds: one shared by every window for what it reads
// and writes outside a transaction, and one more for each transaction while it lasts.
#include "billing/CorridaFacturacion.h"
#include "common/pares.h"
#include "common/ventanaprueba.h"
#include "platform/db/pool.h"
#include "shell/ClaseDatos.h"
#include "shell/mdiMenu.h"
#include <QPointer>

using namespace prueba;

namespace {

class ConexionesEstacion : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        bd::pool::vaciar();
        valor("SELECT 1");   // the test's own connection, open before the count
        antes_ = bd::Conexion::abiertasAhora();
    }
    void TearDown() override
    {
        VentanaPrueba::TearDown();
        bd::pool::vaciar();
    }

    // Connections of the workstation: on PostgreSQL the server's sessions on the test's
    // database (the test's own checking one apart), once the server has ended those the
    // program closed; on SQLite the files the program opened since the test began and holds.
    int deLaEstacion(int hasta = 2)
    {
        if (!usaPostgres()) return bd::Conexion::abiertasAhora() - antes_;
        int n = 0;
        Esperar([&] {
            n = valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                      "AND pid <> pg_backend_pid()").toInt();
            return n <= hasta;
        });
        return n;
    }

    // Runs f from the event loop, as another window's click does while a window waits in it.
    static void enElBucle(const std::function<void()>& f)
    {
        bool hecho = false;
        QMetaObject::invokeMethod(qApp, [&] { f(); hecho = true; }, Qt::QueuedConnection);
        while (!hecho) ui::DoEvents();
    }

private:
    int antes_ = 0;
};

TEST_F(ConexionesEstacion, PrincipalFacturaCobranzaYDiezVentanasMasUsanALoSumoDos)
{
    for (const char* fila : {"INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Oficina Central')",
                             "INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Retira en oficina')",
                             "INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Zona Norte')",
                             "INSERT INTO Empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Servicios Contables SRL')",
                             "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Email) VALUES (1503, 'Ferretería Norte SA', '')"})
        sql(fila);
    IdUsuario = 1;
    ASSERT_TRUE(mdiMenu::Abrir());
    ui::fijarGuionModal([](ui::Formulario*) {});
    QList<QPointer<ui::Formulario>> abiertas;
    for (const char* nombre : {"frmFactu", "frmCobranza"}) {
        QPointer<ui::Formulario> f = ui::Mostrar(nombre);
        QCoreApplication::processEvents();
        ASSERT_TRUE(f && f->isVisible()) << nombre;
        abiertas << f;
    }
    for (const QString& nombre : ui::ventanasRegistradas()) {
        if (abiertas.size() == 12) break;
        if (nombre == "frmLogin" || nombre == "frmFactu" || nombre == "frmCobranza") continue;
        QPointer<ui::Formulario> f = ui::Mostrar(nombre);
        QCoreApplication::processEvents();
        if (f && f->isVisible()) abiertas << f;
    }
    ui::fijarGuionModal(nullptr);
    ASSERT_EQ(abiertas.size(), 12);
    for (const auto& f : abiertas) ASSERT_TRUE(f && f->isVisible());
    EXPECT_LE(deLaEstacion(), 2);
}

// Window A's transaction runs on a connection of its own; window B, working while A waits in
// the event loop, neither sees A's rows nor loses its own write when A rolls back. An object
// made on A's connection takes part in A's transaction.
TEST_F(ConexionesEstacion, LaTransaccionDeUnaVentanaNoTomaLoQueOtraHaceMientras)
{
    sql("CREATE TABLE t_tx (n INTEGER, quien VARCHAR(10))");
    ClaseDatos a, b;
    ClaseDatos parteDeA(a.conexion());
    ASSERT_TRUE(a.conexion().iniciarTransaccion());
    ASSERT_TRUE(a.conexion().ejecutar("INSERT INTO t_tx VALUES (1500, 'A')"));
    int vistasPorB = -1, vistasPorParteDeA = -1;
    bool escribioB = false;
    enElBucle([&] {
        vistasPorB = b.conexion().valor("SELECT COUNT(*) FROM t_tx").toInt();
        vistasPorParteDeA = parteDeA.conexion().valor("SELECT COUNT(*) FROM t_tx").toInt();
        // SQLite has one writer at a time: B's write would wait for A's end
        if (usaPostgres()) escribioB = b.conexion().ejecutar("INSERT INTO t_tx VALUES (-250, 'B')");
        EXPECT_TRUE(parteDeA.conexion().ejecutar("INSERT INTO t_tx VALUES (3, 'A')"));
    });
    EXPECT_EQ(vistasPorB, 0);
    EXPECT_EQ(vistasPorParteDeA, 1);
    EXPECT_TRUE(a.conexion().enTransaccion());
    EXPECT_FALSE(b.conexion().enTransaccion());
    EXPECT_LE(deLaEstacion(2), 2);   // the shared connection and A's

    ASSERT_TRUE(a.conexion().deshacer());
    EXPECT_FALSE(a.conexion().enTransaccion());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM t_tx WHERE quien = 'A'").toInt(), 0);
    if (usaPostgres()) {
        EXPECT_TRUE(escribioB) << b.conexion().error().descripcion.toStdString();
        EXPECT_EQ(valor("SELECT SUM(n) FROM t_tx").toInt(), -250);
    }

    // two transactions at once take a connection each, and each keeps its own rows
    ASSERT_TRUE(a.conexion().iniciarTransaccion());
    ASSERT_TRUE(a.conexion().ejecutar("INSERT INTO t_tx VALUES (2000, 'A')"));
    if (usaPostgres()) {
        ASSERT_TRUE(b.conexion().iniciarTransaccion());
        ASSERT_TRUE(b.conexion().ejecutar("INSERT INTO t_tx VALUES (7, 'B')"));
        EXPECT_EQ(b.conexion().valor("SELECT COUNT(*) FROM t_tx WHERE quien = 'A'").toInt(), 0);
        EXPECT_LE(deLaEstacion(3), 3);
        ASSERT_TRUE(b.conexion().confirmar([] { return bd::sinClave(); }));
    }
    ASSERT_TRUE(a.conexion().confirmar([] { return bd::sinClave(); }));
    EXPECT_EQ(valor("SELECT SUM(n) FROM t_tx").toInt(), usaPostgres() ? 2000 - 250 + 7 : 2000);
    EXPECT_LE(deLaEstacion(), 2);
}

// A connection the server ends is replaced: outside a transaction the statement that finds it
// ended ran nothing, and runs on the new one, once; inside a transaction everything after fails
// up to the rollback, and nothing of it is kept.
TEST_F(ConexionesEstacion, UnaConexionCortadaSeReemplazaSinRepetirLaSentencia)
{
    if (!usaPostgres()) GTEST_SKIP() << "solo un servidor corta sesiones";
    sql("CREATE TABLE t_corte (n INTEGER)");
    auto cortar = [&](bd::Conexion& c) {
        const int pid = c.valor("SELECT pg_backend_pid()").toInt();
        ASSERT_NE(pid, 0);
        ASSERT_TRUE(valor("SELECT pg_terminate_backend(" + QString::number(pid) + ")").toBool());
        ASSERT_TRUE(Esperar([&] { return valor("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = " + QString::number(pid)).toInt() == 0; }));
    };
    ClaseDatos a, b;
    const int antes = a.conexion().valor("SELECT pg_backend_pid()").toInt();
    EXPECT_EQ(b.conexion().valor("SELECT pg_backend_pid()").toInt(), antes);   // one shared connection
    cortar(a.conexion());
    EXPECT_TRUE(a.conexion().ejecutar("INSERT INTO t_corte (n) VALUES (?)", {bd::pEntero("n", 1200)}))
        << a.conexion().error().descripcion.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM t_corte").toInt(), 1);
    // the next statement, of any object, runs on that new connection
    const int despues = b.conexion().valor("SELECT pg_backend_pid()").toInt();
    EXPECT_NE(despues, 0);
    EXPECT_NE(despues, antes);
    EXPECT_TRUE(a.conexion().ejecutar("INSERT INTO t_corte (n) VALUES (?)", {bd::pEntero("n", 1300)}));

    ASSERT_TRUE(a.conexion().iniciarTransaccion());
    ASSERT_TRUE(a.conexion().ejecutar("INSERT INTO t_corte (n) VALUES (?)", {bd::pEntero("n", -40)}));
    cortar(a.conexion());
    EXPECT_FALSE(a.conexion().ejecutar("INSERT INTO t_corte (n) VALUES (?)", {bd::pEntero("n", 55)}));
    EXPECT_TRUE(a.conexion().error().hay());
    EXPECT_FALSE(a.conexion().ejecutar("INSERT INTO t_corte (n) VALUES (?)", {bd::pEntero("n", 66)}));
    // b, outside the transaction, is not touched
    EXPECT_TRUE(b.conexion().ejecutar("INSERT INTO t_corte (n) VALUES (?)", {bd::pEntero("n", 2)}));
    EXPECT_FALSE(a.conexion().confirmar([] { return bd::sinClave(); }));
    EXPECT_FALSE(a.conexion().enTransaccion());
    EXPECT_EQ(valor("SELECT SUM(n) FROM t_corte").toInt(), 2502);
    // and a new transaction works
    ASSERT_TRUE(a.conexion().iniciarTransaccion());
    ASSERT_TRUE(a.conexion().ejecutar("INSERT INTO t_corte (n) VALUES (?)", {bd::pEntero("n", 5000)}));
    ASSERT_TRUE(a.conexion().confirmar([] { return bd::sinClave(); }));
    EXPECT_EQ(valor("SELECT SUM(n) FROM t_corte").toInt(), 7502);
}

// A restart ends every session while the workstation rests: its idle connection and its shared
// one look sound until used. The next transaction still begins and stores on its first call,
// on one new connection, and nothing is told as a missing database.
TEST_F(ConexionesEstacion, TrasUnReinicioLaTransaccionEmpiezaEnUnaConexionNueva)
{
    if (!usaPostgres()) GTEST_SKIP() << "solo un servidor corta sesiones";
    sql("CREATE TABLE t_reinicio (n INTEGER)");
    ClaseDatos a, b;
    // two transactions at once leave the shared connection and one idle
    ASSERT_TRUE(a.conexion().iniciarTransaccion());
    const int pidA = a.conexion().valor("SELECT pg_backend_pid()").toInt();
    ASSERT_TRUE(b.conexion().iniciarTransaccion());
    const int pidB = b.conexion().valor("SELECT pg_backend_pid()").toInt();
    ASSERT_NE(pidA, pidB);
    ASSERT_TRUE(a.conexion().confirmar([] { return bd::sinClave(); }));
    ASSERT_TRUE(b.conexion().confirmar([] { return bd::sinClave(); }));
    ASSERT_EQ(bd::pool::ociosas(a.conexion().cadena()), 1);
    for (int pid : {pidA, pidB}) {
        ASSERT_TRUE(valor("SELECT pg_terminate_backend(" + QString::number(pid) + ")").toBool());
        ASSERT_TRUE(Esperar([&] { return valor("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = " + QString::number(pid)).toInt() == 0; }));
    }
    const qint64 abiertas = bd::pool::abiertas();
    const int faltas = marco::faltasDeLaBase();
    ASSERT_TRUE(a.conexion().iniciarTransaccion()) << a.conexion().error().descripcion.toStdString();
    const int pid = a.conexion().valor("SELECT pg_backend_pid()").toInt();
    EXPECT_NE(pid, pidA);
    EXPECT_NE(pid, pidB);
    ASSERT_TRUE(a.conexion().ejecutar("INSERT INTO t_reinicio (n) VALUES (?)", {bd::pEntero("n", 1250)}));
    ASSERT_TRUE(a.conexion().confirmar([] { return bd::sinClave(); }));
    EXPECT_FALSE(a.conexion().error().hay());
    EXPECT_EQ(bd::pool::abiertas(), abiertas + 1);
    EXPECT_EQ(marco::faltasDeLaBase(), faltas);
    EXPECT_EQ(valor("SELECT SUM(n) FROM t_reinicio").toInt(), 1250);
    // and the handles read on
    EXPECT_EQ(b.conexion().valor("SELECT COUNT(*) FROM t_reinicio").toInt(), 1);
}

// The automatic billing's lock keeps a second run out on the same workstation too, though the
// two runs' data objects share one connection.
TEST_F(ConexionesEstacion, DosCorridasDeLaMismaEstacionNoSeTomanALaVez)
{
    if (!usaPostgres()) GTEST_SKIP() << "el cerrojo de la corrida es del servidor";
    CorridaFacturacion primera, segunda;
    QString error;
    ASSERT_TRUE(primera.Tomar(&error)) << error.toStdString();
    EXPECT_FALSE(segunda.Tomar(&error));
    EXPECT_EQ(error, "Hay otra facturación automática en curso");
    primera.Soltar();
    EXPECT_TRUE(segunda.Tomar(&error)) << error.toStdString();
    segunda.Soltar();
}

} // namespace
