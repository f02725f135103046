// Balance variants and the rows of a customer's account: vouchers as stored (credit notes of
// either sign), booked receipts and receipts still pending validation.
#include "platform/db/sqltexto.h"
#include "platform/fechas.h"
#include "sales/clsVentas.h"

namespace clsVentas_cuentas {

// Statements given line by line are joined by CR LF; a line left out is empty.
QString lineas(std::initializer_list<QString> ls)
{
    QString s;
    // The CR LF also separates the words of neighbouring pieces, since some, such as "From
    // PagosPendientes", carry no blank of their own. A condition that does not apply must be
    // passed as QString() to leave no line.
    for (const QString& l : ls)
        if (!l.isEmpty()) s += l + "\r\n";
    return s;
}

QString n(qint64 v) { return QString::number(v); }

// The one amount of a balance query: nothing when it failed, 0 when it gave no row.
std::optional<Moneda> importe(bd::Conexion& c, const QString& sql)
{
    bd::RS rs = c.consultar(sql);
    // Failure stays apart from a zero balance, so a caller can avoid reading an error as a
    // customer who owes nothing.
    if (!rs) return std::nullopt;
    if (rs->RecordCount() == 0) return Moneda();
    rs->MoveFirst();
    return rs->campo(0).moneda();
}

// The parentheses keep the Or list inside the other And conditions; without them the G and H
// vouchers of other customers would match too. The text starts with And, so it must follow a
// condition already written.
const char* const LETRAS_NO_FISCALES = " And (FVen_Tipo = 'F' Or FVen_Tipo = 'G' Or FVen_Tipo = 'H') ";

QString recibosDeCuenta(int Cuenta)
{
    // Any other Cuenta gives a blank, which adds no condition, so receipts of every type count.
    return Cuenta == 1 ? " And (Pag_Tipo = 'A') " : Cuenta == 2 ? " And (Pag_Tipo = 'F') " : " ";
}

// The order of a union of vouchers (those of tabla) and receipts, as one result named Cuenta:
// by date and number, except that on one day the invoices and debit notes come before the
// credit notes and receipts against them (whose series run apart), so a running balance never
// shows a credit the customer does not have.
QString ordenDeCuenta(const QString& tabla)
{
    // On a day with invoice A 120, credit note C 8 and receipt 15, the invoice ranks 0 and comes
    // first; the other two rank 1 and follow by number, 8 then 15. The argument must be the tag
    // the caller's union gives its vouchers, 'F' in LeoCuenta and 'V' in Movimientos: with another
    // tag every row would rank 1.
    return "ORDER BY FVen_Fecha, "
           "CASE WHEN Tabla = '" + tabla + "' And UPPER(FVen_Tipo) IN ('C','Z','M','R','H') THEN 1 "
           "WHEN Tabla = '" + tabla + "' THEN 0 ELSE 1 END, "
           "FVen_Nro";
}

} // namespace clsVentas_cuentas

using clsVentas_cuentas::lineas;
using clsVentas_cuentas::n;

// Balance up to and including Fecha: vouchers less booked receipts less pending ones. Voucher
// totals are added with the sign they are stored with, so vouchers of 1000 and -200, receipts of
// 300 and pending ones of 100 give 400. Empresa narrows the three sums only when it is above 0.
std::optional<Moneda> clsVentas::SaldoBalance(int Cliente, const QDate& Fecha, int Cuenta, int Empresa)
{
    const QString fecha = bd::Fecha(Fecha);
    const QString letras = Cuenta == 1 ? " And ("
                                         "FVen_Tipo = 'A' Or FVen_Tipo = 'B' Or FVen_Tipo = 'C' "
                                         "Or FVen_Tipo = 'X' Or FVen_Tipo = 'Y' Or FVen_Tipo = 'Z' "
                                         "Or FVen_Tipo = 'K' Or FVen_Tipo = 'L' Or FVen_Tipo = 'M' "
                                         "Or FVen_Tipo = 'P' Or FVen_Tipo = 'Q' Or FVen_Tipo = 'R' "
                                         ") "
                         : Cuenta == 2 ? clsVentas_cuentas::LETRAS_NO_FISCALES
                                       : " ";
    // Each choice also closes the parenthesis of the pending subquery, so the case without a
    // condition must still be ") ": lineas would drop an empty text and leave the statement
    // unbalanced.
    const QString pendientes = Cuenta == 1 ? " And (PagP_Presup = 0)) " : Cuenta == 2 ? " And (PagP_Presup = 1)) " : ") ";
    const QString sql = lineas({
        "SELECT ( ",
        "(SELECT COALESCE(Sum(FVen_Total),0) From Ventas WHERE FVen_Cliente = " + n(Cliente),
        " And FVen_Fecha <= " + fecha,
        Empresa > 0 ? " And FVen_Empresa = " + n(Empresa) : QString(),
        letras + ") ",
        " - ",
        "(SELECT COALESCE(Sum(Pag_Importe),0) From Pagos WHERE Pag_Cliente = " + n(Cliente),
        " And Pag_Fecha <= " + fecha + " ",
        Empresa > 0 ? " And Pag_Empresa = " + n(Empresa) : QString(),
        clsVentas_cuentas::recibosDeCuenta(Cuenta) + ") ",
        " - ",
        "(SELECT COALESCE(Sum(PagP_Importe),0) From PagosPendientes WHERE PagP_Cli = " + n(Cliente),
        " And PagP_FechaRec <= " + fecha + " ",
        Empresa > 0 ? " And PagP_Empresa = " + n(Empresa) : QString(),
        pendientes,
        ") as Saldo",
    });
    return clsVentas_cuentas::importe(conexion(), sql);
}

