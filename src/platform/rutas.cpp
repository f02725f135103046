#include "platform/rutas.h"
#include "platform/config.h"
#include <QCoreApplication>
#include <QDir>

namespace rutas {

namespace {
QString& fijada() { static QString r; return r; }
}

QString RutaPrograma()
{
    if (!fijada().isEmpty()) return fijada();
    QString env = qEnvironmentVariable("QEL_HOME");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void fijarRutaPrograma(const QString& ruta)
{
    fijada() = ruta;
    config::recargar();
}

QString CarpetaUnidad(QChar letra)
{
    QChar l = letra.toUpper();
    QString c = config::texto(QString("Unidades/%1").arg(l));
    if (c.isEmpty()) c = QDir(RutaPrograma()).filePath(QString(l));
    return QDir::cleanPath(c);
}

QString CarpetaCompartida(const QString& dentro, const QString& raiz)
{
    const QString carpeta = kCarpetaCompartida.mid(2);   // what follows the drive letter
    return Mapear(raiz + carpeta + dentro);
}

QString Mapear(const QString& rutaWindows)
{
    QString r = rutaWindows;
    r.replace('\\', '/');
    if (r.size() >= 2 && r[1] == ':' && r[0].isLetter()) {
        QString resto = r.mid(2);
        while (resto.startsWith('/')) resto = resto.mid(1);
        return QDir::cleanPath(CarpetaUnidad(r[0]) + '/' + resto);
    }
    if (QDir::isAbsolutePath(r)) return QDir::cleanPath(r);
    return QDir::cleanPath(RutaPrograma() + '/' + r);
}

} // namespace rutas
