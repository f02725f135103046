// The SMTP session against a real aiosmtpd server on loopback; each received message is
// decoded by Python's email package and checked here header by header.
#include "common/bdprueba.h"
#include "common/smtpprueba.h"
#include "platform/config.h"
#include "platform/net/smtp.h"
#include "shell/ConfiguracionSMTP.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {

QString sinCR(QString s) { return s.replace("\r\n", "\n"); }

} // namespace

class PuroSmtp : public prueba::CarpetaPrueba {
protected:

    void SetUp() override
    {
        CarpetaPrueba::SetUp();
        ASSERT_TRUE(QFile::exists(cert())) << "openssl no generó el certificado de prueba";
        ASSERT_TRUE(QFile::exists(prueba::AutoridadAjena())) << "openssl no generó la autoridad de prueba";
        config::escribir("SMTP/CertificadosCA", cert());
        sesion.alMonitor(&contexto, [this](const QString& l) { monitor += l; });
        QObject::connect(&sesion, &OSSMTP::ErrorSMTP, &contexto,
                         [this](int n, const QString&) { errores.append(n); });
    }

    static QString cert() { return prueba::CertificadoPrueba(); }
    static QString clave() { return prueba::ClaveCertificadoPrueba(); }
    QStringList tls(const QString& modo) { return prueba::OpcionesTls(modo); }

    // The collections account on the tests' server, over implicit TLS with its password.
    void cuentaDeCobranzas(int puerto)
    {
        sesion.SMTPServer = "localhost";
        sesion.Port = puerto;
        sesion.UseSSL = true;
        sesion.AuthenticationType = 2;
        sesion.Username = "cuenta@qel.test";
        sesion.Password = "buena";
        sesion.MailFrom = "cobranzas@qel.test";
    }

    // A small file with every byte value, as a voucher PDF would be attached.
    QString adjunto(const QString& nombre)
    {
        QString ruta = QDir(carpeta()).filePath(nombre);
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        QByteArray b("%PDF-1.4\n");
        for (int i = 0; i < 256; ++i) b.append(char(i));
        f.write(b);
        return ruta;
    }

    QObject contexto;
    OSSMTP sesion;
    QString monitor;
    QList<int> errores;
};

