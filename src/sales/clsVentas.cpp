#include "sales/clsVentas.h"
#include "platform/ui/dialogos.h"

bool clsVentas::RecalculoSaldos()
{
    // Cli_Saldo is the customer's own vouchers, as stored, less its booked and its pending
    // receipts, every company, account and date. Set-based, in one transaction, touching only
    // the customers whose stored figure differs; the vouchers' own balances stay as issued.
    // Every customer takes part with a 0 of its own, so one without movements comes to 0. The
    // sums are rounded to the stored scale, so SQLite's floating sums compare equal to what
    // was stored from them.
    bd::ErrorBD error;
    {
        bd::Transaccion t(conexion());
        const bool ok = t.ok()
            && conexion().ejecutar("UPDATE Clientes SET Cli_Saldo = s.Saldo "
                                   "FROM (SELECT Cliente, ROUND(SUM(Importe), 4) AS Saldo "
                                   "      FROM (SELECT Cli_Cod AS Cliente, CAST(0 AS NUMERIC(19,4)) AS Importe FROM Clientes "
                                   "            UNION ALL SELECT FVen_Cliente, FVen_Total FROM Ventas "
                                   "            UNION ALL SELECT Pag_Cliente, -Pag_Importe FROM Pagos "
                                   "            UNION ALL SELECT PagP_Cli, -PagP_Importe FROM PagosPendientes) m "
                                   "      GROUP BY Cliente) s "
                                   "WHERE s.Cliente = Clientes.Cli_Cod "
                                   "AND (Clientes.Cli_Saldo IS NULL OR Clientes.Cli_Saldo <> s.Saldo)")
            && t.confirmar();
        if (ok) return true;
        error = conexion().error();
    }
    // shown once the transaction is undone, so no lock waits on the box
    ui::MsgBox(QString::number(error.numero) + "   " + error.descripcion);
    return false;
}
