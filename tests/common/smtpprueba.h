#pragma once
// A real SMTP server on loopback for the tests (peers/smtp_server.py, aiosmtpd): every
// message received is kept as NNNN.eml and, decoded, as NNNN.json.
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace prueba {

// A loopback port that refuses every connection while the object lives: a socket is bound to
// it without listening, so nothing else can take the port meanwhile.
class PuertoCerrado {
public:
    PuertoCerrado();
    ~PuertoCerrado();
    PuertoCerrado(const PuertoCerrado&) = delete;
    PuertoCerrado& operator=(const PuertoCerrado&) = delete;
    int puerto() const { return puerto_; }

private:
    int fd_ = -1;
    int puerto_ = 0;
};

class ServidorSmtp {
public:
    ~ServidorSmtp() { detener(); }
    // Options of smtp_server.py: --tls none|implicit|starttls --cert C --key K, --auth user:pw,
    // --reject address (refused at RCPT; may repeat), --host address (127.0.0.1 unless given).
    bool iniciar(const QStringList& opciones = {});
    void detener();
    int recibidos() const;
    // Message n (from 1), decoded: envelope, headers, text and attachments.
    QJsonObject mensaje(int n) const;

    QTemporaryDir dir;
    QProcess proceso;
    QString carpeta;
    int puerto = 0;
};

QString Cabecera(const QJsonObject& m, const QString& nombre);
int CuentaCabecera(const QJsonObject& m, const QString& nombre);

// A self-signed certificate for localhost and 127.0.0.1, made once per test program.
QString CertificadoPrueba();
QString ClaveCertificadoPrueba();
// The certificate of an authority of its own that signed nothing the servers present: as the
// trusted list, every test server's certificate is untrusted.
QString AutoridadAjena();
QStringList OpcionesTls(const QString& modo);

} // namespace prueba
