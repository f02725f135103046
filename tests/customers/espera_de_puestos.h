#pragma once
// For the races of a save and a delete on two workstations: how many wait for a lock now, and
// a wait for a state that ends on that state (or after a minute), never on a pause.
#include "catalogs/puestos_concurrentes.h"
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <functional>
#include <future>

namespace prueba {

// Statements of this database's other connections waiting for a lock now (SQLite: connections
// in their busy wait for the write lock).
inline int puestosEsperando(bd::Conexion& cn)
{
    if (!usaPostgres()) {
        std::lock_guard<std::mutex> l(esperasqlite::m);
        return int(esperasqlite::esperando.size());
    }
    return cn.valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock'")
        .toInt();
}

// Until listo answers true; false when it has not within a minute.
inline bool esperarHasta(const std::function<bool()>& listo)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        if (listo()) return true;
        QThread::msleep(5);
    }
    return false;
}

template <class T> bool terminado(const std::future<T>& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

} // namespace prueba
