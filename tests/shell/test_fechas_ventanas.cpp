// Every window's date boxes are the program's own: a date that does not exist is refused in
// each of them, never turned into a nearby one.
#include "common/cadaventana.h"
#include "platform/ui/cajafecha.h"
#include "platform/ui/formulario.h"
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

class FechasDeCadaVentana : public CadaVentanaPrueba {};

TEST_F(FechasDeCadaVentana, CadaCajaDeFechaRechazaUnaFechaQueNoExiste)
{
    QStringList ajenas, aceptadas;
    int cajas = 0;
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
            // typed over the whole box, then the focus goes elsewhere
            d->setFocus(Qt::TabFocusReason);
            d->findChild<QLineEdit*>()->selectAll();
            dialogos.limpiar();
            teclear(d, "31042026");
            f->setFocus(Qt::MouseFocusReason);
            if (dialogos.mensajes() != QStringList{"Fecha inválida"} || !d->hasFocus())
                aceptadas << quien + " [" + dialogos.mensajes().join("|") + "]" + (d->hasFocus() ? "" : " sin foco");
            // mended, the box lets the focus go
            d->findChild<QLineEdit*>()->selectAll();
            teclear(d, "30042026");
            f->setFocus(Qt::MouseFocusReason);
            if (d->date() != QDate(2026, 4, 30) && d->maximumDate() >= QDate(2026, 4, 30)) aceptadas << quien + " (30/04)";
        }
        dialogos.limpiar();
    });
    EXPECT_GT(cajas, 40);
    EXPECT_TRUE(ajenas.isEmpty()) << "cajas de fecha que no son las del programa: " << qPrintable(ajenas.join(", "));
    EXPECT_TRUE(aceptadas.isEmpty()) << "aceptaron 31/04/2026: " << qPrintable(aceptadas.join(", "));
}

} // namespace test_fechas_ventanas
