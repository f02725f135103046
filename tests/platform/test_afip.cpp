// The tax-authority client against the HTTPS stand-in on loopback (peers/afip_server.py),
// which verifies the login signature with openssl and every request with xmllint.
#include "common/afipprueba.h"
#include "common/bdprueba.h"
#include "platform/afip/ajustes.h"
#include "platform/afip/wsaa.h"
#include "platform/afip/wsfev1.h"
#include "platform/config.h"
#include "platform/reloj.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace test_afip {

// One voucher of class A (code 1), point of sale 3, as the single authorisation sends it.
// Dated today: the service takes dates only around the day it is asked.
QString hoy() { return reloj::hoy().toString("yyyyMMdd"); }

void facturaA(afip::WSFEv1& fe, int numero, const QString& tasa = "5", const QString& tipo = "1")
{
    fe.CrearFactura("2", "80", "30-71234567-1", tipo, "3", QString::number(numero), QString::number(numero), "121.00",
                    "0.00", "100.00", "21.00", "0.00", "0.00", hoy(), hoy(), hoy(), hoy(), "PES", "1.000");
    fe.AgregarIva(tasa, "100.00", "21.00");
}

} // namespace test_afip

class PuroAfip : public prueba::CarpetaPrueba {
protected:
    void SetUp() override
    {
        CarpetaPrueba::SetUp();
        ASSERT_TRUE(QFile::exists(prueba::ServidorAfip::CertificadoEmpresa())) << "openssl no generó los certificados";
        // the company's folder of this test: the ticket cache goes beside the key
        ws = QDir(carpeta()).filePath("ws");
        QDir().mkpath(ws);
        QFile::copy(prueba::ServidorAfip::CertificadoEmpresa(), ws + "/empresa.crt");
        QFile::copy(prueba::ServidorAfip::ClaveEmpresa(), ws + "/empresa.key");
        config::escribir("AFIP/CertificadosCA", prueba::ServidorAfip::Autoridad());
    }

    void iniciar(int ttl = 43200) { ASSERT_TRUE(srv.iniciar(ttl)) << "no arrancó afip_server.py"; }

    bool entrar(afip::WSAA& a)
    {
        return a.Autenticar("wsfe", ws + "/empresa.crt", ws + "/empresa.key", srv.urlWsaa());
    }

    // A voucher object logged in and connected.
    void preparar(afip::WSFEv1& fe)
    {
        afip::WSAA a;
        ASSERT_TRUE(entrar(a)) << a.Excepcion.toStdString();
        fe.Token = a.Token;
        fe.Sign = a.Sign;
        fe.CUIT = prueba::ServidorAfip::Cuit;
        ASSERT_TRUE(fe.Conectar("", srv.urlWsfe()));
    }

    int logins() const { return srv.estado()["logins"].toInt(); }

    QString ws;
    prueba::ServidorAfip srv;
};

