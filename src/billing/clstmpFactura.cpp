/*
 * Keeps one session's rows of tmpFactura and runs preparoFac, which splits a day's company-9
 * vouchers and numbers those without a CAE. The row methods tie each statement to ClaseSesion's
 * counterpart here, ClaveSesion, so sessions don't touch each other's rows. The batch refills the
 * session's rows from Ventas, splits amounts over 999 and up to 3000, checks that the taxable base
 * still adds up, and only then assigns numbers. It runs in one transaction, so a return before the
 * commit leaves Ventas and tmpFactura unchanged.
 */
#include "billing/clstmpFactura.h"
#include "platform/ui/dialogos.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"

namespace clstmpfactura_ {

const char* const INSERT = "INSERT INTO tmpFactura (FacM_Sesion, FacM_Cliente, FacM_Importe, FacM_Ok) VALUES (?,?,?,?)";
const char* const UPDATE = "UPDATE tmpFactura SET FacM_Cliente = ?, FacM_Importe = ?, FacM_Ok = ? WHERE FacM_Id = ? AND FacM_Sesion = ?";

// The parameters are positional: date, base, IVA, total, balance, customer balance, the FVen_RapiP
// mark and last the source id. Letter, number, CAE and the remaining columns come from the source
// row as it stands at that moment, so PARCIAL has to run first for the copy to inherit 'P'.
const char* const COPIA =
    "INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_CondiPago, FVen_RazSocial, FVen_CUIT, "
    "FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, FVen_Iva, FVen_Total, FVen_Automatica, "
    "FVen_Impresa, FVen_Leyenda, FVen_Banelco, FVen_Saldo, FVen_Empresa, FVen_SaldoCli, FVen_RapiP, FVen_CAE, FVen_CAEVto, "
    "FVen_BanelcoCB, FVen_BanelcoNW, FVen_RapiPNW, FVen_Anexo, FVen_Impresa2, FVen_PV, FVen_AFIPCB, FVen_AFIPNW) "
    "SELECT FVen_Tipo, FVen_Nro, ?, FVen_Cliente, FVen_CondiPago, FVen_RazSocial, FVen_CUIT, "
    "FVen_SitIva, FVen_Imputacion, FVen_Vendedor, ?, FVen_TasaIva, ?, ?, FVen_Automatica, "
    "FVen_Impresa, FVen_Leyenda, FVen_Banelco, ?, FVen_Empresa, ?, ?, FVen_CAE, FVen_CAEVto, "
    "FVen_BanelcoCB, FVen_BanelcoNW, FVen_RapiPNW, FVen_Anexo, FVen_Impresa2, FVen_PV, FVen_AFIPCB, FVen_AFIPNW "
    "FROM Ventas WHERE FVen_Id = ?";
const char* const PARCIAL = "UPDATE Ventas SET FVen_Tipo = 'P', FVen_BaseImponible = ?, FVen_Iva = ?, FVen_Total = ?, "
                            "FVen_Saldo = ?, FVen_RapiP = 'Parcial' WHERE FVen_Id = ?";
const char* const LINEA = "INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, "
                          "Item_Cantidad) VALUES (?, ?, ?, 0, 0, 0, 1)";

// Taxable base left on a split voucher, before IVA. It must agree with the literal 999 in the band
// queries, or the remainder given to a copy could reach zero or less.
const Moneda TOPE = Moneda::desdeEntero(999);

} // namespace clstmpfactura_

bool clstmpFactura::addFactura()
{
    qint64 id = 0;
    const bool ok = ejecutarEscritura(clstmpfactura_::INSERT,
                                      {bd::pTexto("FacM_Sesion", 64, ClaveSesion), bd::pEntero("FacM_Cliente", Cliente),
                                       bd::pMoneda("FacM_Importe", Importe), bd::pBool("FacM_Ok", Ok)},
                                      marco::Cajas::DosCajas, "FacM_Id", &id);
    // Id changes only when the insert succeeded; after a failure it still holds its earlier value.
    if (ok) Id = int(id);
    return ok;
}

