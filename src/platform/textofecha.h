#pragma once
// A date as "dd/MM/yyyy" written digit by digit: a long list writes one or more on every row, and
// QDate::toString reads its format anew each time. Outside years 1 to 9999 it leaves it to Qt.
#include <QDate>
#include <QString>

inline QString TextoFecha(const QDate& d)
{
    if (!d.isValid()) return {};
    const int a = d.year();
    if (a < 1 || a > 9999) return d.toString("dd/MM/yyyy");
    const int dia = d.day(), mes = d.month();
    const char t[10] = {char('0' + dia / 10), char('0' + dia % 10), '/', char('0' + mes / 10), char('0' + mes % 10), '/',
                        char('0' + a / 1000), char('0' + a / 100 % 10), char('0' + a / 10 % 10), char('0' + a % 10)};
    return QString::fromLatin1(t, 10);
}

// "dd/MM/yyyy HH:mm:ss", the same way.
inline QString TextoFechaHora(const QDate& d, const QTime& h)
{
    if (!d.isValid() || !h.isValid()) return {};
    const int hh = h.hour(), mm = h.minute(), ss = h.second();
    const char t[9] = {' ', char('0' + hh / 10), char('0' + hh % 10), ':', char('0' + mm / 10), char('0' + mm % 10), ':',
                       char('0' + ss / 10), char('0' + ss % 10)};
    return TextoFecha(d) + QLatin1String(t, 9);
}

// The same for a format read from the settings: the fast way when it is that one.
inline QString TextoFecha(const QDate& d, const QString& formato)
{
    return formato == QLatin1String("dd/MM/yyyy") ? TextoFecha(d) : d.toString(formato);
}
