/*
 * Records a step on a call that the current user has taken up and settles the state the call is
 * left in. TomarYMostrar takes the call up and opens the window; Form_Activate then reads the call
 * named in Tag. The state buttons save the step through escribirPaso first and change the state
 * through marcar after it. Form_Unload puts the earlier state and holder back unless eleccion_ or
 * ajeno_ is set. State changes go through MarcarSiSigue, which is given the state and holder
 * expected, so that another workstation's change is not overwritten.
 */
#include "support/frmLlamadoDetalle.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include "shell/clsUsuario.h"
#include "shell/globales.h"
#include "support/Soporte.h"
#include "support/clsLlamados.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmLlamadoDetalle);

namespace frmllamadodetalle_ {
const char* const TITULO_ERROR = "ERROR DE ACTUALIZACION";

// A call changed at another workstation while this window held it, and how it stays.
QString cambiadoMientras(int id, int estado)
{
    const QString como = estado == clsLlamados::Cerrado  ? "queda cerrado."
                       : estado == clsLlamados::EnCurso ? "queda en curso para él."
                                                        : "queda como lo dejaron.";
    return QString("Mientras estaba abierto, el llamado %1 ").arg(id) + clsLlamados::CambioAjeno(estado) + ": " + como;
}
} // namespace frmllamadodetalle_

frmLlamadoDetalle::frmLlamadoDetalle()
{
    setCaption("Detalle de Llamado");
    auto* raiz = new QVBoxLayout(this);

    auto* fraLlamado = new QGroupBox("Datos del Llamado", this);
    auto* datos = new QFormLayout(fraLlamado);
    auto etiqueta = [&](QLabel*& l, const char* nombre, const char* texto) {
        l = new QLabel(fraLlamado);
        l->setObjectName(nombre);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        datos->addRow(QString::fromUtf8(texto), l);
    };
    etiqueta(lblLlamNro, "lblLlamNro", "Número:");
    etiqueta(lblUsuarioAlta, "lblUsuarioAlta", "Atendió:");
    etiqueta(lblArea, "lblArea", "Area:");
    etiqueta(lblFecAlta, "lblFecAlta", "Fecha Alta:");
    etiqueta(lblAsunto, "lblAsunto", "Asunto:");
    auto* cli = new QHBoxLayout;
    lblCli = new QLabel(fraLlamado);
    lblCli->setObjectName("lblCli");
    lblCliNombre = new QLabel(fraLlamado);
    lblCliNombre->setObjectName("lblCliNombre");
    cli->addWidget(lblCli);
    cli->addWidget(lblCliNombre, 1);
    datos->addRow("Cliente:", cli);
    etiqueta(lblTelef, "lblTelef", "Teléfono:");
    raiz->addWidget(fraLlamado);

    auto* fraDetalle = new QGroupBox("Datos del Detalle", this);
    auto* det = new QFormLayout(fraDetalle);
    txtContacto = new QLineEdit(fraDetalle);
    txtContacto->setObjectName("txtContacto");
    ui::LimitarCaracteres(txtContacto, 30);
    det->addRow("Contacto:", txtContacto);
    cboDeriva = new ui::ComboLista(fraDetalle);
    cboDeriva->setObjectName("cboDeriva");
    cboDeriva->definirColumnas({"Cod", "Usuario"}, 1, 0);
    det->addRow("Derivado a:", cboDeriva);
    txtDetalle = new QPlainTextEdit(fraDetalle);
    txtDetalle->setObjectName("txtDetalle");
    txtDetalle->setTabChangesFocus(true);
    soporte::LimitarTexto(txtDetalle, 300);
    det->addRow("Detalle:", txtDetalle);
    raiz->addWidget(fraDetalle, 1);

    auto* botones = new QHBoxLayout;
    auto boton = [&](QPushButton*& b, const char* nombre, const char* texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        botones->addWidget(b);
    };
    boton(cmdMarcar, "cmdMarcar", "Marcar Completado");
    boton(cmdEnCurso, "cmdEnCurso", "Mantener en Curso");
    boton(cmdPendiente, "cmdPendiente", "Mantener Pendiente");
    boton(cmdCerrar, "cmdCerrar", "Cancelar");
    raiz->addLayout(botones);

    QObject::connect(cmdMarcar, &QPushButton::clicked, this, [this] { cmdMarcar_Click(); });
    QObject::connect(cmdEnCurso, &QPushButton::clicked, this, [this] { cmdEnCurso_Click(); });
    QObject::connect(cmdPendiente, &QPushButton::clicked, this, [this] { cmdPendiente_Click(); });
    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { cmdCerrar_Click(); });
    // Cancelar asks before anything typed goes
    setPreguntaPropia(true);
}

