#pragma once
// Sales vouchers (table Ventas) and the queries on them.
#include "shell/ClaseDatos.h"

class clsVentas : public ClaseDatos {
public:
    clsVentas() = default;

    // Recomputes the stored customer balances. On failure shows "number   description" and
    // returns false.
    bool RecalculoSaldos();

    // Customers whose balance with company pEmpresa up to pFecha is in their favour (Saldo
    // below 0); a margin above 0 keeps those whose vouchers less booked receipts exceed it.
    bd::RS CliAcre(int pEmpresa, const QDate& pFecha, const Moneda& pMargen, const QString& pOrden);
};
