// Products per customer: the data class and the products window, through its controls.
#include "common/ventanaprueba.h"
#include "customers/clsCliProd.h"
#include "customers/frmProdCli.h"
#include "platform/db/sqltexto.h"
#include <QLabel>

using namespace prueba;

// Tests the products held by a customer at two levels: the data class working on CliProd, and the
// window that lists, adds and removes them. The helpers insert and count rows with plain SQL, so
// results are checked against the table and not only against what the class or the grid reports.
// Window tests pass the customer through the global ClienteActual and run a script while the modal
// window is up. The dialogs recorded by the fixture show what the user was told, and their count
// builds up until it is cleared.
class ProductosClientes : public VentanaPrueba {
protected:
    // A whole record, as the record window stores one.
    void cliente(int cod, const QString& nombre)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Prov, Cli_Imputacion, Cli_CondiPago, Cli_TipoIva,"
            " Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta, Cli_UserModi, Cli_Despacho,"
            " Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES (" + QString::number(cod) + ", " + bd::Texto(nombre)
            + ", 1, 1, 10, 1, 3, 1, 0, 1, 1, 2, 1, 1, 1, 0, 0, 0)");
    }
    int producto(int cli, int prod)
    {
        sql("INSERT INTO CliProd (CliProd_Cliente, CliProd_Producto) VALUES (" + QString::number(cli) + ", "
            + QString::number(prod) + ")");
        // Takes the highest key as the row just inserted, which holds while keys grow and nothing
        // else inserts in between.
        return valor("SELECT max(CliProd_Id) FROM CliProd").toInt();
    }
    int cuantos(int cli)
    {
        // Counts without joining the catalog, so rows whose product has no catalog entry are
        // included.
        return valor("SELECT COUNT(*) FROM CliProd WHERE CliProd_Cliente = " + QString::number(cli)).toInt();
    }
    // Opens the window modal for the customer and hands it to the script.
    void abrirProductos(int cli, const std::function<void(frmProdCli*)>& guion)
    {
        // Proves that the script ran; without it, a window that never opened would skip every
        // check and the test would still pass.
        bool visto = false;
        ClienteActual = cli;
        // The script must be in place before the modal call, which does not return until the
        // window is done. It captures locals by reference, so it is removed straight afterwards.
        // The ASSERT leaves only this lambda, not the calling test.
        ui::fijarGuionModal([&](ui::Formulario* f) {
            visto = true;
            auto* w = dynamic_cast<frmProdCli*>(f);
            ASSERT_TRUE(w);
            guion(w);
        });
        ui::Mostrar("frmProdCli", ui::Modo::Modal);
        ui::fijarGuionModal(nullptr);
        // Put back to zero so that one test's customer does not reach the next.
        ClienteActual = 0;
        EXPECT_TRUE(visto);
    }
    static QStringList productos(frmProdCli* w)
    {
        QStringList p;
        for (int i = 0; i < w->grd1->Rows(); ++i) p << w->grd1->celda(i, "Producto");
        return p;
    }
};

