// The debtor queries of the voucher class: debtors at a date, the invoices a balance covers,
// and the customer lists of the debtor listing by period.
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "sales/clsVentas.h"
#include <QSqlQuery>
#include <initializer_list>
#include <limits>

namespace clsventas_deudores_ {

const QString CRLF = QStringLiteral("\r\n");

QString n(qint64 v) { return QString::number(v); }

// The invoices a debtor's balance is counted against.
const QString LETRAS_DEUDA = QStringLiteral("(FVen_tipo = 'a' or FVen_tipo = 'b' or FVen_tipo = 'x' or FVen_tipo = 'y' "
                                            "or FVen_Tipo = 'f' or FVen_tipo = 'k' or FVen_tipo = 'l')");

// Month and year of a renewal's start plus its months, as the month without a leading zero
// followed by the four-digit year. Counted on the month number, so the day of the start
// plays no part (the 31st plus one month is still the next month).
QString vencimientoVersion1(bd::Motor motor)
{
    const bool pg = motor == bd::Motor::PostgreSQL;
    const QString ano = pg ? "CAST(EXTRACT(YEAR FROM Ren_Fecha) AS INTEGER)" : "CAST(strftime('%Y', Ren_Fecha) AS INTEGER)";
    const QString mes = pg ? "CAST(EXTRACT(MONTH FROM Ren_Fecha) AS INTEGER)" : "CAST(strftime('%m', Ren_Fecha) AS INTEGER)";
    const QString total = "(" + ano + " * 12 + " + mes + " - 1 + COALESCE(Ren_Meses, 0))";
    return "CAST((" + total + " % 12) + 1 AS VARCHAR(2)) || CAST(" + total + " / 12 AS VARCHAR(4))";
}

// The debtor lists group each movement table by customer along the customer indexes and
// join the groups in customer order, a pass that grows with the data. The server's planner
// prices a hash table over every customer below that ordered pass, yet past the processor's
// cache the hash tables cost more per row the more customers there are; for the statement
// it is told to read in order. Past some hundred thousand customers it would also split the
// customers among parallel workers, each of which then groups every movement table whole
// again for its share: the server's work grows with the workers on top of the data, for no
// gain in time; the statement runs in one process. Run straight on the driver, these
// settings leave the connection's last error to the statement; a failed statement inside a
// caller's transaction has them undone with it.
class LecturaEnOrden {
public:
    explicit LecturaEnOrden(bd::Conexion& c) : c_(c), pg_(c.motor() == bd::Motor::PostgreSQL)
    {
        if (pg_) fijar({"SET enable_hashagg = off", "SET enable_hashjoin = off", "SET max_parallel_workers_per_gather = 0"});
    }
    ~LecturaEnOrden()
    {
        if (pg_) fijar({"RESET enable_hashagg", "RESET enable_hashjoin", "RESET max_parallel_workers_per_gather"});
    }
    LecturaEnOrden(const LecturaEnOrden&) = delete;
    LecturaEnOrden& operator=(const LecturaEnOrden&) = delete;

private:
    void fijar(std::initializer_list<const char*> sentencias)
    {
        QSqlQuery q(c_.db());
        for (const char* s : sentencias) q.exec(s);
    }
    bd::Conexion& c_;
    bool pg_;
};

} // namespace clsventas_deudores_

