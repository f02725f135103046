/*
 * Runs the queries behind the customers' web files and records in Ventas what the authority's
 * reply grants. The three get methods only read and hand back a recordset. ActualizoCAE validates
 * the reply's values, finds the single voucher they describe and writes its authorisation with an
 * update that repeats the conditions of the search, so a voucher changed in between is left alone.
 * RehagoCodigoBarras derives the font text again from the digits ActualizoCAE stored.
 */
#include "einvoice/clsRece.h"
#include "sales/TipoComprobante.h"
#include "sales/clsItems.h"
#include "sales/clsVentas.h"
#include "shell/CodigosPago.h"
#include "shell/clsEmpresa.h"

// Both limits are midnights: with pHasta on 31 March, a customer changed that day at 10:00 falls
// outside.
bd::RS clsRece::getBajas(const QDate& pDesde, const QDate& pHasta)
{
    return consultaONada("select Cli_Cod, Cli_Estado, Cli_Empresa, Cli_FechaModi \r\n"
                         "From Clientes \r\n"
                         "where cli_estado = 2 and Cli_FechaModi between ? and ? \r\n"
                         "order by cli_cod \r\n",
                         {bd::pFecha("Desde", pDesde.startOfDay()), bd::pFecha("Hasta", pHasta.startOfDay())});
}

// Cli_WebPwd is the constant text 'WebPwd' on each row, not a value read from the customer's
// record.
bd::RS clsRece::getClientes(const QString&, const QString&)
{
    // the web user is made by the writer, so a code of any length has one
    return consultaONada("SELECT Cli_Cod, Cli_Estado, Cli_Nombre, Cli_Domicilio, Cli_CPA, Cli_Localidad, Cli_Prov, \r\n"
                         "Cli_Tel, Cli_Fax, Cli_Celular, Cli_Email, Cli_Licencia, Cli_CUIT, Cli_TipoIva, \r\n"
                         "Cli_FInstalacion, Cli_Migracion, \r\n"
                         "Cli_Interfaces, Cli_Saldo, 'WebPwd' as Cli_WebPwd \r\n"
                         "From Clientes \r\n"
                         "where Cli_Estado = 1 \r\n"
                         // each side of the OR on its own index
                         "AND (EXISTS (SELECT 1 FROM Prefacturas WHERE Pre_Familia = Cli_Cod) \r\n"
                         "  OR EXISTS (SELECT 1 FROM Prefacturas WHERE Pre_Cliente = Cli_Cod)) \r\n"
                         "order by cli_cod \r\n");
}

// The inner joins drop a voucher whose customer, seller, VAT condition, province or payment terms
// are not found, while the left joins keep one without lines or card, with nulls in those columns.
// Only the last four characters of a card number leave the database: one ending in 1234 comes out
// as XXXX-XXXX-XXXX-1234. Ordering by FVen_Id before Item_Id keeps each voucher's rows together.
bd::RS clsRece::getFacturas(const QString&, const QString&, const QDate& pDesde)
{
    // the page lists each line's total: they add up to the voucher's
    return clsItems::TotalesQueSumanLaCabecera(consultaONada(
        "SELECT FVen_Id, FVen_Tipo, FVen_Tipo as Tipo2, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_CondiPago, FVen_RazSocial, \r\n"
        "FVen_CUIT, CP_Desc, FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, \r\n"
        "FVen_TasaIva, FVen_Iva, FVen_Total, Fven_Leyenda, A.Cli_Imputacion, A.Cli_CondiPago, IVA_Desc, \r\n"
        "A.Cli_FacDomicilio, A.Cli_FacCPA, A.Cli_FacLocalidad, B.Prov_Nombre, A.Cli_Tarjeta, Tarj_Desc, \r\n"
        "CASE WHEN A.Cli_NroTarjeta IS NULL THEN NULL WHEN A.Cli_NroTarjeta = '' THEN '' \r\n"
        " WHEN length(A.Cli_NroTarjeta) <= 4 THEN 'XXXX-XXXX-XXXX-' || A.Cli_NroTarjeta \r\n"
        " ELSE 'XXXX-XXXX-XXXX-' || substr(A.Cli_NroTarjeta, length(A.Cli_NroTarjeta) - 3) END as Cli_NroTarjeta, \r\n"
        "Ven_Desc, Item_Factura, Item_Cliente, G.Cli_Nombre as CliItem, Item_Desc, Item_Precio, Item_Total, \r\n"
        "FVen_Banelco, A.Cli_Saldo, FVen_Cae, FVen_CaeVto, fven_fecha as Fac_FechaFac, \r\n"
        "Fven_RapiP, FVen_Empresa, Item_Cantidad \r\n"
        "From Ventas \r\n"
        "inner join Clientes A on Fven_Cliente = A.Cli_Cod \r\n"
        "inner join Vendedor on A.Cli_Vendedor = Ven_ID \r\n"
        "inner join Iva on A.Cli_TipoIva = Iva_Id \r\n"
        "inner join Provincias B on A.Cli_FacProv = B.Prov_Id \r\n"
        "left join items on FVen_Id = Item_Factura \r\n"
        "inner join Condipago on FVen_Condipago = Cp_Id \r\n"
        "left join Tarjetas on A.Cli_tarjeta = Tarj_Id \r\n"
        "left join Clientes G on Item_Cliente = G.Cli_Cod \r\n"
        "Where FVen_Fecha >= ? and FVen_Total > 0 \r\n"
        " and (FVen_Tipo = 'A' or FVen_Tipo = 'B' or FVen_Tipo = 'C' \r\n"
        "   or FVen_Tipo = 'X' or FVen_Tipo = 'Y' or FVen_Tipo = 'Z') \r\n"
        "order by FVen_Fecha, fven_tipo, FVen_Nro, FVen_Id, Item_Id \r\n",
        {bd::pFecha("Desde", pDesde.startOfDay())}));
}

