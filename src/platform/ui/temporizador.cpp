#include "platform/ui/temporizador.h"
#include "platform/ui/dialogos.h"
#include <QApplication>

namespace ui {

bool hayModalAbierto()
{
    // a scripted dialog is up while its answer is given; a real one is a modal widget too
    return DialogosEnCurso() > 0 || QApplication::activeModalWidget() != nullptr;
}

Temporizador::Temporizador(QObject* padre) : QObject(padre)
{
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { vencer(); });
}

void Temporizador::iniciar(int milisegundos)
{
    timer_.setInterval(milisegundos);
    timer_.start();
}

bool Temporizador::vencer()
{
    if (ocupado_ > 0 || hayModalAbierto() || !accion_) return false;
    Ocupado o(*this);
    accion_();
    return true;
}

} // namespace ui
