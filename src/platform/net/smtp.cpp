#include "platform/net/smtp.h"
#include "platform/config.h"
#include "platform/net/codificacion.h"
#include "platform/net/curlglobal.h"
#include "platform/net/red.h"
#include "platform/rutas.h"
#include <QDateTime>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>
#include <curl/curl.h>
#include <algorithm>
#include <memory>

// Numbers of the failures found before the server is reached (the library's own numbers,
// all below 100, are used for the rest).
enum : int {
    kSmtpSinServidor = 1001,
    kSmtpRemitente = 1002,
    kSmtpDestino = 1003,
    kSmtpSinDestinatarios = 1004,
    kSmtpResponderA = 1005,
    kSmtpAdjunto = 1006,
    kSmtpEnCurso = 1007,
    kSmtpInterno = 1008,
    kSmtpSeguridad = 1009,
};

// CURLOPT_MAIL_RCPT_ALLOWFAILS, by its number: the headers of libcurl 7.x spell it
// CURLOPT_MAIL_RCPT_ALLLOWFAILS.
constexpr CURLoption kRcptPermiteRechazos = CURLoption(290);

namespace smtp {

QString direccion(const QString& texto)
{
    QString t = texto.trimmed();
    int abre = t.lastIndexOf('<');
    if (abre >= 0) {
        int cierra = t.indexOf('>', abre);
        if (cierra < 0 || !t.mid(cierra + 1).trimmed().isEmpty()) return QString();
        t = t.mid(abre + 1, cierra - abre - 1).trimmed();
    }
    if (t.isEmpty() || t.count('@') != 1 || t.startsWith('@') || t.endsWith('@')) return QString();
    for (QChar c : t)
        if (c.isSpace() || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' || c.unicode() < 0x20)
            return QString();
    return t;
}

QStringList lista(const QString& texto)
{
    QStringList r;
    QString t = texto;
    t.replace(';', ',');
    for (const QString& p : t.split(',')) {
        QString s = p.trimmed();
        if (!s.isEmpty()) r.append(s);
    }
    return r;
}

QString limpiarCasillas(const QString& texto)
{
    static const QString conAcento = QStringLiteral("áéíóú"), sinAcento = QStringLiteral("aeiou");
    const auto limpiar = [](QString casilla) {
        for (qsizetype i = 0; i < conAcento.size(); ++i) casilla.replace(conAcento[i], sinAcento[i]);
        return casilla.remove(u'\'');
    };
    QString r;
    r.reserve(texto.size());
    qsizetype desde = 0;
    while (desde <= texto.size()) {
        qsizetype hasta = desde;
        while (hasta < texto.size() && texto[hasta] != u',' && texto[hasta] != u';') ++hasta;
        const QString pieza = texto.mid(desde, hasta - desde);
        const qsizetype arroba = pieza.lastIndexOf(u'@');
        r += arroba < 0 ? limpiar(pieza) : limpiar(pieza.left(arroba)) + pieza.mid(arroba);
        if (hasta < texto.size()) r += texto[hasta];
        desde = hasta + 1;
    }
    return r;
}

bool servidor(const QString& texto, QString* equipo, int* puerto)
{
    const QString t = texto.trimmed();
    QString e = t, p;
    const bool corchetes = t.startsWith('[');
    if (corchetes) {
        // an IPv6 address in brackets, with or without a port
        const int cierra = t.indexOf(']');
        if (cierra < 0) return false;
        e = t.mid(1, cierra - 1);
        const QString resto = t.mid(cierra + 1);
        if (!resto.isEmpty()) {
            if (!resto.startsWith(':')) return false;
            p = resto.mid(1);
            if (p.isEmpty()) return false;
        }
    } else if (t.count(':') == 1) {
        e = t.section(':', 0, 0);
        p = t.section(':', 1);
        if (p.isEmpty()) return false;
    }
    // more than one ":" outside brackets: an IPv6 address alone, which has no room for a port
    if (e.isEmpty() || e.contains('[') || e.contains(']')) return false;
    if ((corchetes || e.contains(':')) && QHostAddress(e).protocol() != QAbstractSocket::IPv6Protocol) return false;
    int n = 0;
    if (!p.isEmpty()) {
        for (QChar c : p)
            if (c < u'0' || c > u'9') return false;
        bool ok = false;
        n = p.toInt(&ok);
        if (!ok || n < 1 || n > 65535) return false;
    }
    if (equipo) *equipo = e;
    if (puerto) *puerto = n;
    return true;
}

bool esLocal(const QString& texto)
{
    QString s;
    if (!servidor(texto, &s, nullptr)) return false;
    if (s.compare("localhost", Qt::CaseInsensitive) == 0) return true;
    // only a literal address: a name is not resolved, so no answer of a name server can
    // turn a remote host into a "local" one
    QHostAddress a;
    return a.setAddress(s) && a.isLoopback();
}

QByteArray encabezado(const QString& valor)
{
    QString v = valor;
    v.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
    bool ascii = true;
    for (QChar c : v)
        if (c.unicode() > 0x7E || (c.unicode() < 0x20 && c != '\t')) ascii = false;
    if (ascii && !v.contains("=?")) return v.toLatin1();
    // encoded words of at most 75 characters, never splitting a character
    QByteArray r;
    QByteArray trozo;
    auto cerrar = [&] {
        if (trozo.isEmpty()) return;
        if (!r.isEmpty()) r += "\r\n ";
        r += "=?UTF-8?B?" + trozo.toBase64() + "?=";
        trozo.clear();
    };
    const auto ucs = v.toUcs4();
    for (char32_t c : ucs) {
        QByteArray u = QString::fromUcs4(&c, 1).toUtf8();
        if (trozo.size() + u.size() > 45) cerrar();
        trozo += u;
    }
    cerrar();
    return r;
}

} // namespace smtp

namespace {

QString smtpFechaRfc2822(const QDateTime& ahora)
{
    static const char* dias[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* meses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int desvio = ahora.offsetFromUtc() / 60;
    QChar signo = desvio < 0 ? '-' : '+';
    desvio = std::abs(desvio);
    return QString("%1, %2 %3 %4 %5 %6%7%8")
        .arg(dias[ahora.date().dayOfWeek() - 1])
        .arg(ahora.date().day())
        .arg(meses[ahora.date().month() - 1])
        .arg(ahora.date().year())
        .arg(ahora.time().toString("HH:mm:ss"))
        .arg(signo)
        .arg(desvio / 60, 2, 10, QChar('0'))
        .arg(desvio % 60, 2, 10, QChar('0'));
}

QString smtpDescripcion(CURLcode c, const QString& servidor)
{
    switch (c) {
    case CURLE_COULDNT_RESOLVE_HOST: return "No se encuentra el servidor de correo " + servidor;
    case CURLE_COULDNT_CONNECT: return "No se pudo conectar con el servidor de correo " + servidor;
    case CURLE_OPERATION_TIMEDOUT: return "El servidor de correo " + servidor + " no respondió a tiempo";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CACERT_BADFILE:
        return "No se pudo establecer la conexión segura con el servidor de correo " + servidor;
    case CURLE_LOGIN_DENIED: return "El servidor de correo rechazó la cuenta o la contraseña";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return "Se cortó la comunicación con el servidor de correo";
    case CURLE_READ_ERROR: return "No se pudo leer un archivo adjunto";
    default: return "El servidor de correo no aceptó el mensaje";
    }
}

struct SmtpCurlFin {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

} // namespace

// What the library sends and hears, read to follow the dialogue (the login lines are never
// kept): the start of the message, and the server's answer to each recipient, which comes
// right after it is named, one answer to each RCPT in their order.
struct SmtpDialogo {
    static int alDepurar(CURL*, curl_infotype tipo, char* datos, size_t tam, void* yo)
    {
        auto* s = static_cast<OSSMTP*>(yo);
        if (tipo == CURLINFO_HEADER_OUT) {
            const QByteArray linea(datos, qsizetype(std::min<size_t>(tam, 600)));
            if (linea.startsWith("MAIL FROM") && s->estado_ != "Sending message") s->cambiarEstado("Sending message");
            if (linea.startsWith("RCPT TO:")) {
                // the library names them in the list's order, an accented domain in its xn--
                // form: the answer belongs to the address as the fields wrote it
                if (s->nombrados_ < s->destinos_.size()) {
                    s->rcptEnCurso_ = s->destinos_[s->nombrados_];
                } else {
                    const qsizetype abre = linea.indexOf('<'), cierra = linea.indexOf('>', abre + 1);
                    s->rcptEnCurso_ = abre >= 0 && cierra > abre ? QString::fromUtf8(linea.mid(abre + 1, cierra - abre - 1))
                                                                 : QString::fromUtf8(linea.mid(8)).trimmed();
                }
                ++s->nombrados_;
                s->esperaRcpt_ = true;
            }
            return 0;
        }
        if (tipo != CURLINFO_HEADER_IN || !s->esperaRcpt_) return 0;
        const QString linea = QString::fromUtf8(datos, qsizetype(std::min<size_t>(tam, 600))).trimmed();
        // a reply of several lines says its code on each; the last has no "-" after it
        if (linea.size() < 3 || (linea.size() > 3 && linea[3] == u'-')) return 0;
        s->esperaRcpt_ = false;
        if (linea.startsWith(u'2')) {
            s->aceptados_ << s->rcptEnCurso_;
        } else {
            s->rechazados_ << s->rcptEnCurso_;
            s->motivos_ << linea;
            s->cambiarEstado("Destinatario rechazado por el servidor: " + s->rcptEnCurso_ + " (" + linea + ")");
        }
        return 0;
    }

    // The text of the message, handed over only once the server has answered every recipient:
    // when none of the addresses the mail is for took it, the send stops before a byte of it,
    // and without its end the server delivers nothing, not even to the copies it took.
    struct Texto {
        OSSMTP* s;
        QByteArray datos;
        qsizetype leido = 0;
    };
    static size_t leerTexto(char* buf, size_t tam, size_t n, void* arg)
    {
        auto* t = static_cast<Texto*>(arg);
        if (t->leido == 0 && !t->s->Necesarios.trimmed().isEmpty() && t->s->AceptadosDe(t->s->Necesarios).isEmpty()) {
            t->s->retenido_ = true;
            return CURL_READFUNC_ABORT;
        }
        const size_t cuanto = std::min(tam * n, size_t(t->datos.size() - t->leido));
        memcpy(buf, t->datos.constData() + t->leido, cuanto);
        t->leido += qsizetype(cuanto);
        return cuanto;
    }
};

OSSMTP::OSSMTP(QObject* padre) : QObject(padre) {}

QString OSSMTP::Rechazos() const
{
    QStringList r;
    for (qsizetype i = 0; i < rechazados_.size(); ++i) r << rechazados_[i] + " (" + motivos_.value(i) + ")";
    return r.join(", ");
}

// The same mailbox: the domain without regard to case, the local part as written (a server
// may tell "Ana" from "ana", and refuse one while it takes the other).
static bool mismaCasilla(const QString& a, const QString& b)
{
    const qsizetype i = a.lastIndexOf('@'), j = b.lastIndexOf('@');
    return a.left(i) == b.left(j) && a.mid(i).compare(b.mid(j), Qt::CaseInsensitive) == 0;
}

QStringList OSSMTP::AceptadosDe(const QString& lista) const
{
    const auto en = [](const QStringList& l, const QString& d) {
        return std::any_of(l.begin(), l.end(), [&](const QString& x) { return mismaCasilla(x, d); });
    };
    QStringList r;
    for (const QString& pieza : smtp::lista(lista)) {
        const QString d = smtp::direccion(pieza);
        if (!d.isEmpty() && en(aceptados_, d) && !en(r, d)) r << d;
    }
    return r;
}

QString OSSMTP::LineaError(int numero, const QString& descripcion)
{
    return "Error " + QString::number(numero) + ": " + descripcion + "\r\n";
}

void OSSMTP::alMonitor(QObject* contexto, std::function<void(const QString&)> agregar)
{
    connect(this, &OSSMTP::ErrorSMTP, contexto,
            [agregar](int n, const QString& d) { agregar(LineaError(n, d)); });
    connect(this, &OSSMTP::StatusChanged, contexto, [this, agregar](const QString&) { agregar(LineaEstado()); });
}

void OSSMTP::cambiarEstado(const QString& e)
{
    estado_ = e;
    emit StatusChanged(estado_);
}

void OSSMTP::fallar(int numero, const QString& descripcion, bool porDestinatario)
{
    porDestinatario_ = porDestinatario;
    // the event carries the line; the status keeps it for the caller that reads it after the send
    estado_ = "Error " + QString::number(numero) + ": " + descripcion;
    emit ErrorSMTP(numero, descripcion);
}

void OSSMTP::SendEmail()
{
    if (enviando_) {
        fallar(kSmtpEnCurso, "Ya hay un envío en curso en esta sesión de correo");
        return;
    }
    enviando_ = true;
    aceptados_.clear();
    rechazados_.clear();
    motivos_.clear();
    destinos_.clear();
    nombrados_ = 0;
    esperaRcpt_ = false;
    retenido_ = false;
    porDestinatario_ = false;
    struct Fin {
        OSSMTP* s;
        ~Fin() { s->enviando_ = false; s->Attachments.clear(); s->Necesarios.clear(); }
    } fin{this};

    // what the mail needs before the server is reached
    QString servidor = SMTPServer.trimmed();
    QString equipoServidor;
    int puertoServidor = 0;
    if (servidor.isEmpty() || servidor.contains(QRegularExpression("[\\s/@?#\\\\]"))
        || !smtp::servidor(servidor, &equipoServidor, &puertoServidor)) {
        fallar(kSmtpSinServidor, servidor.isEmpty() ? QString("No se indicó el servidor de correo")
                                                      : "El servidor de correo no es válido: " + servidor);
        return;
    }
    const QString seguridad = Seguridad.trimmed().toLower();
    if (!seguridad.isEmpty() && seguridad != "tls" && seguridad != "starttls" && seguridad != "ninguna") {
        fallar(kSmtpSeguridad, "La seguridad de la conexión de correo no es válida: \"" + Seguridad.trimmed()
                                   + "\" (se admite tls, starttls o ninguna)");
        return;
    }
    if (seguridad == "ninguna" && !smtp::esLocal(servidor)) {
        fallar(kSmtpSeguridad, "No se envía correo sin cifrar al servidor " + servidor
                                   + ": la seguridad \"ninguna\" sólo se admite con un servidor de este equipo");
        return;
    }
    QString remitente = smtp::direccion(MailFrom);
    if (remitente.isEmpty()) {
        fallar(kSmtpRemitente, "La dirección del remitente no es válida: " + MailFrom.trimmed());
        return;
    }
    QString responder;
    if (!ReplyTo.trimmed().isEmpty()) {
        responder = smtp::direccion(ReplyTo);
        if (responder.isEmpty()) {
            fallar(kSmtpResponderA, "La dirección de respuesta no es válida: " + ReplyTo.trimmed());
            return;
        }
    }
    QStringList para, copia, oculta;
    struct Grupo { const QString* campo; QStringList* destino; } grupos[] = {{&SendTo, &para}, {&CC, &copia}, {&BCC, &oculta}};
    for (const Grupo& g : grupos) {
        for (const QString& d : smtp::lista(*g.campo)) {
            QString a = smtp::direccion(d);
            if (a.isEmpty()) {
                // a bad copy is the sender's own setting; a bad recipient is the mail's
                fallar(kSmtpDestino, "La dirección de destino no es válida: " + d, g.destino == &para);
                return;
            }
            g.destino->append(a);
        }
    }
    if (para.isEmpty() && copia.isEmpty() && oculta.isEmpty()) {
        fallar(kSmtpSinDestinatarios, "El mail no tiene destinatarios", true);
        return;
    }
    for (const QString& d : smtp::lista(Necesarios))
        if (smtp::direccion(d).isEmpty()) {
            fallar(kSmtpDestino, "La dirección de destino no es válida: " + d, true);
            return;
        }
    destinos_ = para + copia + oculta;
    QStringList adjuntos;
    for (const QString& a : Attachments) {
        QString ruta = rutas::Mapear(a.trimmed());
        QFileInfo fi(ruta);
        if (a.trimmed().isEmpty() || !fi.isFile() || !fi.isReadable()) {
            fallar(kSmtpAdjunto, "No se encuentra el archivo adjunto: " + a.trimmed());
            return;
        }
        adjuntos.append(fi.absoluteFilePath());
    }

    // where and how to connect
    const bool ssl = seguridad.isEmpty() ? UseSSL : seguridad != "ninguna";
    bool starttls = seguridad == "starttls";
    // a port written with the server is the one the office meant for it
    int puerto = puertoServidor > 0 ? puertoServidor
                 : Port > 0         ? Port
                                    : config::entero("SMTP/PuertoPredeterminado", starttls ? 587 : ssl ? 465 : 25);
    if (seguridad.isEmpty())
        for (const QString& p : config::texto("SMTP/PuertosSTARTTLS", "25,587").split(',', Qt::SkipEmptyParts))
            if (p.trimmed().toInt() == puerto) starttls = true;
    QString esquema = (ssl && !starttls) ? "smtps" : "smtp";
    QString equipo = red::NombreEquipo();
    if (equipo.isEmpty()) equipo = "localhost";
    const QString anfitrion = equipoServidor.contains(':') ? "[" + equipoServidor + "]" : equipoServidor;
    QByteArray url = QString("%1://%2:%3/%4").arg(esquema, anfitrion).arg(puerto).arg(equipo).toUtf8();
    const QString destinoTexto = anfitrion + ":" + QString::number(puerto);

    red::iniciarCurl();
    std::unique_ptr<CURL, SmtpCurlFin> c(curl_easy_init());
    if (!c) {
        fallar(kSmtpInterno, "No se pudo preparar el envío de correo");
        return;
    }
    CURL* h = c.get();
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 120L);
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(ssl && starttls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    QByteArray ca = config::texto("SMTP/CertificadosCA").toLocal8Bit();
    if (!ca.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    QByteArray usuario = Username.toUtf8(), clave = Password.toUtf8();
    if (AuthenticationType != 0 && !Username.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, clave.constData());
    }
    QByteArray de = ("<" + remitente + ">").toUtf8();
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, de.constData());
    std::unique_ptr<curl_slist, SmtpCurlFin> rcpt;
    for (const QString& a : destinos_) rcpt.reset(curl_slist_append(rcpt.release(), ("<" + a + ">").toUtf8().constData()));
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());
    // the mail goes to the recipients the server takes: one it refuses (a mailbox gone) is
    // named in the status and left out, and only when it takes none is nothing sent
    curl_easy_setopt(h, kRcptPermiteRechazos, 1L);

