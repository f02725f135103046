// The security of each mail profile's connection, against the real SMTP server on loopback:
// TLS from the start, STARTTLS, or none, the last only to a relay of this machine.
#include "common/bdprueba.h"
#include "common/smtpprueba.h"
#include "platform/config.h"
#include "platform/net/smtp.h"
#include "shell/ConfiguracionSMTP.h"
#include <QJsonObject>

namespace test_smtp_seguridad {

class PuroSmtpSeguridad : public prueba::CarpetaPrueba {
protected:
    void SetUp() override
    {
        CarpetaPrueba::SetUp();
        config::escribir("SMTP/CertificadosCA", prueba::CertificadoPrueba());
        config::escribir("SMTP/CasillaCobranzas", "cobranzas@qel.test");
        config::escribir("SMTP/ClaveCobranzas", "clave-pub");
        config::escribir("SMTP/CasillaExterna", "externa@qel.test");
        config::escribir("SMTP/ClaveExterna", "clave-ext");
        sesion.alMonitor(&contexto, [this](const QString& l) { monitor += l; });
        QObject::connect(&sesion, &OSSMTP::ErrorSMTP, &contexto, [this](int n, const QString&) { errores.append(n); });
    }
    void enviar(const PerfilSMTP& perfil)
    {
        monitor.clear();
        errores.clear();
        perfil.aplicar(sesion);
        sesion.SendTo = "cliente@ejemplo.test";
        sesion.MessageSubject = "Prueba";
        sesion.MessageText = "Texto";
        // the windows ask for SSL after applying the profile: the profile's security rules
        sesion.UseSSL = true;
        sesion.SendEmail();
    }
    QObject contexto;
    OSSMTP sesion;
    QString monitor;
    QList<int> errores;
};

// Each mode of each profile delivers through a server that speaks only that mode; the STARTTLS
// server's port is not in the STARTTLS port list, so only the setting can choose it.
TEST_F(PuroSmtpSeguridad, CadaModoEntrega)
{
    struct Caso {
        const char* perfil;    // "publico" or "hosting"
        const char* seguridad;
        const char* servidorModo;
        const char* servidor;
        bool cifrado;
    } casos[] = {
        {"hosting", "tls", "implicit", "localhost", true},
        {"hosting", "STARTTLS", "starttls", "localhost", true},
        {"hosting", "ninguna", "none", "127.0.0.1", false},
        {"publico", "tls", "implicit", "localhost", true},
        {"publico", "starttls", "starttls", "localhost", true},
        {"publico", "ninguna", "none", "localhost", false},
        {"publico", "", "implicit", "localhost", true},   // unset: TLS from the start, as before
    };
    config::escribir("SMTP/PuertosSTARTTLS", "25,587");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.perfil) + " " + c.seguridad);
        const bool hosting = QString(c.perfil) == "hosting";
        const QString cuenta = hosting ? "externa@qel.test:clave-ext" : "cobranzas@qel.test:clave-pub";
        prueba::ServidorSmtp srv;
        ASSERT_TRUE(srv.iniciar(prueba::OpcionesTls(c.servidorModo) + QStringList{"--auth", cuenta}));
        config::escribir(hosting ? "SMTP/SeguridadHosting" : "SMTP/SeguridadPublico", c.seguridad);
        config::escribir(hosting ? "SMTP/ServidorHosting" : "SMTP/ServidorPublico", c.servidor);
        config::escribir("SMTP/PuertoHosting", srv.puerto);
        PerfilSMTP p = hosting ? ConfiguracionSMTP::ProveedorHosting() : ConfiguracionSMTP::ProveedorPublico();
        if (!hosting) p.Puerto = srv.puerto;
        enviar(p);
        EXPECT_EQ(sesion.Status(), "Message sent") << monitor.toStdString();
        ASSERT_EQ(srv.recibidos(), 1);
        const QJsonObject m = srv.mensaje(1);
        EXPECT_EQ(m["tls"].toBool(), c.cifrado);
        EXPECT_EQ(m["login"].toString(), cuenta.section(':', 0, 0));
    }
}

// "ninguna" to any server that is not this machine, and a security the program does not know,
// are refused before a connection is tried: error 1009, nothing sent.
TEST_F(PuroSmtpSeguridad, SinCifrarSoloAEsteEquipo)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(srv.iniciar({"--auth", "externa@qel.test:clave-ext"}));
    config::escribir("SMTP/PuertoHosting", srv.puerto);
    struct Caso {
        const char* servidor;
        const char* seguridad;
        const char* texto;
    } casos[] = {
        {"smtp.ejemplo.test", "ninguna", "No se envía correo sin cifrar al servidor smtp.ejemplo.test"},
        {"localhost.ejemplo.test", "ninguna", "No se envía correo sin cifrar al servidor localhost.ejemplo.test"},
        {"127.0.0.1.ejemplo.test", "ninguna", "No se envía correo sin cifrar al servidor 127.0.0.1.ejemplo.test"},
        {"localhost", "ssl", "La seguridad de la conexión de correo no es válida: \"ssl\""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.servidor);
        config::escribir("SMTP/ServidorHosting", c.servidor);
        config::escribir("SMTP/SeguridadHosting", c.seguridad);
        enviar(ConfiguracionSMTP::ProveedorHosting());
        EXPECT_TRUE(sesion.Status().startsWith(QString("Error 1009: ") + c.texto)) << sesion.Status().toStdString();
        EXPECT_EQ(errores, QList<int>{1009});
        EXPECT_FALSE(monitor.contains("Connecting to")) << monitor.toStdString();
    }
    EXPECT_EQ(srv.recibidos(), 0);
}

