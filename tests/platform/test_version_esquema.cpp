// A database that a newer version of the program upgraded: this version reads it and writes
// nothing to it, and looks for the upgrade only once the database shows a change another program
// made; and the upgrade that meets another workstation's open transaction says so within its
// wait and leaves nothing half-done.
#include "common/bdprueba.h"
#include "platform/db/migraciones.h"
#include "platform/db/pool.h"
#include "platform/db/versionesquema.h"
#include <sqlite3.h>
#include <atomic>
#include <cstring>

using namespace prueba;

namespace {

// SQLite: the reads of user_version the sessions opened from now on run.
std::atomic<int> marcasLeidas{0};

int alCorrer(unsigned, void*, void*, void* texto)
{
    if (texto && strcasestr(static_cast<const char*>(texto), "user_version")) ++marcasLeidas;
    return 0;
}

int alAbrir(sqlite3* b, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(b, SQLITE_TRACE_STMT, alCorrer, nullptr);
    return SQLITE_OK;
}

// Every SQLite session opened while it lives counts its reads of user_version; the pool's
// connections are closed at both ends, so the workstation's are among them.
class MarcasContadas {
public:
    MarcasContadas()
    {
        bd::pool::vaciar();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(alAbrir));
        marcasLeidas = 0;
    }
    ~MarcasContadas()
    {
        bd::pool::vaciar();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(alAbrir));
    }
};

// The newer version's set: this program's migrations and one more.
QList<bd::Migracion> conjuntoNuevo(int numero)
{
    QList<bd::Migracion> mas = bd::migracionesRegistradas();
    mas << bd::Migracion{numero, "cuenta de débito por empresa", "ALTER TABLE empresa ADD Emp_CuentaDebito {TEXTO}"};
    return mas;
}

bool hayColumnaNueva(bd::Conexion& c)
{
    bool ok = false;
    c.valor("SELECT Emp_CuentaDebito FROM empresa", {}, &ok);
    return ok;
}

const char* const ALTA = "INSERT INTO empresa (Emp_Nombre, Emp_CUIT, Emp_NRE) VALUES ('Qel Norte SRL', '30712345671', 0)";

} // namespace

class VersionEsquema : public BdPrueba {
protected:
    std::unique_ptr<bd::Conexion> abrir()
    {
        auto c = std::make_unique<bd::Conexion>(cn().cadena());
        EXPECT_TRUE(c->abrir()) << c->error().descripcion.toStdString();
        return c;
    }
    int empresas() { return valor("SELECT COUNT(*) FROM empresa").toInt(); }
    void TearDown() override
    {
        bd::fijarEsperaActualizacion(0);
        BdPrueba::TearDown();
    }
};

