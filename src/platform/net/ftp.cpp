/*
 * Keeps an FTP session on one libcurl handle: connecting, listing, transfers and file commands.
 * conectar must succeed before the other operations, which otherwise fail with a message in
 * error_. An operation calls prepararOperacion to clear and refill the handle's options, adds its
 * own, and runs through ejecutar, which sets or clears error_. The current folder lives in
 * carpeta_ on this side; names are made absolute against it and sent whole, so no operation
 * depends on the folder the server was left in.
 */
#include "platform/net/ftp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>
#include <curl/curl.h>
#include <cstdio>

namespace net {

namespace {

CURL* ftpCurl(void* p) { return static_cast<CURL*>(p); }

// libcurl's write callback for listings, called once for each piece of the answer. Returning less
// than the size received would abort the transfer.
size_t ftpEscribirBytes(char* datos, size_t tam, size_t n, void* destino)
{
    static_cast<QByteArray*>(destino)->append(datos, qsizetype(tam * n));
    return tam * n;
}

size_t ftpEscribirArchivo(char* datos, size_t tam, size_t n, void* destino)
{
    auto* f = static_cast<QFile*>(destino);
    // A short write, as on a full disk, returns 0, and libcurl then ends the download with an
    // error.
    return f->write(datos, qint64(tam * n)) == qint64(tam * n) ? tam * n : 0;
}

size_t ftpLeerArchivo(char* datos, size_t tam, size_t n, void* origen)
{
    const qint64 leidos = static_cast<QFile*>(origen)->read(datos, qint64(tam * n));
    // Zero bytes tell libcurl the file has ended, so a read error needs the abort code to keep it
    // from passing as a complete upload.
    return leidos < 0 ? CURL_READFUNC_ABORT : size_t(leidos);
}

struct FtpIniciarCurl {
    FtpIniciarCurl() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// The server's date and time as it writes them, kept apart from this workstation's zone: a
// local time would be no time at all on a midnight the clock skips here.
QDateTime ftpFecha(const QDate& d, const QTime& t) { return QDateTime(d, t, Qt::UTC); }

// "20240105101200" or "20240105101200.123" (MLSD modify fact)
QDateTime ftpFechaMlsd(const QString& v)
{
    // A value too short for date and time gives an invalid date. Anything after the 14 digits,
    // such as ".123", is ignored.
    if (v.size() < 14) return QDateTime();
    return ftpFecha(QDate::fromString(v.left(8), QStringLiteral("yyyyMMdd")), QTime::fromString(v.mid(8, 6), QStringLiteral("HHmmss")));
}

int ftpMes(const QString& m)
{
    static const QStringList meses = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
    // An unknown month gives indexOf -1 and so 0, which makes the QDate built from it invalid.
    return int(meses.indexOf(m.toLower())) + 1;
}

// One line of a LIST answer, Unix or DOS form; false when it is neither.
bool ftpLineaList(const QString& linea, EntradaFtp* e)
{
    // Lines with owner and group are tried first, then those with an owner only. Both patterns
    // number their captures alike, so the code below reads either one.
    static const QRegularExpression formaUnix(QStringLiteral(
        R"(^([\-dlbcps])\S*\s+\d+\s+\S+\s+\S+\s+(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s(.+)$)"));
    static const QRegularExpression unixSinGrupo(QStringLiteral(
        R"(^([\-dlbcps])\S*\s+\d+\s+\S+\s+(\d+)\s+([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s(.+)$)"));
    static const QRegularExpression dos(QStringLiteral(
        R"(^(\d{2})-(\d{2})-(\d{2,4})\s+(\d{1,2}):(\d{2})\s*([AaPp][Mm])\s+(<DIR>|\d+)\s+(.+)$)"));

    auto m = formaUnix.match(linea);
    if (!m.hasMatch()) m = unixSinGrupo.match(linea);
    if (m.hasMatch()) {
        e->carpeta = m.captured(1) == QLatin1String("d");
        e->tamano = e->carpeta ? 0 : m.captured(2).toLongLong();
        QString nombre = m.captured(6);
        if (m.captured(1) == QLatin1String("l")) {
            // A link is listed as "actual -> v2"; only "actual", the name in this folder, is kept.
            const int flecha = int(nombre.indexOf(QLatin1String(" -> ")));
            if (flecha > 0) nombre = nombre.left(flecha);
        }
        e->nombre = nombre;
        const int mes = ftpMes(m.captured(3));
        const int dia = m.captured(4).toInt();
        const QString hy = m.captured(5);
        if (hy.contains(QLatin1Char(':'))) {
            // Recent entries carry no year: this year, or last year for a date still ahead.
            const QDate hoy = QDate::currentDate();
            QDate d(hoy.year(), mes, dia);
            // One day of slack allows for a server whose clock or zone runs ahead. On 10 March
            // 2024, "Mar 11" stays in 2024 and "Dec 31" becomes 2023.
            if (d > hoy.addDays(1)) d = QDate(hoy.year() - 1, mes, dia);
            // "HH" wants two digits, so "9:05" is padded to "09:05" first.
            e->fecha = ftpFecha(d, QTime::fromString(hy.rightJustified(5, QLatin1Char('0')), QStringLiteral("HH:mm")));
        } else {
            e->fecha = ftpFecha(QDate(hy.toInt(), mes, dia), QTime(0, 0));
        }
        return true;
    }
    m = dos.match(linea);
    if (m.hasMatch()) {
        int anio = m.captured(3).toInt();
        // Two-digit years turn at 70: 69 is 2069 and 70 is 1970.
        if (anio < 100) anio += anio < 70 ? 2000 : 1900;
        // The remainder makes 12 AM hour 0, and 12 PM becomes 0 + 12 = 12.
        int hora = m.captured(4).toInt() % 12;
        if (m.captured(6).toUpper() == QLatin1String("PM")) hora += 12;
        e->fecha = ftpFecha(QDate(anio, m.captured(1).toInt(), m.captured(2).toInt()), QTime(hora, m.captured(5).toInt()));
        e->carpeta = m.captured(7) == QLatin1String("<DIR>");
        e->tamano = e->carpeta ? 0 : m.captured(7).toLongLong();
        e->nombre = m.captured(8);
        return true;
    }
    return false;
}

// A name the listing may hand on: a plain name of the listed folder.
bool ftpNombreSimple(const QString& n)
{
    // Names come from the server, so those with a separator, a control character or a dot folder
    // are refused: joined to a path they would lead out of the listed folder.
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..")) return false;
    for (const QChar c : n)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127) return false;
    return true;
}

} // namespace

SesionFtp::SesionFtp()
{
    // A static local is built once, by the first session, and the language makes later or
    // simultaneous constructors wait for it.
    static FtpIniciarCurl iniciar;
}

SesionFtp::~SesionFtp()
{
    if (curl_) curl_easy_cleanup(ftpCurl(curl_));
    clave_.fill('\0');
}

bool SesionFtp::nombreValido(const QString& nombre)
{
    // CR or LF would end the FTP command and start another, and a NUL would cut the string handed
    // to libcurl. An empty name passes, so callers test for that themselves.
    for (const QChar c : nombre)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0) return false;
    return true;
}

