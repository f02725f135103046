// The agenda window on the offscreen platform, driven through its calendar.
#include "agenda/agendaprueba.h"
#include "agenda/clsAgenda.h"
#include "agenda/frmAgenda.h"
#include "common/cajasinbloqueo.h"
#include "common/escrituraretenida.h"
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/fechas.h"
#include "platform/reloj.h"
#include "platform/ui/calendario.h"
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace test_agenda_ventana {

// Sends one mouse event straight to the widget and returns when it has been handled. The point is
// in the widget's own coordinates, as puntoDe gives it for the calendar, so hours scrolled out of
// sight can be hit too.
void raton(QWidget* w, QEvent::Type tipo, const QPoint& p)
{
    const Qt::MouseButtons botones = tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(tipo, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, botones, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace test_agenda_ventana

using test_agenda_ventana::raton;

// Each test starts with Ana (4) logged in, Beto (6) inactive and customer 12 stored. The helpers
// open the agenda at a fixed size and turn dates into points through puntoDe, so the tests speak
// of hours instead of pixels.
class AgendaVentana : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (4, 'Ana', 1)");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (6, 'Beto', 0)");
        sql(agendaprueba::InsertCliente(12, "Lumbra SA", "4555-0000"));
        IdUsuario = 4;
        // Longer than the 20 characters the tests expect to be stored, so that the cut is
        // exercised.
        NombreEquipo = "PUESTO-DE-RECEPCION-PLANTA-BAJA";
    }
    frmAgenda* abrirAgenda(const QDate& semana)
    {
        // a window closed before is gone
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* w = dynamic_cast<frmAgenda*>(abrir("frmAgenda"));
        prueba::requerir(w, "frmAgenda");
        w->resize(1400, 1200);
        w->CalendarControl->mostrarSemana(semana);
        w->CalendarControl->resize(900, 24 + 48 * 20);
        return w;
    }
    // Drags over the calendar from one half hour to another.
    static void arrastrar(frmAgenda* w, const QDateTime& desde, const QDateTime& hasta)
    {
        ui::Calendario* c = w->CalendarControl;
        raton(c, QEvent::MouseButtonPress, c->puntoDe(desde));
        raton(c, QEvent::MouseMove, c->puntoDe(hasta));
        raton(c, QEvent::MouseButtonRelease, c->puntoDe(hasta));
    }
    static void dobleClick(frmAgenda* w, const QDateTime& en)
    {
        // Sends the double click alone, without the press and release a real mouse gives first, so
        // a range chosen with arrastrar is not replaced by a new press before the editor opens.
        raton(w->CalendarControl, QEvent::MouseButtonDblClick, w->CalendarControl->puntoDe(en));
    }

    const QDate lunes{2024, 6, 3};
};

TEST_F(AgendaVentana, AperturaListasYEtiqueta)
{
    frmAgenda* w = abrirAgenda(lunes);
    EXPECT_EQ(w->Caption(), "Agenda");
    EXPECT_FALSE(w->fraNuevo->isEnabled());
    EXPECT_EQ(w->cboEvento->Value(), "9");
    EXPECT_EQ(w->cboEvento->Rows(), 9);
    EXPECT_EQ(w->CalendarControl->semanaLaboral(), 62);
    EXPECT_EQ(w->CalendarControl->jornadaDesde(), QTime(9, 0));
    EXPECT_EQ(w->CalendarControl->jornadaHasta(), QTime(18, 0));
    EXPECT_EQ(w->CalendarControl->diasVisibles().size(), 5);
    EXPECT_EQ(w->lblDate->text(), "lunes, 3 de junio de 2024 - viernes, 7 de junio de 2024");
    w->CalendarControl->mostrarDia(QDate(2024, 6, 4));
    EXPECT_EQ(w->lblDate->text(), "martes, 4 de junio de 2024");
    // the date picker moves to the week of the day picked... here, to that day
    emit w->DatePicker->clicked(QDate(2024, 6, 12));
    EXPECT_EQ(w->CalendarControl->diasVisibles(), QList<QDate>{QDate(2024, 6, 12)});

    // The 48 half hours of a day without midnight: entry i is (i + 1) * 30 minutes, so entry 46 is
    // 1410 minutes, 23:30.
    EXPECT_EQ(w->cboHoraIni->count(), 47);
    EXPECT_EQ(w->cboHoraIni->itemText(0), "00:30:00");
    EXPECT_EQ(w->cboHoraIni->itemText(46), "23:30:00");
    EXPECT_EQ(w->cboAvisoH->count(), 47);
    // the passed-to users: nobody, then the active users
    EXPECT_EQ(w->cboDerivo->Rows(), 2);
    // The two rows are this one and Ana; Beto is inactive and left out.
    EXPECT_EQ(w->cboDerivo->columna(0, 1), "Sin Destinatario");
    // The frame itself is locked here, so isEnabled would be false in any case; isEnabledTo looks
    // only at the state below the frame, which is what chkAviso switches.
    EXPECT_FALSE(w->cboDerivo->isEnabledTo(w->fraNuevo));
    w->chkAviso->setChecked(true);
    EXPECT_TRUE(w->cboDerivo->isEnabledTo(w->fraNuevo) && w->cboAvisoDia->isEnabledTo(w->fraNuevo) && w->cboAvisoH->isEnabledTo(w->fraNuevo));
}

