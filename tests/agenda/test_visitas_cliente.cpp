// The customer visits window on a real database and a real SMTP server.
#include "agenda/frmVisita1.h"
#include "agenda/agendaprueba.h"
#include "common/bloqueoretenido.h"
#include "common/cajasinbloqueo.h"
#include "common/escrituraretenida.h"
#include "common/grabacionimposible.h"
#include "common/smtpprueba.h"
#include "common/servidorcaido.h"
#include "common/ventanaprueba.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include <QDateEdit>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QTableView>

class VisitasCliente : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Mail) VALUES (20, 'Ana', 'ana@qel.test')");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Mail) VALUES (24, 'Beto', '')");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Mail) VALUES (7, 'Carla', 'carla@qel.test')");
        cliente(5, "Lumbra SA");
        cliente(6, "Otro SRL");
        config::escribir("Visitas/CopiaMailVisitas", "oficina@qel.test");
    }
    void TearDown() override
    {
        ClienteActual = 0;
        VentanaPrueba::TearDown();
    }
    void cliente(int cod, const QString& nombre)
    {
        sql(agendaprueba::InsertCliente(cod, nombre, "4555-1234"));
    }
    int visita(int cliente, int estado, const QDate& dia = QDate(2026, 7, 1), const QString& detalle = "")
    {
        sql("INSERT INTO Visitas (Vis_Cliente, Vis_Fecha, Vis_Visitante, Vis_Motivo, Vis_Estado, Vis_EstMotivo, Vis_Hora, "
            "Vis_Duracion, Vis_Detalle, Vis_Envio) VALUES (" + QString::number(cliente) + ", " + bd::Fecha(dia)
            + ", '24', 'Motivo', " + QString::number(estado) + ", 'obs', '3', 2, " + bd::Texto(detalle) + ", 0)");
        return valor("SELECT max(Vis_Id) FROM Visitas").toInt();
    }
    QString estadoDe(int id) { return valor("SELECT Vis_Estado FROM Visitas WHERE Vis_Id = " + QString::number(id)).toString(); }
    // Opens the window for the customer and hands it to the script.
    void abrir(int cod, const std::function<void(frmVisita1*)>& guion)
    {
        ClienteActual = cod;
        bool visto = false;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            if (auto* w = dynamic_cast<frmVisita1*>(f)) {
                visto = true;
                guion(w);
            }
        });
        ui::Mostrar("frmVisita1", ui::Modo::Modal);
        ui::fijarGuionModal(nullptr);
        ClienteActual = 0;
        EXPECT_TRUE(visto);
    }
    static void elegir(frmVisita1* w, int id)
    {
        for (int r = 0; r < w->grd1->Rows(); ++r)
            if (w->grd1->celda(r, "Id") == QString::number(id)) w->grd1->setRow(r);
    }
    // The user clicks the visit's row in the list.
    static void clicEn(frmVisita1* w, int id)
    {
        QTableView* t = w->grd1->tabla();
        for (int r = 0; r < w->grd1->Rows(); ++r)
            if (w->grd1->celda(r, "Id") == QString::number(id)) {
                const QRect celda = t->visualRect(t->model()->index(r, 0));
                ASSERT_TRUE(celda.isValid());
                for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent e(tipo, QPointF(celda.center()), t->viewport()->mapToGlobal(QPointF(celda.center())),
                                  Qt::LeftButton, tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier);
                    QCoreApplication::sendEvent(t->viewport(), &e);
                }
                return;
            }
        FAIL() << "no hay fila para la visita " << id;
    }
    // What the visit holds: visitor|reason|state|observation|hour|duration|detail|date.
    QString guardada(int id)
    {
        const QString donde = " FROM Visitas WHERE Vis_Id = " + QString::number(id);
        return valor("SELECT Vis_Visitante || '|' || Vis_Motivo || '|' || CAST(Vis_Estado AS VARCHAR(5)) || '|' || Vis_EstMotivo "
                     "|| '|' || Vis_Hora || '|' || CAST(Vis_Duracion AS VARCHAR(5)) || '|' || COALESCE(Vis_Detalle, '')" + donde)
                   .toString()
            + "|" + valor("SELECT Vis_Fecha" + donde).toDate().toString(Qt::ISODate);
    }
    // Types a visit of 14/09/2026 at 10:30 into the boxes the operation leaves editable.
    static void tipear(frmVisita1* w)
    {
        for (QWidget* c : QList<QWidget*>{w->fecFecha, w->cboHora, w->txtEstMotivo, w->txtMotivo, w->txtDetalle})
            if (!c->isEnabled()) continue;
            else if (c == w->fecFecha) w->fecFecha->setDate(QDate(2026, 9, 14));
            else if (c == w->cboHora) w->cboHora->setValue("4");
            else if (c == w->txtEstMotivo) w->txtEstMotivo->setText("llevar manual");
            else if (c == w->txtMotivo) w->txtMotivo->setText(QString::fromUtf8("Capacitación"));
            else w->txtDetalle->setPlainText("hecho");
    }
    static QStringList cajasDe(frmVisita1* w)
    {
        return {w->fecFecha->date().toString(Qt::ISODate), w->cboVisitante->Value(), w->cboHora->Value(),
                w->cboDuracion->Value(), w->txtMotivo->text(), w->txtEstMotivo->text(), w->txtDetalle->toPlainText()};
    }
    // The boxes still hold what tipear wrote.
    static void tipeado(frmVisita1* w)
    {
        EXPECT_EQ(w->fecFecha->date(), QDate(2026, 9, 14));
        EXPECT_EQ(w->cboHora->Value(), "4");
        EXPECT_EQ(w->txtEstMotivo->text(), "llevar manual");
        EXPECT_EQ(w->txtMotivo->text(), QString::fromUtf8("Capacitación"));
    }
    static QStringList contadores(frmVisita1* w)
    {
        QStringList l;
        for (QLabel* c : w->lblCV) l << c->text();
        return l;
    }
};