// The hosting-provider profile, as the login's survey and the bulk statements use it:
// implicit TLS, login, reply-to, blind copy, accented subject and text, one attachment.
TEST_F(PuroSmtp, EnviaAcentosYAdjuntoConElPerfilDelHosting)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(srv.iniciar(tls("implicit") + QStringList{"--auth", "externa@qel.test:s3cr3t-ñ"}));
    config::escribir("SMTP/ServidorHosting", "localhost");
    config::escribir("SMTP/PuertoHosting", srv.puerto);
    config::escribir("SMTP/CasillaExterna", "externa@qel.test");
    config::escribir("SMTP/ClaveExterna", "s3cr3t-ñ");
    config::escribir("SMTP/CasillaCobranzas", "cobranzas@qel.test");

    const QString asunto = "Qel Rudodove - control de calidad de visitas de capacitación";
    const QString texto = "El día 03/05/2024 a las 10:00 horas usted tenia registrada una visita\r\n\r\n"
                          "      4) Quedaron temas pendientes para resolver en su próxima visita?\r\n"
                          "Año, cañón, €, «comillas» y una línea con = y punto:\r\n.\r\nfin\r\n";
    QString pdf = adjunto("Factura_A_0001-00001234.pdf");

    ConfiguracionSMTP::ProveedorHosting().aplicar(sesion);
    sesion.BCC = "interna@qel.test";
    sesion.CC = "";
    sesion.MessageSubject = asunto;
    sesion.MessageText = texto;
    sesion.Attachments.append(pdf);
    sesion.SendTo = QString("cliente1@ejemplo.test;cliente2@ejemplo.test").replace(';', ',');
    sesion.SendEmail();

    EXPECT_EQ(sesion.Status(), "Message sent");
    EXPECT_TRUE(errores.isEmpty()) << monitor.toStdString();
    EXPECT_TRUE(sesion.Attachments.isEmpty());
    EXPECT_TRUE(monitor.startsWith("Connecting to localhost:")) << monitor.toStdString();
    EXPECT_TRUE(monitor.contains("Sending message\r\n"));
    EXPECT_TRUE(monitor.endsWith("Message sent\r\n"));
    EXPECT_FALSE(monitor.contains("s3cr3t"));

    ASSERT_EQ(srv.recibidos(), 1);
    QJsonObject m = srv.mensaje(1);
    EXPECT_TRUE(m["tls"].toBool());
    EXPECT_EQ(m["login"].toString(), "externa@qel.test");
    EXPECT_EQ(m["mail_from"].toString(), "cobranzas@qel.test");
    QStringList rcpt;
    for (const auto& v : m["rcpt_tos"].toArray()) rcpt.append(v.toString());
    EXPECT_EQ(rcpt, (QStringList{"cliente1@ejemplo.test", "cliente2@ejemplo.test", "interna@qel.test"}));

    EXPECT_TRUE(m["headers_ascii"].toBool());
    EXPECT_EQ(prueba::Cabecera(m, "From"), "cobranzas@qel.test");
    EXPECT_EQ(prueba::Cabecera(m, "To"), "cliente1@ejemplo.test, cliente2@ejemplo.test");
    EXPECT_EQ(prueba::Cabecera(m, "Reply-To"), "cobranzas@qel.test");
    EXPECT_EQ(prueba::Cabecera(m, "Subject"), asunto);
    EXPECT_EQ(prueba::CuentaCabecera(m, "Subject"), 1);
    EXPECT_EQ(prueba::CuentaCabecera(m, "Bcc"), 0);
    EXPECT_EQ(prueba::CuentaCabecera(m, "Cc"), 0);
    EXPECT_FALSE(prueba::Cabecera(m, "Date").isEmpty());
    EXPECT_TRUE(prueba::Cabecera(m, "Message-ID").endsWith("@qel.test>"));
    EXPECT_EQ(prueba::Cabecera(m, "MIME-Version"), "1.0");
    EXPECT_TRUE(prueba::Cabecera(m, "Content-Type").startsWith("multipart/mixed"));

    EXPECT_EQ(sinCR(m["text"].toString()), sinCR(texto));
    QJsonArray adj = m["attachments"].toArray();
    ASSERT_EQ(adj.size(), 1);
    EXPECT_EQ(adj[0].toObject()["filename"].toString(), "Factura_A_0001-00001234.pdf");
    EXPECT_EQ(adj[0].toObject()["content_type"].toString(), "application/pdf");
    QFile f(pdf);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(QByteArray::fromBase64(adj[0].toObject()["data_b64"].toString().toLatin1()), f.readAll());
    EXPECT_TRUE(m["defects"].toArray().isEmpty());
}

