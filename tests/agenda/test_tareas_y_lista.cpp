// The task list with its add dialog, and the office's visits list with the schedule mail.
#include "agenda/agendaprueba.h"
#include "agenda/frmTareas.h"
#include "agenda/frmVisita.h"
#include "common/smtpprueba.h"
#include "common/ventanaprueba.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {
const QString kElegirTarea = QStringLiteral("Elija en la lista la tarea que quiere marcar como completada.");
} // namespace

class TareasVentana : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        for (auto [id, nombre] : {std::pair{3, "Ana"}, {7, "Beto"}, {9, "Carla"}})
            sql("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (" + QString::number(id) + ", '" + nombre + "')");
        IdUsuario = 7;
        NombreUsuario = "Beto";
    }
    void TearDown() override
    {
        NombreUsuario.clear();
        VentanaPrueba::TearDown();
    }
    void tarea(int usuario, int propietario, const QDate& vence, bool completa, const QString& desc)
    {
        sql("INSERT INTO Tareas (Tar_Usuario, Tar_Vence, Tar_Alta, Tar_Desc, Tar_Estado, Tar_Propietario) VALUES ("
            + QString::number(usuario) + ", " + bd::Fecha(vence) + ", " + bd::Fecha(QDate(2026, 1, 2)) + ", " + bd::Texto(desc) + ", "
            + (completa ? "1" : "0") + ", " + QString::number(propietario) + ")");
    }
    // Beto's list of three open tasks, the third one ("Renovar dominio", due first) chosen.
    frmTareas* conRenovarElegida()
    {
        tarea(7, 3, QDate(2026, 3, 9), false, "Llamar a Estudio Paz");
        tarea(0, 3, QDate(2026, 3, 5), false, "Enviar presupuesto a Lumbra");
        tarea(7, 9, QDate(2026, 3, 1), false, "Renovar dominio");
        frmTareas* w = abrirTareas();
        EXPECT_EQ(w->grd1->Rows(), 3);
        if (w->grd1->Rows() != 3) return nullptr;
        w->grd1->setRow(2);
        return w;
    }
    static QStringList tareas(frmTareas* w)
    {
        QStringList l;
        for (int r = 0; r < w->grd1->Rows(); ++r)
            l << w->grd1->celda(r, "Completa") + " " + w->grd1->celda(r, "Tarea") + " " + w->grd1->celda(r, "Usuario");
        return l;
    }
    frmTareas* abrirTareas()
    {
        auto* w = dynamic_cast<frmTareas*>(abrir("frmTareas"));
        prueba::requerir(w, "frmTareas");
        w->Recargar();
        return w;
    }
    // "Agregar Tarea" with the dialog's script.
    void agregar(frmTareas* w, const std::function<void(frmTareaAgregar*)>& guion)
    {
        ui::fijarGuionModal([&](ui::Formulario* f) {
            if (auto* d = dynamic_cast<frmTareaAgregar*>(f)) guion(d);
        });
        w->cmdAgregar->click();
        ui::fijarGuionModal(nullptr);
    }
};

TEST_F(TareasVentana, VistasPropietarioYMarca)
{
    tarea(0, 3, QDate(2026, 3, 1), false, "para todos");
    tarea(7, 9, QDate(2026, 3, 9), false, "de Carla");
    tarea(7, 3, QDate(2026, 3, 5), true, "hecha");
    tarea(3, 7, QDate(2026, 3, 7), false, "para Ana");
    frmTareas* w = abrirTareas();
    EXPECT_TRUE(w->optVer[2]->isChecked());
    EXPECT_TRUE(w->grd1->columnaOculta(w->grd1->indiceColumna("Id")));
    EXPECT_EQ(tareas(w), QStringList({"0 de Carla Beto", "0 para todos Todos"}));
    EXPECT_EQ(w->grd1->Caption(), "2 Tareas");
    EXPECT_TRUE(w->cmdMarcar->isEnabled());

    // the view counts from the next reload
    w->optVer[0]->click();
    EXPECT_EQ(tareas(w).size(), 2);
    w->cmdBuscar->click();
    EXPECT_EQ(tareas(w), QStringList({"0 de Carla Beto", "1 hecha Beto", "0 para todos Todos"}));
    w->optVer[1]->click();
    w->optProp[1]->click();
    EXPECT_TRUE(w->cboUsuario->isEnabled());
    EXPECT_EQ(w->cboUsuario->Value(), "7");
    w->cboUsuario->setValue("3");
    w->cmdBuscar->click();
    EXPECT_EQ(tareas(w), QStringList({"1 hecha Beto"}));

    w->optVer[0]->click();
    w->optProp[0]->click();
    w->cmdBuscar->click();
    w->grd1->setRow(0);
    w->cmdMarcar->click();
    EXPECT_EQ(valor("SELECT Tar_Estado FROM Tareas WHERE Tar_Desc = 'de Carla'").toInt(), 1);
    EXPECT_EQ(tareas(w)[0], "1 de Carla Beto");

    // nobody in the owner combo: refused, not all owners
    w->cboUsuario->setCurrentIndex(-1);
    w->optProp[1]->click();
    dialogos.limpiar();
    w->cmdBuscar->click();
    EXPECT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_FALSE(w->cmdMarcar->isEnabled());
}

