// A record's add or change that is a single statement (no other row to check first) whose
// connection is cut: at its COMMIT after the server stored it (a success), before the COMMIT
// reached the server, or at the write itself (told not stored, and done once when repeated); an
// add nobody could tell about, asked before it is repeated; and a session the server ended while
// idle, which the save takes again without a word. A change written outside a transaction is
// that one statement alone, its own commit.
#include "agenda/clsTareas.h"
#include "catalogs/clsCuentas.h"
#include "catalogs/clsZonas.h"
#include "common/corteconfirmar.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "support/clsCasos.h"
#include <QSqlDriver>
#include <libpq-fe.h>
#include <poll.h>
#include <functional>

using namespace prueba;

namespace {

// PostgreSQL: the server's close of the session the handle h runs on has reached the workstation.
bool cierreLlegado(bd::Conexion& h)
{
    const QVariant v = h.db().driver()->handle();
    if (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0) return false;
    pollfd p{PQsocket(*static_cast<PGconn* const*>(v.constData())), short(POLLIN | POLLRDHUP), 0};
    return p.fd < 0 || (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)));
}

} // namespace

class EscrituraPropiaPerdida : public BdPrueba {
protected:
    void TearDown() override
    {
        bd::pool::vaciar();
        BdPrueba::TearDown();
    }
    // the change is another action of the user's: its failure is news again
    void otraAccion()
    {
        QWidget w;
        Clic(&w);
        dialogos.limpiar();
    }
    // what a cut save showed: no box when caja is null, else one that begins with caja
    void cajaDelCorte(const char* caja)
    {
        if (!caja) {
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
            return;
        }
        ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(dialogos.ultimo().startsWith(caja)) << dialogos.ultimo().toStdString();
    }
    QString zona(int id) { return valor("SELECT Zona_Desc FROM Zonas WHERE Zona_Id = " + QString::number(id)).toString(); }
};

TEST_F(EscrituraPropiaPerdida, AltaYCambioDicenSiSeGrabaron)
{
    if (!usaPostgres()) GTEST_SKIP() << "una escritura de SQLite devuelve su resultado";
    sql("INSERT INTO Casos (Caso_Id, Caso_Cliente, Caso_Asunto, Caso_Estado) VALUES (4501, 1520, 'Reinstalación', 1)");
    CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    const char* const noSeGrabo = "No se pudo llegar a la base de datos: no se grabó nada.\n";
    enum Corte { Respuesta, Antes, Escritura };
    struct Caso { const char* nombre; Corte corte; bool ok; };
    for (const Caso c : {Caso{"respuesta perdida", Respuesta, true}, Caso{"cortado antes", Antes, false},
                         Caso{"escritura cortada", Escritura, false}}) {
        SCOPED_TRACE(c.nombre);
        auto cortar = [&] { return c.corte == Escritura ? corte.cortarEscritura() : corte.cortar(c.corte == Respuesta); };
        clsCasoDetalle d;
        d.Caso = 4501;
        d.Fecha = QDateTime(QDate(2026, 12, 16), QTime(10, 30));
        d.Desc = "Reinstalación del sistema en la PC de caja; se pasan 1.250 pólizas";
        d.UserAlta = "mgarcia";
        const QString detalles = "SELECT COUNT(*) FROM CasoDetalle WHERE CDet_Caso = 4501 AND CDet_Desc = ";
        const int antes = valor(detalles + "CDet_Desc").toInt();
        otraAccion();
        ASSERT_TRUE(cortar());
        EXPECT_EQ(d.addDetalle(), c.ok);
        EXPECT_TRUE(corte.cortado());
        if (!c.ok) {
            ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_TRUE(dialogos.ultimo().startsWith(noSeGrabo)) << dialogos.ultimo().toStdString();
            EXPECT_EQ(valor(detalles + "CDet_Desc").toInt(), antes);
            EXPECT_TRUE(d.addDetalle());
        } else {
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        }
        EXPECT_GT(d.Id, 0);
        EXPECT_EQ(valor(detalles + "CDet_Desc").toInt(), antes + 1);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM CasoDetalle WHERE CDet_Id = " + QString::number(d.Id)).toInt(), 1);

        d.Desc = "Reinstalación terminada: 1.250 pólizas y 37 siniestros pasados";
        otraAccion();
        ASSERT_TRUE(cortar());
        EXPECT_EQ(d.updateDetalle(), c.ok);
        EXPECT_TRUE(corte.cortado());
        const QString cambiado = "SELECT COUNT(*) FROM CasoDetalle WHERE CDet_Id = " + QString::number(d.Id)
            + " AND CDet_Desc LIKE 'Reinstalación terminada%'";
        if (!c.ok) {
            EXPECT_TRUE(dialogos.ultimo().startsWith(noSeGrabo)) << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_EQ(valor(cambiado).toInt(), 0);
            EXPECT_TRUE(d.updateDetalle());
        } else {
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        }
        EXPECT_EQ(valor(cambiado).toInt(), 1);
        sql("DELETE FROM CasoDetalle");
    }

    // a catalog's row, its code read back, the same way
    clsZonas z;
    z.Desc = "Cuyo";
    otraAccion();
    ASSERT_TRUE(corte.cortar(true));
    EXPECT_TRUE(z.addZonas());
    EXPECT_TRUE(corte.cortado());
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Zonas WHERE Zona_Desc = 'Cuyo' AND Zona_Id = " + QString::number(z.Id)).toInt(), 1);
}

