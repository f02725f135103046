/*
 * Either setter keeps its own text and fills the other by scanning the settings for letters A to
 * Z, so the pair reflects the settings as they were at the last set.
 */
#include "shell/clsDriveUNC.h"
#include "platform/config.h"

void clsDriveUNC::setDrive(const QString& unidad)
{
    drive_ = unidad;
    if (!drive_.endsWith(':')) drive_ += ':';
    unc_ = BuscarConexion(drive_, true);
}

void clsDriveUNC::setUNC(const QString& ruta)
{
    unc_ = ruta;
    drive_ = BuscarConexion(unc_, false);
}

QString clsDriveUNC::BuscarConexion(const QString& texto, bool porUnidad)
{
    const QString buscado = texto.toUpper();
    // When two letters hold the same share, the first in the alphabet wins.
    for (char l = 'A'; l <= 'Z'; ++l) {
        QString remoto = config::texto(QString("UnidadesRed/%1").arg(QChar(l)));
        if (remoto.isEmpty()) continue;
        QString local = QString(QChar(l)) + ':';
        if ((porUnidad ? local : remoto).toUpper() == buscado) return porUnidad ? remoto : local;
    }
    return QString();
}
