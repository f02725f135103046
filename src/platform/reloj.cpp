/*
 * Answers the time from one state shared by the process under a mutex: a valid fijo stands in for
 * the system clock, an invalid one means nothing is pinned.
 */
#include "platform/reloj.h"

#include <QElapsedTimer>
#include <QMutex>

namespace reloj {
namespace {
struct Estado {
    QMutex mutex;
    QDateTime fijo;
    bool avanza = false;
    QElapsedTimer desde;
};
Estado& estado()
{
    static Estado e;
    return e;
}
}  // namespace

QDateTime ahora()
{
    Estado& e = estado();
    QMutexLocker l(&e.mutex);
    if (!e.fijo.isValid()) return QDateTime::currentDateTime();
    // Pinned at 10:00:00 and advancing, a call 1500 ms later gives 10:00:01.500.
    return e.avanza ? e.fijo.addMSecs(e.desde.elapsed()) : e.fijo;
}

QDate hoy() { return ahora().date(); }
QTime horaActual() { return ahora().time(); }

void fijar(const QDateTime& momento, bool avanza)
{
    Estado& e = estado();
    QMutexLocker l(&e.mutex);
    e.fijo = momento;
    e.avanza = avanza;
    e.desde.start();
}

void liberar() { fijar(QDateTime()); }

bool fijado()
{
    Estado& e = estado();
    QMutexLocker l(&e.mutex);
    return e.fijo.isValid();
}

}  // namespace reloj