// Unlike SaldoBalance, this counts receipts by Pag_FechaPago and takes off no pending ones. A
// receipt with Pag_Fecha on the 5th and Pag_FechaPago on the 20th lowers SaldoBalance from the
// 5th, but this balance only from the 20th.
std::optional<Moneda> clsVentas::SaldoFechaDescuento(int Cliente, const QDate& Fecha, int Cuenta, int Empresa)
{
    const QString fecha = bd::Fecha(Fecha);
    const QString letras = Cuenta == 1 ? " And (FVen_Tipo = 'A' Or FVen_Tipo = 'B' Or FVen_Tipo = 'X' Or FVen_Tipo = 'Y'"
                                         " Or FVen_Tipo = 'C' Or FVen_Tipo = 'Z') "
                         : Cuenta == 2 ? clsVentas_cuentas::LETRAS_NO_FISCALES
                                       : " ";
    const QString sql = lineas({
        "SELECT ( ",
        "(SELECT COALESCE(Sum(FVen_Total),0) From Ventas WHERE FVen_Cliente = " + n(Cliente)
            + " And FVen_Fecha <= " + fecha,
        Empresa > 0 ? " And FVen_Empresa = " + n(Empresa) : QString(),
        letras + ") ",
        " - ",
        "(SELECT COALESCE(Sum(Pag_Importe),0) From Pagos WHERE Pag_Cliente = " + n(Cliente)
            + " And Pag_FechaPago <= " + fecha,
        Empresa > 0 ? " And Pag_Empresa = " + n(Empresa) : QString(),
        clsVentas_cuentas::recibosDeCuenta(Cuenta) + ")",
        ") as Saldo",
    });
    return clsVentas_cuentas::importe(conexion(), sql);
}

// No date and no account narrow the sums, and pending receipts stay out: 1000 in vouchers, 300
// booked and 100 pending give 700.
std::optional<Moneda> clsVentas::SaldoGlobal(int Cliente, int Empresa)
{
    const QString sql = "SELECT ( "
                        "(SELECT COALESCE(Sum(FVen_Total),0) From Ventas WHERE FVen_Cliente = " + n(Cliente)
                        + (Empresa > 0 ? " And FVen_Empresa = " + n(Empresa) : QString()) + ") "
                        "- "
                        "(SELECT COALESCE(Sum(Pag_Importe),0) From Pagos WHERE Pag_Cliente = " + n(Cliente)
                        + (Empresa > 0 ? " And Pag_Empresa = " + n(Empresa) : QString()) + ") "
                        ") as Saldo ";
    return clsVentas_cuentas::importe(conexion(), sql);
}

Moneda clsVentas::UFac(int Cliente, const QDate& Fecha)
{
    // Any day leads to the first of its month, 17 March to 1 March. The range has no upper end, so
    // vouchers dated after Fecha count as well.
    const QDate primero(Fecha.year(), Fecha.month(), 1);
    const QString sql = "SELECT COALESCE(Sum(FVen_Total),0) From Ventas "
                        "WHERE  FVen_Cliente = " + n(Cliente) + " "
                        "And FVen_Fecha >= " + bd::Fecha(primero) + " "
                        "And FVen_Automatica = 1 ";
    // The return type has no room for a failure: a failed query gives 0, the same as a month
    // without such vouchers.
    return clsVentas_cuentas::importe(conexion(), sql).value_or(Moneda());
}

