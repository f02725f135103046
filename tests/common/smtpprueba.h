#pragma once
// A real SMTP server on loopback for the tests (peers/smtp_server.py, aiosmtpd): every
// message received is kept as NNNN.eml and, decoded, as NNNN.json.
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace prueba {

int PuertoLibre();

class ServidorSmtp {
public:
    ~ServidorSmtp() { detener(); }
    // Options of smtp_server.py: --tls none|implicit|starttls --cert C --key K, --auth user:pw,
    // --reject address (refused at RCPT; may repeat).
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
QStringList OpcionesTls(const QString& modo);

} // namespace prueba