TEST_F(VisitasCliente, SinVisitasYValoresIniciales)
{
    abrir(5, [&](frmVisita1* w) {
        EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay visitas"});
        EXPECT_EQ(w->grd1->Caption(), "Visitas");
        EXPECT_EQ(w->lblCliente->text(), "Lumbra SA");
        EXPECT_EQ(w->fecFecha->date(), reloj::hoy());
        EXPECT_EQ(w->cboVisitante->Value(), "");   // user 7 is not a visitor
        EXPECT_EQ(w->cboEstado->Value(), "1");
        EXPECT_EQ(w->cboHora->Value(), "1");
        EXPECT_EQ(w->cboDuracion->Value(), "1");
        EXPECT_FALSE(w->Frame2->isEnabled());
        EXPECT_EQ(contadores(w), QStringList({"0", "0", "0", "0", "0"}));
        // with no row, no operation but adding
        dialogos.limpiar();
        for (QPushButton* b : {w->cmdConfirmo, w->cmdRepro, w->cmdVisCance}) b->click();
        w->cmdModifico->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList({"Solo para visitas programadas", "Solo para visitas programadas",
                                                    "Solo para visitas programadas", "No se puede modificar la visita"}));
        EXPECT_FALSE(w->Frame2->isEnabled());
    });
}

TEST_F(VisitasCliente, ListaContadoresYCeldas)
{
    visita(5, 2, reloj::hoy().addYears(-2));
    visita(5, 1, reloj::hoy().addMonths(1));
    visita(6, 2);
    sql("INSERT INTO Visitas (Vis_Cliente, Vis_Fecha, Vis_Visitante, Vis_Motivo, Vis_Estado, Vis_Hora, Vis_Duracion) "
        "VALUES (5, " + bd::Fecha(reloj::hoy()) + ", '99', 'raro', 9, '30', 0)");
    abrir(5, [&](frmVisita1* w) {
        EXPECT_EQ(contadores(w), QStringList({"2", "2", "2", "2", "3"}));
        ASSERT_EQ(w->grd1->Rows(), 3);
        EXPECT_EQ(w->grd1->Caption(), "Cantidad de Registros: 3");
        // an unknown state or slot is an empty cell; the columns after it stay in place
        EXPECT_EQ(w->grd1->celda(1, "Hora"), "");
        EXPECT_EQ(w->grd1->celda(1, "Estado"), "");
        EXPECT_EQ(w->grd1->celda(1, "Duracion"), "No informada");
        EXPECT_EQ(w->grd1->celda(1, "Visitante"), "No encuentro");
        EXPECT_EQ(w->grd1->celda(1, "Motivo"), "raro");
        EXPECT_FALSE(w->grd1->celda(1, "Id").isEmpty());
        EXPECT_EQ(w->grd1->celda(0, "Hora"), "10:00");
        EXPECT_EQ(w->grd1->celda(0, "Duracion"), "Tarde");
        EXPECT_EQ(w->grd1->celda(0, "Visitante"), "Beto");
        EXPECT_EQ(w->grd1->celda(0, "EstMotivo"), "obs");
        w->grd1->setRow(0);
        EXPECT_EQ(w->cboVisitante->Value(), "24");
        EXPECT_EQ(w->cboHora->Value(), "3");
        EXPECT_EQ(w->cboDuracion->Value(), "2");
        EXPECT_EQ(w->cboEstado->Value(), "2");

        // another customer; a search closed without a choice keeps this one
        ui::fijarGuionModal([](ui::Formulario* f) { if (f->objectName() == "frmQueCli") ClienteBuscado = 0; });
        w->cmdCambioCli->click();
        EXPECT_EQ(w->lblCod->text(), "5");
        ui::fijarGuionModal([](ui::Formulario* f) { if (f->objectName() == "frmQueCli") ClienteBuscado = 6; });
        w->cmdCambioCli->click();
        EXPECT_EQ(w->lblCliente->text(), "Otro SRL");
        EXPECT_EQ(w->grd1->Rows(), 1);
        EXPECT_EQ(contadores(w)[4], "1");
    });
}

