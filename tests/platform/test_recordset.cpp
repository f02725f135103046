#include "common/bdprueba.h"

using namespace prueba;

class RecordsetBd : public BdPrueba {};

TEST_F(RecordsetBd, NavegaYLeeCamposSinMayusculas)
{
    sql("CREATE TABLE t_rs (Id INTEGER, Nombre " + QString(usaPostgres() ? "citext" : "TEXT") + ", Monto NUMERIC(19,4))");
    sql("INSERT INTO t_rs (Id, Nombre, Monto) VALUES (1, 'uno', 1.5), (2, NULL, NULL), (3, 'tres', 3)");
    bd::RS rs = cn().consultar("SELECT Id, Nombre, Monto FROM t_rs ORDER BY Id");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 3);
    ASSERT_EQ(rs->cantidadCampos(), 3);
    EXPECT_EQ(rs->campo("NOMBRE").texto(), "uno");
    EXPECT_EQ(rs->campo("nombre").texto(), "uno");
    EXPECT_EQ(rs->campo("MONTO").moneda().aTextoSQL(), "1.5000");
    EXPECT_TRUE(rs->campo("NoExiste").esNulo());
    EXPECT_FALSE(rs->existe("NoExiste"));
    rs->MoveNext();
    EXPECT_TRUE(rs->campo("Nombre").esNulo());
    EXPECT_EQ(rs->campo("Nombre").texto(), "");
    EXPECT_EQ(rs->campo("Monto").entero(), 0);
    rs->MoveLast();
    EXPECT_EQ(rs->campo("id").entero(), 3);
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_TRUE(rs->campo("Id").esNulo());
    rs->MovePrevious();
    rs->MovePrevious();
    EXPECT_EQ(rs->campo(0).entero(), 2);
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    rs->irA(2);
    EXPECT_EQ(rs->campo("Nombre").texto(), "tres");
    EXPECT_EQ(rs->en(0, 1).texto(), "uno");
    EXPECT_EQ(rs->nombreCampo(1).toLower(), "nombre");

    bd::RS vacio = cn().consultar("SELECT Id, Nombre FROM t_rs WHERE Id > 99");
    ASSERT_TRUE(vacio);
    EXPECT_EQ(vacio->RecordCount(), 0);
    EXPECT_TRUE(vacio->Eof());
    EXPECT_TRUE(vacio->Bof());
    EXPECT_EQ(vacio->cantidadCampos(), 2);
}
