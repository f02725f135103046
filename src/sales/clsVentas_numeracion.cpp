/*
 * Reads the numbering of the vouchers stored in Ventas: the next number of a series, the highest
 * number of a class within a company, and whether a number is already taken. UltA to UltC1 only
 * choose the class and hand over to ultima or ultimaHasta, which take their condition from
 * condicionClase and run through unValor, as ProxCpte does. Nothing here writes or locks, so a
 * returned number is not reserved. The ok pointer may be null; when given, it tells a failed query
 * from a genuine 0 or false.
 */
#include "sales/clsVentas.h"
#include "platform/anotipeado.h"

namespace clsVentas_numeracion {

// The letters of classes A, B and C, as the class queries name them.
QString condicionClase(QChar clase)
{
    switch (clase.toUpper().unicode()) {
    case 'A': return "(FVen_Tipo = 'A' Or FVen_Tipo = 'B' Or FVen_Tipo = 'C')";
    case 'B': return "(FVen_Tipo = 'x' Or FVen_Tipo = 'y' Or FVen_Tipo = 'z')";
    case 'C': return "(FVen_Tipo = 'k' Or FVen_Tipo = 'l' Or FVen_Tipo = 'm')";
    // An empty condition marks an unknown class. HayFac tests for it before building its query;
    // the other callers pass a fixed letter.
    default: return {};
    }
}

// A whole number or NULL from a query of one value; *hay false for NULL.
qint64 unValor(bd::Conexion& cn, const QString& sql, const QList<bd::Parametro>& ps, bool* ok, bool* hay)
{
    // Max over no rows still returns one row, holding NULL, so hay tells an empty set from a real
    // number; the NULL itself converts to 0.
    const QVariant v = cn.valor(sql, ps, ok);
    *hay = !v.isNull();
    return v.toLongLong();
}

} // namespace clsVentas_numeracion

// COALESCE makes an empty series start at 1, and a series ending at 41 gives 42. A return of 0
// therefore means that the query failed.
int clsVentas::ProxCpte(int pEmpresa, int pPV, const QString& pTipo, bool* ok)
{
    bool bien = false, hay = false;
    const qint64 n = clsVentas_numeracion::unValor(
        conexion(),
        "Select COALESCE(max(Fven_Nro),0) + 1 from Ventas Where fven_empresa = ?\r\nand fven_pv = ?\r\nand fven_tipo = ?\r\n",
        {bd::pEntero("FVen_Empresa", pEmpresa), bd::pEntero("FVen_PV", pPV), bd::pTexto("FVen_Tipo", 0, pTipo)}, &bien, &hay);
    if (ok) *ok = bien && hay;
    return bien && hay ? int(n) : 0;
}

namespace clsVentas_numeracion {
int ultima(clsVentas& v, QChar clase, int empresa, bool* ok)
{
    bool bien = false, hay = false;
    // The maximum spans the three letters of the class and every FVen_PV of the company. A class
    // with no vouchers gives 0 with ok true.
    const qint64 n = unValor(v.conexion(), "SELECT Max(FVen_Nro) From Ventas WHERE " + condicionClase(clase) + " And FVen_Empresa = ?",
                             {bd::pEntero("FVen_Empresa", empresa)}, &bien, &hay);
    if (ok) *ok = bien;
    return bien && hay ? int(n) : 0;
}

int ultimaHasta(clsVentas& v, QChar clase, int empresa, const QString& ano, bool* ok)
{
    // "31/12/" and the year as a date reads it: "25" is 2025, never the year 25
    const std::optional<int> a = AnoTipeado(ano);
    const QDate d = a ? QDate(*a, 12, 31) : QDate();
    if (!d.isValid()) {
        if (ok) *ok = false;
        return 0;
    }
    bool bien = false, hay = false;
    const qint64 n = unValor(v.conexion(),
                             "SELECT Max(FVen_Nro) From Ventas \r\nWHERE " + condicionClase(clase)
                                 + "\r\nAnd FVen_Empresa = ?\r\nAnd FVen_Fecha < ?\r\n",
                             {bd::pEntero("FVen_Empresa", empresa), bd::pFecha("FVen_Fecha", d.startOfDay())}, &bien, &hay);
    if (ok) *ok = bien;
    if (!bien) return 0;
    // With no voucher before the limit the answer is 1, where ultima gives 0.
    return hay ? int(n) : 1;
}
} // namespace clsVentas_numeracion

int clsVentas::UltA(int pEmpresa, bool* ok) { return clsVentas_numeracion::ultima(*this, u'A', pEmpresa, ok); }
int clsVentas::UltB(int pEmpresa, bool* ok) { return clsVentas_numeracion::ultima(*this, u'B', pEmpresa, ok); }
int clsVentas::UltC(int pEmpresa, bool* ok) { return clsVentas_numeracion::ultima(*this, u'C', pEmpresa, ok); }
int clsVentas::UltA1(int pEmpresa, const QString& pAno, bool* ok) { return clsVentas_numeracion::ultimaHasta(*this, u'A', pEmpresa, pAno, ok); }
int clsVentas::UltB1(int pEmpresa, const QString& pAno, bool* ok) { return clsVentas_numeracion::ultimaHasta(*this, u'B', pEmpresa, pAno, ok); }
int clsVentas::UltC1(int pEmpresa, const QString& pAno, bool* ok) { return clsVentas_numeracion::ultimaHasta(*this, u'C', pEmpresa, pAno, ok); }

bool clsVentas::HayFac(int pEmpresa, const QString& pClase, int pNro, bool* ok)
{
    // Anything but one known letter is answered with false and ok true, without a query: it is not
    // a failure.
    const QString cond = pClase.size() == 1 ? clsVentas_numeracion::condicionClase(pClase[0]) : QString();
    if (cond.isEmpty()) {
        if (ok) *ok = true;
        return false;
    }
    bd::RS rs = conexion().consultar("SELECT FVen_Id FROM Ventas WHERE " + cond + " And FVen_Nro = ? And FVen_Empresa = ? LIMIT 1",
                                     {bd::pEntero("FVen_Nro", pNro), bd::pEntero("FVen_Empresa", pEmpresa)});
    if (ok) *ok = rs != nullptr;
    return rs && rs->RecordCount() > 0;
}
