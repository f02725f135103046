#pragma once
// The program's main window as the window tests need it: a frame with its MDI area, where the
// windows open, shown at an office screen's size.
#include "common/ventanaprueba.h"
#include "platform/ui/formulario.h"
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace prueba {

class VentanaConMenu : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        principal_ = new QMainWindow;
        principal_->setObjectName("mdiMenu"); // closed by the fixture
        area_ = new QMdiArea(principal_);
        principal_->setCentralWidget(area_);
        ui::fijarAreaMdi(area_);
        principal_->resize(1366, 768);
        principal_->show();
    }
    QMainWindow* principal_ = nullptr;
    QMdiArea* area_ = nullptr;
};

// The window's frame is the active one, so that its controls take the focus for real.
inline void activar(ui::Formulario* f)
{
    QWidget* w = f->marco()->window();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->marco()); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    QCoreApplication::processEvents();
}

} // namespace prueba
