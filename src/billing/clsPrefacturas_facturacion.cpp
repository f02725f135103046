// The listing of the lines and the queries of the billing run, the checks, projections and card debits.
#include "billing/clsPrefacturas.h"
#include "platform/db/sqltexto.h"

namespace {

// The WHERE is added with no space before it, so sql must end in a space or line break, as the
// listing's text does. Both texts are pasted unchanged.
QString conCondicion(QString sql, const QString& condicion, const QString& orden)
{
    if (!condicion.trimmed().isEmpty()) sql += "WHERE " + condicion;
    if (!orden.trimmed().isEmpty()) sql += " ORDER BY " + orden;
    return sql;
}

} // namespace

bd::RS clsPrefacturas::leoPrefactura(const QString& Condicion, const QString& Orden)
{
    // Clientes is joined twice, so a condition or order on a Cli_ column has to say Familia. or
    // Clientes., or the name is ambiguous. The payment condition comes from the served customer;
    // salesman, card, VAT and company come from the family head.
    const QString sql =
        "SELECT Pre_Id, Pre_Familia, Pre_Cliente, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio, Pre_Articulo,\n"
        "Familia.Cli_Nombre AS Familia, Familia.Cli_Negro, Familia.Cli_Empresa,\n"
        "Clientes.Cli_Nombre AS Cliente, Clientes.Cli_NroTarjeta,\n"
        "Art_Desc, Art_Importe, Ven_Desc, CP_Desc, IVA_Tasa, IVA_TipoFac, Tarj_Desc, Emp_Nombre\n"
        "FROM Prefacturas\n"
        "INNER JOIN Articulos ON Art_Cod = Pre_Articulo\n"
        "INNER JOIN Clientes AS Familia ON Pre_Familia = Familia.Cli_Cod\n"
        "INNER JOIN Clientes ON Pre_Cliente = Clientes.Cli_Cod\n"
        "INNER JOIN CondiPago ON Clientes.Cli_CondiPago = CP_Id\n"
        "INNER JOIN Tarjetas ON Tarj_Id = Familia.Cli_Tarjeta\n"
        "INNER JOIN Vendedor ON Familia.Cli_Vendedor = Ven_Id\n"
        "INNER JOIN Iva ON Iva_Id = Familia.Cli_TipoIva\n"
        "INNER JOIN Empresa ON Emp_Id = Familia.Cli_Empresa\n";
    return consultaONada(conCondicion(sql, Condicion, Orden));
}

namespace {

// The families of one company to bill on the date, in one VAT class and account.
QString textoCuenta(const QDate& fecha, int empresa, const char* clase)
{
    // clase must begin with AND and end with a line break, because the company test is appended
    // straight after it. DISTINCT makes a family with three lines count once, and one installed on
    // the date itself is left out.
    return QString("SELECT COUNT(DISTINCT Pre_Familia)\n"
                   "FROM Prefacturas\n"
                   "INNER JOIN Clientes ON Pre_Familia = Cli_Cod\n"
                   "INNER JOIN IVA ON Cli_TipoIVA = Iva_Id\n"
                   "WHERE Cli_Estado = 1 AND Cli_FInstalacion < ")
        + bd::Fecha(fecha) + "\n" + clase + "AND Cli_Empresa = " + QString::number(empresa);
}

} // namespace

// IVA_TipoFac holds the class as text.
int clsPrefacturas::CanFacA(const QDate& Fecha, int EmpresaEmisora)
{
    return conexion().valor(textoCuenta(Fecha, EmpresaEmisora, "AND IVA_TipoFac = '1' AND Cli_Negro = 0\n")).toInt();
}

int clsPrefacturas::CanFacB(const QDate& Fecha, int EmpresaEmisora)
{
    return conexion().valor(textoCuenta(Fecha, EmpresaEmisora, "AND IVA_TipoFac = '2' AND Cli_Negro = 0\n")).toInt();
}

int clsPrefacturas::CanFacN(const QDate& Fecha, int EmpresaEmisora)
{
    // The proforma mark alone decides here, whatever the customer's VAT class.
    return conexion().valor(textoCuenta(Fecha, EmpresaEmisora, "AND Cli_Negro = 1\n")).toInt();
}

int clsPrefacturas::CanFacC(const QDate& Fecha, int EmpresaEmisora)
{
    // With no VAT class test, this counts every official family of the company, those of CanFacA
    // and CanFacB included. The counts must therefore not be added together for one company.
    return conexion().valor(textoCuenta(Fecha, EmpresaEmisora, "AND Cli_Negro = 0\n")).toInt();
}

