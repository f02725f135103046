// A transaction the server cancels to end a deadlock (40P01) or a serialization failure
// (40001) stored nothing, so it runs again from its start a few times before the user is told;
// any other failure, or a transaction of the caller's, runs once.
#include "common/bdprueba.h"
#include "agenda/clsTareas.h"
#include "customers/clsClientes.h"
#include "customers/clsDetalle.h"
#include "platform/db/pool.h"
#include "shell/ClaseDatos.h"
#include "shell/globales.h"
#include <functional>

namespace test_transaccion_reintentada {

struct Caso {
    const char* nombre;
    bool deLaEstacion;     // a workstation's handle (its transaction on a lent connection)
    QStringList fallas;    // the SQLSTATE each run raises before it stores, in order; "" stores
    bool guardado;
    int veces;             // runs made
};

std::ostream& operator<<(std::ostream& os, const Caso& c) { return os << c.nombre; }

const std::vector<Caso> casos{
    {"InterbloqueoUnaVez", false, {"40P01", ""}, true, 2},
    {"SerializacionDosVeces", true, {"40001", "40001", ""}, true, 3},
    {"InterbloqueoSiempre", true, {"40P01", "40P01", "40P01", "40P01", ""}, false, 4},
    // "unique violation" and "raise exception" are the statement's own fault
    {"ClaveDuplicada", false, {"23505", ""}, false, 1},
    {"OtroError", true, {"P0001", ""}, false, 1},
};

class TransaccionReintentada : public prueba::BdPrueba, public ::testing::WithParamInterface<Caso> {};

// A note of 1.452.000,50 for customer 40 in each run that reaches its insert.
TEST_P(TransaccionReintentada, SeCorreDeNuevoSoloSiElServidorLaCancelo)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite cancels no transaction: its writers queue for one lock";
    const Caso& k = GetParam();
    std::unique_ptr<bd::Conexion> propia;
    if (k.deLaEstacion) propia = bd::pool::deLaEstacion(CadenaConexion);
    else propia = std::make_unique<bd::Conexion>(CadenaConexion);
    bd::Conexion& c = *propia;
    ASSERT_TRUE(k.deLaEstacion ? c.disponible() : c.abrir());
    int corrida = 0, veces = 0;
    const bool ok = bd::conReintento(c, [&] {
        const QString falla = k.fallas.value(corrida++);
        bd::Transaccion t(c);
        if (!t.ok()) return false;
        if (!c.ejecutar("INSERT INTO Detalle (Det_Cliente, Det_Detalle) VALUES (40, 'Seña de 1.452.000,50')")) return false;
        if (!falla.isEmpty()
            && !c.ejecutar("DO $$ BEGIN RAISE EXCEPTION 'cancelada en la prueba' USING ERRCODE = '" + falla + "'; END $$")) {
            // a statement after the cancelling one fails as aborted; the cause is kept
            EXPECT_FALSE(c.ejecutar("SELECT 1"));
            return false;
        }
        return t.confirmar([] { return bd::sinClave(); });
    }, &veces);
    EXPECT_EQ(ok, k.guardado);
    EXPECT_EQ(veces, k.veces);
    EXPECT_EQ(corrida, k.veces);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Detalle").toInt(), k.guardado ? 1 : 0);
    EXPECT_FALSE(c.enTransaccion());
    if (!k.guardado) {
        const QString dice = marco::porQueFallo(c);
        const bool cancelada = k.fallas.first().startsWith("40");
        EXPECT_EQ(c.ultimaFueCancelada(), cancelada);
        EXPECT_EQ(dice.startsWith("La base de datos lo canceló 4 veces"), cancelada) << dice.toStdString();
        EXPECT_TRUE(dice.contains("\nDetalle: ")) << dice.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, TransaccionReintentada, ::testing::ValuesIn(casos),
                         [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// A save of the frame that the server cancels (a note naming its customer, a task naming its
// users): run again with no box while runs are left; after the last one, one failure's boxes.
class GuardadoCancelado : public prueba::BdPrueba {};

TEST_F(GuardadoCancelado, SeGuardaSinCajasOFallaUnaVez)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite cancels no transaction: its writers queue for one lock";
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_CUIT) VALUES (40, 'Librería Del Sur SA', '30-71234567-1')");
    sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (5, 'Carla Ruiz', 1)");
    IdUsuario = 5;
    // each insert draws a number outside the transaction: the first `cancelaciones` are cancelled
    sql("CREATE SEQUENCE cancelaciones_prueba");
    sql("CREATE TABLE cancelar_prueba (hasta integer)");
    sql("CREATE FUNCTION cancelar_alta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF nextval('cancelaciones_prueba') <= (SELECT hasta FROM cancelar_prueba) THEN "
        "RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END IF; RETURN NEW; END $$");
    struct Guardado { const char* tabla; std::function<bool()> guardar; int cajasAlFallar; };
    const Guardado guardados[] = {
        {"Detalle",
         [] {
             clsDetalle d;
             d.Cliente = 40;
             d.Fecha = QDateTime(QDate(2026, 11, 3), QTime(0, 0));
             d.Detalle = "Pidió presupuesto de 12 puestos a 85.300,50";
             return d.addDetalle();
         },
         2},
        {"Tareas",
         [] {
             clsTareas t;
             t.Usuario = 0;
             t.Propietario = 5;
             t.Alta = QDateTime(QDate(2026, 11, 3), QTime(9, 30));
             t.Vence = QDateTime(QDate(2026, 11, 10), QTime(0, 0));
             t.Desc = "Cobrar saldo de 1.452.000,50 a Librería Del Sur";
             return t.addTarea();
         },
         1},
    };
    struct Caso { int cancelaciones; bool guardado; };
    const Caso casos[] = {{1, true}, {3, true}, {4, false}};
    for (const Guardado& g : guardados) {
        SCOPED_TRACE(g.tabla);
        sql("CREATE TRIGGER cancelar BEFORE INSERT ON " + QString(g.tabla) + " FOR EACH ROW EXECUTE FUNCTION cancelar_alta()");
        for (const Caso& k : casos) {
            SCOPED_TRACE(k.cancelaciones);
            sql("DELETE FROM " + QString(g.tabla));
            sql("DELETE FROM cancelar_prueba");
            sql("INSERT INTO cancelar_prueba VALUES (" + QString::number(k.cancelaciones) + ")");
            sql("SELECT setval('cancelaciones_prueba', 1, false)");
            dialogos.limpiar();
            EXPECT_EQ(g.guardar(), k.guardado);
            EXPECT_EQ(valor("SELECT COUNT(*) FROM " + QString(g.tabla)).toInt(), k.guardado ? 1 : 0);
            EXPECT_EQ(dialogos.mensajes().size(), k.guardado ? 0 : g.cajasAlFallar) << dialogos.mensajes().join(" | ").toStdString();
        }
        sql("DROP TRIGGER cancelar ON " + QString(g.tabla));
    }
    IdUsuario = 0;
}

class TransaccionDelLlamador : public prueba::BdPrueba {};

// Inside the caller's transaction the work runs once, on both databases: only the caller can
// run its whole transaction again.
TEST_F(TransaccionDelLlamador, CorreUnaSolaVez)
{
    bd::Conexion c(CadenaConexion);
    ASSERT_TRUE(c.abrir() && c.iniciarTransaccion());
    int corridas = 0;
    const QString falla = prueba::usaPostgres() ? "DO $$ BEGIN RAISE EXCEPTION 'cancelada' USING ERRCODE = '40P01'; END $$"
                                                : "INSERT INTO tabla_que_no_existe VALUES (1)";
    EXPECT_FALSE(bd::conReintento(c, [&] {
        ++corridas;
        return c.ejecutar(falla);
    }));
    EXPECT_EQ(corridas, 1);
    EXPECT_EQ(c.ultimaFueCancelada(), prueba::usaPostgres());
    c.deshacer();
}

// A customer's delete inside the caller's transaction that the server cancels: it ran once, and
// its reason says the server cancelled it, not that it tried four times.
TEST_F(TransaccionDelLlamador, SuCancelacionSeCuentaUnaVez)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite cancels no transaction: its writers queue for one lock";
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_CUIT) VALUES (40, 'Librería Del Sur SA', '30-71234567-1')");
    sql("CREATE FUNCTION cancelar_baja() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END $$");
    sql("CREATE TRIGGER cancelar BEFORE DELETE ON Clientes FOR EACH ROW EXECUTE FUNCTION cancelar_baja()");
    for (bool delLlamador : {true, false}) {
        SCOPED_TRACE(delLlamador ? "the caller's transaction" : "its own transaction");
        bd::Conexion c(CadenaConexion);
        ASSERT_TRUE(c.abrir());
        if (delLlamador) ASSERT_TRUE(c.iniciarTransaccion());
        clsClientes k(c);
        k.Cod = 40;
        EXPECT_FALSE(k.deleteClientes());
        const QString dice = k.MotivoDelError;
        if (delLlamador) {
            EXPECT_TRUE(dice.startsWith("La base de datos lo canceló por un cruce con lo que grababa otro puesto"))
                << dice.toStdString();
            c.deshacer();
        } else {
            EXPECT_TRUE(dice.startsWith("La base de datos lo canceló 4 veces por un cruce")) << dice.toStdString();
        }
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes").toInt(), 1);
}

} // namespace test_transaccion_reintentada
