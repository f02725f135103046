#include "platform/config.h"
#include "platform/rutas.h"
#include <QFile>
#include <QFileInfo>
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

namespace {
// The text of a key the office set; a null text when the key is missing or left empty
// (blanks only), which every reader turns into its default. A list written without quotes
// ("25,587"), which the file format hands over as a list, is read as written.
QString leer(const QString& clave)
{
    const QVariant v = ajustes()->value(clave);
    if (!v.isValid()) return {};
    const QString t = v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
    return t.trimmed().isEmpty() ? QString() : t;
}
} // namespace

QString texto(const QString& clave, const QString& defecto)
{
    const QString t = leer(clave);
    return t.isNull() ? defecto : t;
}

int entero(const QString& clave, int defecto)
{
    bool ok = false;
    const int n = leer(clave).trimmed().toInt(&ok);
    return ok ? n : defecto;
}

bool booleano(const QString& clave, bool defecto)
{
    const QString t = leer(clave);
    if (t.isNull()) return defecto;
    const QString s = t.trimmed().toLower();
    return s == "1" || s == "true" || s == "si" || s == "sí";
}

void escribir(const QString& clave, const QVariant& valor)
{
    ajustes()->setValue(clave, valor);
    ajustes()->sync();
}

QString archivoEstado()
{
    const QFileInfo f(archivo());
    return f.dir().filePath(f.completeBaseName() + ".estado.ini");
}

QString estado(const QString& clave, const QString& defecto)
{
    const QSettings s(archivoEstado(), QSettings::IniFormat);
    const QString t = s.value(clave).toString();
    return t.trimmed().isEmpty() ? defecto : t;
}

void guardarEstado(const QString& clave, const QVariant& valor)
{
    QSettings s(archivoEstado(), QSettings::IniFormat);
    s.setValue(clave, valor);
    s.sync();
}

QString TituloAplicacion() { return texto("General/Titulo", "Qel Rudodove - Administración"); }

} // namespace config
