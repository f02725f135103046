#pragma once
// How long a server connection outlives a workstation that stopped answering, and the error
// of a connection refused for want of TLS.

namespace bd {

// How soon a server drops a workstation that stopped answering (power or network gone), with
// its locks and its open transaction: an idle connection is probed after VIDA_INACTIVA_S
// seconds of silence, then every VIDA_INTERVALO_S, and dropped after VIDA_SONDEOS probes
// unanswered; data left unacknowledged VIDA_SIN_ACUSE_MS drops it too. About two minutes in
// all. The workstation watches the server the same way.
constexpr int VIDA_INACTIVA_S = 60;
constexpr int VIDA_INTERVALO_S = 10;
constexpr int VIDA_SONDEOS = 6;
constexpr int VIDA_SIN_ACUSE_MS = 120000;
// A session that waits this long inside a transaction with nothing to run is ended by the
// server, its transaction rolled back: nothing in the program waits inside one (no box, no
// outside service).
constexpr int TRANSACCION_OCIOSA_MS = 5 * 60 * 1000;
// The limit for the connections opened from now on (tests; 0 puts the default back).
void fijarTransaccionOciosa(int ms);
// How long a statement waits for another workstation's write before it gives up, so that the
// user is told instead of left waiting: SQLite's busy wait for the write lock, and PostgreSQL's
// lock wait of every session (a statement that needs another sets its own).
constexpr int ESPERA_OTRO_PUESTO_MS = 15000;
int esperaOtroPuesto();
// The wait for the connections opened from now on, and for the PostgreSQL statements that set
// theirs (tests; 0 puts the default back).
void fijarEsperaOtroPuesto(int ms);

// A server that must be reached over TLS ("SSL Mode=verify-full" in the connection string,
// the authorities' file in "Root Certificate") offers no TLS, or its certificate is not trusted
// or not of its name: the connection is refused before the login, in words.
constexpr int ERR_TLS = -2146893019;

} // namespace bd