bool SesionFtp::coincide(const QString& patron, const QString& nombre)
{
    QString p = patron;
    // As in DOS, "*.*" means every name, including those without a dot.
    if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    QString rx;
    for (const QChar c : p) {
        if (c == QLatin1Char('*')) rx += QLatin1String(".*");
        else if (c == QLatin1Char('?')) rx += QLatin1Char('.');
        else rx += QRegularExpression::escape(QString(c));
    }
    // The pattern must cover the whole name, in any case: "inf?.txt" matches "INF1.TXT" but not
    // "inf10.txt".
    const QRegularExpression re(QRegularExpression::anchoredPattern(rx),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(nombre).hasMatch();
}

QString SesionFtp::absoluta(const QString& nombre) const
{
    // With carpeta_ at "/ventas", "hoy.txt" becomes "/ventas/hoy.txt", while a name starting with
    // "/" ignores carpeta_. ".." is not resolved here and goes to the server as written.
    QString r = nombre.startsWith(QLatin1Char('/')) ? nombre : carpeta_ + QLatin1Char('/') + nombre;
    // "//a//b/" -> "/a/b"
    QStringList partes = r.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return QLatin1Char('/') + partes.join(QLatin1Char('/'));
}

QByteArray SesionFtp::url(const QString& rutaAbsoluta, bool esCarpeta) const
{
    // "%2F" makes the path absolute (from the server's root, not the login folder).
    QByteArray u = base_ + "/%2F";
    const QStringList partes = rutaAbsoluta.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (int i = 0; i < partes.size(); ++i) {
        if (i) u += '/';
        // Parts are encoded one by one so the slashes between them stay separators: the folder "/a
        // b/c" ends as "/%2Fa%20b/c/".
        u += QUrl::toPercentEncoding(partes[i]);
    }
    // The final slash is what makes libcurl take the path as a folder and not a file.
    if (esCarpeta && !partes.isEmpty()) u += '/';
    if (esCarpeta && partes.isEmpty()) u += '/';
    return u;
}

void SesionFtp::prepararOperacion()
{
    CURL* c = ftpCurl(curl_);
    // The reset clears every option but keeps the live connection, so the next operation can reuse
    // the login. It also drops the pointers to strings and buffers of the previous operation.
    curl_easy_reset(c);
    bufError_[0] = 0;
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, bufError_);
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario_.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, clave_.constData());
    // Goes to the target folder with a single CWD instead of one for each level.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
    // A transfer is given up after 120 seconds below one byte per second. There is no limit on
    // total time, so a large file may take as long as it needs.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 120L);
    // Keeps libcurl from using signals for its timeouts, which do not mix with threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // "*" bypasses a proxy for every host, even one set in the environment.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    // passive mode (EPSV, then PASV), never an active connection from the server
    curl_easy_setopt(c, CURLOPT_FTPPORT, static_cast<const char*>(nullptr));
    // an IPv4 address needs no IPv6 attempt; it also spares libcurl's pause on the data connection
    if (ipv4_) curl_easy_setopt(c, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
}

