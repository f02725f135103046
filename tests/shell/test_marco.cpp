#include "common/bdprueba.h"
#include "common/servidorcaido.h"
#include "platform/db/sqltexto.h"
#include "purchases/clsProveedores.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"

using namespace prueba;

class Marco : public BdPrueba {};

TEST_F(Marco, CondicionYOrdenEligenLasFilas)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (3, 'Tres'), (1, 'Uno'), (2, 'Dos')");
    // blanks alone are no condition and no order; without an order only the set counts
    struct Caso { const char* cond; const char* orden; const char* ids; bool ordenadas; };
    const Caso casos[] = {
        {"", "", "1,2,3", false},
        {"   ", "  ", "1,2,3", false},
        {"", "Emp_Id", "1,2,3", true},
        {"", "Emp_Nombre", "2,3,1", true},
        {"Emp_Id = 3", "", "3", true},
        {" Emp_Id >= 2", " Emp_Id DESC", "3,2", true},
    };
    for (const Caso& c : casos) {
        clsEmpresa e;
        bd::RS rs = e.getEmpresa(c.cond, c.orden);
        ASSERT_TRUE(rs) << "[" << c.cond << "] [" << c.orden << "] " << dialogos.mensajes().join("|").toStdString();
        QStringList ids;
        for (; !rs->Eof(); rs->MoveNext()) ids << rs->campo("Emp_Id").texto();
        if (!c.ordenadas) ids.sort();
        EXPECT_EQ(ids.join(','), c.ids) << "[" << c.cond << "] [" << c.orden << "]";
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

TEST_F(Marco, ServidorInalcanzableUnaCajaYLuegoFallasSinExcepcion)
{
    QString buena = CadenaConexion;
    CadenaConexion = "Provider=PostgreSQL;Data Source=127.0.0.1,1;User Id=nadie;Initial Catalog=nada";
    {
        clsEmpresa e;
        ASSERT_EQ(dialogos.mensajes().size(), 1);
        EXPECT_TRUE(dialogos.ultimo().contains("    ")) << dialogos.ultimo().toStdString();
        EXPECT_EQ(e.getEmpresa("", ""), nullptr);
        EXPECT_EQ(dialogos.mensajes().size(), 1);
        e.Nombre = "X";
        // the same failure in the same action of the user is not told again
        EXPECT_FALSE(e.addEmpresa());
        EXPECT_EQ(dialogos.mensajes().size(), 1);
        // in the user's next action the add says it, in one box, without the statement
        QWidget ventana;
        Clic(&ventana);
        EXPECT_FALSE(e.addEmpresa());
        ASSERT_EQ(dialogos.mensajes().size(), 2);
        EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo llegar a la base de datos: no se grabó nada.\n"))
            << dialogos.ultimo().toStdString();
        EXPECT_FALSE(dialogos.ultimo().contains("INSERT"));
        // the get that failed left the object on no row: the delete writes nothing and says why
        EXPECT_FALSE(e.deleteEmpresa());
        ASSERT_EQ(dialogos.mensajes().size(), 3);
        EXPECT_TRUE(dialogos.ultimo().startsWith("No se grabó nada: no se pudo leer el registro")) << dialogos.ultimo().toStdString();
        EXPECT_EQ(e.ultimaEmpresa(), 0);
    }
    EXPECT_EQ(dialogos.mensajes().size(), 3); // releasing shows nothing
    CadenaConexion = buena;
}

TEST_F(Marco, GetCargaSoloConUnaFilaYUpdateSinFilaSeRehusa)
{
    sql("INSERT INTO empresa (Emp_Nombre, Emp_Domicilio, Emp_Prov, Emp_NRE) VALUES ('Uno', NULL, 1, 7)");
    sql("INSERT INTO empresa (Emp_Nombre, Emp_Domicilio, Emp_Prov, Emp_NRE) VALUES ('Dos', 'Calle', 2, 9)");
    clsEmpresa e;
    e.Nombre = "antes";
    bd::RS dos = e.getEmpresa("Emp_Id > 0", "Emp_Id");
    ASSERT_TRUE(dos);
    EXPECT_EQ(dos->RecordCount(), 2);
    EXPECT_EQ(e.Nombre, "antes");
    EXPECT_EQ(e.getEmpresa("Emp_Nombre = 'Nadie'", ""), nullptr);
    EXPECT_EQ(e.Nombre, "antes");
    e.Domicilio = "viejo";
    ASSERT_TRUE(e.getEmpresa("Emp_Nombre = 'UNO'", ""));
    EXPECT_EQ(e.Nombre, "Uno");
    EXPECT_EQ(e.Domicilio, ""); // NULL text loads empty
    EXPECT_EQ(e.NRE, 7);
    EXPECT_EQ(e.getEmpresa("Emp_Nombre = ", ""), nullptr); // a bad condition: nothing, no box
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    // a get that failed leaves the object on no row: an update writes nothing and says why
    e.Domicilio = "Sarmiento 845";
    EXPECT_FALSE(e.updateEmpresa());
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se grabó nada: no se pudo leer el registro")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM empresa WHERE Emp_Domicilio = 'Sarmiento 845'").toInt(), 0);
    dialogos.limpiar();
    // read again (no row is a read), a key no row has: another workstation deleted it, and the
    // update is refused in one box
    EXPECT_EQ(e.getEmpresa("Emp_Nombre = 'Nadie'", ""), nullptr);
    e.Id = 999;
    EXPECT_FALSE(e.updateEmpresa());
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El registro que modificaba ya no existe: otro puesto lo borró. No se grabó el cambio."});
}

