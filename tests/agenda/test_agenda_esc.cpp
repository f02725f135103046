// Esc over an event being typed in the agenda: the event goes only when the user says so.
#include "agenda/frmAgenda.h"
#include "agenda/agendaprueba.h"
#include "common/ventanaprueba.h"
#include "platform/ui/calendario.h"
#include "platform/ui/dialogos.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>

namespace test_agenda_esc {

class AgendaEsc : public prueba::VentanaPrueba {
protected:
    static void raton(QWidget* w, QEvent::Type tipo, const QPoint& p)
    {
        // A release reports no button as still held, as Qt does for a real mouse; press and double
        // click report the left one.
        const Qt::MouseButtons botones = tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(tipo, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, botones, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    const QDate lunes{2024, 6, 3};
};

TEST_F(AgendaEsc, EscConUnEventoTecleadoPreguntaAntesDeDescartarlo)
{
    sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (4, 'Ana', 1)");
    sql(agendaprueba::InsertCliente(12, "Lumbra SA", "4555-0000"));
    IdUsuario = 4;
    NombreEquipo = "PUESTO";
    QPointer<frmAgenda> w = prueba::requerir(dynamic_cast<frmAgenda*>(abrir("frmAgenda")), "frmAgenda");
    w->resize(1400, 1200);
    w->CalendarControl->mostrarSemana(lunes);
    // The size is fixed before puntoDe is asked, so the point and the clicks refer to the same
    // layout.
    w->CalendarControl->resize(900, 24 + 48 * 20);
    // a double click at 10:00 on Monday opens a new event there
    ui::Calendario* c = w->CalendarControl;
    const QPoint p = c->puntoDe(QDateTime(lunes, QTime(10, 0)));
    for (auto t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) raton(c, t, p);
    ASSERT_TRUE(w->fraNuevo->isEnabled()) << "the editor is open";

    const QString detalle = "Visita técnica: migrar 3 puestos y el servidor";
    w->txtDetalle->setFocus();
    // Sent as key presses, one per character, so the text goes through the box's own key handling
    // as typing does. The key code is 0 because the box takes the character from the event's text.
    for (QChar ch : detalle) {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w->txtDetalle, &k);
    }
    ASSERT_EQ(w->txtDetalle->toPlainText(), detalle);

    // The order matters: No must leave the window and its text in place for the second Esc, while
    // Yes closes it.
    for (const int respuesta : {ui::vbNo, ui::vbYes}) {
        SCOPED_TRACE(respuesta == ui::vbYes ? "Sí" : "No");
        dialogos.limpiar();
        // The answer is queued before the key is sent, since the question is asked and answered
        // inside sendEvent.
        dialogos.respuestas = {respuesta};
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w->txtDetalle, &k);
        // After No this would carry out a close wrongly under way, so the checks below would find
        // the window gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("¿Descarta los cambios?")});
        if (respuesta == ui::vbNo) {
            ASSERT_FALSE(w.isNull());
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->txtDetalle->toPlainText(), detalle) << "what was typed stays";
        } else {
            // Released or merely hidden both count as closed; isNull comes first so a destroyed
            // window is not dereferenced.
            EXPECT_TRUE(w.isNull() || !w->isVisible());
        }
    }
    // Neither answer may store the event.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Agenda").toInt(), 0);
}

} // namespace test_agenda_esc
