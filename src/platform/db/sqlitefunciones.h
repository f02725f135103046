#pragma once
// SQLite compares text the way citext does on PostgreSQL: lower() of both sides, one code
// point at a time, accents kept ("á" = "Á" but "a" <> "á"); it orders it as a Spanish reader
// does ("Álvarez" beside "Alvarez", "ñ" between "n" and "o"). The text columns use the CITEXT
// collation, and like(), lower() and upper() are replaced by versions that fold every letter,
// not only ASCII ones. Both must be registered on each connection before it runs anything.
#include <QSqlDatabase>
#include <QString>

namespace bd {

struct ErrorBD;

// The collation of the text columns on SQLite.
inline constexpr const char* COLACION_TEXTO = "CITEXT";

// Registers the collation and functions on an open SQLite connection. When they cannot be
// registered the connection is closed and error says why.
bool prepararSQLite(QSqlDatabase& db, ErrorBD* error);

} // namespace bd