TEST(PuroMarco, CondicionQueEsLaClaveSeReconoce)
{
    struct Caso { const char* cond; bool clave; qint64 valor; };
    const Caso casos[] = {
        {"Emp_Id = 3", true, 3},
        {"  emp_id=-12 ", true, -12},
        {"EMP_ID =  007", true, 7},
        {"Emp_Id = 3 OR 1=1", false, 0},
        {"Emp_Id = 3.5", false, 0},
        {"Emp_Id = '3'", false, 0},
        {"Emp_IdX = 3", false, 0},
        {"Emp_Id > 3", false, 0},
        {"Emp_Id = -", false, 0},
        {"Emp_Id = 99999999999999999999", false, 0},
        {"\tEmp_Id\n=\r 42\n", true, 42},
        {"\u00a0Emp_Id = 8\u2003", true, 8},
        {"Emp_Íd = 8", false, 0},
        {"Emp_Id = -0", true, 0},
        {"Emp_Id = --1", false, 0},
    };
    for (const Caso& c : casos) {
        qint64 v = 0;
        EXPECT_EQ(marco::condicionDeClave(c.cond, "Emp_Id", &v), c.clave) << c.cond;
        if (c.clave) EXPECT_EQ(v, c.valor) << c.cond;
    }
}

// Updates, deletes and gets by key over a hundred rows prepare each statement once.
TEST_F(Marco, CienClavesDistintasUsanUnaSentenciaPreparadaCadaOperacion)
{
    for (int i = 0; i < 100; ++i)
        sql(QString("INSERT INTO empresa (Emp_Nombre, Emp_Prov, Emp_NRE) VALUES ('E%1', 1, 0)").arg(i));
    bd::RS ids = cn().consultar("SELECT Emp_Id FROM empresa ORDER BY Emp_Id");
    ASSERT_TRUE(ids);
    ASSERT_EQ(ids->RecordCount(), 100);
    clsEmpresa e;
    const qint64 antes = e.conexion().vecesPreparadas();
    for (ids->MoveFirst(); !ids->Eof(); ids->MoveNext()) {
        const int k = ids->campo("Emp_Id").entero();
        ASSERT_TRUE(e.getEmpresa("Emp_Id = " + QString::number(k), ""));
        ASSERT_EQ(e.Id, k);
        e.Nombre = "Nueva " + e.Nombre;
        ASSERT_TRUE(e.updateEmpresa());
        if (k % 2 == 0) ASSERT_TRUE(e.deleteEmpresa());
    }
    // the get, the update and its read of the stored row, and the delete's own: the locked
    // row, the six counts of its users, the delete and the record of the deleted code
    EXPECT_LE(e.conexion().vecesPreparadas() - antes, 12);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM empresa WHERE Emp_Nombre LIKE 'Nueva E%'").toInt(), 50);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM empresa").toInt(), 50);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

// A connection the server ended while it sat in the pool is replaced; the next object works.
TEST_F(Marco, ConexionCortadaEnElServidorSeReemplaza)
{
    if (!usaPostgres()) GTEST_SKIP() << "only a server ends connections";
    qint64 pid = 0;
    {
        clsEmpresa e;
        pid = e.conexion().valor("SELECT pg_backend_pid()").toLongLong();
        ASSERT_GT(pid, 0);
        e.Nombre = "Antes";
        ASSERT_TRUE(e.addEmpresa());
    }
    // the timeout makes it wait until the backend is gone
    sql("SELECT pg_terminate_backend(" + QString::number(pid) + ", 5000)");
    clsEmpresa e;
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    EXPECT_NE(e.conexion().valor("SELECT pg_backend_pid()").toLongLong(), pid);
    ASSERT_TRUE(e.getEmpresa("Emp_Nombre = 'ANTES'", ""));
    e.Nombre = "Después";
    EXPECT_TRUE(e.updateEmpresa());
    EXPECT_EQ(valor("SELECT Emp_Nombre FROM empresa").toString(), "Después");
}

namespace test_marco {

// A class over a table with a typed key: its description cut to five characters, and a
// duplicate key answered without a box when silencio is set.
class Estados : public ClaseDatos {
public:
    int Cod = 0;
    QString Desc;
    bool silencio = true;
    QString tabla = "VClientes";
    bool agregar() { return insertar(*this, t()); }
    bool modificar() { return actualizar(*this, t()); }
    marco::Tabla<Estados>& t()
    {
        if (!t_ || t_->nombre != tabla || t_->duplicadaEnSilencio != silencio) {
            t_ = std::make_unique<marco::Tabla<Estados>>(marco::Tabla<Estados>{
                tabla, "VCli_Cod", &Estados::Cod, {{"VCli_Desc", &Estados::Desc, 5, marco::cortado}}});
            t_->claveEscrita = true;
            t_->duplicadaEnSilencio = silencio;
        }
        return *t_;
    }
private:
    std::unique_ptr<marco::Tabla<Estados>> t_;
};

} // namespace test_marco