TEST_F(AgendaVentana, HorasDeFinalizacion)
{
    frmAgenda* w = abrirAgenda(lunes);
    w->SeteoIniFin(QDateTime(lunes, QTime(23, 0)), QDateTime(lunes, QTime(23, 30)));
    // The list starts at the event's own start and goes on by half hours past midnight: entry i
    // lies i * 30 minutes later, so entry 47 is 23.5 hours after 23:00, at 22:30 of the next day.
    ASSERT_EQ(w->cboHoraFin->count(), 48);
    EXPECT_EQ(w->cboHoraFin->itemText(0), "23:00:00 (0 minutes)");
    EXPECT_EQ(w->cboHoraFin->itemText(1), "23:30:00 (30 minutes)");
    EXPECT_EQ(w->cboHoraFin->itemText(2), "00:00:00 (1 hour)");
    EXPECT_EQ(w->cboHoraFin->itemText(3), "00:30:00 (1,5 hours)");
    EXPECT_EQ(w->cboHoraFin->itemText(47), "22:30:00 (23,5 hours)");
    // The reminder follows the start until the user sets another.
    EXPECT_EQ(w->cboAvisoDia->currentText(), "03/06/2024");
    EXPECT_EQ(w->cboAvisoH->currentText(), "23:00:00");
    // an end past midnight: its time alone, the next day
    emit w->cboHoraFin->activated(2);
    EXPECT_EQ(w->cboHoraFin->currentText(), "00:00:00");
    EXPECT_EQ(w->cboEndDate->currentText(), "04/06/2024");
    // Choosing an end before midnight again must also bring the end date back, not just the time.
    emit w->cboHoraFin->activated(1);
    EXPECT_EQ(w->cboHoraFin->currentText(), "23:30:00");
    EXPECT_EQ(w->cboEndDate->currentText(), "03/06/2024");
}

