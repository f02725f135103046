#pragma once
// The SMTP session through which every window sends mail. A window keeps one object in its
// member oSMTP, connects its two events, and for each mail sets the fields, calls SendEmail()
// and reads Status. SendEmail() never throws: every failure fires ErrorSMTP and leaves a
// Status that begins with "Error"; a mail that went out leaves "Message sent".
//
//   QObject::connect(&oSMTP, &OSSMTP::ErrorSMTP, this, [this](int n, const QString& d) {...});
//   QObject::connect(&oSMTP, &OSSMTP::StatusChanged, this, [this](const QString&) {...});
//
// The connection: SMTPServer may carry its port ("smtp.ejemplo.com:587", "[::1]:2525"), which
// then goes before Port. UseSSL with a port listed in "SMTP/PuertosSTARTTLS" (25 and 587
// unless the settings say otherwise) asks for STARTTLS; UseSSL with any other port speaks TLS
// from the start; no port at all takes "SMTP/PuertoPredeterminado" (465 with SSL, 25 without). Seguridad, when
// set, decides instead of UseSSL and the port list: "tls" speaks TLS from the start,
// "starttls" asks for STARTTLS (port 0: 587), "ninguna" sends in clear (port 0: 25) and only to
// a relay of this machine (localhost, 127.x.x.x, ::1): any other server is refused before
// connecting. Certificates are checked against the system's authorities, or the file
// "SMTP/CertificadosCA".
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class OSSMTP : public QObject {
    Q_OBJECT
public:
    explicit OSSMTP(QObject* padre = nullptr);

    QString SMTPServer;
    // 0: no login; any other value logs in with Username and Password by the best mechanism
    // the server offers (the windows always give 2).
    int AuthenticationType = 0;
    QString Username;
    QString Password;
    QString POPServer;                  // kept for the callers' order of settings; not used
    QString MailFrom;
    QString ReplyTo;
    QString BCC;                        // addresses separated by "," or ";"
    QString CC;
    QString SendTo;
    QString MessageSubject;
    QString MessageText;
    QStringList Attachments;            // full paths; emptied after every send
    bool UseSSL = false;
    int Port = 0;                       // 0: the default (see above)
    QString Seguridad;                  // "tls", "starttls", "ninguna"; empty: by UseSSL and port
    // A mail goes to the addresses the server takes. These (a list as SendTo takes it) are the
    // ones it is for: when the server refuses every one of them its text is never sent, even to
    // a copy the server took, and the send is an error (a notice whose copies mean nothing
    // without its recipient). Emptied after every send.
    QString Necesarios;

    // Sends the mail described by the fields. Blocks until the server has answered.
    void SendEmail();
    // The current state: "Connecting to <server>", "Sending message", "Destinatario rechazado
    // por el servidor: <address> (<the server's reply>)", "Message sent", or
    // "Error <number>: <description>".
    QString Status() const { return estado_; }
    // The addresses (recipients, copies and blind copies) that took the mail and those the server
    // refused, at the last send, as the fields write them (never the form sent on the wire, such
    // as the xn-- form of an accented domain). A mail goes to those it took: a refused one gets a
    // status of its own and does not stop the others; when it takes none, nothing is sent. A send
    // that failed (an error status) went to nobody: Aceptados() is empty.
    const QStringList& Aceptados() const { return aceptados_; }
    const QStringList& Rechazados() const { return rechazados_; }
    // The refused addresses each with the server's answer: "a@b (550 5.1.1 ...), c@d (...)".
    QString Rechazos() const;
    // The last send went to nobody for its recipients alone: one in SendTo or Necesarios is not
    // an address, there is none, or the server refused every one the mail is for (Rechazos()
    // names them). The server, the account and the copies are not in question: another mail may go.
    bool FalloPorDestinatario() const { return porDestinatario_; }
    // Those of a list (as SendTo takes it: "," or ";", names in angle brackets) that took the
    // mail at the last send, as the server was given them.
    QStringList AceptadosDe(const QString& lista) const;

    // The text a window appends to its status box for each event.
    static QString LineaError(int numero, const QString& descripcion);
    QString LineaEstado() const { return estado_ + "\r\n"; }
    // Connects both events to a function that appends their lines (the status box of a window).
    void alMonitor(QObject* contexto, std::function<void(const QString&)> agregar);

signals:
    void ErrorSMTP(int Number, const QString& Description);
    void StatusChanged(const QString& Status);

private:
    void cambiarEstado(const QString& e);
    void fallar(int numero, const QString& descripcion, bool porDestinatario = false);
    QString estado_;
    bool enviando_ = false;
    QStringList aceptados_, rechazados_, motivos_;   // motivos_: the answer to each refused one
    QStringList destinos_;     // every address of the mail, in the order they are named to the server
    int nombrados_ = 0;        // how many of them were named so far
    QString rcptEnCurso_;      // the recipient just named, waiting for the server's answer
    bool esperaRcpt_ = false;
    bool retenido_ = false;    // the text was held back: none of Necesarios took it
    bool porDestinatario_ = false;

    friend struct SmtpDialogo;
};

namespace smtp {
// "Name <a@b>" or "a@b" -> "a@b"; the empty text when the address is not usable (blank,
// no "@", line breaks, blanks or angle brackets left inside).
QString direccion(const QString& texto);
// The addresses of a list separated by "," or ";", blanks trimmed, empty pieces dropped.
QStringList lista(const QString& texto);
// The office's cleaning of a list of addresses typed by hand: in the mailbox part of each one
// (before its last "@") á é í ó ú become plain vowels and apostrophes go. The domain stays as
// typed: an accented domain is another domain than its plain spelling, and the session names it
// in its xn-- form. Separators (",", ";") and blanks stay where they are.
QString limpiarCasillas(const QString& texto);
// The host and the port of a server written "host", "host:port", "[IPv6]", "[IPv6]:port" or
// as a bare IPv6 address; *puerto is 0 when the text names no port. False when the text is
// none of these or its port is not 1 to 65535.
bool servidor(const QString& texto, QString* equipo, int* puerto);
// The server's host is this machine by name or loopback address ("localhost", "127.0.0.1",
// "::1"), with or without a port ("127.0.0.1:2525", "[::1]:2525", "localhost:2525").
bool esLocal(const QString& servidor);
// A header value as RFC 2047 encoded words (UTF-8, Base64) when it is not plain ASCII.
QByteArray encabezado(const QString& valor);
} // namespace smtp
