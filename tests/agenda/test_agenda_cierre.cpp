// The agenda is a window of its own that no window manager may frame: it closes from its own
// button and from Esc, also while its editor (and the editor's Cancel) is locked.
#include "agenda/frmAgenda.h"
#include "common/ventanaprueba.h"
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace test_agenda_cierre {

// Delivers the key straight to the widget and returns once it has been handled, so the caller can
// check the effect on the next line without an event loop or real keyboard focus.
void esc(QWidget* w)
{
    QKeyEvent p(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &p);
}

class AgendaCierre : public prueba::VentanaPrueba {};

TEST_F(AgendaCierre, SeCierraDesdeLaVentanaSinMarcoDelEscritorio)
{
    sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (4, 'Ana', 1)");
    IdUsuario = 4;
    const struct Caso {
        const char* que;
        ui::Modo modo;
        bool conEsc;
    } casos[] = {
        {"desde el menú, con su botón", ui::Modo::Modeless, false},
        {"desde el menú, con Esc", ui::Modo::Modeless, true},
        {"desde la llamada, con su botón", ui::Modo::Modal, false},
        {"desde la llamada, con Esc", ui::Modo::Modal, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // A window closed in the previous round is only released when its deferred deletion runs;
        // doing it here makes each case start without the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bool cerrada = false, propia = false, bloqueado = false, volverALaVista = false;
        // Runs inside Mostrar in the modal cases. A failed ASSERT leaves only this lambda, so the
        // results go into flags checked after it; cerrada then stays false and the case still
        // fails.
        auto cerrar = [&](ui::Formulario* f) {
            auto* a = dynamic_cast<frmAgenda*>(f);
            ASSERT_TRUE(a);
            propia = a->marco()->isWindow();
            bloqueado = !a->fraNuevo->isEnabled();
            QPushButton* v = a->findChild<QPushButton*>("cmdVolver");
            ASSERT_TRUE(v);
            volverALaVista = v->isVisible() && v->isEnabled() && ui::BotonCancelar(a) == v;
            if (c.conEsc) esc(a->txtDetalle);
            else v->click();
            cerrada = !a->marco()->isVisible();
        };
        if (c.modo == ui::Modo::Modal) {
            // The script has to be in place before Mostrar, which does not return until the modal
            // window is closed. It is removed afterwards because it refers to locals of this
            // round.
            ui::fijarGuionModal(cerrar);
            ui::Mostrar("frmAgenda", ui::Modo::Modal);
            ui::fijarGuionModal(nullptr);
        } else {
            // The QPointer turns null when the window is destroyed, which is how its release is
            // proved after the deferred deletions have run.
            QPointer<ui::Formulario> f = ui::Mostrar("frmAgenda");
            ASSERT_TRUE(f);
            cerrar(f);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(f.isNull()) << "released";
        }
        EXPECT_TRUE(propia) << "a window of its own, not a child of the main window";
        EXPECT_TRUE(bloqueado) << "the editor is locked while no event is open";
        EXPECT_TRUE(volverALaVista) << "Volver is the window's cancel button";
        EXPECT_TRUE(cerrada);
        EXPECT_FALSE(ui::Instancia("frmAgenda"));
    }
}

} // namespace test_agenda_cierre