TEST_F(AgendaVentana, ArrastrarDobleClickYOkGuardan)
{
    frmAgenda* w = abrirAgenda(lunes);
    arrastrar(w, QDateTime(QDate(2024, 6, 5), QTime(10, 0)), QDateTime(QDate(2024, 6, 5), QTime(11, 0)));
    EXPECT_EQ(w->CalendarControl->seleccionInicio(), QDateTime(QDate(2024, 6, 5), QTime(10, 0)));
    // The half hour under the release belongs to the selection: dragging from 10:00 to 11:00 ends
    // at 11:30.
    EXPECT_EQ(w->CalendarControl->seleccionFin(), QDateTime(QDate(2024, 6, 5), QTime(11, 30)));
    EXPECT_EQ(w->cboStartDate->currentText(), "05/06/2024");
    EXPECT_EQ(w->cboHoraIni->currentText(), "10:00:00");
    EXPECT_EQ(w->cboHoraFin->currentText(), "11:30:00");

    // The double click falls inside the selection, and the new event takes the whole selected
    // range, as the stored 10:00 to 11:30 below shows.
    dobleClick(w, QDateTime(QDate(2024, 6, 5), QTime(10, 30)));
    EXPECT_TRUE(w->fraNuevo->isEnabled());
    w->txtCliCod->setText("12.5");   // halves to even
    w->cboEvento->setValue("8");
    w->txtDetalle->setPlainText("Capacitación");
    w->cmdOk->click();
    ASSERT_EQ(valor("SELECT count(*) FROM Agenda").toInt(), 1);
    clsAgenda a;
    // No filter is needed, as the table holds just the one event.
    ASSERT_NE(a.getAgenda("", ""), nullptr);
    EXPECT_EQ(a.CodCli, 12);
    EXPECT_EQ(a.CodEven, 8);
    EXPECT_EQ(a.Inicio, QDateTime(QDate(2024, 6, 5), QTime(10, 0)));
    EXPECT_EQ(a.Fin, QDateTime(QDate(2024, 6, 5), QTime(11, 30)));
    // The reminder boxes were not touched, so the start is stored as the reminder.
    EXPECT_EQ(a.Aviso, a.Inicio);
    EXPECT_EQ(a.UserAlta, 4);
    EXPECT_EQ(a.PCAlta, "PUESTO-DE-RECEPCION-");
    // The stamp comes from the clock at the moment of saving, so it is compared with a margin of
    // two minutes either way.
    EXPECT_LE(qAbs(a.FecAlta.secsTo(reloj::ahora())), 120);
    // Zero marks an event nobody has changed yet; after the second save below it holds the user's
    // id.
    EXPECT_EQ(a.UserModi, 0);
    const int id = a.Id;

    // reopened, the event shows on its day under its key, opens and "Ok" rewrites it
    w = abrirAgenda(lunes);
    const auto e = w->CalendarControl->evento(id);
    ASSERT_TRUE(e.has_value());
    // The detail typed was another word, so the calendar's text begins with the event type and not
    // with the detail.
    EXPECT_TRUE(e->texto.startsWith("Visita"));
    const QPoint p = w->CalendarControl->puntoDe(QDateTime(QDate(2024, 6, 5), QTime(10, 30)));
    EXPECT_EQ(w->CalendarControl->eventoEn(p), id);
    raton(w->CalendarControl, QEvent::MouseButtonDblClick, p);
    EXPECT_EQ(w->txtCliCod->text(), "12");
    EXPECT_EQ(w->txtCliNom->text(), "Lumbra SA");
    EXPECT_EQ(w->txtCliTel->text(), "4555-0000");
    EXPECT_EQ(w->txtDetalle->toPlainText(), QString::fromUtf8("Capacitación"));
    // Setting the text by hand does not emit activated, so CargoHoraFin is called to rebuild the
    // end list from 23:00. Without it entry 2 would still be counted from the old start, 10:00,
    // and give 11:00.
    w->cboHoraIni->setEditText("23:00:00");
    w->CargoHoraFin();
    emit w->cboHoraFin->activated(2);   // 00:00 (1 hour): the next day
    w->cmdOk->click();
    EXPECT_EQ(valor("SELECT count(*) FROM Agenda").toInt(), 1);
    clsAgenda b;
    // Read back by key, to show that the same row was rewritten and not replaced by another.
    ASSERT_NE(b.getAgenda("Age_Id = " + QString::number(id), ""), nullptr);
    EXPECT_EQ(b.Inicio, QDateTime(QDate(2024, 6, 5), QTime(23, 0)));
    EXPECT_EQ(b.Fin, QDateTime(QDate(2024, 6, 6), QTime(0, 0)));
    EXPECT_EQ(b.UserModi, 4);
    EXPECT_EQ(b.PCModi, "PUESTO-DE-RECEPCION-");
    // A change stamps its own user and leaves the one who created the event.
    EXPECT_EQ(b.UserAlta, 4);
}

