#include "support/frmCasoDetalle.h"
#include "customers/clsClientes.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/filarecordada.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include "support/Soporte.h"
#include "support/clsCasos.h"
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QEL_VENTANA(frmCasoDetalle);
QEL_VENTANA(frmCerrarCaso);
QEL_VENTANA(frmConsulCasos);

namespace {

// The closing entry, the closing of the case and the customer's note are one write: any
// failure undoes the three, so a retried Ok does not leave a second entry. False after its box.
// mostradoAbierto: the window showed the case open (a close made elsewhere meanwhile stays).
bool entradaYCierre(clsCasoDetalle& e, int cliente, bool mostradoAbierto)
{
    bd::Conexion& cn = e.conexion();
    // the boxes are told once the transaction is undone
    const marco::YaDicho dicho;
    bd::Transaccion tr(cn);
    if (!tr.ok()) {
        // why in words: another workstation writing, a database newer than this program
        marco::decirFallaDeEscritura(cn, "Hubo un error en alta de Detalle");
        return false;
    }
    if (!e.addDetalle()) {
        if (!dicho()) marco::decir("Hubo un error en alta de Detalle", ui::vbInformation);
        return false;
    }
    clsCasos cierre(cn);
    if (!cierre.CierroCaso(e.Caso, NombreUsuario, mostradoAbierto)) {
        if (!dicho()) marco::decir("Error cerrando el caso", ui::vbExclamation);
        return false;
    }
    if (!NotaCaso(cliente, e.Caso, true, e.FechaAlta, &cn)) {
        marco::decir("Error registrando el detalle del cliente", ui::vbExclamation);
        return false;
    }
    // the closing entry's key, from a sequence, tells whether the three are stored when the
    // commit's answer is lost
    if (!tr.confirmar([&] { return marco::filaConClave("CasoDetalle", "CDet_Id", e.Id); })) {
        // a lost connection is told as what is known of the close: not stored, or not known
        if (cn.faltoLaBase())
            marco::decirFallaDeEscritura(cn, "No se cerró el caso.",
                                         "Vuelva a abrir el caso " + QString::number(e.Caso)
                                             + ": si figura cerrado con esta entrada, quedó grabado.");
        else marco::decir("Error cerrando el caso", ui::vbExclamation);
        return false;
    }
    return true;
}

} // namespace