// The public-provider profile on a STARTTLS port: copy, a long subject folded in encoded
// words, an attachment whose name has accents, and the session reused for a second mail.
TEST_F(PuroSmtp, StarttlsAsuntoLargoYSesionReutilizada)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(srv.iniciar(tls("starttls") + QStringList{"--auth", "cobranzas@qel.test:clave"}));
    config::escribir("SMTP/PuertosSTARTTLS", QString("25,587,%1").arg(srv.puerto));
    config::escribir("SMTP/ServidorPublico", "127.0.0.1");
    config::escribir("SMTP/CasillaCobranzas", "cobranzas@qel.test");
    config::escribir("SMTP/ClaveCobranzas", "clave");

    const QString asunto = QString("Resumen de cuenta — señor Núñez, período de facturación ").repeated(3) + "ñ";
    PerfilSMTP perfil = ConfiguracionSMTP::ProveedorPublico();
    perfil.Puerto = srv.puerto;
    perfil.aplicar(sesion);
    sesion.CC = "copia@ejemplo.test";
    sesion.SendTo = "Núñez <nunez@ejemplo.test>";
    sesion.MessageSubject = asunto;
    sesion.MessageText = "Línea uno\nLínea dos\n";
    sesion.Attachments.append(adjunto("Constancia de Pago Año 2024.pdf"));
    sesion.SendEmail();
    ASSERT_EQ(sesion.Status(), "Message sent") << monitor.toStdString();

    // the next mail of the same run carries only its own attachment (none)
    sesion.CC = "";
    sesion.SendTo = "otro@ejemplo.test";
    sesion.MessageSubject = "Segundo";
    sesion.MessageText = "Sin adjunto";
    sesion.SendEmail();
    ASSERT_EQ(sesion.Status(), "Message sent") << monitor.toStdString();

    ASSERT_EQ(srv.recibidos(), 2);
    QJsonObject m = srv.mensaje(1);
    EXPECT_TRUE(m["tls"].toBool());
    EXPECT_TRUE(m["headers_ascii"].toBool());
    EXPECT_EQ(prueba::Cabecera(m, "Subject"), asunto);
    EXPECT_EQ(prueba::Cabecera(m, "To"), "nunez@ejemplo.test");
    EXPECT_EQ(prueba::Cabecera(m, "Cc"), "copia@ejemplo.test");
    EXPECT_EQ(prueba::CuentaCabecera(m, "Reply-To"), 0);
    EXPECT_EQ(sinCR(m["text"].toString()), "Línea uno\nLínea dos\n");
    ASSERT_EQ(m["attachments"].toArray().size(), 1);
    EXPECT_EQ(m["attachments"][0].toObject()["filename"].toString(), "Constancia de Pago Año 2024.pdf");

    QJsonObject m2 = srv.mensaje(2);
    EXPECT_EQ(prueba::Cabecera(m2, "Subject"), "Segundo");
    EXPECT_TRUE(m2["attachments"].toArray().isEmpty());
    QStringList rcpt;
    for (const auto& v : m2["rcpt_tos"].toArray()) rcpt.append(v.toString());
    EXPECT_EQ(rcpt, QStringList{"otro@ejemplo.test"});
}

// Every failure: one ErrorSMTP event, a status that begins with "Error", nothing delivered,
// the attachments dropped, and never the password in the texts.
TEST_F(PuroSmtp, FallasDejanEstadoError)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(srv.iniciar(tls("implicit") + QStringList{"--auth", "cuenta@qel.test:buena", "--reject", "baja@ejemplo.test"}));
    QString pdf = adjunto("a.pdf");
    const prueba::PuertoCerrado cerrado;
    ASSERT_GT(cerrado.puerto(), 0);

    struct Caso {
        const char* nombre;
        QString servidor;
        int puerto;
        QString clave, para, remitente, adjunto;
        bool conCA;
        int numero;
        QString oculta = {};
        bool porDestinatario = false;   // the mail's recipients, not the server, the account or a copy
    } casos[] = {
        {"conexión rechazada", "127.0.0.1", cerrado.puerto(), "buena", "x@ejemplo.test", "cuenta@qel.test", "", true, 7},
        {"clave equivocada", "localhost", srv.puerto, "mala-clave-9", "x@ejemplo.test", "cuenta@qel.test", "", true, 67},
        {"certificado no confiable", "localhost", srv.puerto, "buena", "x@ejemplo.test", "cuenta@qel.test", "", false, 60},
        {"sin servidor", "", srv.puerto, "buena", "x@ejemplo.test", "cuenta@qel.test", "", true, 1001},
        {"remitente inválido", "localhost", srv.puerto, "buena", "x@ejemplo.test", "cuenta", "", true, 1002},
        {"cabecera inyectada", "localhost", srv.puerto, "buena", "x@ejemplo.test\r\nBcc: y@ejemplo.test", "cuenta@qel.test", "", true, 1003,
         "", true},
        {"copia oculta inválida", "localhost", srv.puerto, "buena", "x@ejemplo.test", "cuenta@qel.test", "", true, 1003, "oficina"},
        {"sin destinatarios", "localhost", srv.puerto, "buena", " ; , ", "cuenta@qel.test", "", true, 1004, "", true},
        {"adjunto inexistente", "localhost", srv.puerto, "buena", "x@ejemplo.test", "cuenta@qel.test", "/no/existe.pdf", true, 1006},
        {"destinatario rechazado", "localhost", srv.puerto, "buena", "baja@ejemplo.test", "cuenta@qel.test", "", true, 55, "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        monitor.clear();
        errores.clear();
        // the untrusted case trusts only an authority that signed nothing the server presents
        config::escribir("SMTP/CertificadosCA", c.conCA ? cert() : prueba::AutoridadAjena());
        sesion.SMTPServer = c.servidor;
        sesion.Port = c.puerto;
        sesion.UseSSL = true;
        sesion.AuthenticationType = 2;
        sesion.Username = "cuenta@qel.test";
        sesion.Password = c.clave;
        sesion.MailFrom = c.remitente;
        sesion.SendTo = c.para;
        sesion.BCC = c.oculta;
        sesion.MessageSubject = "Prueba";
        sesion.MessageText = "Texto";
        sesion.Attachments = QStringList{pdf};
        if (!c.adjunto.isEmpty()) sesion.Attachments.append(c.adjunto);
        sesion.SendEmail();

        // the status and the monitor's line: "Error <number>: <description>"
        const QString inicio = "Error " + QString::number(c.numero) + ": ";
        EXPECT_TRUE(sesion.Status().startsWith(inicio)) << sesion.Status().toStdString();
        EXPECT_GT(sesion.Status().trimmed().size(), inicio.size()) << "no description";
        EXPECT_EQ(errores, QList<int>{c.numero}) << monitor.toStdString();
        EXPECT_TRUE(monitor.contains(sesion.Status() + "\r\n")) << monitor.toStdString();
        EXPECT_FALSE(monitor.contains(c.clave)) << monitor.toStdString();
        EXPECT_TRUE(sesion.Attachments.isEmpty());
        EXPECT_EQ(sesion.FalloPorDestinatario(), c.porDestinatario);
        if (c.numero == 55)
            EXPECT_EQ(sesion.Status(), "Error 55: El servidor de correo rechazó el destinatario baja@ejemplo.test "
                                       "(550 5.1.1 mailbox unavailable)");
    }
    EXPECT_EQ(srv.recibidos(), 0);
}