bool SesionFtp::ejecutar(const char* que)
{
    const CURLcode r = curl_easy_perform(ftpCurl(curl_));
    if (r == CURLE_OK) {
        error_.clear();
        return true;
    }
    // The buffer holds libcurl's detailed message, often with the server's answer; the generic
    // text for the code is used only when it is empty.
    const QString detalle = bufError_[0] ? QString::fromUtf8(bufError_) : QString::fromUtf8(curl_easy_strerror(r));
    error_ = QStringLiteral("%1: %2").arg(QString::fromUtf8(que), detalle);
    return false;
}

bool SesionFtp::conectar(const QString& servidor, const QString& usuario, const QString& clave)
{
    sinBiblioteca_ = false;
    // The earlier connection is closed before the new name is checked, so a bad server name also
    // leaves the session closed.
    if (curl_) {
        curl_easy_cleanup(ftpCurl(curl_));
        curl_ = nullptr;
    }
    QUrl u;
    u.setScheme(QStringLiteral("ftp"));
    u.setAuthority(servidor.trimmed(), QUrl::StrictMode);
    // The server may carry a port, as in "host:2121", but no path and no user: credentials come in
    // their own arguments.
    if (!u.isValid() || u.host().isEmpty() || !u.userInfo().isEmpty() || servidor.contains(QLatin1Char('/'))) {
        error_ = QStringLiteral("Nombre de servidor no válido: %1").arg(servidor);
        return false;
    }
    if (u.port() <= 0) u.setPort(21);
    // Only a literal IPv4 address parses as one; a host name leaves ipv4_ false and both families
    // open.
    ipv4_ = QHostAddress(u.host()).protocol() == QAbstractSocket::IPv4Protocol;
    base_ = u.toEncoded(QUrl::RemovePath | QUrl::StripTrailingSlash);
    usuario_ = usuario.toUtf8();
    clave_ = clave.toUtf8();
    carpeta_ = QStringLiteral("/");

    curl_ = curl_easy_init();
    if (!curl_) {
        // Lets a caller tell a library that would not start from a server that refused the
        // connection.
        sinBiblioteca_ = true;
        error_ = QStringLiteral("No se pudo iniciar la biblioteca de red");
        return false;
    }
    prepararOperacion();
    CURL* c = ftpCurl(curl_);
    const QByteArray raiz = base_ + '/';
    curl_easy_setopt(c, CURLOPT_URL, raiz.constData());
    // With no body wanted, the transfer stops after login and fetches no listing.
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (!ejecutar("Conexión")) {
        curl_easy_cleanup(c);
        curl_ = nullptr;
        return false;
    }
    char* inicio = nullptr;
    // libcurl owns the string behind inicio, so it is copied at once. A server whose entry path
    // does not start with "/" leaves carpeta_ at the root.
    if (curl_easy_getinfo(c, CURLINFO_FTP_ENTRY_PATH, &inicio) == CURLE_OK && inicio && *inicio == '/')
        carpeta_ = absoluta(QString::fromUtf8(inicio));
    return true;
}

