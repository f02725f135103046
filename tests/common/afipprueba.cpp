#include "common/afipprueba.h"
#include "common/pares.h"
#include "platform/config.h"
#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace prueba {

const char* const ServidorAfip::Cuit = "20123456786";

namespace {

bool afipOpenssl(const QStringList& args)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start("openssl", args);
    return Terminado(p) && p.exitCode() == 0;
}

QTemporaryDir& afipCertificados()
{
    static QTemporaryDir dir;
    static const bool hecho = [] {
        auto f = [](const char* n) { return dir.filePath(n); };
        QFile ext(f("srv.ext"));
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        ext.close();
        return afipOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-keyout", f("ca.key"), "-out",
                            f("ca.pem"), "-subj", "/CN=Autoridad de prueba", "-addext",
                            "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"})
            && afipOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-keyout", f("otra.key"),
                            "-out", f("otra.pem"), "-subj", "/CN=Autoridad desconocida", "-addext",
                            "basicConstraints=critical,CA:TRUE"})
            && afipOpenssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", f("srv.key"), "-out", f("srv.csr"),
                            "-subj", "/CN=localhost"})
            && afipOpenssl({"x509", "-req", "-in", f("srv.csr"), "-CA", f("ca.pem"), "-CAkey", f("ca.key"),
                            "-CAcreateserial", "-days", "2", "-extfile", f("srv.ext"), "-out", f("srv.pem")})
            && afipOpenssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", f("empresa.key"), "-out",
                            f("empresa.csr"), "-subj",
                            QString("/CN=qelprueba/serialNumber=CUIT %1").arg(ServidorAfip::Cuit)})
            && afipOpenssl({"x509", "-req", "-in", f("empresa.csr"), "-CA", f("ca.pem"), "-CAkey", f("ca.key"),
                            "-CAcreateserial", "-days", "2", "-out", f("empresa.pem")});
    }();
    (void)hecho;
    return dir;
}

} // namespace

QString ServidorAfip::Autoridad() { return afipCertificados().filePath("ca.pem"); }
QString ServidorAfip::AutoridadDesconocida() { return afipCertificados().filePath("otra.pem"); }
QString ServidorAfip::CertificadoEmpresa() { return afipCertificados().filePath("empresa.pem"); }
QString ServidorAfip::ClaveEmpresa() { return afipCertificados().filePath("empresa.key"); }

bool ServidorAfip::iniciar(int ttl)
{
    QTemporaryDir& certs = afipCertificados();
    proceso.setProgram("/usr/bin/python3");
    proceso.setArguments({QString(QEL_TEST_PEERS) + "/afip_server.py", "--cert", certs.filePath("srv.pem"), "--key",
                          certs.filePath("srv.key"), "--ca", Autoridad(), "--folder", dir.path(), "--xsd-dir",
                          QString(QEL_TEST_FIXTURES), "--ttl", QString::number(ttl)});
    proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso.start();
    if (!proceso.waitForStarted(PlazoPares)) return false;
    puerto = LineaDe(proceso, "PORT ").mid(5).toInt();
    // listening is not enough: it must answer over HTTPS (a GET is refused and counts nothing)
    return Responde(puerto, "GET / HTTP/1.0\r\n\r\n", "HTTP/1.", true);
}

void ServidorAfip::detener()
{
    if (proceso.state() == QProcess::NotRunning) return;
    proceso.closeWriteChannel();
    proceso.terminate();
    if (!proceso.waitForFinished(5000)) {
        proceso.kill();
        proceso.waitForFinished(2000);
    }
}

QString ServidorAfip::urlWsaa() const { return QString("https://127.0.0.1:%1/ws/services/LoginCms?wsdl").arg(puerto); }
QString ServidorAfip::urlWsfe() const { return QString("https://127.0.0.1:%1/wsfev1/service.asmx?WSDL").arg(puerto); }

void ServidorAfip::configurarEmpresa(const QString& carpetaPrograma) const
{
    const QString ws = QDir(carpetaPrograma).filePath("Velmo/ws");
    QDir().mkpath(ws);
    QFile::copy(CertificadoEmpresa(), ws + "/empresa.crt");
    QFile::copy(ClaveEmpresa(), ws + "/empresa.key");
    config::escribir("AFIP/CertificadosCA", Autoridad());
    config::escribir("AFIP/WsaaProduccion", urlWsaa());
    config::escribir("AFIP/WsfeProduccion", urlWsfe());
    config::escribir("AFIP/Empresa1/Certificado", "empresa.crt");
    config::escribir("AFIP/Empresa1/Clave", "empresa.key");
}

void ServidorAfip::control(const QJsonObject& c) const
{
    QFile f(dir.filePath("control.json"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(c).toJson());
}

QJsonObject ServidorAfip::estado() const
{
    QFile f(dir.filePath("estado.json"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

int ServidorAfip::pedidos(const QString& operacion) const { return estado()["pedidos"].toObject()[operacion].toInt(); }

bool ServidorAfip::esperarRetenidas(int n) const
{
    return Esperar([&] { return estado()["retenidas"].toInt() == n; });
}

bool ServidorAfip::soltar()
{
    proceso.write("SOLTAR\n");
    return LineaDe(proceso, "OK") == "OK" && esperarRetenidas(0);
}

bool ServidorAfip::cortar()
{
    proceso.write("CORTAR\n");
    return LineaDe(proceso, "OK") == "OK" && esperarRetenidas(0);
}

RespuestaPerdida::RespuestaPerdida(ServidorAfip& srv) : srv_(srv)
{
    QObject::connect(&reloj_, &QTimer::timeout, [this] {
        ++latidos_;
        if (perdida_ || srv_.estado()["retenidas"].toInt() < 1) return;
        perdida_ = srv_.cortar();
        reloj_.stop();
    });
    reloj_.start(20);
}

bool ServidorAfip::vencerTickets()
{
    proceso.write("VENCER\n");
    return LineaDe(proceso, "OK") == "OK";
}

} // namespace prueba
