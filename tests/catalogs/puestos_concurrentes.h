#pragma once
// Two workstations on one database, for the tests where a save and a delete race: the boxes
// each thread shows, and the wait until the other workstation is held by a lock.
#include "common/bdprueba.h"
#include "platform/db/conexion.h"
#include "platform/db/vida.h"
#include "shell/globales.h"
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <sqlite3.h>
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

// SQLite shows no waiter to ask about: every connection the test program opens gets a busy
// handler that notes it while it waits for the write lock. It waits as the connection layer's
// QSQLITE_BUSY_TIMEOUT does (the same steps, up to bd::esperaOtroPuesto()) and gives up alike. A connection is
// waiting from its handler's first call until its statement ends or the next one starts.
namespace esperasqlite {


inline std::mutex m;
inline std::set<sqlite3*> esperando;

inline int ocupado(void* db, int veces)
{
    static const int pasos[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int n = int(sizeof(pasos) / sizeof(pasos[0]));
    {
        std::lock_guard<std::mutex> l(m);
        esperando.insert(static_cast<sqlite3*>(db));
    }
    int hecho = 0;
    for (int i = 0; i < std::min(veces, n); ++i) hecho += pasos[i];
    if (veces > n) hecho += pasos[n - 1] * (veces - n);
    // the connection layer's busy timeout, in milliseconds
    const int plazo = bd::esperaOtroPuesto();
    if (hecho >= plazo) return 0;
    sqlite3_sleep(std::min(pasos[std::min(veces, n - 1)], plazo - hecho));
    return 1;
}

inline int traza(unsigned tipo, void*, void* p, void*)
{
    sqlite3* db = tipo == SQLITE_TRACE_STMT || tipo == SQLITE_TRACE_PROFILE ? sqlite3_db_handle(static_cast<sqlite3_stmt*>(p))
                                                                             : nullptr;
    if (!db) return 0;
    {
        std::lock_guard<std::mutex> l(m);
        esperando.erase(db);
    }
    // the driver sets its own timeout after opening; the first statement puts ours in its place
    // (the connection's mutex is recursive, and no lock is being waited for yet)
    if (tipo == SQLITE_TRACE_STMT) sqlite3_busy_handler(db, ocupado, db);
    return 0;
}

inline int alAbrir(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, traza, nullptr);
    return SQLITE_OK;
}

// before main, so that every connection of the program, pooled ones too, has it
inline const bool instalada = [] {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(alAbrir));
    return true;
}();

inline bool hayEspera()
{
    std::lock_guard<std::mutex> l(m);
    return !esperando.empty();
}

} // namespace esperasqlite

// True once a statement of another connection to this database waits for a lock (PostgreSQL:
// the server says so; SQLite: a connection is in its busy wait for the write lock); false when
// none does within a minute.
inline bool otroPuestoEspera(bd::Conexion& cn)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        if (!usaPostgres()) {
            if (esperasqlite::hayEspera()) return true;
        } else {
            bool ok = false;
            const QVariant n = cn.valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                        "AND wait_event_type = 'Lock'", {}, &ok);
            if (ok && n.toInt() > 0) return true;
        }
        QThread::msleep(10);
    }
    return false;
}

// The refusal a save told in its box ("" when it stored): the last box of this thread.
inline QString cajaDelHilo(bool ok)
{
    if (ok) return QString();
    if (auto* c = dynamic_cast<CajasCompartidas*>(ui::responderActual())) return c->ultimoDelHilo();
    auto* d = dynamic_cast<ui::DialogosGuionados*>(ui::responderActual());
    return d && !d->mostrados.isEmpty() ? d->ultimo() : QString("(sin mensaje)");
}

// Another workstation deletes on a connection of its own and keeps its transaction open while
// `guardar` runs on a thread; once the save waits for it, the delete is committed. Returns what
// the save told. The test's own connection `cn` watches the waits (a transaction would freeze
// its view of them); the boxes go back to `dialogos` at the end.
inline QString guardarDuranteBorrado(bd::Conexion& cn, ui::DialogosGuionados& dialogos,
                                     const std::function<bool(bd::Conexion&)>& borrar,
                                     const std::function<QString()>& guardar)
{
    bd::Conexion puesto(CadenaConexion);
    if (!(puesto.abrir() && puesto.iniciarTransaccion())) {
        ADD_FAILURE() << "no se abrió el otro puesto";
        return "(sin otro puesto)";
    }
    if (!borrar(puesto)) {
        ADD_FAILURE() << "el otro puesto no borró: " << puesto.error().descripcion.toStdString();
        return "(sin borrado)";
    }
    CajasCompartidas cajas;
    ui::instalarResponder(&cajas);
    auto guardado = std::async(std::launch::async, guardar);
    // PostgreSQL shows the save waiting on the row; SQLite's write lock orders the two all the same
    EXPECT_TRUE(otroPuestoEspera(cn));
    const bool confirmado = puesto.confirmar([] { return bd::sinClave(); });
    EXPECT_TRUE(confirmado) << puesto.error().descripcion.toStdString();
    const QString dicho = guardado.get();
    ui::instalarResponder(&dialogos);
    return dicho;
}

// A table of saves raced against a delete: each case counts what it stored naming the record
// deleted ({id} in its query); the session's user is put back after each test.
template <class Caso>
class GuardadosContraBorrado : public BdPrueba, public ::testing::WithParamInterface<Caso> {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        usuarioAntes_ = IdUsuario;
    }
    void TearDown() override
    {
        IdUsuario = usuarioAntes_;
        BdPrueba::TearDown();
    }
    int guardadas(int id) { return valor(QString(this->GetParam().guardadas).replace("{id}", QString::number(id))).toInt(); }

private:
    int usuarioAntes_ = 0;
};

} // namespace prueba
