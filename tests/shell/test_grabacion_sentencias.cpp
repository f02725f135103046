// What a record's save sends to the database, and what it asks again only when it must: on
// PostgreSQL a change written outside a transaction is one statement (stored as it runs, asked
// by what it wrote when its answer is lost, run again when the session the server ended while
// idle ran nothing); a window's load and save takes the round trips a hand-written one takes.
// On SQLite the save's transaction reads the file's user_version only once another program has
// changed the file, and still refuses a file a newer version upgraded.
#include "catalogs/clsZonas.h"
#include "common/corteconfirmar.h"
#include "platform/db/migraciones.h"
#include "platform/db/pool.h"
#include "platform/db/versionesquema.h"
#include <QSqlDriver>
#include <QWidget>
#include <libpq-fe.h>
#include <poll.h>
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

// PostgreSQL: the server's close of the session the handle h runs on has reached the workstation.
bool cierreLlegado(bd::Conexion& h)
{
    const QVariant v = h.db().driver()->handle();
    if (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0) return false;
    pollfd p{PQsocket(*static_cast<PGconn* const*>(v.constData())), short(POLLIN | POLLRDHUP), 0};
    return p.fd < 0 || (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)));
}

const char* const SIN_BASE = "No se pudo llegar a la base de datos: no se grabó nada.\n";
const char* const INCIERTA = "Se perdió la conexión con la base de datos al grabar y no se pudo saber";

} // namespace

class GrabacionSentencias : public BdPrueba {
protected:
    void TearDown() override
    {
        bd::pool::vaciar();
        BdPrueba::TearDown();
    }
    // the save is another action of the user's: its failure is news again
    void otraAccion()
    {
        QWidget w;
        Clic(&w);
        dialogos.limpiar();
    }
    QString zona(int id) { return valor("SELECT Zona_Desc FROM Zonas WHERE Zona_Id = " + QString::number(id)).toString(); }
};

// PostgreSQL: a row written whole by an object that never loaded it (no other row to check) is
// one statement, with no BEGIN or COMMIT around it; its lost answer is asked by the row it wrote:
// stored after the server took it (no box), not stored when cut before (one box, stored at the
// next press), unknown while the server is out of reach (one box; the doubt, asked once it is
// back, says stored). A window's load and save takes the get, BEGIN, the locked read, the write
// and COMMIT, as by hand.
TEST_F(GrabacionSentencias, UnCambioSueltoEsUnaSentenciaYSuRespuestaPerdidaSePreguntaPorLaFila)
{
    if (!usaPostgres()) GTEST_SKIP() << "una escritura de SQLite no viaja a un servidor";
    sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (71, 'Litoral'), (72, 'Cuyo'), (73, 'NOA'), (74, 'NEA')");
    CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    {
        // each statement kept once already, so what is counted is what every later save sends
        clsZonas z;
        z.Id = 74;
        z.Desc = "NEA Norte";
        ASSERT_TRUE(z.updateZonas());
        ASSERT_TRUE(z.getZonas("Zona_Id = 74", ""));
        z.Desc = "NEA Sur";
        ASSERT_TRUE(z.updateZonas());
    }
    corte.consultas();
    {
        clsZonas z;
        z.Id = 71;
        z.Desc = "Litoral Norte";
        ASSERT_TRUE(z.updateZonas());
        EXPECT_EQ(corte.consultas(), 1) << "the write alone";
        ASSERT_TRUE(z.getZonas("Zona_Id = 74", ""));
        z.Desc = "NEA";
        ASSERT_TRUE(z.updateZonas());
        EXPECT_EQ(corte.consultas(), 5) << "the get, BEGIN, the locked read, the write, COMMIT";
    }
    EXPECT_EQ(zona(71), "Litoral Norte");
    EXPECT_EQ(zona(74), "NEA");

    struct Caso { const char* nombre; bool llega, caer; int id; const char* nuevo; bool ok; const char* caja; };
    const Caso casos[] = {
        {"respuesta perdida", true, false, 72, "Cuyo Sur", true, nullptr},
        {"cortado antes", false, false, 73, "NOA Oeste", false, SIN_BASE},
        {"respuesta perdida y base caída", true, true, 72, "Cuyo Centro", false, INCIERTA},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        clsZonas z;
        z.Id = c.id;
        z.Desc = c.nuevo;
        const QString antes = zona(c.id);
        otraAccion();
        ASSERT_TRUE(corte.cortar(c.llega, c.caer));
        EXPECT_EQ(z.updateZonas(), c.ok);
        EXPECT_TRUE(corte.cortado());
        if (!c.caja) {
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        } else {
            ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_TRUE(dialogos.ultimo().startsWith(c.caja)) << dialogos.ultimo().toStdString();
        }
        if (c.caer) {
            ASSERT_TRUE(corte.volver());
            EXPECT_EQ(z.conexion().duda().resolver(), std::optional<bool>(true));
        }
        EXPECT_EQ(zona(c.id), c.llega ? c.nuevo : antes);
        if (!c.llega) {
            otraAccion();
            EXPECT_TRUE(z.updateZonas());
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_EQ(zona(c.id), c.nuevo);
        }
    }

    // the server ended every session while the workstation sat idle (and the close reached it):
    // the write never went out, and goes on a new session at the same press
    clsZonas z;
    ASSERT_GT(z.conexion().valor("SELECT COUNT(*) FROM Zonas").toInt(), 0);
    ASSERT_TRUE(CortarSesiones(cn()));
    ASSERT_TRUE(Esperar([&] { return cierreLlegado(z.conexion()); }));
    z.Id = 73;
    z.Desc = "NOA Este";
    otraAccion();
    EXPECT_TRUE(z.updateZonas());
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(zona(73), "NOA Este");
}