// An add whose answer was lost and nobody could tell (the server then out of reach) is asked
// before the object adds to that table again: while the server is still out of reach nothing is
// written and that is said; once it is back, the same row is the one stored then (its key, no
// second row) or, never arrived, stored now; a row typed otherwise since is not stored beside the
// one stored then before that is told.
TEST_F(EscrituraPropiaPerdida, AltaQueNoSeSupoSiSeGraboSePreguntaAntesDeRepetirse)
{
    if (!usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    struct Caso { const char* nombre; bool llega; const char* corregida; };
    for (const Caso c : {Caso{"grabada", true, nullptr}, Caso{"no llegó", false, nullptr}, Caso{"corregida", true, "Cuyo Sur"}}) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Zonas");
        clsZonas z;
        z.Desc = "Cuyo";
        otraAccion();
        ASSERT_TRUE(corte.cortar(c.llega, true));
        EXPECT_FALSE(z.addZonas());
        EXPECT_TRUE(corte.cortado());
        ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(dialogos.ultimo().startsWith("Se perdió la conexión con la base de datos al grabar y no se pudo saber"))
            << dialogos.ultimo().toStdString();
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Zonas").toInt(), c.llega ? 1 : 0);

        otraAccion();
        EXPECT_FALSE(z.addZonas());
        EXPECT_EQ(dialogos.mensajes(), QStringList{"Todavía no se puede saber si quedó grabado el registro que se agregaba "
                                                   "cuando se perdió la conexión con la base de datos: no se grabó nada más. "
                                                   "Intente otra vez en unos momentos."});
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Zonas").toInt(), c.llega ? 1 : 0);

        ASSERT_TRUE(corte.volver());
        const int guardada = valor("SELECT COALESCE(MAX(Zona_Id), 0) FROM Zonas").toInt();
        if (c.corregida) {
            z.Desc = c.corregida;
            otraAccion();
            EXPECT_FALSE(z.addZonas());
            EXPECT_EQ(dialogos.mensajes(),
                      QStringList{QString("El registro que se agregaba cuando se perdió la conexión con la base de datos quedó "
                                          "grabado (código %1) con los datos de entonces. No se grabó éste: revise aquel antes "
                                          "de volver a grabar.").arg(guardada)});
            EXPECT_EQ(valor("SELECT COUNT(*) FROM Zonas").toInt(), 1);
        }
        otraAccion();
        EXPECT_TRUE(z.addZonas());
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Zonas").toInt(), c.corregida ? 2 : 1);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Zonas WHERE Zona_Id = " + QString::number(z.Id) + " AND Zona_Desc = "
                        + bd::Texto(z.Desc)).toInt(), 1);
        if (c.llega && !c.corregida) EXPECT_EQ(z.Id, guardada);
    }
}