// Connections open before the newer version's upgrade (one idle, as the pool keeps them) and
// one opened after it: each reads on and has every write refused in words, in a transaction or
// outside one; the start's schema step refuses too, naming the migration, and records nothing.
TEST_F(VersionEsquema, BaseActualizadaPorOtraVersionSeLeePeroNoSeEscribe)
{
    auto estacion = abrir();
    auto ociosa = abrir();
    ASSERT_TRUE(estacion->ejecutar(ALTA)) << estacion->error().descripcion.toStdString();
    ASSERT_EQ(empresas(), 1);

    {
        bd::Conexion otraVersion(cn().cadena());
        ASSERT_TRUE(otraVersion.abrir());
        QString err;
        ASSERT_TRUE(bd::aplicarMigraciones(otraVersion, conjuntoNuevo(990001), &err)) << err.toStdString();
        // the newer version itself writes on
        ASSERT_TRUE(otraVersion.ejecutar(ALTA)) << otraVersion.error().descripcion.toStdString();
    }
    ASSERT_EQ(empresas(), 2);
    auto nueva = abrir();

    for (bd::Conexion* c : {estacion.get(), ociosa.get(), nueva.get()}) {
        SCOPED_TRACE(c == estacion.get() ? "en uso" : c == ociosa.get() ? "ociosa" : "abierta después");
        if (c != ociosa.get()) {
            bool ok = false;
            EXPECT_EQ(c->valor("SELECT COUNT(*) FROM empresa", {}, &ok).toInt(), 2);
            EXPECT_TRUE(ok) << c->error().descripcion.toStdString();
        }
        auto rechazado = [&] {
            EXPECT_EQ(c->error().numero, bd::ERR_BASE_MAS_NUEVA);
            EXPECT_TRUE(c->error().descripcion.contains("actualizada por una versión más nueva del programa"))
                << c->error().descripcion.toStdString();
            EXPECT_FALSE(c->enTransaccion());
        };
        EXPECT_FALSE(c->iniciarTransaccion());
        rechazado();
        EXPECT_FALSE(c->ejecutar(ALTA));
        rechazado();
        qint64 id = 0;
        EXPECT_FALSE(c->insertar(ALTA, {}, "Emp_Id", &id));
        rechazado();
        EXPECT_FALSE(c->ejecutar("UPDATE empresa SET Emp_NRE = 7"));
        rechazado();
        EXPECT_EQ(empresas(), 2);
        EXPECT_EQ(valor("SELECT MAX(Emp_NRE) FROM empresa").toInt(), 0);
    }

    QString err;
    EXPECT_FALSE(bd::aplicarMigraciones(*nueva, &err));
    EXPECT_TRUE(err.contains("versión más nueva")) << err.toStdString();
    EXPECT_TRUE(err.contains("990001")) << err.toStdString();
    EXPECT_TRUE(err.contains("No se modificó nada")) << err.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM qel_migraciones").toInt(), bd::migracionesRegistradas().size() + 1);
}

// The upgrade behind another workstation's open transaction (held until the test lets it go):
// within its wait it says what it waits for and applies nothing; once the other ends, the same
// upgrade goes through and the other's work stays.
TEST_F(VersionEsquema, ActualizacionTrasUnaTransaccionAbiertaLoDiceYLuegoSigue)
{
    bd::fijarEsperaActualizacion(1);
    auto otra = abrir();
    ASSERT_TRUE(otra->iniciarTransaccion());
    ASSERT_TRUE(otra->ejecutar(ALTA)) << otra->error().descripcion.toStdString();

    auto actualiza = abrir();
    const QList<bd::Migracion> mas = conjuntoNuevo(990002);
    QString err;
    EXPECT_FALSE(bd::aplicarMigraciones(*actualiza, mas, &err));
    EXPECT_TRUE(err.contains("espera a otra estación que tiene una transacción abierta")) << err.toStdString();
    EXPECT_TRUE(err.contains("No se modificó nada")) << err.toStdString();
    EXPECT_TRUE(err.contains("Reintentar")) << err.toStdString();
    EXPECT_FALSE(actualiza->enTransaccion());
    EXPECT_FALSE(hayColumnaNueva(*actualiza));
    EXPECT_EQ(bd::migracionesAplicadas(*actualiza).size(), bd::migracionesRegistradas().size());

    if (usaPostgres()) {
        // another workstation's upgrade under way is told apart
        auto otraActualizacion = abrir();
        ASSERT_TRUE(otraActualizacion->ejecutar("SELECT pg_advisory_lock(424242)"));
        EXPECT_FALSE(bd::aplicarMigraciones(*actualiza, mas, &err));
        EXPECT_TRUE(err.startsWith("Otra estación está actualizando la base de datos")) << err.toStdString();
        ASSERT_TRUE(otraActualizacion->ejecutar("SELECT pg_advisory_unlock(424242)"));
    }

    ASSERT_TRUE(otra->confirmar([] { return bd::sinClave(); })) << otra->error().descripcion.toStdString();
    EXPECT_TRUE(bd::aplicarMigraciones(*actualiza, mas, &err)) << err.toStdString();
    EXPECT_TRUE(hayColumnaNueva(*actualiza));
    EXPECT_EQ(empresas(), 1);
}