TEST_F(PuroAfip, LoginFirmadoVerificadoYSinSecretosALaVista)
{
    iniciar();
    afip::WSAA a;
    QString tra = a.CreateTRA("wsfe", 36000);
    EXPECT_TRUE(tra.contains("<service>wsfe</service>"));
    QString cms = a.SignTRA(tra, ws + "/empresa.crt", ws + "/empresa.key");
    ASSERT_TRUE(a.Excepcion.isEmpty()) << a.Excepcion.toStdString();
    ASSERT_TRUE(a.Conectar("", srv.urlWsaa()));
    QString ta = a.LoginCMS(cms);
    ASSERT_TRUE(a.Excepcion.isEmpty()) << a.Excepcion.toStdString();
    EXPECT_FALSE(ta.trimmed().isEmpty());
    EXPECT_FALSE(a.Token.isEmpty());
    EXPECT_FALSE(a.Sign.isEmpty());
    EXPECT_GT(a.Expiracion, QDateTime::currentDateTime());
    EXPECT_FALSE(a.DesdeCache);
    EXPECT_EQ(logins(), 1);
    EXPECT_TRUE(srv.estado()["fallas_esquema"].toArray().isEmpty());

    // what callers may log holds neither the ticket nor the signed request
    for (const QString& s : {a.XmlRequest, a.XmlResponse}) {
        EXPECT_FALSE(s.contains(a.Token));
        EXPECT_FALSE(s.contains(a.Sign));
        EXPECT_FALSE(s.contains(cms));
    }
    EXPECT_TRUE(a.XmlRequest.contains("***"));

    // the cache beside the key is encrypted: the token is not in it
    QString cache = afip::WSAA::ArchivoCache(ws + "/empresa.crt", ws + "/empresa.key", "wsfe");
    EXPECT_EQ(QFileInfo(cache).absolutePath(), QFileInfo(ws).absoluteFilePath());
    QFile f(cache);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray datos = f.readAll();
    EXPECT_FALSE(datos.contains(a.Token.toUtf8()));
    EXPECT_FALSE(datos.contains(a.Token.left(20).toUtf8()));
    EXPECT_EQ(QDir(ws).entryList({"*.key"}, QDir::Files).size(), 1);   // the key stays where it was, alone
}

TEST_F(PuroAfip, FirmaQueElServicioNoReconoceNoDaTicket)
{
    iniciar();
    // a certificate the authority never signed
    afip::WSAA a;
    EXPECT_FALSE(a.Autenticar("wsfe", prueba::ServidorAfip::AutoridadDesconocida(),
                              QFileInfo(prueba::ServidorAfip::AutoridadDesconocida()).absolutePath() + "/otra.key",
                              srv.urlWsaa()));
    EXPECT_TRUE(a.Excepcion.contains("cms.sign.invalid")) << a.Excepcion.toStdString();
    EXPECT_TRUE(a.Token.isEmpty());
    // a key that is not the certificate's: refused before anything is sent
    afip::WSAA b;
    EXPECT_TRUE(b.SignTRA(b.CreateTRA(), ws + "/empresa.crt",
                          QFileInfo(prueba::ServidorAfip::AutoridadDesconocida()).absolutePath() + "/otra.key")
                    .isEmpty());
    EXPECT_TRUE(b.Excepcion.contains("no corresponde")) << b.Excepcion.toStdString();
    EXPECT_EQ(logins(), 0);
}

TEST_F(PuroAfip, TicketReusadoYRenovadoAlVencer)
{
    iniciar();
    config::escribir("AFIP/MargenTicketSegundos", 0);
    afip::WSAA a, b, c;
    ASSERT_TRUE(entrar(a)) << a.Excepcion.toStdString();
    // another object (another call, another workstation on the same folder) takes the cached one
    ASSERT_TRUE(entrar(b)) << b.Excepcion.toStdString();
    EXPECT_TRUE(b.DesdeCache);
    EXPECT_EQ(b.Token, a.Token);
    EXPECT_EQ(b.Sign, a.Sign);
    EXPECT_EQ(logins(), 1);

    // the ticket runs out: the service refuses its token, and the cached one, within the
    // margin of its end (here its whole life), is asked again
    ASSERT_TRUE(srv.vencerTickets());
    {
        afip::WSFEv1 viejo;
        viejo.Token = a.Token;
        viejo.Sign = a.Sign;
        viejo.CUIT = prueba::ServidorAfip::Cuit;
        viejo.Conectar("", srv.urlWsfe());
        viejo.CompUltimoAutorizado("1", "3");
        EXPECT_TRUE(viejo.errmsg.contains("token expirado")) << viejo.errmsg.toStdString();
    }
    config::escribir("AFIP/MargenTicketSegundos", 43200);
    ASSERT_TRUE(entrar(c)) << c.Excepcion.toStdString();
    EXPECT_FALSE(c.DesdeCache);
    EXPECT_NE(c.Token, a.Token);
    EXPECT_EQ(logins(), 2);

    // the renewed ticket works with the voucher service
    afip::WSFEv1 fe;
    fe.Token = c.Token;
    fe.Sign = c.Sign;
    fe.CUIT = prueba::ServidorAfip::Cuit;
    fe.Conectar("", srv.urlWsfe());
    EXPECT_EQ(fe.CompUltimoAutorizado("1", "3"), "0");
    EXPECT_TRUE(fe.errmsg.isEmpty()) << fe.errmsg.toStdString();
}

