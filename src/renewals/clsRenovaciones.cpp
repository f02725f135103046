#include "renewals/clsRenovaciones.h"
#include "platform/fechas.h"
#include "platform/reloj.h"

namespace clsrenovaciones_ {

QDateTime hoySinHora() { return QDateTime(reloj::hoy(), QTime(0, 0)); }

// The customer renewed and the users who stored and changed the renewal.
const std::vector<marco::Referencia>& referencias()
{
    static const std::vector<marco::Referencia> r{marco::clienteDe("Ren_Cli"), marco::usuarioQueGraba("Ren_UserAlta"),
                                                  marco::usuarioQueGraba("Ren_UserModi")};
    return r;
}

// The columns an update writes: the creation stamp and its user stay as the insert left them.
// The record's date is when it was renewed (a months-based expiry counts from it): written only
// when the caller changed it, never stamped by an edit.
const marco::Tabla<clsRenovaciones>& tablaCambio()
{
    static const marco::Tabla<clsRenovaciones> t{"Renovaciones", "Ren_Id", &clsRenovaciones::Id, {
        {"Ren_Cli", &clsRenovaciones::Cli},
        {"Ren_Fecha", &clsRenovaciones::Fecha, marco::fechaVacia},
        {"Ren_NroCli", &clsRenovaciones::NroCli, 4},
        {"Ren_Comentario", &clsRenovaciones::Comentario, 50},
        {"Ren_Meses", &clsRenovaciones::Meses},
        {"Ren_FechaModi", &clsRenovaciones::FechaModi, marco::sello, marco::fechaVacia},
        {"Ren_UserModi", &clsRenovaciones::UserModi, marco::sello},
        {"Ren_Vto", &clsRenovaciones::Vto, 6}}, false, false, false, referencias()};
    return t;
}

} // namespace clsrenovaciones_

const marco::Tabla<clsRenovaciones>& clsRenovaciones::tabla()
{
    static const marco::Tabla<clsRenovaciones> t = [] {
        marco::Tabla<clsRenovaciones> t{"Renovaciones", "Ren_Id", &clsRenovaciones::Id, {
            {"Ren_Cli", &clsRenovaciones::Cli},
            {"Ren_Fecha", &clsRenovaciones::Fecha, marco::fechaVacia},
            {"Ren_NroCli", &clsRenovaciones::NroCli, 4},
            {"Ren_Comentario", &clsRenovaciones::Comentario, 50},
            {"Ren_Meses", &clsRenovaciones::Meses},
            {"Ren_FechaAlta", &clsRenovaciones::FechaAlta, marco::fechaVacia},
            {"Ren_FechaModi", &clsRenovaciones::FechaModi, marco::sello, marco::fechaVacia},
            {"Ren_UserAlta", &clsRenovaciones::UserAlta},
            {"Ren_UserModi", &clsRenovaciones::UserModi, marco::sello},
            {"Ren_Vto", &clsRenovaciones::Vto, 6}}};
        // the new key comes back into Id, so an update right after the insert addresses the
        // new row and not the one loaded before
        t.leerClave = true;
        t.referencias = clsrenovaciones_::referencias();
        return t;
    }();
    return t;
}

bool clsRenovaciones::addRenovaciones()
{
    FechaAlta = clsrenovaciones_::hoySinHora();
    FechaModi = FechaNula();
    UserModi = 0;
    return insertar(*this, tabla());
}

bool clsRenovaciones::updateRenovaciones()
{
    FechaModi = clsrenovaciones_::hoySinHora();
    return actualizar(*this, clsrenovaciones_::tablaCambio());
}

bd::RS clsRenovaciones::getRenovaciones(const QString& condicion, const QString& orden)
{
    bd::RS rs = consultaVigilada(textoSelect("Renovaciones", condicion, orden));
    lecturaTerminada(tabla().nombre, rs != nullptr);
    if (!rs || rs->RecordCount() == 0) return nullptr;
    if (rs->RecordCount() == 1) cargar(*this, tabla(), *rs);
    return rs;
}

bd::RS clsRenovaciones::leoRenovaciones(const QString& condicion, const QString& orden)
{
    QString sql = "SELECT Ren_Id, Ren_Cli, Ren_Fecha, Ren_NroCli, Ren_Comentario, Ren_Meses, Ren_Vto, "
                  "Ren_FechaAlta, Ren_FechaModi, Usuarios.User_Nombre as UAlta, UserModi.User_Nombre as UModi "
                  "FROM Renovaciones "
                  "INNER JOIN Usuarios on Ren_UserAlta = Usuarios.User_id "
                  "LEFT JOIN Usuarios as UserModi on Ren_UserModi = UserModi.User_id "
                  "WHERE " + condicion;
    if (!orden.trimmed().isEmpty()) sql += " ORDER BY " + orden;
    bd::RS rs = consultaVigilada(sql);
    if (!rs || rs->RecordCount() == 0) return nullptr;
    return rs;
}

bool clsRenovaciones::SistemaRenovado(int cliente)
{
    const QDate hoy = reloj::hoy();
    bd::RS rs = consultaVigilada(
        "SELECT Ren_Id FROM Renovaciones WHERE Ren_Cli = ? And Ren_FechaAlta BETWEEN ? And ?",
        {bd::pEntero("Ren_Cli", cliente), bd::pFecha("desde", QDateTime(QDate(hoy.year(), hoy.month(), 1), QTime(0, 0))),
         bd::pFecha("hasta", QDateTime(hoy, QTime(0, 0)))});
    // a failed query answers as renewed, the safe side for the callers
    if (!rs) return true;
    return rs->RecordCount() > 0;
}
