#include "platform/config.h"
#include "platform/archivoini.h"
#include "platform/net/codificacion.h"
#include "platform/rutas.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSettings>
#include <optional>

namespace config {

namespace {
QString& rutaFijada() { static QString r; return r; }

// The file as last read; read again after recargar, fijarArchivo or escribir. Tasks on other
// threads read settings too.
QMutex& cerrojo() { static QMutex m; return m; }
std::optional<ini::Archivo>& leido() { static std::optional<ini::Archivo> a; return a; }

const ini::Archivo& ajustes()
{
    if (!leido()) {
        leido() = ini::Archivo::leer(archivo());
        // the file may hold secrets
        QFile::setPermissions(archivo(), QFile::ReadOwner | QFile::WriteOwner);
    }
    return *leido();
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
    QMutexLocker l(&cerrojo());
    rutaFijada() = ruta;
    leido().reset();
}

void recargar()
{
    QMutexLocker l(&cerrojo());
    leido().reset();
}

namespace {
// The text of a key the office set; a null text when the key is missing or left empty
// (blanks only), which every reader turns into its default.
QString leer(const QString& clave)
{
    QMutexLocker l(&cerrojo());
    const QString t = ajustes().valor(clave);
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
    QMutexLocker l(&cerrojo());
    const QString texto = valor.typeId() == QMetaType::QStringList ? valor.toStringList().join(u',') : valor.toString();
    ini::Archivo a = ini::Archivo::leer(archivo());
    if (!a.fijar(clave, texto)) {
        qWarning("config::escribir: %s no cabe en una línea", qPrintable(clave));
        return;
    }
    QSaveFile f(archivo());
    if (!f.open(QIODevice::WriteOnly)) return;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(a.bytes());
    if (f.commit()) leido() = a;
    else leido().reset();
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

// The settings file's reader, declared in archivoini.h.
namespace ini {

namespace {
// The value part of a setting line: the text after "=", blanks around it dropped, and a pair of
// double quotes enclosing it removed.
QString valorDeLinea(const QString& despuesDelIgual)
{
    const QString v = despuesDelIgual.trimmed();
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) return v.mid(1, v.size() - 2);
    return v;
}

// Group and key names are the same whatever their letter case, as the office's Windows
// programs read them: "[smtp]" is the SMTP group and "clavemaestra" the key ClaveMaestra.
bool mismoNombre(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// How a value is written so that valorDeLinea gives it back.
QString valorEscrito(const QString& valor)
{
    const bool entreComillas = valor.size() >= 2 && valor.startsWith(u'"') && valor.endsWith(u'"');
    if (valor != valor.trimmed() || entreComillas) return u'"' + valor + u'"';
    return valor;
}
} // namespace

Archivo::Linea Archivo::analizar(const QString& texto, const QString& grupo)
{
    Linea l{texto, grupo, {}, false};
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.startsWith(u';')) return l;
    if (t.startsWith(u'[')) {
        const qsizetype cierre = t.indexOf(u']');
        if (cierre > 0) {
            QString g = t.mid(1, cierre - 1).trimmed();
            // the name the example file gives the general group, which a bare "General" also names
            if (g.startsWith(u'%')) g.remove(0, 1);
            l.grupo = g;
            l.cabecera = true;
            return l;
        }
    }
    const qsizetype igual = texto.indexOf(u'=');
    if (igual <= 0) return l;
    // "Empresa1\Clave" under [AFIP] is how other writers spell "AFIP/Empresa1/Clave"
    const QString clave = texto.left(igual).trimmed().replace(u'\\', u'/');
    if (clave.isEmpty()) return l;
    l.clave = grupo.isEmpty() ? clave : grupo + u'/' + clave;
    return l;
}

Archivo::Archivo(const QByteArray& bytes)
{
    const QString texto = codif::desdeTextoGuardado(bytes);
    if (texto.contains(QStringLiteral("\r\n"))) fin_ = QStringLiteral("\r\n");
    QString grupo;
    for (const QString& t : codif::lineas(texto)) {
        lineas_.append(analizar(t, grupo));
        grupo = lineas_.last().grupo;
    }
}

Archivo Archivo::leer(const QString& ruta, bool* ok)
{
    QFile f(ruta);
    const bool abierto = f.open(QIODevice::ReadOnly);
    if (ok) *ok = abierto;
    return abierto ? Archivo(f.readAll()) : Archivo();
}

QString Archivo::valor(const QString& clave) const
{
    for (qsizetype i = lineas_.size() - 1; i >= 0; --i) {
        const Linea& l = lineas_[i];
        if (mismoNombre(l.clave, clave)) return valorDeLinea(l.texto.mid(l.texto.indexOf(u'=') + 1));
    }
    return {};
}

QStringList Archivo::claves() const
{
    QStringList r;
    for (const Linea& l : lineas_)
        if (!l.clave.isEmpty() && !r.contains(l.clave, Qt::CaseInsensitive)) r.append(l.clave);
    return r;
}

bool Archivo::fijar(const QString& clave, const QString& valor)
{
    if (valor.contains(u'\r') || valor.contains(u'\n')) return false;
    for (qsizetype i = lineas_.size() - 1; i >= 0; --i) {
        Linea& l = lineas_[i];
        if (!mismoNombre(l.clave, clave)) continue;
        l.texto = l.texto.left(l.texto.indexOf(u'=') + 1) + valorEscrito(valor);
        return true;
    }
    const qsizetype barra = clave.lastIndexOf(u'/');
    const QString grupo = barra < 0 ? QString() : clave.left(barra);
    const QString linea = clave.mid(barra + 1) + u'=' + valorEscrito(valor);
    // after the last line of the group that is not blank, so the group's next comment stays with it
    qsizetype donde = -1;
    for (qsizetype i = 0; i < lineas_.size(); ++i)
        if (mismoNombre(lineas_[i].grupo, grupo) && (lineas_[i].cabecera || !lineas_[i].texto.trimmed().isEmpty())) donde = i + 1;
    if (donde < 0 && grupo.isEmpty()) donde = 0;   // a key of no group goes before the first group
    if (donde >= 0) {
        lineas_.insert(donde, analizar(linea, grupo));
        return true;
    }
    if (!lineas_.isEmpty() && !lineas_.last().texto.trimmed().isEmpty()) lineas_.append(analizar(QString(), lineas_.last().grupo));
    lineas_.append(analizar(u'[' + grupo + u']', grupo));
    lineas_.append(analizar(linea, grupo));
    return true;
}

QByteArray Archivo::bytes() const
{
    QString t;
    for (const Linea& l : lineas_) t += l.texto + fin_;
    return t.toUtf8();
}

} // namespace ini
