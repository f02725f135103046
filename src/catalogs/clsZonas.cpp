/*
 * Binds a zone's key and description to Zonas and passes that description to the inherited catalog
 * routines for each write and query.
 */
#include "catalogs/clsZonas.h"

const marco::Tabla<clsZonas>& clsZonas::tabla()
{
    static const marco::Tabla<clsZonas> t{"Zonas", "Zona_Id", &clsZonas::Id, {{"Zona_Desc", &clsZonas::Desc, 20}}, true};
    return t;
}

bool clsZonas::addZonas() { return insertar(*this, tabla()); }
bool clsZonas::updateZonas() { return actualizar(*this, tabla()); }
bool clsZonas::deleteZonas()
{
    // Names the customer column that holds a zone key, for borrar to look in.
    static const marco::Usos usos{"la Zona", "Zona_Desc", {{"Clientes", "Cli_Zona", "cliente", "clientes"}}};
    return borrar(*this, tabla(), usos);
}
bd::RS clsZonas::getZonas(const QString& Condicion, const QString& orden) { return obtener(*this, tabla(), Condicion, orden); }
int clsZonas::GetPrimerZonas() { return primeraClave("SELECT min(Zona_Id) FROM Zonas "); }

QString clsZonas::ResolverZonas()
{
    // Works from the key in Id alone; Desc plays no part.
    return resolverClave("SELECT Zona_Desc FROM Zonas WHERE Zona_Id=" + QString::number(Id), "*", desconocido(Id));
}