bd::RS clsPrefacturas::PreFacturacion(const QDate& Fecha, const QString& Condicion)
{
    // The join with Articulos drops lines whose article is missing, and a family left with no line
    // does not appear at all. The served customer is not joined, so Lineas can exceed the rows
    // that ArtFactura returns.
    QString sql = "SELECT Pre_Familia, COUNT(Pre_Cliente) AS Lineas, Cli_Empresa\n"
                  "FROM Prefacturas\n"
                  "INNER JOIN Clientes ON Pre_Familia = Cli_Cod\n"
                  "INNER JOIN Articulos ON Pre_Articulo = Art_Cod\n"
                  "INNER JOIN IVA ON Cli_TipoIva = Iva_Id\n"
                  "WHERE Cli_Estado = 1\n";
    // Placed between two ANDs without parentheses, so a condition with an OR must bring its own;
    // otherwise it would get round the active-customer and installation tests.
    if (!Condicion.trimmed().isEmpty()) sql += "AND " + Condicion + "\n";
    sql += "AND Cli_FInstalacion < " + bd::Fecha(Fecha) + "\n"
           "GROUP BY Cli_Empresa, Pre_Familia\n"
           "ORDER BY Cli_Empresa, Pre_Familia";
    // Ordered by company and then family, which is the order in which the run bills. Null stands
    // for no family as well as for a failed query, so the caller has to look at the connection's
    // error.
    return consultaONada(sql);
}

bd::RS clsPrefacturas::PrefaDatos(int Cliente)
{
    // The active state is tested again because the run reads its family list beforehand: a
    // customer deactivated in the meantime gives no row, and the run records a failure instead of
    // a voucher.
    return consultaONada("SELECT Cli_CondiPago, Cli_FacNombre, Cli_Cuit, Cli_TipoIva, Cli_Imputacion, Cli_Vendedor, "
                         "Cli_Negro, Iva_Tasa, Iva_TipoFac FROM Clientes INNER JOIN IVA ON IVA_Id = Cli_TipoIva "
                         "WHERE Cli_Estado = 1 AND Cli_Cod = ?",
                         {bd::pEntero("Cli_Cod", Cliente)});
}

bool clsPrefacturas::BorrarDescuentos()
{
    // There is no family condition: the discount line goes from every family at once. The answer
    // is whether the statement ran, not whether it found a line to delete.
    return conexion().ejecutar("DELETE FROM Prefacturas WHERE Pre_Articulo = 20");
}

bd::RS clsPrefacturas::ArtFactura(int Familia)
{
    // Cli_Nombre is the served customer's name, not the family head's, since the join goes through
    // Pre_Cliente. The order by Pre_Id keeps the lines in the same sequence on each call.
    return consultaONada("SELECT Pre_Id, Pre_Familia, Pre_Cliente, Pre_Articulo, COALESCE(Pre_Precio, 0) AS Precio,\n"
                         "Art_Leyenda, Cli_Nombre, Pre_Cuantos\n"
                         "FROM Prefacturas\n"
                         "INNER JOIN Articulos ON Pre_Articulo = Art_Cod\n"
                         "INNER JOIN Clientes ON Cli_Cod = Pre_Cliente\n"
                         "WHERE Pre_Familia = ?\n"
                         "ORDER BY Pre_Id",
                         {bd::pEntero("Pre_Familia", Familia)});
}

bool clsPrefacturas::HayDtoPE(int Familia)
{
    // One discount line or several give the same answer, since only the presence of a result is
    // tested.
    return consultaONada("SELECT Pre_Id FROM Prefacturas WHERE Pre_Articulo = 20 AND Pre_Familia = ?",
                         {bd::pEntero("Pre_Familia", Familia)}) != nullptr;
}

Moneda clsPrefacturas::BaseImpo(int Familia)
{
    // each line rounded to cents on its own, half away from zero, before the sum
    bd::RS rs = consultaONada("SELECT Art_Importe, Art_Dto FROM Prefacturas "
                              "INNER JOIN Articulos ON Pre_Articulo = Art_Cod "
                              "WHERE Pre_Articulo <> 20 AND Pre_Familia = ?",
                              {bd::pEntero("Pre_Familia", Familia)});
    // Starts from the article's list price, not the price agreed on the line. For example, 10.33
    // less 10 % is 9.297, rounded to 9.30; three such lines add up to 27.90, while rounding only
    // the sum would give 27.89. A family without lines gives zero.
    Moneda base;
    if (!rs) return base;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        base += (rs->campo("Art_Importe").moneda() * (1.0 - rs->campo("Art_Dto").doble() / 100.0)).redondeoCentavos();
    return base;
}

