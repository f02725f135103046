#include "common/bdprueba.h"
#include "common/servidorcaido.h"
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
        EXPECT_FALSE(e.deleteEmpresa());
        EXPECT_EQ(e.ultimaEmpresa(), 0);
    }
    EXPECT_EQ(dialogos.mensajes().size(), 2); // releasing shows nothing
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
    // a key no row has: another workstation deleted it, and the update is refused in one box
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
    // the get, the update, and the delete's own: the locked row, the six counts of its users,
    // the delete and the record of the deleted code
    EXPECT_LE(e.conexion().vecesPreparadas() - antes, 11);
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
