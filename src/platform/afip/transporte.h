#pragma once
// One SOAP POST over HTTPS for the tax-authority client. The transfer runs on a worker thread
// while the calling (window) thread keeps serving its events in a local loop, so windows stay
// painted and responsive during a slow call; callers disable their run buttons meanwhile.
// The server's certificate is always verified (against caInfo, or the system's authorities).
#include <QByteArray>
#include <QString>

namespace afip {

struct PedidoSoap {
    QString url;
    QByteArray cuerpo;          // the whole envelope
    QByteArray tipoContenido;   // "text/xml; charset=utf-8" (1.1) or "application/soap+xml; ..." (1.2)
    QByteArray accion;          // SOAPAction header (1.1); empty for none
    QString caInfo;             // CA file; empty: the system's authorities
    QByteArray cifrados;        // OpenSSL cipher list; empty: OpenSSL's default
    int segundosConexion = 30;
    int segundosTotal = 120;
};

struct RespuestaSoap {
    bool llego = false;         // an HTTP answer arrived (any status)
    bool tiempoAgotado = false; // no whole answer in time: the server may have acted on the request
    bool errorTls = false;      // the server's certificate or the TLS handshake was refused
    long estado = 0;            // HTTP status
    QByteArray cuerpo;
    QString error;              // what went wrong, in Spanish; empty when an answer arrived
};

RespuestaSoap EnviarSoap(const PedidoSoap& p);

} // namespace afip
