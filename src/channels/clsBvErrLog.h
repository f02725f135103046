#pragma once
// The Brevia channel's load error log: table BvErrLog of the cloud database. Texts are cut to
// their widths on write (connection and file 100, action 50, error 1000).
#include "channels/AperturaCanales.h"
#include "platform/fechas.h"

class clsBvErrLog : private ConexionPropia, public ClaseDatos {
public:
    clsBvErrLog();

    QString Error;
    QString Axion;
    QString Archi;
    QString Conex;
    QDateTime Fecha = FechaNula();
    int Id = 0;

    bool addErrLog();
    bd::RS getBvErrLog(const QString& condicion, const QString& orden);
};
