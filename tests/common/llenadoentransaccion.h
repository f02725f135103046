#pragma once
// A fill that holds one of the workstation's transactions while it lets the events run, as the
// RapiPago booking does from its window: the window's pause runs once per payment inside the
// booking's transaction, and the timers of the other windows tick meanwhile.
#include "collections/ImportoRapipago.h"
#include "common/pares.h"
#include "collections/clsPagos.h"
#include "platform/moneda.h"
#include "platform/reloj.h"
#include "platform/ui/formulario.h"
#include "platform/ui/temporizador.h"
#include <QElapsedTimer>
#include <functional>

namespace prueba {

// Books one payment of cliente, $ 12.345,67 of today, as a RapiPago file gives it, and runs
// adentro at the booking's first pause, with its transaction open. The booking's result.
inline rapipago::Imputacion ImputarRapipagoCon(int cliente, const std::function<void()>& adentro)
{
    clsPagos pagos;
    const QList<rapipago::Cobro> cobros{{cliente, "", reloj::hoy(), Moneda::desdeCentavos(1234567), "rp0615.txt"}};
    bool hecho = false;
    return rapipago::Imputar(pagos, cobros, [&] {
        if (hecho) return;
        hecho = true;
        adentro();
    });
}

// Inside a fill: lets the events run as the fill does until a timer's step is held (with a
// limit that only a hang reaches).
inline bool EsperarPasoRetenido()
{
    QElapsedTimer t;
    t.start();
    while (ui::PasosRetenidos() == 0 && t.elapsed() < PlazoPares) ui::DoEvents();
    return ui::PasosRetenidos() > 0;
}

} // namespace prueba
