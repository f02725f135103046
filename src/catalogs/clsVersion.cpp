/*
 * Binds a version's key and description to their table and lets the inherited catalog routines do
 * the reading and writing.
 */
#include "catalogs/clsVersion.h"

const marco::Tabla<clsVersion>& clsVersion::tabla()
{
    static const marco::Tabla<clsVersion> t{"Version", "Ver_Id", &clsVersion::Id, {{"Ver_Desc", &clsVersion::Desc, 20}}, true};
    return t;
}

bool clsVersion::addVersion() { return insertar(*this, tabla()); }
bool clsVersion::updateVersion() { return actualizar(*this, tabla()); }
bool clsVersion::deleteVersion()
{
    // Customers are the one place given to borrar as holding a version key, with the nouns for one
    // and for several.
    static const marco::Usos usos{"la Versión", "Ver_Desc", {{"Clientes", "Cli_Version", "cliente", "clientes"}}};
    return borrar(*this, tabla(), usos);
}
bd::RS clsVersion::getVersion(const QString& Condicion, const QString& orden) { return obtener(*this, tabla(), Condicion, orden); }
int clsVersion::GetPrimerVersion() { return primeraClave("SELECT min(Ver_Id) FROM Version "); }

QString clsVersion::ResolverVersion()
{
    // The result is returned without being stored in Desc.
    return resolverClave("SELECT Ver_Desc FROM Version WHERE Ver_Id=" + QString::number(Id), "*", desconocido(Id));
}
