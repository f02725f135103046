#include "collections/RecibosImputados.h"
#include "platform/db/conexion.h"

bool RecibosImputados::Leer(bd::Conexion& cn, int formaPago, const QDate& desde, const QDate& hasta)
{
    libres_.clear();
    bd::RS rs = cn.consultar("SELECT Pag_Cliente, Pag_Fecha, Pag_Importe FROM Pagos "
                             "WHERE Pag_FPago = ? AND Pag_Fecha >= ? AND Pag_Fecha < ?",
                             {bd::pEntero("Pag_FPago", formaPago), bd::pFecha("Desde", desde.startOfDay()),
                              bd::pFecha("Hasta", hasta.addDays(1).startOfDay())});
    if (!rs) return false;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        ++libres_[{(*rs)[0].entero(), (*rs)[1].fecha().toJulianDay(), (*rs)[2].moneda().crudo()}];
    return true;
}

bool RecibosImputados::Tomar(int cliente, const QDate& fecha, Moneda importe)
{
    auto it = libres_.find({cliente, fecha.toJulianDay(), importe.crudo()});
    if (it == libres_.end() || it->second == 0) return false;
    --it->second;
    return true;
}