TEST_F(TareasVentana, AgregarTarea)
{
    frmTareas* w = abrirTareas();
    EXPECT_EQ(w->grd1->Caption(), "Tareas");
    EXPECT_FALSE(w->cmdMarcar->isEnabled());
    agregar(w, [&](frmTareaAgregar* d) {
        EXPECT_EQ(d->cboUsuario->Text(), "Beto");
        EXPECT_EQ(d->cboUsuario->Rows(), 4);
        EXPECT_EQ(d->fecVence->date(), reloj::hoy());
        d->txtDesc->setPlainText("   ");
        d->cmdAgregar->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"Falta ingresar el texto"});
        d->txtDesc->setPlainText(QString(120, 'x'));
        EXPECT_EQ(d->txtDesc->toPlainText().size(), 100);
        d->txtDesc->setPlainText("Llamar a Lumbra");
        d->cboUsuario->setValue("0");
        d->fecVence->setDate(QDate(2026, 4, 30));
        d->cmdAgregar->click();
    });
    EXPECT_EQ(valor("SELECT count(*) FROM Tareas WHERE Tar_Desc = 'Llamar a Lumbra' AND Tar_Usuario = 0 AND Tar_Propietario = 7 "
                    "AND Tar_Estado = 0").toInt(), 1);
    EXPECT_EQ(tareas(w), QStringList({"0 Llamar a Lumbra Todos"}));

    // no users read: a warning, and "Agregar" refuses to store a task for nobody
    sql("DELETE FROM Usuarios");
    dialogos.limpiar();
    agregar(w, [&](frmTareaAgregar* d) {
        EXPECT_EQ(d->cboUsuario->Rows(), 0);
        d->txtDesc->setPlainText("otra");
        d->cmdAgregar->click();
    });
    EXPECT_EQ(dialogos.mensajes(), QStringList({"No pude leer tabla de Usuarios", "Elija el usuario de la tarea"}));
    EXPECT_EQ(valor("SELECT count(*) FROM Tareas").toInt(), 1);
}

TEST_F(TareasVentana, ElRelojNoEntraEnUnModal)
{
    frmTareas* w = abrirTareas();
    EXPECT_TRUE(w->Timer1.isActive());
    EXPECT_EQ(w->Timer1.interval(), 60000);
    tarea(0, 3, QDate(2026, 3, 1), false, "nueva");
    {
        QDialog modal;
        modal.setModal(true);
        modal.show();
        ui::DoEvents();
        w->Timer1_Timer();
        EXPECT_EQ(w->grd1->Rows(), 0);
    }
    ui::DoEvents();
    w->Timer1_Timer();
    EXPECT_EQ(w->grd1->Rows(), 1);
}

// The list re-read by its minute tick or by coming back to the window keeps the task the user
// chose, though a task added meanwhile moves it down: "Marcar Completada" marks that task.
TEST_F(TareasVentana, LaRecargaConservaLaTareaElegida)
{
    const std::function<void(frmTareas*)> recargas[] = {[](frmTareas* w) { w->Timer1_Timer(); },
                                                        [](frmTareas* w) { w->Form_Activate(); }};
    for (const auto& recargar : recargas) {
        sql("DELETE FROM Tareas");
        frmTareas* w = conRenovarElegida();
        ASSERT_TRUE(w);
        // Ana adds a task due later, listed first
        tarea(0, 3, QDate(2026, 3, 20), false, "Cobrar a Paz");
        recargar(w);
        ASSERT_EQ(w->grd1->Rows(), 4);
        EXPECT_EQ(w->grd1->texto("Tarea"), "Renovar dominio");
        w->cmdMarcar->click();
        EXPECT_EQ(valor("SELECT Tar_Desc FROM Tareas WHERE Tar_Estado = 1").toString(), "Renovar dominio");
        EXPECT_EQ(valor("SELECT count(*) FROM Tareas WHERE Tar_Estado = 1").toInt(), 1);
        // the marked task leaves the list of open ones, and no other is chosen in its place, by
        // this reload or the next tick
        EXPECT_EQ(w->grd1->Rows(), 3);
        EXPECT_EQ(w->grd1->Row(), -1);
        w->Timer1_Timer();
        EXPECT_EQ(w->grd1->Row(), -1);
        prueba::cerrarVentanas();
        ui::fijarTerminar([this](int) { ++terminado; });
        IdUsuario = 7;
    }
}

