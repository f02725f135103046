#include "platform/config.h"
#include "platform/rutas.h"
#include <QFile>
#include <QSettings>
#include <memory>

namespace config {

namespace {
QString& rutaFijada() { static QString r; return r; }
std::unique_ptr<QSettings>& ajustes()
{
    static std::unique_ptr<QSettings> s;
    if (!s) {
        s = std::make_unique<QSettings>(archivo(), QSettings::IniFormat);
        // the file may hold secrets
        QFile::setPermissions(archivo(), QFile::ReadOwner | QFile::WriteOwner);
    }
    return s;
}
} // namespace

QString archivo()
{
    if (!rutaFijada().isEmpty()) return rutaFijada();
    QString env = qEnvironmentVariable("QEL_CONFIG");
    if (!env.isEmpty()) return env;
    return rutas::RutaPrograma() + "/qel.ini";
}

void fijarArchivo(const QString& ruta)
{
    rutaFijada() = ruta;
    ajustes().reset();
}

void recargar() { ajustes().reset(); }

QString texto(const QString& clave, const QString& defecto)
{
    return ajustes()->value(clave, defecto).toString();
}

int entero(const QString& clave, int defecto)
{
    bool ok = false;
    int n = ajustes()->value(clave, defecto).toInt(&ok);
    return ok ? n : defecto;
}

bool booleano(const QString& clave, bool defecto)
{
    QVariant v = ajustes()->value(clave);
    if (!v.isValid()) return defecto;
    QString s = v.toString().trimmed().toLower();
    return s == "1" || s == "true" || s == "si" || s == "sí";
}

void escribir(const QString& clave, const QVariant& valor)
{
    ajustes()->setValue(clave, valor);
    ajustes()->sync();
}

QString TituloAplicacion() { return texto("General/Titulo", "Qel Rudodove - Administración"); }

} // namespace config
