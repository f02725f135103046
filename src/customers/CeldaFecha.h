#pragma once
// Date cells of the long lists, written straight from the value's parts. Read through QDateTime
// a date costs a parse of up to six patterns and a time-zone lookup, which over tens of
// thousands of rows is most of a fill.
#include "platform/db/recordset.h"
#include <QDate>
#include <QString>
#include <QTime>

namespace celdafecha {

// The date and time of day of a value as the databases give it (a date or date-time, or its
// text "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss", with 'T' or a blank between and
// ".zzz" after the seconds). False for anything else: the caller reads it the long way.
bool partes(const bd::Valor& v, QDate* d, QTime* t);
// dd/MM/yyyy
QString texto(const QDate& d);
// dd/MM/yyyy HH:mm:ss, or dd/MM/yyyy alone at midnight.
QString textoConHora(const QDate& d, const QTime& t);

// condcli::fecha and condcli::fechaHora, the same text, read the short way when it can be:
// empty for NULL, the value's own text when it is no date.
QString fecha(const bd::Valor& v);
QString fechaHora(const bd::Valor& v);
QString fecha(const bd::Recordset& rs, const char* campo);
QString fechaHora(const bd::Recordset& rs, const char* campo);

} // namespace celdafecha