// A cut column writes its first characters (one outside the basic plane counts once) on
// insert and update; the record keeps the whole text.
TEST_F(Marco, ColumnaCortadaEscribeLosPrimerosCaracteres)
{
    test_marco::Estados e;
    e.Cod = 7;
    e.Desc = "abcdefgh";
    ASSERT_TRUE(e.agregar());
    EXPECT_EQ(e.Desc, "abcdefgh");
    EXPECT_EQ(valor("SELECT VCli_Desc FROM VClientes WHERE VCli_Cod = 7").toString(), "abcde");
    e.Desc = QString::fromUtf8("ñ😀é\tzyx");
    ASSERT_TRUE(e.modificar());
    EXPECT_EQ(valor("SELECT VCli_Desc FROM VClientes WHERE VCli_Cod = 7").toString(), QString::fromUtf8("ñ😀é\tz"));
    e.Desc = "abc";
    ASSERT_TRUE(e.modificar());
    EXPECT_EQ(valor("SELECT VCli_Desc FROM VClientes WHERE VCli_Cod = 7").toString(), "abc");
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

// A duplicate key is told from other failures: silent when the table says so, two boxes
// otherwise; any other failure keeps its boxes.
TEST_F(Marco, ClaveDuplicadaSinCajasSoloSiLaTablaLoPide)
{
    test_marco::Estados e;
    e.Cod = 0; // the seeded status
    e.Desc = "otro";
    EXPECT_FALSE(e.agregar());
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM VClientes").toInt(), 1);
    e.silencio = false;
    EXPECT_FALSE(e.agregar());
    EXPECT_EQ(dialogos.mensajes().size(), 2);
    dialogos.limpiar();
    e.silencio = true;
    e.tabla = "NoHayTal";
    EXPECT_FALSE(e.agregar());
    ASSERT_EQ(dialogos.mensajes().size(), 2);
    EXPECT_TRUE(dialogos.ultimo().startsWith("INSERT INTO NoHayTal"));
}

// An object that loaded its row writes only what it changed, and only over what it loaded:
// another workstation's change of a column this one did not touch is kept, a column both
// changed is refused in one box with nothing written.
TEST_F(Marco, GuardarEscribeSoloLoCambiadoSobreLoQueOtroPuestoGrabo)
{
    struct Caso {
        const char* nombre;
        std::function<void(clsEmpresa&)> esteCambia;
        const char* otroCambia;   // the other workstation's statement, after the load
        bool graba;
        const char* queda;        // Nombre|Domicilio|CUIT|NRE stored afterwards
    };
    const Caso casos[] = {
        {"otra columna", [](clsEmpresa& e) { e.Domicilio = "Av. de Mayo 1370 4º B"; },
         "UPDATE empresa SET Emp_Nombre = 'Qel Rudodove SRL' WHERE Emp_Id = 1", true,
         "Qel Rudodove SRL|Av. de Mayo 1370 4º B|30-71234567-1|7"},
        {"la misma columna", [](clsEmpresa& e) { e.Nombre = "Qel SA (casa central)"; },
         "UPDATE empresa SET Emp_Nombre = 'Qel Rudodove SRL' WHERE Emp_Id = 1", false,
         "Qel Rudodove SRL|Av. Corrientes 1234|30-71234567-1|7"},
        {"el mismo valor en las dos", [](clsEmpresa& e) { e.NRE = 8; },
         "UPDATE empresa SET Emp_NRE = 8 WHERE Emp_Id = 1", true, "Qel SA|Av. Corrientes 1234|30-71234567-1|8"},
        {"nada cambiado aquí", [](clsEmpresa&) {},
         "UPDATE empresa SET Emp_NRE = 41, Emp_CUIT = '30712345671' WHERE Emp_Id = 1", true,
         "Qel SA|Av. Corrientes 1234|30712345671|41"},
        {"número cambiado por ambos", [](clsEmpresa& e) { e.NRE = 9; },
         "UPDATE empresa SET Emp_NRE = 41 WHERE Emp_Id = 1", false, "Qel SA|Av. Corrientes 1234|30-71234567-1|41"},
        {"texto vaciado por el otro", [](clsEmpresa& e) { e.CUIT = "30-71234567-2"; },
         "UPDATE empresa SET Emp_CUIT = NULL WHERE Emp_Id = 1", false, "Qel SA|Av. Corrientes 1234||7"},
        {"nadie más", [](clsEmpresa& e) { e.Nombre = "Qel SA"; e.CPA = "C1043AAZ"; }, "", true,
         "Qel SA|Av. Corrientes 1234|30-71234567-1|7"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM empresa");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Prov, Emp_CUIT, Emp_NRE) "
            "VALUES (1, 'Qel SA', 'Av. Corrientes 1234', 1, '30-71234567-1', 7)");
        dialogos.limpiar();
        clsEmpresa e;
        ASSERT_TRUE(e.getEmpresa("Emp_Id = 1", ""));
        c.esteCambia(e);
        if (*c.otroCambia) sql(c.otroCambia);
        EXPECT_EQ(e.updateEmpresa(), c.graba);
        if (c.graba) EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        else EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
        EXPECT_EQ(valor("SELECT Emp_Nombre || '|' || COALESCE(Emp_Domicilio, '') || '|' || COALESCE(Emp_CUIT, '') || '|' || "
                        "CAST(Emp_NRE AS VARCHAR(10)) FROM empresa WHERE Emp_Id = 1")
                      .toString(),
                  QString::fromUtf8(c.queda));
    }
}

// A window that goes through many rows with one object: each row is compared with its own
// values as loaded, also once the object remembers it in the place of an older one.
TEST_F(Marco, CadaFilaRecorridaSeComparaConLoSuyo)
{
    QStringList filas;
    for (int i = 1; i <= 10; ++i)
        filas << QString("(%1, 'Sucursal %1 SRL', 'Av. Rivadavia %2', %3, '30-7123456%4-1', %5)")
                     .arg(i).arg(1000 + i * 37).arg(1 + i % 3).arg(i % 10).arg(i * 11);
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Prov, Emp_CUIT, Emp_NRE) VALUES " + filas.join(", "));
    clsEmpresa e;
    // the last row read stays loaded; the third is read again
    for (int i = 1; i <= 10; ++i) ASSERT_TRUE(e.getEmpresa("Emp_Id = " + QString::number(i), ""));
    for (int i : {10, 3}) {
        SCOPED_TRACE(i);
        const QString clave = QString::number(i);
        if (i != 10) ASSERT_TRUE(e.getEmpresa("Emp_Id = " + clave, ""));
        e.Domicilio = "Florida 520 4º";
        sql("UPDATE empresa SET Emp_Nombre = 'Otro Nombre SA', Emp_NRE = 99 WHERE Emp_Id = " + clave);
        EXPECT_TRUE(e.updateEmpresa());
        EXPECT_EQ(valor("SELECT Emp_Nombre || '|' || Emp_Domicilio || '|' || CAST(Emp_NRE AS VARCHAR(10)) FROM empresa WHERE Emp_Id = "
                        + clave).toString(),
                  QString::fromUtf8("Otro Nombre SA|Florida 520 4º|99"));
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
}

// After a save the object compares with what it wrote: a second save does not put back what
// another workstation stored in between, and a row deleted meanwhile is still refused.
TEST_F(Marco, SegundoGuardadoNoDeshaceLoGrabadoEntreAmbos)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Prov, Emp_CUIT, Emp_NRE) "
        "VALUES (1, 'Qel SA', 'Av. Corrientes 1234', 1, '30-71234567-1', 7)");
    clsEmpresa e;
    ASSERT_TRUE(e.getEmpresa("Emp_Id = 1", ""));
    e.Domicilio = "Florida 520";
    ASSERT_TRUE(e.updateEmpresa());
    sql("UPDATE empresa SET Emp_Domicilio = 'Florida 520 1º', Emp_NRE = 12 WHERE Emp_Id = 1");
    e.Nombre = "Qel Rudodove SA";
    ASSERT_TRUE(e.updateEmpresa());
    EXPECT_EQ(valor("SELECT Emp_Nombre || '|' || Emp_Domicilio || '|' || CAST(Emp_NRE AS VARCHAR(10)) FROM empresa").toString(),
              QString::fromUtf8("Qel Rudodove SA|Florida 520 1º|12"));
    // a new row is compared with what its insert wrote
    clsProveedores n;
    n.Nombre = "Papelera del Sur";
    n.Provincia = 3;
    n.Telefono = "4300-1234";
    ASSERT_TRUE(n.addProveedor());
    sql("UPDATE Proveedores SET Pr_Telefono = '011 4300-1235' WHERE Pr_Id = " + QString::number(n.Id));
    n.TeCompro = "papel y toner";
    ASSERT_TRUE(n.updateProveedor());
    EXPECT_EQ(valor("SELECT Pr_Telefono || '|' || Pr_TeCompro FROM Proveedores WHERE Pr_Id = " + QString::number(n.Id)).toString(),
              "011 4300-1235|papel y toner");
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    sql("DELETE FROM empresa WHERE Emp_Id = 1");
    e.CPA = "C1005";
    EXPECT_FALSE(e.updateEmpresa());
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El registro que modificaba ya no existe: otro puesto lo borró. No se grabó el cambio."});
}

