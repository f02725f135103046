#pragma once
// Date cells of the long lists, written straight from the value's parts (bd::PartesFecha). Read through QDateTime
// a date costs a parse of up to six patterns and a time-zone lookup, which over tens of
// thousands of rows is most of a fill.
#include "platform/db/recordset.h"
#include <QDate>
#include <QString>
#include <QTime>

namespace celdafecha {

// dd/MM/yyyy HH:mm:ss, or dd/MM/yyyy alone at midnight.
QString textoConHora(const QDate& d, const QTime& t);

// condcli::fecha and condcli::fechaHora, the same text, read the short way when it can be:
// empty for NULL, the value's own text when it is no date.
QString fecha(const bd::Valor& v);
QString fechaHora(const bd::Valor& v);
QString fecha(const bd::Recordset& rs, const char* campo);
QString fechaHora(const bd::Recordset& rs, const char* campo);

} // namespace celdafecha
