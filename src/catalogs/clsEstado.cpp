/*
 * Stores and looks up the rows of Estado through a column map shared by its writes and its
 * listing; the first key and the description come from direct queries.
 */
#include "catalogs/clsEstado.h"

const marco::Tabla<clsEstado>& clsEstado::tabla()
{
    static const marco::Tabla<clsEstado> t{"Estado", "Est_Id", &clsEstado::Id, {{"Est_Desc", &clsEstado::Desc, 25}}, true};
    return t;
}

bool clsEstado::addEstado() { return insertar(*this, tabla()); }
bool clsEstado::updateEstado() { return actualizar(*this, tabla()); }
bool clsEstado::deleteEstado()
{
    // Cli_Estado is the client column that holds this key.
    static const marco::Usos usos{"el Estado", "Est_Desc", {{"Clientes", "Cli_Estado", "cliente", "clientes"}}};
    return borrar(*this, tabla(), usos);
}
bd::RS clsEstado::getEstado(const QString& Condicion, const QString& orden) { return obtener(*this, tabla(), Condicion, orden); }
int clsEstado::GetPrimerEstado() { return primeraClave("SELECT min(Est_Id) FROM Estado "); }

QString clsEstado::ResolverEstado()
{
    // Id is a number, so it is joined to the SQL without quoting.
    return resolverClave("SELECT Est_Desc FROM Estado WHERE Est_Id=" + QString::number(Id), "*", desconocido(Id));
}
