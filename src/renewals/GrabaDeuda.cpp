/*
 * Writes the results of a debt run through the two work-table objects, filling their properties
 * and then calling addDeuda. Each function stops at its first failure and returns false, so the
 * caller must check the answer before going on. Work done before the failure is not undone here.
 */
#include "renewals/GrabaDeuda.h"
#include "platform/ui/dialogos.h"
#include "renewals/clsDeuda.h"
#include "shell/ClaseDatos.h"

namespace grabadeuda {

bool Vaciar(clsDeuda& deuda, clsDeuda2& deuda2)
{
    // why, in words: another workstation writing, a database a newer version upgraded
    if (!deuda.Vaciar()) {
        marco::decirFallaDeEscritura(deuda.conexion(), "Error borrando tabla Deuda");
        return false;
    }
    // Reached only once Deuda is empty, so a failure here leaves the first table cleared and the
    // second as it was.
    if (!deuda2.Vaciar()) {
        marco::decirFallaDeEscritura(deuda2.conexion(), "Error borrando tabla Deuda2");
        return false;
    }
    return true;
}

bool SaldoSinMovimientos(clsDeuda2& deuda2, int cliente, const Moneda& saldo)
{
    if (saldo.esCero()) return true;
    deuda2.Cli = cliente;
    deuda2.SaldoIni = saldo;
    deuda2.SaldoFin = saldo;
    // Built before the insert and asked after it, so the general message appears only when dicho()
    // answers no.
    const marco::YaDicho dicho;
    if (deuda2.addDeuda()) return true;
    if (!dicho()) ui::MsgBox("Error en alta de deuda 2");
    return false;
}

bool Filas(clsDeuda& deuda, int cliente, const std::vector<deudareno::FilaDeuda>& filas)
{
    // one customer's few rows: the run lets events in between customers
    for (const auto& f : filas) {
        deuda.Cliente = cliente;
        deuda.Tipo = f.Tipo;
        deuda.Nro = int(f.Nro);
        deuda.Importe = f.Importe;
        deuda.Saldo = f.Saldo;
        deuda.Fecha = f.Fecha;
        deuda.Anterior = false;
        const marco::YaDicho dicho;
        if (!deuda.addDeuda()) {
            if (!dicho()) ui::MsgBox("Error en alta de deuda");
            return false;
        }
    }
    return true;
}

} // namespace grabadeuda
