#include "shell/EstadoTeclas.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>

EstadoTeclas::EstadoTeclas(QLabel* mayus, QLabel* num, QLabel* ins, QLabel* desp, QObject* padre)
    : QObject(padre), lMayus_(mayus), lNum_(num), lIns_(ins), lDesp_(desp)
{
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    mostrar();
}

EstadoTeclas::~EstadoTeclas()
{
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool EstadoTeclas::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        auto* k = static_cast<QKeyEvent*>(e);
        // a key not taken by its widget travels on to the widget's parents, and this filter
        // sees it again at each: only its first receiver counts
        const bool deNuevo = k == visto_ && w != receptor_ && receptor_ && w->isAncestorOf(receptor_);
        if (!deNuevo) {
            visto_ = k;
            receptor_ = w;
            if (!k->isAutoRepeat()) tecla(*k);
        }
    }
    return QObject::eventFilter(o, e);
}

void EstadoTeclas::tecla(const QKeyEvent& e)
{
    const int k = e.key();
    const bool teclado = e.modifiers().testFlag(Qt::KeypadModifier);
    if (k == Qt::Key_Insert && !teclado) ins_ = !ins_;
    else if (k == Qt::Key_ScrollLock) desp_ = !desp_;
    else if (k == Qt::Key_CapsLock) { if (mayus_) mayus_ = !*mayus_; }
    else if (k == Qt::Key_NumLock) { if (num_) num_ = !*num_; }
    else if (teclado) {
        // the pad gives digits with Num Lock on, moves the cursor with it off
        if (k >= Qt::Key_0 && k <= Qt::Key_9) num_ = true;
        else if (k == Qt::Key_Home || k == Qt::Key_End || k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up
                 || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Insert
                 || k == Qt::Key_Delete || k == Qt::Key_Clear)
            num_ = false;
    } else {
        // a letter comes in capitals when exactly one of Shift and Caps Lock is on
        const QString t = e.text();
        if (t.size() == 1 && t[0].isLetter() && t[0].toUpper() != t[0].toLower()
            && !e.modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            const bool mayuscula = t[0].isUpper();
            const bool shift = e.modifiers().testFlag(Qt::ShiftModifier);
            mayus_ = mayuscula != shift;
        }
    }
    mostrar();
}

void EstadoTeclas::mostrar()
{
    auto poner = [](QLabel* l, bool encendida, bool conocida) {
        if (!l) return;
        l->setEnabled(encendida);
        l->setToolTip(conocida ? QString() : QString("Estado desconocido hasta que se use el teclado"));
    };
    poner(lMayus_, mayus_.value_or(false), mayus_.has_value());
    poner(lNum_, num_.value_or(false), num_.has_value());
    poner(lIns_, ins_, true);
    poner(lDesp_, desp_, true);
}
