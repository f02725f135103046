/*
 * Stores and looks up the rows of Despacho, whose single text column is mapped once and shared by
 * the writes and the listing. ResolverDespacho reads the key from Id, so set it first.
 */
#include "catalogs/clsDespacho.h"

const marco::Tabla<clsDespacho>& clsDespacho::tabla()
{
    static const marco::Tabla<clsDespacho> t{"Despacho", "Desp_Id", &clsDespacho::Id, {{"Desp_Desc", &clsDespacho::Desc, 20}}, true};
    return t;
}

bool clsDespacho::addDespacho() { return insertar(*this, tabla()); }
bool clsDespacho::updateDespacho() { return actualizar(*this, tabla()); }
bool clsDespacho::deleteDespacho()
{
    // Clients are the one use declared here, through Cli_Despacho.
    static const marco::Usos usos{"el Despacho", "Desp_Desc", {{"Clientes", "Cli_Despacho", "cliente", "clientes"}}};
    return borrar(*this, tabla(), usos);
}
bd::RS clsDespacho::getDespacho(const QString& Condicion, const QString& orden) { return obtener(*this, tabla(), Condicion, orden); }
int clsDespacho::GetPrimerDespacho() { return primeraClave("SELECT min(Desp_Id) FROM Despacho "); }

QString clsDespacho::ResolverDespacho()
{
    // A failed query answers with the key itself, so it can be told from a missing row.
    return resolverClave("SELECT Desp_Desc FROM Despacho WHERE Desp_Id=" + QString::number(Id), "*", desconocido(Id));
}