std::optional<Moneda> clsVentas::PagCli(int Cliente, const QDate& Fecha)
{
    const QString fecha = bd::Fecha(Fecha);
    const std::optional<Moneda> recibos = clsVentas_cuentas::importe(conexion(),
        "SELECT COALESCE(Sum(Pag_Importe),0) "
        "FROM Pagos "
        "WHERE Pag_Fecha < " + fecha + " "
        "And Pag_Tipo = 'a' "
        "And Pag_Cliente = " + n(Cliente));
    // If either query fails there is no result, rather than half an amount that looks complete.
    if (!recibos) return std::nullopt;
    const std::optional<Moneda> notas = clsVentas_cuentas::importe(conexion(),
        "SELECT COALESCE(Sum(FVen_Total),0) "
        "FROM Ventas "
        "WHERE FVen_Fecha < " + fecha + " "
        "And (FVen_Tipo = 'c' Or FVen_Tipo = 'z') "
        "And FVen_Cliente = " + n(Cliente));
    if (!notas) return std::nullopt;
    // Subtracting turns notes stored with negative totals into credit: receipts of 500 and notes
    // adding up to -120 give 620. Both sums stop before Fecha, while SaldoBalance includes the day
    // itself.
    return *recibos - *notas;
}

bd::RS clsVentas::LeoCuenta(int Cliente, const QDate& Desde, const QDate& Hasta, int Cuenta, int Empresa, bool Familia)
{
    (void)Familia;   // the statement always shows the customer's own rows
    // Both ends of the range are included, so the opening balance that fits it is SaldoBalance for
    // the day before Desde; taken on Desde, it would count that day twice.
    const QString desde = bd::Fecha(Desde), hasta = bd::Fecha(Hasta);
    // A union matches columns by position and takes the names of the first SELECT, so the three
    // branches must keep the same fourteen columns in the same order, with a constant where a
    // branch has no such value. Tabla tells the source: F voucher, P booked receipt, Q pending
    // one. The LEFT JOIN keeps rows whose company is not found in Empresa. Vouchers emptied by
    // AnuloFactura have a total of 0 and stay out.
    const QString sql = lineas({
        "SELECT * FROM (",
        "SELECT 'F' as Tabla, ",
        "FVen_Fecha, FVen_Tipo, FVen_Nro, FVen_Total, FVen_Id, " + bd::Fecha(FechaNula().date())
            + " as Fecha2, 0 as FPago, Emp_Nombre ",
        ",FVen_Empresa, FVen_PV, 0 as Valores, 0 as NRE, 0 as Auto",
        "FROM Ventas ",
        "LEFT JOIN Empresa ON FVen_Empresa = Emp_Id",
        "WHERE FVen_Cliente = " + n(Cliente) + " And FVen_Fecha BETWEEN " + desde + " And " + hasta + " ",
        "And FVen_Total != 0 ",
        Empresa > 0 ? "And FVen_Empresa = " + n(Empresa) : QString(),
        Cuenta == 1 ? "And (FVen_Tipo = 'A' Or FVen_Tipo = 'B' Or FVen_Tipo = 'C' Or FVen_Tipo = 'X' Or FVen_Tipo = 'Y'"
                      " Or FVen_Tipo = 'Z' Or FVen_Tipo = 'K' Or FVen_Tipo = 'L' Or FVen_Tipo = 'M' Or FVen_Tipo = 'P'"
                      " Or FVen_Tipo = 'Q' Or FVen_Tipo = 'R')"
        : Cuenta == 2 ? "And (FVen_Tipo = 'F' Or FVen_Tipo = 'G' Or FVen_Tipo = 'H') "
                      : QString(),
        "UNION All ",
        "SELECT 'P', ",
        "Pag_Fecha, Pag_Tipo, Pag_Recibo, Pag_Importe, Pag_Id, Pag_FechaPago, Pag_FPago, Emp_Nombre, Pag_Empresa, "
        "1 as PPV, Pag_Valores, Pag_NRE, ",
        "CASE",
        "    WHEN Pag_NRE > 0 THEN 1",
        "    ELSE 0",
        "END AS Auto",
        "From Pagos ",
        "LEFT JOIN Empresa ON Pag_Empresa = Emp_Id",
        "WHERE Pag_Cliente = " + n(Cliente) + " And Pag_Fecha BETWEEN " + desde + " And " + hasta + " ",
        "And Pag_Importe != 0",
        Empresa > 0 ? "And Pag_Empresa = " + n(Empresa) : QString(),
        Cuenta == 1 ? "And Pag_Tipo = 'A'" : Cuenta == 2 ? "And Pag_Tipo = 'F'" : " ",
        "UNION ALL",
        "SELECT 'Q',",
        "PagP_FechaRec, 'Q', PagP_NroRec, PagP_Importe, PagP_Id,  PagP_FechaPag, PagP_FPago, Emp_Nombre, "
        "PagP_Empresa, 1, PagP_Valores, 0, 0",
        "From PagosPendientes",
        "LEFT JOIN Empresa ON PagP_Empresa = Emp_Id",
        "Where PagP_Cli = " + n(Cliente),
        // the opening balance already took off those received before the range
        "And PagP_FechaRec BETWEEN " + desde + " And " + hasta,
        Empresa > 0 ? "And PagP_Empresa = " + n(Empresa) : QString(),
        ") Cuenta",
        clsVentas_cuentas::ordenDeCuenta("F"),
    });
    return consultaONada(sql);
}

