#pragma once
// The only ways outside text enters SQL text: quoted literals and LIKE patterns that match
// the typed text itself.
#include <QDateTime>
#include <QString>

namespace bd {

// 'text' with its quotes doubled.
QString Texto(const QString& s);
// A LIKE pattern (with its quotes and ESCAPE clause) in which %, _, [ and the escape
// character of the typed text match themselves:  col LIKE ` + Contiene(s)
QString Contiene(const QString& s);
QString Empieza(const QString& s);
QString Termina(const QString& s);
QString Igual(const QString& s);
// A LIKE pattern (with its quotes and ESCAPE clause) in which % and _ typed by the user act
// as wildcards and every other character, a backslash included, matches itself.
QString ConComodines(const QString& s);
// Escapes %, _, [ and ! for a pattern the caller builds; pair it with ESCAPE '!'.
QString EscaparLike(const QString& s);
// Date and date-time literals that both backends compare against stored dates.
QString Fecha(const QDate& d);
QString FechaHora(const QDateTime& d);
// End of the day: 'yyyy-MM-dd 23:59:59.999999', the last instant either backend stores, for
// "BETWEEN Fecha(desde) AND FinDelDia(hasta)". A half-open range (< Fecha of the next day) is
// the sturdier form.
QString FinDelDia(const QDate& d);
// A whole number typed by a person, as SQL text ("0" when it is not a number).
QString Numero(const QString& s);

} // namespace bd