// SQLite: a window's saves in a row read user_version only at the session's first one; another
// program's write to the file has the next save read it once; another program's upgrade has the
// next save refused, nothing stored.
TEST_F(GrabacionSentencias, LaVersionDelArchivoSeLeeSoloTrasUnCambioDeOtro)
{
    if (usaPostgres()) GTEST_SKIP() << "PostgreSQL trae el aviso de una actualización sin leer nada";
    sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (61, 'Cuyo')");
    MarcasContadas marcas;
    clsZonas z;
    ASSERT_TRUE(z.getZonas("Zona_Id = 61", ""));
    auto guardar = [&](const char* desc) {
        z.Desc = desc;
        return z.updateZonas();
    };
    ASSERT_TRUE(guardar("Cuyo Norte"));
    marcasLeidas = 0;
    for (const char* desc : {"Cuyo Sur", "Cuyo Este", "Cuyo Oeste"}) EXPECT_TRUE(guardar(desc));
    EXPECT_EQ(marcasLeidas.load(), 0) << "only this workstation's saves changed the file";

    ASSERT_EQ(otroProgramaEjecuta(cn(), "INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (62, 'NOA');"), "");
    EXPECT_TRUE(guardar("Cuyo"));
    EXPECT_EQ(marcasLeidas.load(), 1);
    EXPECT_EQ(zona(61), "Cuyo");

    {
        bd::Conexion otraVersion(cn().cadena());
        ASSERT_TRUE(otraVersion.abrir());
        QList<bd::Migracion> mas = bd::migracionesRegistradas();
        mas << bd::Migracion{990002, "zona de reparto", "ALTER TABLE Zonas ADD Zona_Reparto {TEXTO}"};
        QString err;
        ASSERT_TRUE(bd::aplicarMigraciones(otraVersion, mas, &err)) << err.toStdString();
    }
    EXPECT_FALSE(guardar("Cuyo Centro"));
    EXPECT_EQ(z.conexion().error().numero, bd::ERR_BASE_MAS_NUEVA);
    EXPECT_EQ(zona(61), "Cuyo");
}