TEST_F(PuroAfip, YaAutenticadoUsaElGuardadoOLoDiceClaro)
{
    iniciar();
    afip::WSAA a;
    ASSERT_TRUE(entrar(a));
    // a ticket closer to its expiry than the margin is asked again; the service refuses a
    // second one and the cached, still valid, one serves
    config::escribir("AFIP/MargenTicketSegundos", 50000);
    afip::WSAA b;
    ASSERT_TRUE(entrar(b)) << b.Excepcion.toStdString();
    EXPECT_EQ(b.Token, a.Token);
    EXPECT_TRUE(b.DesdeCache);
    EXPECT_EQ(srv.pedidos("loginCms"), 2);
    EXPECT_EQ(logins(), 1);

    // without the cache there is nothing to fall back on: said, no ticket
    QFile::remove(afip::WSAA::ArchivoCache(ws + "/empresa.crt", ws + "/empresa.key", "wsfe"));
    afip::WSAA c;
    EXPECT_FALSE(entrar(c));
    EXPECT_TRUE(c.Token.isEmpty());
    EXPECT_TRUE(c.Excepcion.contains("ya entregó un ticket de acceso vigente")) << c.Excepcion.toStdString();
}

TEST_F(PuroAfip, CertificadoDelServidorDeAutoridadDesconocidaRechazado)
{
    iniciar();
    config::escribir("AFIP/CertificadosCA", prueba::ServidorAfip::AutoridadDesconocida());
    afip::WSAA a;
    EXPECT_FALSE(entrar(a));
    EXPECT_TRUE(a.Excepcion.startsWith("Conexión segura rechazada")) << a.Excepcion.toStdString();
    EXPECT_FALSE(a.TiempoAgotado);
    EXPECT_EQ(srv.pedidos("loginCms"), 0);

    afip::WSFEv1 fe;
    fe.Conectar("", srv.urlWsfe(), "", "", prueba::ServidorAfip::AutoridadDesconocida());
    EXPECT_FALSE(fe.Dummy());
    EXPECT_TRUE(fe.Excepcion.startsWith("Conexión segura rechazada")) << fe.Excepcion.toStdString();
    EXPECT_EQ(srv.pedidos("FEDummy"), 0);
}