namespace test_marco {

// A note as two workstations edit it: its date and text are boxes, who and when last changed
// it is the stamp each save sets.
class Nota : public ClaseDatos {
public:
    Nota() = default;
    explicit Nota(bd::Conexion& cn) : ClaseDatos(cn) {}
    int Id = 0, Cliente = 0, UserModi = 0;
    QDateTime Fecha, FechaModi;
    QString Detalle;
    bool cargar(int id) { return bool(obtenerPorClave(*this, t(), id)); }
    bool guardar(int usuario, QDate dia)
    {
        UserModi = usuario;
        FechaModi = QDateTime(dia, QTime(0, 0));
        return actualizar(*this, t());
    }
    static const marco::Tabla<Nota>& t()
    {
        static const marco::Tabla<Nota> t{"Detalle", "Det_Id", &Nota::Id, {
            {"Det_Cliente", &Nota::Cliente},
            {"Det_Fecha", &Nota::Fecha},
            {"Det_FechaModi", &Nota::FechaModi, marco::sello},
            {"Det_UserModi", &Nota::UserModi, marco::sello},
            {"Det_Detalle", &Nota::Detalle, 0}}};
        return t;
    }
};

} // namespace test_marco

// Who last changed a row is stamped by every save and is never a conflict by itself: two
// workstations that change different boxes of one row both keep what they wrote, and the
// stamp is the last writer's; one box changed by both is still refused; a save that changes
// nothing but its stamp writes nothing.
TEST_F(Marco, ElSelloDeQuienModificaNoEnfrentaDosGuardados)
{
    using test_marco::Nota;
    struct Caso {
        const char* nombre;
        int cargado;                        // the stamp's user as both loaded it
        std::function<void(Nota&)> primero; // the other workstation, which saves first as user 4
        std::function<void(Nota&)> segundo; // this one, which saves next as user 5
        bool graba;
        const char* queda;                  // date|text|stamp's day|stamp's user stored afterwards
    };
    const QDateTime martes(QDate(2024, 8, 20), QTime(10, 30));
    const Caso casos[] = {
        {"cajas distintas", 0, [&](Nota& n) { n.Detalle = "Reclamó la factura 0003-00001234 por $ 1.250.000,75"; },
         [&](Nota& n) { n.Fecha = martes; }, true,
         "2024-08-20|Reclamó la factura 0003-00001234 por $ 1.250.000,75|2024-08-12|5"},
        {"el segundo es quien figuraba", 5, [&](Nota& n) { n.Fecha = martes; },
         [&](Nota& n) { n.Detalle = "Pagó con transferencia"; }, true, "2024-08-20|Pagó con transferencia|2024-08-12|5"},
        {"la misma caja", 0, [&](Nota& n) { n.Detalle = "Llamar el lunes"; },
         [&](Nota& n) { n.Detalle = "Llamar el martes"; }, false, "2024-08-01|Llamar el lunes|2024-08-09|4"},
        {"sólo el sello", 0, [&](Nota& n) { n.Fecha = martes; }, [](Nota&) {}, true,
         "2024-08-20|Llamar a Juan por la renovación|2024-08-09|4"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Detalle");
        sql(QString("INSERT INTO Detalle (Det_Id, Det_Cliente, Det_Fecha, Det_FechaAlta, Det_FechaModi, Det_UserAlta, "
                    "Det_UserModi, Det_Detalle) VALUES (31, 123, %1, %1, %2, 3, %3, 'Llamar a Juan por la renovación')")
                .arg(bd::FechaHora(QDateTime(QDate(2024, 8, 1), QTime(9, 15))), bd::Fecha(QDate(2024, 7, 30)))
                .arg(c.cargado));
        dialogos.limpiar();
        // the other workstation works on a connection of its own
        Nota otro(cn()), este;
        ASSERT_TRUE(otro.cargar(31));
        ASSERT_TRUE(este.cargar(31));
        c.primero(otro);
        ASSERT_TRUE(otro.guardar(4, QDate(2024, 8, 9)));
        c.segundo(este);
        EXPECT_EQ(este.guardar(5, QDate(2024, 8, 12)), c.graba);
        if (c.graba) EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        else EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
        bd::RS rs = cn().consultar("SELECT Det_Fecha, Det_Detalle, Det_FechaModi, Det_UserModi FROM Detalle WHERE Det_Id = 31");
        ASSERT_TRUE(rs && !rs->Eof());
        EXPECT_EQ(QStringList({(*rs)["Det_Fecha"].fecha().toString(Qt::ISODate), (*rs)["Det_Detalle"].texto(),
                               (*rs)["Det_FechaModi"].fecha().toString(Qt::ISODate), (*rs)["Det_UserModi"].texto()})
                      .join('|'),
                  QString::fromUtf8(c.queda));
    }
}

namespace test_marco {

// A company as a window saves it through a declaration of fewer columns made from the whole
// one, after the whole one has already read and written (its statements built).
class Sucursal : public ClaseDatos {
public:
    int Id = 0, NRE = 0;
    QString Nombre, Domicilio, CUIT;
    static marco::Tabla<Sucursal> completa()
    {
        return {"empresa", "Emp_Id", &Sucursal::Id, {
            {"Emp_Nombre", &Sucursal::Nombre, 0},
            {"Emp_Domicilio", &Sucursal::Domicilio, 0},
            {"Emp_CUIT", &Sucursal::CUIT, 0},
            {"Emp_NRE", &Sucursal::NRE}}};
    }
    bool cargar(const marco::Tabla<Sucursal>& t, int id) { return bool(obtenerPorClave(*this, t, id)); }
    bool guardar(const marco::Tabla<Sucursal>& t) { return actualizar(*this, t); }
};

} // namespace test_marco

// A declaration copied from another and given fewer columns loads and writes its own columns,
// whatever the one it was copied from had already built.
TEST_F(Marco, UnaDeclaracionCopiadaNoHeredaLasSentenciasDeLaOtra)
{
    using test_marco::Sucursal;
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Prov, Emp_CUIT, Emp_NRE) "
        "VALUES (4, 'Qel Córdoba SRL', 'Bv. San Juan 850', 5, '30-71234567-1', 12)");
    const marco::Tabla<Sucursal> completa = Sucursal::completa();
    Sucursal a;
    ASSERT_TRUE(a.cargar(completa, 4));
    a.NRE = 13;
    ASSERT_TRUE(a.guardar(completa));
    // one without the address, as a window that never shows it
    marco::Tabla<Sucursal> sinDomicilio = completa;
    sinDomicilio.columnas.erase(sinDomicilio.columnas.begin() + 1);
    Sucursal b;
    ASSERT_TRUE(b.cargar(sinDomicilio, 4));
    EXPECT_EQ(b.CUIT, "30-71234567-1");
    b.CUIT = "30712345671";
    sql("UPDATE empresa SET Emp_Domicilio = 'Bv. San Juan 852', Emp_NRE = 20 WHERE Emp_Id = 4");
    EXPECT_TRUE(b.guardar(sinDomicilio));
    EXPECT_EQ(valor("SELECT Emp_Nombre || '|' || Emp_Domicilio || '|' || Emp_CUIT || '|' || CAST(Emp_NRE AS VARCHAR(10)) "
                    "FROM empresa WHERE Emp_Id = 4").toString(),
              QString::fromUtf8("Qel Córdoba SRL|Bv. San Juan 852|30712345671|20"));
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
}

