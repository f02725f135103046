/*
 * Stores and looks up the rows of Imputacion, sharing one column map between the writes and the
 * listing. Deleting also passes on the tables that refer to the key.
 */
#include "catalogs/clsImputacion.h"

const marco::Tabla<clsImputacion>& clsImputacion::tabla()
{
    static const marco::Tabla<clsImputacion> t{"Imputacion", "Impu_Id", &clsImputacion::Id, {{"Impu_Desc", &clsImputacion::Desc, 25}}, true};
    return t;
}

bool clsImputacion::addImputacion() { return insertar(*this, tabla()); }
bool clsImputacion::updateImputacion() { return actualizar(*this, tabla()); }
bool clsImputacion::deleteImputacion()
{
    // Clients and sales vouchers each keep this key in a column of their own; a new table that
    // stores it belongs in this list too.
    static const marco::Usos usos{"la Imputación", "Impu_Desc", {{"Clientes", "Cli_Imputacion", "cliente", "clientes"}, {"Ventas", "FVen_Imputacion", "comprobante", "comprobantes"}}};
    return borrar(*this, tabla(), usos);
}
bd::RS clsImputacion::getImputacion(const QString& Condicion, const QString& orden) { return obtener(*this, tabla(), Condicion, orden); }
int clsImputacion::GetPrimerImputacion() { return primeraClave("SELECT min(Impu_Id) FROM Imputacion "); }

QString clsImputacion::ResolverImputacion()
{
    // The description is read from the database on each call; Desc is left unchanged.
    return resolverClave("SELECT Impu_Desc FROM Imputacion WHERE Impu_Id=" + QString::number(Id), "*", desconocido(Id));
}
