#pragma once
// Login ticket service of the tax authority (WSAA). In place of the automation object "WSAA":
// the same members, called the same way, and no exception ever leaves it: a failure leaves its
// text in Excepcion (LanzarExcepciones is kept for the callers and changes nothing).
//
//   afip::WSAA wsaa;
//   QString tra = wsaa.CreateTRA("wsfe");
//   QString cms = wsaa.SignTRA(tra, certificado, clave);       // check Excepcion after each
//   wsaa.Conectar("", afip::UrlWsaa(afip::Ambiente::Produccion));
//   QString ta = wsaa.LoginCMS(cms);                            // empty: no ticket
//   wsfe.Token = wsaa.Token; wsfe.Sign = wsaa.Sign;
//
// The ticket is cached per certificate and service until it expires, encrypted to the
// certificate so only the key's holder reads it, since the service refuses a second ticket while
// one is valid. Where the program registers a store (FijarAlmacen: its shared database, per
// company and service) every workstation reuses it whatever its folder, and the store's lock
// keeps two of them from asking at once; without one it is a file beside the key
// ("TA-<certificate digest>-<service>.cms") with a lock file beside it. LoginCMS answers from the cache without calling the service when the
// cached ticket has more than MargenTicket() seconds left; when the service answers that a
// valid ticket already exists, the cached one is used if it is still valid, else the failure
// says so.
//
// Token, Sign and the signed request are secrets: XmlRequest and XmlResponse hold the messages
// with them replaced by "***", so they may be logged; nothing here logs them. The key is read
// in place, never copied.
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace afip {

// Where a ticket is kept, encrypted, instead of the file beside the key.
class AlmacenTicket {
public:
    virtual ~AlmacenTicket() = default;
    // Held from the cache's check to its write; false when another holds it past the wait, or
    // with *error when the store failed.
    virtual bool tomar(int segundos, QString* error) = 0;
    virtual void soltar() = 0;
    // The stored bytes, empty when none; false with *error when they could not be read.
    virtual bool leer(QByteArray* datos, QString* error) = 0;
    virtual bool grabar(const QByteArray& datos, QString* error) = 0;
    // Where it is, for the messages.
    virtual QString donde() const = 0;
};
// The store of a certificate's holder (see Titular) and service; nullptr keeps the file.
using FabricaAlmacen = std::function<std::unique_ptr<AlmacenTicket>(const QString& titular, const QString& servicio)>;

class WSAA {
public:
    QString Version = QStringLiteral("2.0");
    bool LanzarExcepciones = false;
    QString InstallDir;                 // the program folder

    QString Token, Sign;
    QDateTime Expiracion;               // of the current ticket
    bool DesdeCache = false;            // the ticket came from the cache

    QString Excepcion, Traceback, XmlRequest, XmlResponse;
    bool TiempoAgotado = false;         // the last call had no answer in time

    WSAA();

    // The login ticket request (XML) for a service, valid for ttl seconds from now.
    QString CreateTRA(const QString& servicio = QStringLiteral("wsfe"), int ttl = 2400);
    // The request signed as CMS SignedData (content attached) with the certificate and key
    // (PEM files), in base64; empty on failure. Remembers certificate, key and service for
    // LoginCMS's cache.
    QString SignTRA(const QString& tra, const QString& certificado, const QString& clave);
    // Only the address and the CA file are used; an empty address is the production endpoint.
    // "?wsdl" at the end is dropped.
    bool Conectar(const QString& cache = QString(), const QString& url = QString(), const QString& proxy = QString(),
                  const QString& wrapper = QString(), const QString& cacert = QString());
    // The access ticket (XML); empty when none was granted.
    QString LoginCMS(const QString& cms);

    // The service refused the ticket whose token is rechazado as expired while the cache still
    // counts it valid (a clock behind the authority's): the stored ticket, when it is still that
    // one, is dropped for every workstation, and one new login is made with the certificate,
    // key, service and address of the last SignTRA and Conectar. A ticket another workstation
    // stored meanwhile is used instead. True with Token and Sign set.
    bool Renovar(const QString& rechazado);

    // CreateTRA, SignTRA, Conectar and LoginCMS in one; true with Token and Sign set.
    bool Autenticar(const QString& servicio, const QString& certificado, const QString& clave,
                    const QString& url = QString(), const QString& cacert = QString(), int ttl = 2400);

    // The cache file of a certificate and service (beside the key).
    static QString ArchivoCache(const QString& certificado, const QString& clave, const QString& servicio);
    // The store every login uses from then on; an empty one brings the file back.
    static void FijarAlmacen(FabricaAlmacen f);
    // The holder a certificate's ticket is kept under: "CUIT n/<digest>" from its subject, else
    // its digest alone; empty when the certificate cannot be read.
    static QString Titular(const QString& certificado);

private:
    void limpiar();
    bool leerTicket(const QByteArray& xml, QString* token, QString* sign, QDateTime* vence) const;
    QByteArray leerCache(QString* error) const;
    bool grabarCache(const QByteArray& ticket, QString* error) const;
    QString usarTicket(const QByteArray& xml, bool deCache);
    bool borrarCache(QString* error) const;

    QString url_, ca_;
    QString certificado_, clave_, servicio_;
    QString rechazado_;                        // during Renovar: the token the service refused
    std::unique_ptr<AlmacenTicket> almacen_;   // during LoginCMS
};

} // namespace afip
