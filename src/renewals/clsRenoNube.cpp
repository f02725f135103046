/*
 * Maps renewal records to their table on the cloud connection, inserts them and reads them back.
 * Saving and loading share one column table, so both follow the same fields and widths.
 */
#include "renewals/clsRenoNube.h"
#include "platform/fechas.h"

const marco::Tabla<clsRenoNube>& clsRenoNube::tabla()
{
    static const marco::Tabla<clsRenoNube> t = [] {
        marco::Tabla<clsRenoNube> t{"Renovaciones", "Reno_ID", &clsRenoNube::Id, {
            {"Reno_Fecha", &clsRenoNube::Fecha, marco::fechaVacia},
            {"Reno_Cli", &clsRenoNube::Cli},
            {"Reno_Version", &clsRenoNube::Version, 10, marco::cortado},
            {"Reno_Archivo", &clsRenoNube::Archivo, 50, marco::cortado},
            {"Reno_ClaveCli", &clsRenoNube::ClaveCli, 10, marco::cortado},
            {"Reno_Vto", &clsRenoNube::Vto, 4, marco::cortado},
            {"Reno_Log", &clsRenoNube::Log, 0}}};
        t.leerClave = true;
        return t;
    }();
    return t;
}

bool clsRenoNube::addRenovaciones()
{
    // A failed insert puts back the Id held before the call, so the object does not end up with
    // the key of a row that was not stored.
    const int antes = Id;
    if (insertar(*this, tabla())) return true;
    Id = antes;
    return false;
}

bd::RS clsRenoNube::getRenovaciones(const QString& condicion, const QString& orden)
{
    QString sql = "SELECT * FROM Renovaciones\r\n";
    if (!condicion.trimmed().isEmpty()) sql += "WHERE " + condicion + "\r\n";
    if (!orden.trimmed().isEmpty()) sql += "ORDER BY " + orden + "\r\n";
    bd::RS rs = consultaONada(sql);
    lecturaTerminada(tabla().nombre, rs != nullptr);
    // Only a single row fills the properties; with several, they keep their values and the caller
    // walks the returned rows.
    if (rs && rs->RecordCount() == 1) cargar(*this, tabla(), *rs);
    return rs;
}