// A mailbox the server refuses (550, as a real server answers for a mailbox gone) does not stop
// the mail: it goes to the addresses the server took, the refusal is a status line of its own
// naming the address as typed and the server's words, and only when every address is refused is
// nothing sent (an error naming each one). An accented domain goes on the wire in its xn-- form
// and is told back as typed. The addresses a mail is for (Necesarios): when the server refuses
// all of them, not even the copy it took gets the text.
TEST_F(PuroSmtp, UnaCasillaRechazadaNoDetieneALasDemas)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(srv.iniciar(tls("implicit") + QStringList{"--auth", "cuenta@qel.test:buena", "--reject", "contador@viejo.test",
                                                           "--reject", "baja@nandu.test", "--reject",
                                                           QString::fromUtf8("socio@peña.com.ar")}));
    const QString martinez = QString::fromUtf8("estudio@martínez.com.ar");
    const QString pena = QString::fromUtf8("socio@peña.com.ar");
    const QString motivo = " (550 5.1.1 mailbox unavailable)";
    struct Caso {
        const char* nombre;
        QString para, copia;
        QStringList aceptados, rechazados;   // aceptados empty: nothing sent, error 55
        QStringList sobre;                   // the envelope the server stored
        QString necesarios;
        QString error;                       // the error's description
    } casos[] = {
        {"la copia rechazada", "administracion@nandu.test", "contador@viejo.test", {"administracion@nandu.test"},
         {"contador@viejo.test"}, {"administracion@nandu.test"}},
        {"el destinatario rechazado", "contador@viejo.test", " administracion@nandu.test ", {"administracion@nandu.test"},
         {"contador@viejo.test"}, {"administracion@nandu.test"}},
        {"dos destinatarios y uno rechazado", "administracion@nandu.test;contador@viejo.test", "",
         {"administracion@nandu.test"}, {"contador@viejo.test"}, {"administracion@nandu.test"}},
        {"todos rechazados", "contador@viejo.test", "baja@nandu.test", {}, {"contador@viejo.test", "baja@nandu.test"}, {}, "",
         "El servidor de correo rechazó todos los destinatarios: contador@viejo.test" + motivo + ", baja@nandu.test" + motivo},
        {"uno solo y rechazado", "Contador Viejo <contador@viejo.test>", "", {}, {"contador@viejo.test"}, {}, "",
         "El servidor de correo rechazó el destinatario contador@viejo.test" + motivo},
        {"dominio con acento tomado", martinez, "contador@viejo.test", {martinez}, {"contador@viejo.test"},
         {"estudio@xn--martnez-bza.com.ar"}},
        {"dominio con acento rechazado", pena + ";" + martinez, "", {martinez}, {pena}, {"estudio@xn--martnez-bza.com.ar"}},
        {"el suyo tomado, la copia rechazada", "ana@qel.test", "contador@viejo.test", {"ana@qel.test"},
         {"contador@viejo.test"}, {"ana@qel.test"}, "ana@qel.test"},
        {"una casilla vieja del suyo rechazada", "baja@nandu.test;ana@qel.test", "oficina@qel.test",
         {"ana@qel.test", "oficina@qel.test"}, {"baja@nandu.test"}, {"ana@qel.test", "oficina@qel.test"},
         "baja@nandu.test;ana@qel.test"},
        // the office's copy alone is no notice: its text never goes
        {"el suyo rechazado, la copia tomada", "baja@nandu.test", "oficina@qel.test", {}, {"baja@nandu.test"}, {},
         "baja@nandu.test", "El servidor de correo rechazó al destinatario, no se envió el mail: baja@nandu.test" + motivo},
    };
    int recibidos = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        monitor.clear();
        errores.clear();
        cuentaDeCobranzas(srv.puerto);
        sesion.SendTo = c.para;
        sesion.CC = c.copia;
        sesion.Necesarios = c.necesarios;
        sesion.MessageSubject = "Estado de Cuenta al 30/06/2026";
        sesion.MessageText = "Saldo adeudado: $ 1.234.567,89";
        sesion.SendEmail();

        EXPECT_EQ(sesion.Rechazados(), c.rechazados);
        EXPECT_EQ(sesion.Aceptados(), c.aceptados);
        EXPECT_TRUE(sesion.Necesarios.isEmpty());
        for (const QString& r : c.rechazados)
            EXPECT_TRUE(monitor.contains("Destinatario rechazado por el servidor: " + r + motivo + "\r\n")) << monitor.toStdString();
        EXPECT_FALSE(monitor.contains("xn--")) << monitor.toStdString();
        if (c.aceptados.isEmpty()) {
            EXPECT_EQ(errores, QList<int>{55}) << monitor.toStdString();
            EXPECT_EQ(sesion.Status(), "Error 55: " + c.error);
            EXPECT_EQ(srv.recibidos(), recibidos);
            continue;
        }
        EXPECT_EQ(sesion.Status(), "Message sent");
        EXPECT_TRUE(errores.isEmpty()) << monitor.toStdString();
        EXPECT_EQ(sesion.AceptadosDe(c.para + "," + c.copia), c.aceptados);
        ASSERT_EQ(srv.recibidos(), ++recibidos);
        QStringList rcpt;
        for (const auto& v : srv.mensaje(recibidos)["rcpt_tos"].toArray()) rcpt.append(v.toString());
        EXPECT_EQ(rcpt, c.sobre);
    }
}

