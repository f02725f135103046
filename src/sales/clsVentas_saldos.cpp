/*
 * Answers two questions about a customer from the stored vouchers: how many there are, and what
 * the balance was on a date. Both may look the customer up in Prefacturas and use its Pre_Familia
 * instead. Each builds its SQL as text from integers and a formatted date, and returns nullopt
 * when the query fails, so a failure is not mistaken for zero.
 */
#include "platform/db/sqltexto.h"
#include "sales/clsVentas.h"

namespace clsVentas_saldos {

// Statements given line by line are joined by CR LF; a line left out is empty.
QString lineas(std::initializer_list<QString> ls)
{
    QString s;
    for (const QString& l : ls)
        if (!l.isEmpty()) s += l + "\r\n";
    return s;
}

} // namespace clsVentas_saldos

std::optional<int> clsVentas::CuantasFac(int Cliente)
{
    bool ok = false;
    // A customer with no row in Prefacturas makes Min return NULL, which equals no FVen_Cliente,
    // so the count is 0.
    const QVariant v = conexion().valor("SELECT Count(FVen_Id) FROM Ventas "
                                        "WHERE FVen_Cliente = "
                                        "(SELECT Min(Pre_Familia) "
                                        "FROM Prefacturas WHERE Pre_Cliente = " + QString::number(Cliente) + ")",
                                        {}, &ok);
    if (!ok) return std::nullopt;
    return v.toInt();
}

std::optional<Moneda> clsVentas::SaldoFecha(int Cliente, const QDate& Fecha, int Cuenta, int Empresa, bool Propio, bool Estado)
{
    const QString cliente = QString::number(Cliente);
    // When Propio is false the balance is that of the customer's Pre_Familia; COALESCE falls back
    // to the customer itself when Prefacturas has none.
    const QString quien = Propio ? cliente
                                 : "(SELECT COALESCE(Max(Pre_Familia)," + cliente
                                       + ") From Prefacturas WHERE Pre_Cliente = " + cliente + ")";
    const QString fecha = bd::Fecha(Fecha);
    const QString empresa = QString::number(Empresa);
    // the statement's balances count the letters its rows list, so that its last row and its
    // closing balance agree; the invoicing keeps the seven letters
    const QString letras = Cuenta == 1 && Estado
                               ? " And (FVen_Tipo = 'A' Or FVen_Tipo = 'B' Or FVen_Tipo = 'C' Or FVen_Tipo = 'X' Or FVen_Tipo = 'Y'"
                                 " Or FVen_Tipo = 'Z' Or FVen_Tipo = 'K' Or FVen_Tipo = 'L' Or FVen_Tipo = 'M' Or FVen_Tipo = 'P'"
                                 " Or FVen_Tipo = 'Q' Or FVen_Tipo = 'R') "
                         : Cuenta == 1 ? " And (FVen_Tipo = 'A' Or FVen_Tipo = 'B' Or FVen_Tipo = 'X' Or FVen_Tipo = 'Y'"
                                         " Or FVen_Tipo = 'C' Or FVen_Tipo = 'Z' Or FVen_Tipo = 'K') "
                         : Cuenta == 2 ? " And (FVen_Tipo = 'F' Or FVen_Tipo = 'G' Or FVen_Tipo = 'H') "
                                       : " ";
    // Each choice also carries the parenthesis that closes the Pagos subquery, so an account other
    // than 1 or 2 still needs one, without a filter.
    const QString recibos = Cuenta == 1 ? " And (Pag_Tipo = 'A')) " : Cuenta == 2 ? " And (Pag_Tipo = 'F')) " : ") ";
    // The balance is vouchers minus receipts minus pending receipts, up to and including the date:
    // 1000 sold, 600 received and 150 pending leave 250. COALESCE is needed in each part because
    // one NULL sum would make the whole result NULL. An Empresa of 0 or less drops the company
    // filter from all three parts. Pending receipts are not filtered by account, so they are
    // subtracted in full whatever Cuenta is.
    const QString sql = clsVentas_saldos::lineas({
        "SELECT ( ",
        "(SELECT COALESCE(Sum(FVen_Total),0) From Ventas WHERE FVen_Cliente = ",
        quien,
        " And FVen_Fecha <= " + fecha,
        Empresa > 0 ? " And FVen_Empresa = " + empresa : QString(),
        letras + ") ",
        " - ",
        "(SELECT COALESCE(Sum(Pag_Importe),0) From Pagos WHERE Pag_Cliente = ",
        quien,
        " And Pag_Fecha <= " + fecha + " ",
        Empresa > 0 ? " And Pag_Empresa = " + empresa : QString(),
        recibos,
        " - (Select COALESCE(Sum(PagP_Importe),0) From PagosPendientes WHERE PagP_Cli =",
        quien,
        Empresa > 0 ? " And PagP_Empresa = " + empresa : QString(),
        "  And PagP_FechaRec <= " + fecha + "  )",
        ") as Saldo",
    });
    bd::RS rs = conexion().consultar(sql);
    if (!rs) return std::nullopt;
    if (rs->RecordCount() == 0) return Moneda();
    rs->MoveFirst();
    return rs->campo(0).moneda();
}