// The task the user chose leaves the list before he presses "Marcar Completada": another
// workstation completed it and the minute tick read the list again, or his own press completed it
// and he presses again. No other task is chosen for him, so the press marks none and asks him to
// pick one.
TEST_F(TareasVentana, LaTareaElegidaQueSeFueNoDejaOtraElegida)
{
    frmTareas* w = conRenovarElegida();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->grd1->texto("Tarea"), "Renovar dominio");
    // Ana completes it at her desk; Beto's list is read again by its tick
    sql("UPDATE Tareas SET Tar_Estado = 1 WHERE Tar_Desc = 'Renovar dominio'");
    w->Timer1_Timer();
    ASSERT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->grd1->Row(), -1);
    dialogos.limpiar();
    w->cmdMarcar->click();
    EXPECT_EQ(valor("SELECT count(*) FROM Tareas WHERE Tar_Estado = 1").toInt(), 1);
    EXPECT_EQ(dialogos.mensajes(), QStringList{kElegirTarea});

    // he chooses one and presses twice: the second press marks nothing more, and says so
    w->grd1->setRow(1);
    ASSERT_EQ(w->grd1->texto("Tarea"), "Enviar presupuesto a Lumbra");
    dialogos.limpiar();
    w->cmdMarcar->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    w->cmdMarcar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{kElegirTarea});
    EXPECT_EQ(valor("SELECT Tar_Desc FROM Tareas WHERE Tar_Estado = 0").toString(), "Llamar a Estudio Paz");
    EXPECT_EQ(w->grd1->Rows(), 1);
}

// Ana completes Beto's chosen task at her workstation. No reload chooses another for him, not
// the first nor any later tick, not a tick whose read fails and empties the list, not the one
// after it: "Marcar Completada" marks nothing until he picks a task, and then the one he picked.
TEST_F(TareasVentana, NingunaRecargaEligeOtraTareaPorLaQueSeFue)
{
    frmTareas* w = conRenovarElegida();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->grd1->texto("Tarea"), "Renovar dominio");
    sql("UPDATE Tareas SET Tar_Estado = 1 WHERE Tar_Desc = 'Renovar dominio'");
    for (int tick = 1; tick <= 2; ++tick) {
        w->Timer1_Timer();
        ASSERT_EQ(w->grd1->Rows(), 2) << "tick " << tick;
        EXPECT_EQ(w->grd1->Row(), -1) << "tick " << tick;
    }
    // the list taking the focus back (a dialog closed over it) chooses nothing either
    QFocusEvent foco(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w->grd1->tabla(), &foco);
    w->Timer1_Timer();
    EXPECT_EQ(w->grd1->Row(), -1);
    // a tick whose read fails empties the list; the next one lists the tasks again
    sql("ALTER TABLE Tareas RENAME TO Tareas_fuera");
    w->Timer1_Timer();
    EXPECT_EQ(w->grd1->Rows(), 0);
    sql("ALTER TABLE Tareas_fuera RENAME TO Tareas");
    w->Timer1_Timer();
    ASSERT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->grd1->Row(), -1);
    dialogos.limpiar();
    w->cmdMarcar->click();
    EXPECT_EQ(valor("SELECT count(*) FROM Tareas WHERE Tar_Estado = 1").toInt(), 1) << "nothing more marked";
    EXPECT_EQ(dialogos.mensajes(), QStringList{kElegirTarea});

    // his pick stays chosen through a failed tick, and is the one marked
    w->grd1->setRow(1);
    ASSERT_EQ(w->grd1->texto("Tarea"), "Enviar presupuesto a Lumbra");
    sql("ALTER TABLE Tareas RENAME TO Tareas_fuera");
    w->Timer1_Timer();
    sql("ALTER TABLE Tareas_fuera RENAME TO Tareas");
    tarea(7, 3, QDate(2026, 3, 30), false, "Cobrar a Paz");
    w->Form_Activate();
    ASSERT_EQ(w->grd1->Rows(), 3);
    EXPECT_EQ(w->grd1->texto("Tarea"), "Enviar presupuesto a Lumbra");
    w->cmdMarcar->click();
    EXPECT_EQ(valor("SELECT count(*) FROM Tareas WHERE Tar_Estado = 1").toInt(), 2);
    EXPECT_EQ(valor("SELECT Tar_Estado FROM Tareas WHERE Tar_Desc = 'Enviar presupuesto a Lumbra'").toInt(), 1);
}