bool clstmpFactura::updateFactura()
{
    // Parameters follow the order of the question marks, so the key pair Id and session goes last,
    // unlike in the insert.
    return ejecutarEscritura(clstmpfactura_::UPDATE,
                             {bd::pEntero("FacM_Cliente", Cliente), bd::pMoneda("FacM_Importe", Importe), bd::pBool("FacM_Ok", Ok),
                              bd::pEntero("FacM_Id", Id), bd::pTexto("FacM_Sesion", 64, ClaveSesion)});
}

bool clstmpFactura::deleteFactura()
{
    return conexion().ejecutar("DELETE FROM tmpFactura WHERE FacM_Id = ? AND FacM_Sesion = ?",
                               {bd::pEntero("FacM_Id", Id), bd::pTexto("FacM_Sesion", 64, ClaveSesion)});
}

bd::RS clstmpFactura::getFactura(const QString& Condicion, const QString& Orden)
{
    QString sql = "SELECT * FROM tmpFactura WHERE FacM_Sesion = ?";
    // The parentheses keep an OR inside the condition from escaping the session filter: without
    // them "a OR b" would also match rows of other sessions.
    if (!Condicion.trimmed().isEmpty()) sql += " AND (" + Condicion + ")";
    if (!Orden.trimmed().isEmpty()) sql += " ORDER BY " + Orden;
    bd::RS rs = consultaONada(sql, {bd::pTexto("FacM_Sesion", 64, ClaveSesion)});
    // With several rows the properties keep their previous values, so a caller must not read them
    // as belonging to the result.
    if (rs && rs->RecordCount() == 1) {
        Id = rs->campo("FacM_Id").entero();
        Cliente = rs->campo("FacM_Cliente").entero();
        Importe = rs->campo("FacM_Importe").moneda();
        Ok = rs->campo("FacM_Ok").booleano();
    }
    return rs;
}