// A mailbox refused for now (450, a busy mailbox) is left out like one gone, named with the
// server's words; a message the server refuses after its text (554 at the end of DATA, as a
// filter answers) was not sent although its recipients were taken: an error, never "Message
// sent", so that no window marks it sent.
TEST_F(PuroSmtp, UnaCasillaDemoradaYUnMensajeRechazado)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(srv.iniciar(tls("implicit") + QStringList{"--auth", "cuenta@qel.test:buena", "--defer", "tarde@nandu.test",
                                                           "--refuse-data", "filtro@nandu.test"}));
    const auto enviar = [&](const QString& para) {
        monitor.clear();
        errores.clear();
        cuentaDeCobranzas(srv.puerto);
        sesion.SendTo = para;
        sesion.MessageSubject = "Estado de Cuenta al 30/06/2026";
        sesion.MessageText = "Saldo adeudado: $ 1.234.567,89";
        sesion.SendEmail();
    };
    enviar(" administracion@nandu.test ; tarde@nandu.test");
    EXPECT_EQ(sesion.Status(), "Message sent");
    EXPECT_EQ(sesion.Aceptados(), QStringList{"administracion@nandu.test"});
    EXPECT_EQ(sesion.Rechazados(), QStringList{"tarde@nandu.test"});
    EXPECT_TRUE(monitor.contains(
        "Destinatario rechazado por el servidor: tarde@nandu.test (450 4.2.1 mailbox busy, try again later)\r\n"))
        << monitor.toStdString();
    ASSERT_EQ(srv.recibidos(), 1);

    enviar("filtro@nandu.test, administracion@nandu.test");
    EXPECT_TRUE(sesion.Status().startsWith("Error ")) << sesion.Status().toStdString();
    EXPECT_EQ(errores.size(), 1) << monitor.toStdString();
    EXPECT_FALSE(monitor.contains("Message sent")) << monitor.toStdString();
    EXPECT_TRUE(sesion.Aceptados().isEmpty());
    EXPECT_FALSE(sesion.FalloPorDestinatario()) << "the recipients took it: the message was refused";
    EXPECT_EQ(srv.recibidos(), 1);
}

