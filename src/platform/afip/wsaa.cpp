#include "platform/afip/wsaa.h"
#include "platform/afip/ajustes.h"
#include "platform/afip/transporte.h"
#include "platform/afip/xml.h"
#include "platform/rutas.h"
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamWriter>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <memory>

namespace afip {

namespace {

const char* const kNsWsaa = "http://wsaa.view.sua.dvadac.desein.afip.gov";

template <typename T, void (*F)(T*)> struct Liberar {
    void operator()(T* p) const { F(p); }
};
using Bio = std::unique_ptr<BIO, Liberar<BIO, BIO_free_all>>;
using Certificado = std::unique_ptr<X509, Liberar<X509, X509_free>>;
using Clave = std::unique_ptr<EVP_PKEY, Liberar<EVP_PKEY, EVP_PKEY_free>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Liberar<CMS_ContentInfo, CMS_ContentInfo_free>>;

QString errorOpenssl()
{
    unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (!e) return QString();
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    return QString::fromLatin1(buf);
}

Certificado leerCertificado(const QString& ruta)
{
    Bio b(BIO_new_file(QFile::encodeName(ruta).constData(), "rb"));
    if (!b) return nullptr;
    Certificado c(PEM_read_bio_X509(b.get(), nullptr, nullptr, nullptr));
    if (!c) {
        BIO_reset(b.get());
        c.reset(d2i_X509_bio(b.get(), nullptr));
    }
    return c;
}

// An empty pass phrase: a key that asks for one fails instead of prompting on the console.
int sinFrase(char*, int, int, void*) { return 0; }

Clave leerClave(const QString& ruta)
{
    Bio b(BIO_new_file(QFile::encodeName(ruta).constData(), "rb"));
    if (!b) return nullptr;
    return Clave(PEM_read_bio_PrivateKey(b.get(), nullptr, sinFrase, nullptr));
}

QByteArray aBytes(BIO* b)
{
    char* datos = nullptr;
    long n = BIO_get_mem_data(b, &datos);
    return QByteArray(datos, n);
}

QString ahoraIso(qint64 desplazamiento)
{
    QDateTime t = QDateTime::currentDateTime().addSecs(desplazamiento);
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate);
}

FabricaAlmacen& fabricaAlmacen()
{
    static FabricaAlmacen f;
    return f;
}

QString resumenCertificado(const QString& certificado)
{
    Certificado c = leerCertificado(certificado);
    QByteArray der;
    if (c) {
        unsigned char* p = nullptr;
        int n = i2d_X509(c.get(), &p);
        if (n > 0) der = QByteArray(reinterpret_cast<char*>(p), n);
        OPENSSL_free(p);
    }
    if (der.isEmpty()) return QString();
    return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex().left(16));
}

} // namespace

void WSAA::FijarAlmacen(FabricaAlmacen f) { fabricaAlmacen() = std::move(f); }

QString WSAA::Titular(const QString& certificado)
{
    Certificado c = leerCertificado(certificado);
    if (!c) return QString();
    X509_NAME* sujeto = X509_get_subject_name(c.get());
    const int i = sujeto ? X509_NAME_get_index_by_NID(sujeto, NID_serialNumber, -1) : -1;
    if (i >= 0) {
        ASN1_STRING* dato = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(sujeto, i));
        unsigned char* utf8 = nullptr;
        const int n = dato ? ASN1_STRING_to_UTF8(&utf8, dato) : -1;
        QString t = n > 0 ? QString::fromUtf8(reinterpret_cast<char*>(utf8), n).simplified() : QString();
        OPENSSL_free(utf8);
        // with the digest: a renewed certificate, or the testing service's, has a ticket of its own
        if (!t.isEmpty()) return t + "/" + resumenCertificado(certificado);
    }
    return resumenCertificado(certificado);
}

WSAA::WSAA() : InstallDir(rutas::RutaPrograma()) {}

