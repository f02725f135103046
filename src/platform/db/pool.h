#pragma once
// The workstation's connections per connection string. Everything read or written outside a
// transaction, by every data object and window, goes over one shared connection (through the
// handles deLaEstacion makes); a transaction, or a task that needs a connection to itself
// (bd::Prestada), takes one from the pool while it lasts: an idle one, else the shared one
// itself (the handles then go on over another), else a new one; and gives it back at its end,
// to the shared place when that is empty, else to the idle ones. So a workstation holds one
// connection while it works one thing at a time, two when a window reads while another's
// transaction is open, and one more for each further transaction in progress; idle ones are
// kept while it works and closed once it rests, so that at rest it holds one. Only the
// user-interface thread's connections are shared and kept: a connection belongs to the thread
// that opened it, so another thread gets a new one of its own, closed when given back.
#include "platform/db/conexion.h"
#include <memory>

namespace bd::pool {

// Idle connections kept: per connection string, and in all (the oldest goes first).
constexpr int MAX_OCIOSAS_POR_CADENA = 1;
constexpr int MAX_OCIOSAS = 4;
// How long the pool may go untouched (nothing taken nor given back) before its idle
// connections close.
constexpr int ESPERA_OCIOSAS_MS = 30000;
void fijarEsperaOciosas(int ms);

// A handle on the workstation's shared connection for cadena (opened now when it is not open;
// abierta() and error() tell how that went). On another thread than the user interface's, a
// connection of its own instead. Give it back with devolver, or just drop it.
std::unique_ptr<Conexion> deLaEstacion(const QString& cadena);
// The shared connection of s; when it is not open (taken, broken or never opened), an idle one
// or a new one takes its place. It comes back closed, with error() saying why, when no
// connection can open.
Conexion* servir(Compartida& s);

// An open connection for cadena: an idle one that still answers outside any transaction, else
// the shared one, else a new one. When the new one cannot open it comes back closed, with
// error() saying why.
std::unique_ptr<Conexion> tomar(const QString& cadena);
// The same for a transaction about to begin, without a round trip to the server: one that the
// server closed while idle is lent all the same, and its BEGIN fails; the taker drops it and
// takes another (a new one at the latest).
std::unique_ptr<Conexion> tomarParaTransaccion(const QString& cadena);
// Keeps the connection for the next taker (as the shared one when that place is empty); one
// that is closed or inside a transaction (open or failed) is closed instead. A handle is dropped (its transaction, if any, rolled back).
void devolver(std::unique_ptr<Conexion> c);
// Closes every idle connection and the shared ones (a handle opens its shared one again at its
// next statement).
void vaciar();
// Idle connections of cadena (all of them when empty), the shared ones apart.
int ociosas(const QString& cadena = QString());
// Connections the pool has opened since the program started.
qint64 abiertas();

} // namespace bd::pool

namespace bd {

// A connection of the pool for one task, given back at the end of the scope.
class Prestada {
public:
    explicit Prestada(const QString& cadena) : c_(pool::tomar(cadena)) {}
    ~Prestada() { pool::devolver(std::move(c_)); }
    Prestada(const Prestada&) = delete;
    Prestada& operator=(const Prestada&) = delete;
    Conexion& operator*() { return *c_; }
    Conexion* operator->() { return c_.get(); }
private:
    std::unique_ptr<Conexion> c_;
};

} // namespace bd