class ListaVisitas : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Mail, User_Activo, User_SopoSeg) VALUES (20, 'Ana', 'ana@qel.test', 1, 1)");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Mail, User_Activo, User_SopoSeg) VALUES (24, 'Beto', 'No encuentro', 1, 1)");
        sql(agendaprueba::InsertCliente(5, "Lumbra SA", "4555-1234"));
        sql(agendaprueba::InsertCliente(6, "Otro SRL"));
        config::escribir("Visitas/CopiaMailVisitas", "oficina@qel.test");
    }
    void visita(int cliente, int dias, int estado, const QString& visitante, int hora = 3)
    {
        sql("INSERT INTO Visitas (Vis_Cliente, Vis_Fecha, Vis_Visitante, Vis_Motivo, Vis_Estado, Vis_EstMotivo, Vis_Hora, "
            "Vis_Duracion, Vis_Envio) VALUES (" + QString::number(cliente) + ", " + bd::Fecha(reloj::hoy().addDays(dias))
            + ", " + bd::Texto(visitante) + ", 'm', " + QString::number(estado) + ", 'obs" + QString::number(dias) + "', '"
            + QString::number(hora) + "', 0, 0)");
    }
    static QStringList filas(frmVisita* w)
    {
        QStringList l;
        for (int r = 0; r < w->grd1->Rows(); ++r)
            l << w->grd1->celda(r, "Clientes") + ":" + w->grd1->celda(r, "EstMotivo") + ":" + w->grd1->celda(r, "Visitas");
        return l;
    }
};

TEST_F(ListaVisitas, AperturaYFiltros)
{
    visita(5, -4, 1, "20");
    visita(5, -3, 2, "20");
    visita(6, 5, 3, "24");
    visita(5, 11, 1, "24");
    visita(5, 12, 1, "20");
    visita(6, -100, 2, "20");
    auto* w = dynamic_cast<frmVisita*>(abrir("frmVisita"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(filas(w), QStringList({"5:obs-3:1", "6:obs5:1", "5:obs11:1"}));
    EXPECT_EQ(w->grd1->Caption(), "Cantidad de Registros: 3");
    EXPECT_EQ(w->grd1->celda(1, "Estado"), "Suspendida");
    EXPECT_EQ(w->grd1->celda(1, "Duracion"), "No informada");
    EXPECT_EQ(w->grd1->celda(1, "Nombre"), "Otro SRL");
    EXPECT_EQ(w->cboVisitante->Value(), "20");
    EXPECT_FALSE(w->cboVisitante->isEnabled());
    EXPECT_EQ(w->cboEstado->Value(), "1");
    EXPECT_TRUE(w->cboEstado->isEnabled());

    w->optFecha[3]->click();   // the six months up to now
    EXPECT_EQ(filas(w), QStringList({"6:obs-100:1", "5:obs-4:1", "5:obs-3:1"}));
    w->optFecha[1]->click();   // the next seven days
    w->cboEstado->setValue("3");
    w->chkEst->click();   // off: state 3 only
    EXPECT_EQ(filas(w), QStringList({"6:obs5:1"}));
    w->chkEst->click();
    w->fecDesde->setDate(reloj::hoy().addDays(-3));
    w->fecHasta->setDate(reloj::hoy().addDays(11));

    struct Caso { QString cod, nombre; QStringList filas; QString mensaje; bool todosDespues; } casos[] = {
        {"6", "Lumbra", {"6:obs5:1"}, "", false},            // the code wins
        {"", "lumbra", {"5:obs-3:1", "5:obs11:1"}, "", false},
        {"", "Nadie", {}, "No hay visitas", false},          // nobody, not everybody
        {"", "  ", {"5:obs-3:1", "6:obs5:1", "5:obs11:1"}, "", true},
        {"x", "", {"5:obs-3:1", "6:obs5:1", "5:obs11:1"}, "", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE((c.cod + "/" + c.nombre).toStdString());
        w->chkCli->setChecked(false);
        w->txtCod->setText(c.cod);
        w->txtNombre->setText(c.nombre);
        dialogos.limpiar();
        w->cmdBuscar->click();
        EXPECT_EQ(filas(w), c.filas);
        EXPECT_EQ(dialogos.mensajes(), c.mensaje.isEmpty() ? QStringList{} : QStringList{c.mensaje});
        EXPECT_EQ(w->chkCli->isChecked(), c.todosDespues);
    }
    w->fecHasta->setDate(w->fecDesde->date().addDays(-1));
    dialogos.limpiar();
    w->cmdBuscar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("Rango de fechas inválido")});
    EXPECT_EQ(w->grd1->Rows(), 0);
}

TEST_F(ListaVisitas, MailDeAgenda)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(agendaprueba::IniciarSmtp(srv));
    visita(5, 1, 1, "20", 4);
    visita(6, 2, 1, "24");
    auto* w = dynamic_cast<frmVisita*>(abrir("frmVisita"));
    ASSERT_NE(w, nullptr);
    dialogos.limpiar();
    w->cmdMail->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No habilitado para todos los visitantes juntos"});
    EXPECT_EQ(srv.recibidos(), 0);

    // the grid shows everybody's visits; the mail takes the chosen visitor's only
    w->chkVis->setChecked(false);
    w->cboVisitante->setValue("20");
    dialogos.limpiar();
    w->cmdMail->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"mail ok"});
    ASSERT_EQ(srv.recibidos(), 1);
    const QJsonObject m = srv.mensaje(1);
    EXPECT_EQ(prueba::Cabecera(m, "To"), "ana@qel.test");
    EXPECT_EQ(prueba::Cabecera(m, "Cc"), "oficina@qel.test");
    EXPECT_EQ(prueba::Cabecera(m, "Subject"), "Visitas para Ana");
    const QString fecha = reloj::hoy().addDays(1).toString("dd/MM/yyyy");
    EXPECT_EQ(m["text"].toString().remove('\r'),
              "Ana:\n\nLumbra SA  para la fecha " + fecha + "  para la hora 10:30\nDomicilio: Corrientes 1234\nLocalidad: CABA\n"
              "telefono : 4555-1234\nC.P.A.   : C1043AAZ\nObserv   : obs1" + QString(66, '=') + "\n\n");

    // a visitor without a usable address: refused before sending
    w->cboVisitante->setValue("24");
    dialogos.limpiar();
    w->cmdMail->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("El visitante no tiene dirección de mail")});
    EXPECT_EQ(srv.recibidos(), 1);
}

