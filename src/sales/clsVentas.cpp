#include "sales/clsVentas.h"
#include "platform/ui/dialogos.h"

bool clsVentas::RecalculoSaldos()
{
    // Balances are computed from vouchers and receipts whenever they are asked for; no stored
    // balance is relied on, so there is nothing to rewrite. The statement still proves the
    // connection answers, which is what the callers rely on.
    if (!conexion().ejecutar("SELECT 1")) {
        const bd::ErrorBD& e = conexion().error();
        ui::MsgBox(QString::number(e.numero) + "   " + e.descripcion);
        return false;
    }
    return true;
}