void WSAA::limpiar()
{
    Excepcion.clear();
    Traceback.clear();
    XmlRequest.clear();
    XmlResponse.clear();
    TiempoAgotado = false;
}

QString WSAA::CreateTRA(const QString& servicio, int ttl)
{
    limpiar();
    QString tra;
    QXmlStreamWriter w(&tra);
    w.writeStartDocument();
    w.writeStartElement("loginTicketRequest");
    w.writeAttribute("version", "1.0");
    w.writeStartElement("header");
    w.writeTextElement("uniqueId", QString::number(quint32(QDateTime::currentSecsSinceEpoch())));
    // a minute back, for the clocks that run ahead of the authority's
    w.writeTextElement("generationTime", ahoraIso(-60));
    w.writeTextElement("expirationTime", ahoraIso(qMax(60, ttl)));
    w.writeEndElement();
    w.writeTextElement("service", servicio);
    w.writeEndElement();
    w.writeEndDocument();
    return tra;
}

QString WSAA::SignTRA(const QString& tra, const QString& certificado, const QString& clave)
{
    limpiar();
    certificado_.clear();
    ERR_clear_error();
    Certificado cert = leerCertificado(certificado);
    if (!cert) {
        Excepcion = QStringLiteral("No se pudo leer el certificado %1").arg(certificado);
        Traceback = errorOpenssl();
        return QString();
    }
    Clave k = leerClave(clave);
    if (!k) {
        Excepcion = QStringLiteral("No se pudo leer la clave privada %1 (¿protegida con contraseña?)").arg(clave);
        Traceback = errorOpenssl();
        return QString();
    }
    if (X509_check_private_key(cert.get(), k.get()) != 1) {
        Excepcion = QStringLiteral("La clave privada no corresponde al certificado %1").arg(certificado);
        Traceback = errorOpenssl();
        return QString();
    }
    QByteArray contenido = tra.toUtf8();
    Bio entrada(BIO_new_mem_buf(contenido.constData(), int(contenido.size())));
    // content attached: the service reads the request from the signature itself
    Cms cms(CMS_sign(cert.get(), k.get(), nullptr, entrada.get(), CMS_BINARY));
    Bio salida(BIO_new(BIO_s_mem()));
    if (!cms || i2d_CMS_bio(salida.get(), cms.get()) != 1) {
        Excepcion = QStringLiteral("No se pudo firmar el pedido de acceso");
        Traceback = errorOpenssl();
        return QString();
    }
    certificado_ = certificado;
    clave_ = clave;
    auto n = LeerXml(contenido);
    servicio_ = n ? n->valor("loginTicketRequest/service") : QString();
    return QString::fromLatin1(aBytes(salida.get()).toBase64());
}

bool WSAA::Conectar(const QString&, const QString& url, const QString&, const QString&, const QString& cacert)
{
    limpiar();
    QString u = url.trimmed();
    if (u.isEmpty()) u = UrlWsaa(Ambiente::Produccion);
    int q = u.indexOf('?');
    if (q >= 0) u.truncate(q);
    if (!u.startsWith("https://", Qt::CaseInsensitive)) {
        Excepcion = QStringLiteral("La dirección del servicio de acceso debe ser https: %1").arg(u);
        return false;
    }
    url_ = u;
    ca_ = cacert;
    return true;
}

QString WSAA::ArchivoCache(const QString& certificado, const QString& clave, const QString& servicio)
{
    // the digest of the certificate itself, so a renewed certificate starts a ticket of its own
    const QString resumen = resumenCertificado(certificado);
    if (resumen.isEmpty()) return QString();
    QString s = servicio;
    s.replace(QRegularExpression("[^A-Za-z0-9_]"), "_");
    return QFileInfo(clave).absolutePath() + QStringLiteral("/TA-%1-%2.cms").arg(resumen, s);
}

