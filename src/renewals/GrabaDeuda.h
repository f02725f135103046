#pragma once
// What the renewal desk and the renewal status run write alike into the work tables Deuda and
// Deuda2; each failure is told the user as it happens and answered with false.
#include "platform/moneda.h"
#include "renewals/DeudaReno.h"
#include <vector>

class clsDeuda;
class clsDeuda2;

namespace grabadeuda {

// Empties both tables of the run.
bool Vaciar(clsDeuda& deuda, clsDeuda2& deuda2);
// A customer with no movements: its balance, when not zero, as its one row of Deuda2.
bool SaldoSinMovimientos(clsDeuda2& deuda2, int cliente, const Moneda& saldo);
// The open documents as rows of Deuda for cliente.
bool Filas(clsDeuda& deuda, int cliente, const std::vector<deudareno::FilaDeuda>& filas);

} // namespace grabadeuda