// An event of a customer whose name is longer than its box shows the name from its start.
TEST_F(AgendaVentana, ElNombreLargoDelClienteSeVeDesdeSuComienzo)
{
    const QString nombre = QString::fromUtf8("Distribuidora Mayorista de Repuestos Automotores del Oeste SA");
    sql(agendaprueba::InsertCliente(1201, nombre, "(011) 4555-1234 int. 2201"));
    clsAgenda a;
    a.CodCli = 1201;
    a.CodEven = 8;
    a.Inicio = QDateTime(QDate(2024, 6, 5), QTime(10, 0));
    a.Fin = QDateTime(QDate(2024, 6, 5), QTime(11, 0));
    a.Aviso = a.Inicio;
    a.Detalle = "Visita";
    a.UserAlta = 4;
    a.FecAlta = reloj::ahora();
    a.PCAlta = "PUESTO";
    ASSERT_TRUE(a.addAgenda());
    frmAgenda* w = abrirAgenda(lunes);
    // Resized and laid out before anything is measured, since the width of the name box depends on
    // the layout.
    w->marco()->resize(1300, 650);
    QCoreApplication::processEvents();
    raton(w->CalendarControl, QEvent::MouseButtonDblClick, w->CalendarControl->puntoDe(QDateTime(QDate(2024, 6, 5), QTime(10, 30))));
    ASSERT_EQ(w->txtCliNom->text(), nombre);
    // Guards the premise: with a name that fits, the checks below would pass whatever the window
    // does.
    ASSERT_GT(w->txtCliNom->fontMetrics().horizontalAdvance(nombre), w->txtCliNom->width()) << "the box is shorter than the name";
    // the first letters in sight: the cursor at the start, inside the box
    EXPECT_EQ(w->txtCliNom->cursorPosition(), 0);
    EXPECT_EQ(w->txtCliTel->cursorPosition(), 0);
    // The cursor position alone does not prove what is seen, so its drawn place is checked as
    // well: in the left quarter of the box.
    EXPECT_LT(w->txtCliNom->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), w->txtCliNom->width() / 4);
}

// "Ok" refuses what does not convert, naming the field, and stores nothing.
TEST_F(AgendaVentana, OkValida)
{
    // An empty mensaje means the save goes through, and guardado is then the customer code
    // expected in the row; -1 means refused. Codes are rounded with halves to even (13.5 gives
    // 14), text after the number is ignored, an empty box stores 0, and 32767 is accepted while
    // 40000 is not.
    struct Caso { const char* campo; QString valor; QString mensaje; int guardado; } casos[] = {
        {"cboStartDate", "31/02/2024", QString::fromUtf8("La fecha de comienzo no es válida"), -1},
        {"cboHoraIni", "25:00", QString::fromUtf8("La hora de comienzo no es válida"), -1},
        {"cboEndDate", "", QString::fromUtf8("La fecha de finalización no es válida"), -1},
        {"cboHoraFin", "x", QString::fromUtf8("La hora de finalización no es válida"), -1},
        {"cboAvisoH", "9", QString::fromUtf8("La hora del aviso no es válida"), -1},
        {"txtCliCod", "40000", QString::fromUtf8("El código de cliente no es válido"), -1},
        {"txtCliCod", "-3", QString::fromUtf8("El código de cliente no es válido"), -1},
        {"txtCliCod", "abc", QString::fromUtf8("El código de cliente no es válido"), -1},
        {"cboHoraFin", "09:00:00", "La finalización es anterior al comienzo", -1},
        {"txtCliCod", "12.6", "", 13},
        {"txtCliCod", "7abc", "", 7},
        {"txtCliCod", "13.5", "", 14},
        {"txtCliCod", "", "", 0},
        {"txtCliCod", "32767", "", 32767},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1 [%2]").arg(c.campo, c.valor).toStdString());
        sql("DELETE FROM Agenda");
        frmAgenda* w = abrirAgenda(lunes);
        // Press and release on the same half hour select just that one, so the event starts at
        // 10:00 and an end of 09:00 is refused as earlier.
        arrastrar(w, QDateTime(lunes, QTime(10, 0)), QDateTime(lunes, QTime(10, 0)));
        dobleClick(w, QDateTime(lunes, QTime(10, 0)));
        QWidget* campo = de<QWidget>(w, c.campo);
        // The table names combo boxes and txtCliCod, a line edit, so whatever is not a combo can
        // be cast to QLineEdit.
        if (auto* cb = qobject_cast<QComboBox*>(campo)) cb->setEditText(c.valor);
        else static_cast<QLineEdit*>(campo)->setText(c.valor);
        dialogos.limpiar();
        w->cmdOk->click();
        EXPECT_EQ(dialogos.mensajes(), c.mensaje.isEmpty() ? QStringList{} : QStringList{c.mensaje});
        if (c.guardado < 0) {
            EXPECT_EQ(valor("SELECT count(*) FROM Agenda").toInt(), 0);
            // The field at fault gets the focus; the second half allows for a platform on which no
            // widget holds focus at all.
            EXPECT_TRUE(campo->hasFocus() || !QApplication::focusWidget());
            // A refusal leaves the window open, so it is closed by hand; otherwise the next case
            // would meet the values typed in this one.
            w->Unload();
        } else {
            EXPECT_EQ(valor("SELECT Age_CodCli FROM Agenda").toInt(), c.guardado);
        }
    }
}