bool WSAA::leerTicket(const QByteArray& xml, QString* token, QString* sign, QDateTime* vence) const
{
    auto n = LeerXml(xml);
    if (!n) return false;
    *token = n->valor("loginTicketResponse/credentials/token");
    *sign = n->valor("loginTicketResponse/credentials/sign");
    *vence = QDateTime::fromString(n->valor("loginTicketResponse/header/expirationTime"), Qt::ISODateWithMs);
    return !token->isEmpty() && !sign->isEmpty() && vence->isValid();
}

QByteArray WSAA::leerCache(QString* error) const
{
    QString ruta;
    QByteArray der;
    if (almacen_) {
        ruta = almacen_->donde();
        if (!almacen_->leer(&der, error) || der.isEmpty()) return QByteArray();
    } else {
        ruta = ArchivoCache(certificado_, clave_, servicio_);
        QFile f(ruta);
        if (ruta.isEmpty() || !f.exists()) return QByteArray();
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("No se pudo leer %1").arg(ruta);
            return QByteArray();
        }
        der = f.readAll();
    }
    Certificado cert = leerCertificado(certificado_);
    Clave k = leerClave(clave_);
    Bio entrada(BIO_new_mem_buf(der.constData(), int(der.size())));
    Cms cms(d2i_CMS_bio(entrada.get(), nullptr));
    Bio salida(BIO_new(BIO_s_mem()));
    if (!cert || !k || !cms || CMS_decrypt(cms.get(), k.get(), cert.get(), nullptr, salida.get(), CMS_BINARY) != 1) {
        *error = QStringLiteral("No se pudo descifrar %1: %2").arg(ruta, errorOpenssl());
        return QByteArray();
    }
    return aBytes(salida.get());
}

bool WSAA::grabarCache(const QByteArray& ticket, QString* error) const
{
    QString ruta = almacen_ ? almacen_->donde() : ArchivoCache(certificado_, clave_, servicio_);
    Certificado cert = leerCertificado(certificado_);
    if (ruta.isEmpty() || !cert) {
        *error = QStringLiteral("No se pudo leer el certificado %1").arg(certificado_);
        return false;
    }
    STACK_OF(X509)* destinos = sk_X509_new_null();
    sk_X509_push(destinos, cert.get());
    Bio entrada(BIO_new_mem_buf(ticket.constData(), int(ticket.size())));
    Cms cms(CMS_encrypt(destinos, entrada.get(), EVP_aes_256_cbc(), CMS_BINARY));
    sk_X509_free(destinos);
    Bio salida(BIO_new(BIO_s_mem()));
    if (!cms || i2d_CMS_bio(salida.get(), cms.get()) != 1) {
        *error = QStringLiteral("No se pudo cifrar el ticket: %1").arg(errorOpenssl());
        return false;
    }
    if (almacen_) return almacen_->grabar(aBytes(salida.get()), error);
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("No se pudo escribir %1").arg(ruta);
        return false;
    }
    f.write(aBytes(salida.get()));
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    if (!f.commit()) {
        *error = QStringLiteral("No se pudo escribir %1").arg(ruta);
        return false;
    }
    return true;
}

bool WSAA::borrarCache(QString* error) const
{
    if (almacen_) return almacen_->grabar(QByteArray(), error);
    const QString ruta = ArchivoCache(certificado_, clave_, servicio_);
    if (ruta.isEmpty() || !QFile::exists(ruta) || QFile::remove(ruta)) return true;
    *error = QStringLiteral("No se pudo borrar %1").arg(ruta);
    return false;
}

QString WSAA::usarTicket(const QByteArray& xml, bool deCache)
{
    Token.clear();
    Sign.clear();
    Expiracion = QDateTime();
    if (!leerTicket(xml, &Token, &Sign, &Expiracion)) {
        Token.clear();
        Sign.clear();
        return QString();
    }
    DesdeCache = deCache;
    return QString::fromUtf8(xml);
}

