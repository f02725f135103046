#pragma once
// The tax authority's stand-in (peers/afip_server.py) on loopback for the tests, with the
// certificates it needs, made by openssl once per test program: a test authority, the
// server's certificate (127.0.0.1) and a company's certificate and key (tax id CUIT), both
// signed by it, and an authority of its own that signed nothing.
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace prueba {

class ServidorAfip {
public:
    ~ServidorAfip() { detener(); }
    // ttl: seconds a login ticket lives. True once the server answers.
    bool iniciar(int ttl = 43200);
    void detener();

    QString urlWsaa() const;
    QString urlWsfe() const;
    // Writes control.json (see afip_server.py); an empty object restores the plain answers.
    void control(const QJsonObject& c) const;
    QJsonObject estado() const;
    int pedidos(const QString& operacion) const;
    // Waits until exactly n answers are held ("demorar"), each one's voucher already recorded.
    bool esperarRetenidas(int n) const;
    // The held answers go out; true once none is held.
    bool soltar();
    // Every ticket granted so far expires now, for the service: its token is refused and a
    // login gets a new one.
    bool vencerTickets();
    // Company 1 ("Velmo") of a program in that folder set to speak to this server: its
    // certificate and key in Velmo/ws and the production endpoints pointing here.
    void configurarEmpresa(const QString& carpetaPrograma) const;

    QTemporaryDir dir;
    QProcess proceso;
    int puerto = 0;

    static const char* const Cuit;
    static QString Autoridad();           // the test authority's certificate
    static QString AutoridadDesconocida();
    static QString CertificadoEmpresa();
    static QString ClaveEmpresa();
};

} // namespace prueba