// The schedule is the visitor's: it goes when one of the visitor's mailboxes takes it, whatever
// the office's copy or an old mailbox of the visitor did, and the caption names the refused one.
TEST_F(ListaVisitas, MailDelVisitanteConUnaCasillaRechazada)
{
    struct Caso {
        const char* nombre;
        QString mailAna, rechazada;
        QStringList sobre;
    } casos[] = {
        {"la copia de la oficina rechazada", "ana@qel.test", "oficina@qel.test", {"ana@qel.test"}},
        {"una casilla vieja de Ana rechazada", "ana.vieja@qel.test;ana@qel.test", "ana.vieja@qel.test",
         {"ana@qel.test", "oficina@qel.test"}},
    };
    visita(5, 1, 1, "20");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::ServidorSmtp srv;
        ASSERT_TRUE(agendaprueba::IniciarSmtp(srv, {"--reject", c.rechazada}));
        sql("UPDATE Usuarios SET User_Mail = '" + c.mailAna + "' WHERE User_Id = 20");
        auto* w = dynamic_cast<frmVisita*>(abrir("frmVisita"));
        ASSERT_NE(w, nullptr);
        w->chkVis->setChecked(false);
        dialogos.limpiar();
        w->cmdMail->click();
        EXPECT_TRUE(dialogos.mensajes().contains("mail ok")) << dialogos.mensajes().join(" | ").toStdString();
        ASSERT_EQ(srv.recibidos(), 1);
        QStringList rcpt;
        for (const auto& v : srv.mensaje(1)["rcpt_tos"].toArray()) rcpt << v.toString();
        EXPECT_EQ(rcpt, c.sobre);
        prueba::cerrarVentanas();
    }
}

TEST_F(ListaVisitas, MailRechazado)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(agendaprueba::IniciarSmtp(srv, {"--reject", "ana@qel.test"}));
    visita(5, 1, 1, "20");
    auto* w = dynamic_cast<frmVisita*>(abrir("frmVisita"));
    ASSERT_NE(w, nullptr);
    w->chkVis->setChecked(false);
    dialogos.limpiar();
    w->cmdMail->click();
    EXPECT_FALSE(dialogos.mensajes().contains("mail ok"));
    EXPECT_TRUE(w->Caption().startsWith("Error ")) << w->Caption().toStdString();
    EXPECT_TRUE(w->Caption().contains("ana@qel.test (550 5.1.1 mailbox unavailable)")) << w->Caption().toStdString();
    EXPECT_EQ(srv.recibidos(), 0);
}