// A notice held back because its recipient refused it stays held back whatever its text: with
// no text (a mail that is only its attachment) the office's copy, taken, gets nothing either.
TEST_F(PuroSmtp, ElSuyoRechazadoRetieneElMailAunSinTexto)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(srv.iniciar(tls("implicit") + QStringList{"--auth", "cuenta@qel.test:buena", "--reject", "baja@nandu.test"}));
    for (const QString& texto : {QString("Saldo adeudado: $ 1.234.567,89"), QString()}) {
        SCOPED_TRACE(texto.isEmpty() ? "sin texto" : "con texto");
        errores.clear();
        cuentaDeCobranzas(srv.puerto);
        sesion.SendTo = "baja@nandu.test";
        sesion.CC = "oficina@qel.test";
        sesion.Necesarios = "baja@nandu.test";
        sesion.MessageSubject = "Visita del 30/06/2026";
        sesion.MessageText = texto;
        sesion.Attachments = {adjunto("visita.pdf")};
        sesion.SendEmail();
        EXPECT_TRUE(sesion.Status().startsWith("Error ")) << sesion.Status().toStdString();
        EXPECT_TRUE(sesion.Aceptados().isEmpty());
        EXPECT_TRUE(sesion.FalloPorDestinatario());
        EXPECT_EQ(srv.recibidos(), 0);
    }
}

// A server may tell mailboxes apart by the case of their local part (RFC 5321 leaves it to
// the server): the form it refused is not taken because another spelling of it was.
TEST_F(PuroSmtp, LaFormaRechazadaNoCuentaPorOtraMayuscula)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(srv.iniciar(tls("implicit") + QStringList{"--auth", "cuenta@qel.test:buena", "--reject", "ana@qel.test"}));
    cuentaDeCobranzas(srv.puerto);
    sesion.SendTo = "ana@qel.test";
    sesion.CC = "Ana@qel.test";
    sesion.MessageSubject = "Estado de Cuenta al 30/06/2026";
    sesion.MessageText = "Saldo adeudado: $ 1.234.567,89";
    sesion.SendEmail();
    ASSERT_EQ(sesion.Status(), "Message sent");
    EXPECT_EQ(sesion.Rechazados(), QStringList{"ana@qel.test"});
    EXPECT_EQ(sesion.Aceptados(), QStringList{"Ana@qel.test"});
    EXPECT_TRUE(sesion.AceptadosDe("ana@qel.test").isEmpty());
    EXPECT_EQ(sesion.AceptadosDe("ana@qel.test, Ana@qel.test"), QStringList{"Ana@qel.test"});
}
