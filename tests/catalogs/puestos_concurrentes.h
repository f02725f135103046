#pragma once
// Two workstations on one database, for the tests where a save and a delete race: the boxes
// each thread shows, and the wait until the other workstation is held by a lock.
#include "common/bdprueba.h"
#include "platform/db/conexion.h"
#include <QElapsedTimer>
#include <QThread>
#include <map>
#include <mutex>
#include <thread>

namespace prueba {

// Every box of the threads is recorded under a lock, and the last one of each thread kept
// apart.
class CajasCompartidas : public ui::DialogosGuionados {
public:
    int msgBox(const QString& texto, int estilo, const QString& titulo) override
    {
        std::lock_guard<std::mutex> l(m);
        ultimos[std::this_thread::get_id()] = texto;
        return DialogosGuionados::msgBox(texto, estilo, titulo);
    }
    QString ultimoDelHilo()
    {
        std::lock_guard<std::mutex> l(m);
        return ultimos[std::this_thread::get_id()];
    }
    std::mutex m;
    std::map<std::thread::id, QString> ultimos;
};

// PostgreSQL: true once a statement of another connection to this database waits for a lock
// (false when none does within a minute). SQLite shows no waiter: its write lock orders the
// two workstations all the same, and the answer is true at once.
inline bool otroPuestoEspera(bd::Conexion& cn)
{
    if (!usaPostgres()) return true;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        bool ok = false;
        const QVariant n = cn.valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND wait_event_type = 'Lock'", {}, &ok);
        if (ok && n.toInt() > 0) return true;
        QThread::msleep(10);
    }
    return false;
}

} // namespace prueba