QString WSAA::LoginCMS(const QString& cms)
{
    limpiar();
    Token.clear();
    Sign.clear();
    Expiracion = QDateTime();
    DesdeCache = false;
    if (url_.isEmpty()) Conectar();
    const bool conCache = !certificado_.isEmpty() && !servicio_.isEmpty();

    // one workstation at a time from the cache's check to its write
    std::unique_ptr<QLockFile> candado;
    OpcionesConexion op = OpcionesPara(url_, ca_);
    almacen_.reset();
    if (conCache && fabricaAlmacen()) almacen_ = fabricaAlmacen()(Titular(certificado_), servicio_);
    struct Soltar {
        std::unique_ptr<AlmacenTicket>& a;
        ~Soltar() { if (a) a->soltar(); }
    } soltar{almacen_};
    if (almacen_) {
        QString error;
        if (!almacen_->tomar(op.segundosConexion + op.segundosTotal + 10, &error)) {
            Excepcion = error.isEmpty()
                            ? QStringLiteral("Otro equipo está pidiendo el ticket de acceso (%1); intente de nuevo").arg(almacen_->donde())
                            : QStringLiteral("No se pudo tomar el turno del ticket de acceso (%1): %2").arg(almacen_->donde(), error);
            return QString();
        }
    } else if (conCache) {
        QString ruta = ArchivoCache(certificado_, clave_, servicio_);
        candado = std::make_unique<QLockFile>(ruta + ".lock");
        candado->setStaleLockTime((op.segundosConexion + op.segundosTotal + 60) * 1000);
        if (!candado->tryLock((op.segundosConexion + op.segundosTotal + 10) * 1000)) {
            if (candado->error() == QLockFile::LockFailedError) {
                Excepcion = QStringLiteral("Otro equipo está pidiendo el ticket de acceso (%1.lock); intente de nuevo")
                                .arg(ruta);
                return QString();
            }
            // a folder this workstation cannot write: no lock, and the cache write will say so
            candado.reset();
        }
    }

    QString errorCache;
    QByteArray guardado = conCache ? leerCache(&errorCache) : QByteArray();
    QString t, s;
    QDateTime vence;
    bool hayGuardado = !guardado.isEmpty() && leerTicket(guardado, &t, &s, &vence);
    if (hayGuardado && !rechazado_.isEmpty() && t == rechazado_) {
        // refused by the service although our clock counts it valid: no workstation uses it again
        QString error;
        if (!borrarCache(&error)) errorCache = error;
        hayGuardado = false;
    }
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    if (hayGuardado && ahora.secsTo(vence) > MargenTicket()) return usarTicket(guardado, true);

    QByteArray cuerpo;
    {
        QXmlStreamWriter w(&cuerpo);
        w.writeStartDocument();
        w.writeNamespace("http://schemas.xmlsoap.org/soap/envelope/", "soapenv");
        w.writeNamespace(kNsWsaa, "wsaa");
        w.writeStartElement("http://schemas.xmlsoap.org/soap/envelope/", "Envelope");
        w.writeEmptyElement("http://schemas.xmlsoap.org/soap/envelope/", "Header");
        w.writeStartElement("http://schemas.xmlsoap.org/soap/envelope/", "Body");
        w.writeStartElement(kNsWsaa, "loginCms");
        w.writeTextElement(kNsWsaa, "in0", cms);
        w.writeEndDocument();
    }
    QByteArray firmado = cms.toLatin1();
    XmlRequest = QString::fromUtf8(QByteArray(cuerpo).replace(firmado, "***"));

    PedidoSoap p;
    p.url = url_;
    p.cuerpo = cuerpo;
    p.tipoContenido = "text/xml; charset=utf-8";
    p.accion = "";
    p.caInfo = op.caInfo;
    p.cifrados = op.cifrados;
    p.segundosConexion = op.segundosConexion;
    p.segundosTotal = op.segundosTotal;
    RespuestaSoap r = EnviarSoap(p);
    if (!r.llego) {
        TiempoAgotado = r.tiempoAgotado;
        Excepcion = r.error;
        Traceback = url_;
        return QString();
    }
    QString errorXml;
    auto raiz = LeerXml(r.cuerpo, &errorXml);
    if (!raiz) {
        XmlResponse = QString::fromUtf8(r.cuerpo.left(2000));
        Excepcion = QStringLiteral("Respuesta ilegible del servicio de acceso (HTTP %1): %2").arg(r.estado).arg(errorXml);
        return QString();
    }
    QString codigo, texto;
    if (FallaSoap(*raiz, &codigo, &texto)) {
        XmlResponse = QString::fromUtf8(r.cuerpo);
        if (codigo == QLatin1String("coe.alreadyAuthenticated")) {
            if (hayGuardado && ahora.secsTo(vence) > 0) return usarTicket(guardado, true);
            Excepcion = QStringLiteral("La AFIP ya entregó un ticket de acceso vigente para este certificado y el "
                                       "servicio %1, y no está guardado en %2%3. Podrá pedirse otro cuando venza.")
                            .arg(servicio_, almacen_ ? almacen_->donde()
                                           : conCache ? ArchivoCache(certificado_, clave_, servicio_) : QStringLiteral("este equipo"),
                                 errorCache.isEmpty() ? QString() : " (" + errorCache + ")");
        } else {
            Excepcion = QStringLiteral("El servicio de acceso rechazó el pedido: %1 (%2)").arg(texto, codigo);
        }
        Traceback = codigo;
        return QString();
    }
    const NodoXml* ret = raiz->buscar("loginCmsReturn");
    QByteArray ticket = ret ? ret->texto.toUtf8() : QByteArray();
    if (ret && ticket.trimmed().isEmpty()) {
        // answered, but no ticket granted: the caller sees the empty ticket
        XmlResponse = QString::fromUtf8(r.cuerpo.left(2000));
        return QString();
    }
    QString tok, sig;
    QDateTime v;
    if (!leerTicket(ticket, &tok, &sig, &v)) {
        XmlResponse = QString::fromUtf8(r.cuerpo.left(2000));
        Excepcion = QStringLiteral("El servicio de acceso no entregó un ticket legible (HTTP %1)").arg(r.estado);
        return QString();
    }
    QByteArray redactada = r.cuerpo;
    redactada.replace(tok.toUtf8(), "***").replace(sig.toUtf8(), "***");
    XmlResponse = QString::fromUtf8(redactada);
    if (conCache) {
        QString error;
        // the ticket still serves this call; without the cache other workstations are refused
        // until it expires, so the failure is reported in the trace
        if (!grabarCache(ticket, &error)) Traceback = error;
    }
    return usarTicket(ticket, false);
}

bool WSAA::Renovar(const QString& rechazado)
{
    const QString certificado = certificado_, clave = clave_, servicio = servicio_;
    if (certificado.isEmpty() || servicio.isEmpty()) {
        limpiar();
        Excepcion = QStringLiteral("No hay un pedido de acceso firmado para renovar el ticket");
        return false;
    }
    const QString cms = SignTRA(CreateTRA(servicio), certificado, clave);
    if (!Excepcion.isEmpty()) return false;
    rechazado_ = rechazado.trimmed();
    LoginCMS(cms);
    rechazado_.clear();
    return Excepcion.isEmpty() && !Token.isEmpty() && Token != rechazado.trimmed();
}

bool WSAA::Autenticar(const QString& servicio, const QString& certificado, const QString& clave, const QString& url,
                      const QString& cacert, int ttl)
{
    QString tra = CreateTRA(servicio, ttl);
    QString cms = SignTRA(tra, certificado, clave);
    if (!Excepcion.isEmpty()) return false;
    if (!Conectar(QString(), url, QString(), QString(), cacert)) return false;
    return !LoginCMS(cms).trimmed().isEmpty() && Excepcion.isEmpty();
}

} // namespace afip
