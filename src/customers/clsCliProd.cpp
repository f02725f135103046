/*
 * Stores which products a customer has and answers questions about them. Adding, updating,
 * deleting and the general read pass this object and the description from tabla() to inherited
 * helpers, so a new column is declared there once. The other two queries take their codes as
 * arguments, not from the object's fields.
 */
#include "customers/clsCliProd.h"

const marco::Tabla<clsCliProd>& clsCliProd::tabla()
{
    static const marco::Tabla<clsCliProd> t{"CliProd", "CliProd_Id", &clsCliProd::Id, {
        {"CliProd_Cliente", &clsCliProd::Cliente},
        {"CliProd_Producto", &clsCliProd::Producto},
    }, true, false, false, {marco::clienteDe("CliProd_Cliente")}};
    return t;
}

bool clsCliProd::addCliProd() { return insertar(*this, tabla()); }
bool clsCliProd::updateCliProd() { return actualizar(*this, tabla()); }
bool clsCliProd::deleteCliProd() { return borrar(*this, tabla()); }
bd::RS clsCliProd::getCliProd(const QString& Condicion, const QString& orden) { return obtener(*this, tabla(), Condicion, orden); }

bd::RS clsCliProd::QueProductos(int pCliente)
{
    return consultaONada("SELECT CliProd_Id, Prod_Desc \r\n"
                         "FROM Producto\r\n"
                         "INNER JOIN CliProd ON CliProd_Producto = Prod_Id\r\n"
                         "WHERE CliProd_Cliente = ?\r\n"
                         // in the order they were added, as the window appends them
                         "ORDER BY CliProd_Id\r\n",
                         {bd::pEntero("CliProd_Cliente", pCliente)});
}

bool clsCliProd::HayProducto(int pCliente, int pProducto)
{
    // The answer is whether consultaONada hands back a recordset; its rows are not looked at, so a
    // repeated pair gives the same result.
    return bool(consultaONada("SELECT CliProd_Id FROM CliProd WHERE CliProd_Cliente = ? And CliProd_Producto = ?",
                              {bd::pEntero("CliProd_Cliente", pCliente), bd::pEntero("CliProd_Producto", pProducto)}));
}
