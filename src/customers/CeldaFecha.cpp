/*
 * Turns a database value into the date text of a cell: from its parts if possible, else through
 * QDateTime, else as its own text.
 */
#include "customers/CeldaFecha.h"
#include "platform/textofecha.h"
#include <QDateTime>

namespace celdafecha {

QString textoConHora(const QDate& d, const QTime& t) { return t == QTime(0, 0) ? TextoFecha(d) : TextoFechaHora(d, t); }

QString fecha(const bd::Valor& v)
{
    if (v.esNulo()) return {};
    QDate d;
    QTime t;
    if (bd::PartesFecha(v, &d, &t)) return TextoFecha(d);
    const QDateTime dt = v.fechaHora();
    return dt.isValid() ? dt.toString("dd/MM/yyyy") : v.texto();
}

QString fechaHora(const bd::Valor& v)
{
    if (v.esNulo()) return {};
    QDate d;
    QTime t;
    if (bd::PartesFecha(v, &d, &t)) return textoConHora(d, t);
    const QDateTime dt = v.fechaHora();
    if (!dt.isValid()) return v.texto();
    // The rule of textoConHora again: midnight counts as no time, so 00:00:00 is not shown.
    return dt.time() == QTime(0, 0) ? dt.toString("dd/MM/yyyy") : dt.toString("dd/MM/yyyy HH:mm:ss");
}

QString fecha(const bd::Recordset& rs, const char* campo) { return fecha(rs.campo(campo)); }

QString fechaHora(const bd::Recordset& rs, const char* campo) { return fechaHora(rs.campo(campo)); }

} // namespace celdafecha