frmLlamadoDetalle::~frmLlamadoDetalle() = default;

clsLlamados& frmLlamadoDetalle::llamados()
{
    if (!llamados_) llamados_ = std::make_unique<clsLlamados>();
    return *llamados_;
}

// The write names the state and holder the opener read and is refused if the call no longer
// matches. A pending call opened by user 9 becomes in course for 9; if user 7 took it first, the
// result is Cambiado, a message is shown and no window opens.
bool frmLlamadoDetalle::TomarYMostrar(int id, int estado, int holder, ui::Formulario* abridor)
{
    {
        // taken up only while the call still stands as its opener read it: a close or a
        // take-up another workstation made meanwhile, or was still writing, stays
        clsLlamados l;
        using C = clsLlamados::Condicionado;
        const C r = l.MarcarSiSigue(id, IdUsuario, clsLlamados::EnCurso, estado, holder);
        if (r == C::Cambiado)
            ui::MsgBox(QString("El llamado %1 ").arg(id) + clsLlamados::CambioAjeno(l.Estado) + ": no se tomó.",
                       ui::vbExclamation);
        else if (r == C::Borrado)
            ui::MsgBox(QString("El llamado %1 se borró en otro puesto: no se tomó.").arg(id), ui::vbExclamation);
        // Fallo also ends here, without a message from this method.
        if (r != C::Hecho) return false;
    }
    auto* f = new frmLlamadoDetalle;
    // Tag and the previous values must be set before the window is shown: Form_Activate takes the
    // id from Tag, and Form_Unload needs the other two to put the call back.
    f->Tag = QString::number(id);
    f->EstadoPrevio = estado;
    f->HolderPrevio = holder;
    ui::MostrarVentana(f, ui::Modo::Modal, abridor);
    return true;
}

void frmLlamadoDetalle::Form_Load()
{
    marco()->resize(ui::Pixeles(9000, logicalDpiX()), ui::Pixeles(6500, logicalDpiY()));
    usuarios_ = std::make_unique<clsUsuario>();
    // Value "0" is the entry without addressee; escribirPaso then stores 0 in UserDerivado unless
    // another user is picked.
    if (soporte::LlenarUsuarios(cboDeriva, *usuarios_, "Sin Destinatario")) cboDeriva->setValue("0");
    else ui::MsgBox("No pude leer tabla de Usuarios", ui::vbExclamation);
}

void frmLlamadoDetalle::Form_Activate()
{
    // A Tag that is not a number gives 0, which skips the query and ends in the error message
    // below with the call's labels unfilled.
    id_ = soporte::Numero(Tag).value_or(0);
    detalle_ = false;
    eleccion_ = false;
    ajeno_ = false;
    lblLlamNro->setText(QString::number(id_));
    bd::RS rs = id_ > 0 ? llamados().getLlamado1("Ll_Id = " + QString::number(id_), "") : nullptr;
    if (!rs) {
        ui::MsgBox("Hubo un error al leer el llamado", ui::vbExclamation);
        return;
    }
    const QString area = soporte::AreaCorta(rs->campo("Ll_Area").entero());
    if (!area.isEmpty()) lblArea->setText(area);
    lblAsunto->setText(rs->campo("Ll_Asunto").texto());
    lblCli->setText(rs->campo("Ll_Cliente").texto());
    lblCliNombre->setText(rs->campo("CliNom").texto());
    lblFecAlta->setText(soporte::Momento(rs->campo("Ll_Fecha").fechaHora(), true));
    lblTelef->setText(rs->campo("Ll_Telefono").texto());
    lblUsuarioAlta->setText(rs->campo("User_Nombre").texto());
}

// Returns false both for a blank detail and for a failed save; the callers then stop, so the
// window stays open with the text typed. Trimming serves only the blank test: the text is saved
// with its spaces.
bool frmLlamadoDetalle::escribirPaso()
{
    if (txtDetalle->toPlainText().trimmed().isEmpty()) {
        ui::MsgBox("Ponete un detalle", ui::vbInformation, "FIERA !!!!!");
        txtDetalle->setFocus();
        return false;
    }
    detalle_ = true;
    clsLlamadosD paso;
    paso.Llamado = id_;
    paso.Contacto = txtContacto->text();
    paso.Descripcion = txtDetalle->toPlainText();
    paso.UserDerivado = cboDeriva->Value().toInt();
    // Created before the save so that dicho() can tell whether a message was already shown during
    // it; a second one for the same failure is then left out.
    const marco::YaDicho dicho;
    if (!paso.addLlamadoD()) {
        // the step stays typed and the call as it was, to save again
        if (!dicho()) ui::MsgBox("Se produjo un error al cargar la descripción", ui::vbCritical);
        return false;
    }
    return true;
}

