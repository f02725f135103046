#pragma once
// The cloud account window opened for a customer as its opener does.
#include "common/ventanaprueba.h"
#include "renewals/frmNube.h"
#include <QPointer>
#include <functional>

namespace prueba {

class NubePrueba : public VentanaPrueba {
protected:
    // Runs the script on the window and tells whether the window had closed itself.
    bool conVentana(int cliente, const std::function<void(frmNube*)>& guion)
    {
        bool cerrada = false;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            QPointer<ui::Formulario> g(f);
            guion(static_cast<frmNube*>(f));
            cerrada = g.isNull() || !g->marco()->isVisible();
        });
        ClienteActual = cliente;
        ui::Mostrar("frmNube", ui::Modo::Modal);
        ClienteActual = 0;
        ui::fijarGuionModal(nullptr);
        return cerrada;
    }
};

} // namespace prueba