namespace test_marco {

// A company with its name cut to eight characters when written, loaded and saved through the
// whole declaration or through one without its address and town.
class SucursalCorta : public ClaseDatos {
public:
    int Id = 0, Prov = 0, NRE = 0;
    QString Nombre, Domicilio, Localidad, CPA, CUIT;
    static marco::Tabla<SucursalCorta> completa()
    {
        return {"empresa", "Emp_Id", &SucursalCorta::Id, {
            {"Emp_Nombre", &SucursalCorta::Nombre, 8, marco::cortado},
            {"Emp_Domicilio", &SucursalCorta::Domicilio, 0},
            {"Emp_Localidad", &SucursalCorta::Localidad, 0},
            {"Emp_Prov", &SucursalCorta::Prov},
            {"Emp_CPA", &SucursalCorta::CPA, 0},
            {"Emp_CUIT", &SucursalCorta::CUIT, 0},
            {"Emp_NRE", &SucursalCorta::NRE}}};
    }
    bool cargar(const marco::Tabla<SucursalCorta>& t, int id) { return bool(obtenerPorClave(*this, t, id)); }
    bool guardar(const marco::Tabla<SucursalCorta>& t) { return actualizar(*this, t); }
};

} // namespace test_marco

// An old row, NULL in every column that allows it and with a name longer than the class
// writes, loaded and saved twice unchanged, stores nothing; one object that loads it through
// a declaration of fewer columns and the whole one in turn writes, through either, only what
// it changed, over what another workstation stored meanwhile.
TEST_F(Marco, FilaViejaConNulosYDosDeclaracionesEnUnObjeto)
{
    using test_marco::SucursalCorta;
    auto guardada = [&] {
        return valor("SELECT Emp_Nombre || '|' || COALESCE(Emp_Domicilio, 'NULL') || '|' || COALESCE(Emp_Localidad, 'NULL') || '|' "
                     "|| COALESCE(CAST(Emp_Prov AS VARCHAR(10)), 'NULL') || '|' || COALESCE(Emp_CPA, 'NULL') || '|' || "
                     "COALESCE(Emp_CUIT, 'NULL') || '|' || CAST(Emp_NRE AS VARCHAR(10)) FROM empresa WHERE Emp_Id = 4")
            .toString();
    };
    const marco::Tabla<SucursalCorta> completa = SucursalCorta::completa();
    marco::Tabla<SucursalCorta> corta = completa;
    corta.columnas.erase(corta.columnas.begin() + 1, corta.columnas.begin() + 3);
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (4, 'Qel Rudodove SRL', 0)");
    SucursalCorta e;
    for (int vez = 0; vez < 2; ++vez) {
        ASSERT_TRUE(e.cargar(completa, 4));
        EXPECT_EQ(e.Nombre, "Qel Rudodove SRL");
        EXPECT_TRUE(e.guardar(completa));
        EXPECT_TRUE(e.guardar(completa));
        EXPECT_EQ(guardada(), "Qel Rudodove SRL|NULL|NULL|NULL|NULL|NULL|0");
    }
    e.Localidad = QString::fromUtf8("Ñandú €");
    ASSERT_TRUE(e.guardar(completa));
    ASSERT_TRUE(e.guardar(completa));
    EXPECT_EQ(guardada(), QString::fromUtf8("Qel Rudodove SRL|NULL|Ñandú €|NULL|NULL|NULL|0"));

    SucursalCorta b;
    ASSERT_TRUE(b.cargar(corta, 4));
    ASSERT_TRUE(b.cargar(completa, 4));
    ASSERT_TRUE(b.cargar(corta, 4));
    sql("UPDATE empresa SET Emp_Domicilio = 'Florida 520', Emp_CPA = 'C1005' WHERE Emp_Id = 4");
    b.CUIT = "30-71234567-1";
    ASSERT_TRUE(b.guardar(corta));
    b.NRE = 7;
    ASSERT_TRUE(b.guardar(completa));
    EXPECT_EQ(guardada(), QString::fromUtf8("Qel Rudodove SRL|Florida 520|Ñandú €|NULL|C1005|30-71234567-1|7"));
    // its own saves are no conflict with it; the address it never loaded as stored still is one
    b.Localidad = "Lanús";
    ASSERT_TRUE(b.guardar(completa));
    ASSERT_TRUE(b.cargar(corta, 4));
    b.NRE = 8;
    ASSERT_TRUE(b.guardar(corta));
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    b.Domicilio = "Lavalle 300";
    EXPECT_FALSE(b.guardar(completa));
    EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
    EXPECT_EQ(guardada(), QString::fromUtf8("Qel Rudodove SRL|Florida 520|Lanús|NULL|C1005|30-71234567-1|8"));
}

