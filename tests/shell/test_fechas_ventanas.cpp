// Every window's date boxes are the program's own: a date that does not exist is refused in
// each of them, whether the box is left by Tab, Shift+Tab or a click, never turned into a
// nearby one.
#include "common/cadaventana.h"
#include "platform/ui/cajafecha.h"
#include "platform/ui/formulario.h"
#include "support/frmLlamadoConsulta.h"
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

using namespace prueba;

namespace test_fechas_ventanas {

void teclear(QWidget* w, const QString& s)
{
    for (QChar c : s) {
        QKeyEvent p(QEvent::KeyPress, int(Qt::Key_0) + (c.unicode() - u'0'), Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &p);
    }
}

// Leaves a date box: 0 a click elsewhere in its window, 1 Tab, 2 Shift+Tab.
void salir(QDateEdit* d, QWidget* otro, int como)
{
    if (como == 0) {
        otro->setFocus(Qt::MouseFocusReason);
    } else {
        QKeyEvent t(QEvent::KeyPress, como == 1 ? Qt::Key_Tab : Qt::Key_Backtab, como == 1 ? Qt::NoModifier : Qt::ShiftModifier,
                    "\t");
        QApplication::sendEvent(d, &t);
    }
    QApplication::processEvents();
}

const char* const kSalidas[] = {"clic", "Tab", "Shift+Tab"};

class FechasDeCadaVentana : public CadaVentanaPrueba {};

TEST_F(FechasDeCadaVentana, CadaCajaDeFechaRechazaUnaFechaQueNoExiste)
{
    QStringList ajenas, aceptadas;
    int cajas = 0, probadas = 0;
    cadaVentana([&](const QString& nombre, ui::Formulario* f) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(f->marco())) sub->mdiArea()->setActiveSubWindow(sub);
        f->activateWindow();
        QApplication::processEvents();
        for (QPointer<QDateEdit> d : f->findChildren<QDateEdit*>()) {
            if (!d) break;
            ++cajas;
            const QString quien = nombre + "." + d->objectName();
            if (!dynamic_cast<ui::EditorFecha*>(d.data())) {
                ajenas << quien;
                continue;
            }
            if (!d->isEnabled() || !d->isVisible() || d->isReadOnly()) continue;
            for (int como = 0; como < 3; ++como) {
                // typed over the whole box, then the box is left; a window that sends the
                // focus back to a field of its own first (an invoice to its customer) is left
                // alone here
                d->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                if (!d->hasFocus()) break;
                if (como == 0) ++probadas;
                d->findChild<QLineEdit*>()->selectAll();
                dialogos.limpiar();
                teclear(d, "31042026");
                salir(d, f, como);
                if (dialogos.mensajes() != QStringList{"Fecha inválida"} || !d->hasFocus())
                    aceptadas << quien + " (" + kSalidas[como] + ") [" + dialogos.mensajes().join("|") + "]"
                                     + (d->hasFocus() ? "" : " sin foco");
                // mended, the box lets the focus go
                d->setFocus(Qt::TabFocusReason);
                d->findChild<QLineEdit*>()->selectAll();
                teclear(d, "30042026");
                salir(d, f, como);
                if (d->date() != QDate(2026, 4, 30) && d->maximumDate() >= QDate(2026, 4, 30))
                    aceptadas << quien + " (30/04, " + kSalidas[como] + ")";
            }
        }
        dialogos.limpiar();
    });
    EXPECT_GT(cajas, 40);
    EXPECT_GT(probadas, 40);
    EXPECT_TRUE(ajenas.isEmpty()) << "cajas de fecha que no son las del programa: " << qPrintable(ajenas.join(", "));
    EXPECT_TRUE(aceptadas.isEmpty()) << "aceptaron 31/04/2026: " << qPrintable(aceptadas.join(", "));
}

// A consultation window's "from" box, over dates a month lacks and a leap day: each refused
// one keeps its text and the focus and changes nothing; the real one is taken.
TEST_F(FechasDeCadaVentana, DesdeDeLaConsultaDeLlamadosPorCadaSalida)
{
    auto* w = dynamic_cast<frmLlamadoConsulta*>(abrir("frmLlamadoConsulta"));
    ASSERT_TRUE(w);
    w->activateWindow();
    QApplication::processEvents();
    const struct {
        const char* teclas;
        const char* queda;
        bool valida;
    } casos[] = {
        {"31022026", "31/02/2026", false}, {"29022027", "29/02/2027", false}, {"31042026", "31/04/2026", false},
        {"00012026", "00/01/2026", false}, {"29022028", "29/02/2028", true},
    };
    for (const auto& c : casos)
        for (int como = 0; como < 3; ++como) {
            SCOPED_TRACE(std::string(c.teclas) + " " + kSalidas[como]);
            w->fDesde->setDate(QDate(2026, 3, 1));
            w->fHasta->setDate(QDate(2026, 3, 31));
            w->fDesde->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            w->fDesde->findChild<QLineEdit*>()->selectAll();
            dialogos.limpiar();
            teclear(w->fDesde, c.teclas);
            salir(w->fDesde, w->fHasta, como);
            EXPECT_EQ(w->fDesde->findChild<QLineEdit*>()->text(), c.queda);
            if (c.valida) {
                EXPECT_TRUE(dialogos.mensajes().isEmpty()) << qPrintable(dialogos.mensajes().join("|"));
                EXPECT_EQ(w->fDesde->date(), QDate(2028, 2, 29));
                EXPECT_FALSE(w->fDesde->hasFocus());
            } else {
                EXPECT_EQ(dialogos.mensajes(), QStringList{"Fecha inválida"});
                EXPECT_TRUE(w->fDesde->hasFocus());
                // the box keeps the date it had, none of its own making (31/03 on the way)
                EXPECT_EQ(w->fDesde->date(), QDate(2026, 3, 1));
                EXPECT_EQ(w->fHasta->date(), QDate(2026, 3, 31));
                // mended, the box lets go
                w->fDesde->findChild<QLineEdit*>()->selectAll();
                teclear(w->fDesde, "28022026");
                salir(w->fDesde, w->fHasta, como);
                EXPECT_EQ(w->fDesde->date(), QDate(2026, 2, 28));
                EXPECT_FALSE(w->fDesde->hasFocus());
            }
        }
}

} // namespace test_fechas_ventanas
