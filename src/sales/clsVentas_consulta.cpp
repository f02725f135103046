#include "sales/clsVentas.h"

namespace ventas_consulta {

// The three letters of a class of the lookup (1 A, 2 B, 3 N, 4 C, 5 M); empty for any other.
QString LetrasClase(int clase)
{
    switch (clase) {
    case 1: return "'A','B','C'";
    case 2: return "'X','Y','Z'";
    case 3: return "'F','G','H'";
    case 4: return "'K','L','M'";
    case 5: return "'P','Q','R'";
    default: return {};
    }
}

} // namespace ventas_consulta

bool clsVentas::AnuloFactura(int Id)
{
    bd::Conexion& cn = conexion();
    bd::Transaccion t(cn);
    if (!t.ok()) return false;
    int filas = 0;
    if (!cn.ejecutar("UPDATE Ventas SET FVen_BaseImponible = 0, FVen_Cliente = 0, FVen_RazSocial = '', "
                     "FVen_CUIT = '', FVen_TasaIva = 0, FVen_Impresa = 1, FVen_Leyenda = '0', FVen_Iva = 0, "
                     "FVen_Total = 0 WHERE FVen_Id = ? AND TRIM(COALESCE(FVen_CAE, '')) = ''",
                     {bd::pEntero("FVen_Id", Id)}, &filas))
        return false;
    // a voucher that is not there was not voided; one the tax authority authorised (it has a
    // CAE) is undone only by a credit note, never emptied here
    if (filas < 1) return false;
    if (!cn.ejecutar("UPDATE Items SET Item_Cliente = 0, Item_Desc = '', Item_Precio = 0, Item_Iva = 0, "
                     "Item_Total = 0 WHERE Item_Factura = ?",
                     {bd::pEntero("Item_Factura", Id)}))
        return false;
    return t.confirmar();
}

bd::RS clsVentas::BuscoFactura(int Clase, int PV, int Nro, int Empresa)
{
    const QString letras = ventas_consulta::LetrasClase(Clase);
    if (letras.isEmpty()) return {};
    return consultaONada("SELECT * FROM Ventas WHERE FVen_Tipo IN (" + letras + ") AND FVen_Nro = ? AND FVen_PV = ? "
                         "AND FVen_Empresa = ? ORDER BY FVen_Tipo, FVen_Id",
                         {bd::pEntero("FVen_Nro", Nro), bd::pEntero("FVen_PV", PV), bd::pEntero("FVen_Empresa", Empresa)});
}

std::optional<QDateTime> clsVentas::FechaAnterior(int Empresa, const QString& Clase, int Nro)
{
    const QString c = Clase.trimmed().toUpper();
    const QString letras = c == "A" ? ventas_consulta::LetrasClase(1)
                         : c == "B" ? ventas_consulta::LetrasClase(2)
                         : c == "C" ? ventas_consulta::LetrasClase(4) : QString();
    if (letras.isEmpty()) return QDateTime();
    // below first, nearest first; then above, nearest first
    bd::RS rs = conexion().consultar(
        "SELECT FVen_Fecha FROM Ventas WHERE FVen_Tipo IN (" + letras + ") AND FVen_Empresa = ? AND FVen_Nro <> ? "
        "ORDER BY CASE WHEN FVen_Nro < ? THEN 0 ELSE 1 END, CASE WHEN FVen_Nro < ? THEN -FVen_Nro ELSE FVen_Nro END, "
        "FVen_Id LIMIT 1",
        {bd::pEntero("FVen_Empresa", Empresa), bd::pEntero("FVen_Nro", Nro), bd::pEntero("FVen_Nro", Nro),
         bd::pEntero("FVen_Nro", Nro)});
    if (!rs) return std::nullopt;
    if (rs->RecordCount() == 0) return QDateTime();
    rs->MoveFirst();
    return rs->campo("FVen_Fecha").fechaHora();
}