// Checks the conversion by itself, without window or database. Blank text is 0 and leading spaces
// are skipped, but text that does not begin with a number gives no value, which the window turns
// into a refusal. 12.5 gives 12 and .5 gives 0, both halves going to the even number.
TEST(PuroAgenda, CodigoCliente)
{
    struct Caso { QString texto; std::optional<long long> codigo; } casos[] = {
        {"", 0}, {"  ", 0}, {"12.6", 13}, {"12.5", 12}, {"13.5", 14}, {"7abc", 7}, {" 40", 40}, {"abc", std::nullopt}, {".5", 0},
    };
    for (const auto& c : casos) EXPECT_EQ(agenda::CodigoCliente(c.texto), c.codigo) << c.texto.toStdString();
    EXPECT_EQ(ui::FechaLarga(QDate(2024, 6, 3)), "lunes, 3 de junio de 2024");
}

// An event opened here while another workstation changes it: "Ok" writes only what the boxes
// changed, so the other's detail and assignee stay; a field both changed is refused in one box
// and the window keeps what was typed.
TEST_F(AgendaVentana, OkSobreLoQueOtroPuestoCambioEscribeSoloLoTocado)
{
    struct Caso {
        const char* nombre;
        int destinatario;    // Age_CodUser as stored when opened
        const char* otro;
        bool graba;
        const char* queda;   // CodEven|CodUser|Detalle|CodCli afterwards
    };
    // In each case the window changes only the type, from 9 to 8. The first and third cases touch
    // other columns and so end with 8 beside the other's change; the second touches the same
    // column, and the other's 3 stays.
    const Caso casos[] = {
        {"detalle y destinatario ajenos", 4, "Age_Detalle = 'Llevar el contrato', Age_CodUser = 6", true, "8|6|Llevar el contrato|12"},
        {"el evento en ambos", 4, "Age_CodEven = 3", false, "3|4|Capacitación|12"},
        // a user no longer listed (inactive) cannot be shown, and is not taken away
        {"destinatario que la lista no muestra", 6, "Age_Detalle = 'Confirmar por mail'", true, "8|6|Confirmar por mail|12"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Agenda");
        sql("INSERT INTO Agenda (Age_CodCli, Age_CodEven, Age_Inicio, Age_Fin, Age_Aviso, Age_CodUser, Age_Detalle, Age_UserAlta, "
            "Age_FecAlta, Age_PCAlta, Age_UserModi, Age_FecModi, Age_PCModi) VALUES (12, 9, '2024-06-05 10:00:00', "
            "'2024-06-05 11:30:00', '2024-06-05 10:00:00', " + QString::number(c.destinatario) + ", 'Capacitación', 4, "
            "'2024-06-01 09:00:00', 'PUESTO-1', 0, '1900-01-01 00:00:00', ' ')");
        const int id = valor("SELECT MAX(Age_Id) FROM Agenda").toInt();
        frmAgenda* w = abrirAgenda(lunes);
        dobleClick(w, QDateTime(QDate(2024, 6, 5), QTime(10, 30)));
        // Shows that the double click opened the stored event and not a new one, whose customer
        // box would not hold 12.
        ASSERT_EQ(w->txtCliCod->text(), "12");
        // Written after the window has loaded the row, so the window still holds the old values
        // when Ok is pressed.
        sql(QString("UPDATE Agenda SET ") + c.otro + " WHERE Age_Id = " + QString::number(id));
        w->cboEvento->setValue("8");
        dialogos.limpiar();
        w->cmdOk->click();
        if (c.graba) {
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        } else {
            EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
            EXPECT_EQ(w->cboEvento->Value(), "8");
            EXPECT_TRUE(w->isVisible());
        }
        // The four columns are joined into one text so that a failure shows the whole row at once;
        // the numbers are cast because they are joined with text.
        EXPECT_EQ(valor("SELECT CAST(Age_CodEven AS VARCHAR(5)) || '|' || CAST(Age_CodUser AS VARCHAR(5)) || '|' || Age_Detalle || '|' || "
                        "CAST(Age_CodCli AS VARCHAR(5)) FROM Agenda WHERE Age_Id = " + QString::number(id)).toString(),
                  QString::fromUtf8(c.queda));
        EXPECT_EQ(valor("SELECT Age_UserAlta FROM Agenda WHERE Age_Id = " + QString::number(id)).toInt(), 4);
        prueba::cerrarVentanas();
    }
}

// An event both workstations changed in the same field: the refusal is told with the save's
// transaction ended, so that while its box is up another workstation writes the event at once.
TEST_F(AgendaVentana, LaNegativaSeDiceSinRetenerElEvento)
{
    sql("INSERT INTO Agenda (Age_CodCli, Age_CodEven, Age_Inicio, Age_Fin, Age_Aviso, Age_CodUser, Age_Detalle, Age_UserAlta, "
        "Age_FecAlta, Age_PCAlta, Age_UserModi, Age_FecModi, Age_PCModi) VALUES (12, 9, '2024-06-05 10:00:00', "
        "'2024-06-05 11:30:00', '2024-06-05 10:00:00', 4, 'Capacitación', 4, '2024-06-01 09:00:00', 'PUESTO-1', 0, "
        "'1900-01-01 00:00:00', ' ')");
    const QString id = valor("SELECT MAX(Age_Id) FROM Agenda").toString();
    frmAgenda* w = abrirAgenda(lunes);
    dobleClick(w, QDateTime(QDate(2024, 6, 5), QTime(10, 30)));
    ASSERT_EQ(w->txtCliCod->text(), "12");
    // Changes the same column the window is about to change, which forces the refusal.
    sql("UPDATE Agenda SET Age_CodEven = 3 WHERE Age_Id = " + id);
    w->cboEvento->setValue("8");
    // Must exist before the click, because the refusal box comes up, and the other workstation's
    // write runs, inside cmdOk->click().
    prueba::CajasConOtroPuesto cajas({"UPDATE Agenda SET Age_Detalle = 'Llevar el contrato' WHERE Age_Id = " + id});
    w->cmdOk->click();
    EXPECT_EQ(cajas.mensajes(), QStringList{marco::textoCambiadaPorOtro});
    EXPECT_EQ(cajas.otroPuesto, QStringList{QString()});
    // The type is still the other workstation's 3: neither the refused save nor the write made
    // during the box altered it.
    EXPECT_EQ(valor("SELECT Age_CodEven FROM Agenda WHERE Age_Id = " + id).toInt(), 3);
    EXPECT_TRUE(w->isVisible());
    prueba::cerrarVentanas();
}

// The start of an event moved to 11:00 at another workstation (stored already, or still being
// written) while this one moves its end to 10:30: each window checked the pair it showed, and
// each writes only its own column. The order is checked on the row as stored, inside the save:
// a crossing is refused in words, nothing written and the edit kept; an end still after the
// other's start is stored with it.
TEST_F(AgendaVentana, ComienzoYFinMovidosEnDosPuestos)
{
    struct Caso {
        const char* nombre;
        const char* comienzoDelOtro;
        bool retenida;   // the other's write is still open when "Ok" is pressed
        bool graba;
        const char* queda;   // start|end afterwards
    };
    // The window always asks for an end at 10:30. Against a start moved to 11:00 that would end
    // the event before it begins, so the row keeps 11:00 to 11:30; against 10:15 it is valid and
    // the row becomes 10:15 to 10:30. Each start is tried both already stored and still being
    // written.
    const Caso casos[] = {
        {"el otro ya grabó un comienzo posterior", "2024-06-05 11:00:00", false, false, "11:00|11:30"},
        {"el otro graba un comienzo posterior", "2024-06-05 11:00:00", true, false, "11:00|11:30"},
        {"el otro ya grabó un comienzo anterior al fin", "2024-06-05 10:15:00", false, true, "10:15|10:30"},
        {"el otro graba un comienzo anterior al fin", "2024-06-05 10:15:00", true, true, "10:15|10:30"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        IdUsuario = 4;   // closing the windows forgets the user
        sql("DELETE FROM Agenda");
        sql("INSERT INTO Agenda (Age_CodCli, Age_CodEven, Age_Inicio, Age_Fin, Age_Aviso, Age_CodUser, Age_Detalle, Age_UserAlta, "
            "Age_FecAlta, Age_PCAlta, Age_UserModi, Age_FecModi, Age_PCModi) VALUES (12, 3, '2024-06-05 10:00:00', "
            "'2024-06-05 11:30:00', '2024-06-05 09:00:00', 4, 'Demo del módulo de cobranzas', 4, '2024-06-01 09:00:00', "
            "'PUESTO-1', 0, '1900-01-01 00:00:00', ' ')");
        const QString id = valor("SELECT MAX(Age_Id) FROM Agenda").toString();
        frmAgenda* w = abrirAgenda(lunes);
        dobleClick(w, QDateTime(QDate(2024, 6, 5), QTime(10, 30)));
        ASSERT_EQ(w->txtCliCod->text(), "12");
        // Only the end time is edited; the start on screen stays at 10:00, so the window's own
        // check sees a valid pair and the conflict can only be found against the stored row.
        w->cboHoraFin->setEditText("10:30:00");
        const QString delOtro = QString("UPDATE Agenda SET Age_Inicio = '") + c.comienzoDelOtro + "' WHERE Age_Id = " + id;
        std::unique_ptr<prueba::EscrituraRetenida> otro;
        if (c.retenida) {
            // Keeps the other workstation's write open while Ok is pressed. That the write has
            // really been made is asserted first, or the case would be the same as the stored one.
            otro = std::make_unique<prueba::EscrituraRetenida>([&](bd::Conexion& cn) { return cn.ejecutar(delOtro); });
            ASSERT_TRUE(otro->escrita()) << otro->error().toStdString();
        } else {
            sql(delOtro);
        }
        dialogos.limpiar();
        w->cmdOk->click();
        // True means that the save waited for the open write to end; a save that did not wait
        // could have judged the order by the old start.
        if (otro) EXPECT_TRUE(otro->terminar()) << "la grabación no esperó al otro puesto";
        if (c.graba) {
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        } else {
            EXPECT_EQ(dialogos.mensajes(),
                      QStringList{QString::fromUtf8("Otro puesto cambió el horario de este evento mientras estaba abierto: con "
                                                    "este cambio finalizaría (05/06/2024 10:30) antes de comenzar "
                                                    "(05/06/2024 11:00). No se grabó; vuelva a abrirlo.")});
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->cboHoraFin->currentText(), "10:30:00");
        }
        bd::RS rs = cn().consultar("SELECT Age_Inicio, Age_Fin, Age_UserModi FROM Agenda WHERE Age_Id = " + id);
        ASSERT_TRUE(rs && rs->RecordCount() == 1);
        EXPECT_EQ(rs->campo(0).fechaHora().toString("HH:mm") + "|" + rs->campo(1).fechaHora().toString("HH:mm"), c.queda);
        // The user of the last change is still 0 after a refusal, so not even the stamp was
        // written.
        EXPECT_EQ(rs->campo(2).entero(), c.graba ? 4 : 0);
        prueba::cerrarVentanas();
    }
}

TEST_F(AgendaVentana, AbreEnLaJornadaConLasFechasEnteras)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* w = dynamic_cast<frmAgenda*>(abrir("frmAgenda"));
    prueba::requerir(w, "frmAgenda");
    // the size it opens at on a 1366x768 screen, laid out as shown
    w->marco()->resize(1300, 650);
    QCoreApplication::processEvents();
    // A scroll area makes its widget a child of its viewport, hence the two steps up from the
    // calendar.
    auto* area = qobject_cast<QScrollArea*>(w->CalendarControl->parentWidget()->parentWidget());
    ASSERT_TRUE(area);
    // If the whole day fitted there would be nothing to scroll, and the checks below would prove
    // nothing.
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0) << "the day is taller than the window";
    // nine o'clock in sight, not midnight
    const QList<QDate> dias = w->CalendarControl->diasVisibles();
    ASSERT_FALSE(dias.isEmpty());
    // puntoDe counts from the top of the whole calendar; taking off the scroll value gives the
    // height within the visible part.
    const int y = w->CalendarControl->puntoDe(QDateTime(dias.first(), QTime(9, 0))).y() - area->verticalScrollBar()->value();
    EXPECT_GT(area->verticalScrollBar()->value(), 0);
    EXPECT_GE(y, 0);
    EXPECT_LT(y, area->viewport()->height());
    // the date and time boxes show their whole text
    for (QComboBox* c : {w->cboStartDate, w->cboEndDate, w->cboAvisoDia, w->cboHoraIni}) {
        SCOPED_TRACE(c->objectName().toStdString());
        // A full date serves as the measure for the hour box too, whose texts such as 00:30:00 are
        // shorter.
        EXPECT_GE(c->lineEdit()->width(), c->lineEdit()->fontMetrics().horizontalAdvance("30/12/2026"));
    }
}

