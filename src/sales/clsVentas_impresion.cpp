// The vouchers the print windows print, and their printed and duplicate flags.
#include "platform/db/sqltexto.h"
#include "sales/clsItems.h"
#include "sales/clsVentas.h"

namespace clsVentas_impresion {

QString lineas(std::initializer_list<QString> ls)
{
    QString s;
    for (const QString& l : ls)
        if (!l.isEmpty()) s += l + "\r\n";
    return s;
}

// Letters of a class in the batch and annex selections: the class C invoice alone for 2,
// no condition for a value outside 0 to 2.
QString condicionClase(int Clase)
{
    // The text starts with "and", so it must follow a condition already in the Where. Classes
    // count from 0 here and from 1 in LetrasClase: 1 means X, Y, Z here and A, B, C there.
    switch (Clase) {
    case 0: return " and (FVen_Tipo = 'A' or FVen_Tipo = 'B' or FVen_Tipo = 'C') ";
    case 1: return " and (FVen_Tipo = 'X' or FVen_Tipo = 'Y' or FVen_Tipo = 'Z') ";
    case 2: return " and (FVen_Tipo = 'k') ";
    default: return QString();
    }
}

// The digital selections' columns up to the kind; the class goes under the letter's name.
QString columnasDigitales()
{
    // A stored Y comes out as FVen_Tipo B with FVen_CTE ND; a letter outside the twelve, such as
    // F, gives X in both. A WHERE does not see the aliases of its own SELECT, so the callers'
    // conditions on FVen_Tipo still test the stored letter. The list ends without a comma, so a
    // caller that adds a column must begin with one.
    return lineas({
        "SELECT FVen_Id, ",
        "CASE",
        "    WHEN (FVen_Tipo = 'A' OR FVen_Tipo = 'B' OR FVen_Tipo = 'C') THEN 'A'",
        "    WHEN (FVen_Tipo = 'X' OR FVen_Tipo = 'Y' OR FVen_Tipo = 'Z') THEN 'B'",
        "    WHEN (FVen_Tipo = 'K' OR FVen_Tipo = 'L' OR FVen_Tipo = 'M') THEN 'C'",
        "    WHEN (FVen_Tipo = 'P' OR FVen_Tipo = 'Q' OR FVen_Tipo = 'R') THEN 'M'",
        "    Else 'X'",
        "End AS FVen_Tipo",
        ", FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_CondiPago, FVen_RazSocial, ",
        "FVen_CUIT, FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, ",
        "FVen_TasaIva, FVen_Iva, FVen_Total, Fven_Leyenda, ",
        "CASE",
        "    WHEN (FVen_Tipo = 'A' OR FVen_Tipo = 'X' OR FVen_Tipo = 'K' OR FVen_Tipo = 'P') THEN 'FC'",
        "    WHEN (FVen_Tipo = 'B' OR FVen_Tipo = 'Y' OR FVen_Tipo = 'L' OR FVen_Tipo = 'Q') THEN 'ND'",
        "    WHEN (FVen_Tipo = 'C' OR FVen_Tipo = 'Z' OR FVen_Tipo = 'M' OR FVen_Tipo = 'R') THEN 'NC'",
        "    Else 'X'",
        "End AS FVen_CTE",
    });
}

// Runs a selection; its text stays in SqlListado once it ran, the former text when it failed.
bd::RS seleccion(bd::Conexion& c, QString& SqlListado, const QString& sql)
{
    bd::RS rs = c.consultar(sql);
    // Null stands for a failed query and also for one without rows, so the result alone does not
    // tell them apart. A result that is returned has at least one row and stands on the first.
    if (!rs) return nullptr;
    SqlListado = sql;
    if (rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    return rs;
}

} // namespace clsVentas_impresion

bd::RS clsVentas::ImprimirFacturas(int Clase, int Empresa)
{
    // A voucher leaves this selection once updateFacturaImpre stores its flag as true.
    // AnuloFactura sets the flag too, so an emptied voucher is not offered here. These pieces are
    // joined without lineas, so they need their own blanks.
    const QString sql = "SELECT FVen_Id, FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_CondiPago, FVen_RazSocial, "
                        "FVen_CUIT, FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, "
                        "FVen_TasaIva, FVen_Iva, FVen_Total, Fven_Leyenda "
                        "From Ventas "
                        "Where FVen_Impresa = 0 "
                        + clsVentas_impresion::condicionClase(Clase)
                        + (Empresa > 0 ? " And FVen_Empresa = " + QString::number(Empresa) : QString()) + "\r\n"
                        "order by FVen_Fecha, FVen_Nro ";
    return clsVentas_impresion::seleccion(conexion(), SqlListado, sql);
}

bd::RS clsVentas::ImprimirFacturasDuplicados(int Clase, int Empresa)
{
    // Goes by FVen_Impresa2, which updateFacturaImpreD stores, so printing the original does not
    // take a voucher off this list.
    const QString sql = clsVentas_impresion::lineas({
        "SELECT FVen_Id, FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_CondiPago, FVen_RazSocial, ",
        "FVen_CUIT, FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, ",
        "FVen_TasaIva, FVen_Iva, FVen_Total, Fven_Leyenda ",
        "From Ventas ",
        "Where FVen_Impresa2 = 0 ",
        "And FVen_PV != 1",
        clsVentas_impresion::condicionClase(Clase),
        Empresa > 0 ? " And FVen_Empresa = " + QString::number(Empresa) : QString(),
        "order by FVen_Fecha, FVen_Nro ",
    });
    return clsVentas_impresion::seleccion(conexion(), SqlListado, sql);
}

bd::RS clsVentas::ImprimirFacturasAnexo(bool PorComprobante, int Clase, const QDate& Desde, const QDate& Hasta,
                                        int Numero, int pId)
{
    // PorComprobante gives one row per voucher; otherwise there is one per item, with the
    // voucher's columns repeated, so three items give three rows and a voucher without items drops
    // out of the inner join. The comma after FVen_SaldoCli belongs only to the second form, where
    // the item columns follow. Numero and pId narrow the result only above 0.
    const QString sql = clsVentas_impresion::lineas({
        "SELECT FVen_Id, FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_CondiPago, FVen_RazSocial, ",
        "FVen_CUIT, FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, ",
        "FVen_TasaIva, FVen_Iva, FVen_Total, FVen_Automatica, FVen_Impresa, FVen_Leyenda, ",
        PorComprobante ? "FVen_Banelco, FVen_Saldo, FVen_Empresa, FVen_SaldoCli "
                       : "FVen_Banelco, FVen_Saldo, FVen_Empresa, FVen_SaldoCli, ",
        PorComprobante ? QString() : "Item_Cliente , Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad ",
        "From Ventas ",
        PorComprobante ? QString() : "inner join Items on Item_Factura = FVen_Id ",
        "Where  FVen_Anexo = 1 And ",
        "(FVen_Fecha between " + bd::Fecha(Desde) + " and " + bd::Fecha(Hasta) + ") ",
        Numero > 0 ? " and FVen_Nro = " + QString::number(Numero) + " " : QString(),
        pId > 0 ? " and FVen_Id = " + QString::number(pId) + " " : QString(),
        clsVentas_impresion::condicionClase(Clase),
        // each voucher's lines together and in the order they were entered
        PorComprobante ? "order by FVen_Fecha, FVen_Nro " : "order by FVen_Fecha, FVen_Nro, FVen_Id, Item_Id ",
    });
    // the annex adds up its lines under the voucher's total
    return clsItems::TotalesQueSumanLaCabecera(clsVentas_impresion::seleccion(conexion(), SqlListado, sql));
}

bd::RS clsVentas::ImprimirFacturasDigital(int Empresa)
{
    // A comparison with NULL is not true, so vouchers whose CAE is NULL stay out without a
    // condition of their own.
    const QString sql = clsVentas_impresion::columnasDigitales()
                        + clsVentas_impresion::lineas({
                            ",FVen_PV ",
                            "From Ventas ",
                            "Where FVen_Impresa = 0 and Fven_Cae > '' ",
                            Empresa > 0 ? " And FVen_Empresa = " + QString::number(Empresa) : QString(),
                            "order by FVen_Fecha, FVen_Nro ",
                        });
    return clsVentas_impresion::seleccion(conexion(), SqlListado, sql);
}

bd::RS clsVentas::REImprimirFacturasDigital(const QString& Condicion, int Empresa, int Clase, int Tipo)
{
    // Rows go by class and columns by kind (invoice, debit note, credit note): Clase 1 with Tipo 2
    // gives Z.
    static const char* const letras[3][3] = {{"A", "B", "C"}, {"X", "Y", "Z"}, {"K", "L", "M"}};
    // Guards the indexing of letras. If either value is outside 0 to 2 the whole letter condition
    // is left out, so a valid Clase alone narrows nothing.
    const bool unaLetra = Clase >= 0 && Clase <= 2 && Tipo >= 0 && Tipo <= 2;
    // FVen_Impresa is not tested, so vouchers already printed come back. Condicion is joined in as
    // SQL text, and the parentheses around it keep an Or inside it from undoing the CAE and
    // company conditions.
    const QString sql = clsVentas_impresion::columnasDigitales()
                        + clsVentas_impresion::lineas({
                            "From Ventas ",
                            "Where Fven_Cae > '' ",
                            Empresa > 0 ? " And FVen_Empresa = " + QString::number(Empresa) : QString(),
                            unaLetra ? QString("AND (FVen_Tipo = '%1') ").arg(letras[Clase][Tipo]) : QString(),
                            Condicion > QString() ? " And (" + Condicion + ") " : QString(),
                            "order by FVen_Fecha, FVen_Nro ",
                        });
    return clsVentas_impresion::seleccion(conexion(), SqlListado, sql);
}

bool clsVentas::marcarImpresion(const char* columna, bool valor)
{
    // A placeholder can stand for a value but not for a column name, so columna becomes part of
    // the text and must be a fixed name, as both callers pass; the flag's value is bound.
    const QString sql = "UPDATE Ventas SET " + QString(columna) + " =?  WHERE FVen_Id = " + QString::number(Id);
    const QList<bd::Parametro> ps{bd::pBool(columna, valor)};
    auto escribir = [&] { return ejecutarEscritura(sql, ps); };
    if (!propiaPorSiSePierde()) return escribir();
    // PostgreSQL, outside a transaction: its answer may be lost with the connection, and then
    // the voucher's flag tells whether it is stored (an Id that names no voucher changes nothing
    // either way)
    auto escrita = [&] {
        // Counts the voucher while its flag still differs from the wanted value, so 0 means
        // stored. IS DISTINCT FROM also counts a NULL flag as different, where <> would give NULL
        // and miss it.
        return bd::filasGrabadas("SELECT COUNT(*) FROM Ventas WHERE FVen_Id = ? AND " + QString(columna) + " IS DISTINCT FROM ?",
                                 {bd::pEntero("FVen_Id", Id), ps[0]}, 0);
    };
    return escribirReferidas({}, ps, escribir, [&] { mostrarError(sql, marco::Cajas::DosCajas); }, escrita);
}

// Id and Impresa must be set on the object first; the other columns of the voucher are not
// written.
bool clsVentas::updateFacturaImpre() { return marcarImpresion("FVen_Impresa", Impresa); }

bool clsVentas::updateFacturaImpreD() { return marcarImpresion("FVen_Impresa2", ImpresaD); }
