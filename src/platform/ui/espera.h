#pragma once
// The hourglass around long work, with the run's buttons disabled so it cannot start twice.
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <vector>

namespace ui {

void PunteroEspera();
void PunteroNormal();

class Ocupado {
public:
    Ocupado(std::initializer_list<QWidget*> deshabilitar = {});
    ~Ocupado();
    Ocupado(const Ocupado&) = delete;
    Ocupado& operator=(const Ocupado&) = delete;
private:
    std::vector<QPointer<QWidget>> w_;
    // The control that had the keys, while they wait in its window (see the constructor).
    QPointer<QWidget> foco_, ventana_;
};

} // namespace ui
