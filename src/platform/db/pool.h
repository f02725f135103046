#pragma once
// Open connections kept per connection string, so that data objects that come and go do not
// each pay for a new server connection. A data object takes a connection while it lives and
// gives it back at its release. Only the user-interface thread's connections are kept: a
// connection belongs to the thread that opened it, so another thread gets a new one, closed
// when given back.
#include "platform/db/conexion.h"
#include <memory>

namespace bd::pool {

// Idle connections kept: per connection string, and in all (the oldest goes first).
constexpr int MAX_OCIOSAS_POR_CADENA = 4;
constexpr int MAX_OCIOSAS = 8;

// An open connection for cadena: an idle one that still answers outside any transaction, else
// a new one. When the new one cannot open it comes back closed, with error() saying why.
std::unique_ptr<Conexion> tomar(const QString& cadena);
// Keeps the connection for the next taker; one that is closed or inside a transaction (open or
// failed) is closed instead.
void devolver(std::unique_ptr<Conexion> c);
// Closes every idle connection.
void vaciar();
// Idle connections of cadena (all of them when empty).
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
