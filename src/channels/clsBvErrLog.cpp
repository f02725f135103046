/*
 * Writes and reads the Brevia load error rows over a connection the object opens for itself. The
 * public fields serve as the row buffer: a caller fills the texts before addErrLog, and
 * getBvErrLog fills them again when its query finds exactly one row. A failed insert is shown in
 * message boxes and returned as false.
 */
#include "channels/clsBvErrLog.h"
#include "platform/db/conexion.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"

// ConexionPropia is the first base in the class declaration, so its connection exists by the time
// ClaseDatos receives it.
clsBvErrLog::clsBvErrLog() : ConexionPropia(canales::AbrirNubePropia()), ClaseDatos(conexionPropia()) {}

bool clsBvErrLog::addErrLog()
{
    Fecha = reloj::ahora();
    const QString sql = "INSERT INTO BvErrLog (\r\nBvEl_Fecha,BvEl_Conex,BvEl_Archi,BvEl_Axion,BvEl_Error\r\n) VALUES (\r\n"
                        "?,?,?,?,?\r\n)";
    qint64 clave = 0;
    if (!conexion().insertar(sql,
                             {bd::pFecha("BvEl_Fecha", Fecha), bd::pTexto("BvEl_Conex", 100, bd::primeros(Conex, 100)),
                              bd::pTexto("BvEl_Archi", 100, bd::primeros(Archi, 100)),
                              bd::pTexto("BvEl_Axion", 50, bd::primeros(Axion, 50)),
                              bd::pTexto("BvEl_Error", 1000, bd::primeros(Error, 1000))},
                             "BvEl_Id", &clave)) {
        ui::MsgBox(QString::number(conexion().error().numero) + " " + conexion().error().descripcion);
        ui::MsgBox(sql);
        return false;
    }
    Id = int(clave);
    return true;
}

// Null covers both a failed query and one without rows. The arguments go in without their
// keywords: condicion "BvEl_Id = 7" with a blank orden gives a query that ends at its WHERE line.
bd::RS clsBvErrLog::getBvErrLog(const QString& condicion, const QString& orden)
{
    QString sql = "SELECT * FROM BvErrLog \r\n";
    if (!condicion.trimmed().isEmpty()) sql += "WHERE " + condicion + "\r\n";
    if (!orden.trimmed().isEmpty()) sql += "ORDER BY " + orden + "\r\n";
    bd::RS rs = conexion().consultar(sql);
    if (!rs || rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    if (rs->RecordCount() == 1) {
        Id = (*rs)["BvEl_Id"].entero();
        const QDateTime f = (*rs)["BvEl_Fecha"].fechaHora();
        Fecha = FechaONula(f);
        Conex = (*rs)["BvEl_Conex"].texto();
        Archi = (*rs)["BvEl_Archi"].texto();
        Axion = (*rs)["BvEl_Axion"].texto();
        Error = (*rs)["BvEl_Error"].texto();
    }
    return rs;
}
