#include "platform/ui/relleno.h"
#include "platform/ui/formulario.h"

namespace ui {

namespace {
int intervaloComun = 50;
}

Relleno::Relleno(QWidget* ventana, int intervaloMs)
    : ventana_(ventana), intervalo_(intervaloMs >= 0 ? intervaloMs : intervaloComun)
{
    reloj_.start();
}

int Relleno::fijarIntervaloComun(int ms)
{
    const int antes = intervaloComun;
    intervaloComun = ms >= 0 ? ms : 50;
    return antes;
}

bool Relleno::ceder()
{
    if (antes_) antes_();
    DoEvents();
    reloj_.restart();
    return !ventana_.isNull();
}

} // namespace ui
