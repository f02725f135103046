// What other areas take from the catalogs by value: the card brand 0 of customers without a
// card debit.
#include "catalogs/clsTarjeta.h"
#include "common/bdprueba.h"

namespace {

using ServiciosCatalogo = prueba::BdPrueba;

TEST_F(ServiciosCatalogo, TarjetaCeroEsLaPrimeraYTieneNombre)
{
    clsTarjeta t;
    EXPECT_EQ(t.GetPrimerTarjetas(), 0) << "new customers start without a card";

    bd::RS rs = t.getTarjetas("", "Tarj_Id");
    ASSERT_TRUE(rs);
    QList<int> claves;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) claves << rs->campo("Tarj_Id").entero();
    EXPECT_EQ(claves, (QList<int>{0, 1, 2}));

    ASSERT_TRUE(t.getTarjetas("Tarj_Id = 0", ""));
    EXPECT_EQ(t.Id, 0);
    EXPECT_EQ(t.Desc, "Sin Tarjeta");
    t.Id = 0;
    EXPECT_EQ(t.ResolverTarjetas(), "Sin Tarjeta");
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(ServiciosCatalogo, SinTarjetaNoSeCaeDeUnJoinYLaSiguienteAltaSigueNumerando)
{
    // Listings join the customers' card by an inner join: a cash customer (card 0) stays in.
    sql("CREATE TABLE PruebaCli (Cod INTEGER, Tarjeta INTEGER)");
    sql("INSERT INTO PruebaCli (Cod, Tarjeta) VALUES (1, 0)");
    sql("INSERT INTO PruebaCli (Cod, Tarjeta) VALUES (2, 1)");
    EXPECT_EQ(valor("SELECT count(*) FROM PruebaCli INNER JOIN Tarjetas ON Tarjeta = Tarj_Id").toInt(), 2);

    clsTarjeta t;
    t.Desc = "American Express";
    ASSERT_TRUE(t.addTarjetas());
    clsTarjeta u;
    ASSERT_TRUE(u.getTarjetas("Tarj_Desc = 'American Express'", ""));
    EXPECT_GT(u.Id, 2) << "the fixed rows do not collide with the database's numbering";
    EXPECT_EQ(valor("SELECT count(*) FROM Tarjetas WHERE Tarj_Id = 0").toInt(), 1);
}

} // namespace