// Opened at the working day, the day names stay at the top of the calendar in sight: each day's
// column shows its name there, and a press on them chooses no half hour hidden beneath.
TEST_F(AgendaVentana, LosDiasQuedanALaVistaSobreLaJornada)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* w = dynamic_cast<frmAgenda*>(abrir("frmAgenda"));
    prueba::requerir(w, "frmAgenda");
    w->marco()->resize(1300, 650);
    QCoreApplication::processEvents();
    ui::Calendario* c = w->CalendarControl;
    auto* area = qobject_cast<QScrollArea*>(c->parentWidget()->parentWidget());
    ASSERT_TRUE(area);
    // Scrolled by more than the height of the day names, their place at the top of the calendar is
    // out of sight; names that are still visible must be drawn at the scrolled position.
    ASSERT_GT(area->verticalScrollBar()->value(), c->altoCabecera()) << "the day scrolled past its first hours";
    const QList<QDate> dias = c->diasVisibles();
    ASSERT_EQ(dias.size(), 5);
    // the half hour before nine whole under the day names
    const int y830 = c->puntoDe(QDateTime(dias.first(), QTime(8, 30))).y() - area->verticalScrollBar()->value();
    // puntoDe points into the half hour and not at its upper edge, so some pixels are taken off to
    // check that its upper part is not covered either.
    EXPECT_GE(y830 - 10, c->altoCabecera());
    // An image of the visible part only, so its row 0 is the top edge the user sees, however far
    // the calendar is scrolled.
    const QImage vista = area->viewport()->grab().toImage();
    for (int d = 0; d < dias.size(); ++d) {
        SCOPED_TRACE(dias[d].toString(Qt::ISODate).toStdString());
        // the column of the day, from the centre of one of its half hours
        const int centro = c->puntoDe(QDateTime(dias[d], QTime(9, 0))).x();
        // The drawn name is detected by its dark pixels: a strip of 51 pixels around the middle of
        // the column, as high as the day names, must hold more than 10 with a grey value below
        // 110.
        int oscuros = 0;
        for (int y = 0; y < c->altoCabecera(); ++y)
            for (int x = centro - 25; x <= centro + 25; ++x)
                if (qGray(vista.pixel(x, y)) < 110) ++oscuros;
        EXPECT_GT(oscuros, 10) << "the day's name is drawn in sight";
    }
    // Clears whatever was selected on opening, so that a valid selection at the end could only
    // come from the press below.
    c->setSeleccion({}, {});
    // The event goes to the calendar, so the height is in its own coordinates: the scroll value
    // plus 5 lies 5 pixels under the visible top edge, on the name of the third day and above a
    // half hour hidden there.
    const QPoint sobreElNombre(c->puntoDe(QDateTime(dias[2], QTime(9, 0))).x(), area->verticalScrollBar()->value() + 5);
    raton(c, QEvent::MouseButtonPress, sobreElNombre);
    raton(c, QEvent::MouseButtonRelease, sobreElNombre);
    EXPECT_FALSE(c->seleccionValida());
}
