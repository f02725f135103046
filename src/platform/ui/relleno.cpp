#include "platform/ui/relleno.h"
#include "platform/ui/formulario.h"

namespace ui {

namespace {
int intervaloComun = 50;
}

Relleno::Relleno(QWidget* ventana, int intervaloMs)
    : ventana_(ventana), intervalo_(intervaloMs >= 0 ? intervaloMs : intervaloComun)
{
    for (QWidget* w = ventana; w && !formulario_; w = w->parentWidget()) formulario_ = dynamic_cast<Formulario*>(w);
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
    // a window closed during the events may be deleted only later: its fill stops now
    cerrada_ = ventana_.isNull() || (formulario_ && formulario_->descargado());
    return !cerrada_;
}

} // namespace ui
