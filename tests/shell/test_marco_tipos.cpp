// A data class over a row of every kind of column the schema writes (money, date and time,
// flag, real, whole numbers, long texts with accents), loaded and saved through the frame while
// another workstation changes the row on a connection of its own.
#include "common/bdprueba.h"
#include "platform/db/migraciones.h"
#include "platform/db/recordset.h"
#include "shell/ClaseDatos.h"
#include <atomic>
#include <thread>

using namespace prueba;

namespace test_marco_tipos {

class Cuenta : public ClaseDatos {
public:
    int Id = 0, Cant = 0;
    QString Nombre;
    Moneda Importe;
    QDateTime Fecha;
    bool Activo = false;
    double Tasa = 0;
    qint64 Grande = 0;
    static const marco::Tabla<Cuenta>& tabla()
    {
        static const marco::Tabla<Cuenta> t{"t_cuenta", "Cta_Id", &Cuenta::Id, {
            {"Cta_Nombre", &Cuenta::Nombre, 0},
            {"Cta_Importe", &Cuenta::Importe},
            {"Cta_Fecha", &Cuenta::Fecha},
            {"Cta_Activo", &Cuenta::Activo},
            {"Cta_Tasa", &Cuenta::Tasa},
            {"Cta_Grande", &Cuenta::Grande},
            {"Cta_Cant", &Cuenta::Cant}}};
        return t;
    }
    bd::RS cargar(int id) { return obtenerPorClave(*this, tabla(), id); }
    bool guardar() { return actualizar(*this, tabla()); }
};

} // namespace test_marco_tipos

class MarcoTipos : public BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        sql(bd::traducirDDL("CREATE TABLE t_cuenta (Cta_Id BIGINT PRIMARY KEY, Cta_Nombre {TEXTO}, Cta_Importe {MONEDA}, "
                            "Cta_Fecha {FECHA}, Cta_Activo {FLAG}, Cta_Tasa {DOBLE}, Cta_Grande BIGINT, Cta_Cant INTEGER)",
                            cn().motor()));
    }
    // the row as stored, each column by itself (NULL named)
    QString guardada(int id)
    {
        bd::RS rs = cn().consultar("SELECT * FROM t_cuenta WHERE Cta_Id = " + QString::number(id));
        if (!rs || rs->RecordCount() != 1) return "<sin fila>";
        QStringList r;
        for (int i = 1; i < rs->cantidadCampos(); ++i) {
            const bd::Valor v = rs->campo(i);
            if (v.esNulo()) r << "NULL";
            else if (i == 2) r << v.moneda().formatoMoneda();
            else if (i == 3) r << v.fechaHora().toString("yyyy-MM-dd HH:mm:ss");
            else if (i == 5) r << QString::number(v.doble());
            else r << v.texto();
        }
        return r.join("|");
    }
};

