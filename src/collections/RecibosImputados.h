#pragma once
// The receipts a network's booking run finds already booked, each able to stand for one payment
// read: a file read again books nothing, while a second payment of the same customer and day
// (another amount, or the same amount twice in the files) is still booked.
#include "platform/moneda.h"
#include <QDate>
#include <map>
#include <tuple>

namespace bd { class Conexion; }

class RecibosImputados {
public:
    // The receipts of the payment form dated from desde to hasta (whole days). False when the
    // query failed (cn.error() says why).
    bool Leer(bd::Conexion& cn, int formaPago, const QDate& desde, const QDate& hasta);
    // True when a booked receipt of the customer, day and amount is left; that receipt is then
    // spent and matches no other payment.
    bool Tomar(int cliente, const QDate& fecha, Moneda importe);

private:
    std::map<std::tuple<int, qint64, int64_t>, int> libres_;
};
