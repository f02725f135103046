/*
 * Binds the VAT situation fields to their columns once, in a table description built on the first
 * call to tabla(), and passes it to the inherited catalog routines that insert, update, delete and
 * query.
 */
#include "catalogs/clsIva.h"

const marco::Tabla<clsIva>& clsIva::tabla()
{
    static const marco::Tabla<clsIva> t{"Iva", "Iva_Id", &clsIva::Id, {
        {"Iva_Desc", &clsIva::Desc, 25},
        {"Iva_Tasa", &clsIva::Tasa},
        {"Iva_TipoFac", &clsIva::TipoFac, 1},
        {"Iva_Desc2", &clsIva::Desc2, 4}}, true};
    return t;
}

bool clsIva::addIva() { return insertar(*this, tabla()); }
bool clsIva::updateIva() { return actualizar(*this, tabla()); }
bool clsIva::deleteIva()
{
    // These column names must follow the schema: they tell borrar where customers and vouchers
    // hold the key.
    static const marco::Usos usos{"la Situación de IVA", "Iva_Desc", {{"Clientes", "Cli_TipoIva", "cliente", "clientes"}, {"Ventas", "FVen_SitIva", "comprobante", "comprobantes"}}};
    return borrar(*this, tabla(), usos);
}
bd::RS clsIva::getIva(const QString& condicion, const QString& orden) { return obtener(*this, tabla(), condicion, orden); }
int clsIva::GetPrimerIva() { return primeraClave("SELECT min(Iva_Id) FROM Iva "); }

QString clsIva::ResolverIva(int clave)
{
    // The key comes from the argument, so Id stays untouched.
    return resolverClave("SELECT Iva_Desc FROM Iva WHERE Iva_Id = " + QString::number(clave), "*", desconocido(clave));
}