frmCasoDetalle::frmCasoDetalle()
{
    setCaption("Detalle");
    auto* raiz = new QVBoxLayout(this);
    auto* fraCaso = new QGroupBox("Caso ", this);
    auto* cab = new QFormLayout(fraCaso);
    auto etiqueta = [&](QLabel*& l, const char* nombre, const char* texto) {
        l = new QLabel(fraCaso);
        l->setObjectName(nombre);
        l->setStyleSheet("color: blue; font-weight: bold;");
        cab->addRow(QString::fromUtf8(texto), l);
    };
    etiqueta(lblCaso, "lblCaso", "Nro.:");
    etiqueta(lblFecha, "lblFecha", "Fecha:");
    etiqueta(lblUsuario, "lblUsuario", "Usuario:");
    etiqueta(lblAsunto, "lblAsunto", "Asunto:");
    txtCasoDesc = new QPlainTextEdit(fraCaso);
    txtCasoDesc->setObjectName("txtCasoDesc");
    txtCasoDesc->setReadOnly(true);
    txtCasoDesc->setMaximumHeight(70);
    cab->addRow("Desc.:", txtCasoDesc);
    etiqueta(lblNombre, "lblNombre", "Nombre:");
    etiqueta(lblOficina, "lblOficina", "Oficina:");
    etiqueta(lblTelefono, "lblTelefono", "Teléfono:");
    raiz->addWidget(fraCaso);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Id", "Id", 600}, {"Desc", "Descripción", 6000}, {"FechaAlta", "FechaAlta", 1800},
                           {"Usuario", "Usuario", 1200}});
    grd1->setCaption("Detalle");
    raiz->addWidget(grd1, 2);

    Frame1 = new QGroupBox("Detalle", this);
    Frame1->setObjectName("Frame1");
    auto* det = new QFormLayout(Frame1);
    txtId = new QLineEdit(Frame1);
    txtId->setObjectName("txtId");
    txtId->setEnabled(false);
    det->addRow("Id:", txtId);
    txtDesc = new QPlainTextEdit(Frame1);
    txtDesc->setObjectName("txtDesc");
    txtDesc->setTabChangesFocus(true);
    soporte::LimitarTexto(txtDesc, clsCasoDetalle::LARGO_DESC);
    det->addRow("Descripción:", txtDesc);
    chkCerrado = new QCheckBox(Frame1);
    chkCerrado->setObjectName("chkCerrado");
    det->addRow("Caso Cerrado:", chkCerrado);
    raiz->addWidget(Frame1, 1);

    auto* botones = new QHBoxLayout;
    for (auto [b, nombre, texto] : {std::tuple<QPushButton**, const char*, const char*>{&cmdAgregar, "cmdAgregar", "Nuevo Detalle"},
                                    {&cmdEditar, "cmdEditar", "&Editar"}, {&cmdBorrar, "cmdBorrar", "&Borrar"},
                                    {&cmdOk, "cmdOk", "&Ok"}, {&cmdCancelar, "cmdCancelar", "&Cancelar"},
                                    {&cmdVolver, "cmdVolver", "&Volver"}}) {
        *b = new QPushButton(texto, this);
        (*b)->setObjectName(nombre);
        botones->addWidget(*b);
    }
    raiz->addLayout(botones);

    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdEditar, &QPushButton::clicked, this, [this] { cmdEditar_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
    grd1->alCambiarFila([this] { mostrarFila(); });
}

frmCasoDetalle::~frmCasoDetalle() = default;

void frmCasoDetalle::Form_Load()
{
    marco()->resize(ui::Pixeles(10500, logicalDpiX()), ui::Pixeles(8000, logicalDpiY()));
    grd1->setEnabled(true);
    Frame1->setEnabled(false);
    cmdBorrar->hide();
    casos_ = std::make_unique<clsCasos>();
    entradas_ = std::make_unique<clsCasoDetalle>();
}

void frmCasoDetalle::Form_Activate()
{
    const std::optional<int> n = soporte::Numero(Tag);
    bd::RS rs = n ? casos_->getCaso("Caso_Id = " + QString::number(*n), "") : nullptr;
    if (!rs || rs->RecordCount() != 1) {
        for (QLabel* l : {lblCaso, lblFecha, lblUsuario, lblAsunto, lblNombre, lblOficina, lblTelefono}) l->clear();
        txtCasoDesc->setPlainText("* * *");
        ui::MsgBox("No puede ser", ui::vbExclamation);
        Unload();
        return;
    }
    caso_ = *n;
    const clsCasos& c = *casos_;
    lblCaso->setText(QString::number(c.Id));
    lblFecha->setText(soporte::Momento(c.FechaAlta));
    lblUsuario->setText(c.UserAlta);
    lblAsunto->setText(c.Asunto);
    txtCasoDesc->setPlainText(c.Desc);
    lblNombre->setText(c.Nombre);
    lblOficina->setText(c.Oficina);
    lblTelefono->setText(c.Telefono);
    listar();
    grd1->setFocus();
    estadoVista();
}

void frmCasoDetalle::listar()
{
    cmdEditar->setEnabled(false);
    bd::RS rs = entradas_->getDetalle("CDet_Caso = " + QString::number(caso_), "CDet_FechaAlta, CDet_Id");
    if (!rs) return;
    {
        // the entry the user chose stays chosen; once another workstation removed it none is,
        // and Editar changes no entry he did not pick (the first is chosen on a first reading)
        ui::FilaRecordada elegida(grd1, "Id");
        grd1->RemoveAll();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            grd1->agregarFila({rs->campo("CDet_Id").texto(), rs->campo("CDet_Desc").texto(),
                               soporte::Momento(rs->campo("CDet_FechaAlta").fechaHora()), rs->campo("CDet_UserAlta").texto()});
    }
    cmdEditar->setEnabled(true);
    mostrarFila();
}