TEST_F(PuroAfip, OperacionesDelServicioDeComprobantes)
{
    iniciar();
    afip::WSFEv1 fe;
    preparar(fe);
    EXPECT_TRUE(fe.Dummy()) << fe.Excepcion.toStdString();
    EXPECT_EQ(fe.AppServerStatus, "OK");
    EXPECT_EQ(fe.CompUltimoAutorizado("1", "3"), "0");

    QList<afip::ParametroAfip> tasas = fe.ParamGetTiposIva();
    auto tasa = std::find_if(tasas.begin(), tasas.end(), [](const afip::ParametroAfip& p) { return p.Id == "5"; });
    ASSERT_NE(tasa, tasas.end());
    EXPECT_EQ(tasa->Desc, "21%");
    QStringList condiciones;
    for (const auto& p : fe.ParamGetCondicionIvaReceptor("B")) condiciones << p.Id;
    EXPECT_EQ(condiciones, (QStringList{"4", "5", "7", "8", "9", "10", "15"}));
    EXPECT_FALSE(fe.ParamGetTiposCbte().isEmpty());
    EXPECT_FALSE(fe.ParamGetTiposDoc().isEmpty());

    // a credit note with an associated voucher and the receiver's condition
    test_afip::facturaA(fe, 1, "5", "3");
    // the corrected voucher's issuer is the company itself
    fe.AgregarCmpAsoc("1", "3", "77", prueba::ServidorAfip::Cuit, test_afip::hoy());
    ASSERT_TRUE(fe.FijarCondicionIvaReceptor(1));
    fe.Reprocesar = true;
    QString cae = fe.CAESolicitar();
    ASSERT_TRUE(fe.Excepcion.isEmpty()) << fe.Excepcion.toStdString();
    EXPECT_EQ(fe.Resultado, "A") << fe.Obs.toStdString();
    EXPECT_EQ(cae.size(), 14);
    EXPECT_EQ(fe.CAE, cae);
    const QString vence = reloj::hoy().addDays(10).toString("yyyyMMdd");
    EXPECT_EQ(fe.Vencimiento, vence);
    EXPECT_TRUE(fe.Enviado);
    EXPECT_FALSE(fe.XmlRequest.contains(fe.Token));
    EXPECT_TRUE(fe.XmlRequest.contains("<CondicionIVAReceptorId>1</CondicionIVAReceptorId>"));
    EXPECT_TRUE(fe.AnalizarXml("XmlResponse"));

    EXPECT_EQ(fe.CompUltimoAutorizado("3", "3"), "1");
    EXPECT_EQ(fe.CompConsultar("3", "3", "1"), cae);
    EXPECT_EQ(fe.FechaCbte, test_afip::hoy());
    EXPECT_EQ(fe.ImpTotal, "121.00");
    EXPECT_EQ(fe.DocNro, "30712345671");
    EXPECT_EQ(fe.Vencimiento, vence);

    // with an event to show
    srv.control(QJsonObject{{"evento", true}});
    test_afip::facturaA(fe, 2, "5", "3");
    fe.AgregarCmpAsoc("1", "3", "77", prueba::ServidorAfip::Cuit);
    fe.FijarCondicionIvaReceptor(1);
    EXPECT_FALSE(fe.CAESolicitar().isEmpty());
    EXPECT_EQ(fe.eventos, (QStringList{"51: Aviso de prueba"}));
    EXPECT_TRUE(srv.estado()["fallas_esquema"].toArray().isEmpty()) << "el servicio no validó un pedido";
}