namespace test_marco {

// An object that reads rows of two tables by key, as a window showing a company and its zone.
class EmpresaYZona : public ClaseDatos {
public:
    int Id = 0, Prov = 0, Zona = 0;
    QString Nombre, Desc;
    static const marco::Tabla<EmpresaYZona>& empresa()
    {
        static const marco::Tabla<EmpresaYZona> t{"empresa", "Emp_Id", &EmpresaYZona::Id, {
            {"Emp_Nombre", &EmpresaYZona::Nombre, 0},
            {"Emp_Prov", &EmpresaYZona::Prov}}};
        return t;
    }
    static const marco::Tabla<EmpresaYZona>& zona()
    {
        static const marco::Tabla<EmpresaYZona> t{"Zonas", "Zona_Id", &EmpresaYZona::Zona, {{"Zona_Desc", &EmpresaYZona::Desc, 20}}};
        return t;
    }
    bd::RS getEmpresa(const QString& condicion) { return obtener(*this, empresa(), condicion, ""); }
    bd::RS getZona(int id) { return obtenerPorClave(*this, zona(), id); }
};

} // namespace test_marco

// Each get by key gives its own record set: one the caller keeps holds its row whatever the
// object reads next (another row, no row, a row of another table, a NULL where it had a value).
TEST_F(Marco, CadaGetPorClaveDaSuPropioConjunto)
{
    using test_marco::EmpresaYZona;
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Prov) VALUES (1, 'Qel Rosario SA', 21), (2, 'Qel Mendoza SRL', NULL)");
    sql("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (5, 'Norte'), (6, 'Sur')");
    EmpresaYZona e;
    auto nombreYProv = [](const bd::RS& rs) {
        return rs->campo("Emp_Nombre").texto() + "|" + (rs->campo("Emp_Prov").esNulo() ? "NULL" : rs->campo("Emp_Prov").texto());
    };
    bd::RS uno = e.getEmpresa("Emp_Id = 1");
    ASSERT_TRUE(uno);
    bd::RS dos = e.getEmpresa("Emp_Id = 2");
    ASSERT_TRUE(dos);
    EXPECT_EQ(nombreYProv(uno), "Qel Rosario SA|21");
    EXPECT_EQ(nombreYProv(dos), "Qel Mendoza SRL|NULL");
    EXPECT_EQ(e.Prov, 0);
    for (int vez = 0; vez < 2; ++vez) {
        // the sets let go, the next gets read by key again and again
        uno.reset();
        dos.reset();
        bd::RS z = e.getZona(6);
        ASSERT_TRUE(z);
        EXPECT_EQ(z->RecordCount(), 1);
        EXPECT_EQ(z->cantidadCampos(), 2);
        EXPECT_FALSE(z->existe("Emp_Nombre"));
        EXPECT_FALSE(z->existe("Emp_Prov"));
        EXPECT_EQ(z->campo("Zona_Desc").texto(), "Sur");
        EXPECT_EQ(e.Desc, "Sur");
        z.reset();
        const QString cargado = e.Nombre;
        EXPECT_EQ(e.getZona(7), nullptr);
        EXPECT_EQ(e.getEmpresa("Emp_Id = 3"), nullptr);
        EXPECT_EQ(e.Nombre, cargado);
        dos = e.getEmpresa("Emp_Id = 2");
        ASSERT_TRUE(dos);
        EXPECT_FALSE(dos->existe("Zona_Desc"));
        EXPECT_EQ(nombreYProv(dos), "Qel Mendoza SRL|NULL");
        uno = e.getEmpresa(" emp_id=1 ");
        ASSERT_TRUE(uno);
        EXPECT_EQ(nombreYProv(uno), "Qel Rosario SA|21");
        EXPECT_EQ(nombreYProv(dos), "Qel Mendoza SRL|NULL");
        EXPECT_EQ(e.Prov, 21);
        EXPECT_EQ(uno->RecordCount(), 1);
        uno->MoveNext();
        EXPECT_TRUE(uno->Eof());
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
}