int clstmpFactura::preparoFac(const QDate& Fecha)
{
    using namespace clstmpfactura_;
    Motivo.clear();
    bd::Conexion& cn = conexion();
    const QDateTime dia = Fecha.startOfDay();
    const bd::Parametro sesion = bd::pTexto("FacM_Sesion", 64, ClaveSesion);
    const bd::Parametro pDia = bd::pFecha("FVen_Fecha", dia);
    // Reads the connection's error when called, so it must run before another statement on cn can
    // replace that error.
    auto error = [&](int codigo, const QString& que) {
        Motivo = que + ": " + QString::number(cn.error().numero) + " " + cn.error().descripcion;
        return codigo;
    };
    bd::Transaccion t(cn);
    if (!t.ok()) return error(-1, "No se pudo iniciar la operación");
    // Taken before the vouchers are read and held while the last number is looked up, so that
    // another numbering under the same lock cannot take the numbers in between.
    if (cn.motor() == bd::Motor::PostgreSQL && !cn.consultar(clsVentas::BloqueoNumeracion(9, 3, u'P'))) return error(-1, "No se pudo tomar la numeración");

    if (!cn.ejecutar("DELETE FROM tmpFactura WHERE FacM_Sesion = ?", {sesion})) return error(-1, "No se pudo vaciar la tabla de trabajo");
    // One row per voucher, with its taxable base, not its total, as the amount that decides the
    // band. Rows of 999 or less, or above 3000, are loaded but not split.
    if (!cn.ejecutar("INSERT INTO tmpFactura (FacM_Sesion, FacM_Cliente, FacM_Importe, FacM_Ok)\r\n"
                     "SELECT ?, FVen_Cliente, FVen_BaseImponible, 0 FROM Ventas WHERE FVen_Empresa = 9 AND FVen_Fecha = ? "
                     "AND upper(FVen_Tipo) <> 'F'\r\n  AND FVen_Cliente NOT IN (9042, 9056)\r\n",
                     {sesion, pDia}))
        return error(-1, "No se pudieron leer los comprobantes del día");

    // each customer to split must have one voucher that day: it is found by customer and date
    {
        // Counts vouchers of every company and letter, because the lookup in the split loop also
        // filters by customer and date alone. A count of one therefore guarantees that the voucher
        // found there is the one loaded into the work table.
        bd::RS rs = cn.consultar("SELECT FVen_Cliente FROM Ventas WHERE FVen_Fecha = ? AND FVen_Cliente IN "
                                 "(SELECT FacM_Cliente FROM tmpFactura WHERE FacM_Sesion = ? AND FacM_Importe > 999 "
                                 "AND FacM_Importe <= 3000) GROUP BY FVen_Cliente HAVING COUNT(*) > 1 ORDER BY FVen_Cliente",
                                 {pDia, sesion});
        if (!rs) return error(-1, "No se pudieron verificar los comprobantes del día");
        if (rs->RecordCount() > 0) {
            QStringList cs;
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) cs << rs->campo(0).texto();
            Motivo = "Clientes con más de un comprobante en el día: " + cs.join(", ") + ". No se modificó nada.";
            return -1;
        }
    }

    // Sums from the day onwards, not just the day, so that copies dated later in the month are
    // counted. Only the base is compared afterwards; IVA is rounded piece by piece and may differ
    // by cents.
    const QString totales = "SELECT COUNT(*) AS cuantas, SUM(FVen_BaseImponible) AS BI, SUM(FVen_Iva) AS IVA, SUM(FVen_Total) AS Total\r\n"
                            "FROM Ventas WHERE FVen_Fecha >= ? AND FVen_Empresa = 9 AND upper(FVen_Tipo) <> 'F'\r\n";
    bd::RS ref = cn.consultar(totales, {pDia});
    if (!ref || ref->RecordCount() != 1) return error(-1, "No se pudieron leer los totales del día");
    const Moneda bi = ref->campo("BI").moneda();

    // the copy of voucher id dated day d of the month, with its base, its line and mark
    auto copia = [&](qint64 id, int d, Moneda base, double tasa, bool conSaldoCli, const QString& marca, const QString& linea,
                     int codigo) -> int {
        // For a base of 501 at a rate of 21, IVA is 105.21 and the total 606.21.
        const Moneda iva = base.porTasa(tasa, Moneda::Redondeo::MitadPar);
        const Moneda total = base + iva;
        qint64 nuevo = 0;
        if (!cn.insertar(COPIA,
                         {bd::pFecha("FVen_Fecha", QDate(Fecha.year(), Fecha.month(), d).startOfDay()), bd::pMoneda("FVen_BaseImponible", base),
                          bd::pMoneda("FVen_Iva", iva), bd::pMoneda("FVen_Total", total), bd::pMoneda("FVen_Saldo", total),
                          bd::pMoneda("FVen_SaldoCli", conSaldoCli ? total : Moneda()), bd::pTexto("FVen_RapiP", 35, marca),
                          bd::pEntero("FVen_Id", id)},
                         "FVen_Id", &nuevo))
            return error(codigo, "No se pudo agregar la copia del comprobante");
        // Uses the Cliente property, which the loop sets before calling. The line carries only
        // text; the amounts of the copy are in its header.
        if (!cn.ejecutar(LINEA, {bd::pEntero("Item_Factura", nuevo), bd::pEntero("Item_Cliente", Cliente), bd::pTexto("Item_Desc", 100, linea)}))
            return error(51, "No se pudo agregar la línea de la copia");
        return 0;
    };
    // each band: the day's voucher keeps 999 as "Parcial" and copies carry the rest
    for (int banda = 1; banda <= 2; ++banda) {
        // Bounds exclude the lower limit and include the upper one: 2000 is split in two, 2001 in
        // three. The amounts come from the work table, which still holds the original base after
        // the voucher has been cut to 999.
        bd::RS rs = cn.consultar(QString("SELECT FacM_Cliente, FacM_Importe FROM tmpFactura WHERE FacM_Sesion = ? AND FacM_Importe > %1 "
                                         "AND FacM_Importe <= %2 ORDER BY FacM_Cliente")
                                     .arg(banda == 1 ? 999 : 2000)
                                     .arg(banda == 1 ? 2000 : 3000),
                                 {sesion});
        if (!rs) return error(-1, "No se pudo leer la tabla de trabajo");
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            Cliente = rs->campo("FacM_Cliente").entero();
            const Moneda importe = rs->campo("FacM_Importe").moneda();
            bd::RS v = cn.consultar("SELECT FVen_Id, FVen_TasaIva FROM Ventas WHERE FVen_Cliente = ? AND FVen_Fecha = ?",
                                    {bd::pEntero("FVen_Cliente", Cliente), pDia});
            if (!v || v->RecordCount() != 1) return error(-1, "No se encontró el comprobante del cliente " + QString::number(Cliente));
            const qint64 id = v->campo("FVen_Id").largo();
            const double tasa = v->campo("FVen_TasaIva").doble();
            // 999 at a rate of 21 gives an IVA of 209.79 and a total of 1208.79.
            const Moneda iva = Moneda::desdeDouble(TOPE.aDouble() * tasa / 100.0);
            if (!cn.ejecutar(PARCIAL, {bd::pMoneda("FVen_BaseImponible", TOPE), bd::pMoneda("FVen_Iva", iva),
                                       bd::pMoneda("FVen_Total", TOPE + iva), bd::pMoneda("FVen_Saldo", TOPE + iva),
                                       bd::pEntero("FVen_Id", id)}))
                return error(banda == 1 ? 4 : 7, "No se pudo actualizar el comprobante");
            int r = 0;
            if (banda == 1) {
                // A base of 1500 becomes 999 on the voucher and 501 on a copy dated the 2nd. If
                // the batch day is the 3rd or later, that copy falls before the range of the
                // totals query and the run ends with code 11.
                r = copia(id, 2, importe - TOPE, tasa, true, "Final", "Final", 5);
            } else {
                r = copia(id, 2, TOPE, tasa, false, "Parcial", "Parc", 8);
                // A base of 2500 becomes 999, 999 and 502, the last dated the 3rd. The remainder
                // is positive because this band starts above 2000, more than twice 999.
                if (r == 0) r = copia(id, 3, importe - TOPE - TOPE, tasa, false, "Final", "Final", 9);
            }
            if (r != 0) return r;
        }
    }

    bd::RS otra = cn.consultar(totales, {pDia});
    if (!otra || otra->RecordCount() != 1) return error(-1, "No se pudieron leer los totales del día");
    // The pieces of each split must add up to the original base, so any difference means an amount
    // was lost, duplicated or moved out of the date range.
    if (otra->campo("BI").moneda() != bi) {
        Motivo = "La base imponible del día cambió. No se modificó nada.";
        return 11;
    }

    bool ok = false;
    // Only vouchers that already have a CAE count, so numbers given to vouchers still without one
    // are assigned again on the next run. With none authorised the result is 0 and numbering
    // starts at 1.
    const qint64 ultimo = cn.valor("SELECT COALESCE(MAX(FVen_Nro), 0) FROM Ventas WHERE upper(FVen_Tipo) = 'P' AND FVen_CAE > '' "
                                   "AND FVen_PV = 3",
                                   {}, &ok)
                              .toLongLong();
    if (!ok) return error(-1, "No se pudo leer el último número");
    // Takes in later dates and any letter, including the 'F' vouchers left out of the split. The
    // order decides who gets which number: if the last is 120, the first row gets 121. Ending it
    // with FVen_Id keeps ties in a fixed order.
    bd::RS rs = cn.consultar("SELECT FVen_Id\r\nFROM Ventas\r\nINNER JOIN Clientes ON Cli_Cod = FVen_Cliente\r\n"
                             "WHERE FVen_Fecha >= ? AND FVen_CAE = '' AND Cli_Negro = 0\r\nAND FVen_Empresa = 9\r\n"
                             "ORDER BY FVen_Fecha, FVen_Cliente, FVen_Id\r\n",
                             {pDia});
    if (!rs) return error(-1, "No se pudieron leer los comprobantes a numerar");
    qint64 nro = ultimo;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        if (!cn.ejecutar("UPDATE Ventas SET FVen_Tipo = 'P', FVen_Nro = ? WHERE FVen_Id = ?",
                         {bd::pEntero("FVen_Nro", ++nro), bd::pEntero("FVen_Id", rs->campo(0).largo())}))
            return error(-1, "No se pudo numerar el comprobante");
    }
    // numbered again, they take the same numbers
    if (!t.confirmar([] { return bd::sinClave("si los comprobantes del día quedaron numerados"); }))
        return error(-1, "No se pudo confirmar la operación");
    return 0;
}
