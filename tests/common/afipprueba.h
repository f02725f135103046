#pragma once
// The tax authority's stand-in (peers/afip_server.py) on loopback for the tests, with the
// certificates it needs, made by openssl once per test program: a test authority, the
// server's certificate (127.0.0.1) and a company's certificate and key (tax id CUIT), both
// signed by it, and an authority of its own that signed nothing.
#include <QDateTime>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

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
    // The held answers are lost: their connections close without an answer. True once none is
    // held.
    bool cortar();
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

// An answer lost on its way back, whatever the machine's speed. With the stand-in holding its
// answers ("demorar"), the first one it holds while this lives is dropped (cortar) as soon as
// it is held: the service acted on the request and the program never hears of it. The watch is
// a timer of the window thread, which the program keeps serving while it waits for an answer,
// so the program gives up because the connection ends, not because a wait of its own ran out.
class RespuestaPerdida {
public:
    explicit RespuestaPerdida(ServidorAfip& srv);
    // an answer was held and dropped
    bool perdida() const { return perdida_; }
    // ticks of the window thread's timer while it watched
    int latidos() const { return latidos_; }

private:
    ServidorAfip& srv_;
    QTimer reloj_;
    bool perdida_ = false;
    int latidos_ = 0;
};

// An invoice A of company 1 at point of sale pv of a customer in VAT (CUIT 30-71234567-1), stored
// waiting for its CAE; amounts in cents. Its id.
int FacturaASinCAE(int pv, int nro, int cliente, const QDateTime& fecha, double tasa, qint64 neto, qint64 iva);

} // namespace prueba