namespace test_marco {

// A customer's notes read through a declaration keyed by the customer: a column the schema
// lets repeat, unlike Nota's key.
class NotasDelCliente : public ClaseDatos {
public:
    int Cliente = 0;
    QString Detalle;
    bd::RS leer(const QString& condicion) { return obtener(*this, t(), condicion, ""); }
    static const marco::Tabla<NotasDelCliente>& t()
    {
        static const marco::Tabla<NotasDelCliente> t{"Detalle", "Det_Cliente", &NotasDelCliente::Cliente,
                                                     {{"Det_Detalle", &NotasDelCliente::Detalle, 0}}};
        return t;
    }
};

} // namespace test_marco

// A get by a "key" that is not unique in the schema gives every matching row and loads none
// (however the condition is written); the declared key of the same table still reads its one
// row and loads it.
TEST_F(Marco, ClaveQueSeRepiteDaTodasLasFilasYNoCargaNinguna)
{
    for (int id : {41, 42, 43})
        sql(QString("INSERT INTO Detalle (Det_Id, Det_Cliente, Det_Detalle) VALUES (%1, %2, 'Nota %1')").arg(id).arg(id == 43 ? 124 : 123));
    test_marco::NotasDelCliente n;
    n.Detalle = "sin cargar";
    for (const char* condicion : {"Det_Cliente = 123", "det_cliente=123", "  Det_Cliente =  123 "}) {
        SCOPED_TRACE(condicion);
        bd::RS rs = n.leer(condicion);
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), 2);
        EXPECT_EQ(n.Cliente, 0);
        EXPECT_EQ(n.Detalle, "sin cargar");
    }
    bd::RS una = n.leer("Det_Cliente = 124");
    ASSERT_TRUE(una);
    EXPECT_EQ(una->RecordCount(), 1);
    EXPECT_EQ(n.Cliente, 124);
    EXPECT_EQ(n.Detalle, "Nota 43");
    EXPECT_FALSE(n.leer("Det_Cliente = 125"));
    test_marco::Nota nota;
    ASSERT_TRUE(nota.cargar(42));
    EXPECT_EQ(nota.Cliente, 123);
    EXPECT_EQ(nota.Detalle, "Nota 42");
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