TEST_F(PuroAfip, RespuestasDeErrorDelServicio)
{
    iniciar();
    struct Caso {
        const char* nombre;
        std::function<void(afip::WSFEv1&, prueba::ServidorAfip&)> armar;
        std::function<QString(afip::WSFEv1&)> llamar;
        QString resultado;    // Resultado after the call
        QString codigo;       // observation or error code expected
    };
    auto pedir = [](afip::WSFEv1& fe) { return fe.CAESolicitar(); };
    const Caso casos[] = {
        {"numero que no sigue", [](afip::WSFEv1& fe, auto&) { test_afip::facturaA(fe, 5); fe.FijarCondicionIvaReceptor(1); },
         pedir, "R", "10016"},
        {"tasa desconocida", [](afip::WSFEv1& fe, auto&) { test_afip::facturaA(fe, 1, "2"); fe.FijarCondicionIvaReceptor(1); },
         pedir, "R", "10018"},
        {"condicion que no va con la clase",
         [](afip::WSFEv1& fe, auto&) { test_afip::facturaA(fe, 1); fe.FijarCondicionIvaReceptor(3); }, pedir, "R", "10243"},
        {"rechazo con observaciones",
         [](afip::WSFEv1& fe, prueba::ServidorAfip& s) {
             s.control(QJsonObject{{"cae", "rechazar"}});
             test_afip::facturaA(fe, 1);
             fe.FijarCondicionIvaReceptor(1);
         },
         pedir, "R", "10015"},
        {"consulta de un numero no autorizado", [](afip::WSFEv1&, auto&) {},
         [](afip::WSFEv1& fe) { return fe.CompConsultar("1", "3", "99"); }, "", "602"},
        {"ticket ajeno", [](afip::WSFEv1& fe, auto&) { fe.Token = "AAAA"; },
         [](afip::WSFEv1& fe) { return fe.CompUltimoAutorizado("1", "3"); }, "", "600"},
        {"CUIT ajeno", [](afip::WSFEv1& fe, auto&) { fe.CUIT = "20999999990"; },
         [](afip::WSFEv1& fe) { return fe.CompUltimoAutorizado("1", "3"); }, "", "600"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        srv.control({});
        afip::WSFEv1 fe;
        preparar(fe);
        c.armar(fe, srv);
        EXPECT_TRUE(c.llamar(fe).isEmpty());
        EXPECT_TRUE(fe.Excepcion.isEmpty()) << fe.Excepcion.toStdString();
        EXPECT_FALSE(fe.TiempoAgotado);
        EXPECT_EQ(fe.Resultado, c.resultado);
        EXPECT_TRUE(fe.CAE.isEmpty());
        if (c.resultado == "R") {
            EXPECT_TRUE(fe.Observaciones.contains(c.codigo)) << fe.Obs.toStdString();
            EXPECT_TRUE(fe.Obs.startsWith(c.codigo + ": ")) << fe.Obs.toStdString();
        } else {
            EXPECT_EQ(fe.ErrCode, c.codigo) << fe.errmsg.toStdString();
            EXPECT_TRUE(fe.errmsg.startsWith(c.codigo + ": "));
        }
    }
    EXPECT_TRUE(srv.estado()["fallas_esquema"].toArray().isEmpty());

    // a SOAP fault is no answer of the service: it goes to Excepcion
    afip::WSFEv1 fe;
    fe.Conectar("", srv.urlWsaa());
    EXPECT_FALSE(fe.Dummy());
    EXPECT_TRUE(fe.Excepcion.startsWith("El servicio de comprobantes rechazó el pedido")) << fe.Excepcion.toStdString();
    EXPECT_FALSE(fe.TiempoAgotado);
    EXPECT_EQ(srv.estado()["comprobantes"].toObject().value(QString(prueba::ServidorAfip::Cuit) + "/3/1").toObject().size(), 0);
}

TEST_F(PuroAfip, SinCondicionFrenteAlIvaNoSeEnvia)
{
    iniciar();
    afip::WSFEv1 fe;
    preparar(fe);
    test_afip::facturaA(fe, 1);
    // status 6 has no code in the settings
    EXPECT_FALSE(fe.FijarCondicionIvaReceptor(6));
    EXPECT_TRUE(fe.errmsg.contains("AFIP/CondicionIvaReceptor/6")) << fe.errmsg.toStdString();
    EXPECT_TRUE(fe.CAESolicitar().isEmpty());
    EXPECT_FALSE(fe.Enviado);
    EXPECT_TRUE(fe.errmsg.contains("no se envió")) << fe.errmsg.toStdString();
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 0);

    // once the settings give it one, it goes
    config::escribir("AFIP/CondicionIvaReceptor/6", 6);
    test_afip::facturaA(fe, 1);
    EXPECT_TRUE(fe.FijarCondicionIvaReceptor(6));
    EXPECT_FALSE(fe.CAESolicitar().isEmpty()) << fe.Obs.toStdString();
    EXPECT_TRUE(fe.XmlRequest.contains("<CondicionIVAReceptorId>6</CondicionIVAReceptorId>"));
}

