// A refused agenda write keeps the window with what was typed; the next "Ok" stores it and
// closes.
#include "agenda/agendaprueba.h"
#include "agenda/clsAgenda.h"
#include "agenda/frmAgenda.h"
#include "common/ventanaprueba.h"
#include "platform/ui/calendario.h"
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>

namespace test_agenda_rehusada {

class AgendaRehusada : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before the database is used.
        if (HasFatalFailure()) return;
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (4, 'Ana', 1)");
        sql(agendaprueba::InsertCliente(12, "Lumbra SA", "4555-0000"));
        IdUsuario = 4;
        NombreEquipo = "PUESTO";
    }
    // Makes the database itself refuse the given statement on Agenda: a trigger raises an error
    // before each row is written. PostgreSQL needs a separate function for it, SQLite takes the
    // error inside the trigger. permitir must follow before the next call, as the names are fixed.
    void rehusar(const QString& evento)
    {
        if (prueba::usaPostgres()) {
            sql("CREATE FUNCTION qel_rehusar() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'rehusado'; END $$ "
                "LANGUAGE plpgsql");
            sql("CREATE TRIGGER qel_rehusar BEFORE " + evento + " ON Agenda FOR EACH ROW EXECUTE FUNCTION qel_rehusar()");
        } else {
            sql("CREATE TRIGGER qel_rehusar BEFORE " + evento + " ON Agenda BEGIN SELECT RAISE(ABORT, 'rehusado'); END");
        }
    }
    void permitir()
    {
        // In PostgreSQL the trigger goes first, because the function cannot be dropped while a
        // trigger depends on it.
        if (prueba::usaPostgres()) {
            sql("DROP TRIGGER qel_rehusar ON Agenda");
            sql("DROP FUNCTION qel_rehusar()");
        } else {
            sql("DROP TRIGGER qel_rehusar");
        }
    }
    static void raton(QWidget* w, QEvent::Type tipo, const QPoint& p)
    {
        const Qt::MouseButtons botones = tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(tipo, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, botones, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    frmAgenda* abrirAgenda()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* w = prueba::requerir(dynamic_cast<frmAgenda*>(abrir("frmAgenda")), "frmAgenda");
        w->resize(1400, 1200);
        w->CalendarControl->mostrarSemana(lunes);
        w->CalendarControl->resize(900, 24 + 48 * 20);
        return w;
    }
    // Double click at 10:00 on Monday: a new event there, or the one already there.
    void abrirEvento(frmAgenda* w)
    {
        ui::Calendario* c = w->CalendarControl;
        const QPoint p = c->puntoDe(QDateTime(lunes, QTime(10, 0)));
        raton(c, QEvent::MouseButtonPress, p);
        raton(c, QEvent::MouseButtonRelease, p);
        raton(c, QEvent::MouseButtonDblClick, p);
    }
    const QDate lunes{2024, 6, 3};
};

TEST_F(AgendaRehusada, AltaYCambioRehusadosNoCierran)
{
    // The rounds build on each other: the event finally stored by the INSERT round is the one the
    // UPDATE round opens at the same hour and changes.
    for (const char* evento : {"INSERT", "UPDATE"}) {
        SCOPED_TRACE(evento);
        const QString texto = QString("detalle ") + evento;
        if (QString(evento) == "UPDATE") ASSERT_EQ(valor("SELECT COUNT(*) FROM Agenda").toInt(), 1);
        // A QPointer, because the window is destroyed during the round and has to be tested
        // afterwards.
        QPointer<frmAgenda> w = abrirAgenda();
        abrirEvento(w);
        w->txtDetalle->setPlainText(texto);
        rehusar(evento);
        dialogos.limpiar();
        w->cmdOk->click();
        EXPECT_FALSE(dialogos.mensajes().isEmpty()) << "the refusal is shown";
        // Had the refused save closed the window, its deletion would happen here and w would be
        // null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(w.isNull()) << "the window stays";
        EXPECT_EQ(w->txtDetalle->toPlainText(), texto);
        // Looks for the new text instead of counting rows, since in the UPDATE round the row from
        // the first round is rightly there.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Agenda WHERE Age_Detalle = " + QString("'") + texto + "'").toInt(), 0);

        permitir();
        // Nothing is typed again: the window must still hold the text and still know whether the
        // event is new or stored.
        w->cmdOk->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << "stored, it closes";
        // One row after both rounds: a second save that inserted instead of updating would leave
        // two.
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Agenda").toInt(), 1);
        EXPECT_EQ(valor("SELECT Age_Detalle FROM Agenda").toString(), texto);
    }
}

} // namespace test_agenda_rehusada
