/*
 * Shows a task list filtered by completion and by owner, marks the selected task as completed, and
 * opens a dialog that adds a new one. Form_Load sets the default filters and starts the timer;
 * Recargar builds the rows, and activation, the search button, the timer and both task actions
 * lead to it. While it works, recargando_ makes timer ticks pass without effect. The dialog checks
 * what was typed, stores it through its own clsTareas and closes once stored, so the list learns
 * of a new task by reading the table again.
 */
#include "agenda/frmTareas.h"
#include "platform/reloj.h"
#include "platform/ui/temporizador.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/filarecordada.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmTareas);
QEL_VENTANA(frmTareaAgregar);

namespace frmtareas_ {

// The parent matters here: Qt makes radio buttons under one parent exclude each other, so the view
// options in Frame1 and the owner options in Frame3 keep separate choices.
QRadioButton* opcion(QWidget* padre, const QString& nombre, const QString& texto)
{
    auto* o = new QRadioButton(texto, padre);
    o->setObjectName(nombre);
    return o;
}

} // namespace frmtareas_

frmTareas::frmTareas()
{
    setObjectName("frmTareas");
    setCaption("Tareas");
    armar();
}

// Builds and connects the widgets but picks no filter and reads no data; Form_Load does the first
// and Recargar the second.
void frmTareas::armar()
{
    auto* raiz = new QVBoxLayout(this);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    ui::ColumnaGrilla completa{"Completa", "Completa", 900};
    completa.check = true;
    // Recargar passes its cells by position in this same order, so a column added or moved here
    // needs the same change there. The "Id" key is also used to hide the column, to remember the
    // chosen row and to mark a task.
    grd1->definirColumnas({completa, {"Vence", "Vence", 1100}, {"Tarea", "Tarea", 3500}, {"Usuario", "Usuario", 1300},
                           {"Alta", "Alta", 1700}, {"Id", "Id", 600}, {"Propietario", "Propietario", 1300}});
    raiz->addWidget(grd1, 1);

    auto* filtros = new QHBoxLayout;
    auto* Frame1 = new QGroupBox("Ver Tareas", this);
    auto* l1 = new QHBoxLayout(Frame1);
    const char* vistas[] = {"Todas", "Completadas", "NO Completadas"};
    for (int i = 0; i < 3; ++i) l1->addWidget(optVer[i] = frmtareas_::opcion(Frame1, QString("optVer%1").arg(i), vistas[i]));
    filtros->addWidget(Frame1);
    auto* Frame3 = new QGroupBox("Propietario", this);
    auto* l3 = new QHBoxLayout(Frame3);
    l3->addWidget(optProp[0] = frmtareas_::opcion(Frame3, "optProp0", "Todos"));
    l3->addWidget(optProp[1] = frmtareas_::opcion(Frame3, "optProp1", "Solo de..."));
    cboUsuario = new ui::ComboLista(Frame3);
    cboUsuario->setObjectName("cboUsuario");
    // Each item is added as code, SeparadorCampos and name, in this column order; Recargar needs
    // Value() to give the code.
    cboUsuario->definirColumnas({"Cod", "Usuario"}, 1, 0);
    cboUsuario->setMinimumWidth(160);
    l3->addWidget(cboUsuario);
    filtros->addWidget(Frame3);
    cmdBuscar = ui::Boton(this, "cmdBuscar", "Buscar");
    filtros->addWidget(cmdBuscar);
    raiz->addLayout(filtros);

    auto* abajo = new QHBoxLayout;
    auto* Frame2 = new QGroupBox(this);
    auto* l2 = new QHBoxLayout(Frame2);
    l2->addWidget(cmdAgregar = ui::Boton(Frame2, "cmdAgregar", "Agregar Tarea"));
    l2->addWidget(cmdMarcar = ui::Boton(Frame2, "cmdMarcar", "Marcar Completada"));
    abajo->addWidget(Frame2);
    abajo->addStretch(1);
    abajo->addWidget(cmdCerrar = ui::Boton(this, "cmdCerrar", "Cerrar"));
    raiz->addLayout(abajo);
    setTabulacionVisible(true);

    // clicked answers the user's clicks and not setChecked, so Form_Load has to disable the combo
    // itself. Neither owner option reloads the list: the choice counts from the next Recargar.
    QObject::connect(optProp[0], &QRadioButton::clicked, this, [this] { cboUsuario->setEnabled(false); });
    QObject::connect(optProp[1], &QRadioButton::clicked, this, [this] {
        cboUsuario->setEnabled(true);
        cboUsuario->setFocus();
    });
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { Recargar(); });
    QObject::connect(cmdMarcar, &QPushButton::clicked, this, [this] {
        // a reload keeps no row once the user's has left the list: he picks the next himself
        const auto id = grd1->Row() < 0 ? std::nullopt : EnteroDeTexto(grd1->texto("Id"));
        // With no current row, or an Id that is not a number, nothing is marked.
        if (!id) {
            ui::MsgBox("Elija en la lista la tarea que quiere marcar como completada.", ui::vbExclamation);
            return;
        }
        tareas_.MarcarCompletada(*id);
        Recargar();
    });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] {
        ui::Mostrar("frmTareaAgregar", ui::Modo::Modal, this);
        // Runs whether the dialog stored a task or was cancelled.
        Recargar();
    });
    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { Unload(); });
    QObject::connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void frmTareas::Form_Load()
{
    marco()->resize(ui::Pixeles(9765, logicalDpiX()), ui::Pixeles(4005, logicalDpiY()));
    CentrarForm(this);
    // The list opens on pending tasks of every owner: these two choices give MisTareas the values
    // 2 and 0.
    optVer[2]->setChecked(true);
    optProp[0]->setChecked(true);
    cboUsuario->setEnabled(false);
    grd1->setCaption("Tareas");
    grd1->ocultarColumna("Id");
    cmdMarcar->setEnabled(false);
    Timer1.start(60000);
    if (bd::RS rs = usuarios_.getUsuarios("", "User_Nombre"))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboUsuario->AddItem(rs->campo("User_Id").texto() + SeparadorCampos + rs->campo("User_Nombre").texto());
    // The combo is disabled at this point but already holds the current user, so a click on "Solo
    // de..." proposes his own tasks.
    cboUsuario->setValue(QString::number(IdUsuario));
}

