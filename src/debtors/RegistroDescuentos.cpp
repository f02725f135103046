#include "debtors/RegistroDescuentos.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "shell/ClaseDatos.h"

namespace descuentos {

namespace registrodescuentos_ {

// A connection of the session's own, for callers that hold none.
class Conexion : public ClaseDatos {};

} // namespace registrodescuentos_

UltimoMes UltimoMesDescuento(bd::Conexion& cn)
{
    UltimoMes r;
    bd::RS rs = cn.consultar("SELECT DMes_Ano, DMes_Mes FROM DescuentosMes ORDER BY DMes_Id DESC LIMIT 1");
    if (!rs) {
        r.error = cn.error().descripcion;
        return r;
    }
    r.ok = true;
    if (rs->RecordCount() == 0) return r;
    rs->MoveFirst();
    r.hay = true;
    r.Ano = rs->campo("DMes_Ano").entero();
    r.Mes = rs->campo("DMes_Mes").entero();
    return r;
}

UltimoMes UltimoMesDescuento()
{
    registrodescuentos_::Conexion c;
    return UltimoMesDescuento(c.conexion());
}

std::optional<QDateTime> MesGenerado(bd::Conexion& cn, int ano, int mes, qint64* id)
{
    if (id) *id = 0;
    bd::RS rs = cn.consultar("SELECT DMes_Fecha, DMes_Id FROM DescuentosMes WHERE DMes_Ano = ? AND DMes_Mes = ?",
                             {bd::pEntero("DMes_Ano", ano), bd::pEntero("DMes_Mes", mes)});
    if (!rs) return std::nullopt;
    if (rs->RecordCount() == 0) return QDateTime();
    rs->MoveFirst();
    if (id) *id = rs->campo(1).largo();
    return rs->campo(0).fechaHora();
}

bool TomarTurno(bd::Conexion& cn)
{
    return cn.motor() != bd::Motor::PostgreSQL || cn.consultar("SELECT pg_advisory_xact_lock(11007, 0)");
}

bool RegistrarMes(bd::Conexion& cn, int ano, int mes, int usuario, int cantidad, qint64* id)
{
    if (!cn.ejecutar("DELETE FROM DescuentosMes WHERE DMes_Ano = ? AND DMes_Mes = ?",
                     {bd::pEntero("DMes_Ano", ano), bd::pEntero("DMes_Mes", mes)}))
        return false;
    return cn.insertar("INSERT INTO DescuentosMes (DMes_Ano, DMes_Mes, DMes_Fecha, DMes_Usuario, DMes_Cantidad) "
                       "VALUES (?, ?, ?, ?, ?)",
                       {bd::pEntero("DMes_Ano", ano), bd::pEntero("DMes_Mes", mes),
                        bd::pFecha("DMes_Fecha", reloj::ahora()), bd::pEntero("DMes_Usuario", usuario),
                        bd::pEntero("DMes_Cantidad", cantidad)},
                       "DMes_Id", id);
}

bool OlvidarUltimo(bd::Conexion& cn)
{
    return cn.ejecutar("DELETE FROM DescuentosMes WHERE DMes_Id = (SELECT Max(DMes_Id) FROM DescuentosMes)");
}

std::optional<QDateTime> FacturacionIniciada(bd::Conexion& cn, const QDate& periodo)
{
    bd::RS rs = cn.consultar("SELECT Min(FA_Fecha) FROM FacturaAuto WHERE FA_Periodo = " + bd::Fecha(periodo));
    if (!rs) return std::nullopt;
    if (rs->RecordCount() == 0) return QDateTime();
    rs->MoveFirst();
    return rs->campo(0).fechaHora();
}

} // namespace descuentos
