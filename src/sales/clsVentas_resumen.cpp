/*
 * Counts and totals one day's vouchers per company and class in a single grouped query. An invalid
 * date returns null without reaching the database.
 */
#include "sales/clsVentas.h"
#include "platform/db/sqltexto.h"

bd::RS clsVentas::ResumenFactura(const QDate& Fecha)
{
    // Only invoices have a class; notes of every letter fall into one group per company.
    static const char* const clase = "    CASE\r\n"
                                     "    WHEN FVen_Tipo = 'A' THEN 'A'\r\n"
                                     "    WHEN FVen_Tipo = 'X' THEN 'B'\r\n"
                                     "    WHEN FVen_Tipo = 'K' THEN 'C'\r\n"
                                     "    WHEN FVen_Tipo = 'F' THEN 'N'\r\n"
                                     "    End";
    if (!Fecha.isValid()) return nullptr;
    // The CASE text appears both in the select list and in GROUP BY and must be identical in both,
    // hence the shared constant. Letters it does not list give a NULL Tipo, which is grouped as
    // one value.
    const QString sql = QString("SELECT Count(FVen_Id) as Cantidad, Sum(FVen_Total) as Total, Emp_Nombre, Emp_Id,\r\n")
        + clase + " AS Tipo\r\n"
        + "From Ventas\r\n"
        + "INNER JOIN Empresa ON Emp_Id = FVen_Empresa\r\n"
        + "WHERE FVen_Fecha = " + bd::Fecha(Fecha) + "\r\n"
        + "GROUP BY Emp_Nombre, Emp_Id,\r\n" + clase + "\r\n"
        + "ORDER BY Emp_id\r\n";
    return consultaONada(sql);
}
