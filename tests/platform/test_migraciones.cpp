// The schema engine on a database of the test's own that starts empty (no schema applied).
#include "common/bdprueba.h"
#include "platform/db/migraciones.h"
#include <QElapsedTimer>
#include <QFile>
#include <barrier>
#include <mutex>
#include <thread>

using namespace prueba;

// Runs the schema engine on a database created empty for each test and dropped after it, on
// PostgreSQL or SQLite alike. The tests apply small made-up migrations or the program's registered
// set, then read the result back through ordinary queries. They check that a run is all or
// nothing, that applied migrations are not repeated, that simultaneous first starts agree, that a
// foreign database is refused, and that the upgrade lock is sought only when something is pending.
// Each connection from the fixture is a session of its own on the same database.
class Migraciones : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        cadena = crearBaseVacia(&nombreBase);
        ASSERT_FALSE(cadena.isEmpty());
    }
    void TearDown() override { borrarBase(nombreBase); }

    // A failed open is reported without stopping the test, and the connection is returned all the
    // same; the caller owns it.
    std::unique_ptr<bd::Conexion> abrir()
    {
        auto c = std::make_unique<bd::Conexion>(cadena);
        EXPECT_TRUE(c->abrir()) << c->error().descripcion.toStdString();
        return c;
    }
    // Judges by whether the count query succeeds, so any other failure also reads as a missing
    // table. The name goes into the SQL unquoted: pass plain identifiers only.
    static bool hayTabla(bd::Conexion& c, const QString& tabla)
    {
        bool ok = false;
        c.valor("SELECT COUNT(*) FROM " + tabla, {}, &ok);
        return ok;
    }
    static qint64 tablas(bd::Conexion& c)
    {
        return c.valor(c.motor() == bd::Motor::PostgreSQL
                           ? "SELECT COUNT(*) FROM pg_tables WHERE schemaname NOT IN ('pg_catalog', 'information_schema')"
                           : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").toLongLong();
    }

    // Set together by crearBaseVacia; a test that changes database must refill both, as TearDown
    // drops whatever nombreBase names by then.
    QString cadena, nombreBase;
};

namespace {

const bd::Migracion m1{1, "uno", "CREATE TABLE t_uno (Valor INTEGER);\nINSERT INTO t_uno (Valor) VALUES (1);"};
// {TEXTO} is not SQL: it has to be replaced by a column type before the statement reaches the
// database.
const bd::Migracion m2{2, "dos", "CREATE TABLE t_dos (Nombre {TEXTO})"};
const bd::Migracion m3{3, "tres", "INSERT INTO t_uno (Valor) VALUES (3)"};
// The first statement is valid and the second fails, so t_cuatro shows whether work done before
// the error is undone.
const bd::Migracion falla{4, "falla", "CREATE TABLE t_cuatro (Valor INTEGER);\nINSERT INTO t_inexistente (Valor) VALUES (4);"};

} // namespace

TEST_F(Migraciones, FallidaSeDeshaceEnteraYNoSeRegistra)
{
    auto c = abrir();
    QString err;
    // a first start whose set fails leaves the database as it was: not even the version table
    EXPECT_FALSE(bd::aplicarMigraciones(*c, {m1, falla}, &err));
    EXPECT_TRUE(err.startsWith("Error en la actualización 4 (falla)")) << err.toStdString();
    EXPECT_EQ(tablas(*c), 0);

    ASSERT_TRUE(bd::aplicarMigraciones(*c, {m1}, &err)) << err.toStdString();
    EXPECT_FALSE(bd::aplicarMigraciones(*c, {m1, m2, falla}, &err));
    EXPECT_FALSE(hayTabla(*c, "t_dos"));     // the whole run rolls back, the good one with it
    EXPECT_FALSE(hayTabla(*c, "t_cuatro"));
    EXPECT_EQ(bd::migracionesAplicadas(*c), QList<int>{1});
    // and the run goes through once the faulty one is mended
    EXPECT_TRUE(bd::aplicarMigraciones(*c, {m1, m2}, &err)) << err.toStdString();
    EXPECT_EQ(bd::migracionesAplicadas(*c), (QList<int>{1, 2}));
}

TEST_F(Migraciones, ActualizacionAplicaSoloLasQueFaltan)
{
    auto c = abrir();
    QString err;
    ASSERT_TRUE(bd::aplicarMigraciones(*c, {m2, m1}, &err)) << err.toStdString();
    ASSERT_TRUE(bd::aplicarMigraciones(*c, {m1, m2, m3}, &err)) << err.toStdString();
    // Were m1 run again the sum would be 1 + 1 + 3 = 5.
    EXPECT_EQ(c->valor("SELECT SUM(Valor) FROM t_uno").toInt(), 4);   // 1 once, then 3
    EXPECT_EQ(bd::migracionesAplicadas(*c), (QList<int>{1, 2, 3}));

    // the program's own set: a database of an older version gets only what it lacks
    c.reset();
    // The old connection is closed before the drop, because an engine may refuse to remove a
    // database in use.
    borrarBase(nombreBase);
    cadena = crearBaseVacia(&nombreBase);
    auto d = abrir();
    QList<bd::Migracion> todas = bd::migracionesRegistradas();
    // Leaves at least one migration for the older version: with 10 registered, 7 go in first and 3
    // remain.
    ASSERT_GT(todas.size(), 3);
    ASSERT_TRUE(bd::aplicarMigraciones(*d, todas.mid(0, todas.size() - 3), &err)) << err.toStdString();
    EXPECT_EQ(bd::migracionesAplicadas(*d).size(), todas.size() - 3);
    ASSERT_TRUE(bd::aplicarMigraciones(*d, &err)) << err.toStdString();
    QList<int> numeros;
    for (const bd::Migracion& m : todas) numeros << m.numero;
    EXPECT_EQ(bd::migracionesAplicadas(*d), numeros);
}