void frmTareas::Form_Activate()
{
    restaurar();
    Recargar();
}

bool frmTareas::tickPermitido() const { return !recargando_ && ui::tickPermitido(); }

void frmTareas::Timer1_Timer()
{
    if (tickPermitido()) Recargar();
}

void frmTareas::Recargar()
{
    recargando_ = true;
    // the task the user chose stays chosen: "Marcar Completada" marks the one he sees selected
    ui::FilaRecordada elegida(grd1, "Id");
    grd1->RemoveAll();
    grd1->setCaption("Tareas");
    cmdMarcar->setEnabled(false);
    int propietario = 0;
    if (optProp[1]->isChecked()) {
        const auto cod = EnteroDeTexto(cboUsuario->Value());
        if (!cod) {
            // Every way out has to lower the flag: left up here, it would make tickPermitido
            // refuse all later ticks.
            recargando_ = false;
            ui::MsgBox("Elija el usuario que agregó las tareas", ui::vbExclamation);
            return;
        }
        propietario = *cod;
    }
    // 1 asks for completed tasks, 2 for those not completed and 0 for both, following the
    // positions of the optVer buttons.
    const int ver = optVer[1]->isChecked() ? 1 : optVer[2]->isChecked() ? 2 : 0;
    if (bd::RS rs = tareas_.MisTareas(IdUsuario, ver, propietario)) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const QDate vence = rs->campo("Tar_Vence").fecha();
            const QDateTime alta = rs->campo("Tar_Alta").fechaHora();
            // The check column takes "1" or "0". A missing due date or creation time gives an
            // empty cell.
            grd1->agregarFila({rs->campo("Tar_Estado").booleano() ? "1" : "0",
                               vence.isValid() ? vence.toString(FormatoFechaCorta()) : QString(), rs->campo("Tar_Desc").texto(),
                               rs->campo("User_Nombre").texto(),
                               alta.isValid() ? alta.toString(FormatoFechaCorta() + " HH:mm:ss") : QString(),
                               rs->campo("Tar_Id").texto(), rs->campo("Propietario").texto()});
        }
        grd1->setCaption(QString::number(grd1->Rows()) + " Tareas");
        cmdMarcar->setEnabled(grd1->Rows() > 0);
    }
    recargando_ = false;
}