bd::RS clsPrefacturas::QueAbono(int Familia)
{
    // Articulos is not joined, so a line counts even if its article has no row. Each price comes
    // as its own row, and a NULL one as 0.
    bd::RS rs = consultaONada("SELECT COALESCE(Pre_Precio, 0) AS Precio FROM Prefacturas "
                              "WHERE Pre_Articulo <> 20 AND Pre_Articulo <> 25 AND Pre_Familia = ?",
                              {bd::pEntero("Pre_Familia", Familia)});
    return rs;
}

int clsPrefacturas::FacturoA(int Cliente)
{
    return conexion().valor("SELECT Pre_Familia FROM Prefacturas WHERE Pre_Cliente = ? ORDER BY Pre_Id LIMIT 1",
                            {bd::pEntero("Pre_Cliente", Cliente)}).toInt();
}

// ---- customers without lines, the projections and the card-debit selection ----

bd::RS clsPrefacturas::CliSinFac()
{
    // The comparison below is strict, so a customer added on 2005-07-01 itself is left out unless
    // his migration date is later.
    const QString alta = bd::Fecha(QDate(2005, 7, 1));
    // A customer without lines still yields one joined row, with Pre_Id NULL. COUNT(Pre_Id) skips
    // that NULL and gives 0, where COUNT(*) would give 1 and the HAVING would find nobody.
    return consultaONada("SELECT Cli_Cod, Cli_Nombre, Cli_FechaAlta, Cli_FInstalacion, COUNT(Pre_Id) AS Lineas\n"
                         "FROM Clientes\n"
                         "LEFT JOIN Prefacturas ON Pre_Cliente = Cli_Cod\n"
                         "WHERE Cli_Estado = 1\n"
                         "AND (Cli_FechaAlta > " + alta + " OR Cli_Migracion > " + alta + ")\n"
                         "GROUP BY Cli_Cod, Cli_Nombre, Cli_FechaAlta, Cli_FInstalacion\n"
                         "HAVING COUNT(Pre_Id) = 0\n"
                         "ORDER BY Cli_Cod");
}

bd::RS clsPrefacturas::ParvixSinFac()
{
    // Unlike CliSinFac, this sets no date limit, so customers of that version count however old
    // they are.
    return consultaONada("SELECT Cli_Cod, Cli_Nombre, Cli_Version, Cli_Estado, Cli_FechaAlta, Cli_FInstalacion\n"
                         "FROM Clientes\n"
                         "WHERE Cli_Version = 2 AND Cli_Estado = 1\n"
                         "AND NOT EXISTS (SELECT 1 FROM Prefacturas WHERE Pre_Cliente = Cli_Cod)\n"
                         "ORDER BY Cli_Cod");
}

bd::RS clsPrefacturas::ProyeFactu()
{
    // EXISTS, so that a family with two discount lines is still projected
    static const QString subtotal = "SUM(Pre_Cuantos * Pre_Precio) * (1 + Iva_Tasa / 100.0)";
    // The 5 % is taken on the amount with VAT: a line of 2 at 1000 with a rate of 21 gives
    // SubTotal 2420, Descuento 121 and Total 2299, if the discount line itself has price 0.
    static const QString descuento =
        "CASE WHEN EXISTS (SELECT 1 FROM Prefacturas AS Dto WHERE Dto.Pre_Articulo = 20 "
        "AND Dto.Pre_Familia = Prefacturas.Pre_Familia) THEN " + subtotal + " * 0.05 ELSE 0 END";
    // The rate stands outside the SUM, so Iva_Tasa has to be in the GROUP BY. Each customer has
    // one VAT situation, so this does not split a family into several rows.
    return consultaONada("SELECT Pre_Familia, Cli_FacNombre, Cli_Empresa, Emp_Nombre,\n"
                         + subtotal + " AS SubTotal,\n" + descuento + " AS Descuento,\n"
                         + subtotal + " - " + descuento + " AS Total\n"
                         "FROM Prefacturas\n"
                         "INNER JOIN Clientes ON Pre_Familia = Cli_Cod\n"
                         "INNER JOIN Empresa ON Cli_Empresa = Emp_Id\n"
                         "INNER JOIN Iva ON Iva_Id = Cli_TipoIva\n"
                         "WHERE Cli_Estado = 1\n"
                         "AND Cli_Negro = 0\n"
                         "AND Cli_Empresa IN (2, 3, 7, 8)\n"
                         "GROUP BY Pre_Familia, Cli_FacNombre, Cli_Empresa, Emp_Nombre, Iva_Tasa\n"
                         "ORDER BY Cli_Empresa, Pre_Familia");
}

