#include "platform/db/pool.h"
#include <QCoreApplication>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <list>

namespace bd::pool {

namespace {
struct Pool {
    std::list<std::unique_ptr<Conexion>> ociosas;   // the most recently given back last
    std::atomic<qint64> abiertas{0};
};

Pool& elPool()
{
    // never destroyed at exit: its connections close before the application goes
    static Pool* p = [] {
        if (QCoreApplication::instance()) qAddPostRoutine(vaciar);
        return new Pool;
    }();
    return *p;
}

// An idle connection can have been closed by the server (a restart, an administrator) or be
// left inside a transaction by a statement of its own; on PostgreSQL one round trip tells both:
// outside a transaction every statement starts its own, so its start is the statement's.
bool sana(Conexion& c)
{
    if (!c.abierta() || c.enTransaccion()) return false;
    if (c.motor() != Motor::PostgreSQL) return true;
    QSqlQuery q(c.db());
    return q.exec("SELECT now() = statement_timestamp()") && q.next() && q.value(0).toBool();
}

// On SQLite a transaction begun by a statement of the caller's own (not through
// iniciarTransaccion) shows only as a second BEGIN being refused; a deferred one takes no lock.
bool libreDeTransaccion(Conexion& c)
{
    if (c.motor() != Motor::SQLite) return true;
    QSqlQuery q(c.db());
    return q.exec("BEGIN") && q.exec("ROLLBACK");
}
// The idle list is the user-interface thread's alone (without an application, the only thread).
bool hiloDelPool()
{
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}
} // namespace

std::unique_ptr<Conexion> tomar(const QString& cadena)
{
    Pool& p = elPool();
    if (!hiloDelPool()) {
        auto c = std::make_unique<Conexion>(cadena);
        if (c->abrir()) ++p.abiertas;
        return c;
    }
    for (auto it = p.ociosas.end(); it != p.ociosas.begin();) {
        --it;
        if ((*it)->cadena() != cadena) continue;
        std::unique_ptr<Conexion> c = std::move(*it);
        it = p.ociosas.erase(it);
        if (sana(*c)) return c;
        // a broken one is dropped; look for another or open a new one
    }
    auto c = std::make_unique<Conexion>(cadena);
    if (c->abrir()) ++p.abiertas;
    return c;
}

void devolver(std::unique_ptr<Conexion> c)
{
    // closed (and rolled back) when dropped
    if (!c || !hiloDelPool() || !c->abierta() || c->enTransaccion() || !libreDeTransaccion(*c)) return;
    Pool& p = elPool();
    int mismas = 0;
    for (const auto& o : p.ociosas)
        if (o->cadena() == c->cadena()) ++mismas;
    if (mismas >= MAX_OCIOSAS_POR_CADENA) {
        for (auto it = p.ociosas.begin(); it != p.ociosas.end(); ++it)
            if ((*it)->cadena() == c->cadena()) { p.ociosas.erase(it); break; }
    }
    p.ociosas.push_back(std::move(c));
    while (int(p.ociosas.size()) > MAX_OCIOSAS) p.ociosas.pop_front();
}

void vaciar() { elPool().ociosas.clear(); }

int ociosas(const QString& cadena)
{
    int n = 0;
    for (const auto& o : elPool().ociosas)
        if (cadena.isEmpty() || o->cadena() == cadena) ++n;
    return n;
}

qint64 abiertas() { return elPool().abiertas; }

} // namespace bd::pool