TEST_F(ProductosClientes, ClaseLeeEscribeYBuscaProductos)
{
    clsCliProd c;
    c.Cliente = 10;
    c.Producto = 3;
    ASSERT_TRUE(c.addCliProd());
    // Kept aside because the next insert on the same object overwrites Id.
    const int primero = c.Id;
    EXPECT_EQ(primero, valor("SELECT CliProd_Id FROM CliProd WHERE CliProd_Producto = 3").toInt());
    c.Producto = 2;
    ASSERT_TRUE(c.addCliProd());
    EXPECT_GT(c.Id, primero) << "each insert reads its own key back";
    const int segundo = c.Id;
    // a product missing from the catalog is not listed, yet it counts as held
    producto(10, 99);

    bd::RS rs = c.QueProductos(10);
    ASSERT_TRUE(rs);
    // Three rows are stored, but product 99 has no catalog entry, so two are listed. Product 3
    // comes before 2: the list does not follow the product number.
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->campo("CliProd_Id").entero(), primero);
    EXPECT_EQ(rs->campo("Prod_Desc").texto(), "Lumbra");
    EXPECT_TRUE(c.HayProducto(10, 99));
    EXPECT_TRUE(c.HayProducto(10, 2));
    EXPECT_FALSE(c.HayProducto(10, 4));
    // Product 2 is held by customer 10 only, so the search has to match customer and product
    // together.
    EXPECT_FALSE(c.HayProducto(11, 2));
    // No products gives a false result, not an empty set; a failed read gives the same further
    // down, so callers must test it before use.
    EXPECT_FALSE(c.QueProductos(11));

    // A second object shows that the values come from the table and not from what c still holds.
    clsCliProd d;
    ASSERT_TRUE(d.getCliProd("CliProd_Id = " + QString::number(segundo), ""));
    EXPECT_EQ(d.Cliente, 10);
    EXPECT_EQ(d.Producto, 2);
    d.Producto = 5;
    ASSERT_TRUE(d.updateCliProd());
    EXPECT_TRUE(c.HayProducto(10, 5));
    ASSERT_TRUE(d.deleteCliProd());
    EXPECT_FALSE(c.HayProducto(10, 5));
    // Three inserted, one changed from product 2 to 5 and then deleted: the first row and product
    // 99 remain.
    EXPECT_EQ(cuantos(10), 2);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());

    // With the table gone, each operation must report failure through its return value. No message
    // came before, so the two counted next belong to the insert alone.
    sql("DROP TABLE CliProd");
    EXPECT_FALSE(c.addCliProd());
    EXPECT_EQ(dialogos.mensajes().size(), 2) << "the error, then the statement";
    EXPECT_FALSE(c.QueProductos(10));
    EXPECT_FALSE(c.HayProducto(10, 3));
    EXPECT_FALSE(c.deleteCliProd());
}

TEST_F(ProductosClientes, AgregaUnoNuevoRechazaElRepetidoYBorra)
{
    cliente(10, "ACME");
    const int lumbra = producto(10, 3);
    abrirProductos(10, [&](frmProdCli* w) {
        EXPECT_EQ(w->Caption(), "Productos");
        EXPECT_EQ(w->lblNombre->text(), "10 ACME");
        // The key column is hidden from the user but still readable, which lets a grid row be tied
        // to its table row.
        EXPECT_TRUE(w->grd1->columnaOculta(w->grd1->indiceColumna("Id")));
        EXPECT_EQ(productos(w), QStringList{"Lumbra"});
        EXPECT_EQ(w->grd1->celda(0, "Id"), QString::number(lumbra));
        EXPECT_TRUE(w->cmdBorrar->isEnabled());
        EXPECT_TRUE(w->cmdAgregar->isEnabled());
        EXPECT_EQ(w->cboProducto->Value(), "1");
        EXPECT_EQ(w->cboProducto->Rows(), 5);

        // the list's first entry adds nothing
        w->cmdAgregar->click();
        EXPECT_EQ(cuantos(10), 1);
        w->cboProducto->setValue("2");
        w->cmdAgregar->click();
        EXPECT_EQ(productos(w), (QStringList{"Lumbra", "Parvix"}));
        EXPECT_EQ(w->grd1->celda(1, "Id"), valor("SELECT CliProd_Id FROM CliProd WHERE CliProd_Producto = 2").toString());
        // one already held: nothing, and nothing said
        w->cmdAgregar->click();
        // Product 3 was stored before the window opened; it is refused just like one added in this
        // session.
        w->cboProducto->setValue("3");
        w->cmdAgregar->click();
        EXPECT_EQ(cuantos(10), 2);
        EXPECT_EQ(w->grd1->Rows(), 2);
        EXPECT_TRUE(dialogos.mensajes().isEmpty());

        w->grd1->setRow(0);
        w->cmdBorrar->click();
        EXPECT_EQ(productos(w), QStringList{"Parvix"});
        EXPECT_TRUE(w->cmdBorrar->isEnabled());
        // Parvix has moved up to row 0 and is selected explicitly before the second delete. The
        // button stays enabled while a row is left and goes off with the last one.
        w->grd1->setRow(0);
        w->cmdBorrar->click();
        EXPECT_EQ(w->grd1->Rows(), 0);
        EXPECT_FALSE(w->cmdBorrar->isEnabled());
        EXPECT_EQ(cuantos(10), 0);
        w->cmdCerrar->click();
    });
    EXPECT_EQ(ClienteActual, 0);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

TEST_F(ProductosClientes, SinProductosAbreVacia)
{
    cliente(11, "Vacío SA");
    cliente(12, "Otro");
    // Customer 12 holds the same product that 11 is about to add, so a duplicate search that
    // ignored the customer would block it.
    producto(12, 2);
    abrirProductos(11, [&](frmProdCli* w) {
        EXPECT_EQ(w->grd1->Rows(), 0);
        EXPECT_FALSE(w->cmdBorrar->isEnabled());
        w->cboProducto->setValue("2");
        w->cmdAgregar->click();
        EXPECT_EQ(productos(w), QStringList{"Parvix"});
        EXPECT_TRUE(w->cmdBorrar->isEnabled());
    });
    EXPECT_EQ(cuantos(11), 1) << "the other customer's product does not stop this one";
    EXPECT_EQ(cuantos(12), 1);
}

// A code that names no customer: said once, and no product can be added to it.
TEST_F(ProductosClientes, ClienteDesconocidoNoAgrega)
{
    cliente(10, "ACME");
    producto(77, 4);
    abrirProductos(77, [&](frmProdCli* w) {
        EXPECT_EQ(dialogos.mensajes(), QStringList{"No se encuentra el cliente 77: no se le pueden agregar productos."});
        EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbExclamation);
        EXPECT_FALSE(w->cmdAgregar->isEnabled());
        // Trimmed because the label joins code and name, and here there is no name.
        EXPECT_EQ(w->lblNombre->text().trimmed(), "77");
        // its stray rows can still be seen and removed
        EXPECT_EQ(productos(w), QStringList{"Seguros"});
        w->cboProducto->setValue("2");
        // Calls the handler directly, since click() does nothing on a disabled button; the handler
        // itself has to refuse. Customer 0 is counted too, in case the row were stored without a
        // valid code.
        w->cmdAgregar_Click();
        EXPECT_EQ(cuantos(77), 1);
        EXPECT_EQ(cuantos(0), 0);
        w->grd1->setRow(0);
        w->cmdBorrar->click();
        EXPECT_EQ(cuantos(77), 0);
        EXPECT_EQ(dialogos.mensajes().size(), 1) << "said only once";
    });
}