// Each column changed alone by this workstation, with another workstation's change to another
// column committed meanwhile: the locked read finds every untouched column as loaded (no false
// refusal from a money, a date with its time, a flag, a real or a 64-bit number read back
// another way), and both changes stay. The same column changed by both is refused.
TEST_F(MarcoTipos, CadaTipoReleidoBajoCerrojoSeComparaComoSeCargo)
{
    using test_marco_tipos::Cuenta;
    const QString largo = QString::fromUtf8("Compañía Ñandú ").repeated(40) + QString::fromUtf8("á");
    struct Caso {
        const char* nombre;
        int mia;   // the column this one changes (0 the name ... 6 the count)
        std::function<void(Cuenta&)> cambia;
        const char* otro;   // the other workstation's update of the same row
        bool graba;
    };
    const Caso casos[] = {
        {"texto", 0, [&](Cuenta& c) { c.Nombre = largo; }, "UPDATE t_cuenta SET Cta_Cant = 12 WHERE Cta_Id = 7", true},
        {"importe", 1, [](Cuenta& c) { c.Importe = Moneda::desdeTexto("2500000.10"); },
         "UPDATE t_cuenta SET Cta_Nombre = 'Pérez' WHERE Cta_Id = 7", true},
        {"fecha", 2, [](Cuenta& c) { c.Fecha = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)); },
         "UPDATE t_cuenta SET Cta_Tasa = 10.5 WHERE Cta_Id = 7", true},
        {"marca", 3, [](Cuenta& c) { c.Activo = !c.Activo; }, "UPDATE t_cuenta SET Cta_Grande = 3 WHERE Cta_Id = 7", true},
        {"real", 4, [](Cuenta& c) { c.Tasa = 27; }, "UPDATE t_cuenta SET Cta_Activo = 1 WHERE Cta_Id = 7", true},
        {"grande", 5, [](Cuenta& c) { c.Grande = 9000000000LL; }, "UPDATE t_cuenta SET Cta_Importe = 1.5 WHERE Cta_Id = 7", true},
        {"entero", 6, [](Cuenta& c) { c.Cant = 1000; }, "", true},
        {"importe de ambos", 1, [](Cuenta& c) { c.Importe = Moneda::desdeTexto("99.99"); },
         "UPDATE t_cuenta SET Cta_Importe = 1.01 WHERE Cta_Id = 7", false},
        {"texto de ambos", 0, [](Cuenta& c) { c.Nombre = QString::fromUtf8("Muñoz"); },
         "UPDATE t_cuenta SET Cta_Nombre = 'Peña' WHERE Cta_Id = 7", false},
    };
    // an object's values in the order of the columns
    auto suyos = [](const Cuenta& c) {
        return QStringList{c.Nombre, c.Importe.formatoMoneda(), c.Fecha.toString("yyyy-MM-dd HH:mm:ss"), c.Activo ? "1" : "0",
                           QString::number(c.Tasa), QString::number(c.Grande), QString::number(c.Cant)};
    };
    const char* filas[] = {
        "(7, 'Compañía Ñandú SA', 1234567.8900, '2026-03-15 14:35:20', 1, 21.5, 8589934592, 250)",
        "(7, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
    };
    for (const char* fila : filas) {
        for (const Caso& k : casos) {
            SCOPED_TRACE(std::string(k.nombre) + " " + fila);
            sql("DELETE FROM t_cuenta");
            sql(QString::fromUtf8("INSERT INTO t_cuenta VALUES ") + QString::fromUtf8(fila));
            dialogos.limpiar();
            Cuenta c;
            ASSERT_TRUE(c.cargar(7));
            k.cambia(c);
            if (*k.otro) sql(QString::fromUtf8(k.otro));
            const QString delOtro = guardada(7);
            EXPECT_EQ(c.guardar(), k.graba) << dialogos.mensajes().join("|").toStdString();
            if (!k.graba) {
                EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
                EXPECT_EQ(guardada(7), delOtro);
                continue;
            }
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
            // every other column as the other workstation left it; this one's as it wrote it
            const QStringList ahora = guardada(7).split('|'), otro = delOtro.split('|');
            ASSERT_EQ(ahora.size(), 7);
            for (int i = 0; i < 7; ++i)
                if (i != k.mia) EXPECT_EQ(ahora[i], otro[i]) << i;
            Cuenta r;
            ASSERT_TRUE(r.cargar(7));
            EXPECT_EQ(suyos(r)[k.mia], suyos(c)[k.mia]);
            // saved again unchanged: nothing to refuse
            EXPECT_TRUE(c.guardar());
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        }
    }
}

namespace test_marco_tipos {

// The lines of an account, read by the account's number (many rows for one key), and the
// account itself, through one object.
class CuentaYLineas : public ClaseDatos {
public:
    int Id = 0, Cant = 0, Cuenta = 0;
    QString Nombre, Detalle;
    static const marco::Tabla<CuentaYLineas>& cuenta()
    {
        static const marco::Tabla<CuentaYLineas> t{"t_cuenta", "Cta_Id", &CuentaYLineas::Id, {
            {"Cta_Nombre", &CuentaYLineas::Nombre, 0},
            {"Cta_Cant", &CuentaYLineas::Cant}}};
        return t;
    }
    static const marco::Tabla<CuentaYLineas>& lineas()
    {
        static const marco::Tabla<CuentaYLineas> t{"t_linea", "Lin_Cuenta", &CuentaYLineas::Cuenta, {
            {"Lin_Detalle", &CuentaYLineas::Detalle, 0}}};
        return t;
    }
    bd::RS getCuenta(int id) { return obtenerPorClave(*this, cuenta(), id); }
    bd::RS getCuentaDonde(const QString& condicion) { return obtener(*this, cuenta(), condicion, ""); }
    bd::RS getLineas(int cuenta) { return obtenerPorClave(*this, lineas(), cuenta, "Lin_Detalle"); }
};

} // namespace test_marco_tipos