bool SesionFtp::cerrar()
{
    if (!curl_) {
        error_ = QStringLiteral("No hay una conexión abierta");
        return false;
    }
    // Closing the handle ends the connection. A second call finds curl_ null and fails.
    curl_easy_cleanup(ftpCurl(curl_));
    curl_ = nullptr;
    error_.clear();
    return true;
}

bool SesionFtp::cambiarCarpeta(const QString& ruta)
{
    if (!curl_) { error_ = QStringLiteral("No hay una conexión abierta"); return false; }
    if (!nombreValido(ruta) || ruta.isEmpty()) { error_ = QStringLiteral("Carpeta no válida"); return false; }
    const QString destino = absoluta(ruta);
    prepararOperacion();
    const QByteArray u = url(destino, true);
    curl_easy_setopt(ftpCurl(curl_), CURLOPT_URL, u.constData());
    // Asks for the folder without its listing, only to learn whether the server lets us enter it.
    curl_easy_setopt(ftpCurl(curl_), CURLOPT_NOBODY, 1L);
    if (!ejecutar("Cambio de carpeta")) return false;
    // carpeta_ moves only after the server accepted the folder; a failed change leaves the old one
    // in force.
    carpeta_ = destino;
    return true;
}

// comando chooses both the request and the parser: "MLSD" is read as facts, while null leaves
// libcurl's default LIST, read by ftpLineaList. Entries are appended to todas.
bool SesionFtp::listarCon(const char* comando, QList<EntradaFtp>* todas)
{
    QByteArray datos;
    prepararOperacion();
    CURL* c = ftpCurl(curl_);
    const QByteArray u = url(carpeta_, true);
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    if (comando) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, comando);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, ftpEscribirBytes);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &datos);
    if (!ejecutar("Listado")) return false;

    const bool mlsd = comando != nullptr;
    for (QByteArray linea : datos.split('\n')) {
        if (linea.endsWith('\r')) linea.chop(1);
        if (linea.trimmed().isEmpty()) continue;
        const QString texto = QString::fromUtf8(linea);
        EntradaFtp e;
        if (mlsd) {
            // "type=file;size=1536;modify=20240105101200; name"
            const int blanco = int(texto.indexOf(QLatin1Char(' ')));
            if (blanco < 0) continue;
            // The first blank ends the facts and the rest is the name, so names with spaces stay
            // whole.
            e.nombre = texto.mid(blanco + 1);
            QString tipo;
            for (const QString& hecho : texto.left(blanco).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const int igual = int(hecho.indexOf(QLatin1Char('=')));
                if (igual < 0) continue;
                const QString clave = hecho.left(igual).toLower();
                const QString valor = hecho.mid(igual + 1);
                if (clave == QLatin1String("type")) tipo = valor.toLower();
                else if (clave == QLatin1String("size")) e.tamano = valor.toLongLong();
                else if (clave == QLatin1String("modify")) e.fecha = ftpFechaMlsd(valor);
            }
            // These entries are the listed folder itself and its parent, not its contents.
            if (tipo == QLatin1String("cdir") || tipo == QLatin1String("pdir")) continue;
            e.carpeta = tipo == QLatin1String("dir");
            if (e.carpeta) e.tamano = 0;
        } else if (!ftpLineaList(texto, &e)) {
            // Lines in neither form, such as the "total 12" some servers put first, are passed
            // over.
            continue;
        }
        todas->append(e);
    }
    return true;
}