TEST_F(PuroAfip, RespuestaPerdidaNoEsRechazoYPreguntandoSeEncuentra)
{
    iniciar();
    afip::WSFEv1 fe;
    preparar(fe);
    srv.control(QJsonObject{{"cae", "demorar"}});   // granted, and the answer held
    test_afip::facturaA(fe, 1);
    fe.FijarCondicionIvaReceptor(1);
    {
        // dropped once held: the connection ends without an answer
        prueba::RespuestaPerdida perdida(srv);
        EXPECT_TRUE(fe.CAESolicitar().isEmpty());
        ASSERT_TRUE(perdida.perdida());
        EXPECT_GE(perdida.latidos(), 1) << "el hilo de las ventanas no atendió sus eventos durante la llamada";
    }
    EXPECT_TRUE(fe.Enviado);
    EXPECT_FALSE(fe.Excepcion.isEmpty());
    EXPECT_FALSE(fe.FallaServicio);
    EXPECT_TRUE(fe.Resultado.isEmpty());   // neither approved nor rejected

    // the service did grant it: asking, not resending, finds it
    srv.control({});
    EXPECT_EQ(fe.CompUltimoAutorizado("1", "3"), "1");
    EXPECT_EQ(fe.CompConsultar("1", "3", "1").size(), 14);
    EXPECT_EQ(srv.pedidos("FECAESolicitar"), 1);
}

TEST_F(PuroAfip, TiempoAgotadoNoEsRechazoYLaVentanaSigueViva)
{
    iniciar();
    afip::WSFEv1 fe;
    preparar(fe);
    // only the call under test meets the short wait: the login before it takes the usual one,
    // however loaded the machine. Held past the wait; whether the request reached the stand-in
    // before the wait ran out depends on the machine's load, so nothing here depends on it
    config::escribir("AFIP/SegundosEspera", 2);
    srv.control(QJsonObject{{"cae", "demorar"}});
    test_afip::facturaA(fe, 1);
    fe.FijarCondicionIvaReceptor(1);
    int latidos = 0;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] { ++latidos; });
    reloj.start(100);
    EXPECT_TRUE(fe.CAESolicitar().isEmpty());
    reloj.stop();
    EXPECT_TRUE(fe.TiempoAgotado);
    EXPECT_TRUE(fe.Enviado);
    EXPECT_FALSE(fe.Excepcion.isEmpty());
    EXPECT_TRUE(fe.Resultado.isEmpty());   // neither approved nor rejected
    // a blocked thread would tick once at most, after the call; a loaded machine may tick late
    EXPECT_GE(latidos, 3) << "el hilo de las ventanas no atendió sus eventos durante la llamada";
}

TEST_F(PuroAfip, AjustesPorExtremo)
{
    // only the production voucher host gets the lower security level
    EXPECT_EQ(afip::OpcionesPara(afip::UrlWsfe(afip::Ambiente::Produccion)).cifrados, "DEFAULT@SECLEVEL=1");
    EXPECT_EQ(afip::OpcionesPara(afip::UrlWsfe(afip::Ambiente::Prueba)).cifrados, "");
    EXPECT_EQ(afip::OpcionesPara(afip::UrlWsaa(afip::Ambiente::Produccion)).cifrados, "");
    EXPECT_EQ(afip::OpcionesPara("https://otro.example/wsfev1/service.asmx").cifrados, "");
    config::escribir("AFIP/WsfePrueba", "https://127.0.0.1:4443/wsfev1/service.asmx");
    config::escribir("AFIP/CifradosWsfePrueba", "HIGH");
    EXPECT_EQ(afip::OpcionesPara("https://127.0.0.1:4443/wsfev1/service.asmx?WSDL").cifrados, "HIGH");
    EXPECT_EQ(afip::OpcionesPara("https://127.0.0.1:4444/x").cifrados, "");
    EXPECT_EQ(afip::OpcionesPara("https://x/", "/a/ca.pem").caInfo, "/a/ca.pem");

    EXPECT_EQ(afip::CondicionIvaReceptor(1), 1);
    EXPECT_EQ(afip::CondicionIvaReceptor(3), 5);
    EXPECT_EQ(afip::CondicionIvaReceptor(10), 4);
    EXPECT_FALSE(afip::CondicionIvaReceptor(8).has_value());
    // left empty it is the default; 0 takes the status out
    config::escribir("AFIP/CondicionIvaReceptor/3", "");
    EXPECT_EQ(afip::CondicionIvaReceptor(3), 5);
    config::escribir("AFIP/CondicionIvaReceptor/3", "0");
    EXPECT_FALSE(afip::CondicionIvaReceptor(3).has_value());
}
