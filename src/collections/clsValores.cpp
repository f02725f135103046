/*
 * Stores and reads the payment instruments of table Valores, which are tied into groups by
 * Val_NumValor, the number a receipt keeps in Pag_Valores. NuevoValor draws a group number and
 * QueValores lists a group's instruments. leer copies a result row into a plain Leido, and
 * mostrado puts such a copy back into the object as the loaded row before updateValor.
 */
#include "collections/clsValores.h"
#include "shell/clsNegocios.h"

// Insert, update, delete and load all work from this one mapping. A new stored column also has to
// be added to leer, mostrado and leido.
const marco::Tabla<clsValores>& clsValores::tabla()
{
    static const marco::Tabla<clsValores> t{"Valores", "Val_Id", &clsValores::Id, {
        {"Val_CFP", &clsValores::CFP},
        {"Val_FecPago", &clsValores::fecPago, marco::fechaVacia},
        {"Val_Importe", &clsValores::Importe},
        {"Val_Banco", &clsValores::Banco},
        {"Val_NroCheque", &clsValores::NroCheque, 8, marco::cortado},
        {"Val_FecCheque", &clsValores::FecCheque, marco::fechaVacia},
        {"Val_NumValor", &clsValores::NumValor},
        {"Val_EnBanco", &clsValores::EnBanco, 50, marco::cortado}}, true};
    return t;
}

// Needs all nine columns in the result, as QueValores selects them.
clsValores::Leido clsValores::leer(const bd::Recordset& rs)
{
    Leido l;
    l.Id = rs.campo("Val_Id").entero();
    l.CFP = rs.campo("Val_CFP").entero();
    l.fecPago = rs.campo("Val_FecPago").fechaHora();
    l.Importe = rs.campo("Val_Importe").moneda();
    l.Banco = rs.campo("Val_Banco").entero();
    l.NroCheque = rs.campo("Val_NroCheque").texto();
    l.FecCheque = rs.campo("Val_FecCheque").fechaHora();
    l.NumValor = rs.campo("Val_NumValor").entero();
    l.EnBanco = rs.campo("Val_EnBanco").texto();
    return l;
}

void clsValores::mostrado(const Leido& l)
{
    Id = l.Id;
    CFP = l.CFP;
    fecPago = l.fecPago;
    Importe = l.Importe;
    Banco = l.Banco;
    NroCheque = l.NroCheque;
    FecCheque = l.FecCheque;
    NumValor = l.NumValor;
    EnBanco = l.EnBanco;
    // Must stay after the assignments, because it records the properties as they stand at this
    // moment.
    recordarCargada(*this, tabla(), true);
}

// Filled by position: the order here must follow the member order of Leido.
clsValores::Leido clsValores::leido() const { return {Id, CFP, fecPago, Importe, Banco, NroCheque, FecCheque, NumValor, EnBanco}; }

bool clsValores::addValor() { return insertar(*this, tabla()); }
bool clsValores::updateValor() { return actualizar(*this, tabla()); }
bool clsValores::deleteValor() { return borrar(*this, tabla()); }

bd::RS clsValores::getValor(const QString& Condicion, const QString& orden)
{
    return obtener(*this, tabla(), Condicion, orden);
}

int clsValores::NuevoValor()
{
    if (!conectado()) return 0;
    // on this object's connection: inside the caller's transaction the group is drawn there
    clsNegocios negocios(conexion());
    // MAX over an empty table is null, so COALESCE supplies 0 for the first group.
    return negocios.Reservar("Valores", "SELECT COALESCE(MAX(Val_NumValor), 0) FROM Valores");
}

// An instrument without a known bank stays, with an empty BancoNombre, but one whose payment form
// is missing from FormaDePago is left out. No order is set.
bd::RS clsValores::QueValores(int pnum)
{
    if (!conectado()) return nullptr;
    return consultaONada("SELECT Val_CFP, Val_FecPago, Val_Importe, Val_Banco, Val_NroCheque, Val_FecCheque, Val_NumValor\r\n"
                         ",FP_Desc, COALESCE(Banco_Nombre,'') as BancoNombre\r\n"
                         ",Val_EnBanco, Val_Id\r\n"
                         "From Valores\r\n"
                         "INNER JOIN FormaDePago ON Val_CFP = FP_Id\r\n"
                         "LEFT JOIN Bancos ON Val_Banco = Banco_Id\r\n"
                         "WHERE Val_NumValor = ?",
                         {bd::pEntero("Val_NumValor", pnum)});
}
