#include "platform/ui/relleno.h"
#include "platform/ui/formulario.h"

namespace ui {

Relleno::Relleno(QWidget* ventana, int intervaloMs) : ventana_(ventana), intervalo_(intervaloMs) { reloj_.start(); }

bool Relleno::ceder()
{
    if (antes_) antes_();
    DoEvents();
    reloj_.restart();
    return !ventana_.isNull();
}

} // namespace ui
