/*
 * Builds the read-only listings, totals and number checks over booked receipts, some of them
 * joined with the pending batch or the instruments. A method puts its SQL together as text, with
 * dates written by bd::Fecha and integers by num, and passes it to consulta, which runs it and
 * hands back a result set on its first row. A null result means failure or no rows, and the ok
 * flag tells the two apart. Conditions and orders received from callers go in as SQL text without
 * their WHERE or ORDER BY keyword. Recibo1 differs in reading a single value directly from the
 * connection.
 */
#include "collections/clsPagos.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"

namespace pagos_consultas {
// Statements given line by line are joined by CR LF.
QString lineas(std::initializer_list<QString> ls)
{
    QString s;
    // The break follows the last line too, so a clause appended by the caller, such as ORDER BY,
    // never runs into the preceding word.
    for (const QString& l : ls) s += l + "\r\n";
    return s;
}

QString num(qint64 n) { return QString::number(n); }

// The day after d at midnight: a period on a column with a time of day ends before it.
QString finExclusivo(const QDate& d) { return bd::Fecha(d.addDays(1)); }
} // namespace pagos_consultas

bd::RS clsPagos::consulta(const QString& sql, bool* ok)
{
    // Cleared before the connection check, so a missing connection counts as a failure and not as
    // an empty listing.
    if (ok) *ok = false;
    if (!conectado()) return nullptr;
    bd::RS rs = conexion().consultar(sql);
    // Set before the rows are counted: a query that ran but found nothing returns null with *ok
    // true.
    if (ok) *ok = rs != nullptr;
    if (!rs || rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    return rs;
}

// Joins three sets told apart by Origen: P, receipts paid on days 1 to 15 with form 2 or above 3;
// T, form 3 paid at any day of the month; Q, pending receipts dated on days 1 to 15. All are
// limited to customers present in Prefacturas.
bd::RS clsPagos::PreDescuento(int pMes, int pAno, const QString& orden, bool* ok)
{
    // Month 13 or 0 gives an invalid date, refused here before any date arithmetic or query.
    const QDate primero(pAno, pMes, 1);
    if (!primero.isValid()) {
        if (ok) *ok = false;
        return nullptr;
    }
    const QString d1 = bd::Fecha(primero), d15 = bd::Fecha(primero.addDays(14));
    // A month forward and a day back lands on the last day whatever the month's length: for 2/2024
    // the three bounds are 1, 15 and 29 February.
    const QString dL = bd::Fecha(primero.addMonths(1).addDays(-1));
    // Plain Union drops identical rows, so a customer with several Prefacturas rows does not
    // repeat a receipt. Columns match by position and take their names from the first SELECT: a
    // pending row is read, and ordered, under the Pag_ names.
    QString sql = pagos_consultas::lineas({
        "SELECT 'P' as Origen, Pag_Fecha, Pag_Cliente, Pag_Importe, Pag_FPago, Cli_Nombre, Pag_FechaPago, Cli_Empresa ",
        "FROM Pagos ",
        "INNER JOIN Clientes ON Cli_Cod = Pag_Cliente ",
        "INNER JOIN Prefacturas ON Cli_Cod = Pre_Familia ",
        "WHERE Pag_FechaPago BETWEEN " + d1 + " And " + d15 + " ",
        "And (Pag_FPago = 2 Or Pag_FPago > 3) ",
        "And Pag_Cliente IN (Select Pre_Familia From Prefacturas) ",
        "Union ",
        "SELECT 'T' as Origen, Pag_Fecha, Pag_Cliente, Pag_Importe, Pag_FPago, Cli_Nombre, Pag_FechaPago, Cli_Empresa ",
        "FROM Pagos ",
        "INNER JOIN Clientes ON Cli_Cod = Pag_Cliente ",
        "INNER JOIN Prefacturas ON Cli_Cod = Pre_Familia ",
        "WHERE Pag_FechaPago between " + d1 + " and " + dL + " ",
        "And Pag_FPago= 3 ",
        "Union",
        "SELECT 'Q' as Origen, PagP_FechaRec, PagP_Cli, PagP_Importe, PagP_FPago, Cli_Nombre, PagP_FechaPag, PagP_Empresa",
        "From PagosPendientes",
        "INNER JOIN Clientes ON Cli_Cod = Pagp_Cli",
        "WHERE PagP_FechaRec between " + d1 + " and " + d15 + " ",
        "And PagP_Cli IN (Select Pre_Familia From Prefacturas)",
    });
    if (!orden.trimmed().isEmpty()) sql += "ORDER BY " + orden;
    return consulta(sql, ok);
}

// A blank Condi lists every receipt whose customer still has a row in Clientes; the inner join
// leaves out the others.
bd::RS clsPagos::LisCobranza(const QString& Condi, const QString& orden, bool* ok)
{
    QString sql = pagos_consultas::lineas({
        "SELECT Pag_Id, Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, Pag_FechaPago, Pag_NRE,",
        "Cli_Nombre, Cli_FacNombre",
        "FROM Pagos",
        "INNER JOIN Clientes on Cli_Cod = Pag_Cliente",
    });
    if (!Condi.trimmed().isEmpty()) sql += "WHERE " + Condi;
    if (!orden.trimmed().isEmpty()) sql += " ORDER BY " + orden;
    return consulta(sql, ok);
}

// Pag_Id in this result carries a receipt number, not the key of the row, so it cannot be used to
// load or update a receipt.
bd::RS clsPagos::ControlPagos(const QString& Condi, const QString& orden, bool* ok)
{
    // min() beside ungrouped columns: it runs when the caller's condition ends with a grouping
    // of the other columns.
    QString sql = pagos_consultas::lineas({
        "SELECT min(Pag_Recibo) as Pag_Id, Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago,",
        "Pag_FechaPago, Cli_Nombre",
        "FROM Pagos",
        "INNER JOIN Clientes on Cli_Cod = Pag_Cliente",
    });
    if (!Condi.trimmed().isEmpty()) sql += "WHERE " + Condi;
    if (!orden.trimmed().isEmpty()) sql += " ORDER BY " + orden;
    return consulta(sql, ok);
}

bd::RS clsPagos::Estadistica(int Cual, int pEmpre, bool* ok)
{
    // Checked here as well as in consulta, because the engine must be known before the SQL can be
    // written.
    if (!conectado()) {
        if (ok) *ok = false;
        return nullptr;
    }
    const bool pg = conexion().motor() == bd::Motor::PostgreSQL;
    // Both engines must yield plain integers: strftime gives text such as '03', which the cast
    // turns into 3, so callers read the same value and the months sort as numbers.
    const QString ano = pg ? "CAST(EXTRACT(YEAR FROM Pag_Fecha) AS INTEGER)" : "CAST(strftime('%Y', Pag_Fecha) AS INTEGER)";
    const QString mes = pg ? "CAST(EXTRACT(MONTH FROM Pag_Fecha) AS INTEGER)" : "CAST(strftime('%m', Pag_Fecha) AS INTEGER)";
    QString condi = "Pag_Fecha >= " + bd::Fecha(QDate(2010, 1, 1));
    if (pEmpre > 0) condi += " And Pag_Empresa = " + pagos_consultas::num(pEmpre);
    // Any Cual other than 1 or 2 adds no type condition and totals both accounts together.
    if (Cual == 1) condi += " And pag_tipo = 'a'";
    else if (Cual == 2) condi += " And pag_tipo = 'f'";
    return consulta(pagos_consultas::lineas({
        "SELECT " + ano + " as Ano, " + mes + " as Mes, SUM(Pag_Importe) as Total, COUNT(*) as Cantidad",
        "FROM Pagos",
        "WHERE " + condi,
        "GROUP BY " + ano + ", " + mes,
        "ORDER BY " + ano + " DESC, " + mes + " DESC",
    }), ok);
}

// Finds the lowest numbered type 'a' receipt dated strictly after pfecha, over all companies. MIN
// over no rows is null and becomes 0 with *ok true; a failed read also gives 0 but with *ok false.
int clsPagos::Recibo1(const QDate& pfecha, bool* ok)
{
    bool bien = false;
    QVariant v;
    if (conectado())
        v = conexion().valor("SELECT min(pag_recibo) from pagos where pag_fecha > " + bd::Fecha(pfecha)
                                 + " and pag_tipo = 'a' and pag_recibo > 0", {}, &bien);
    if (ok) *ok = bien;
    return bien && !v.isNull() ? int(v.toLongLong()) : 0;
}

// Counts and adds up receipts by payment form, both days included. Having no ok parameter, it
// tells a failure itself with a message, while a period without receipts returns null silently.
bd::RS clsPagos::EstaCob(const QDate& pDesde, const QDate& pHasta, const QString& pCual, int pEmpre)
{
    QString sql = pagos_consultas::lineas({
        "SELECT Pag_FPago, COUNT(*) as Cuantas, SUM(Pag_Importe) as Total",
        "FROM Pagos",
        "WHERE Pag_Fecha BETWEEN " + bd::Fecha(pDesde) + " And " + bd::Fecha(pHasta),
    });
    // Any other pCual leaves both types in the totals.
    if (pCual.compare("A", Qt::CaseInsensitive) == 0) sql += "And Pag_Tipo = 'a' \r\n";
    else if (pCual.compare("F", Qt::CaseInsensitive) == 0) sql += "And Pag_Tipo = 'f' \r\n";
    if (pEmpre > 0) sql += "And Pag_Empresa = " + pagos_consultas::num(pEmpre) + "\r\n";
    sql += "GROUP BY Pag_FPago\r\nORDER BY Pag_FPago";
    bool ok = false;
    bd::RS rs = consulta(sql, &ok);
    if (!ok) ui::MsgBox("error");
    return rs;
}

// Totals by instrument form, taken from the instruments of the groups that the selected receipts
// hold, plus one row for payment form 3, which is added up from the receipts' own amounts. The
// same condition filters both halves.
bd::RS clsPagos::EstaCob2(const QDate& pDesde, const QDate& pHasta, int pCual, int pEmpre, bool* ok)
{
    QString condi = "pag_fecha between " + bd::Fecha(pDesde) + " and " + bd::Fecha(pHasta);
    if (pEmpre > 0) condi += " and pag_empresa=" + pagos_consultas::num(pEmpre);
    if (pCual == 1) condi += " and pag_tipo = 'a'";
    else if (pCual == 2) condi += " and pag_tipo = 'f'";
    // IN counts a group once even if several receipts share it. The second half has no GROUP BY,
    // so it gives its row even for an empty period, with a count of 0 and a null sum.
    return consulta(pagos_consultas::lineas({
        "select val_cfp , fp_desc, sum(val_importe) as suma, count(*) as cuantos",
        "From Valores",
        "inner join FormaDePago on val_cfp=FP_Id",
        "where val_numvalor in (select pag_valores from pagos where " + condi + ")",
        "group by val_cfp , fp_desc",
        "Union All",
        "select 0,'Tarjeta', sum(pag_importe), count(*) from pagos",
        "where pag_fpago=3 and " + condi,
    }), ok);
}

// Lists booked and pending receipts together, within one number range and one period. pQueFecha
// "R" applies the period to the receipt date, anything else to the payment date. An unnumbered
// receipt (0) falls outside a range such as 1 to 500.
bd::RS clsPagos::LeoRecibos(int pDesde, int pHasta, const QString& pQueFecha, const QDate& pFecDesde, const QDate& pFecHasta,
                            int pTipo, int pEmpresa, const QString& orden, bool* ok)
{
    const bool porRecibo = pQueFecha.compare("R", Qt::CaseInsensitive) == 0;
    const QString periodo = " BETWEEN " + bd::Fecha(pFecDesde) + " And " + bd::Fecha(pFecHasta);

    QStringList pagados{
        "(" + QString(porRecibo ? "Pag_Fecha" : "Pag_FechaPago") + periodo + ")",
        "(Pag_Recibo BETWEEN " + pagos_consultas::num(pDesde) + " AND " + pagos_consultas::num(pHasta) + ")",
    };
    if (pTipo == 1) pagados << "(Pag_Tipo = 'A')";
    else if (pTipo == 2) pagados << "(Pag_Tipo != 'A')";
    if (pEmpresa > 0) pagados << "(Pag_Empresa = " + pagos_consultas::num(pEmpresa) + ")";
    // Applied to booked receipts only; the pending half has no condition on the payment form.
    pagados << "(Pag_FPago <> 3 and Pag_FPago <> 5 and Pag_FPago <> 6)";

    QStringList pendientes{
        "(" + QString(porRecibo ? "PagP_FechaRec" : "PagP_FechaPag") + periodo + ")",
        "(PagP_NroRec BETWEEN " + pagos_consultas::num(pDesde) + " AND " + pagos_consultas::num(pHasta) + ")",
    };
    // the account chosen holds for pending receipts too, by the type they show
    if (pTipo == 1) pendientes << "(COALESCE(PagP_Presup, 0) <> 1)";
    else if (pTipo == 2) pendientes << "(PagP_Presup = 1)";
    if (pEmpresa > 0) pendientes << "(PagP_Empresa = " + pagos_consultas::num(pEmpresa) + ")";

    // UNION ALL pairs columns by position, so a column added to one half needs its partner in the
    // other. Pag_Id is the key of a different table in each half and can repeat within the result.
    // Pending rows carry the null date as Pag_FechaAlta, and a null PagP_Presup shows as 'A', in
    // step with the filter above.
    QString sql = pagos_consultas::lineas({
        "SELECT Pag_Id, Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, Pag_FechaPago,",
        "Pag_Empresa, Pag_FechaAlta, Cli_Nombre, Emp_Nombre",
        "From Pagos",
        "INNER JOIN Clientes ON Pag_Cliente = Cli_Cod",
        "INNER JOIN Empresa ON Pag_Empresa = Emp_Id",
        "WHERE " + pagados.join(" AND "),
        "UNION ALL",
        "SELECT PagP_Id, PagP_FechaRec, PagP_Cli, PagP_NroRec, CASE WHEN PagP_Presup = 1 THEN 'F' ELSE 'A' END,",
        "PagP_Importe, PagP_Dto, PagP_FPago, PagP_FechaPag, PagP_Empresa, " + bd::Fecha(FechaNula().date()) + ", Cli_Nombre, Emp_Nombre",
        "From PagosPendientes",
        "INNER JOIN Clientes ON PagP_Cli = Cli_Cod",
        "INNER JOIN Empresa ON PagP_Empresa = Emp_Id",
        "WHERE " + pendientes.join(" AND "),
    });
    if (!orden.trimmed().isEmpty()) sql += "ORDER BY " + orden;
    return consulta(sql, ok);
}

// Returns the unused numbers in a company's type 'a' book. If the last receipt before the date is
// 1200, the highest is 1206 and 1203 and 1204 are not stored, the recursion counts 1200 to 1206
// and NOT IN leaves 1203 and 1204. With no starting number there are no candidates, hence no rows.
bd::RS clsPagos::ControlRecibos(const QDate& pFechaInicial, int pEmpresa, const QString& pOrden, bool* ok)
{
    // Used in all four subqueries, which must speak of the same book; 0 does not mean every
    // company here. The IS NOT NULL in the last one matters: a single null in a NOT IN list would
    // make the query return nothing.
    const QString emp = pagos_consultas::num(pEmpresa);
    // receipt numbers never start again: the candidates are drawn from the stretch itself, not
    // from a table of numbers that a busy office outgrows
    QString sql = pagos_consultas::lineas({
        "WITH RECURSIVE tramo (desde, hasta) AS (",
        // from the last numbered receipt before the date; with none before it, from the first one
        // since. A voided number carries no date of its own (the null date): it counts as used
        // but starts no stretch. An unnumbered receipt (0) is no number of the book.
        "    SELECT COALESCE((SELECT Max(Pag_Recibo)",
        "        From Pagos",
        "        WHERE Pag_Tipo = 'a' AND Pag_Empresa = " + emp + " AND Pag_Recibo > 0",
        "          AND Pag_Fecha > " + bd::Fecha(FechaNula().date()) + " AND Pag_Fecha < " + bd::Fecha(pFechaInicial) + "),",
        "      (SELECT Min(Pag_Recibo)",
        "        From Pagos",
        "        WHERE Pag_Tipo = 'a' AND Pag_Empresa = " + emp + " AND Pag_Recibo > 0 AND Pag_Fecha >= " + bd::Fecha(pFechaInicial) + ")),",
        "    (SELECT Max(Pag_Recibo)",
        "        From Pagos",
        "        WHERE Pag_Tipo = 'a' AND Pag_Empresa = " + emp + ")",
        "), numeros (Base_Id) AS (",
        "    SELECT desde From tramo WHERE desde IS NOT NULL AND hasta IS NOT NULL",
        "    UNION ALL",
        "    SELECT Base_Id + 1 From numeros, tramo WHERE Base_Id < hasta",
        ")",
        "SELECT Base_Id as RECIBO",
        "From numeros",
        "WHERE Base_Id NOT IN (SELECT DISTINCT Pag_Recibo",
        "    From Pagos",
        "    WHERE pag_tipo = 'a' and pag_empresa = " + emp + " and Pag_Recibo IS NOT NULL)",
    });
    // RECIBO is the only column there is to order by; with pOrden blank the order is not
    // guaranteed.
    if (!pOrden.trimmed().isEmpty()) sql += "ORDER BY " + pOrden;
    return consulta(sql, ok);
}

namespace pagos_consultas {
// Ends without a comma or line break so that ControlIngreso can continue the column list.
const char* const kColumnasControl =
    "SELECT Pag_Recibo, Pag_Cliente, Cli_FacNombre, Pag_Importe, Pag_Fecha, Pag_FechaPago";

// The period on the chosen date column: 0 receipt date, 1 payment date (whole days),
// 2 creation date (a time of day: up to the end of the last day). Empty for another value.
QString periodoControl(const QDate& pDesde, const QDate& pHasta, int QueFecha)
{
    switch (QueFecha) {
    case 0: return "Pag_Fecha BETWEEN " + bd::Fecha(pDesde) + " AND " + bd::Fecha(pHasta);
    case 1: return "Pag_FechaPago BETWEEN " + bd::Fecha(pDesde) + " AND " + bd::Fecha(pHasta);
    // With pHasta 31 March the bound is before 1 April, so a receipt created on the 31st at 17:30
    // is kept; BETWEEN would stop at that day's midnight.
    case 2: return "Pag_FechaAlta >= " + bd::Fecha(pDesde) + " AND Pag_FechaAlta < " + pagos_consultas::finExclusivo(pHasta);
    // Callers then leave the period clause out, and the listing covers all dates.
    default: return QString();
    }
}
} // namespace pagos_consultas

// Both filters are optional, so they are gathered in a list and WHERE is written only if one is
// present. pEmpresa 0 covers every company.
bd::RS clsPagos::ControlIngreso(const QDate& pDesde, const QDate& pHasta, int QueFecha, int pEmpresa, bool* ok)
{
    QStringList condi;
    const QString periodo = pagos_consultas::periodoControl(pDesde, pHasta, QueFecha);
    if (!periodo.isEmpty()) condi << periodo;
    if (pEmpresa > 0) condi << "Pag_Empresa = " + pagos_consultas::num(pEmpresa);
    QString sql = pagos_consultas::lineas({
        QString(pagos_consultas::kColumnasControl) + ", pag_fpago, Pag_tipo, Pag_NRE",
        "FROM Pagos",
        "INNER JOIN Clientes ON Cli_Cod = Pag_Cliente",
    });
    if (!condi.isEmpty()) sql += "WHERE " + condi.join(" AND ") + "\r\n";
    sql += "ORDER BY Pag_Recibo, Pag_Tipo, Pag_FPago";
    return consulta(sql, ok);
}

// Common body of the three narrower controls. fijas must begin with WHERE, since the company and
// the period are added after it with AND. Unlike ControlIngreso, the company always filters, even
// when it is 0.
bd::RS clsPagos::controlAcotado(const QString& fijas, const QDate& pDesde, const QDate& pHasta, int QueFecha, int pEmpresa, bool* ok)
{
    QString sql = pagos_consultas::lineas({
        pagos_consultas::kColumnasControl,
        "FROM Pagos",
        "INNER JOIN Clientes ON Cli_Cod = Pag_Cliente",
        fijas,
        "AND Pag_Empresa = " + pagos_consultas::num(pEmpresa),
    });
    const QString periodo = pagos_consultas::periodoControl(pDesde, pHasta, QueFecha);
    if (!periodo.isEmpty()) sql += "AND " + periodo + "\r\n";
    sql += "ORDER BY Pag_Recibo";
    return consulta(sql, ok);
}

// Numbered receipts of any type but 'a'.
bd::RS clsPagos::ControlIngresoN(const QDate& pDesde, const QDate& pHasta, int QueFecha, int pEmpresa, bool* ok)
{
    return controlAcotado("WHERE Pag_Recibo > 0 AND Pag_Tipo != 'a'", pDesde, pHasta, QueFecha, pEmpresa, ok);
}

// Only the payment form separates this from ControlRapipago; neither tests the number, so
// unnumbered receipts are listed too.
bd::RS clsPagos::ControlBanelco(const QDate& pDesde, const QDate& pHasta, int QueFecha, int pEmpresa, bool* ok)
{
    return controlAcotado("WHERE Pag_FPago = 5 AND Pag_Tipo = 'a'", pDesde, pHasta, QueFecha, pEmpresa, ok);
}

bd::RS clsPagos::ControlRapipago(const QDate& pDesde, const QDate& pHasta, int QueFecha, int pEmpresa, bool* ok)
{
    return controlAcotado("WHERE Pag_FPago = 6 AND Pag_Tipo = 'a'", pDesde, pHasta, QueFecha, pEmpresa, ok);
}