// Each mode button on a row: the check on the row's state, then "&Ok" on the stored state.
TEST_F(VisitasCliente, BotonesDeModo)
{
    struct Caso {
        const char* boton; int estadoFila; int estadoGuardado; const char* mensaje; int estadoFinal;
    } casos[] = {
        {"cmdConfirmo", 1, 1, "", 2},
        {"cmdConfirmo", 3, 3, "Solo para visitas programadas", 3},
        {"cmdConfirmo", 1, 2, "Solo para visitas programadas", 2},   // done meanwhile
        {"cmdRepro", 1, 1, "", 1},
        {"cmdRepro", 2, 2, "Solo para visitas programadas", 2},
        {"cmdRepro", 1, 4, "Solo para visitas programadas", 4},
        {"cmdModifico", 3, 3, "", 1},                                  // a suspended one goes back to 1
        {"cmdModifico", 2, 2, "No se puede modificar la visita", 2},
        {"cmdModifico", 4, 4, "No se puede modificar la visita", 4},
        {"cmdModifico", 1, 2, "No se puede modificar la visita", 2},   // done meanwhile
        {"cmdVisCance", 1, 1, "", 4},
        {"cmdVisCance", 3, 3, "Solo para visitas programadas", 3},
        {"cmdVisCance", 1, 2, "Solo para visitas programadas", 2},    // done meanwhile from another connection
        {"cmdVisCance", 1, -1, "La visita ya no existe", -1},          // deleted meanwhile
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.boton).arg(c.estadoFila).arg(c.estadoGuardado).toStdString());
        sql("DELETE FROM Visitas");
        const int id = visita(5, c.estadoFila, QDate(2026, 7, 1), "detalle guardado");
        abrir(5, [&](frmVisita1* w) {
            elegir(w, id);
            if (c.estadoGuardado < 0) sql("DELETE FROM Visitas WHERE Vis_Id = " + QString::number(id));
            else sql("UPDATE Visitas SET Vis_Estado = " + QString::number(c.estadoGuardado));
            dialogos.limpiar();
            // the operation's own question, then no mail
            const bool pregunta = QString(c.boton) == "cmdModifico" || QString(c.boton) == "cmdVisCance";
            dialogos.respuestas = pregunta ? std::deque<int>{ui::vbYes, ui::vbNo} : std::deque<int>{ui::vbNo};
            w->txtDetalle->setPlainText("detalle nuevo");
            w->fecFecha->setDate(QDate(2026, 8, 3));
            prueba::VentanaPrueba::boton(w, c.boton)->click();
            if (w->cmdOk->isEnabled() && w->Frame2->isEnabled()) w->cmdOk->click();
            QStringList esperados;
            if (*c.mensaje) esperados << c.mensaje;
            QStringList vistos;
            for (const QString& m : dialogos.mensajes())
                if (!m.startsWith("Envia Mail") && !m.endsWith("?") && m != "No hay visitas") vistos << m;
            EXPECT_EQ(vistos, esperados);
            EXPECT_TRUE(w->frmBoton->isEnabled());
        });
        if (c.estadoFinal < 0) continue;
        EXPECT_EQ(estadoDe(id), QString::number(c.estadoFinal));
        const QString detalle = valor("SELECT Vis_Detalle FROM Visitas WHERE Vis_Id = " + QString::number(id)).toString();
        const bool confirmada = QString(c.boton) == "cmdConfirmo" && !*c.mensaje;
        EXPECT_EQ(detalle, confirmada ? "detalle nuevo" : "detalle guardado");
        const QDate dia = valor("SELECT Vis_Fecha FROM Visitas WHERE Vis_Id = " + QString::number(id)).toDate();
        const bool fechaNueva = !*c.mensaje && (QString(c.boton) == "cmdRepro" || QString(c.boton) == "cmdModifico");
        EXPECT_EQ(dia, fechaNueva ? QDate(2026, 8, 3) : QDate(2026, 7, 1));
    }
}

TEST_F(VisitasCliente, AltaConAvisoPorMail)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(agendaprueba::IniciarSmtp(srv));
    visita(5, 2);
    visita(5, 2);
    abrir(5, [&](frmVisita1* w) {
        w->cmdAgrego->click();
        EXPECT_EQ(w->lblQue->text(), "Agrego");
        EXPECT_EQ(w->txtMotivo->text(), "3 Visita ");
        EXPECT_EQ(w->cboVisitante->Value(), "20");
        w->txtMotivo->setText("  ");
        dialogos.limpiar();
        w->cmdOk->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"Falta ingresar el motivo de la visita"});
        EXPECT_TRUE(w->cmdOk->isEnabled());
        w->txtMotivo->setText("Capacitación");
        w->fecFecha->setDate(QDate(2026, 9, 14));
        w->cboHora->setValue("4");
        w->txtEstMotivo->setText("llevar manual");
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        w->cmdOk->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"Envia Mail a Ana"});
        EXPECT_EQ(w->grd1->Rows(), 3);
        EXPECT_FALSE(w->Caption().startsWith("Error"));
    });
    EXPECT_EQ(valor("SELECT count(*) FROM Visitas WHERE Vis_Motivo = 'Capacitación' AND Vis_Estado = 1 AND Vis_Visitante = '20' "
                    "AND Vis_Hora = '4' AND Vis_Envio = 0").toInt(), 1);
    ASSERT_EQ(srv.recibidos(), 1);
    const QJsonObject m = srv.mensaje(1);
    EXPECT_EQ(prueba::Cabecera(m, "To"), "ana@qel.test");
    EXPECT_EQ(prueba::Cabecera(m, "Cc"), "oficina@qel.test");
    EXPECT_EQ(prueba::Cabecera(m, "Subject"), "Visita Nueva");
    const QStringList lineas = m["text"].toString().remove('\r').split('\n');
    EXPECT_EQ(lineas.mid(0, 8), QStringList({"Ana:", "", "Se programo la visita de Lumbra SA  para la fecha 14/09/2026  para la hora 10:30",
                                              "Domicilio: Corrientes 1234", "Localidad: CABA", "telefono : 4555-1234",
                                              "C.P.A.   : C1043AAZ", "Observ   : llevar manual"}));
}