bd::RS clsVentas::Deudores(const QString& Condicion, const QDate& Fecha, int Empresa, bool* ok)
{
    using namespace clsventas_deudores_;
    if (ok) *ok = false;
    const QString d = bd::Fecha(Fecha);
    const QString emp = n(Empresa);
    const bool conEmpresa = Empresa > 0;
    // The three sums, the customers' latest renewal and their billing-line count are each
    // grouped once over the whole table rather than correlated per customer; the sums read
    // the customer indexes that carry their columns, in customer order (LecturaEnOrden).
    QString s;
    s += "SELECT" + CRLF;
    s += "Cli_Cod, Cli_Nombre, Cli_Negro, Est_Desc, Cli_Email, Ver_Desc, Cli_Empresa, Cli_MailDeuda, Cli_CondiPago," + CRLF;
    s += "    CASE" + CRLF;
    s += "     WHEN Cli_Version = 1 THEN " + vencimientoVersion1(conexion().motor()) + CRLF;
    s += "     WHEN Cli_Version = 2 THEN CAST(Ren_Vto AS VARCHAR(6))" + CRLF;
    s += "     Else 'pis'" + CRLF;
    s += "    End AS Vto" + CRLF;
    s += ",COALESCE(Lineas.Cuantas, 0) as Prefa," + CRLF;
    s += "Debe, Haber, Saldo" + CRLF;
    s += "From (" + CRLF;
    s += "SELECT Cli_Cod, Cli_Nombre, Cli_Negro, Est_Desc, Cli_Email, Ver_Desc, Cli_Empresa, Cli_MailDeuda, "
         "Cli_CondiPago, Cli_Version," + CRLF;
    s += "COALESCE(v.Suma, 0) as Debe," + CRLF;
    s += "COALESCE(p.Suma, 0) + COALESCE(q.Suma, 0) as Haber," + CRLF;
    s += "ROUND(COALESCE(v.Suma, 0) - COALESCE(p.Suma, 0) - COALESCE(q.Suma, 0), 4) as Saldo" + CRLF;
    s += "From Clientes" + CRLF;
    s += "INNER JOIN Estado ON Est_Id = Cli_Estado" + CRLF;
    s += "INNER JOIN Version ON Ver_Id = Cli_Version" + CRLF;
    s += "LEFT JOIN (SELECT FVen_Cliente as Cli, Sum(FVen_Total) as Suma" + CRLF;
    s += " From Ventas" + CRLF;
    s += " WHERE FVen_Fecha <= " + d + (conEmpresa ? " And FVen_Empresa = " + emp : QString()) + CRLF;
    s += " GROUP BY FVen_Cliente) v ON v.Cli = Cli_Cod" + CRLF;
    s += "LEFT JOIN (SELECT Pag_Cliente as Cli, Sum(Pag_Importe) as Suma" + CRLF;
    s += " From Pagos" + CRLF;
    s += " WHERE Pag_Fecha <= " + d + (conEmpresa ? " And Pag_Empresa = " + emp : QString()) + CRLF;
    s += " GROUP BY Pag_Cliente) p ON p.Cli = Cli_Cod" + CRLF;
    s += "LEFT JOIN (SELECT Pagp_Cli as Cli, Sum(Pagp_Importe) as Suma" + CRLF;
    s += " From PagosPendientes" + CRLF;
    s += " WHERE Pagp_FechaRec <= " + d + (conEmpresa ? " And Pagp_Empresa = " + emp : QString()) + CRLF;
    s += " GROUP BY Pagp_Cli) q ON q.Cli = Cli_Cod" + CRLF;
    if (!Condicion.trimmed().isEmpty()) s += "Where " + Condicion + " " + CRLF;
    s += ") Deudas" + CRLF;
    s += "LEFT JOIN (SELECT Ren_Cli as Cli, Max(Ren_Id) as Ultima From Renovaciones GROUP BY Ren_Cli) u ON u.Cli = Cli_Cod" + CRLF;
    s += "LEFT JOIN Renovaciones ON Ren_Id = u.Ultima" + CRLF;
    // a line that bills and serves the same customer counts once: its second side is left
    // out then, which spares the server a duplicate search over every line
    s += "LEFT JOIN (SELECT Cli, Count(*) as Cuantas From (SELECT Pre_Familia as Cli From Prefacturas" + CRLF;
    s += "           UNION ALL SELECT Pre_Cliente From Prefacturas WHERE Pre_Familia IS NULL OR Pre_Cliente <> Pre_Familia) l" + CRLF;
    s += "           GROUP BY Cli) Lineas ON Lineas.Cli = Cli_Cod" + CRLF;
    s += "Where Saldo > 0.01" + CRLF;
    // equal balances in customer order, whichever way the database joined them
    s += "ORDER BY Saldo Desc, Cli_Cod" + CRLF;

    bd::RS rs;
    {
        LecturaEnOrden enOrden(conexion());
        rs = conexion().consultar(s);
    }
    if (!rs) return nullptr;
    SqlListado = s;
    if (ok) *ok = true;
    if (rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    return rs;
}

int clsVentas::CuantasFacturasDebe(int Cliente, int Empresa, const Moneda& Total, const QDate& Hasta)
{
    using namespace clsventas_deudores_;
    // the invoices of the balance counted: none dated after it
    const QString s = "SELECT FVen_Total FROM Ventas" + CRLF
        + "WHERE FVen_Cliente = " + n(Cliente) + CRLF
        + (Empresa > 0 ? "And FVen_Empresa = " + n(Empresa) + CRLF : QString())
        + "And FVen_Fecha <= " + bd::Fecha(Hasta) + CRLF
        + "And " + LETRAS_DEUDA + CRLF
        + "ORDER BY FVen_Fecha Desc, FVen_Nro Desc";
    bd::RS rs = conexion().consultar(s);
    if (!rs) {
        const bd::ErrorBD& e = conexion().error();
        ui::MsgBox(QString::number(e.numero) + "   " + e.descripcion, ui::vbOKOnly, " ");
        return -1;
    }
    QList<Moneda> totales;
    totales.reserve(rs->RecordCount());
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) totales.push_back(rs->campo(0).moneda());
    return FacturasQueCubren(totales, Total);
}

