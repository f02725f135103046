#include "common/bdprueba.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"

using namespace prueba;

TEST(PuroMarco, TextoDelSelectSegunCondicionYOrden)
{
    struct Caso { const char* cond; const char* orden; const char* sql; };
    const Caso casos[] = {
        {"", "", "SELECT * FROM empresa "},
        {"   ", "  ", "SELECT * FROM empresa "},
        {"", "Emp_Id", "SELECT * FROM empresa  ORDER BY Emp_Id"},
        {"Emp_Id = 3", "", "SELECT * FROM empresa WHERE Emp_Id = 3"},
        {" Emp_Id = 3", " Emp_Id", "SELECT * FROM empresa WHERE  Emp_Id = 3 ORDER BY  Emp_Id"},
    };
    for (const Caso& c : casos) EXPECT_EQ(ClaseDatos::textoSelect("empresa", c.cond, c.orden), c.sql);
}

class Marco : public BdPrueba {};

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
        EXPECT_FALSE(e.addEmpresa());
        ASSERT_EQ(dialogos.mensajes().size(), 3);
        EXPECT_TRUE(dialogos.ultimo().startsWith("INSERT INTO empresa ("));
        EXPECT_TRUE(dialogos.ultimo().contains("?"));
        EXPECT_FALSE(e.deleteEmpresa());
        EXPECT_EQ(e.ultimaEmpresa(), 0);
    }
    EXPECT_EQ(dialogos.mensajes().size(), 3); // releasing shows nothing
    CadenaConexion = buena;
}

TEST_F(Marco, GetCargaSoloConUnaFilaYUpdateSinFilaEsVerdadero)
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
    e.Id = 999;
    EXPECT_TRUE(e.updateEmpresa());
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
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
    EXPECT_LE(e.conexion().vecesPreparadas() - antes, 3);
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
