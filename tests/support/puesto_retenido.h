#pragma once
// Another workstation whose write is still open: on a connection of its own, in a thread of its
// own, it runs its statements in a transaction and keeps it open until a statement of this
// workstation waits for it; then it commits. A wait that never comes (a minute) commits all the
// same and fails the test.
#include "catalogs/puestos_concurrentes.h"
#include "platform/db/conexion.h"
#include "shell/globales.h"
#include <QStringList>
#include <atomic>
#include <chrono>
#include <thread>

namespace soporteprueba {

class PuestoRetenido {
public:
    explicit PuestoRetenido(const QStringList& sentencias)
        : hilo_([this, sentencias] { correr(sentencias); })
    {
        // the statements are in, not yet committed, when the constructor returns
        while (escrito_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~PuestoRetenido()
    {
        if (hilo_.joinable()) hilo_.join();
    }
    bool escrito() const { return escrito_ == 1; }
    // Once this workstation's statement has run: true when it waited for the open write, which
    // then committed.
    bool terminar()
    {
        if (hilo_.joinable()) hilo_.join();
        EXPECT_TRUE(esperado_.load()) << "nothing of this workstation waited for the other's open write";
        EXPECT_TRUE(confirmado_.load()) << error_;
        return esperado_ && confirmado_;
    }

private:
    void correr(const QStringList& sentencias)
    {
        bd::Conexion puesto(CadenaConexion);
        // PostgreSQL: the waits are watched from outside the transaction, whose view is frozen
        bd::Conexion vigia(CadenaConexion);
        bool ok = puesto.abrir() && vigia.abrir() && puesto.iniciarTransaccion();
        for (const QString& s : sentencias) ok = ok && puesto.ejecutar(s);
        if (!ok) {
            error_ = puesto.error().descripcion.toStdString();
            puesto.deshacer();
            escrito_ = -1;
            return;
        }
        escrito_ = 1;
        esperado_ = prueba::otroPuestoEspera(vigia);
        confirmado_ = puesto.confirmar([] { return bd::sinClave(); });
        if (!confirmado_) error_ = puesto.error().descripcion.toStdString();
    }

    std::atomic<int> escrito_{0};
    std::atomic<bool> esperado_{false};
    std::atomic<bool> confirmado_{false};
    std::string error_;
    std::thread hilo_;
};

} // namespace soporteprueba