// The outcomes other than Hecho differ for the callers: Cambiado and Borrado have told the user
// and set ajeno_, while Fallo shows nothing and sets nothing, so the caller reports it and
// Form_Unload still tries to put the call back.
bool frmLlamadoDetalle::marcar(int estado)
{
    // written only while the call is still in course for this user: one another workstation
    // closed, took over or put back meanwhile (or was still writing) stays as it left it
    clsLlamados& l = llamados();
    using C = clsLlamados::Condicionado;
    const C r = l.MarcarSiSigue(id_, IdUsuario, estado, clsLlamados::EnCurso, IdUsuario);
    if (r == C::Hecho) {
        eleccion_ = true;
        return true;
    }
    if (r == C::Cambiado) {
        // the call is no longer this user's: there is nothing to put back either
        ajeno_ = true;
        // The last sentence holds because the callers run marcar only after escribirPaso has
        // returned true.
        ui::MsgBox(frmllamadodetalle_::cambiadoMientras(id_, l.Estado) + " El paso quedó grabado.", ui::vbExclamation);
    } else if (r == C::Borrado) {
        ajeno_ = true;
        ui::MsgBox(QString("Mientras estaba abierto, el llamado %1 se borró en otro puesto.").arg(id_), ui::vbExclamation);
    }
    return false;
}

// Shared by the two buttons that keep the call open. Once the step is saved the window closes even
// if the state could not be written; pressing the button again in an open window would add the
// step a second time.
void frmLlamadoDetalle::mantener(int estado)
{
    if (!escribirPaso()) return;
    if (!marcar(estado) && !ajeno_)
        ui::MsgBox("Hubo un error al actualizar el llamado", ui::vbCritical, frmllamadodetalle_::TITULO_ERROR);
    Unload();
}

void frmLlamadoDetalle::cmdEnCurso_Click() { mantener(clsLlamados::EnCurso); }
void frmLlamadoDetalle::cmdPendiente_Click() { mantener(clsLlamados::Pendiente); }

void frmLlamadoDetalle::cmdMarcar_Click()
{
    // The step is saved before the question, so answering No still leaves it recorded; the window
    // closes and Form_Unload tries to give the call back its earlier state and holder. No is the
    // default button.
    if (!escribirPaso()) return;
    if (ui::MsgBox("¿Está seguro que desea cerrar el llamado?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
        == ui::vbYes) {
        if (marcar(clsLlamados::Cerrado))
            ui::MsgBox("El llamado se cerró correctamente", ui::vbInformation);
        else if (!ajeno_)
            ui::MsgBox("Hubo un error al cerrar el llamado", ui::vbCritical, frmllamadodetalle_::TITULO_ERROR);
    }
    Unload();
}

void frmLlamadoDetalle::cmdCerrar_Click()
{
    if (ui::MsgBox("Esta acción no agregará ni cambiará los datos. ¿Está seguro que desea cancelar?",
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    eleccion_ = false;
    Unload();
}

void frmLlamadoDetalle::Form_Unload()
{
    if (eleccion_ || ajeno_) return;
    // the state and holder the call had before its opener took it up come back as they were,
    // but only while this user still holds it: a close or a take-over made at another
    // workstation meanwhile stays
    using C = clsLlamados::Condicionado;
    // Starts as Fallo so that an id of 0, or an EstadoPrevio other than pending or in course, such
    // as the initial -1, ends in the error message without any write.
    C r = C::Fallo;
    clsLlamados& l = llamados();
    // A pending call goes back with holder 0, a call in course with HolderPrevio. If user 4 opens
    // a call in course for user 7 and cancels, the call must still be in course for 4, and is then
    // written as in course for 7.
    if (id_ > 0 && EstadoPrevio == clsLlamados::Pendiente)
        r = l.MarcarSiSigue(id_, 0, clsLlamados::Pendiente, clsLlamados::EnCurso, IdUsuario);
    else if (id_ > 0 && EstadoPrevio == clsLlamados::EnCurso)
        r = l.MarcarSiSigue(id_, HolderPrevio, clsLlamados::EnCurso, clsLlamados::EnCurso, IdUsuario);
    if (r == C::Fallo) {
        ui::MsgBox("Hubo un error al actualizar el llamado", ui::vbCritical, frmllamadodetalle_::TITULO_ERROR);
    } else if (r == C::Cambiado) {
        ui::MsgBox(frmllamadodetalle_::cambiadoMientras(id_, l.Estado), ui::vbInformation);
    } else if (r == C::Borrado) {
        ui::MsgBox(QString("Mientras estaba abierto, el llamado %1 se borró en otro puesto.").arg(id_), ui::vbInformation);
    }
}
