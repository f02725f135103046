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
}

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

bool frmLlamadoDetalle::TomarYMostrar(int id, int estado, int holder, ui::Formulario* abridor)
{
    {
        clsLlamados l;
        if (!l.MarcarEstado(id, IdUsuario, clsLlamados::EnCurso)) return false;
    }
    auto* f = new frmLlamadoDetalle;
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
    if (soporte::LlenarUsuarios(cboDeriva, *usuarios_, "Sin Destinatario")) cboDeriva->setValue("0");
    else ui::MsgBox("No pude leer tabla de Usuarios", ui::vbExclamation);
}

void frmLlamadoDetalle::Form_Activate()
{
    id_ = soporte::Numero(Tag).value_or(0);
    detalle_ = false;
    eleccion_ = false;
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
    const marco::YaDicho dicho;
    if (!paso.addLlamadoD()) {
        // the step stays typed and the call as it was, to save again
        if (!dicho()) ui::MsgBox("Se produjo un error al cargar la descripción", ui::vbCritical);
        return false;
    }
    return true;
}

void frmLlamadoDetalle::mantener(int estado)
{
    if (!escribirPaso()) return;
    if (llamados().MarcarEstado(id_, IdUsuario, estado)) eleccion_ = true;
    else ui::MsgBox("Hubo un error al actualizar el llamado", ui::vbCritical, frmllamadodetalle_::TITULO_ERROR);
    Unload();
}

void frmLlamadoDetalle::cmdEnCurso_Click() { mantener(clsLlamados::EnCurso); }
void frmLlamadoDetalle::cmdPendiente_Click() { mantener(clsLlamados::Pendiente); }

void frmLlamadoDetalle::cmdMarcar_Click()
{
    if (!escribirPaso()) return;
    if (ui::MsgBox("¿Está seguro que desea cerrar el llamado?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
        == ui::vbYes) {
        if (llamados().MarcarEstado(id_, IdUsuario, clsLlamados::Cerrado)) {
            eleccion_ = true;
            ui::MsgBox("El llamado se cerró correctamente", ui::vbInformation);
        }
        else {
            ui::MsgBox("Hubo un error al cerrar el llamado", ui::vbCritical, frmllamadodetalle_::TITULO_ERROR);
        }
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
    if (eleccion_) return;
    // the state and holder the call had before its opener took it up come back as they were,
    // but only while this user still holds it: a close or a take-over made at another
    // workstation meanwhile stays
    using D = clsLlamados::Devolucion;
    D r = D::Fallo;
    clsLlamados& l = llamados();
    if (id_ > 0 && EstadoPrevio == clsLlamados::Pendiente)
        r = l.Devolver(id_, IdUsuario, 0, clsLlamados::Pendiente);
    else if (id_ > 0 && EstadoPrevio == clsLlamados::EnCurso)
        r = l.Devolver(id_, IdUsuario, HolderPrevio, clsLlamados::EnCurso);
    if (r == D::Fallo) {
        ui::MsgBox("Hubo un error al actualizar el llamado", ui::vbCritical, frmllamadodetalle_::TITULO_ERROR);
    } else if (r == D::NoTenido) {
        const QString como = l.Estado == clsLlamados::Cerrado    ? "se cerró en otro puesto: queda cerrado."
                           : l.Estado == clsLlamados::EnCurso    ? "lo tomó otro usuario en otro puesto: queda en curso para él."
                                                                  : "se cambió en otro puesto: queda como lo dejaron.";
        ui::MsgBox(QString("Mientras estaba abierto, el llamado %1 ").arg(id_) + como, ui::vbInformation);
    }
}
