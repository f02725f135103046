#pragma once
// Another workstation that took SQLite's write lock and keeps it, past any wait of this one,
// until the test lets it go: on a thread of its own, a connection of its own inside a write
// transaction.
#include "platform/db/conexion.h"
#include "shell/globales.h"
#include <atomic>
#include <chrono>
#include <thread>

namespace prueba {

class BloqueoRetenido {
public:
    BloqueoRetenido()
        : hilo_([this] {
              bd::Conexion otro(CadenaConexion);
              tomado_ = otro.abrir() && otro.iniciarTransaccion() ? 1 : -1;
              while (tomado_ == 1 && !suelto_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
              if (tomado_ == 1) otro.deshacer();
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

} // namespace prueba
