#pragma once
// The workstation's session as the cloud database server sees it: the address it connects
// from, an identifier of the connection and the name the session presents. One open, no
// retry; the inspection fills the results it can and shows the "Ruv Izivu" box on a failure.
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"

class clsLogUserN : public ClaseDatos {
public:
    clsLogUserN();

    QString OutVerCompleta, OutInstancia, OutServ, OutVersion, OutPuerto, OutEsquema, OutProtocolo, OutTrasporte;
    QDateTime OutSeConecta = FechaNula();
    QString OutProg, OutPc, OutMac, OutIP;
    QString PC;
    int User = 0;
    QString MaC;
    QDateTime Fecha;
    int Id = 0;

    void VeoCnnSql();

    // The six dash-joined pairs of the identifier made of a session's process number and start.
    static QString paresDeSesion(qint64 pid, const QDateTime& inicio);
};