Moneda clsPrefacturas::Proyeccion(const QString& Condicion, int Empresa, const QString& GrupoIva, bool Oficial)
{
    // Joins the same tables under the same aliases as leoPrefactura, so a condition written for
    // the listing also works here. Keep both in step: dropping a join here would make the total
    // include lines that the listing leaves out.
    QString sql = "SELECT SUM(Pre_Precio)\n"
                  "FROM Prefacturas\n"
                  "INNER JOIN Articulos ON Art_Cod = Pre_Articulo\n"
                  "INNER JOIN Clientes AS Familia ON Pre_Familia = Familia.Cli_Cod\n"
                  "INNER JOIN Clientes ON Pre_Cliente = Clientes.Cli_Cod\n"
                  "INNER JOIN CondiPago ON Clientes.Cli_CondiPago = CP_Id\n"
                  "INNER JOIN Tarjetas ON Tarj_Id = Familia.Cli_Tarjeta\n"
                  "INNER JOIN Vendedor ON Familia.Cli_Vendedor = Ven_Id\n"
                  "INNER JOIN Iva ON Iva_Id = Familia.Cli_TipoIva\n"
                  "INNER JOIN Empresa ON Emp_Id = Familia.Cli_Empresa\n"
                  "WHERE (Familia.Cli_Estado = 1)\n"
                  "AND (Familia.Cli_Empresa = " + QString::number(Empresa) + ")\n";
    // Any other value adds no test, so the total covers all VAT situations.
    if (GrupoIva == "A") sql += "AND (Familia.Cli_TipoIVA = 1)\n";
    else if (GrupoIva == "B") sql += "AND (Familia.Cli_TipoIVA <> 1)\n";
    sql += Oficial ? "AND (Familia.Cli_Negro = 0)\n" : "AND (Familia.Cli_Negro <> 0)\n";
    // The parentheses keep an OR inside the condition from reaching past the company, VAT and
    // account tests.
    if (!Condicion.isEmpty()) sql += "AND (" + Condicion + ")\n";
    bd::RS rs = consultaONada(sql);
    // A SUM without GROUP BY returns one row even when no line matches, so a null rs here means
    // that the query failed; the answer is then zero.
    return rs ? rs->campo(0).moneda() : Moneda();
}

bd::RS clsPrefacturas::preTarjetas(const QDate& Fecha, int Tarjeta, const QString& Empresas)
{
    // the list goes into the text, so it is rebuilt from the codes it holds
    QStringList codigos;
    // Each code goes through a number and back: " 1, 4" becomes "1,4", while "4,x" or an empty
    // list ends here, before any query and with SqlListado as it was.
    for (const QString& e : Empresas.split(',')) {
        bool ok = false;
        const int cod = e.trimmed().toInt(&ok);
        if (!ok) return nullptr;
        codigos << QString::number(cod);
    }
    // one row per customer: what his card is charged is the net of every voucher of the period,
    // a credit note under another imputation or payment condition included
    const QString sql = "SELECT FVen_Cliente, Cli_Nombre, SUM(FVen_Total) AS total, MIN(FVen_CondiPago) AS FVen_CondiPago,\n"
                        "Cli_NroTarjeta, Cli_Tarjeta, Tarj_Desc, Cli_Imputacion, Impu_Desc\n"
                        "FROM Ventas\n"
                        "INNER JOIN Clientes ON FVen_Cliente = Cli_Cod\n"
                        "INNER JOIN Tarjetas ON Cli_Tarjeta = Tarj_Id\n"
                        // the imputation only names the row: a code with no catalog row is owed all the same
                        "LEFT JOIN Imputacion ON Cli_Imputacion = Impu_Id\n"
                        "WHERE ABS(FVen_Total) > 0 AND FVen_Fecha >= " + bd::Fecha(Fecha)
                        + " AND Cli_Tarjeta = " + QString::number(Tarjeta) + "\n"
                        "AND FVen_Empresa IN (" + codigos.join(',') + ")\n"
                        "AND Cli_Negro = 0\n"
                        "GROUP BY FVen_Cliente, Cli_Nombre, Cli_NroTarjeta, Cli_Tarjeta, Tarj_Desc, Cli_Imputacion, Impu_Desc\n"
                        "ORDER BY FVen_Cliente";
    // Run directly instead of through consultaONada, which gives null both for a failure and for
    // no rows; here the two must be told apart, because SqlListado changes only in the second
    // case.
    bd::RS rs = conexion().consultar(sql);
    if (!rs) return nullptr;
    // Stored before the row count is looked at, so a selection that found nobody still leaves its
    // text for the printout.
    SqlListado = sql;
    if (rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    return rs;
}
