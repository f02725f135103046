#pragma once
// Work table BalDeuda2 of the debtor listing by period: one row per listed customer with its
// balances at the start and at the end of the period, for one run (Corrida).
#include "shell/ClaseDatos.h"

class clsBalDeuda2 : public ClaseDatos {
public:
    clsBalDeuda2() = default;

    QString Corrida;
    Moneda SaldoFin;
    Moneda SaldoIni;
    int Cli = 0;
    int Id = 0;

    bool addDeuda();
    bd::RS getDeuda(const QString& Condicion, const QString& Orden);
    bool BorroTabla();

    static const marco::Tabla<clsBalDeuda2>& tabla();
};
