#pragma once
// The texts the renewal desk answers with and the status run publishes, and the expiry rule.
// Lines end with CR LF; amounts as "$##,###,##0.00" with the program's es-AR separators.
#include "platform/moneda.h"
#include "renewals/DeudaReno.h"
#include <QDate>
#include <QString>
#include <vector>

namespace textosreno {

// "$1.234,50" (negatives "-$40,00") right-aligned in 13 characters; a longer one widens the
// field, never loses a digit.
QString Importe13(Moneda m);
// The class letter of a voucher letter in the status run's table (A, B, C, N, M or empty).
QString ClaseFactura(const QString& tipo);

enum class Respuesta { Renovacion, Recordatorio, Deuda };
// The desk's reply for N open invoices and the customer's company.
Respuesta Decidir(int facturas, int empresa);
// The update reminder is due when the product's version exceeds the request's by more than 100.
bool RecordarActualizar(const QString& versionSeguros, const QString& versionSolicitud);

// The desk's reply (without the extra line end the file adds). filas in the order they are
// listed (by date); total receives their sum.
QString RespuestaEscritorio(Respuesta r, const std::vector<deudareno::FilaDeuda>& filas, const QString& casilla,
                            bool recordar, Moneda* total = nullptr);

enum class TextoNube { Corto, Recordatorio, Deuda };
TextoNube DecidirNube(int facturas);
// The status run's customer text; filas in the order listed (oldest first).
QString TextoClienteNube(TextoNube t, const std::vector<deudareno::FilaDeuda>& filas, const QString& casilla,
                         Moneda* total = nullptr);

// The 28th of the month "meses" months after hoy (a day the month lacks is its last day); a
// December becomes the next January.
QDate CalcularVto(int meses, const QDate& hoy);

} // namespace textosreno