void frmCasoDetalle::elegirAgregada(int id)
{
    listar();
    // found by its key: an entry stamped later by a workstation whose clock runs ahead lists
    // after it
    const int fila = ui::buscarFila(*grd1, "Id", QString::number(id));
    if (fila < 0) return;
    grd1->setRow(fila);
    mostrarFila();
}

void frmCasoDetalle::mostrarFila()
{
    if (grd1->Rows() > 0 && grd1->Row() < 0) {
        txtId->clear();
        txtDesc->clear();
    }
    if (grd1->Rows() == 0 || grd1->Row() < 0) return;
    txtId->setText(grd1->texto("Id"));
    txtDesc->setPlainText(grd1->texto("Desc"));
}

void frmCasoDetalle::estadoVista()
{
    Frame1->setEnabled(false);
    cmdEditar->setEnabled(grd1->Rows() > 0);
    cmdAgregar->setEnabled(true);
    cmdVolver->setEnabled(true);
    cmdOk->setEnabled(false);
    cmdCancelar->setEnabled(false);
}

void frmCasoDetalle::estadoEdicion()
{
    Frame1->setEnabled(true);
    cmdEditar->setEnabled(false);
    cmdAgregar->setEnabled(false);
    cmdVolver->setEnabled(false);
    cmdOk->setEnabled(true);
    cmdCancelar->setEnabled(true);
}

void frmCasoDetalle::cmdAgregar_Click()
{
    nueva_ = true;
    grd1->setEnabled(false);
    estadoEdicion();
    txtId->clear();
    txtDesc->clear();
    chkCerrado->setEnabled(true);
    chkCerrado->setChecked(false);
    txtDesc->setFocus();
}

void frmCasoDetalle::cmdEditar_Click()
{
    if (grd1->Rows() == 0 || grd1->Row() < 0) return;
    // the entry as stored now, through the object that saves it: Ok writes over it only what
    // the user changes
    const std::optional<int> id = EnteroDeTexto(txtId->text());
    bd::RS rs = id ? entradas_->getDetalle("CDet_Id = " + QString::number(*id), "") : bd::RS();
    if (rs && rs->RecordCount() == 1) {
        txtDesc->setPlainText(entradas_->Desc);
    } else if (rs || !id || !entradas_->conexion().error().hay()) {
        marco::decirQueYaNoExisteAlAbrir();
        listar();
        return;
    }
    nueva_ = false;
    grd1->setEnabled(false);
    estadoEdicion();
    chkCerrado->setChecked(false);
    chkCerrado->setEnabled(false);
}

void frmCasoDetalle::cmdCancelar_Click()
{
    estadoVista();
    grd1->setEnabled(true);
    mostrarFila();
}

void frmCasoDetalle::cmdOk_Click()
{
    if (txtDesc->toPlainText().trimmed().isEmpty()) {
        ui::MsgBox("La DESCRIPCION no puede estar en blanco", ui::vbInformation);
        txtDesc->setFocus();
        return;
    }
    clsCasoDetalle& e = *entradas_;
    // an edit changes the text alone: the entry's case, date and author stay as stored
    if (nueva_) {
        e.Caso = caso_;
        e.Fecha = FechaNula();
        e.UserAlta = NombreUsuario;
    }
    e.Desc = txtDesc->toPlainText();
    if (nueva_ && chkCerrado->isChecked()) {
        // a failure keeps the window in editing with what was typed
        if (!entradaYCierre(e, casos_->Cliente, casos_->Estado != clsCasos::Cerrado)) return;
        // closed by this window: a further close here closes it again
        casos_->Estado = clsCasos::Cerrado;
        elegirAgregada(e.Id);
        ui::MsgBox("Caso Cerrado", ui::vbInformation);
    }
    else if (nueva_) {
        const marco::YaDicho dicho;
        if (!e.addDetalle()) {
            // told why (another workstation writing, the database out of reach or newer than
            // this program): the entry stays typed, to be saved with Ok or dropped with Cancelar
            if (dicho()) return;
            ui::MsgBox("Hubo un error en alta de Detalle", ui::vbInformation);
        }
        else {
            elegirAgregada(e.Id);
        }
    }
    else {
        e.Id = txtId->text().toInt();
        const marco::YaDicho dicho;
        if (e.updateDetalle()) {
            grd1->setTexto("Id", txtId->text());
            grd1->setTexto("Desc", txtDesc->toPlainText());
        }
        else {
            if (dicho()) return;
            ui::MsgBox("Hubo un error actualizando el Detalle", ui::vbInformation);
        }
    }
    estadoVista();
    grd1->setEnabled(true);
}

