#pragma once
// Settings of the tax-authority client, all in the [AFIP] group of the settings file:
//
//   WsaaProduccion, WsaaPrueba      login service addresses (https)
//   WsfeProduccion, WsfePrueba      voucher service addresses (https)
//   CifradosWsaaProduccion, CifradosWsaaPrueba, CifradosWsfeProduccion, CifradosWsfePrueba
//                                   OpenSSL cipher list for that endpoint only; empty: OpenSSL's
//                                   default. The production voucher host offers a Diffie-Hellman
//                                   key too small for OpenSSL's default level, so its default
//                                   is "DEFAULT@SECLEVEL=1"; every other endpoint keeps the default.
//   CertificadosCA                  file of trusted authorities; empty: the system's. The server
//                                   certificate is always verified; there is no setting to skip it.
//   SegundosConexion (30), SegundosEspera (120)
//                                   time to connect, and for the whole call
//   MargenTicketSegundos (120)      a cached ticket closer than this to its expiry is renewed
//   CondicionIvaReceptor/<Iva_Id>   the authority's receiver VAT condition code for that VAT
//                                   status of ours (defaults: 1 -> 1, 3 -> 5, 10 -> 4)
#include <QByteArray>
#include <QString>
#include <optional>

namespace afip {

enum class Ambiente { Produccion, Prueba };

QString UrlWsaa(Ambiente a);
QString UrlWsfe(Ambiente a);

struct OpcionesConexion {
    QString caInfo;
    QByteArray cifrados;
    int segundosConexion = 30;
    int segundosTotal = 120;
};

// For an address: its endpoint's cipher list (matched by host and port against the four
// endpoints), the CA file (caDado when given, else the setting) and the time-outs.
OpcionesConexion OpcionesPara(const QString& url, const QString& caDado = QString());

int MargenTicket();

// The receiver VAT condition code for one of our VAT statuses; none when the settings hold no
// code for it.
std::optional<int> CondicionIvaReceptor(int ivaId);

} // namespace afip
