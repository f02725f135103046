#pragma once
#include "catalogs/clsCatalogo.h"

// Table Cuentas (petty-cash chart): Cue_Id (key, numbered by the database and read back on
// add), Cue_Cod (code typed by the user), Cue_Nombre (30), Cue_Baja (0 active).
class clsCuentas : public clsCatalogo {
public:
    int Baja = 0;
    QString Nombre;
    int Cod = 0;
    int Id = 0;

    // Stores Cod, Nombre (cut to 30, written back) and Baja 0; Id gets the new key.
    bool addCuenta();
    // Stores Cod and Nombre; Cue_Baja is left as it is. A new code is refused, in a box, while
    // no other account holds the old one and petty-cash movements use it or the daily
    // collection books its cash under it.
    bool updateCuenta();
    // Refused, in a box, while petty-cash movements use its code and no other account holds it.
    bool deleteCuenta();
    // One row loads Id, Cod and Nombre (not Baja).
    bd::RS getCuenta(const QString& condicion, const QString& orden);
    // The code the daily collection books its petty cash under ("Cobranza/CuentaCajaChica", 103).
    static int CuentaCajaChica();
    // The lowest Cue_Id, inactive accounts included; 0 when there is none.
    int PrimerCuenta();

    static const marco::Tabla<clsCuentas>& tabla();
    static const marco::Tabla<clsCuentas>& tablaAlta();
};
