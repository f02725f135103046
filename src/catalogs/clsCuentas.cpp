#include "catalogs/clsCuentas.h"
#include "platform/db/conexion.h"

const marco::Tabla<clsCuentas>& clsCuentas::tabla()
{
    static const marco::Tabla<clsCuentas> t{"Cuentas", "Cue_Id", &clsCuentas::Id, {
        {"Cue_Cod", &clsCuentas::Cod},
        {"Cue_Nombre", &clsCuentas::Nombre, 30}}, true};
    return t;
}

// The insert also writes the mark of an active account.
const marco::Tabla<clsCuentas>& clsCuentas::tablaAlta()
{
    static const marco::Tabla<clsCuentas> t{"Cuentas", "Cue_Id", &clsCuentas::Id, {
        {"Cue_Cod", &clsCuentas::Cod},
        {"Cue_Nombre", &clsCuentas::Nombre, 30},
        {"Cue_Baja", &clsCuentas::Baja}}, true};
    return t;
}

bool clsCuentas::addCuenta()
{
    Nombre = bd::primeros(Nombre, 30);
    Baja = 0;
    return insertar(*this, tablaAlta());
}

bool clsCuentas::updateCuenta()
{
    Nombre = bd::primeros(Nombre, 30);
    return actualizar(*this, tabla());
}

// The movements hold the account's code, not its key.
bool clsCuentas::deleteCuenta()
{
    static const marco::Usos usos{"la Cuenta", "Cue_Nombre",
                                  {{"CajaChica", "CC_Cod", "movimiento de caja chica", "movimientos de caja chica"}}, "Cue_Cod"};
    return borrar(*this, tabla(), usos);
}

bd::RS clsCuentas::getCuenta(const QString& condicion, const QString& orden)
{
    return obtener(*this, tabla(), condicion, orden);
}

int clsCuentas::PrimerCuenta() { return primeraClave("SELECT min(Cue_Id) FROM Cuentas"); }
