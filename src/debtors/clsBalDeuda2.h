#pragma once
// Work table BalDeuda2 of the debtor listing by period: one row per listed customer with its
// balances at the start and at the end of the period, for one run (Corrida).
#include "shell/ClaseDatos.h"

class clsBalDeuda2 : public ClaseDatos {
public:
    clsBalDeuda2() = default;
    // Writes through the caller's connection, inside its transaction when one is open.
    explicit clsBalDeuda2(bd::Conexion& prestada) : ClaseDatos(prestada) {}

    QString Corrida;
    Moneda SaldoFin;
    Moneda SaldoIni;
    int Cli = 0;
    int Id = 0;

    bool addDeuda();
    // The properties as one more row of a batch; grabarApartadas writes the batch (false when
    // it failed, nothing shown) and forgets it.
    void apartarDeuda() { apartar(*this, tabla()); }
    bool grabarApartadas() { return insertarApartadas(tabla()); }
    bd::RS getDeuda(const QString& Condicion, const QString& Orden);
    bool BorroTabla();

    static const marco::Tabla<clsBalDeuda2>& tabla();
};