TEST_F(VisitasCliente, AvisosQueNoSalen)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(agendaprueba::IniciarSmtp(srv, {"--reject", "ana@qel.test"}));
    const int id = visita(5, 1);
    abrir(5, [&](frmVisita1* w) {
        // a visitor without mail: refused before sending
        elegir(w, id);
        w->cmdVisCance->click();   // default answers: Yes to cancel, Yes to the mail
        EXPECT_TRUE(dialogos.mensajes().contains("Envia Mail a Beto"));
        EXPECT_TRUE(dialogos.mensajes().contains(QString::fromUtf8("El visitante no tiene dirección de mail")));
        // a refused recipient: the error in the caption
        const int otra = valor("SELECT max(Vis_Id) FROM Visitas").toInt();
        Q_UNUSED(otra);
        w->cmdAgrego->click();
        w->cmdOk->click();
        EXPECT_TRUE(w->Caption().startsWith("Error ")) << w->Caption().toStdString();
        EXPECT_FALSE(dialogos.mensajes().contains("mail ok"));
    });
    EXPECT_EQ(estadoDe(id), "4");
    EXPECT_EQ(srv.recibidos(), 0);
}

// The notice is Ana's: with the office's copy refused it still goes to her, and the caption
// names the refused copy.
TEST_F(VisitasCliente, AvisoConLaCopiaDeLaOficinaRechazada)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(agendaprueba::IniciarSmtp(srv, {"--reject", "oficina@qel.test"}));
    QString titulo;
    abrir(5, [&](frmVisita1* w) {
        w->cmdAgrego->click();
        w->fecFecha->setDate(QDate(2026, 9, 14));
        dialogos.respuestas = {ui::vbYes};
        w->cmdOk->click();
        titulo = w->Caption();
    });
    ASSERT_EQ(srv.recibidos(), 1);
    EXPECT_EQ(srv.mensaje(1)["rcpt_tos"].toArray().first().toString(), "ana@qel.test");
    EXPECT_EQ(srv.mensaje(1)["rcpt_tos"].toArray().size(), 1);
    EXPECT_FALSE(titulo.startsWith("Error")) << titulo.toStdString();
}