// What counts as this machine: the name localhost and the loopback addresses (127.0.0.0/8,
// ::1), written as such; no name is resolved.
TEST(PuroSmtpLocal, EsteEquipo)
{
    const struct {
        const char* servidor;
        bool local;
    } casos[] = {
        {"localhost", true}, {"LocalHost", true}, {"localhost.", false}, {"127.0.0.1", true}, {"127.200.3.4", true}, {"::1", true},
        {"[::1]", true}, {"localhost.ejemplo.test", false}, {"127.0.0.1.ejemplo.test", false}, {"10.0.0.1", false},
        {"0.0.0.0", false}, {"::", false}, {"smtp.ejemplo.test", false}, {"", false},
        // with a port: the host decides
        {"127.0.0.1:56162", true}, {"localhost:2525", true}, {"[::1]:2525", true}, {"127.0.0.1:25", true},
        {"smtp.ejemplo.test:25", false}, {"10.0.0.1:2525", false}, {"[::]:25", false}, {"localhost.ejemplo.test:25", false},
        // not a server with a port
        {"127.0.0.1:", false}, {"127.0.0.1:0", false}, {"127.0.0.1:65536", false}, {"127.0.0.1:25x", false},
        {"[::1]2525", false}, {"[::1", false}, {":2525", false}, {"127.0.0.1:+25", false},
        {"127.0.0.1:2525:25", false}, {"[127.0.0.1]:25", false},
    };
    for (const auto& c : casos) EXPECT_EQ(smtp::esLocal(c.servidor), c.local) << c.servidor;
}

// A server written with its port, as the example settings show ("smtp.ejemplo.com:587"): a relay
// of this machine in clear delivers there, by address or name, IPv4 or IPv6, for the public
// profile (which names no port of its own) and for the hosting one (whose port setting the
// server's own port goes before); a port that cannot be is refused before connecting.
TEST_F(PuroSmtpSeguridad, ServidorConPuertoEnClaro)
{
    struct Caso {
        const char* perfil;
        const char* equipo;    // where the server listens
        const char* servidor;  // the setting, "%1" standing for the port
    } casos[] = {
        {"publico", "127.0.0.1", "127.0.0.1:%1"},
        {"publico", "127.0.0.1", "localhost:%1"},
        {"publico", "::1", "[::1]:%1"},
        {"hosting", "127.0.0.1", " 127.0.0.1:%1 "},
    };
    config::escribir("SMTP/PuertoHosting", 465);
    for (const Caso& c : casos) {
        const bool hosting = QString(c.perfil) == "hosting";
        SCOPED_TRACE(std::string(c.perfil) + " " + c.servidor);
        prueba::ServidorSmtp srv;
        ASSERT_TRUE(srv.iniciar({"--host", c.equipo, "--auth",
                                 hosting ? "externa@qel.test:clave-ext" : "cobranzas@qel.test:clave-pub"}));
        const QString servidor = QString(c.servidor).arg(srv.puerto);
        config::escribir(hosting ? "SMTP/ServidorHosting" : "SMTP/ServidorPublico", servidor);
        config::escribir(hosting ? "SMTP/SeguridadHosting" : "SMTP/SeguridadPublico", "ninguna");
        const PerfilSMTP p = hosting ? ConfiguracionSMTP::ProveedorHosting() : ConfiguracionSMTP::ProveedorPublico();
        enviar(p);
        EXPECT_EQ(sesion.Status(), "Message sent") << monitor.toStdString();
        EXPECT_TRUE(errores.isEmpty());
        ASSERT_EQ(srv.recibidos(), 1);
        EXPECT_FALSE(srv.mensaje(1)["tls"].toBool());
        EXPECT_EQ(prueba::Cabecera(srv.mensaje(1), "To"), "cliente@ejemplo.test");
    }
    // a port that no server can have, and one written twice
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(srv.iniciar({"--auth", "cobranzas@qel.test:clave-pub"}));
    config::escribir("SMTP/SeguridadPublico", "ninguna");
    for (const QString& servidor : {QString("127.0.0.1:0"), QString("127.0.0.1:99999"), QString("127.0.0.1:%1:25").arg(srv.puerto),
                                    QString("127.0.0.1:")}) {
        SCOPED_TRACE(servidor.toStdString());
        config::escribir("SMTP/ServidorPublico", servidor);
        enviar(ConfiguracionSMTP::ProveedorPublico());
        EXPECT_EQ(errores, QList<int>{1001});
        EXPECT_TRUE(sesion.Status().startsWith("Error 1001: El servidor de correo no es válido: " + servidor.trimmed()))
            << sesion.Status().toStdString();
    }
    EXPECT_EQ(srv.recibidos(), 0);
}

// The hosting profile's port follows its security unless the settings name one.
TEST_F(PuroSmtpSeguridad, PuertoDelHostingSegunSeguridad)
{
    const struct {
        const char* seguridad;
        int puerto;
    } casos[] = {{"", 465}, {"tls", 465}, {"starttls", 587}, {"ninguna", 25}};
    for (const auto& c : casos) {
        config::escribir("SMTP/SeguridadHosting", c.seguridad);
        EXPECT_EQ(ConfiguracionSMTP::ProveedorHosting().Puerto, c.puerto) << c.seguridad;
    }
    config::escribir("SMTP/PuertoHosting", 2525);
    EXPECT_EQ(ConfiguracionSMTP::ProveedorHosting().Puerto, 2525);
}

} // namespace test_smtp_seguridad