namespace test_marco {

// Coupons read by their printed number, unique through an index of its own.
class CuponPorNumero : public ClaseDatos {
public:
    int Numero = 0;
    QString Texto;
    bd::RS leer(const QString& condicion) { return obtener(*this, t(), condicion, ""); }
    bd::RS obtenerOrdenado(const QString& condicion, const QString& orden) { return obtener(*this, t(), condicion, orden); }
    static const marco::Tabla<CuponPorNumero>& t()
    {
        static const marco::Tabla<CuponPorNumero> t{"CuponesPrueba", "Cup_Numero", &CuponPorNumero::Numero,
                                                    {{"Cup_Texto", &CuponPorNumero::Texto, 0}}};
        return t;
    }
};

} // namespace test_marco

// The key's unique index dropped by another workstation while the object is in use, and a
// second row with the same number written: the next get gives both rows and loads none, in
// the object that already read by that key and in a new one.
TEST_F(Marco, ClaveQueDejaDeSerUnicaDaTodasLasFilas)
{
    sql("CREATE TABLE CuponesPrueba (Cup_Id INTEGER PRIMARY KEY, Cup_Numero INTEGER, Cup_Texto VARCHAR(40))");
    sql("CREATE UNIQUE INDEX ux_cuponesprueba_numero ON CuponesPrueba (Cup_Numero)");
    sql("INSERT INTO CuponesPrueba (Cup_Id, Cup_Numero, Cup_Texto) VALUES (1, 7, 'Primero'), (2, 8, 'Otro')");
    test_marco::CuponPorNumero c;
    for (int i = 0; i < 2; ++i) {
        bd::RS rs = c.leer("Cup_Numero = 7");
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(c.Texto, "Primero");
    }
    sql("DROP INDEX ux_cuponesprueba_numero");
    sql("INSERT INTO CuponesPrueba (Cup_Id, Cup_Numero, Cup_Texto) VALUES (3, 7, 'Segundo')");
    test_marco::CuponPorNumero nuevo;
    for (test_marco::CuponPorNumero* o : {&c, &c, &nuevo}) {
        o->Texto = "sin cargar";
        bd::RS rs = o->leer("Cup_Numero = 7");
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), 2);
        EXPECT_EQ(o->Texto, "sin cargar");
    }
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
}

// A table of the same name made by the object's own connection (a temporary one, as a
// report's), with the number twice: gets read it whole while it is there, and the real table's
// one row again once it is gone.
TEST_F(Marco, TablaTemporalDelMismoNombreDaTodasLasFilas)
{
    sql("CREATE TABLE CuponesPrueba (Cup_Id INTEGER PRIMARY KEY, Cup_Numero INTEGER UNIQUE, Cup_Texto VARCHAR(40))");
    sql("INSERT INTO CuponesPrueba (Cup_Id, Cup_Numero, Cup_Texto) VALUES (1, 7, 'Primero'), (2, 8, 'Otro')");
    test_marco::CuponPorNumero c;
    auto leer = [&](int filas, const char* texto) {
        c.Texto = "sin cargar";
        bd::RS rs = c.leer("Cup_Numero = 7");
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), filas);
        EXPECT_EQ(c.Texto, texto);
    };
    for (int i = 0; i < 2; ++i) leer(1, "Primero");
    ASSERT_TRUE(c.conexion().ejecutar("CREATE TEMP TABLE CuponesPrueba (Cup_Id INTEGER, Cup_Numero INTEGER, Cup_Texto VARCHAR(40))"));
    ASSERT_TRUE(c.conexion().ejecutar("INSERT INTO CuponesPrueba VALUES (1, 7, 'A'), (2, 7, 'B')"));
    for (int i = 0; i < 2; ++i) leer(2, "sin cargar");
    ASSERT_TRUE(c.conexion().ejecutar("DROP TABLE CuponesPrueba"));
    for (int i = 0; i < 2; ++i) leer(1, "Primero");
}

// Another program (a maintenance tool, not this one) makes the table again without the unique
// number while the object is in use; the object's next get, by a statement it prepares only
// then (another order), gives both rows and loads none.
TEST_F(Marco, TablaHechaDeNuevoPorOtroProgramaDaTodasLasFilas)
{
    sql("CREATE TABLE CuponesPrueba (Cup_Id INTEGER PRIMARY KEY, Cup_Numero INTEGER UNIQUE, Cup_Texto VARCHAR(40))");
    sql("INSERT INTO CuponesPrueba (Cup_Id, Cup_Numero, Cup_Texto) VALUES (1, 7, 'Primero'), (2, 8, 'Otro')");
    test_marco::CuponPorNumero c;
    for (int i = 0; i < 2; ++i) {
        bd::RS rs = c.leer("Cup_Numero = 7");
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), 1);
    }
    const QString rehacer = "CREATE TEMP TABLE CuponesCopia AS SELECT * FROM CuponesPrueba; DROP TABLE CuponesPrueba; "
                            "CREATE TABLE CuponesPrueba (Cup_Id INTEGER PRIMARY KEY, Cup_Numero INTEGER, Cup_Texto VARCHAR(40)); "
                            "INSERT INTO CuponesPrueba SELECT * FROM CuponesCopia; "
                            "INSERT INTO CuponesPrueba (Cup_Id, Cup_Numero, Cup_Texto) VALUES (3, 7, 'Segundo');";
    EXPECT_EQ(otroProgramaEjecuta(cn(), rehacer), "");
    // any read of the object's connection meets the new schema first
    ASSERT_TRUE(c.conexion().consultar("SELECT COUNT(*) FROM empresa"));
    c.Texto = "sin cargar";
    bd::RS rs = c.obtenerOrdenado("Cup_Numero = 7", "Cup_Texto");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(c.Texto, "sin cargar");
}