// ---- closing ----

frmCerrarCaso::frmCerrarCaso()
{
    setCaption("Cerrar Caso");
    auto* raiz = new QVBoxLayout(this);
    // the case it closes, named as the list named it: a closing text is never put to another
    auto* fraCaso = new QGroupBox("Caso ", this);
    auto* cab = new QFormLayout(fraCaso);
    for (auto [l, nombre, texto] : {std::tuple<QLabel**, const char*, const char*>{&lblCaso, "lblCaso", "Caso:"},
                                    {&lblCliente, "lblCliente", "Cliente:"}}) {
        *l = new QLabel(fraCaso);
        (*l)->setObjectName(nombre);
        (*l)->setStyleSheet("color: blue; font-weight: bold;");
        cab->addRow(texto, *l);
    }
    raiz->addWidget(fraCaso);
    txtDesc = new QPlainTextEdit(this);
    txtDesc->setObjectName("txtDesc");
    txtDesc->setTabChangesFocus(true);
    soporte::LimitarTexto(txtDesc, clsCasos::LARGO_DESC);
    raiz->addWidget(txtDesc, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    cmdOk = ui::Boton(this, "cmdOk", "Ok");
    cmdCancelar = ui::Boton(this, "cmdCancelar", "Cancelar");
    botones->addWidget(cmdOk);
    botones->addWidget(cmdCancelar);
    raiz->addLayout(botones);
    QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { Unload(); });
}

frmCerrarCaso::~frmCerrarCaso() = default;

void frmCerrarCaso::Form_Activate()
{
    const int caso = soporte::Numero(Tag).value_or(0);
    if (caso != caso_ || !leido_) {
        // how the case stood when this window came up for it
        caso_ = caso;
        clsCasos c;
        bd::RS rs = caso_ > 0 ? c.getCaso("Caso_Id = " + QString::number(caso_), "") : nullptr;
        leido_ = true;
        const bool hay = rs && rs->RecordCount() == 1;
        abiertoAlAbrir_ = hay && c.Estado != clsCasos::Cerrado;
        lblCaso->setText(hay ? QString::number(c.Id) + " - " + c.Asunto : QString());
        QString cliente;
        if (hay && c.Cliente > 0) {
            clsClientes cli;
            cliente = QString::number(c.Cliente)
                + (cli.getClientes("Cli_Cod = " + QString::number(c.Cliente), "") ? " - " + cli.Nombre : QString());
        }
        else if (hay) {
            // a case of no customer names the office it was opened for
            cliente = c.Oficina;
        }
        lblCliente->setText(cliente);
    }
    txtDesc->setFocus();
    cmdOk->setDefault(true);
}

