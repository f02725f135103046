/*
 * Turns the current row of a recordset into one line of comma-separated text, for a customer, an
 * invoice item or a customer's status change. Each line function reads its columns by name, passes
 * them through the small formatting helpers, and hands the list to lineaCSV, which quotes where
 * needed. Position alone identifies a field, since no header is written here, so the order of each
 * list is part of the format. The recordset must already stand on a row; nothing here moves it.
 */
#include "einvoice/clsRece.h"
#include "platform/fechas.h"

namespace rece {

namespace web_detalle {

// A column written as stored; NULL is an empty field.
QString plano(const bd::Valor& v) { return v.esNulo() ? QString() : v.texto(); }
// A NULL amount stays empty, so it can be told apart from a stored zero. With a comma as sep the
// field is quoted later by lineaCSV.
QString importe(const bd::Valor& v, const QString& sep) { return v.esNulo() ? QString() : ImporteGeneral(v.moneda(), sep); }
QString fecha(const bd::Valor& v) { return v.esNulo() ? QString() : FechaGeneral(v.fechaHora()); }
QString c(const bd::Valor& v) { return LimpiarC(v.texto()); }
QString cl(const bd::Valor& v) { return LimpiarCL(v.texto()); }

// The fields joined by commas, each one that holds a comma, a quote or a line break between
// quotes with its quotes doubled (RFC 4180): a decimal comma or a comma in a text is no column.
QString lineaCSV(const QStringList& campos)
{
    QStringList salida;
    salida.reserve(campos.size());
    for (const QString& f : campos) {
        // The field is copied before replace, which edits in place: say "hi" with its quotes
        // becomes "say ""hi""".
        if (f.contains(',') || f.contains('"') || f.contains('\r') || f.contains('\n'))
            salida << '"' + QString(f).replace('"', "\"\"") + '"';
        else
            salida << f;
    }
    return salida.join(',');
}

} // namespace web_detalle
using namespace web_detalle;

QString LineaCliente(const bd::Recordset& rs, const QString& sep, const QString& casilla)
{
    const QStringList campos = {
        plano(rs["Cli_Cod"]), plano(rs["Cli_Estado"]), c(rs["Cli_Nombre"]), c(rs["Cli_Domicilio"]),
        c(rs["Cli_CPA"]), c(rs["Cli_Localidad"]), plano(rs["Cli_Prov"]), c(rs["Cli_Tel"]), c(rs["Cli_Fax"]),
        c(rs["Cli_Celular"]), EmailWeb(rs["Cli_Email"].texto(), casilla), c(rs["Cli_Licencia"]), c(rs["Cli_CUIT"]),
        plano(rs["Cli_TipoIva"]), fecha(rs["Cli_FInstalacion"]), fecha(rs["Cli_Migracion"]),
        cl(rs["Cli_Interfaces"]), importe(rs["Cli_Saldo"], sep), ClaveWeb(), UsuarioWeb(rs["Cli_Cod"].largo())};
    return lineaCSV(campos);
}

QString LineaFactura(const bd::Recordset& rs, const QString& sep)
{
    QString servido, nombreServido;
    const bd::Valor itemCliente = rs["Item_Cliente"];
    // A stored 0 is sent as "0" with a fixed text in place of the name; NULL takes the other
    // branch and leaves the number empty.
    if (!itemCliente.esNulo() && itemCliente.largo() == 0) {
        servido = "0";
        nombreServido = "Verificar.";
    } else {
        servido = plano(itemCliente);
        nombreServido = cl(rs["CliItem"]);
    }
    const QString cae = rs["FVen_Cae"].texto();
    // The length is tested on the trimmed text, but a CAE of six or more characters goes out as
    // stored; a shorter or empty one is replaced by the fixed digits.
    const QString caeWeb = cae.trimmed().size() < 6 ? QString("12345678901234") : cae;
    const bd::Valor vto = rs["FVen_CaeVto"];
    QString vtoWeb;
    // FechaNula is the lowest date written: an earlier one is raised to it, while NULL stays
    // empty.
    if (!vto.esNulo()) vtoWeb = FechaGeneral(vto.fechaHora() < FechaNula() ? FechaNula() : vto.fechaHora());
    const bd::Valor nro = rs["FVen_Nro"];
    // The number is padded with zeros to eight digits, so 123 gives 0001-00000123; a longer one is
    // not cut. The prefix is constant.
    const QString nroFac = nro.esNulo() ? QString() : "0001-" + QString("%1").arg(nro.largo(), 8, 10, QChar('0'));
    const bd::Valor tasa = rs["FVen_TasaIva"];

    const QStringList campos = {
        plano(rs["FVen_Id"]), plano(rs["FVen_Tipo"]), plano(rs["Tipo2"]), plano(nro), fecha(rs["FVen_Fecha"]),
        plano(rs["FVen_Cliente"]), plano(rs["FVen_CondiPago"]), cl(rs["FVen_RazSocial"]), cl(rs["FVen_CUIT"]),
        plano(rs["CP_Desc"]), plano(rs["FVen_SitIva"]), plano(rs["FVen_Imputacion"]), plano(rs["FVen_Vendedor"]),
        importe(rs["FVen_BaseImponible"], sep), tasa.esNulo() ? QString() : NumeroGeneral(tasa.doble(), sep),
        importe(rs["FVen_Iva"], sep), importe(rs["FVen_Total"], sep), plano(rs["Fven_Leyenda"]),
        plano(rs["Cli_Imputacion"]), plano(rs["Cli_CondiPago"]), plano(rs["IVA_Desc"]), cl(rs["Cli_FacDomicilio"]),
        cl(rs["Cli_FacCPA"]), cl(rs["Cli_FacLocalidad"]), cl(rs["Prov_Nombre"]), plano(rs["Cli_Tarjeta"]),
        cl(rs["Tarj_Desc"]), cl(rs["Cli_NroTarjeta"]), cl(rs["Ven_Desc"]), plano(rs["Item_Factura"]), servido,
        nombreServido, cl(rs["Item_Desc"]), importe(rs["Item_Precio"], sep), importe(rs["Item_Total"], sep),
        plano(rs["FVen_Banelco"]), importe(rs["Cli_Saldo"], sep), caeWeb, vtoWeb, fecha(rs["Fac_FechaFac"]), nroFac,
        plano(rs["Fven_RapiP"]), plano(rs["FVen_Empresa"])};
    return lineaCSV(campos);
}

// Takes no decimal separator because none of its columns is an amount.
QString LineaBaja(const bd::Recordset& rs)
{
    return lineaCSV({plano(rs["Cli_Cod"]), plano(rs["Cli_Estado"]), plano(rs["Cli_Empresa"]), fecha(rs["Cli_FechaModi"])});
}

} // namespace rece