// A caller walking the rows of one get by key while the same object reads other rows by key
// inside the loop, a set copied and its first holder gone, a get that fails (its table gone
// for a moment) between gets whose sets were let go, a table that gained a column: every set a
// caller holds keeps its own rows and names, and a failed get gives nothing and loads nothing.
TEST_F(MarcoTipos, LosConjuntosDeUnObjetoSobrevivenASusGetsSiguientes)
{
    using test_marco_tipos::CuentaYLineas;
    sql("CREATE TABLE t_linea (Lin_Id INTEGER PRIMARY KEY, Lin_Cuenta INTEGER, Lin_Detalle VARCHAR(200))");
    sql(QString::fromUtf8("INSERT INTO t_cuenta (Cta_Id, Cta_Nombre, Cta_Cant) VALUES (1, 'Ñuñoa SRL', 10), (2, 'Álvarez', NULL), "
                          "(3, 'Zárate SA', 1000)"));
    sql(QString::fromUtf8("INSERT INTO t_linea VALUES (1, 1, 'a: alquiler'), (2, 1, 'b: señal'), (3, 1, 'c: cuota'), (4, 2, 'd: única')"));
    CuentaYLineas o;
    bd::RS lineas = o.getLineas(1);
    ASSERT_TRUE(lineas);
    ASSERT_EQ(lineas->RecordCount(), 3);
    QStringList vistas;
    for (lineas->MoveFirst(); !lineas->Eof(); lineas->MoveNext()) {
        vistas << lineas->campo("Lin_Detalle").texto();
        // gets by key inside the loop: the set read is let go at once, and the next fills it again
        for (int id : {2, 3, 1}) ASSERT_TRUE(o.getCuenta(id));
        EXPECT_EQ(o.Nombre, QString::fromUtf8("Ñuñoa SRL"));
        bd::RS una = o.getLineas(2);
        ASSERT_TRUE(una);
        EXPECT_EQ(una->campo("Lin_Detalle").texto(), QString::fromUtf8("d: única"));
        EXPECT_EQ(o.Detalle, QString::fromUtf8("d: única"));
    }
    EXPECT_EQ(vistas.join("|"), QString::fromUtf8("a: alquiler|b: señal|c: cuota"));

    // a copy kept, its first holder gone: the copy holds the row whatever comes next
    bd::RS copia;
    {
        bd::RS a = o.getCuenta(3);
        ASSERT_TRUE(a);
        copia = a;
    }
    ASSERT_TRUE(o.getCuenta(2));
    EXPECT_EQ(o.Cant, 0);
    ASSERT_TRUE(o.getLineas(2));
    EXPECT_EQ(copia->campo("Cta_Nombre").texto(), QString::fromUtf8("Zárate SA"));
    EXPECT_EQ(copia->campo("Cta_Cant").entero(), 1000);
    EXPECT_FALSE(copia->existe("Lin_Detalle"));

    // a failed get after one whose set was let go: nothing given, nothing loaded, the kept set intact
    ASSERT_TRUE(o.getCuenta(1));
    sql("ALTER TABLE t_cuenta RENAME TO t_cuenta_aparte");
    dialogos.limpiar();
    EXPECT_EQ(o.getCuenta(2), nullptr);
    EXPECT_EQ(o.Nombre, QString::fromUtf8("Ñuñoa SRL"));
    EXPECT_EQ(o.Cant, 10);
    EXPECT_EQ(copia->campo("Cta_Nombre").texto(), QString::fromUtf8("Zárate SA"));
    sql("ALTER TABLE t_cuenta_aparte RENAME TO t_cuenta");
    dialogos.limpiar();

    // the table gained a column before the first: the set read again names its fields anew
    sql("ALTER TABLE t_cuenta ADD COLUMN Cta_Antes VARCHAR(10)");
    sql("UPDATE t_cuenta SET Cta_Antes = 'x' WHERE Cta_Id = 3");
    bd::RS tres;
    for (int vez = 0; vez < 3 && !tres; ++vez) tres = o.getCuenta(3);   // PostgreSQL drops a kept statement whose columns changed
    ASSERT_TRUE(tres);
    EXPECT_EQ(tres->campo("Cta_Antes").texto(), "x");
    EXPECT_EQ(tres->campo("Cta_Cant").entero(), 1000);
    EXPECT_EQ(o.Nombre, QString::fromUtf8("Zárate SA"));
    EXPECT_EQ(o.Cant, 1000);
    tres.reset();
    bd::RS dos = o.getCuentaDonde("Cta_Nombre = 'Álvarez'");
    ASSERT_TRUE(dos);
    EXPECT_EQ(o.Id, 2);
    EXPECT_EQ(o.Cant, 0);
    EXPECT_TRUE(dos->campo("Cta_Cant").esNulo());
    EXPECT_EQ(copia->campo("Cta_Nombre").texto(), QString::fromUtf8("Zárate SA"));

    // the object's connection ended by the server between two gets whose sets were let go: the
    // next get reads on a new one, and the kept sets still hold theirs
    if (!usaPostgres()) return;
    dos.reset();
    const qint64 pid = o.conexion().valor("SELECT pg_backend_pid()").toLongLong();
    ASSERT_GT(pid, 0);
    sql("SELECT pg_terminate_backend(" + QString::number(pid) + ", 5000)");
    bd::RS uno = o.getCuenta(1);
    ASSERT_TRUE(uno);
    EXPECT_EQ(uno->campo("Cta_Nombre").texto(), QString::fromUtf8("Ñuñoa SRL"));
    EXPECT_EQ(o.Cant, 10);
    EXPECT_EQ(copia->campo("Cta_Nombre").texto(), QString::fromUtf8("Zárate SA"));
    EXPECT_EQ(lineas->RecordCount(), 3);
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
}