frmTareaAgregar::frmTareaAgregar()
{
    setObjectName("frmTareaAgregar");
    setCaption("Agregar Tarea");
    auto* raiz = new QGridLayout(this);
    fecVence = ui::CajaFecha(this, "fecVence");
    fecVence->setDateRange(QDate(1980, 1, 1), QDate(2050, 12, 31));
    txtDesc = new QPlainTextEdit(this);
    txtDesc->setObjectName("txtDesc");
    txtDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cboUsuario = new ui::ComboLista(this);
    cboUsuario->setObjectName("cboUsuario");
    cboUsuario->definirColumnas({"Cod", "Usuario"}, 1, 0);
    cmdAgregar = ui::Boton(this, "cmdAgregar", "Agregar");
    cmdCancelar = ui::Boton(this, "cmdCancelar", "Cancelar");
    raiz->addWidget(new QLabel("Vence:", this), 0, 0);
    raiz->addWidget(fecVence, 0, 1);
    raiz->addWidget(new QLabel("Descripción:", this), 1, 0);
    raiz->addWidget(txtDesc, 1, 1);
    raiz->addWidget(new QLabel("Usuario:", this), 2, 0);
    raiz->addWidget(cboUsuario, 2, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(cmdAgregar);
    b->addWidget(cmdCancelar);
    raiz->addLayout(b, 3, 0, 1, 2);
    setTabulacionVisible(true);
    // at most 100 characters, as the column holds
    QObject::connect(txtDesc, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = txtDesc->toPlainText();
        if (t.size() > 100) {
            // setPlainText emits textChanged again; the nested call finds exactly 100 characters
            // and stops. A paste that makes 130 characters loses the last 30. The cursor then goes
            // to the end because setPlainText puts it back at the start.
            txtDesc->setPlainText(t.left(100));
            txtDesc->moveCursor(QTextCursor::End);
        }
    });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmTareaAgregar::Form_Load()
{
    cboUsuario->RemoveAll();
    if (bd::RS rs = usuarios_.getUsuarios("", "User_Id")) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboUsuario->AddItem(rs->campo("User_Id").texto() + SeparadorCampos + rs->campo("User_Nombre").texto());
        cboUsuario->AddItem("0" + SeparadorCampos + "Todos");
    } else {
        ui::MsgBox("No pude leer tabla de Usuarios", ui::vbExclamation);
    }
    fecVence->setDate(reloj::hoy());
    cboUsuario->setText(NombreUsuario);
}

// Checks the text and the user, copies the boxes into tareas_ and stores the task. Blank text is
// refused, but accepted text is kept as typed, outer spaces included.
void frmTareaAgregar::cmdAgregar_Click()
{
    if (txtDesc->toPlainText().trimmed().isEmpty()) {
        ui::MsgBox("Falta ingresar el texto", ui::vbExclamation);
        txtDesc->setFocus();
        return;
    }
    const auto usuario = EnteroDeTexto(cboUsuario->Value());
    if (!usuario) {
        ui::MsgBox("Elija el usuario de la tarea", ui::vbExclamation);
        cboUsuario->setFocus();
        return;
    }
    tareas_.Usuario = *usuario;
    // The due date carries no time of day and is stored as midnight, while Alta keeps the current
    // time.
    tareas_.Vence = QDateTime(fecVence->date(), QTime(0, 0));
    tareas_.Alta = reloj::ahora();
    tareas_.Desc = txtDesc->toPlainText();
    tareas_.Estado = false;
    tareas_.Propietario = IdUsuario;
    // Created before addTarea so that it covers the messages shown during the save; the general
    // error appears only when none was given.
    const marco::YaDicho dicho;
    if (!tareas_.addTarea()) {
        // the window stays with the task as typed, to save again
        if (!dicho()) ui::MsgBox("Se produjo un error al dar de alta la tarea", ui::vbExclamation);
        return;
    }
    Unload();
}