std::optional<QHash<int, QList<Moneda>>> clsVentas::FacturasDebePorCliente(int Empresa, const QDate& Hasta)
{
    using namespace clsventas_deudores_;
    const QString s = "SELECT FVen_Cliente, FVen_Total FROM Ventas" + CRLF
        + "WHERE FVen_Fecha <= " + bd::Fecha(Hasta) + CRLF
        + (Empresa > 0 ? "And FVen_Empresa = " + n(Empresa) + CRLF : QString()) + "And " + LETRAS_DEUDA + CRLF
        + "ORDER BY FVen_Cliente, FVen_Fecha Desc, FVen_Nro Desc";
    bd::RS rs = conexion().consultar(s);
    if (!rs) return std::nullopt;
    QHash<int, QList<Moneda>> facturas;
    QList<Moneda>* de = nullptr;
    int actual = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const int cliente = rs->campo(0).entero();
        if (!de || cliente != actual) {
            de = &facturas[cliente];
            actual = cliente;
        }
        de->push_back(rs->campo(1).moneda());
    }
    return facturas;
}

int clsVentas::FacturasQueCubren(const QList<Moneda>& totales, const Moneda& Total)
{
    Moneda suma;
    int cuenta = 0;
    for (const Moneda& t : totales) {
        if (!(suma < Total)) break;
        suma += t;
        ++cuenta;
    }
    return cuenta;
}

bd::RS clsVentas::TraigoCli()
{
    return consultaONada("SELECT Cli_Cod, Cli_FacNombre \r\nFROM Clientes \r\nORDER BY Cli_Cod ");
}

bd::RS clsVentas::LDeudores(const QDate& Desde, const QDate& Hasta)
{
    using namespace clsventas_deudores_;
    // Each movement table is grouped once over the whole table, the debt at the start and at
    // the end of the period summed side by side, rather than four sums per customer; read in
    // customer order along the customer indexes (see Deudores).
    const QString desde = bd::Fecha(Desde), hasta = bd::Fecha(Hasta);
    LecturaEnOrden enOrden(conexion());
    return consultaONada("SELECT Cli_Cod, Cli_Nombre, DeudaIni, DeudaFin FROM (" + CRLF
                         + "SELECT Cli_Cod, Cli_Nombre," + CRLF
                         + "COALESCE(v.Ini, 0) - COALESCE(p.Ini, 0) as DeudaIni," + CRLF
                         + "COALESCE(v.Fin, 0) - COALESCE(p.Fin, 0) as DeudaFin" + CRLF
                         + "FROM Clientes" + CRLF
                         + "LEFT JOIN (SELECT FVen_Cliente as Cli," + CRLF
                         + " Sum(CASE WHEN FVen_Fecha < " + desde + " THEN FVen_Total END) as Ini," + CRLF
                         + " Sum(CASE WHEN FVen_Fecha <= " + hasta + " THEN FVen_Total END) as Fin" + CRLF
                         + " From Ventas WHERE FVen_Tipo != 'f' And FVen_Tipo != 'g' And FVen_Tipo != 'h'" + CRLF
                         + " GROUP BY FVen_Cliente) v ON v.Cli = Cli_Cod" + CRLF
                         + "LEFT JOIN (SELECT Pag_Cliente as Cli," + CRLF
                         + " Sum(CASE WHEN Pag_Fecha <= " + desde + " THEN Pag_Importe END) as Ini," + CRLF
                         + " Sum(CASE WHEN Pag_Fecha <= " + hasta + " THEN Pag_Importe END) as Fin" + CRLF
                         + " From Pagos WHERE Pag_Tipo != 'f'" + CRLF
                         + " GROUP BY Pag_Cliente) p ON p.Cli = Cli_Cod" + CRLF
                         + ") Deudas" + CRLF
                         + "WHERE DeudaFin != 0" + CRLF
                         + "ORDER BY Cli_Cod");
}
