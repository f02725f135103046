/*
 * Binds the card's key and description to Tarjetas and leaves the database work to the inherited
 * catalog routines, which read and fill the object's own fields through that description.
 */
#include "catalogs/clsTarjeta.h"

const marco::Tabla<clsTarjeta>& clsTarjeta::tabla()
{
    static const marco::Tabla<clsTarjeta> t{"Tarjetas", "Tarj_Id", &clsTarjeta::Id, {{"Tarj_Desc", &clsTarjeta::Desc, 25}}, true};
    return t;
}

bool clsTarjeta::addTarjetas() { return insertar(*this, tabla()); }
bool clsTarjeta::updateTarjetas() { return actualizar(*this, tabla()); }
bool clsTarjeta::deleteTarjetas()
{
    static const marco::Usos usos{"la Tarjeta", "Tarj_Desc", {{"Clientes", "Cli_Tarjeta", "cliente", "clientes"}, {"VenTarjetas", "VenT_Tarjeta", "débito de tarjeta", "débitos de tarjeta"}}};
    return borrar(*this, tabla(), usos);
}
bd::RS clsTarjeta::getTarjetas(const QString& Condicion, const QString& orden) { return obtener(*this, tabla(), Condicion, orden); }
// The schema adds a card 0, so the minimum can be 0 and still be a real row.
int clsTarjeta::GetPrimerTarjetas() { return primeraClave("SELECT min(Tarj_Id) FROM Tarjetas "); }

QString clsTarjeta::ResolverTarjetas()
{
    // Id must be set before the call.
    return resolverClave("SELECT Tarj_Desc FROM Tarjetas WHERE Tarj_Id=" + QString::number(Id), "*", desconocido(Id));
}
