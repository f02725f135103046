#pragma once
// Another workstation's write held open: on a thread of its own, a connection of its own runs
// the write inside a transaction and keeps it open until a statement of this process waits
// for it (the save under test, on the test's thread), then commits. A save so meets the other
// one's write neither before nor after it, but while it is being written.
#include "catalogs/puestos_concurrentes.h"
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace prueba {

class EscrituraRetenida {
public:
    // escribir runs on the other workstation's connection, inside its open transaction; the
    // constructor returns once it ran.
    explicit EscrituraRetenida(std::function<bool(bd::Conexion&)> escribir) : cadena_(CadenaConexion)
    {
        std::promise<bool> lista;
        std::future<bool> hecha = lista.get_future();
        hilo_ = std::thread([this, escribir = std::move(escribir), lista = std::move(lista)]() mutable {
            correr(escribir, lista);
        });
        escrita_ = hecha.get();
    }
    ~EscrituraRetenida() { terminar(); }
    EscrituraRetenida(const EscrituraRetenida&) = delete;
    EscrituraRetenida& operator=(const EscrituraRetenida&) = delete;

    // The write ran and is held (false: error() says why).
    bool escrita() const { return escrita_; }
    const QString& error() const { return error_; }
    // Lets the write go if nothing waited for it yet and waits for its commit: whether a
    // statement waited for the write while it was held.
    bool terminar()
    {
        suelta_ = true;
        if (hilo_.joinable()) hilo_.join();
        return esperada_;
    }
    // Whether the write committed (after terminar).
    bool confirmada() const { return confirmada_; }

private:
    void correr(const std::function<bool(bd::Conexion&)>& escribir, std::promise<bool>& lista)
    {
        bd::Conexion puesto(cadena_);
        const bool ok = puesto.abrir() && puesto.iniciarTransaccion() && escribir(puesto);
        if (!ok) error_ = puesto.error().descripcion;
        {
            // a wait of an earlier statement, not this write's
            std::lock_guard<std::mutex> l(esperasqlite::m);
            esperasqlite::esperando.clear();
        }
        lista.set_value(ok);
        if (!ok) return;
        std::unique_ptr<bd::Conexion> vigia;
        if (usaPostgres()) {
            vigia = std::make_unique<bd::Conexion>(cadena_);
            vigia->abrir();
        }
        QElapsedTimer t;
        t.start();
        while (!suelta_ && t.elapsed() < 60000) {
            if (alguienEspera(vigia.get())) {
                esperada_ = true;
                break;
            }
            QThread::msleep(5);
        }
        confirmada_ = puesto.confirmar([] { return bd::sinClave(); });
    }
    // As otroPuestoEspera, once.
    static bool alguienEspera(bd::Conexion* vigia)
    {
        if (!vigia) return esperasqlite::hayEspera();
        bool ok = false;
        const QVariant n = vigia->valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                        "AND wait_event_type = 'Lock'", {}, &ok);
        return ok && n.toInt() > 0;
    }

    QString cadena_;
    std::thread hilo_;
    bool escrita_ = false;
    QString error_;
    std::atomic<bool> suelta_{false};
    std::atomic<bool> esperada_{false};
    std::atomic<bool> confirmada_{false};
};

} // namespace prueba