// On a database a newer version upgraded, a write outside a transaction is refused whatever
// word its text starts with: a common table expression before it (a numbers table filled), a
// note before it.
TEST_F(VersionEsquema, EscrituraQueNoEmpiezaPorSuVerboTambienSeRechaza)
{
    auto estacion = abrir();
    ASSERT_TRUE(estacion->ejecutar(ALTA)) << estacion->error().descripcion.toStdString();
    {
        bd::Conexion otraVersion(cn().cadena());
        ASSERT_TRUE(otraVersion.abrir());
        QString err;
        ASSERT_TRUE(bd::aplicarMigraciones(otraVersion, conjuntoNuevo(990002), &err)) << err.toStdString();
    }
    // a read after the upgrade: PostgreSQL's notice of it has reached this workstation
    ASSERT_TRUE(estacion->ejecutar("SELECT COUNT(*) FROM empresa"));
    const char* const escrituras[] = {
        "WITH n(i) AS (SELECT 1) INSERT INTO empresa (Emp_Nombre, Emp_CUIT, Emp_NRE) SELECT 'Qel Sur SA', '30-71234567-1', i FROM n",
        "WITH n(i) AS (SELECT 9) UPDATE empresa SET Emp_NRE = (SELECT i FROM n)",
        "-- cierre del mes\nUPDATE empresa SET Emp_NRE = 5",
        "/* alta */ INSERT INTO empresa (Emp_Nombre, Emp_CUIT, Emp_NRE) VALUES ('Qel Oeste SA', '30712345671', 3)",
    };
    for (const char* sql : escrituras) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(estacion->ejecutar(sql));
        EXPECT_EQ(estacion->error().numero, bd::ERR_BASE_MAS_NUEVA);
    }
    EXPECT_EQ(empresas(), 1);
    EXPECT_EQ(valor("SELECT MAX(Emp_NRE) FROM empresa").toInt(), 0);
}

// SQLite: a workstation's saves in a row, each in a transaction of its own, read user_version only
// at the session's first one; another program's write to the file has the next save read it once;
// another version's upgrade has the next save refused, nothing stored.
TEST_F(VersionEsquema, LaVersionDelArchivoSeLeeSoloTrasUnCambioDeOtro)
{
    if (usaPostgres()) GTEST_SKIP() << "PostgreSQL trae el aviso de una actualización sin leer nada";
    ASSERT_EQ(otroProgramaEjecuta(cn(), QString(ALTA) + ";"), "");
    MarcasContadas marcas;
    auto h = bd::pool::deLaEstacion(cn().cadena());
    auto guardar = [&](int nre) {
        if (!h->iniciarTransaccion()) return false;
        if (!h->ejecutar("UPDATE empresa SET Emp_NRE = ?", {bd::pEntero("Emp_NRE", nre)})) {
            h->deshacer();
            return false;
        }
        return h->confirmar([] { return bd::sinClave(); });
    };
    ASSERT_TRUE(guardar(1)) << h->error().descripcion.toStdString();
    marcasLeidas = 0;
    for (int nre : {2, 3, 4}) EXPECT_TRUE(guardar(nre)) << h->error().descripcion.toStdString();
    EXPECT_EQ(marcasLeidas.load(), 0) << "only this workstation's saves changed the file";

    ASSERT_EQ(otroProgramaEjecuta(cn(), QString(ALTA) + ";"), "");
    EXPECT_TRUE(guardar(5)) << h->error().descripcion.toStdString();
    EXPECT_EQ(marcasLeidas.load(), 1);
    EXPECT_EQ(valor("SELECT MIN(Emp_NRE) FROM empresa").toInt(), 5);

    {
        bd::Conexion otraVersion(cn().cadena());
        ASSERT_TRUE(otraVersion.abrir());
        QString err;
        ASSERT_TRUE(bd::aplicarMigraciones(otraVersion, conjuntoNuevo(990003), &err)) << err.toStdString();
    }
    EXPECT_FALSE(guardar(6));
    EXPECT_EQ(h->error().numero, bd::ERR_BASE_MAS_NUEVA);
    EXPECT_EQ(valor("SELECT MAX(Emp_NRE) FROM empresa").toInt(), 5);
}
