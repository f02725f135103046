#include "common/smtpprueba.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

namespace prueba {

int PuertoLibre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

bool ServidorSmtp::iniciar(const QStringList& opciones)
{
    carpeta = dir.filePath("recibidos");
    QDir().mkpath(carpeta);
    proceso.setProgram("/usr/bin/python3");
    proceso.setArguments(QStringList{QString(QEL_TEST_PEERS) + "/smtp_server.py", "--folder", carpeta} + opciones);
    proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso.start();
    if (!proceso.waitForStarted(10000)) return false;
    QElapsedTimer t;
    t.start();
    QByteArray salida;
    while (t.elapsed() < 15000 && !salida.contains('\n')) {
        proceso.waitForReadyRead(500);
        salida += proceso.readAllStandardOutput();
    }
    if (!salida.startsWith("PORT ")) return false;
    puerto = salida.mid(5).trimmed().toInt();
    return puerto > 0;
}

void ServidorSmtp::detener()
{
    if (proceso.state() == QProcess::NotRunning) return;
    proceso.terminate();
    if (!proceso.waitForFinished(5000)) {
        proceso.kill();
        proceso.waitForFinished(2000);
    }
}

int ServidorSmtp::recibidos() const { return int(QDir(carpeta).entryList({"*.json"}, QDir::Files).size()); }

QJsonObject ServidorSmtp::mensaje(int n) const
{
    QFile f(QString("%1/%2.json").arg(carpeta).arg(n, 4, 10, QChar('0')));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QString Cabecera(const QJsonObject& m, const QString& nombre)
{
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

static QTemporaryDir& carpetaCertificados()
{
    static QTemporaryDir* d = [] {
        auto* dir = new QTemporaryDir;
        QProcess p;
        p.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-keyout",
                            dir->filePath("clave.pem"), "-out", dir->filePath("cert.pem"), "-subj", "/CN=localhost",
                            "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
        p.waitForFinished(60000);
        return dir;
    }();
    return *d;
}

QString CertificadoPrueba() { return carpetaCertificados().filePath("cert.pem"); }
QString ClaveCertificadoPrueba() { return carpetaCertificados().filePath("clave.pem"); }
QStringList OpcionesTls(const QString& modo) { return {"--tls", modo, "--cert", CertificadoPrueba(), "--key", ClaveCertificadoPrueba()}; }

} // namespace prueba
