#include "common/bdprueba.h"
#include "customers/clsVCliente.h"

using namespace prueba;

class EstadosVisita : public BdPrueba {};

// One status loads code and description (a NULL description as empty text); none, two or a
// bad condition leave them as they were.
TEST_F(EstadosVisita, SoloUnaFilaCargaElEstado)
{
    sql("INSERT INTO VClientes (VCli_Cod, VCli_Desc) VALUES (1, 'Visitado')");
    sql("INSERT INTO VClientes (VCli_Cod, VCli_Desc) VALUES (2, NULL)");
    clsVCliente v;
    bd::RS todos = v.getEstados("  ", "");
    ASSERT_TRUE(todos);
    EXPECT_EQ(todos->RecordCount(), 3);
    EXPECT_EQ(v.Cod, 0);
    EXPECT_TRUE(v.Desc.isEmpty());
    ASSERT_TRUE(v.getEstados("VCli_Cod = 1", ""));
    EXPECT_EQ(v.Cod, 1);
    EXPECT_EQ(v.Desc, "Visitado");
    EXPECT_EQ(v.getEstados("VCli_Cod > 0", "VCli_Cod DESC")->campo("VCli_Cod").entero(), 2);
    EXPECT_EQ(v.getEstados("VCli_Cod = 9", ""), nullptr);
    EXPECT_EQ(v.getEstados("VCli_Cod = = 1", ""), nullptr);
    EXPECT_EQ(v.Cod, 1);
    EXPECT_EQ(v.Desc, "Visitado");
    ASSERT_TRUE(v.getEstados("VCli_Desc IS NULL", ""));
    EXPECT_EQ(v.Cod, 2);
    EXPECT_TRUE(v.Desc.isEmpty());
    sql("DELETE FROM VClientes");
    EXPECT_EQ(v.getEstados("", ""), nullptr);
    EXPECT_EQ(v.Cod, 2);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}
