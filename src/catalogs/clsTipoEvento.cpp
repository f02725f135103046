/*
 * Handles event types through the inherited catalog routines, swapping a shortened description
 * into the object while a row is written.
 */
#include "catalogs/clsTipoEvento.h"
#include "platform/db/conexion.h"

const marco::Tabla<clsTipoEvento>& clsTipoEvento::tabla()
{
    static const marco::Tabla<clsTipoEvento> t{"TipoEvento", "Even_Id", &clsTipoEvento::Id,
        {{"Even_Descripcion", &clsTipoEvento::Descripcion, 30, true}, {"Even_Tipo", &clsTipoEvento::Tipo}}, true};
    return t;
}

// The description is sent cut to its column; the property keeps the whole text.
bool clsTipoEvento::addTipoEvento()
{
    const QString entera = Descripcion;
    // The table description points at this member, so the cut text has to sit in it during the
    // call: of 42 characters, 30 are sent.
    Descripcion = bd::primeros(entera, 30);
    const bool ok = insertar(*this, tabla(), marco::Cajas::DosBlancosSinSql);
    Descripcion = entera;
    return ok;
}

bool clsTipoEvento::updateTipoEvento()
{
    const QString entera = Descripcion;
    Descripcion = bd::primeros(entera, 30);
    const bool ok = actualizar(*this, tabla(), marco::Cajas::DosBlancosSinSql);
    // Restored whether or not the update succeeded.
    Descripcion = entera;
    return ok;
}

bool clsTipoEvento::deleteTipoEvento() { return borrar(*this, tabla()); }

bd::RS clsTipoEvento::getTipoEvento(const QString& condicion, const QString& orden)
{
    return obtener(*this, tabla(), condicion, orden);
}
