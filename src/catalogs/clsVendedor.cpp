/*
 * Binds the seller's key and description to Vendedor and runs the catalog operations through the
 * inherited routines, with that one description shared by all objects of the class.
 */
#include "catalogs/clsVendedor.h"

const marco::Tabla<clsVendedor>& clsVendedor::tabla()
{
    static const marco::Tabla<clsVendedor> t{"Vendedor", "Ven_Id", &clsVendedor::Id, {{"Ven_Desc", &clsVendedor::Desc, 25}}, true};
    return t;
}

bool clsVendedor::addVendedor() { return insertar(*this, tabla()); }
bool clsVendedor::updateVendedor() { return actualizar(*this, tabla()); }
bool clsVendedor::deleteVendedor()
{
    // A new column that stores a seller's key needs an entry here for borrar to know of it.
    static const marco::Usos usos{"el Vendedor", "Ven_Desc", {{"Clientes", "Cli_Vendedor", "cliente", "clientes"}, {"Ventas", "FVen_Vendedor", "comprobante", "comprobantes"}}};
    return borrar(*this, tabla(), usos);
}
bd::RS clsVendedor::getVendedor(const QString& Condicion, const QString& orden) { return obtener(*this, tabla(), Condicion, orden); }
int clsVendedor::GetPrimerVendedor() { return primeraClave("SELECT min(Ven_Id) FROM Vendedor "); }

QString clsVendedor::ResolverVendedor()
{
    // Looks up the current Id and leaves Desc as it was.
    return resolverClave("SELECT Ven_Desc FROM Vendedor WHERE Ven_Id=" + QString::number(Id), "*", desconocido(Id));
}
