#pragma once
// Sales vouchers (table Ventas) and the queries on them.
#include "shell/ClaseDatos.h"

class clsVentas : public ClaseDatos {
public:
    clsVentas() = default;

    // Recomputes the stored customer balances. On failure shows "number   description" and
    // returns false.
    bool RecalculoSaldos();
};
