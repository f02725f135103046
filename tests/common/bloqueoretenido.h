#pragma once
// Another workstation that took SQLite's write lock and keeps it, past any wait of this one,
// until the test lets it go: on a thread of its own, a connection of its own inside a write
// transaction. On PostgreSQL the transaction holds what its statements lock (a row taken FOR
// UPDATE), until the test lets it go.
#include "platform/db/conexion.h"
#include "platform/db/pool.h"
#include "platform/db/vida.h"
#include "shell/globales.h"
#include <QStringList>
#include <atomic>
#include <chrono>
#include <thread>

namespace prueba {

class BloqueoRetenido {
public:
    explicit BloqueoRetenido(const QStringList& sentencias = {})
        : hilo_([this, sentencias] {
              bd::Conexion otro(CadenaConexion);
              bool ok = otro.abrir() && otro.iniciarTransaccion();
              for (const QString& s : sentencias) ok = ok && otro.ejecutar(s);
              tomado_ = ok ? 1 : -1;
              // a test stuck behind it is let go in the end
              const auto hasta = std::chrono::steady_clock::now() + std::chrono::minutes(2);
              while (tomado_ == 1 && !suelto_ && std::chrono::steady_clock::now() < hasta)
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              if (otro.enTransaccion()) otro.deshacer();
          })
    {
        while (tomado_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~BloqueoRetenido() { soltar(); }
    BloqueoRetenido(const BloqueoRetenido&) = delete;
    BloqueoRetenido& operator=(const BloqueoRetenido&) = delete;
    bool tomado() const { return tomado_ == 1; }
    void soltar()
    {
        suelto_ = true;
        if (hilo_.joinable()) hilo_.join();
    }

private:
    std::atomic<int> tomado_{0};
    std::atomic<bool> suelto_{false};
    std::thread hilo_;
};

// While it lives, a wait for another workstation's write gives up after ms instead of the
// program's wait, on the connections opened from then on (the pool is emptied at each end).
class EsperaCorta {
public:
    explicit EsperaCorta(int ms)
    {
        bd::fijarEsperaOtroPuesto(ms);
        bd::pool::vaciar();
    }
    ~EsperaCorta()
    {
        bd::fijarEsperaOtroPuesto(0);
        bd::pool::vaciar();
    }
    EsperaCorta(const EsperaCorta&) = delete;
    EsperaCorta& operator=(const EsperaCorta&) = delete;
};

} // namespace prueba
