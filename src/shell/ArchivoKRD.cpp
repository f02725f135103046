#include "shell/ArchivoKRD.h"
#include "platform/db/conexion.h"
#include "platform/net/codificacion.h"
#include "platform/rutas.h"
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace krd {

QString Ruta() { return rutas::RutaPrograma() + "/KRD.txt"; }

bool Leer(QStringList* lineas, QString* error)
{
    QFile f(Ruta());
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = "No se puede leer el archivo " + Ruta();
        return false;
    }
    QByteArray bytes = f.readAll();
    if (bytes.isEmpty()) {
        if (error) *error = QString("El archivo %1 está vacío y debe tener cinco líneas").arg(Ruta());
        return false;
    }
    // written by this program's window in Windows-1252, by hand (printf on a terminal, an
    // editor) mostly in UTF-8
    bool ok = true;
    QString texto = codif::desdeTextoGuardado(bytes, &ok);
    if (!ok) {
        if (error) *error = QString("El archivo %1 está en UTF-16 y termina a mitad de un carácter").arg(Ruta());
        return false;
    }
    QStringList l = texto.split('\n');
    for (QString& s : l) if (s.endsWith('\r')) s.chop(1);
    // a final line break does not make a sixth line
    if (!l.isEmpty() && l.last().isEmpty() && texto.endsWith('\n')) l.removeLast();
    if (l.size() < 5) {
        if (error)
            *error = QString("El archivo %1 tiene %2 %3 y debe tener cinco").arg(Ruta()).arg(l.size()).arg(l.size() == 1 ? "línea" : "líneas");
        return false;
    }
    if (lineas) *lineas = l.mid(0, 5);
    return true;
}

bool Escribir(const QStringList& v, QString* error)
{
    for (int i = 0; i < 5; ++i)
        if (!CaracterNoGuardable(v.value(i)).isEmpty()) {
            if (error) *error = QString("el valor de la línea %1 tiene un carácter que el archivo no puede guardar").arg(i + 1);
            return false;
        }
    QSaveFile f(Ruta());
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QString texto;
    for (int i = 0; i < 5; ++i) texto += v.value(i) + "\r\n";
    // the reader takes bytes that read as UTF-8 for UTF-8: text whose Windows-1252 bytes
    // happen to do so ("Ã±" is "ñ" in UTF-8) is written in UTF-8, so it reads back as typed
    QByteArray datos = codif::aWindows1252(texto);
    if (codif::desdeTextoGuardado(datos) != texto) datos = texto.toUtf8();
    f.write(datos);
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    QFile::setPermissions(Ruta(), QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

QString ArmarCadena(const QString& proveedor, const QString& usuario, const QString& clave,
                    const QString& servidor, const QString& catalogo)
{
    // a value holding ";" or a quote goes in quotes, or the connection would read it cut
    using bd::valorDeCadena;
    QString s = "Provider=" + valorDeCadena(proveedor) + ";Data Source=" + valorDeCadena(servidor);
    if (usuario.trimmed().isEmpty()) s += ";Persist Security Info=False";
    else s += ";User Id=" + valorDeCadena(usuario);
    if (!clave.trimmed().isEmpty()) s += ";Password=" + valorDeCadena(clave);
    if (!catalogo.trimmed().isEmpty()) s += ";Initial Catalog=" + valorDeCadena(catalogo);
    return s;
}

bool EsSQLite(const QString& proveedor) { return proveedor.trimmed().compare("SQLite", Qt::CaseInsensitive) == 0; }

QString ServidorConexion(const QString& proveedor, const QString& servidor)
{
    if (!EsSQLite(proveedor)) return servidor;
    QString carpeta = servidor.trimmed();
    // relative to the program, wherever it was started from
    if (carpeta.isEmpty() || QDir::isAbsolutePath(carpeta)) return servidor;
    return QDir::cleanPath(QDir(rutas::RutaPrograma()).filePath(carpeta));
}

QString CadenaDesdeLineas(const QStringList& l)
{
    return ArmarCadena(l.value(0), l.value(1), l.value(2), ServidorConexion(l.value(0), l.value(3)), l.value(4));
}

QString CaracterNoGuardable(const QString& valor)
{
    for (int i = 0; i < valor.size();) {
        // a line break would end the value there and shift every line after it
        if (valor[i] == u'\r' || valor[i] == u'\n') return valor.mid(i, 1);
        int largo = valor[i].isHighSurrogate() && i + 1 < valor.size() ? 2 : 1;
        QString c = valor.mid(i, largo);
        if (!codif::esWindows1252(c)) return c;
        i += largo;
    }
    return {};
}

} // namespace krd