TEST_F(ProductosClientes, Fallas)
{
    cliente(10, "ACME");
    producto(10, 3);
    // With an empty catalog the combo has no entries and the grid shows nothing, although the
    // customer's row is still in CliProd.
    sql("DELETE FROM Producto");
    abrirProductos(10, [&](frmProdCli* w) {
        EXPECT_EQ(dialogos.mensajes(), QStringList{"No puedo leer la tabla de Productos"});
        EXPECT_EQ(w->cboProducto->Rows(), 0);
        EXPECT_EQ(w->grd1->Rows(), 0);
        w->cmdAgregar->click();
        EXPECT_EQ(cuantos(10), 1);
    });

    sql("INSERT INTO Producto (Prod_Id, Prod_Desc) VALUES (2, 'Parvix')");
    sql("INSERT INTO Producto (Prod_Id, Prod_Desc) VALUES (3, 'Lumbra')");
    // Clears the catalog message so that the counts below start from zero.
    dialogos.limpiar();
    abrirProductos(10, [&](frmProdCli* w) {
        ASSERT_EQ(w->grd1->Rows(), 1);
        // Dropped with the window already open, so the grid holds a row that the table can no
        // longer supply.
        sql("DROP TABLE CliProd");
        w->cboProducto->setValue("2");
        w->cmdAgregar->click();
        // The data class gives two messages, the error and the statement, and the window adds its
        // own as the third, at index 2. The ASSERT keeps that index in range.
        ASSERT_EQ(dialogos.mensajes().size(), 3);
        EXPECT_EQ(dialogos.mensajes().at(2), "Error en alta");
        EXPECT_EQ(w->grd1->Rows(), 1);
        w->grd1->setRow(0);
        w->cmdBorrar->click();
        EXPECT_EQ(dialogos.ultimo(), "Error al dar de baja");
        // The row stays in the grid after the failed delete, so the list does not show a removal
        // that never happened.
        EXPECT_EQ(productos(w), QStringList{"Lumbra"});
    });
}
