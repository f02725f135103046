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
// The ticket is cached per certificate and service until it expires, in a file beside the key
// ("TA-<certificate digest>-<service>.cms"), encrypted to the certificate so only the key's
// holder reads it; every workstation that shares the key's folder reuses it, since the service
// refuses a second ticket while one is valid. A lock file beside it keeps two workstations
// from asking at once. LoginCMS answers from the cache without calling the service when the
// cached ticket has more than MargenTicket() seconds left; when the service answers that a
// valid ticket already exists, the cached one is used if it is still valid, else the failure
// says so.
//
// Token, Sign and the signed request are secrets: XmlRequest and XmlResponse hold the messages
// with them replaced by "***", so they may be logged; nothing here logs them. The key is read
// in place, never copied.
#include <QDateTime>
#include <QString>

namespace afip {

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

    // CreateTRA, SignTRA, Conectar and LoginCMS in one; true with Token and Sign set.
    bool Autenticar(const QString& servicio, const QString& certificado, const QString& clave,
                    const QString& url = QString(), const QString& cacert = QString(), int ttl = 2400);

    // The cache file of a certificate and service (beside the key).
    static QString ArchivoCache(const QString& certificado, const QString& clave, const QString& servicio);

private:
    void limpiar();
    bool leerTicket(const QByteArray& xml, QString* token, QString* sign, QDateTime* vence) const;
    QByteArray leerCache(QString* error) const;
    bool grabarCache(const QByteArray& ticket, QString* error) const;
    QString usarTicket(const QByteArray& xml, bool deCache);

    QString url_, ca_;
    QString certificado_, clave_, servicio_;
};

} // namespace afip
