/*
 * Asks the database connection who this session is and leaves the answer in the Out fields. On
 * PostgreSQL it reads the server version and the session's own row of pg_stat_activity, then
 * builds an identifier from the process number and start time; on another engine it uses the
 * workstation's own address and name. The fields are cleared first, so a failed call leaves no
 * values of an earlier one.
 */
#include "channels/clsLogUserN.h"
#include "platform/db/conexion.h"
#include "platform/net/red.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "shell/VerIPs.h"

clsLogUserN::clsLogUserN() : ClaseDatos(true) {}

// Takes four hex digits from the low 16 bits of pid and eight from the start in epoch seconds: pid
// 4660 and second 1700000000 make 12346553F100, returned as 12-34-65-53-F1-00. A pid of 70000 (hex
// 11170) keeps only 1170.
QString clsLogUserN::paresDeSesion(qint64 pid, const QDateTime& inicio)
{
    const QString hex = QString("%1%2")
                            .arg(quint64(pid) & 0xFFFF, 4, 16, QChar('0'))
                            .arg(quint64(inicio.toSecsSinceEpoch()) & 0xFFFFFFFFu, 8, 16, QChar('0'))
                            .toUpper();
    QStringList pares;
    for (int i = 0; i < 12; i += 2) pares << hex.mid(i, 2);
    return pares.join("-");
}

void clsLogUserN::VeoCnnSql()
{
    Fecha = reloj::ahora();
    MaC.clear();
    PC.clear();
    for (QString* s : {&OutIP, &OutMac, &OutPc, &OutProg, &OutTrasporte, &OutProtocolo, &OutEsquema, &OutPuerto,
                       &OutVersion, &OutServ, &OutInstancia, &OutVerCompleta})
        s->clear();
    User = 0;
    OutSeConecta = FechaNula();

    bd::Conexion& cn = conexion();
    auto falla = [&cn] {
        // A closed connection may carry no error of its own, so the box falls back to a fixed one.
        const bd::ErrorBD e = cn.error().hay() ? cn.error() : bd::ErrorBD{bd::ERR_CONEXION, "La conexión no está abierta."};
        ui::MsgBox("Error: " + QString::number(e.numero) + "\r\nDesc.: (" + e.descripcion
                       + ") \r\nProc.: Módulo de clase - clsLogUser - Function - VeoConexion ",
                   ui::vbCritical, "Ruv Izivu");
    };
    if (!cn.abierta()) { falla(); return; }
    if (cn.motor() != bd::Motor::PostgreSQL) {
        // a file database has no server session: the workstation describes itself
        OutIP = TraigoIP();
        OutPc = red::NombreEquipo();
        return;
    }
    bd::RS rs = cn.consultar("SELECT version() AS vercompleta");
    if (!rs || rs->RecordCount() == 0) { falla(); return; }
    OutVerCompleta = (*rs)["vercompleta"].texto();
    // The filter on pg_backend_pid() leaves just the row of the session that runs the query.
    rs = cn.consultar("SELECT host(inet_client_addr()) AS ip, inet_server_port() AS puerto, a.application_name AS prog, "
                      "a.backend_start AS inicio, a.pid AS pid "
                      "FROM pg_stat_activity a WHERE a.pid = pg_backend_pid()");
    if (!rs) { falla(); return; }
    if (rs->RecordCount() == 0) return;
    rs->MoveFirst();
    OutIP = (*rs)["ip"].texto();
    OutPuerto = (*rs)["puerto"].texto();
    OutProg = (*rs)["prog"].texto();
    OutPc = OutProg;
    OutSeConecta = (*rs)["inicio"].fechaHora().toLocalTime();
    // Epoch seconds do not depend on the time zone, so the start is passed without the local
    // conversion used for OutSeConecta.
    OutMac = paresDeSesion((*rs)["pid"].largo(), (*rs)["inicio"].fechaHora());
}
