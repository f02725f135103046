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
