/*
 * Gives a test its own MariaDB database by running the command-line client once per call, so
 * session state (variables, an open transaction, temporary tables) does not pass from one call to
 * the next. The constructor of BaseMariaDb asks motivoSinServidor first and only then creates the
 * database; an empty nombre_ marks failure, with the reason in motivo_. Every statement goes
 * through correr, and its Salida carries the outcome back. Check disponible() before using the
 * object, since with an empty name the client is started on no database.
 */
#include "common/mariadbprueba.h"
#include "common/pares.h"
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <optional>
#include <sys/types.h>

namespace prueba {

// helpers of this file only (a unity build joins it with its neighbours)
namespace mariadbprueba {

// Incremented before use, so the first database of process 4321 is qelp_4321_1. The process number
// keeps programs running side by side apart, the counter the databases within one program.
std::atomic<int> numero{0};

// A variable set to an empty text counts as unset and gives the default.
QString env(const char* n, const QString& def)
{
    QString v = qEnvironmentVariable(n);
    return v.isEmpty() ? def : v;
}

QString cliente()
{
    static const QString c = [] {
        QString p = QStandardPaths::findExecutable("mariadb");
        return p.isEmpty() ? QStandardPaths::findExecutable("mysql") : p;
    }();
    return c;
}

// error holds what the client wrote to standard error, which can be a mere warning, so success is
// judged by ok.
struct Salida {
    bool ok = false;
    QByteArray datos;
    QString error;
};

// Runs the client on a database (empty: none) with the given character set; the statements
// come from a file or from the text given.
Salida correr(const QString& base, const QString& juego, const QStringList& extra, const QString& archivo,
              const QByteArray& entrada)
{
    Salida s;
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // the password never shows in the process list
    if (!mariaClave().isEmpty()) e.insert("MYSQL_PWD", mariaClave());
    p.setProcessEnvironment(e);
    // The client honours --no-defaults only as its first option; it keeps the option files of the
    // machine from changing a run. TCP is forced because the client would otherwise take the host
    // name localhost to mean the local socket.
    QStringList args{"--no-defaults", "--protocol=TCP", "--host=" + mariaHost(),
                     "--port=" + QString::number(mariaPuerto()), "--user=" + mariaUsuario(),
                     "--default-character-set=" + juego, "--connect-timeout=5"};
    args += extra;
    if (!base.isEmpty()) args << "--database=" + base;
    if (!archivo.isEmpty()) p.setStandardInputFile(archivo);
    p.start(cliente(), args);
    if (!p.waitForStarted(prueba::PlazoPares)) {
        s.error = "no se pudo ejecutar " + cliente() + ": " + p.errorString();
        return s;
    }
    if (archivo.isEmpty()) {
        p.write(entrada);
        // Ends the client's input. Without it the client would wait for more statements, and
        // Terminado, which has no deadline, would not return.
        p.closeWriteChannel();
    }
    if (!prueba::Terminado(p)) {
        s.error = "el cliente mariadb no terminó bien: " + p.errorString();
        return s;
    }
    s.datos = p.readAllStandardOutput();
    s.error = QString::fromUtf8(p.readAllStandardError()).trimmed();
    s.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Gives every failed run a message, even when the client ended with an error code and wrote
    // nothing.
    if (!s.ok && s.error.isEmpty()) s.error = "el cliente mariadb terminó con código " + QString::number(p.exitCode());
    return s;
}

Salida correrTexto(const QString& base, const QString& sql, const QStringList& extra = {})
{
    return correr(base, "utf8mb4", extra, QString(), sql.toUtf8());
}

// Signal 0 only asks whether the process exists. A refusal for lack of permission (EPERM) means it
// exists under another user, so only ESRCH counts as ended.
bool procesoVive(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH; }

// Whether the server answers, checked once per test program; on the first answer the
// databases left by test programs that ended without dropping theirs are dropped.
const QString& motivoSinServidor()
{
    // An empty motivo means that the server answers; the outcome stays for the rest of the
    // program, even if the server starts or stops later.
    static std::once_flag una;
    static QString motivo;
    std::call_once(una, [] {
        if (cliente().isEmpty()) {
            motivo = "No está instalado el cliente mariadb (paquete mariadb-client); se omite la prueba con MariaDB.";
            return;
        }
        // The client receives qelp\_%, where the backslash makes the underscore literal instead of
        // a wildcard for one character.
        Salida s = correrTexto(QString(), "SHOW DATABASES LIKE 'qelp\\_%'", {"--batch", "--skip-column-names"});
        if (!s.ok) {
            motivo = "El servidor MariaDB de pruebas no responde en " + mariaHost() + ":"
                + QString::number(mariaPuerto()) + " (" + s.error
                + "); inícielo con: bash tests/peers/mariadb.sh start";
            return;
        }
        // Captures the process number: qelp_4321_7 gives 4321, and the database is dropped only if
        // that process is gone. A full match holds just letters, digits and underscores, so the
        // name can go unquoted into the statement.
        static const QRegularExpression re("^qelp_(\\d+)_\\d+$");
        QString borrar;
        for (const QString& n : QString::fromUtf8(s.datos).split('\n', Qt::SkipEmptyParts)) {
            auto m = re.match(n.trimmed());
            if (m.hasMatch() && !procesoVive(m.captured(1).toLongLong())) borrar += "DROP DATABASE IF EXISTS " + n.trimmed() + ";\n";
        }
        // The result is not looked at: a drop that fails does not make the server count as absent.
        // IF EXISTS covers another test program dropping the same leftovers at the same moment.
        if (!borrar.isEmpty()) correrTexto(QString(), borrar);
    });
    return motivo;
}

} // namespace mariadbprueba

QString mariaHost() { return mariadbprueba::env("QEL_TEST_MARIADB_HOST", "127.0.0.1"); }
int mariaPuerto() { return mariadbprueba::env("QEL_TEST_MARIADB_PORT", "25433").toInt(); }
QString mariaUsuario() { return mariadbprueba::env("QEL_TEST_MARIADB_USER", "root"); }
QString mariaClave() { return mariadbprueba::env("QEL_TEST_MARIADB_PASSWORD", ""); }
// Any non-empty value counts, even "0".
bool mariaObligatorio() { return !qEnvironmentVariableIsEmpty("QEL_TEST_MARIADB_REQUIRED"); }

BaseMariaDb::BaseMariaDb()
{
    motivo_ = mariadbprueba::motivoSinServidor();
    if (!motivo_.isEmpty()) return;
    // The DROP before the CREATE matters when process numbers are reused: a leftover bearing this
    // program's own number passes for that of a living process and survives the cleanup.
    const QString n = QString("qelp_%1_%2").arg(QCoreApplication::applicationPid()).arg(++mariadbprueba::numero);
    // the web site's tables hold Spanish text: the database's own character set is Unicode,
    // whatever the client sends
    mariadbprueba::Salida s = mariadbprueba::correrTexto(
        QString(), "DROP DATABASE IF EXISTS " + n + "; CREATE DATABASE " + n
                       + " CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;");
    if (!s.ok) {
        motivo_ = "No se pudo crear la base MariaDB de la prueba: " + s.error;
        return;
    }
    // Set only once the database exists, so the destructor drops nothing that was not created
    // here.
    nombre_ = n;
}

BaseMariaDb::~BaseMariaDb()
{
    if (!nombre_.isEmpty()) mariadbprueba::correrTexto(QString(), "DROP DATABASE IF EXISTS " + nombre_ + ";");
}

bool BaseMariaDb::ejecutarArchivo(const QString& ruta, const QString& juego, QString* error)
{
    mariadbprueba::Salida s = mariadbprueba::correr(nombre_, juego, {}, ruta, {});
    if (error) *error = s.error;
    return s.ok;
}

bool BaseMariaDb::ejecutar(const QString& sql, QString* error)
{
    mariadbprueba::Salida s = mariadbprueba::correrTexto(nombre_, sql);
    if (error) *error = s.error;
    return s.ok;
}

// Each row element opens a new list and each field is added to the last one: SELECT 1, NULL gives
// one row with "1" and a null QString.
QList<QStringList> BaseMariaDb::filas(const QString& sql, QString* error)
{
    // the XML output tells NULL from the text "NULL" and needs no unescaping
    mariadbprueba::Salida s = mariadbprueba::correrTexto(nombre_, sql, {"--xml"});
    if (error) *error = s.error;
    QList<QStringList> r;
    if (!s.ok) return r;
    QXmlStreamReader x(s.datos);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == u"row") r.append(QStringList());
        else if (x.name() == u"field" && !r.isEmpty()) {
            const bool nulo = x.attributes().value("xsi:nil") == u"true";
            // Reads up to the field's end tag, so the loop goes on with the next field. The
            // attributes must be taken before this, while the reader still stands on the start
            // tag.
            QString t = x.readElementText();
            r.last().append(nulo ? QString() : (t.isNull() ? QStringLiteral("") : t));
        }
    }
    // Rows read before the XML broke off stay in the result, so here error can be set with a list
    // that is not empty.
    if (x.hasError() && error) *error = "salida XML ilegible: " + x.errorString();
    return r;
}

// No rows, a NULL cell and a failed query all give a null QString; pass error to tell the failure
// apart.
QString BaseMariaDb::valor(const QString& sql, QString* error)
{
    const QList<QStringList> f = filas(sql, error);
    return f.isEmpty() || f.first().isEmpty() ? QString() : f.first().first();
}

} // namespace prueba