    // the message: headers, the text, the attachments
    QStringList encab;
    encab << "Date: " + smtpFechaRfc2822(QDateTime::currentDateTime());
    encab << "From: " + remitente;
    if (!para.isEmpty()) encab << "To: " + para.join(", ");
    if (!copia.isEmpty()) encab << "Cc: " + copia.join(", ");
    if (!responder.isEmpty()) encab << "Reply-To: " + responder;
    QString dominio = remitente.mid(remitente.indexOf('@') + 1);
    encab << "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "@" + dominio + ">";
    std::unique_ptr<curl_slist, SmtpCurlFin> cabeceras;
    for (const QString& e : encab) cabeceras.reset(curl_slist_append(cabeceras.release(), e.toUtf8().constData()));
    QByteArray asunto = "Subject: " + smtp::encabezado(MessageSubject);
    cabeceras.reset(curl_slist_append(cabeceras.release(), asunto.constData()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabeceras.get());

    std::unique_ptr<curl_mime, SmtpCurlFin> mime(curl_mime_init(h));
    SmtpDialogo::Texto texto{this, codif::conCRLF(MessageText).toUtf8()};
    curl_mimepart* parte = curl_mime_addpart(mime.get());
    // size unknown: with a known size of 0 the library never asks for the text, and the check
    // of the recipients it is for would never run
    curl_mime_data_cb(parte, -1, &SmtpDialogo::leerTexto, nullptr, nullptr, &texto);
    curl_mime_type(parte, "text/plain; charset=UTF-8");
    curl_mime_encoder(parte, "quoted-printable");
    QMimeDatabase tipos;
    for (const QString& a : adjuntos) {
        curl_mimepart* p = curl_mime_addpart(mime.get());
        curl_mime_filedata(p, QFile::encodeName(a).constData());
        curl_mime_filename(p, smtp::encabezado(QFileInfo(a).fileName()).replace("\r\n ", "").constData());
        curl_mime_type(p, tipos.mimeTypeForFile(a, QMimeDatabase::MatchExtension).name().toUtf8().constData());
        curl_mime_encoder(p, "base64");
    }
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());

    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &SmtpDialogo::alDepurar);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);

    cambiarEstado("Connecting to " + destinoTexto);
    CURLcode r = curl_easy_perform(h);
    // drop the copies of the password as soon as the dialogue is over
    clave.fill('\0');
    if (r != CURLE_OK) {
        // a mail that did not go out went to nobody, whoever took its envelope
        aceptados_.clear();
        QString detalle = QString::fromUtf8(errbuf).trimmed();
        QString d = smtpDescripcion(r, destinoTexto);
        // the server's refusal of every address comes back as a send error; so does a text
        // held back because none of the addresses it is for took it
        if (retenido_ || (detalle.startsWith("RCPT failed") && !rechazados_.isEmpty())) {
            d = retenido_                ? "El servidor de correo rechazó al destinatario, no se envió el mail: " + Rechazos()
                : rechazados_.size() > 1 ? "El servidor de correo rechazó todos los destinatarios: " + Rechazos()
                                         : "El servidor de correo rechazó el destinatario " + Rechazos();
            // one number for a mail its recipients refused, however the library ended it
            fallar(int(CURLE_SEND_ERROR), d, true);
            return;
        }
        if (detalle.startsWith("MAIL failed")) d = "El servidor de correo rechazó el remitente";
        if (!detalle.isEmpty()) d += " (" + detalle + ")";
        fallar(int(r), d);
        return;
    }
    cambiarEstado("Message sent");
}
