// Recurring billing lines: the record, its writes and the get that other areas rely on.
#include "billing/clsPrefacturas.h"
#include "common/bdprueba.h"

// Drives clsPrefacturas through a real table: reading with a condition and an order, an insert,
// update and delete round trip, and statements that fail. The object's properties are both the
// result of a get that finds one row and the input of the writes, with Id choosing the row to
// change. Messages shown on the way collect in dialogos, so each test can tell a reported failure
// from a silent one.
class Prefacturas : public prueba::BdPrueba {
protected:
    // Inserts by plain SQL so the get is tested without relying on addPrefactura. The price is
    // pasted unquoted, which lets "NULL" store a real NULL.
    void linea(int familia, int cliente, int articulo, const QString& precio)
    {
        sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio) "
            "VALUES (" + QString::number(familia) + ", " + QString::number(cliente) + ", " + QString::number(articulo)
            + ", 3, 1, 1, " + precio + ")");
    }
};

TEST_F(Prefacturas, GetCargaUnaLineaYDejaLasPropiedadesConVarias)
{
    clsPrefacturas p;
    EXPECT_EQ(p.getPrefactura("", ""), nullptr);   // an empty table
    linea(5, 5, 20, "NULL");
    linea(5, 6, 7, "12.5");
    linea(8, 6, 7, "1");

    // A value other than 0 beforehand, so the zero checked below must come from the load.
    p.Precio = Moneda::desdeEntero(99);
    bd::RS rs = p.getPrefactura("Pre_Familia = 5 And Pre_Articulo = 20", "");
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_GT(p.Id, 0);
    EXPECT_EQ(p.Id, rs->campo("Pre_Id").entero());
    EXPECT_EQ(p.Familia, 5);
    EXPECT_EQ(p.Cliente, 5);
    EXPECT_EQ(p.Articulo, 20);
    EXPECT_EQ(p.Cuantos, 3);
    EXPECT_TRUE(p.Alta);
    EXPECT_TRUE(p.Cobrada);
    EXPECT_TRUE(p.Precio.esCero());   // NULL reads as 0
    const int id = p.Id;

    // the customer window's test: billed or served
    rs = p.getPrefactura("Pre_Familia = 6 Or Pre_Cliente = 6", "Pre_Familia DESC");
    ASSERT_NE(rs, nullptr);
    // No line has family 6; both rows match through the customer. Descending order puts family 8
    // ahead of 5, the reverse of insertion.
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->campo("Pre_Familia").entero(), 8);   // at the first row, in the order asked
    EXPECT_EQ(p.Id, id);                              // two rows load nothing
    EXPECT_EQ(p.Familia, 5);

    // A condition of blanks alone counts as no filter, so all three lines return.
    rs = p.getPrefactura("   ", "");
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(p.getPrefactura("Pre_Cliente = 77", ""), nullptr);
    EXPECT_EQ(p.getPrefactura("No_Existe = 1", ""), nullptr);   // a failure is nothing, silently
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(Prefacturas, AltaCambioYBaja)
{
    clsPrefacturas p;
    p.Familia = 4;
    p.Cliente = 9;
    p.Articulo = 20;
    p.Cuantos = 1;
    ASSERT_TRUE(p.addPrefactura());
    // Alta, Cobrada and Precio were never set, so this also fixes their initial values as 0.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 4 AND Pre_Cliente = 9 AND Pre_Articulo = 20 "
                    "AND Pre_Cuantos = 1 AND Pre_Alta = 0 AND Pre_Cobrada = 0 AND Pre_Precio = 0").toInt(), 1);

    clsPrefacturas q;
    ASSERT_NE(q.getPrefactura("Pre_Cliente = 9", ""), nullptr);
    q.Cuantos = 2;
    q.Precio = Moneda::desdeCentavos(123456);
    q.Alta = true;
    ASSERT_TRUE(q.updatePrefactura());
    EXPECT_EQ(valor("SELECT Pre_Cuantos FROM Prefacturas WHERE Pre_Id = " + QString::number(q.Id)).toInt(), 2);
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT Pre_Precio FROM Prefacturas")), Moneda::desdeCentavos(123456));

    // a line that is not there (another workstation deleted it): refused in one box each, and
    // nothing changes
    clsPrefacturas r;
    // This Id cannot match the one stored row. Had the update reached that row anyway, family 1
    // would break the count of family 4 below.
    r.Id = q.Id + 100;
    r.Familia = 1;
    EXPECT_FALSE(r.updatePrefactura());
    EXPECT_FALSE(r.deletePrefactura());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas WHERE Pre_Familia = 4").toInt(), 1);
    ASSERT_EQ(dialogos.mensajes().size(), 2);
    for (const QString& m : dialogos.mensajes()) EXPECT_TRUE(m.contains("ya no existe")) << m.toStdString();
    dialogos.limpiar();

    EXPECT_TRUE(q.deletePrefactura());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Prefacturas").toInt(), 0);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(Prefacturas, UnAltaFallidaMuestraElErrorYLaSentencia)
{
    clsPrefacturas p;
    sql("DROP TABLE Prefacturas");
    EXPECT_FALSE(p.addPrefactura());
    // The statement is the second box, so its index is valid only once two are known to exist.
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_TRUE(dialogos.mostrados[1].texto.startsWith(
        "INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio)"))
        << dialogos.mostrados[1].texto.toStdString();
    EXPECT_FALSE(p.deletePrefactura());
    EXPECT_EQ(dialogos.mostrados.size(), 2);   // delete fails without a word
}
