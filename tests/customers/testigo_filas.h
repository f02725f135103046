#pragma once
// Sees a grid's rows from outside its window: the count when the window is destroyed, or now
// while it lives. A check that a fill stops when its window closes then holds whether or not
// the window is still there when the test looks.
#include "platform/ui/grilla.h"
#include <QPointer>
#include <QWidget>

class TestigoDeFilas : public QObject {
public:
    TestigoDeFilas(QWidget* ventana, ui::Grilla* grilla) : grilla_(grilla)
    {
        // a widget says it is destroyed while its children still stand; the window or the
        // frame around it may be the first to go
        for (QWidget* w = ventana; w; w = w->parentWidget())
            connect(w, &QObject::destroyed, this, [this] {
                if (grilla_ && alBorrarse_ < 0) alBorrarse_ = grilla_->Rows();
            });
    }
    // The rows the grid holds, or held when its window went; -1 if it went unseen.
    int filas() const { return grilla_ ? grilla_->Rows() : alBorrarse_; }

private:
    QPointer<ui::Grilla> grilla_;
    int alBorrarse_ = -1;
};
