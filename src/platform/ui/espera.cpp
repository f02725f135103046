#include "platform/ui/espera.h"

namespace ui {

void PunteroEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void PunteroNormal()
{
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

Ocupado::Ocupado(std::initializer_list<QWidget*> deshabilitar)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QWidget* w : deshabilitar)
        if (w && w->isEnabled()) { w->setEnabled(false); w_.emplace_back(w); }
}

Ocupado::~Ocupado()
{
    for (auto& w : w_) if (w) w->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

} // namespace ui
