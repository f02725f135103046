// Customers in credit with one invoicing company, for the customer area's list of them.
#include "sales/clsVentas.h"

bd::RS clsVentas::CliAcre(int pEmpresa, const QDate& pFecha, const Moneda& pMargen, const QString& pOrden)
{
    if (!conectado()) return nullptr;
    // The three sums are taken once per customer in the inner selection and compared outside.
    // Sums of money come back from SQLite as binary fractions: the differences are rounded to
    // the stored four decimals before they are compared, so a balance of exactly 0 is never
    // taken for a credit.
    QString sql =
        "SELECT Cli_Cod, Cli_FacNombre, Suma, Resta, Resta2, ROUND(Suma - Resta - Resta2, 4) AS Saldo\r\n"
        "FROM (\r\n"
        "  SELECT Cli_Cod, Cli_FacNombre\r\n"
        "  ,(SELECT COALESCE(SUM(FVen_Total),0) FROM Ventas\r\n"
        "    WHERE FVen_Empresa = ? AND FVen_Cliente = Cli_Cod AND FVen_Fecha <= ?) AS Suma\r\n"
        "  ,(SELECT COALESCE(SUM(Pag_Importe),0) FROM Pagos\r\n"
        "    WHERE Pag_Empresa = ? AND Pag_Cliente = Cli_Cod AND Pag_Fecha <= ?) AS Resta\r\n"
        "  ,(SELECT COALESCE(SUM(PagP_Importe),0) FROM PagosPendientes\r\n"
        "    WHERE PagP_Empresa = ? AND PagP_Cli = Cli_Cod AND PagP_FechaRec <= ?) AS Resta2\r\n"
        "  FROM Clientes\r\n"
        ") Sumas\r\n"
        "WHERE ROUND(Suma - Resta - Resta2, 4) < 0\r\n";
    const QDateTime hasta = pFecha.startOfDay();
    QList<bd::Parametro> ps;
    for (const char* col : {"FVen_Empresa", "Pag_Empresa", "PagP_Empresa"}) {
        ps << bd::pEntero(col, pEmpresa);
        ps << bd::pFecha("Fecha", hasta);
    }
    // the margin is weighed on the balance listed, pending receipts counted
    if (pMargen > Moneda()) {
        sql += "AND ROUND(ABS(Suma - Resta - Resta2), 4) > ?\r\n";
        ps << bd::pMoneda("Margen", pMargen);
    }
    if (!pOrden.trimmed().isEmpty()) sql += "ORDER BY " + pOrden + "\r\n";
    return consultaONada(sql, ps);
}
