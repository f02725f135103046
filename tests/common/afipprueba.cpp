#include "common/afipprueba.h"
#include "common/pares.h"
#include "platform/config.h"
#include "platform/fechas.h"
#include "sales/clsVentas.h"
#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace prueba {

const char* const ServidorAfip::Cuit = "20123456786";

namespace {

bool afipOpenssl(const QStringList& args)
{
    // Both output streams are discarded, so a failed command is known only by the false returned
    // here.
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start("openssl", args);
    return Terminado(p) && p.exitCode() == 0;
}

// Every certificate is valid from a day before this process's now to three days after: a
// verifier in another process whose clock reads a few seconds behind (a clock set for the
// test, which starts anew in each process) still finds it valid, as a real one issued a while
// ago would be.
QTemporaryDir& afipCertificados()
{
    static QTemporaryDir dir;
    // A function static is initialised once, so the keys are generated on the first call and later
    // calls return the same folder.
    static const bool hecho = [] {
        auto f = [](const char* n) { return dir.filePath(n); };
        auto escribir = [](const QString& ruta, const QByteArray& texto) {
            QFile a(ruta);
            return a.open(QIODevice::WriteOnly) && a.write(texto) == texto.size();
        };
        const QByteArray cnf = "[ca]\ndefault_ca = prueba\n"
                               "[prueba]\ndatabase = " + f("index.txt").toUtf8() + "\nnew_certs_dir = " + dir.path().toUtf8()
                               + "\nserial = " + f("serial").toUtf8() + "\ndefault_md = sha256\npolicy = libre\npreserve = yes\n"
                                 "unique_subject = no\nemail_in_dn = no\n"
                                 "[libre]\ncommonName = supplied\nserialNumber = optional\n"
                                 "[autoridad]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
                                 "[otra]\nbasicConstraints = critical,CA:TRUE\n"
                                 "[servidor]\nsubjectAltName = DNS:localhost,IP:127.0.0.1\n"
                                 "[empresa]\nsubjectKeyIdentifier = hash\nauthorityKeyIdentifier = keyid\n";
        // openssl ca needs its database file to exist, even empty, and raises the serial with each
        // certificate: the four made below get 01 to 04.
        if (!escribir(f("ca.cnf"), cnf) || !escribir(f("index.txt"), "") || !escribir(f("serial"), "01\n")) return false;
        const QDateTime ahora = QDateTime::currentDateTimeUtc();
        const QString desde = ahora.addDays(-1).toString("yyMMddHHmmss'Z'"), hasta = ahora.addDays(3).toString("yyMMddHHmmss'Z'");
        // a key and its request, then the certificate: signed by the test authority, or by its own key
        auto certificado = [&](const char* nombre, const QString& sujeto, const char* extensiones, bool propio) {
            const QString n = QString::fromLatin1(nombre);
            QStringList firma{"ca", "-batch", "-notext", "-config", f("ca.cnf"), "-in", f(qPrintable(n + ".csr")), "-out",
                              f(qPrintable(n + ".pem")), "-extensions", extensiones, "-startdate", desde, "-enddate", hasta};
            // A self-signed certificate is signed with the key of its own request; the others need
            // ca.pem and ca.key on disk already.
            firma << (propio ? QStringList{"-selfsign", "-keyfile", f(qPrintable(n + ".key"))}
                             : QStringList{"-cert", f("ca.pem"), "-keyfile", f("ca.key")});
            // The request comes first because it writes the key and the .csr that the signing
            // reads. With -nodes the key has no passphrase, so nothing stops to ask for one.
            return afipOpenssl({"req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", f(qPrintable(n + ".key")), "-out",
                                f(qPrintable(n + ".csr")), "-subj", sujeto})
                && afipOpenssl(firma);
        };
        // "ca" has to come first, since it signs "srv" and "empresa". The company's tax id travels
        // in the subject as serialNumber "CUIT 20123456786".
        return certificado("ca", "/CN=Autoridad de prueba", "autoridad", true)
            && certificado("otra", "/CN=Autoridad desconocida", "otra", true)
            && certificado("srv", "/CN=localhost", "servidor", false)
            && certificado("empresa", QString("/CN=qelprueba/serialNumber=CUIT %1").arg(ServidorAfip::Cuit), "empresa", false);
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
    // Errors of the Python process appear in the test's own output, while its standard output
    // stays apart for the PORT line and the OK replies.
    proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso.start();
    if (!proceso.waitForStarted(PlazoPares)) return false;
    // "PORT " is five characters long, so "PORT 40123" gives 40123.
    puerto = LineaDe(proceso, "PORT ").mid(5).toInt();
    // listening is not enough: it must answer over HTTPS (a GET is refused and counts nothing)
    return Responde(puerto, "GET / HTTP/1.0\r\n\r\n", "HTTP/1.", true);
}

void ServidorAfip::detener()
{
    // A server already stopped is left alone, so a test may call this early and the destructor may
    // call it again.
    if (proceso.state() == QProcess::NotRunning) return;
    // End of input and a terminate signal come first, with 5 seconds to finish; after that the
    // process is killed, so it does not outlive the test.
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
    // The server's certificate is signed by this authority, so the program must be told of it to
    // verify the connection.
    config::escribir("AFIP/CertificadosCA", Autoridad());
    config::escribir("AFIP/WsaaProduccion", urlWsaa());
    config::escribir("AFIP/WsfeProduccion", urlWsfe());
    // Only file names are stored here; the files themselves were copied to Velmo/ws above.
    config::escribir("AFIP/Empresa1/Certificado", "empresa.crt");
    config::escribir("AFIP/Empresa1/Clave", "empresa.key");
}

void ServidorAfip::control(const QJsonObject& c) const
{
    QFile f(dir.filePath("control.json"));
    // Each call replaces the whole file, so instructions from an earlier call do not add up with
    // the new ones.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(c).toJson());
}

QJsonObject ServidorAfip::estado() const
{
    QFile f(dir.filePath("estado.json"));
    // A missing file or text that does not parse gives an empty object, whose counters all read as
    // 0.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

int ServidorAfip::pedidos(const QString& operacion) const { return estado()["pedidos"].toObject()[operacion].toInt(); }

bool ServidorAfip::esperarRetenidas(int n) const
{
    // estado.json is read afresh on each check, and the count must be equal to n, not just reach
    // it.
    return Esperar([&] { return estado()["retenidas"].toInt() == n; });
}

bool ServidorAfip::soltar()
{
    // The command goes in by standard input and its OK comes back on standard output. Taking that
    // line before going on keeps it from being mistaken for the reply to a later command.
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
        // Counted before the early return, so ticks that find nothing held count too.
        ++latidos_;
        if (perdida_ || srv_.estado()["retenidas"].toInt() < 1) return;
        perdida_ = srv_.cortar();
        // Stops after the first cut whatever its result, so answers held later are left alone.
        reloj_.stop();
    });
    // One look at estado.json every 20 ms, as long as the thread's event loop runs.
    reloj_.start(20);
}

bool ServidorAfip::vencerTickets()
{
    proceso.write("VENCER\n");
    return LineaDe(proceso, "OK") == "OK";
}

int FacturaASinCAE(int pv, int nro, int cliente, const QDateTime& fecha, double tasa, qint64 neto, qint64 iva)
{
    clsVentas v;
    v.Empresa = 1;
    v.PV = pv;
    v.Tipo = "A";
    v.Nro = nro;
    v.Cliente = cliente;
    v.Fecha = fecha;
    v.CAEVto = FechaNula();
    v.SitIVA = 1;
    v.CUIT = "30-71234567-1";
    v.TasaIva = tasa;
    v.BaseImponible = Moneda::desdeCentavos(neto);
    v.IVA = Moneda::desdeCentavos(iva);
    // Added up in whole cents, so the total is exact: 10000 net and 2100 VAT give 121.00.
    v.Total = Moneda::desdeCentavos(neto + iva);
    // ASSERT cannot be used in a function that returns a value; a failed insert marks the test and
    // the function still returns.
    EXPECT_TRUE(v.addFactura());
    return v.Id;
}

} // namespace prueba
