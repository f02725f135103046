#include "shell/sesion.h"

namespace sesion {

void Calentar(bd::Conexion& cn)
{
    if (!cn.abierta() || cn.motor() != bd::Motor::PostgreSQL || cn.enTransaccion()) return;
    // A new server session loads every table's, index's and operator's description the first
    // time a statement names it. Fifty workstations opening together would all load them
    // inside their first voucher, each on a loaded server, and the series' numbering waits on
    // the slowest; here it is done once at the login, out of any transaction. The writes are
    // only planned (EXPLAIN runs nothing); the reads find little or nothing.
    static const char* const sentencias[] = {
        "SELECT SalP_Id FROM SaldosPendientes ORDER BY SalP_Id LIMIT 1",
        "EXPLAIN UPDATE Ventas SET FVen_Total = round(FVen_Total, 2) WHERE (FVen_Total - round(FVen_Total, 2)) != 0",
        "EXPLAIN UPDATE Items SET Item_Total = round(Item_Total, 2) WHERE (Item_Total - round(Item_Total, 2)) != 0",
        "SELECT COALESCE(MAX(FVen_Nro), 0) FROM Ventas WHERE FVen_Empresa = 0 AND FVen_PV = 0 AND FVen_Tipo = 'A'",
        "SELECT COALESCE(MAX(Pag_Recibo), 0) FROM Pagos WHERE Pag_Empresa = 0 AND Pag_Tipo <> 'F'",
        "SELECT COALESCE(MAX(Ancla_FacA), 0) FROM Anclas WHERE Ancla_Empresa = 0",
        "SELECT Cli_Saldo FROM Clientes WHERE Cli_Cod = 0",
        "EXPLAIN INSERT INTO Ventas (FVen_Cliente) VALUES (0)",
        "EXPLAIN INSERT INTO Pagos (Pag_Cliente) VALUES (0)",
        "EXPLAIN INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Total) VALUES (0, 0, '', 0)",
        "EXPLAIN INSERT INTO SaldosPendientes (SalP_Cliente) VALUES (0)",
    };
    for (const char* s : sentencias)
        if (!cn.consultar(s)) return;   // only a head start: a failure is the first real statement's to tell
}

} // namespace sesion
