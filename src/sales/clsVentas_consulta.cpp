#include "sales/clsVentas.h"
#include "einvoice/AutorizacionComun.h"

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
    bool leido = false;
    const QVariant empresa = cn.valor("SELECT FVen_Empresa FROM Ventas WHERE FVen_Id = ?", {bd::pEntero("FVen_Id", Id)}, &leido);
    if (!leido || empresa.isNull()) return false;
    // a workstation asking the authority for the company's CAE may be sending this very voucher:
    // the void takes the company's turn, and while another holds it nothing is voided
    const int e = empresa.toInt();
    autorizacion::comun::Cerrojo turno(
        autorizacion::comun::Cerrojo::DeEmpresa(e, autorizacion::comun::AjustesEmpresa(e).puntoVenta));
    if (!turno.intentar()) {
        marco::decirNegativa(turno.error.isEmpty()
                                 ? QString("Otro puesto está pidiendo a la AFIP el CAE de comprobantes de la empresa %1: no se "
                                           "anuló el comprobante. Intente nuevamente cuando termine.")
                                       .arg(e)
                                 : "No se pudo tomar el turno de la empresa " + QString::number(e)
                                       + ": no se anuló el comprobante.\r\n" + turno.error);
        return false;
    }
    const bool pg = cn.motor() == bd::Motor::PostgreSQL;
    QString negativa;
    const bool hecho = bd::conReintento(cn, [&] {
        negativa.clear();
        bd::Transaccion t(cn);
        if (!t.ok()) return false;
        // the voucher held to the commit (SQLite: the transaction's write lock): a note being
        // stored against it is waited for, and counted below
        bd::RS rs = cn.consultar("SELECT FVen_CAE FROM Ventas WHERE FVen_Id = ?" + QString(pg ? " FOR UPDATE" : ""),
                                 {bd::pEntero("FVen_Id", Id)});
        // a voucher that is not there was not voided; one the tax authority authorised (it has
        // a CAE) is undone only by a credit note, never emptied here
        if (!rs || rs->RecordCount() != 1) return false;
        if (!rs->campo("FVen_CAE").texto().trimmed().isEmpty()) {
            // another workstation's request got it after the user chose the voucher
            negativa = QString::fromUtf8("El comprobante obtuvo su CAE mientras tanto: está autorizado y no se puede anular.\r\n"
                                         "Para dejarlo sin efecto emita una Nota de Crédito.");
            return false;
        }
        // its request went out and the answer never came: the authority may hold it under that
        // number, and an emptied voucher could no longer be recognised there
        const std::optional<int> pedido = autorizacion::comun::NumeroPedidoSinRespuesta(cn, Id);
        if (!pedido) return false;
        if (*pedido > 0) {
            negativa = autorizacion::comun::NoSeAnulaSinRespuesta(*pedido);
            return false;
        }
        // a stored note corrects this voucher: emptied, the note would correct nothing
        bd::RS notas = cn.consultar("SELECT FVen_Tipo, FVen_PV, FVen_Nro FROM CompAsociados INNER JOIN Ventas ON "
                                    "FVen_Id = CAsoc_Factura WHERE CAsoc_AsocId = ? ORDER BY FVen_Id",
                                    {bd::pEntero("CAsoc_AsocId", Id)});
        if (!notas) return false;
        if (notas->RecordCount() > 0) {
            notas->MoveFirst();
            negativa = QString("La nota %1 %2-%3 grabada se refiere a este comprobante: no se puede anular.")
                           .arg(notas->campo("FVen_Tipo").texto())
                           .arg(notas->campo("FVen_PV").entero(), 4, 10, QChar(u'0'))
                           .arg(notas->campo("FVen_Nro").entero(), 8, 10, QChar(u'0'));
            return false;
        }
        int filas = 0;
        if (!cn.ejecutar("UPDATE Ventas SET FVen_BaseImponible = 0, FVen_Cliente = 0, FVen_RazSocial = '', "
                         "FVen_CUIT = '', FVen_TasaIva = 0, FVen_Impresa = 1, FVen_Leyenda = '0', FVen_Iva = 0, "
                         "FVen_Total = 0 WHERE FVen_Id = ? AND TRIM(COALESCE(FVen_CAE, '')) = ''",
                         {bd::pEntero("FVen_Id", Id)}, &filas)
            || filas < 1)
            return false;
        if (!cn.ejecutar("UPDATE Items SET Item_Cliente = 0, Item_Desc = '', Item_Precio = 0, Item_Iva = 0, "
                         "Item_Total = 0 WHERE Item_Factura = ?",
                         {bd::pEntero("Item_Factura", Id)}))
            return false;
        // the voided header tells whether the void is stored when the commit's answer is lost:
        // a voucher that already read so is voided either way
        return t.confirmar([&] {
            return bd::filaGrabada("SELECT COUNT(*) FROM Ventas WHERE FVen_Id = ? AND FVen_Cliente = 0 "
                                   "AND FVen_Total = 0 AND FVen_BaseImponible = 0 AND FVen_Iva = 0 "
                                   "AND FVen_RazSocial = '' AND FVen_CUIT = '' AND FVen_Impresa <> 0",
                                   {bd::pEntero("FVen_Id", Id)});
        });
    });
    // told once the transaction has ended and the turn is let go, so no box holds the voucher
    // nor keeps another workstation's CAE request waiting
    turno.soltar();
    if (!hecho && !negativa.isEmpty()) marco::decirNegativa(negativa);
    return hecho;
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
