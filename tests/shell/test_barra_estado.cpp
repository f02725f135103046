// The main window's key panels follow the keyboard: INS and DESP toggle with their keys, MAYÚS
// and NÚM show what the typed letters and the numeric pad tell.
#include "shell/mdiMenu.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <gtest/gtest.h>
#include <memory>

namespace {

// texto is what the key press typed, in UTF-8, and is empty for keys that type nothing. The case
// of a letter is told by texto alone: Key_B with Shift and "b" is how Caps Lock shows.
struct Tecla {
    int clave;
    Qt::KeyboardModifiers mods;
    const char* texto;
};

// sendEvent handles the event before it returns, so e can live on the stack and the caller can
// check the panels straight away, with no event loop to run.
void pulsar(QWidget* w, const Tecla& t)
{
    QKeyEvent e(QEvent::KeyPress, t.clave, t.mods, QString::fromUtf8(t.texto));
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(PuroBarraEstado, PanelesDeTeclasSiguenAlTeclado)
{
    auto m = std::make_unique<mdiMenu>();
    QWidget* destino = m->Area();
    QLabel *mayus = m->Panel(5), *num = m->Panel(6), *ins = m->Panel(7), *desp = m->Panel(8);
    ASSERT_TRUE(mayus && num && ins && desp);
    EXPECT_EQ(mayus->text(), "MAYÚS");
    EXPECT_EQ(desp->text(), "DESP");
    // nothing known yet: unlit, and the panels say why
    for (QLabel* l : {mayus, num, ins, desp}) EXPECT_FALSE(l->isEnabled()) << l->text().toStdString();
    EXPECT_FALSE(mayus->toolTip().isEmpty());

    // The four flags are the lit panels expected after the key, not the panels that the key
    // changes.
    struct Paso { Tecla tecla; bool mayus, num, ins, desp; const char* que; };
    // The rows are one session in order, each starting from what the previous ones left, so moving
    // or removing a row changes what later rows must expect. INS, lit by the first Insert, has to
    // survive the Insert of the pad and go out at the second plain one.
    const Paso pasos[] = {
        {{Qt::Key_Insert, Qt::NoModifier, ""}, false, false, true, false, "Insert toggles INS on"},
        {{Qt::Key_ScrollLock, Qt::NoModifier, ""}, false, false, true, true, "Scroll Lock toggles DESP on"},
        {{Qt::Key_A, Qt::NoModifier, "A"}, true, false, true, true, "a capital without Shift: Caps Lock is on"},
        {{Qt::Key_CapsLock, Qt::NoModifier, ""}, false, false, true, true, "Caps Lock pressed: off"},
        {{Qt::Key_B, Qt::ShiftModifier, "b"}, true, false, true, true, "a small letter with Shift: on"},
        {{Qt::Key_C, Qt::ShiftModifier, "C"}, false, false, true, true, "a capital with Shift: off"},
        {{Qt::Key_1, Qt::NoModifier, "1"}, false, false, true, true, "a digit of the main keys tells nothing of NÚM"},
        {{Qt::Key_5, Qt::KeypadModifier, "5"}, false, true, true, true, "a digit from the pad: Num Lock on"},
        {{Qt::Key_NumLock, Qt::KeypadModifier, ""}, false, false, true, true, "Num Lock pressed: off"},
        {{Qt::Key_Home, Qt::KeypadModifier, ""}, false, false, true, true, "the pad moving the cursor: off"},
        {{Qt::Key_Insert, Qt::KeypadModifier, ""}, false, false, true, true, "the pad's 0 without Num Lock is no Insert"},
        {{Qt::Key_Insert, Qt::NoModifier, ""}, false, false, false, true, "Insert again: INS off"},
        {{Qt::Key_ScrollLock, Qt::NoModifier, ""}, false, false, false, false, "Scroll Lock again: DESP off"},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.que);
        pulsar(destino, p.tecla);
        EXPECT_EQ(mayus->isEnabled(), p.mayus);
        EXPECT_EQ(num->isEnabled(), p.num);
        EXPECT_EQ(ins->isEnabled(), p.ins);
        EXPECT_EQ(desp->isEnabled(), p.desp);
    }
    // At the start this tooltip had text because no letter had been typed; the letters in the
    // steps have since told the state.
    EXPECT_TRUE(mayus->toolTip().isEmpty()) << "known now";
}
