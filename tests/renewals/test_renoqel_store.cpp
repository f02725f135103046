// The renewal status store on a real database: one row per customer, resets, cut texts.
#include "common/bdprueba.h"
#include "renewals/clsRenoQel.h"

class RenoQelAlmacen : public prueba::BdPrueba {};

TEST_F(RenoQelAlmacen, AltaLecturaYUnaFilaPorCliente)
{
    clsRenoQel r;
    r.Cliente = 120;
    r.Equipos = "pc1";
    r.Renueva = true;
    // One character over the 3000 that are kept, to show the cut at its limit.
    r.Texto = QString(3001, 'x');
    r.Hasta = QDateTime(QDate(2025, 1, 28), QTime(0, 0));
    r.Saldo = Moneda::desdeDouble(1234.5);
    ASSERT_TRUE(r.addRenoQel());
    EXPECT_GT(r.Id, 0);
    EXPECT_EQ(r.Texto.size(), 3000);   // the property keeps what was stored
    const int id = r.Id;

    // a second add for the customer rewrites its row
    clsRenoQel otra;
    // Renueva and Hasta are left unset: the second add must write its defaults over the first
    // row's true and 28 January 2025, not merge the two.
    otra.Cliente = 120;
    otra.Texto = "segunda";
    ASSERT_TRUE(otra.addRenoQel());
    EXPECT_EQ(otra.Id, id);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RenoQel").toInt(), 1);

    clsRenoQel l;
    ASSERT_TRUE(l.getRenoQel("RQ_Cliente=120", ""));
    EXPECT_EQ(l.Id, id);
    EXPECT_EQ(l.Texto, "segunda");
    EXPECT_FALSE(l.Renueva);
    EXPECT_EQ(l.Hasta, FechaNula());
    EXPECT_FALSE(l.getRenoQel("RQ_Cliente=121", ""));

    // Only the customer is given, and the object read into already holds a text: loading the row
    // must replace it with an empty one.
    sql("INSERT INTO RenoQel (RQ_Cliente) VALUES (7)");
    clsRenoQel nulos;
    nulos.Texto = "previo";
    ASSERT_TRUE(nulos.getRenoQel("RQ_Cliente=7", ""));
    EXPECT_EQ(nulos.Texto, "");
    EXPECT_EQ(nulos.Equipos, "");
    EXPECT_EQ(nulos.Hasta, FechaNula());
    // two rows: the properties keep their values
    ASSERT_TRUE(nulos.getRenoQel("", "RQ_Cliente"));
    EXPECT_EQ(nulos.Cliente, 7);
}

TEST_F(RenoQelAlmacen, Reseteo)
{
    for (int c : {1, 2, 3})
        sql(QString("INSERT INTO RenoQel (RQ_Cliente, RQ_Equipos, RQ_Renueva, RQ_Texto, RQ_Hasta, RQ_Saldo) "
                    "VALUES (%1, 'eq', 1, 'texto', '2025-01-28 00:00:00', 10)").arg(c));
    auto renuevan = [&] { return valor("SELECT COUNT(*) FROM RenoQel WHERE RQ_Renueva = 1").toInt(); };
    clsRenoQel r;
    // A customer without a row is no failure: the call returns true and the three rows still
    // renew.
    EXPECT_TRUE(r.Reseteo(9));
    EXPECT_EQ(renuevan(), 3);
    EXPECT_TRUE(r.Reseteo(2));
    EXPECT_EQ(renuevan(), 2);
    ASSERT_TRUE(r.getRenoQel("RQ_Cliente=2", ""));
    EXPECT_EQ(r.Texto, "");
    EXPECT_EQ(r.Equipos, "");
    EXPECT_EQ(r.Saldo, Moneda());
    EXPECT_EQ(r.Hasta, FechaNula());
    // Code 0 stands for all customers, and the list names those to spare: 1 is blanked, 2 already
    // was, and 3 goes on renewing, which leaves one.
    EXPECT_TRUE(r.ReseteoSalvo(0, {3}));
    EXPECT_EQ(renuevan(), 1);
    EXPECT_TRUE(r.Reseteo(0));
    EXPECT_EQ(renuevan(), 0);
    // A reset blanks the rows and deletes none.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RenoQel").toInt(), 3);
}