// Every change but the confirmation offers its notice: the subject and the opening words of the
// operation, the visitor's name, the customer's block and the observation written.
TEST_F(VisitasCliente, CuatroAvisos)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(agendaprueba::IniciarSmtp(srv));
    abrir(5, [&](frmVisita1* w) {
        // the questions take their default answer, Yes
        w->cmdAgrego->click();
        w->fecFecha->setDate(QDate(2026, 9, 14));
        w->txtEstMotivo->setText("alta");
        w->cmdOk->click();
        w->grd1->MoveFirst();
        w->cmdRepro->click();
        w->fecFecha->setDate(QDate(2026, 9, 15));
        w->cboHora->setValue("2");
        w->txtEstMotivo->setText("repro");
        w->cmdOk->click();
        w->cmdModifico->click();
        w->txtEstMotivo->setText("modi");
        w->cmdOk->click();
        w->cmdVisCance->click();
    });
    ASSERT_EQ(srv.recibidos(), 4) << dialogos.mensajes().join(" | ").toStdString();
    struct Aviso { const char* asunto; QString linea3; const char* obs; } avisos[] = {
        {"Visita Nueva", "Se programo la visita de Lumbra SA  para la fecha 14/09/2026  para la hora 09:00", "alta"},
        {"Visita Reprogramada", "Se reprogramo la visita de Lumbra SA  para la fecha 15/09/2026  para la hora 09:30", "repro"},
        {"Visita modificada", QString::fromUtf8("Se modificó la visita de Lumbra SA  para la fecha 15/09/2026  para la hora 09:30"), "modi"},
        {"Visita cancelada", "Se cancelo la visita de Lumbra SA  para la fecha 15/09/2026  para la hora 09:30", "modi"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(avisos[i].asunto);
        const QJsonObject m = srv.mensaje(i + 1);
        EXPECT_EQ(prueba::Cabecera(m, "Subject"), avisos[i].asunto);
        EXPECT_EQ(prueba::Cabecera(m, "To"), "ana@qel.test");
        EXPECT_EQ(prueba::Cabecera(m, "Cc"), "oficina@qel.test");
        QStringList lineas = m["text"].toString().remove('\r').split('\n');
        while (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
        EXPECT_EQ(lineas, QStringList({"Ana:", "", avisos[i].linea3, "Domicilio: Corrientes 1234", "Localidad: CABA",
                                       "telefono : 4555-1234", "C.P.A.   : C1043AAZ", QString("Observ   : ") + avisos[i].obs}));
    }
    EXPECT_EQ(valor("SELECT Vis_Estado FROM Visitas").toInt(), 4);
}

// A visit reprogrammed here while another workstation changed it: what the other changed in a
// field this user did not touch stays; a field both changed is refused in one box, nothing
// written and the edit kept.
TEST_F(VisitasCliente, ReprogramarSobreLoQueOtroPuestoCambio)
{
    struct Caso {
        const char* nombre;
        QString otro;
        bool graba;
        const char* queda;   // Fecha|Hora|Duracion|Visitante|EstMotivo afterwards
    };
    const Caso casos[] = {
        {"hora y observación ajenas", "Vis_Hora = '5', Vis_EstMotivo = 'llamar antes'", true, "2026-08-03|5|2|24|llamar antes"},
        {"otro visitante", "Vis_Visitante = '7'", true, "2026-08-03|3|2|7|obs"},
        {"la fecha en ambos", "Vis_Fecha = " + bd::Fecha(QDate(2026, 7, 9)), false, "2026-07-09|3|2|24|obs"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Visitas");
        const int id = visita(5, 1);
        abrir(5, [&](frmVisita1* w) {
            elegir(w, id);
            dialogos.respuestas = {ui::vbNo};   // no mail
            w->cmdRepro->click();
            ASSERT_TRUE(w->Frame2->isEnabled());
            sql("UPDATE Visitas SET " + c.otro + " WHERE Vis_Id = " + QString::number(id));
            w->fecFecha->setDate(QDate(2026, 8, 3));
            dialogos.limpiar();
            w->cmdOk->click();
            if (c.graba) {
                EXPECT_FALSE(dialogos.mensajes().contains(marco::textoCambiadaPorOtro));
            } else {
                EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
                EXPECT_TRUE(w->Frame2->isEnabled());
                EXPECT_EQ(w->fecFecha->date(), QDate(2026, 8, 3));
            }
        });
        EXPECT_EQ(valor("SELECT Vis_Hora || '|' || CAST(Vis_Duracion AS VARCHAR(5)) || '|' || Vis_Visitante || '|' || Vis_EstMotivo "
                        "FROM Visitas WHERE Vis_Id = " + QString::number(id)).toString(),
                  QString(c.queda).section('|', 1));
        EXPECT_EQ(valor("SELECT Vis_Fecha FROM Visitas WHERE Vis_Id = " + QString::number(id)).toDate().toString(Qt::ISODate),
                  QString(c.queda).section('|', 0, 0));
        EXPECT_EQ(estadoDe(id), "1");
    }
}

// A visit both workstations changed in the same field: the refusal is told with the save's
// transaction ended, so that while its box is up another workstation writes the visit at once.
TEST_F(VisitasCliente, LaNegativaSeDiceSinRetenerLaVisita)
{
    const int id = visita(5, 1);
    const QString clave = QString::number(id);
    abrir(5, [&](frmVisita1* w) {
        elegir(w, id);
        dialogos.respuestas = {ui::vbNo};   // no mail
        w->cmdRepro->click();
        ASSERT_TRUE(w->Frame2->isEnabled());
        sql("UPDATE Visitas SET Vis_Fecha = " + bd::Fecha(QDate(2026, 7, 9)) + " WHERE Vis_Id = " + clave);
        w->fecFecha->setDate(QDate(2026, 8, 3));
        prueba::CajasConOtroPuesto cajas({"UPDATE Visitas SET Vis_EstMotivo = 'llamar antes' WHERE Vis_Id = " + clave});
        w->cmdOk->click();
        EXPECT_EQ(cajas.mensajes(), QStringList{marco::textoCambiadaPorOtro});
        EXPECT_EQ(cajas.otroPuesto, QStringList{QString()});
        EXPECT_TRUE(w->Frame2->isEnabled());
    });
    EXPECT_EQ(valor("SELECT Vis_Fecha FROM Visitas WHERE Vis_Id = " + clave).toDate(), QDate(2026, 7, 9));
}

// A save that cannot begin: SQLite's write lock kept by another workstation past the wait, or
// the server out of reach. The window says so once, in the database's words, keeps what was
// typed, and nothing is stored.
TEST_F(VisitasCliente, UnaGrabacionQueNoPuedeEmpezarDiceElPorQue)
{
    const int id = visita(5, 1);
    prueba::GrabacionImposible imposible;
    ASSERT_TRUE(imposible.preparada());
    abrir(5, [&](frmVisita1* w) {
        elegir(w, id);
        dialogos.respuestas = {ui::vbNo};   // no mail
        w->cmdRepro->click();
        ASSERT_TRUE(w->Frame2->isEnabled());
        w->fecFecha->setDate(QDate(2026, 8, 3));
        ASSERT_TRUE(imposible.impedir());
        dialogos.limpiar();
        w->cmdOk->click();
        imposible.comprobar(dialogos.mensajes(), QString::fromUtf8("No se grabó la visita."));
        EXPECT_TRUE(w->Frame2->isEnabled());
        EXPECT_EQ(w->fecFecha->date(), QDate(2026, 8, 3));
    });
    imposible.terminar();
    EXPECT_EQ(valor("SELECT Vis_Fecha FROM Visitas WHERE Vis_Id = " + QString::number(id)).toDate(), QDate(2026, 7, 1));
}

// Ana's visit of 10:00 passed to Carla at 11:00 at another workstation (stored already, or
// still being written) while this window reprograms its date: the visit keeps both changes,
// and the notice tells the visit as stored, to its visitor as stored.
TEST_F(VisitasCliente, AvisoDeLaVisitaComoQuedoGuardada)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(agendaprueba::IniciarSmtp(srv));
    for (bool retenida : {false, true}) {
        SCOPED_TRACE(retenida ? "el otro puesto graba" : "el otro puesto grabó");
        sql("DELETE FROM Visitas");
        const QString id = QString::number(visita(5, 1));
        sql("UPDATE Visitas SET Vis_Visitante = '20', Vis_EstMotivo = 'llevar el contrato' WHERE Vis_Id = " + id);
        const QString delOtro = "UPDATE Visitas SET Vis_Visitante = '7', Vis_Hora = '5' WHERE Vis_Id = " + id;
        abrir(5, [&](frmVisita1* w) {
            elegir(w, id.toInt());
            ASSERT_EQ(w->cboVisitante->Text(), "Ana");
            w->cmdRepro->click();
            ASSERT_TRUE(w->Frame2->isEnabled());
            w->fecFecha->setDate(QDate(2026, 8, 3));
            std::unique_ptr<prueba::EscrituraRetenida> otro;
            if (retenida) {
                otro = std::make_unique<prueba::EscrituraRetenida>([&](bd::Conexion& c) { return c.ejecutar(delOtro); });
                ASSERT_TRUE(otro->escrita()) << otro->error().toStdString();
            } else {
                sql(delOtro);
            }
            dialogos.limpiar();
            dialogos.respuestas = {ui::vbYes};
            w->cmdOk->click();
            if (otro) EXPECT_TRUE(otro->terminar()) << "la grabación no esperó al otro puesto";
            EXPECT_EQ(dialogos.mensajes(), QStringList{"Envia Mail a Carla"});
        });
        EXPECT_EQ(valor("SELECT Vis_Visitante || '|' || Vis_Hora FROM Visitas WHERE Vis_Id = " + id).toString(), "7|5");
        EXPECT_EQ(valor("SELECT Vis_Fecha FROM Visitas WHERE Vis_Id = " + id).toDate(), QDate(2026, 8, 3));
    }
    ASSERT_EQ(srv.recibidos(), 2);
    for (int i = 1; i <= 2; ++i) {
        const QJsonObject m = srv.mensaje(i);
        EXPECT_EQ(prueba::Cabecera(m, "To"), "carla@qel.test");
        EXPECT_EQ(prueba::Cabecera(m, "Subject"), "Visita Reprogramada");
        QStringList lineas = m["text"].toString().remove('\r').split('\n');
        while (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
        EXPECT_EQ(lineas, QStringList({"Carla:", "", "Se reprogramo la visita de Lumbra SA  para la fecha 03/08/2026  para la hora 11:00",
                                       "Domicilio: Corrientes 1234", "Localidad: CABA", "telefono : 4555-1234",
                                       "C.P.A.   : C1043AAZ", "Observ   : llevar el contrato"}));
    }
}

// A visit another workstation cancels (or records as done) while this window reprograms,
// modifies, confirms or cancels it: with the other's write stored already or still being
// written, the state is checked on the visit as stored, inside the save, and the same refusal
// comes; the visit stays as the other left it.
TEST_F(VisitasCliente, EstadoCambiadoPorOtroPuestoEnCursoONo)
{
    struct Caso {
        const char* boton;
        int estadoDelOtro;
        const char* mensaje;
    } casos[] = {
        {"cmdRepro", 4, "Solo para visitas programadas"},
        {"cmdModifico", 4, "No se puede modificar la visita"},
        {"cmdConfirmo", 4, "Solo para visitas programadas"},
        {"cmdVisCance", 2, "Solo para visitas programadas"},
    };
    for (const Caso& c : casos)
        for (bool retenida : {false, true}) {
            SCOPED_TRACE(QString("%1 %2").arg(c.boton, retenida ? "retenida" : "grabada").toStdString());
            sql("DELETE FROM Visitas");
            const QString id = QString::number(visita(5, 1, QDate(2026, 7, 1), "detalle guardado"));
            const QString delOtro = "UPDATE Visitas SET Vis_Estado = " + QString::number(c.estadoDelOtro) + " WHERE Vis_Id = " + id;
            const bool cancela = QString(c.boton) == "cmdVisCance";
            abrir(5, [&](frmVisita1* w) {
                elegir(w, id.toInt());
                if (!cancela) {
                    dialogos.respuestas = {ui::vbYes};   // "Desea modificar la visita ?"
                    prueba::VentanaPrueba::boton(w, c.boton)->click();
                    ASSERT_TRUE(w->Frame2->isEnabled());
                    w->fecFecha->setDate(QDate(2026, 8, 3));
                    w->txtDetalle->setPlainText("detalle nuevo");
                }
                std::unique_ptr<prueba::EscrituraRetenida> otro;
                if (retenida) {
                    otro = std::make_unique<prueba::EscrituraRetenida>([&](bd::Conexion& cn) { return cn.ejecutar(delOtro); });
                    ASSERT_TRUE(otro->escrita()) << otro->error().toStdString();
                } else {
                    sql(delOtro);
                }
                dialogos.limpiar();
                dialogos.respuestas = {ui::vbYes};   // "Cancela la visita ?"
                (cancela ? prueba::VentanaPrueba::boton(w, c.boton) : w->cmdOk)->click();
                if (otro) EXPECT_TRUE(otro->terminar()) << "la grabación no esperó al otro puesto";
                QStringList vistos = dialogos.mensajes();
                vistos.removeAll("Cancela la visita ?");
                EXPECT_EQ(vistos, QStringList{c.mensaje});
                EXPECT_TRUE(w->frmBoton->isEnabled());
            });
            EXPECT_EQ(estadoDe(id.toInt()), QString::number(c.estadoDelOtro));
            EXPECT_EQ(valor("SELECT Vis_Fecha FROM Visitas WHERE Vis_Id = " + id).toDate(), QDate(2026, 7, 1));
            EXPECT_EQ(valor("SELECT Vis_Detalle FROM Visitas WHERE Vis_Id = " + id).toString(), "detalle guardado");
        }
}

// The list is read again as the window comes back from the customer picker (closed without a
// choice) and after each mode. The visit the user chose stays chosen through it, whatever
// another workstation adds; once another workstation deletes it, no reading chooses another,
// and "Cancelar Visita" cancels none until he picks one. Another customer starts at his first
// visit, and a visit just added is the chosen one.
TEST_F(VisitasCliente, LaVisitaElegidaSigueAlVolverYNingunaOcupaSuLugar)
{
    const int primera = visita(5, 1, QDate(2026, 7, 1));
    const int elegida = visita(5, 1, QDate(2026, 7, 8));
    const int tercera = visita(5, 1, QDate(2026, 7, 15));
    visita(6, 1, QDate(2026, 7, 2));
    auto volverDelBuscador = [](frmVisita1* w, int cliente) {
        ui::fijarGuionModal([cliente](ui::Formulario* f) { if (f->objectName() == "frmQueCli") ClienteBuscado = cliente; });
        w->cmdCambioCli->click();
    };
    abrir(5, [&](frmVisita1* w) {
        elegir(w, elegida);
        visita(5, 1, QDate(2026, 6, 20));   // another workstation schedules one before it
        volverDelBuscador(w, 0);
        ASSERT_EQ(w->grd1->Rows(), 4);
        EXPECT_EQ(w->grd1->texto("Id"), QString::number(elegida));
        dialogos.respuestas = {ui::vbYes, ui::vbNo};   // cancel it, no mail
        w->cmdVisCance->click();
        EXPECT_EQ(w->grd1->texto("Id"), QString::number(elegida));

        // deleted at the other workstation: neither return chooses another visit
        sql("DELETE FROM Visitas WHERE Vis_Id = " + QString::number(elegida));
        for (int vez = 1; vez <= 2; ++vez) {
            volverDelBuscador(w, 0);
            ASSERT_EQ(w->grd1->Rows(), 3) << vez;
            EXPECT_EQ(w->grd1->Row(), -1) << vez;
        }
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes, ui::vbNo};
        w->cmdVisCance->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"Solo para visitas programadas"});
        // the one he picks is the one cancelled
        elegir(w, tercera);
        dialogos.respuestas = {ui::vbYes, ui::vbNo};
        w->cmdVisCance->click();

        volverDelBuscador(w, 6);
        ASSERT_EQ(w->grd1->Rows(), 1);
        EXPECT_EQ(w->grd1->Row(), 0);
        // a visit added for him is the chosen one after the list is read again
        w->cmdAgrego->click();
        w->fecFecha->setDate(QDate(2026, 9, 1));
        dialogos.respuestas = {ui::vbNo};
        w->cmdOk->click();
        ASSERT_EQ(w->grd1->Rows(), 2);
        EXPECT_EQ(w->grd1->texto("Id"), valor("SELECT max(Vis_Id) FROM Visitas").toString());
    });
    ui::fijarGuionModal(nullptr);
    EXPECT_EQ(estadoDe(primera), "1");
    EXPECT_EQ(estadoDe(tercera), "4");
    EXPECT_EQ(valor("SELECT count(*) FROM Visitas WHERE Vis_Estado = 4").toInt(), 1);
}

