/*
 * Maps the links between a note and the voucher it refers to onto table CompAsociados, and looks
 * up candidate vouchers in Ventas. Insert, update and delete go through the shared store helpers,
 * driven by two column maps: one with CAsoc_AsocId and one without it for the update. The lookups
 * hand back rows and leave the object's properties alone, while getComprobante also loads them
 * when a single row matches.
 */
#include "sales/clsCompAsoc.h"
#include "sales/TipoComprobante.h"
#include <QStringList>

const marco::Tabla<clsCompAsoc>& clsCompAsoc::tabla()
{
    static const marco::Tabla<clsCompAsoc> t = [] {
        marco::Tabla<clsCompAsoc> r{"CompAsociados", "CAsoc_Id", &clsCompAsoc::Id, {
            {"CAsoc_Factura", &clsCompAsoc::Factura},
            {"CAsoc_Tipo", &clsCompAsoc::Tipo},
            {"CAsoc_PV", &clsCompAsoc::PV},
            {"CAsoc_Nro", &clsCompAsoc::Nro},
            {"CAsoc_AsocId", &clsCompAsoc::AsocID},
        }};
        // Makes the insert bring the generated CAsoc_Id back into Id.
        r.leerClave = true;
        return r;
    }();
    return t;
}

namespace clsCompAsoc_tablas {
// The update leaves the referred voucher's key as it was stored.
const marco::Tabla<clsCompAsoc>& update()
{
    static const marco::Tabla<clsCompAsoc> t{"CompAsociados", "CAsoc_Id", &clsCompAsoc::Id, {
        {"CAsoc_Factura", &clsCompAsoc::Factura},
        {"CAsoc_Tipo", &clsCompAsoc::Tipo},
        {"CAsoc_PV", &clsCompAsoc::PV},
        {"CAsoc_Nro", &clsCompAsoc::Nro},
    }};
    return t;
}
} // namespace clsCompAsoc_tablas

bool clsCompAsoc::addComprobante() { return insertar(*this, tabla()); }
bool clsCompAsoc::updateComprobante() { return actualizar(*this, clsCompAsoc_tablas::update()); }
bool clsCompAsoc::deleteComprobante() { return borrar(*this, tabla()); }

bd::RS clsCompAsoc::getComprobante(const QString& Condicion, const QString& Orden)
{
    // Both texts go into the statement as they come, so the caller must pass finished SQL, with
    // its values already quoted.
    QString sql = "SELECT * FROM CompAsociados\r\n";
    if (!Condicion.trimmed().isEmpty()) sql += "WHERE " + Condicion + "\r\n";
    if (!Orden.trimmed().isEmpty()) sql += "ORDER BY " + Orden + "\r\n";
    bd::RS rs = consultaONada(sql);
    // Several rows go back as they are, with the properties untouched.
    if (!rs || rs->RecordCount() != 1) return rs;
    struct { const char* col; int* p; } const campos[] = {
        {"CAsoc_Id", &Id}, {"CAsoc_Factura", &Factura}, {"CAsoc_Tipo", &Tipo}, {"CAsoc_PV", &PV}, {"CAsoc_Nro", &Nro}};
    // Columns are assigned one by one in this order, so a NULL in CAsoc_PV returns nothing with
    // Id, Factura and Tipo already holding the new row and PV and Nro the old one.
    for (const auto& c : campos) {
        const bd::Valor v = rs->campo(c.col);
        if (v.esNulo()) return nullptr;
        *c.p = v.entero();
    }
    return rs;
}

bd::RS clsCompAsoc::QueComprobante(int pCliente, int pEmpresa, int pPV, int pNro)
{
    return consultaONada("select * from ventas where FVen_Cliente= ?\r\nand FVen_Empresa= ?\r\nand FVen_pv= ?\r\nand FVen_nro= ?\r\n",
                         {bd::pEntero("FVen_Cliente", pCliente), bd::pEntero("FVen_Empresa", pEmpresa),
                          bd::pEntero("FVen_PV", pPV), bd::pEntero("FVen_Nro", pNro)});
}

bd::RS clsCompAsoc::QueComprobante(int pCliente, int pEmpresa, int pPV, int pNro, int pTipo)
{
    using E = TipoComprobante::Especie;
    // Without this check a kind such as 4 would fall through to NotaCredito below.
    if (pTipo < 1 || pTipo > 3) return {};
    const E especie = pTipo == 1 ? E::Factura : pTipo == 2 ? E::NotaDebito : E::NotaCredito;
    // The letters come from the voucher catalog, never from the caller, which is why they can be
    // written into the IN list while the numbers are bound.
    QStringList letras;
    for (const TipoComprobante& t : TipoComprobante::todos())
        if (t.Tipo == especie) letras << "'" + QString(t.Letra) + "'";
    return consultaONada("SELECT * FROM Ventas WHERE FVen_Cliente = ? AND FVen_Empresa = ? AND FVen_PV = ? AND FVen_Nro = ? "
                         "AND FVen_Tipo IN (" + letras.join(", ") + ") ORDER BY FVen_Id",
                         {bd::pEntero("FVen_Cliente", pCliente), bd::pEntero("FVen_Empresa", pEmpresa),
                          bd::pEntero("FVen_PV", pPV), bd::pEntero("FVen_Nro", pNro)});
}

bd::RS clsCompAsoc::LeoAfip(int pId)
{
    return consultaONada("select * from ventas where fven_id= ?", {bd::pEntero("FVen_Id", pId)});
}
