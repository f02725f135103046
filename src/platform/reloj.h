#pragma once
// The program's "today" and "now". Business dates (voucher dates, periods, lists up to today)
// read them; a test pins them to a fixed moment. Elapsed times and time-outs keep using the
// system's clock (QElapsedTimer), never this one.
#include <QDateTime>

namespace reloj {

QDateTime ahora();       // local date and time
QDate hoy();
QTime horaActual();

// Pins the clock at `momento`; an invalid value gives the system clock back. While pinned,
// the clock stays still unless `avanza` is set, in which case it moves on from `momento` at
// the system clock's pace.
void fijar(const QDateTime& momento, bool avanza = false);
void liberar();
bool fijado();

}  // namespace reloj