// Another visit clicked while an operation is open: the boxes keep what was typed, the mode
// buttons stay off, and Ok writes the visit the operation began on (a new one when adding).
TEST_F(VisitasCliente, OtraFilaElegidaConUnaOperacionAbierta)
{
    struct Caso {
        const char* boton;
        const char* quedaA;   // the visit the operation began on, afterwards
    } casos[] = {
        {"cmdAgrego", "24|Motivo|1|obs|3|2|detalle A|2026-07-01"},
        {"cmdModifico", "24|Capacitación|1|llevar manual|4|2|detalle A|2026-09-14"},
        {"cmdRepro", "24|Motivo|1|llevar manual|4|2|detalle A|2026-09-14"},
        {"cmdConfirmo", "24|Motivo|2|obs|3|2|hecho|2026-07-01"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.boton);
        sql("DELETE FROM Visitas");
        const int a = visita(5, 1, QDate(2026, 7, 1), "detalle A");
        const int b = visita(5, 1, QDate(2026, 7, 8));
        sql("UPDATE Visitas SET Vis_Motivo = 'Instalar', Vis_Hora = '6', Vis_EstMotivo = '' WHERE Vis_Id = " + QString::number(b));
        const bool agrega = QString(c.boton) == "cmdAgrego";
        abrir(5, [&](frmVisita1* w) {
            clicEn(w, a);
            // "Desea modificar la visita ?", then no mail
            dialogos.respuestas = QString(c.boton) == "cmdModifico" ? std::deque<int>{ui::vbYes, ui::vbNo}
                                                                    : std::deque<int>{ui::vbNo};
            prueba::VentanaPrueba::boton(w, c.boton)->click();
            ASSERT_TRUE(w->cmdOk->isEnabled());
            tipear(w);
            const QStringList cajas = cajasDe(w);
            clicEn(w, b);
            EXPECT_EQ(w->grd1->texto("Id"), QString::number(b));
            EXPECT_EQ(cajasDe(w), cajas);
            EXPECT_FALSE(w->frmBoton->isEnabled());
            EXPECT_TRUE(w->cmdOk->isEnabled());
            w->cmdOk->click();
            EXPECT_TRUE(w->frmBoton->isEnabled());
        });
        EXPECT_EQ(guardada(a), QString::fromUtf8(c.quedaA));
        EXPECT_EQ(guardada(b), "24|Instalar|1||6|2||2026-07-08");
        EXPECT_EQ(valor("SELECT count(*) FROM Visitas").toInt(), agrega ? 3 : 2);
        if (agrega)
            EXPECT_EQ(guardada(valor("SELECT max(Vis_Id) FROM Visitas").toInt()),
                      QString::fromUtf8("20|Capacitación|1|llevar manual|4|1||2026-09-14"));
    }
}

