/*
 * Turns paths written the Windows way into paths of this disk. Mapear() splits off the drive
 * letter and CarpetaUnidad() gives its folder, from the settings or under the program's folder;
 * what lies on the shared drive then goes through EnDisco(), which looks for each part on the
 * disk.
 */
#include "platform/rutas.h"
#include "platform/config.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace rutas {

namespace {
QString& fijada() { static QString r; return r; }

QString unir(const QString& carpeta, const QString& nombre)
{
    return carpeta.endsWith('/') ? carpeta + nombre : carpeta + '/' + nombre;
}

// The entry of the folder whose name is "nombre" in some case; of several (a disk that holds
// "krd" and "Krd"), always the same one. Empty when there is none.
QString entradaDeOtraGrafia(const QString& carpeta, const QString& nombre)
{
    QString hallada;
    const QStringList entradas = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Keeps the smallest name in code order, since the answer must not hang on the order of the
    // listing: of "krd" and "Krd" it is "Krd".
    for (const QString& e : entradas)
        if (e.compare(nombre, Qt::CaseInsensitive) == 0 && (hallada.isEmpty() || e < hallada)) hallada = e;
    return hallada;
}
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
    // Set before the reload, so that a call to RutaPrograma() during it already gets the new
    // folder.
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
    const QString carpeta = kCarpetaCompartida.mid(3);   // what follows "T:\"
    return EnDisco(Mapear(raiz), carpeta + dentro);
}

QString EnDisco(const QString& base, const QString& relativa)
{
    QString r = relativa;
    r.replace('\\', '/');
    r = QDir::cleanPath(r);
    QString ruta = QDir::cleanPath(base);
    if (r.isEmpty() || r == ".") return ruta;
    // A path that exists as written is taken whole, without listing folders.
    if (QFileInfo::exists(unir(ruta, r))) return QDir::cleanPath(unir(ruta, r));
    // Goes false at the first part found in no case. With just "KRD" on the disk,
    // "krd/Nuevo/x.txt" gives "KRD/Nuevo/x.txt".
    bool buscar = true;
    for (const QString& parte : r.split('/', Qt::SkipEmptyParts)) {
        QString nombre = parte;
        if (buscar && parte != "." && parte != ".." && !QFileInfo::exists(unir(ruta, parte))) {
            nombre = entradaDeOtraGrafia(ruta, parte);
            // nothing of that name in any case: this part and the rest as given
            if (nombre.isEmpty()) {
                nombre = parte;
                buscar = false;
            }
        }
        ruta = unir(ruta, nombre);
    }
    return QDir::cleanPath(ruta);
}

QString CarpetaQueFalta(const QString& ruta)
{
    QString falta;
    // Climbs until a folder exists or the root is reached, so the last one noted is the outermost:
    // with only "/a" there, "/a/b/c/x.txt" gives "/a/b".
    for (QFileInfo c(QFileInfo(ruta).absolutePath()); !c.exists() && !c.isRoot(); c = QFileInfo(c.absolutePath()))
        falta = c.absoluteFilePath();
    return falta;
}

QString Mapear(const QString& rutaWindows)
{
    QString r = rutaWindows;
    r.replace('\\', '/');
    if (r.size() >= 2 && r[1] == ':' && r[0].isLetter()) {
        // Leading slashes go, so "D:x" and "D:\x" both start at the drive's folder.
        QString resto = r.mid(2);
        while (resto.startsWith('/')) resto = resto.mid(1);
        // the shared drive is found as the office's Windows disk finds it
        if (r[0].toUpper() == kCarpetaCompartida.at(0)) return EnDisco(CarpetaUnidad(r[0]), resto);
        return QDir::cleanPath(CarpetaUnidad(r[0]) + '/' + resto);
    }
    if (QDir::isAbsolutePath(r)) return QDir::cleanPath(r);
    return QDir::cleanPath(RutaPrograma() + '/' + r);
}

} // namespace rutas