bd::RS clsVentas::Movimientos(int Cliente, const QDate& Desde, const QDate& Hasta, int Empresa, int Cuenta)
{
    const QString desde = bd::Fecha(Desde), hasta = bd::Fecha(Hasta);
    // Pending receipts share the tag P with booked ones here and are told apart by the type Q. The
    // union sits in a subquery because the final order uses a CASE over its columns, and
    // PostgreSQL accepts only output names or positions in an ORDER BY put directly on a union.
    const QString sql = lineas({
        "SELECT * FROM (",
        "SELECT 'V' as Tabla, FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Total, FVen_Saldo ",
        "FROM Ventas ",
        "WHERE FVen_Fecha between " + desde + " And " + hasta + " ",
        Cuenta != 2 ? "And FVen_Tipo in ('A','B','C','X','Y','Z','K','L','M','P','Q','R')" : QString(),
        "AND FVen_Cliente = " + n(Cliente) + " ",
        Empresa > 0 ? "AND FVen_Empresa = " + n(Empresa) + " " : QString(),
        "UNION ALL ",
        "SELECT 'P' as Tabla, Pag_Tipo, Pag_Recibo, Pag_Fecha, Pag_Importe, 0 ",
        "FROM Pagos ",
        "WHERE Pag_Fecha between " + desde + " And " + hasta + " ",
        Cuenta != 2 ? "And (Pag_Tipo != 'f') " : QString(),
        "AND Pag_Cliente = " + n(Cliente) + " ",
        Empresa > 0 ? "AND Pag_Empresa = " + n(Empresa) + " " : QString(),
        "Union All",
        "select 'P' as Tabla, 'Q',1,PagP_FechaRec,PagP_Importe,0",
        "From PagosPendientes",
        "Where pagp_cli = " + n(Cliente),
        Empresa > 0 ? "AND Pagp_Empresa = " + n(Empresa) + " " : QString(),
        ") Cuenta",
        clsVentas_cuentas::ordenDeCuenta("V"),
    });
    return consultaONada(sql);
}

bd::RS clsVentas::FacCli(int Cliente, const QDate& Fecha)
{
    return consultaONada("SELECT FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Total, FVen_Saldo "
                         "FROM Ventas "
                         "WHERE FVen_Fecha < " + bd::Fecha(Fecha) + " "
                         "And (FVen_Tipo = 'A' Or FVen_Tipo = 'B' Or FVen_Tipo = 'X' Or FVen_Tipo = 'Y') "
                         "AND FVen_Cliente = " + n(Cliente) + " "
                         "ORDER BY FVen_Fecha");
}

bd::RS clsVentas::cpteDeudor(int Cliente)
{
    // FVen_Id after the date gives vouchers of the same day a fixed order from one run to the
    // next.
    return consultaONada(lineas({
        "SELECT FVen_Id, FVen_Fecha, FVen_Total, FVen_Saldo ",
        "FROM Ventas ",
        "WHERE (fven_tipo = 'a' or fven_tipo = 'b' or fven_tipo = 'x' or fven_tipo = 'y') ",
        "AND FVen_Cliente = " + n(Cliente) + " ",
        "AND FVen_Total != 0 ",
        "ORDER BY FVen_Fecha, FVen_Id",
    }));
}

bd::RS clsVentas::cpteAcreedor(int Cliente)
{
    // A note's total changes sign to stand beside the receipts: one stored as -250 comes out as
    // 250. Notes too are read under the names Pag_Id, Pag_Fecha and Pag_Importe, which the ORDER
    // BY has to use. In their rows Pag_Id is a voucher's Id, so the number alone does not tell
    // which table a row came from.
    return consultaONada(lineas({
        "SELECT Pag_Id, Pag_Fecha, Pag_Importe ",
        "From Pagos ",
        "WHERE Pag_Tipo = 'a' ",
        "AND Pag_Cliente = " + n(Cliente),
        "Union All ",
        "SELECT FVen_Id, FVen_Fecha, -FVen_Total ",
        "From Ventas ",
        "WHERE (FVen_Tipo = 'c' OR FVen_Tipo = 'z') ",
        "AND FVen_Cliente = " + n(Cliente) + " ",
        "ORDER BY Pag_Fecha, Pag_Id ",
    }));
}