// Every way out of an open operation leaves the list usable: a refused Ok keeps the operation
// and what was typed until "Cancelar"; a save that cannot begin keeps them too, to be
// cancelled; afterwards a click shows its visit and the mode buttons work on it.
TEST_F(VisitasCliente, SalidasDeUnaOperacionAbierta)
{
    const int a = visita(5, 1, QDate(2026, 7, 1));
    const int b = visita(5, 1, QDate(2026, 7, 8));
    auto usable = [&](frmVisita1* w) {
        clicEn(w, b);
        EXPECT_EQ(w->fecFecha->date(), QDate(2026, 7, 8));
        EXPECT_EQ(w->txtMotivo->text(), "Motivo");
        EXPECT_TRUE(w->frmBoton->isEnabled());
        EXPECT_FALSE(w->Frame2->isEnabled());
        clicEn(w, a);
        EXPECT_EQ(w->fecFecha->date(), QDate(2026, 7, 1));
    };
    abrir(5, [&](frmVisita1* w) {
        // a blank reason refused: the operation stays, a click changes nothing
        w->cmdAgrego->click();
        tipear(w);
        w->txtMotivo->setText("  ");
        dialogos.limpiar();
        w->cmdOk->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"Falta ingresar el motivo de la visita"});
        clicEn(w, b);
        EXPECT_EQ(w->fecFecha->date(), QDate(2026, 9, 14));
        EXPECT_EQ(w->txtMotivo->text(), "  ");
        EXPECT_TRUE(w->cmdOk->isEnabled());
        w->cmdCance->click();
        usable(w);
    });
    // a save that cannot begin, adding and modifying alike
    // the store's first line: an insert stores nothing, an update not the visit
    const std::pair<const char*, const char*> casos[] = {{"cmdAgrego", "No se grabó nada."},
                                                         {"cmdModifico", "No se grabó la visita."}};
    for (const auto& [boton, propio] : casos) {
        SCOPED_TRACE(boton);
        prueba::GrabacionImposible imposible;
        ASSERT_TRUE(imposible.preparada());
        abrir(5, [&](frmVisita1* w) {
            clicEn(w, a);
            dialogos.respuestas = {ui::vbYes};   // "Desea modificar la visita ?"
            prueba::VentanaPrueba::boton(w, boton)->click();
            tipear(w);
            ASSERT_TRUE(imposible.impedir());
            dialogos.limpiar();
            w->cmdOk->click();
            imposible.comprobar(dialogos.mensajes(), QString::fromUtf8(propio));
            tipeado(w);
            EXPECT_TRUE(w->cmdOk->isEnabled());
            clicEn(w, b);
            tipeado(w);
            w->cmdCance->click();
            usable(w);
        });
    }
    EXPECT_EQ(guardada(a), "24|Motivo|1|obs|3|2||2026-07-01");
    EXPECT_EQ(guardada(b), "24|Motivo|1|obs|3|2||2026-07-08");
    EXPECT_EQ(valor("SELECT count(*) FROM Visitas").toInt(), 2);
}