// Works in stages, and any failure before the UPDATE leaves the database untouched: parse the
// values, turn the issuer's CUIT into company ids, build the barcode, find the one matching
// voucher, then write under the same conditions.
bool clsRece::ActualizoCAE(const QString& pCUITEmisor, const QString& pFDoc, const QString& pTipo, const QString& pPV,
                           const QString& pNdoc, const QString& pTipoDoc, const QString& pCUIT, const QString& pCAE,
                           const QString& pVtoCAE)
{
    const QDate fecha = QDate::fromString(pFDoc, "yyyyMMdd");
    const QDate vto = QDate::fromString(pVtoCAE, "yyyyMMdd");
    // The length is checked as well because the expiry's text, not just the parsed date, goes into
    // the barcode.
    if (!fecha.isValid() || pVtoCAE.size() != 8 || !vto.isValid()) return false;
    // Gives -1 for a blank, a sign, any other non-digit, an overflow or a value above the maximum.
    // Zero-filled fields are fine: "00000042" gives 42.
    auto numero = [](const QString& t, qint64 maximo) -> qint64 {
        const QString s = t.trimmed();
        if (s.isEmpty()) return -1;
        for (QChar c : s)
            if (c < '0' || c > '9') return -1;
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        return ok && n <= maximo ? n : -1;
    };
    const qint64 nro = numero(pNdoc, 2147483647);
    const qint64 pv = numero(pPV, 99999);
    const qint64 codigo = numero(pTipo, 999);
    if (nro < 0 || pv < 0 || codigo <= 0) return false;
    // the letter whose authority code the line carries
    QString letra;
    for (const TipoComprobante& t : TipoComprobante::todos())
        if (t.fiscal() && t.CodigoAFIP == codigo) letra = QString(t.Letra);
    if (letra.isEmpty()) return false;
    // a voucher reads as authorised once it has a CAE: a blank or garbled one is not stored
    if (pCAE.isEmpty()) return false;
    for (QChar c : pCAE)
        if (c < '0' || c > '9') return false;

    // the issuer is the company whose CUIT heads the reply, stored with or without its dashes
    const QString emisor = DigitosCuit(pCUITEmisor);
    if (emisor.size() != 11) return false;
    // More than one company may carry the same CUIT, so all their ids take part in the search, and
    // the count of matches further down settles whether the voucher is unique.
    QStringList empresas;
    {
        bd::RS rs = conexion().consultar("SELECT Emp_Id, Emp_CUIT FROM Empresa");
        if (!rs) return false;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            if (DigitosCuit(rs->campo("Emp_CUIT").texto()) == emisor)
                empresas << QString::number(rs->campo("Emp_Id").entero());
    }
    if (empresas.isEmpty()) return false;
    // Built before the search so that a barcode that cannot be made stops the call with nothing
    // written.
    const QString codigoBarras = CodigoBarrasAFIP(emisor, CodigoComprobanteAFIP(letra), int(pv), pCAE, pVtoCAE);
    if (codigoBarras.isEmpty()) return false;

    // the reply's values reach the database only as parameters; the companies are numbers read above
    const QString coincide = "FVen_Empresa IN (" + empresas.join(',') + ") And FVen_PV = ? And FVen_Tipo = ? \r\n"
                             "And FVen_Nro = ? And FVen_Fecha >= ? And FVen_Fecha < ? \r\n";
    // The order must follow the markers in coincide, since the parameters are matched by position.
    // The dates form a half-open day: 20240315 takes in any time on 15 March and excludes midnight
    // of the 16th.
    const QList<bd::Parametro> serie{bd::pEntero("FVen_PV", int(pv)), bd::pTexto("FVen_Tipo", 1, letra),
                                     bd::pEntero("FVen_Nro", nro), bd::pFecha("Desde", fecha.startOfDay()),
                                     bd::pFecha("Hasta", fecha.addDays(1).startOfDay())};
    bd::RS rs = consultaONada("SELECT FVen_Id, FVen_CAE, FVen_CUIT FROM Ventas WHERE " + coincide, serie);
    if (!rs) return false;
    // the buyer compared as the request line wrote it, whatever form the CUIT was typed in
    const QString documento = pTipoDoc + pCUIT;
    int id = 0, hallados = 0;
    QString cuit, tenia;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // Compared here and not in the SQL because the stored text may have dashes or not;
        // DocumentoSolicitud brings it to the form of the request line.
        if (rece::DocumentoSolicitud(rs->campo("FVen_CUIT").texto()) != documento) continue;
        ++hallados;
        id = rs->campo("FVen_Id").entero();
        cuit = rs->campo("FVen_CUIT").texto();
        tenia = rs->campo("FVen_CAE").texto().trimmed();
    }
    // id, cuit and tenia hold the last match, so they mean something only when there was exactly
    // one.
    if (hallados != 1) return false;
    // the same reply read again has nothing to change; another CAE is never replaced
    if (!tenia.isEmpty()) return tenia == pCAE;

    // only the authorisation's columns, and only while the voucher is still that one without a CAE
    QList<bd::Parametro> ps{bd::pTexto("FVen_CAE", 20, pCAE), bd::pFecha("FVen_CAEVto", vto.startOfDay()),
                            bd::pTexto("FVen_AFIPCB", 42, codigoBarras), bd::pTexto("FVen_AFIPNW", 255, CodigoBarras(codigoBarras)),
                            bd::pEntero("FVen_Id", id)};
    // By position: the four SET values and the id come first, then serie for coincide, then the
    // buyer exactly as it was read. Adding a condition to the UPDATE means adding its parameter at
    // the same place.
    ps << serie << bd::pTexto("FVen_CUIT", 0, cuit);
    int filas = 0;
    if (!conexion().ejecutar("UPDATE Ventas SET FVen_CAE = ?, FVen_CAEVto = ?, FVen_AFIPCB = ?, FVen_AFIPNW = ? \r\n"
                             "WHERE FVen_Id = ? And " + coincide + "And COALESCE(FVen_CUIT, '') = COALESCE(?, '') \r\n"
                             "And COALESCE(TRIM(FVen_CAE), '') = ''",
                             ps, &filas))
        return false;
    // Zero rows means that the voucher no longer met the conditions when the UPDATE ran.
    if (filas == 1) return true;
    // stored meanwhile by another workstation: done only when it stored this same CAE
    bool ok = false;
    const QVariant ahora = conexion().valor("SELECT FVen_CAE FROM Ventas WHERE FVen_Id = ?", {bd::pEntero("FVen_Id", id)}, &ok);
    return ok && ahora.toString().trimmed() == pCAE;
}

// Uses the same CodigoBarras conversion as ActualizoCAE, applied to the digits already stored, so
// the CAE and the digits themselves stay as they were.
bool clsRece::RehagoCodigoBarras(int pId)
{
    bd::RS rs = consultaONada("SELECT FVen_AFIPCB FROM Ventas WHERE FVen_Id = ?", {bd::pEntero("FVen_Id", pId)});
    if (!rs) return false;
    int filas = 0;
    return conexion().ejecutar("UPDATE Ventas SET FVen_AFIPNW = ? WHERE FVen_Id = ?",
                               {bd::pTexto("FVen_AFIPNW", 255, CodigoBarras(rs->campo("FVen_AFIPCB").texto().trimmed())),
                                bd::pEntero("FVen_Id", pId)},
                               &filas)
           && filas == 1;
}