// A save inside the caller's transaction that the caller undoes leaves the object as before
// it: its next save writes the same change again, over what another workstation stored
// meanwhile; a row the other deleted meanwhile is a refusal and nothing is written.
TEST_F(MarcoTipos, GuardadoDeshechoSeEscribeDeNuevoYFilaBorradaSeRehusa)
{
    using test_marco_tipos::Cuenta;
    sql(QString::fromUtf8("INSERT INTO t_cuenta VALUES (7, 'Compañía Ñandú SA', 1234567.8900, '2026-03-15 14:35:20', 1, 21.5, "
                          "8589934592, 250)"));
    Cuenta c;
    ASSERT_TRUE(c.cargar(7));
    ASSERT_TRUE(c.conexion().iniciarTransaccion());
    c.Cant = 5;
    c.Importe = Moneda::desdeTexto("1234567.90");
    ASSERT_TRUE(c.guardar());
    ASSERT_TRUE(c.conexion().deshacer());
    EXPECT_EQ(guardada(7), QString::fromUtf8("Compañía Ñandú SA|$ 1.234.567,89|2026-03-15 14:35:20|1|21.5|8589934592|250"));
    sql("UPDATE t_cuenta SET Cta_Nombre = 'Otra SA', Cta_Fecha = NULL WHERE Cta_Id = 7");
    EXPECT_TRUE(c.guardar()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(guardada(7), QString::fromUtf8("Otra SA|$ 1.234.567,90|NULL|1|21.5|8589934592|5"));
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();

    sql("DELETE FROM t_cuenta WHERE Cta_Id = 7");
    c.Tasa = 10.5;
    EXPECT_FALSE(c.guardar());
    EXPECT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_EQ(guardada(7), "<sin fila>");
}

// The save's locked read cancelled by the server (as it ends a deadlock) runs again and
// writes; cancelled at every run, nothing is written and the change stays for the next save.
TEST_F(MarcoTipos, LecturaBajoCerrojoCanceladaSeCorreDeNuevo)
{
    if (!usaPostgres()) GTEST_SKIP() << "SQLite cancels no transaction: its writers queue for one lock";
    using test_marco_tipos::Cuenta;
    sql(QString::fromUtf8("INSERT INTO t_cuenta VALUES (7, 'Compañía Ñandú SA', 1234567.8900, '2026-03-15 14:35:20', 1, 21.5, "
                          "8589934592, 250)"));
    // every row the table shows while cancelar_prueba holds a count draws a number: the first
    // ones are cancelled
    sql("CREATE SEQUENCE cancelaciones_prueba");
    sql("CREATE TABLE cancelar_prueba (hasta integer)");
    sql("CREATE FUNCTION cancelar_lectura() RETURNS boolean LANGUAGE plpgsql AS $$ BEGIN "
        "IF nextval('cancelaciones_prueba') <= COALESCE((SELECT hasta FROM cancelar_prueba), 0) THEN "
        "RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END IF; RETURN true; END $$");
    // the table seen through a view that asks at every row it shows (a superuser, as the test
    // server's, passes any row policy)
    sql("ALTER TABLE t_cuenta RENAME TO t_cuenta_base");
    sql("CREATE VIEW t_cuenta AS SELECT * FROM t_cuenta_base WHERE cancelar_lectura()");
    Cuenta c;
    ASSERT_TRUE(c.cargar(7));
    sql("SELECT setval('cancelaciones_prueba', 1, false)");
    sql("INSERT INTO cancelar_prueba VALUES (1)");
    c.Importe = Moneda::desdeTexto("1500000.50");
    dialogos.limpiar();
    EXPECT_TRUE(c.guardar()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_GE(valor("SELECT last_value FROM cancelaciones_prueba").toInt(), 2);   // it was cancelled once
    sql("DELETE FROM cancelar_prueba");
    EXPECT_EQ(guardada(7), QString::fromUtf8("Compañía Ñandú SA|$ 1.500.000,50|2026-03-15 14:35:20|1|21.5|8589934592|250"));

    sql("SELECT setval('cancelaciones_prueba', 1, false)");
    sql("INSERT INTO cancelar_prueba VALUES (1000)");
    c.Cant = 12;
    EXPECT_FALSE(c.guardar());
    EXPECT_FALSE(dialogos.mensajes().isEmpty());
    sql("DELETE FROM cancelar_prueba");
    EXPECT_EQ(guardada(7), QString::fromUtf8("Compañía Ñandú SA|$ 1.500.000,50|2026-03-15 14:35:20|1|21.5|8589934592|250"));
    sql("UPDATE t_cuenta SET Cta_Nombre = 'Otra SA' WHERE Cta_Id = 7");
    dialogos.limpiar();
    EXPECT_TRUE(c.guardar()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(guardada(7), QString::fromUtf8("Otra SA|$ 1.500.000,50|2026-03-15 14:35:20|1|21.5|8589934592|12"));
}

// Another workstation's change held open in its transaction while this one saves: the save's
// locked read waits for it, then finds what it committed; the same column is refused, another
// column is kept beside this one's change.
TEST_F(MarcoTipos, CambioRetenidoPorOtroPuestoSeEsperaYSeRespeta)
{
    if (!usaPostgres()) GTEST_SKIP() << "SQLite's save waits for the other's write before its read: no lock to see";
    using test_marco_tipos::Cuenta;
    struct Caso { const char* otro; std::function<void(Cuenta&)> cambia; bool graba; const char* queda; };
    const Caso casos[] = {
        {"UPDATE t_cuenta SET Cta_Importe = 2000000.01 WHERE Cta_Id = 7",
         [](Cuenta& c) { c.Importe = Moneda::desdeTexto("1999999.99"); }, false,
         "Compañía Ñandú SA|$ 2.000.000,01|2026-03-15 14:35:20|1|21.5|8589934592|250"},
        {"UPDATE t_cuenta SET Cta_Nombre = 'Peña Hnos.' WHERE Cta_Id = 7",
         [](Cuenta& c) { c.Fecha = QDateTime(QDate(2026, 4, 1), QTime(9, 5, 7)); }, true,
         "Peña Hnos.|$ 1.234.567,89|2026-04-01 09:05:07|1|21.5|8589934592|250"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.otro);
        sql("DELETE FROM t_cuenta");
        sql(QString::fromUtf8("INSERT INTO t_cuenta VALUES (7, 'Compañía Ñandú SA', 1234567.8900, '2026-03-15 14:35:20', 1, "
                              "21.5, 8589934592, 250)"));
        dialogos.limpiar();
        Cuenta c;
        ASSERT_TRUE(c.cargar(7));
        k.cambia(c);
        std::atomic<int> paso{0};   // 1: the other's change is held; 2: it committed
        QString fallaOtro;
        std::thread otro([&] {
            bd::Conexion o(cn().cadena());
            if (!o.abrir() || !o.iniciarTransaccion() || !o.ejecutar(QString::fromUtf8(k.otro))) {
                fallaOtro = o.error().descripcion;
                paso = 2;
                return;
            }
            paso = 1;
            // held until this workstation's save waits for its lock
            for (int i = 0; i < 6000; ++i) {
                if (o.valor("SELECT COUNT(*) FROM pg_locks WHERE NOT granted").toInt() > 0) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!o.confirmar([] { return bd::sinClave(); })) fallaOtro = o.error().descripcion;
            paso = 2;
        });
        while (paso.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool grabo = c.guardar();
        otro.join();
        ASSERT_TRUE(fallaOtro.isEmpty()) << fallaOtro.toStdString();
        EXPECT_EQ(grabo, k.graba) << dialogos.mensajes().join("|").toStdString();
        if (k.graba) EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        else EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
        EXPECT_EQ(guardada(7), QString::fromUtf8(k.queda));
    }
}