bool SesionFtp::listar(const QString& patron, QList<EntradaFtp>* entradas)
{
    entradas->clear();
    if (!curl_) { error_ = QStringLiteral("No hay una conexión abierta"); return false; }
    QList<EntradaFtp> todas;
    // MLSD gives exact sizes and times; servers without it get LIST.
    if (!listarCon("MLSD", &todas)) {
        todas.clear();
        // When both requests fail, error_ keeps the message from LIST; when LIST works, ejecutar
        // has cleared the one from MLSD.
        if (!listarCon(nullptr, &todas)) return false;
    }
    for (const EntradaFtp& e : std::as_const(todas))
        if (ftpNombreSimple(e.nombre) && coincide(patron, e.nombre)) entradas->append(e);
    return true;
}

// Downloads to a temporary file beside the destination and renames it at the end, so a broken
// transfer leaves any existing file as it was and no half file under the final name.
bool SesionFtp::bajar(const QString& remoto, const QString& local, bool fallarSiExiste, bool modoTexto)
{
    if (!curl_) { error_ = QStringLiteral("No hay una conexión abierta"); return false; }
    if (remoto.isEmpty() || !nombreValido(remoto)) { error_ = QStringLiteral("Nombre de archivo remoto no válido"); return false; }
    const QFileInfo destino(local);
    if (local.isEmpty() || destino.isDir()) { error_ = QStringLiteral("Archivo local no válido: %1").arg(local); return false; }
    // exists() follows links and is false for one whose target is gone, so links are tested apart.
    if (fallarSiExiste && (destino.exists() || destino.isSymLink())) {
        error_ = QStringLiteral("El archivo local ya existe: %1").arg(local);
        return false;
    }
    // For "ventas.txt" the name is like ".ventas.txt.Ab12Cd.part". It sits in the same folder
    // because a rename cannot cross file systems.
    QTemporaryFile temporal(destino.absolutePath() + QLatin1String("/.") + destino.fileName() + QLatin1String(".XXXXXX.part"));
    if (!temporal.open()) {
        error_ = QStringLiteral("No se pudo crear el archivo en %1").arg(destino.absolutePath());
        return false;
    }
    prepararOperacion();
    CURL* c = ftpCurl(curl_);
    const QByteArray u = url(absoluta(remoto), false);
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, modoTexto ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, ftpEscribirArchivo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, static_cast<QFile*>(&temporal));
    if (!ejecutar("Descarga")) return false;   // the temporary file goes with `temporal`
    // Writes out Qt's buffer before the rename, so a full disk is noticed while the old file is
    // still in place.
    if (!temporal.flush()) {
        error_ = QStringLiteral("No se pudo escribir %1").arg(local);
        return false;
    }
    temporal.close();
    if (fallarSiExiste) {
        // no-replace rename: a file that appeared meanwhile is kept
        if (!temporal.rename(local)) {
            error_ = QStringLiteral("El archivo local ya existe: %1").arg(local);
            return false;
        }
        // After its rename the object follows the file to the new name, and its destructor would
        // delete the finished download.
        temporal.setAutoRemove(false);
        return true;
    }
    // std::rename replaces an existing file in one step on POSIX systems, where Qt's own rename
    // refuses to.
    if (std::rename(QFile::encodeName(temporal.fileName()).constData(), QFile::encodeName(local).constData()) != 0) {
        error_ = QStringLiteral("No se pudo reemplazar %1").arg(local);
        return false;
    }
    temporal.setAutoRemove(false);
    return true;
}