void frmCerrarCaso::cmdOk_Click()
{
    if (txtDesc->toPlainText().trimmed().isEmpty()) {
        ui::MsgBox("Falta descripción", ui::vbExclamation);
        return;
    }
    if (!entradas_) entradas_ = std::make_unique<clsCasoDetalle>();
    if (!casos_) casos_ = std::make_unique<clsCasos>();
    // a tag that names no case closes nothing and leaves no entry behind; a read that could not
    // reach the database was told so already, and the closing stays typed
    const marco::YaDicho dicho;
    bd::RS rs = caso_ > 0 ? casos_->getCaso("Caso_Id = " + QString::number(caso_), "") : nullptr;
    if (!rs || rs->RecordCount() != 1) {
        if (!dicho()) ui::MsgBox("Error cerrando el caso", ui::vbExclamation);
        return;
    }
    clsCasoDetalle& e = *entradas_;
    e.Caso = caso_;
    e.Fecha = FechaNula();
    e.Desc = txtDesc->toPlainText();
    e.UserAlta = NombreUsuario;
    // open as the opener's list showed it or as it stood when this window came up: a close
    // another workstation made since is not written over
    const bool mostradoAbierto = EstadoMostrado == clsCasos::Abierto || abiertoAlAbrir_;
    if (!entradaYCierre(e, casos_->Cliente, mostradoAbierto)) return;
    Unload();
}

// ---- a customer's cases ----

frmConsulCasos::frmConsulCasos()
{
    setCaption("Consulta de Casos");
    auto* raiz = new QVBoxLayout(this);
    auto* Frame1 = new QGroupBox(this);
    auto* f = new QHBoxLayout(Frame1);
    lblCliente = new QLabel(Frame1);
    lblCliente->setObjectName("lblCliente");
    lblCliente->setFont(QFont("Tahoma", 18, QFont::Bold));
    f->addWidget(lblCliente);
    raiz->addWidget(Frame1);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Id", "Id", 700}, {"Asunto", "Asunto", 3500}, {"Abierto", "Abierto", 1900},
                           {"Cerrado", "Cerrado", 1900}});
    grd1->setCaption("Casos");
    raiz->addWidget(grd1, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdCerrar = ui::Boton(this, "cmdCerrar", "&Cerrar");
    abajo->addWidget(cmdCerrar);
    raiz->addLayout(abajo);
    QObject::connect(cmdCerrar, &QPushButton::clicked, this, [this] { Unload(); });
    grd1->alDobleClick([this] {
        if (grd1->Rows() == 0 || grd1->Row() < 0) return;
        ui::MostrarConTag("frmCasoDetalle", grd1->texto("Id"), ui::Modo::Modal, this);
    });
}

frmConsulCasos::~frmConsulCasos() = default;

void frmConsulCasos::Form_Load() { cliente_ = ClienteActual; }

void frmConsulCasos::Form_Activate()
{
    if (!casos_) casos_ = std::make_unique<clsCasos>();
    if (!clientes_) clientes_ = std::make_unique<clsClientes>();
    grd1->RemoveAll();
    bd::RS c = clientes_->getClientes("Cli_Cod = " + QString::number(cliente_), "");
    lblCliente->setText(c && c->RecordCount() == 1 ? QString::number(clientes_->Cod) + " - " + clientes_->Nombre
                                                   : QString::number(cliente_) + " - ");
    bd::RS rs = casos_->getCaso("Caso_Cliente = " + QString::number(cliente_), "Caso_FechaAlta, Caso_Id");
    if (!rs) {
        ui::MsgBox("No tiene casos registrados", ui::vbInformation);
        return;
    }
    int abiertos = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QDateTime fin = rs->campo("Caso_FechaFin").fechaHora();
        const bool cerrado = fin.isValid() && fin > FechaNula();
        if (!cerrado) ++abiertos;
        grd1->agregarFila({rs->campo("Caso_Id").texto(), rs->campo("Caso_Asunto").texto(),
                           soporte::Momento(rs->campo("Caso_FechaAlta").fechaHora(), true),
                           cerrado ? soporte::Momento(fin, true) : QString()});
    }
    QString caption = QString::number(grd1->Rows()) + " Casos encontrados";
    if (abiertos > 0) caption += ", " + QString::number(abiertos) + " de ellos abiertos";
    grd1->setCaption(caption);
}