// The customer picker during an operation: closed without a choice, the operation goes on with
// what was typed; another customer, even one without visits, ends it and the mode buttons work.
TEST_F(VisitasCliente, ElBuscadorDeClientesConUnaOperacionAbierta)
{
    const int a = visita(5, 1, QDate(2026, 7, 1));
    abrir(5, [&](frmVisita1* w) {
        clicEn(w, a);
        w->cmdAgrego->click();
        tipear(w);
        ui::fijarGuionModal([](ui::Formulario* f) { if (f->objectName() == "frmQueCli") ClienteBuscado = 0; });
        w->cmdCambioCli->click();
        tipeado(w);
        EXPECT_TRUE(w->cmdOk->isEnabled());
        EXPECT_FALSE(w->frmBoton->isEnabled());
        dialogos.respuestas = {ui::vbNo};   // no mail
        w->cmdOk->click();
        ASSERT_EQ(w->grd1->Rows(), 2);

        dialogos.respuestas = {ui::vbYes};
        w->cmdModifico->click();
        ASSERT_TRUE(w->cmdOk->isEnabled());
        w->txtEstMotivo->setText("otro texto");
        ui::fijarGuionModal([](ui::Formulario* f) { if (f->objectName() == "frmQueCli") ClienteBuscado = 6; });
        w->cmdCambioCli->click();   // "No hay visitas"
        ui::fijarGuionModal(nullptr);
        EXPECT_EQ(w->grd1->Rows(), 0);
        EXPECT_FALSE(w->Frame2->isEnabled());
        EXPECT_TRUE(w->frmBoton->isEnabled());
        w->cmdAgrego->click();
        EXPECT_EQ(w->lblQue->text(), "Agrego");
        EXPECT_TRUE(w->cmdOk->isEnabled());
    });
    EXPECT_EQ(guardada(a), "24|Motivo|1|obs|3|2||2026-07-01");
    EXPECT_EQ(guardada(valor("SELECT max(Vis_Id) FROM Visitas").toInt()),
              QString::fromUtf8("20|Capacitación|1|llevar manual|4|1||2026-09-14"));
}