bool SesionFtp::subir(const QString& local, const QString& remoto, bool modoTexto)
{
    if (!curl_) { error_ = QStringLiteral("No hay una conexión abierta"); return false; }
    if (remoto.isEmpty() || !nombreValido(remoto)) { error_ = QStringLiteral("Nombre de archivo remoto no válido"); return false; }
    QFile origen(local);
    if (!origen.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("No se pudo leer %1").arg(local);
        return false;
    }
    prepararOperacion();
    CURL* c = ftpCurl(curl_);
    const QByteArray u = url(absoluta(remoto), false);
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, modoTexto ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ftpLeerArchivo);
    curl_easy_setopt(c, CURLOPT_READDATA, static_cast<QFile*>(&origen));
    // Knowing the size lets libcurl report an upload that ended short.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(origen.size()));
    return ejecutar("Envío");
}

// Sends raw FTP commands in order on the control connection. libcurl stops at the first one the
// server refuses, and the whole call then fails.
bool SesionFtp::comandos(const QList<QByteArray>& lineas)
{
    if (!curl_) { error_ = QStringLiteral("No hay una conexión abierta"); return false; }
    prepararOperacion();
    CURL* c = ftpCurl(curl_);
    curl_slist* lista = nullptr;
    for (const QByteArray& l : lineas) lista = curl_slist_append(lista, l.constData());
    const QByteArray raiz = base_ + '/';
    curl_easy_setopt(c, CURLOPT_URL, raiz.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_QUOTE, lista);
    const bool ok = ejecutar("Comando");
    // libcurl keeps only the pointer to the list, so the option is cleared before the list is
    // freed.
    curl_easy_setopt(c, CURLOPT_QUOTE, static_cast<curl_slist*>(nullptr));
    curl_slist_free_all(lista);
    return ok;
}

bool SesionFtp::renombrar(const QString& de, const QString& a)
{
    if (de.isEmpty() || a.isEmpty() || !nombreValido(de) || !nombreValido(a)) {
        error_ = QStringLiteral("Nombre de archivo remoto no válido");
        return false;
    }
    // RNTO must directly follow RNFR on the same connection, hence one call for both. The paths
    // are plain UTF-8, without the percent encoding that url applies.
    return comandos({"RNFR " + absoluta(de).toUtf8(), "RNTO " + absoluta(a).toUtf8()});
}

bool SesionFtp::borrar(const QString& remoto)
{
    if (remoto.isEmpty() || !nombreValido(remoto)) { error_ = QStringLiteral("Nombre de archivo remoto no válido"); return false; }
    // The path is absolute because comandos works from the root URL and does not enter carpeta_.
    return comandos({"DELE " + absoluta(remoto).toUtf8()});
}

bool SesionFtp::crearCarpeta(const QString& remoto)
{
    if (remoto.isEmpty() || !nombreValido(remoto)) { error_ = QStringLiteral("Nombre de carpeta no válido"); return false; }
    return comandos({"MKD " + absoluta(remoto).toUtf8()});
}

bool SesionFtp::borrarCarpeta(const QString& remoto)
{
    if (remoto.isEmpty() || !nombreValido(remoto)) { error_ = QStringLiteral("Nombre de carpeta no válido"); return false; }
    return comandos({"RMD " + absoluta(remoto).toUtf8()});
}

} // namespace net