TEST_F(Migraciones, DosPrimerosArranquesALaVezDejanUnEsquema)
{
    std::mutex creando;
    std::barrier juntos(2);
    bool ok[2] = {false, false};
    QString err[2];
    auto arranque = [&](int i) {
        std::unique_ptr<bd::Conexion> c;
        {
            // Connections are built one at a time. The lock must end before the barrier, or the
            // first thread would wait there holding what the second needs.
            std::lock_guard<std::mutex> l(creando);
            c = std::make_unique<bd::Conexion>(cadena);
        }
        juntos.arrive_and_wait();
        ok[i] = c->abrir() && bd::aplicarMigraciones(*c, &err[i]);
        // When abrir fails, aplicarMigraciones is not called and err stays empty, so the
        // connection's own error is taken before it is destroyed.
        if (!ok[i] && err[i].isEmpty()) err[i] = c->error().descripcion;
        c.reset();
    };
    std::thread a(arranque, 0), b(arranque, 1);
    a.join();
    b.join();
    EXPECT_TRUE(ok[0]) << err[0].toStdString();
    EXPECT_TRUE(ok[1]) << err[1].toStdString();
    auto c = abrir();
    EXPECT_EQ(bd::migracionesAplicadas(*c).size(), bd::migracionesRegistradas().size());
    EXPECT_EQ(c->valor("SELECT COUNT(*) FROM qel_migraciones").toLongLong(), bd::migracionesRegistradas().size());
}

TEST_F(Migraciones, BaseAjenaSeRechazaSinTocarla)
{
    QString archivo;
    QByteArray antes;
    {
        auto c = abrir();
        ASSERT_TRUE(c->ejecutar("CREATE TABLE Facturas (Numero INTEGER, Cliente TEXT)"));
        ASSERT_TRUE(c->ejecutar("INSERT INTO Facturas VALUES (1, 'ajeno')"));
        archivo = c->datos().archivo;
    }
    // Read once the block above has closed its connection, so the bytes are compared with no
    // session open.
    if (!usaPostgres()) {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        antes = f.readAll();
    }
    {
        auto c = abrir();
        QString err;
        EXPECT_FALSE(bd::aplicarMigraciones(*c, &err));
        EXPECT_TRUE(err.contains("no es una base de datos de este sistema")) << err.toStdString();
        EXPECT_TRUE(err.contains("No se modificó nada")) << err.toStdString();
        EXPECT_FALSE(hayTabla(*c, "qel_migraciones"));
        if (usaPostgres())
            EXPECT_EQ(c->valor("SELECT COUNT(*) FROM pg_extension WHERE extname = 'citext'").toInt(), 0);
    }
    if (!usaPostgres()) {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == antes);   // byte for byte: no journal switch, no table
        EXPECT_FALSE(QFile::exists(archivo + "-wal"));
    }
}

TEST_F(Migraciones, SinNadaQueAplicarNoEsperaElBloqueo)
{
    auto c = abrir();
    QString err;
    ASSERT_TRUE(bd::aplicarMigraciones(*c, &err)) << err.toStdString();
    if (!usaPostgres()) EXPECT_EQ(c->valor("PRAGMA journal_mode").toString().toLower(), "wal");

    // another workstation holds the upgrade lock
    auto otra = abrir();
    // Both locks outlive the statement, so otra must stay open; the advisory key has to match the
    // engine's for the later refusal to happen.
    ASSERT_TRUE(usaPostgres() ? otra->ejecutar("SELECT pg_advisory_lock(424242)") : otra->ejecutar("BEGIN IMMEDIATE"));
    auto d = abrir();
    ASSERT_TRUE(d->ejecutar(usaPostgres() ? "SET lock_timeout = '1s'" : "PRAGMA busy_timeout = 1000"));
    // had it asked for the lock, it would have given up after a second and failed
    EXPECT_TRUE(bd::aplicarMigraciones(*d, &err)) << err.toStdString();
    // with something to apply it does ask for it
    QList<bd::Migracion> mas = bd::migracionesRegistradas();
    mas << bd::Migracion{999999, "nueva", "CREATE TABLE t_nueva (Valor INTEGER)"};
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(bd::aplicarMigraciones(*d, mas, &err));
    // Half the one-second timeout: enough to tell a wait for the lock from an immediate error.
    EXPECT_GE(t.elapsed(), 500);
    EXPECT_FALSE(hayTabla(*d, "t_nueva"));
    otra->ejecutar(usaPostgres() ? "SELECT pg_advisory_unlock(424242)" : "ROLLBACK");
}
