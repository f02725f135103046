#include "platform/ui/espera.h"
#include "platform/ui/formulario.h"

namespace ui {

void PunteroEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void PunteroNormal()
{
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

namespace {
// The window (not its frame) that holds the control.
QWidget* ventanaQueLoTiene(QWidget* w)
{
    while (w && !dynamic_cast<Formulario*>(w)) w = w->parentWidget();
    return w;
}
} // namespace

Ocupado::Ocupado(std::initializer_list<QWidget*> deshabilitar)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A control that has the keys and is locked hands them to the next control of the frame that
    // takes them, else to none; with none, the main window, once active again (after a message
    // of the run), gives them to the first thing of its own that takes them: another child
    // window's control, which comes to the front, or a frame. The keys wait in the window itself
    // instead (no leaving of the control: its leave check does not run), and go back to the
    // control at the end.
    QWidget* foco = nullptr;
    for (QWidget* w : deshabilitar)
        if (w && w->isEnabled() && w->window()->focusWidget()
            && (w == w->window()->focusWidget() || w->isAncestorOf(w->window()->focusWidget())))
            foco = w->window()->focusWidget();
    if (foco && (ventana_ = ventanaQueLoTiene(foco))) {
        foco_ = foco;
        ventana_->setFocus(Qt::ActiveWindowFocusReason);
    }
    for (QWidget* w : deshabilitar)
        if (w && w->isEnabled()) { w->setEnabled(false); w_.emplace_back(w); }
}

Ocupado::~Ocupado()
{
    for (auto& w : w_) if (w) w->setEnabled(true);
    // the keys still waiting in the window go back to the control that had them
    if (ventana_ && foco_ && ventana_->window()->focusWidget() == ventana_ && foco_->isEnabled() && foco_->isVisible())
        foco_->setFocus(Qt::ActiveWindowFocusReason);
    QApplication::restoreOverrideCursor();
}

} // namespace ui
