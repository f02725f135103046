#pragma once
// Products each customer has (table CliProd), one row per customer and product; the table
// itself does not refuse a second row for the same pair, the products window looks first.
#include "shell/ClaseDatos.h"

class clsCliProd : public ClaseDatos {
public:
    clsCliProd() = default;

    int Producto = 0;
    int Cliente = 0;
    int Id = 0;

    // Inserts Cliente and Producto; Id receives the key the database gave the row.
    bool addCliProd();
    bool updateCliProd();
    bool deleteCliProd();
    bd::RS getCliProd(const QString& Condicion, const QString& orden);
    // The customer's products: CliProd_Id, Prod_Desc; a row whose product is missing from
    // Producto does not come back.
    bd::RS QueProductos(int pCliente);
    // Whether some row gives the customer that product (one missing from Producto included).
    bool HayProducto(int pCliente, int pProducto);

    static const marco::Tabla<clsCliProd>& tabla();
};
