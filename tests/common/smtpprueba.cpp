/*
 * Runs the mail server script as a child process and reads back what it stored. iniciar must come
 * first: it creates the folder the script writes to, takes the port from the script's output and
 * waits for the greeting. mensaje then loads a stored message from that folder, and Cabecera and
 * CuentaCabecera search its headers. The TLS options name certificate files that openssl generates
 * when first asked for.
 */
#include "common/smtpprueba.h"
#include "common/pares.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace prueba {

PuertoCerrado::PuertoCerrado()
{
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // With port 0 the kernel picks a free one at bind, and getsockname tells which. If any step
    // fails, puerto_ stays 0.
    a.sin_port = 0;
    socklen_t largo = sizeof a;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &largo) == 0)
        puerto_ = ntohs(a.sin_port);
}

PuertoCerrado::~PuertoCerrado()
{
    if (fd_ >= 0) ::close(fd_);
}

bool ServidorSmtp::iniciar(const QStringList& opciones)
{
    carpeta = dir.filePath("recibidos");
    QDir().mkpath(carpeta);
    proceso.setProgram("/usr/bin/python3");
    proceso.setArguments(QStringList{QString(QEL_TEST_PEERS) + "/smtp_server.py", "--folder", carpeta} + opciones);
    proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso.start();
    if (!proceso.waitForStarted(PlazoPares)) return false;
    // "PORT 2525" gives 2525; text that is not a number gives 0.
    puerto = LineaDe(proceso, "PORT ").mid(5).toInt();
    // listening is not enough: the server must greet, over TLS when it speaks nothing else
    const int tls = opciones.indexOf("--tls");
    // indexOf gives -1 for an absent option, and -1 + 1 would take the first option for its value,
    // hence the >= 0 tests.
    const int equipo = opciones.indexOf("--host");
    return Responde(puerto, QByteArray(), "220 ", tls >= 0 && opciones.value(tls + 1) == "implicit", PlazoPares,
                    equipo >= 0 ? opciones.value(equipo + 1) : QStringLiteral("127.0.0.1"));
}

void ServidorSmtp::detener()
{
    if (proceso.state() == QProcess::NotRunning) return;
    proceso.terminate();
    // A server still running five seconds after the polite request is killed, which keeps the
    // whole wait to about seven seconds.
    if (!proceso.waitForFinished(5000)) {
        proceso.kill();
        proceso.waitForFinished(2000);
    }
}

int ServidorSmtp::recibidos() const { return int(QDir(carpeta).entryList({"*.json"}, QDir::Files).size()); }

QJsonObject ServidorSmtp::mensaje(int n) const
{
    // Message 7 is read from 0007.json. A file that cannot be opened or does not hold a JSON
    // object gives an empty object.
    QFile f(QString("%1/%2.json").arg(carpeta).arg(n, 4, 10, QChar('0')));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QString Cabecera(const QJsonObject& m, const QString& nombre)
{
    // Each header is a [name, value] pair, so a repeated name keeps all its entries; the first
    // match is returned, and a null string when there is none.
    for (const auto& v : m["headers"].toArray()) {
        QJsonArray par = v.toArray();
        if (par[0].toString().compare(nombre, Qt::CaseInsensitive) == 0) return par[1].toString();
    }
    return QString();
}

int CuentaCabecera(const QJsonObject& m, const QString& nombre)
{
    int n = 0;
    for (const auto& v : m["headers"].toArray())
        if (v.toArray()[0].toString().compare(nombre, Qt::CaseInsensitive) == 0) ++n;
    return n;
}

static void certificadoAutofirmado(const QString& clave, const QString& cert, const QString& sujeto,
                                   const QStringList& extra = {})
{
    QProcess p;
    p.start("openssl", QStringList{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-keyout", clave, "-out",
                                   cert, "-subj", sujeto} + extra);
    prueba::Terminado(p);
}

// Made once and removed when the test program ends.
static QTemporaryDir& carpetaCertificados()
{
    static QTemporaryDir dir;
    // This initializer runs on the first call alone, and later calls just return the folder. dir
    // has to be declared before it because the lambda writes there.
    static const bool hecho = [] {
        certificadoAutofirmado(dir.filePath("clave.pem"), dir.filePath("cert.pem"), "/CN=localhost",
                               {"-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
        certificadoAutofirmado(dir.filePath("ajena-clave.pem"), dir.filePath("ajena.pem"), "/CN=Autoridad ajena de prueba",
                               {"-addext", "basicConstraints=critical,CA:TRUE"});
        return true;
    }();
    (void)hecho;
    return dir;
}

QString CertificadoPrueba() { return carpetaCertificados().filePath("cert.pem"); }
QString ClaveCertificadoPrueba() { return carpetaCertificados().filePath("clave.pem"); }
QString AutoridadAjena() { return carpetaCertificados().filePath("ajena.pem"); }
QStringList OpcionesTls(const QString& modo) { return {"--tls", modo, "--cert", CertificadoPrueba(), "--key", ClaveCertificadoPrueba()}; }

} // namespace prueba
