#pragma once
// The two fixed dates of the program's records.
#include <QDateTime>

// The date that stands for "no date" in stored rows: 1900-01-01.
inline QDateTime FechaNula() { return QDateTime(QDate(1900, 1, 1), QTime(0, 0)); }
// What a date property holds before anything sets it: 1899-12-30 00:00.
inline QDateTime FechaCero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }
// A date read from a row, or the empty date where the row has none. A time the workstation's
// clock skipped makes no valid QDateTime but still names its day: the day decides.
inline QDateTime FechaONula(const QDateTime& f) { return f.date().isValid() ? f : FechaNula(); }
