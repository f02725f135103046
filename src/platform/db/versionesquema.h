#pragma once
// Whether the database holds a schema newer than this program's. A workstation of an older
// version that goes on writing keeps its older rules on shared data, so every connection finds
// out: at its open it reads the record of migrations; later, a write asks only whether the
// record may have changed since (SQLite: the file's user_version, which a migration run moves,
// read only once the file's data version shows a change another program stored; PostgreSQL: a
// notice the run sends on commit, already in the client library's queue), and reads the record
// again only then. Reads go on untouched.
#include "platform/db/conexion.h"

namespace bd {

// A write refused: another program's newer migrations are recorded.
constexpr int ERR_BASE_MAS_NUEVA = -2147217801;
// The PostgreSQL channel a migration run notifies on commit.
inline constexpr char CANAL_ESQUEMA[] = "qel_esquema";

// The refusal's words; desconocidas, when given, are the migration numbers named.
QString textoBaseMasNueva(const QList<int>& desconocidas = {});
ErrorBD errorBaseMasNueva();

// At a connection's open (SQLite and PostgreSQL): listens for the notice and reads the record.
// What it reads fails nothing: an empty database has no record yet.
void versionAlAbrir(Conexion& c);
// Before a write (right after BEGIN, or an autocommit write): false when the database is
// newer than the program.
bool versionPermiteEscribir(Conexion& c);
// SQLite: c's transaction was stored; what moved the file's data version was this session's own.
void versionConfirmada(Conexion& c);
// An autocommit statement that changes rows or tables: such a one is checked, the others not.
bool escribeDatos(const QString& sql);
// A write outside a transaction that only touches c's own scratch tables (a TEMP table a print
// fills and drops): no write to the shared data, so a database newer than the program takes it.
// Asked only of a write about to be refused.
bool escribeSoloTemporales(Conexion& c, const QString& sql);
// A migration run of the program on c: its own writes are the upgrade's, and what it leaves
// behind is known to c.
void versionMigrando(Conexion& c, bool migrando);

// How long an upgrade waits for another workstation (its open transaction, its upgrade) before
// it says so and stops, nothing applied. Tests shorten it; 0 puts the default back.
constexpr int ESPERA_ACTUALIZACION_MS = 3000;
void fijarEsperaActualizacion(int ms);
int esperaActualizacion();

} // namespace bd