// The server ended every session while the workstation sat idle (a restart): the next save is
// stored at the first press, once.
TEST_F(EscrituraPropiaPerdida, TrasUnReinicioLaPrimeraGrabacionVale)
{
    if (!usaPostgres()) GTEST_SKIP() << "SQLite no tiene sesiones que el servidor termine";
    clsZonas z;
    z.Desc = "Patagonia";
    ASSERT_TRUE(z.addZonas());
    for (const char* cambio : {"alta", "cambio"}) {
        SCOPED_TRACE(cambio);
        ASSERT_TRUE(CortarSesiones(cn()));
        otraAccion();
        if (cambio[0] == 'a') {
            clsZonas n;
            n.Desc = "NOA";
            EXPECT_TRUE(n.addZonas());
        } else {
            z.Desc = "Patagonia Norte";
            EXPECT_TRUE(z.updateZonas());
        }
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Zonas WHERE Zona_Desc IN ('Patagonia Norte', 'NOA')").toInt(), 2);
}

// The server ended every session while the workstation sat idle: the first delete, and a
// class's own statement outside a transaction (a run's work rows emptied), run at that press on
// a session taken anew, once, with no box.
TEST_F(EscrituraPropiaPerdida, TrasUnReinicioElPrimerBorradoVale)
{
    if (!usaPostgres()) GTEST_SKIP() << "SQLite no tiene sesiones que el servidor termine";
    sql("INSERT INTO Casos (Caso_Id, Caso_Cliente, Caso_Asunto, Caso_Estado) VALUES (4501, 1520, 'Reinstalación', 1)");
    sql("INSERT INTO CasoDetalle (CDet_Id, CDet_Caso, CDet_Desc, CDet_UserAlta) VALUES "
        "(71, 4501, 'Se pasan 1.250 pólizas', 'mgarcia'), (72, 4501, 'Se pasan 37 siniestros', 'mgarcia')");
    struct Camino { const char* nombre; std::function<bool()> escribir; const char* quedan; int filas; };
    clsCasoDetalle d;
    const Camino caminos[] = {
        {"baja del marco",
         [&] {
             d.Id = 71;
             return d.deleteDetalle();
         },
         "SELECT COUNT(*) FROM CasoDetalle", 1},
        {"sentencia propia de la clase",
         [&] { return d.conexion().ejecutar("DELETE FROM CasoDetalle WHERE CDet_Caso = ?", {bd::pEntero("CDet_Caso", 4501)}); },
         "SELECT COUNT(*) FROM CasoDetalle", 0},
    };
    ASSERT_TRUE(d.conectado());
    for (const Camino& c : caminos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(CortarSesiones(cn()));
        otraAccion();
        EXPECT_TRUE(c.escribir()) << d.conexion().error().descripcion.toStdString();
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(valor(c.quedan).toInt(), c.filas);
    }
}

// A change of letter case alone ("CUYO" to "Cuyo"), its COMMIT cut before it reached the
// server: the text columns compare without case, yet what is stored is still the old writing,
// so the save is told as not stored and stores at the next press; through a row as loaded and
// through one written whole.
TEST_F(EscrituraPropiaPerdida, UnCambioDeMayusculasCortadoNoSeDaPorGrabado)
{
    if (!usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (41, 'CUYO'), (42, 'PATAGONIA NORTE')");
    CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    const char* const noSeGrabo = "No se pudo llegar a la base de datos: no se grabó nada.\n";
    struct Caso { const char* nombre; int id; const char* nuevo; bool cargada; };
    for (const Caso& c : {Caso{"entera", 42, "Patagonia Norte", false}, Caso{"cargada", 41, "Cuyo", true}}) {
        SCOPED_TRACE(c.nombre);
        clsZonas z;
        if (c.cargada) ASSERT_TRUE(z.getZonas("Zona_Id = " + QString::number(c.id), ""));
        z.Id = c.id;
        z.Desc = c.nuevo;
        const QString guardada = "SELECT Zona_Desc FROM Zonas WHERE Zona_Id = " + QString::number(c.id);
        otraAccion();
        ASSERT_TRUE(corte.cortar(false));
        EXPECT_FALSE(z.updateZonas());
        EXPECT_TRUE(corte.cortado());
        ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(dialogos.ultimo().startsWith(noSeGrabo)) << dialogos.ultimo().toStdString();
        EXPECT_EQ(valor(guardada).toString(), QString(c.nuevo).toUpper());
        otraAccion();
        EXPECT_TRUE(z.updateZonas());
        EXPECT_EQ(valor(guardada).toString(), c.nuevo);
    }
}

// A change whose COMMIT's answer is lost while the server falls is told as not known; the next
// save of the same window, with the server still out of reach, never went out: told as not
// stored, not as the change before it.
TEST_F(EscrituraPropiaPerdida, LaDudaDeUnaGrabacionNoPasaALaSiguiente)
{
    if (!usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (51, 'Litoral')");
    CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    clsZonas z;
    z.Id = 51;
    z.Desc = "Litoral Norte";
    otraAccion();
    ASSERT_TRUE(corte.cortar(true, true));
    EXPECT_FALSE(z.updateZonas());
    EXPECT_TRUE(corte.cortado());
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.ultimo().startsWith("Se perdió la conexión con la base de datos al grabar y no se pudo saber"))
        << dialogos.ultimo().toStdString();

    z.Id = 0;
    z.Desc = "NOA";
    otraAccion();
    EXPECT_FALSE(z.addZonas());
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo llegar a la base de datos: no se grabó nada.\n"))
        << dialogos.ultimo().toStdString();

    ASSERT_TRUE(corte.volver());
    z.Id = 0;
    otraAccion();
    EXPECT_TRUE(z.addZonas());
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Zonas WHERE Zona_Desc IN ('Litoral Norte', 'NOA')").toInt(), 2);
}

// A task's add cut at its COMMIT: asked by the key it wrote, stored or not as the server left
// it, and told in the program's words, never the driver's text.
TEST_F(EscrituraPropiaPerdida, TareaCortadaDiceSiSeGrabo)
{
    if (!usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (1, 'ana')");
    CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    for (const bool llega : {false, true}) {
        SCOPED_TRACE(llega ? "respuesta perdida" : "cortado antes");
        clsTareas t;
        t.Propietario = 1;
        t.Vence = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
        t.Alta = QDateTime(QDate(2026, 12, 16), QTime(9, 15));
        t.Desc = QString("Renovar 1.250 pólizas de Seguros del Sur (%1)").arg(llega);
        otraAccion();
        ASSERT_TRUE(corte.cortar(llega));
        EXPECT_EQ(t.addTarea(), llega);
        EXPECT_TRUE(corte.cortado());
        if (llega) {
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        } else {
            ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo llegar a la base de datos: no se grabó nada.\n"))
                << dialogos.ultimo().toStdString();
        }
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Tareas WHERE Tar_Desc = " + bd::Texto(t.Desc)).toInt(), llega ? 1 : 0);
    }
}

// PostgreSQL: a row written whole by an object that never loaded it (no other row to check) is
// one statement, with no BEGIN or COMMIT around it; its lost answer is asked by the row it wrote:
// stored after the server took it (no box), not stored when cut before (one box, stored at the
// next press), unknown while the server is out of reach (one box; the doubt, asked once it is
// back, says stored). A window's load and save takes the get, BEGIN, the locked read, the write
// and COMMIT, as by hand.
TEST_F(EscrituraPropiaPerdida, UnCambioSueltoEsUnaSentenciaYSuRespuestaPerdidaSePreguntaPorLaFila)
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

    const char* const noSeGrabo = "No se pudo llegar a la base de datos: no se grabó nada.\n";
    const char* const incierta = "Se perdió la conexión con la base de datos al grabar y no se pudo saber";
    struct Caso { const char* nombre; bool llega, caer; int id; const char* nuevo; bool ok; const char* caja; };
    const Caso casos[] = {
        {"respuesta perdida", true, false, 72, "Cuyo Sur", true, nullptr},
        {"cortado antes", false, false, 73, "NOA Oeste", false, noSeGrabo},
        {"respuesta perdida y base caída", true, true, 72, "Cuyo Centro", false, incierta},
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
        ASSERT_NO_FATAL_FAILURE(cajaDelCorte(c.caja));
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

// A delete whose connection is cut: a row's own delete (one statement) and a catalog's delete
// that first counts the row's users (a transaction). Its answer lost after the server took it:
// told deleted, no box, as the row is gone. Cut before it reached the server: one box in the
// frame's words, the row still there and deleted at the next press. Its answer lost with the
// server out of reach: one box that says it is not known, never a plain failure.
TEST_F(EscrituraPropiaPerdida, UnBorradoCortadoDiceSiSeBorro)
{
    if (!usaPostgres()) GTEST_SKIP() << "una escritura de SQLite devuelve su resultado";
    sql("INSERT INTO Casos (Caso_Id, Caso_Cliente, Caso_Asunto, Caso_Estado) VALUES (4501, 1520, 'Reinstalación', 1)");
    sql("INSERT INTO CasoDetalle (CDet_Id, CDet_Caso, CDet_Desc, CDet_UserAlta) VALUES "
        "(71, 4501, 'Se pasan 1.250 pólizas', 'mgarcia'), (72, 4501, 'Se pasan 37 siniestros', 'mgarcia'), "
        "(73, 4501, 'Se cobran $ 18.150,00', 'mgarcia')");
    sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (81, 'Litoral'), (82, 'Cuyo'), (83, 'NOA')");
    sql("INSERT INTO Cuentas (Cue_Id, Cue_Cod, Cue_Nombre) VALUES (91, 4110, 'Gastos de oficina'), (92, 4120, 'Papelería'), "
        "(93, 4130, 'Viáticos')");
    CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    const char* const noSeGrabo = "No se pudo llegar a la base de datos: no se grabó nada.\n";
    const char* const incierta = "Se perdió la conexión con la base de datos al grabar y no se pudo saber";
    // the row each delete takes, of its own table
    struct Caso { const char* nombre; bool llega, caer; int ids[3]; bool ok; const char* caja; };
    const Caso casos[] = {
        {"respuesta perdida", true, false, {71, 81, 91}, true, nullptr},
        {"cortado antes", false, false, {72, 82, 92}, false, noSeGrabo},
        {"respuesta perdida y base caída", true, true, {73, 83, 93}, false, incierta},
    };
    struct Borrado { const char* nombre; const char* tabla; std::function<bool(int)> borrar; };
    const Borrado borrados[] = {
        {"fila propia", "CasoDetalle WHERE CDet_Id = ", [](int id) {
             clsCasoDetalle d;
             d.Id = id;
             return d.deleteDetalle();
         }},
        {"catálogo con usos", "Zonas WHERE Zona_Id = ", [](int id) {
             clsZonas z;
             z.Id = id;
             return z.deleteZonas();
         }},
        {"cuenta de caja chica", "Cuentas WHERE Cue_Id = ", [](int id) {
             clsCuentas cu;
             cu.Id = id;
             return cu.deleteCuenta();
         }},
    };
    for (size_t i = 0; i < std::size(borrados); ++i) {
        const Borrado& b = borrados[i];
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(b.nombre) + ", " + c.nombre);
            const int id = c.ids[i];
            const QString hay = "SELECT COUNT(*) FROM " + QString(b.tabla) + QString::number(id);
            otraAccion();
            ASSERT_TRUE(corte.cortar(c.llega, c.caer));
            EXPECT_EQ(b.borrar(id), c.ok);
            EXPECT_TRUE(corte.cortado());
            ASSERT_NO_FATAL_FAILURE(cajaDelCorte(c.caja));
            if (c.caer) ASSERT_TRUE(corte.volver());
            EXPECT_EQ(valor(hay).toInt(), c.llega ? 0 : 1);
            if (!c.llega) {
                otraAccion();
                EXPECT_TRUE(b.borrar(id));
                EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
                EXPECT_EQ(valor(hay).toInt(), 0);
            }
        }
    }
}
