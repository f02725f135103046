/*
 * Lists one customer's renewals and lets the user add one or change the comment of a stored one.
 * Form_Load fixes the customer and picks the frame in use: a number of months, or an expiry month
 * and year. Relistar refills the grid and MostrarRenovacion copies its current row into the boxes.
 * cmdAgregar_Click and cmdEditar_Click lock the grid and open boxes; cmdOk_Click then checks and
 * saves, or cmdCancelar_Click discards, and navegar returns the window to browsing. agregando_
 * tells cmdOk_Click which case it has: an addition is written through renovaciones_, an edit
 * through editada_, the row read again when editing began.
 */
#include "renewals/frmRenovaciones.h"
#include "catalogs/clsCondiPago.h"
#include "catalogs/clsVersion.h"
#include "customers/clsClientes.h"
#include "platform/textofecha.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/filarecordada.h"
#include "platform/ui/grilla.h"
#include "renewals/RelojReno.h"
#include "renewals/SolicitudReno.h"
#include "renewals/clsRenovaciones.h"
#include "sales/clsVentas.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

QEL_VENTANA(frmRenovaciones);

namespace frmrenovaciones_ {

QLabel* etiqueta(QWidget* padre, const char* nombre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    return l;
}

// The TBOX tag is what LimpiarCampos looks for, so a box made without this helper would keep its
// old text when a new renewal is started. A largo of 0 sets no limit.
QLineEdit* caja(QWidget* padre, const char* nombre, int largo)
{
    auto* c = new QLineEdit(padre);
    c->setObjectName(nombre);
    c->setProperty("Tag", "TBOX");
    if (largo > 0) ui::LimitarCaracteres(c, largo);
    return c;
}

} // namespace frmrenovaciones_

frmRenovaciones::frmRenovaciones()
{
    setCaption("Renovaciones");
    armar();
}

frmRenovaciones::~frmRenovaciones() = default;

void frmRenovaciones::armar()
{
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QGridLayout;
    lblCliente = frmrenovaciones_::etiqueta(this, "lblCliente");
    cab->addWidget(lblCliente, 0, 0, 1, 4);
    cab->addWidget(new QLabel("Saldo:", this), 1, 0);
    lblSaldo = frmrenovaciones_::etiqueta(this, "lblSaldo");
    cab->addWidget(lblSaldo, 1, 1);
    cab->addWidget(new QLabel("Sistema:", this), 1, 2);
    lblVersion = frmrenovaciones_::etiqueta(this, "lblVersion");
    cab->addWidget(lblVersion, 1, 3);
    cab->addWidget(new QLabel("F. Pago:", this), 1, 4);
    lblFPago = frmrenovaciones_::etiqueta(this, "lblFPago");
    cab->addWidget(lblFPago, 1, 5);
    raiz->addLayout(cab);

    auto* medio = new QHBoxLayout;
    fraDOS = new QGroupBox("Datos Renovación", this);
    fraDOS->setObjectName("fraDOS");
    auto* gd = new QGridLayout(fraDOS);
    gd->addWidget(new QLabel("Fecha:", fraDOS), 0, 0);
    lblFecha = frmrenovaciones_::etiqueta(fraDOS, "lblFecha");
    gd->addWidget(lblFecha, 0, 1);
    gd->addWidget(new QLabel("Número Cliente:", fraDOS), 1, 0);
    txtNroCli = frmrenovaciones_::caja(fraDOS, "txtNroCli", 4);
    gd->addWidget(txtNroCli, 1, 1);
    gd->addWidget(new QLabel("Meses:", fraDOS), 2, 0);
    txtMeses = frmrenovaciones_::caja(fraDOS, "txtMeses", 2);
    gd->addWidget(txtMeses, 2, 1);
    // Never shown: it carries the Ren_Id of the row on display, from which cmdEditar_Click reads
    // the record again.
    txtCodigo = frmrenovaciones_::caja(fraDOS, "txtCodigo", 0);
    txtCodigo->hide();
    gd->addWidget(txtCodigo, 3, 1);
    medio->addWidget(fraDOS);

    fraParvix = new QGroupBox("Datos Renovación", this);
    fraParvix->setObjectName("fraParvix");
    auto* gp = new QGridLayout(fraParvix);
    gp->addWidget(new QLabel("Número Cliente:", fraParvix), 0, 0);
    // the box takes 5 characters; Ok refuses what the record's 4 cannot keep
    txtNroCliParvix = frmrenovaciones_::caja(fraParvix, "txtNroCliParvix", 5);
    gp->addWidget(txtNroCliParvix, 0, 1, 1, 3);
    gp->addWidget(new QLabel("Vence:", fraParvix), 1, 0);
    txtMes = frmrenovaciones_::caja(fraParvix, "txtMes", 2);
    gp->addWidget(txtMes, 1, 1);
    gp->addWidget(new QLabel("/", fraParvix), 1, 2);
    txtAno = frmrenovaciones_::caja(fraParvix, "txtAno", 4);
    gp->addWidget(txtAno, 1, 3);
    medio->addWidget(fraParvix);

    auto* reg = new QGridLayout;
    reg->addWidget(new QLabel("Comentario:", this), 0, 0);
    txtComentario = frmrenovaciones_::caja(this, "txtComentario", 50);
    reg->addWidget(txtComentario, 0, 1, 1, 3);
    reg->addWidget(new QLabel("Alta:", this), 1, 0);
    lblFechaAlta = frmrenovaciones_::etiqueta(this, "lblFechaAlta");
    reg->addWidget(lblFechaAlta, 1, 1);
    reg->addWidget(new QLabel("Usuario:", this), 1, 2);
    lblUserAlta = frmrenovaciones_::etiqueta(this, "lblUserAlta");
    reg->addWidget(lblUserAlta, 1, 3);
    reg->addWidget(new QLabel("Modificación:", this), 2, 0);
    lblFechaModi = frmrenovaciones_::etiqueta(this, "lblFechaModi");
    reg->addWidget(lblFechaModi, 2, 1);
    reg->addWidget(new QLabel("Usuario:", this), 2, 2);
    lblUserModi = frmrenovaciones_::etiqueta(this, "lblUserModi");
    reg->addWidget(lblUserModi, 2, 3);
    medio->addStretch(1);
    raiz->addLayout(medio);
    raiz->addLayout(reg);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // The renewals come as their record set; the dates are written when shown.
    using ui::columnaDeCampo;
    const auto dia = [this](const bd::Valor& v) { return TextoFecha(v.fecha(), fechaCorta_); };
    grd1->definirColumnas({columnaDeCampo("Id", 600, "Ren_Id"), columnaDeCampo("Fecha", 1100, "Ren_Fecha", dia),
                           columnaDeCampo("NroCli", 700, "Ren_NroCli"), columnaDeCampo("Meses", 600, "Ren_Meses"),
                           columnaDeCampo("Vto", 800, "Ren_Vto"), columnaDeCampo("Comentario", 3000, "Ren_Comentario"),
                           columnaDeCampo("Fecha Alta", 1100, "Ren_FechaAlta", dia),
                           columnaDeCampo("Fecha Modi", 1100, "Ren_FechaModi", dia), columnaDeCampo("UserAlta", 1100, "UAlta"),
                           columnaDeCampo("UserModi", 1100, "UModi")});
    raiz->addWidget(grd1, 1);

    auto* botones = new QHBoxLayout;
    cmdAgregar = ui::Boton(this, "cmdAgregar", "&Renovar");
    cmdEditar = ui::Boton(this, "cmdEditar", "&Modificar");
    cmdOk = ui::Boton(this, "cmdOk", "&Ok");
    cmdCancelar = ui::Boton(this, "cmdCancelar", "&Cancelar");
    cmdVolver = ui::Boton(this, "cmdVolver", "&Volver");
    for (auto* b : {cmdAgregar, cmdEditar, cmdOk, cmdCancelar, cmdVolver}) botones->addWidget(b);
    raiz->addLayout(botones);

    for (QLineEdit* c : {txtNroCli, txtMeses, txtMes, txtAno}) TeclasSoloEnteros(c);
    for (QLineEdit* c : {txtComentario, txtNroCli, txtMeses, txtMes, txtAno}) ui::SeleccionarAlEntrar(c);
    // The month check opens a message box, which itself takes the focus away. While revisandoMes_
    // is set, leaving the box is allowed without checking again, so the question is not asked
    // inside itself.
    ui::AlSalir(txtMes, [this] { return revisandoMes_ || txtMes_LostFocus(); });

    grd1->alCambiarFila([this] { MostrarRenovacion(); });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdEditar, &QPushButton::clicked, this, [this] { cmdEditar_Click(); });
    QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmRenovaciones::Form_Load()
{
    marco()->resize(ui::Pixeles(9600, logicalDpiX()), ui::Pixeles(6600, logicalDpiY()));
    for (QLabel* l : {lblFechaAlta, lblFechaModi, lblUserAlta, lblUserModi, lblFecha}) l->clear();
    grd1->ocultarColumna("Id");
    // Copies of the globals, so that what is listed and saved belongs to the customer and user the
    // window was loaded with, even if another window changes them.
    cliente_ = ClienteActual;
    nombre_ = NombreCliente;
    usuario_ = IdUsuario;
    pendiente_ = false;
    comentarioDefecto_.clear();
    clientes_ = std::make_unique<clsClientes>();
    int version = 0;
    if (clientes_->getClientes("Cli_Cod = " + QString::number(cliente_), "")) {
        // Becomes the starting comment of a new renewal, with a space after it to type on. If Tel
        // is empty only the space remains, and cmdOk_Click refuses that as blank.
        comentarioDefecto_ = clientes_->Tel.trimmed() + " ";
        version = clientes_->Version;
        condiPago_ = clientes_->CondiPago;
    }
    clsVersion v;
    v.Id = version;
    lblVersion->setText(v.ResolverVersion());
    clsCondiPago cp;
    cp.Id = condiPago_;
    lblFPago->setText(cp.ResolverCP());
    // Version 2 alone is renewed up to an expiry month. The others, including the 0 left when the
    // customer's record is not found, are renewed by a number of months.
    vencimiento_ = version == 2;
    if (vencimiento_) {
        txtMes->setText("0");
        txtAno->setText("0");
    }
    fraParvix->setVisible(vencimiento_);
    fraDOS->setVisible(!vencimiento_);
    editables(false, false);
}

void frmRenovaciones::Form_Activate()
{
    // CargarRenovaciones lets events run while it fills the list, and an activation arriving then
    // must not start another listing inside the first.
    if (llenando_) return;
    const QDate hoy = relojreno::ahora().date();
    // Last day of the current month: from 15/02/2024 it goes to 01/02, then 01/03, then back a day
    // to 29/02. The balance is asked for up to that day, not just up to today.
    const QDate ultimo = QDate(hoy.year(), hoy.month(), 1).addMonths(1).addDays(-1);
    lblCliente->clear();
    lblSaldo->clear();
    if (cliente_ > 0) {
        lblCliente->setText(QString::number(cliente_) + " - " + nombre_);
        clsVentas ventas;
        const std::optional<Moneda> saldo = ventas.SaldoFecha(cliente_, ultimo, 0, 0, false);
        // A balance that could not be had is shown empty, not as zero, so it is not read as an
        // account with no debt.
        lblSaldo->setText(saldo ? saldo->formatoMoneda() : QString());
    }
    Relistar();
}

// False means the list was not filled, because a fill was already running or the window closed
// meanwhile, and callers must return without touching the window. A null record set still gives
// true, with the grid empty and only Renovar enabled among the four buttons handled here.
bool frmRenovaciones::CargarRenovaciones()
{
    if (llenando_) return false;
    cmdAgregar->setEnabled(false);
    cmdEditar->setEnabled(false);
    cmdOk->setEnabled(false);
    cmdCancelar->setEnabled(false);
    grd1->RemoveAll();
    grd1->setCaption("Renovaciones");
    // a close asked before the reading ends the run here
    QPointer<frmRenovaciones> yo(this);
    llenando_ = true;
    ui::DoEvents();
    // yo is tested first because it turns null if the window was destroyed during DoEvents, and
    // cerrada_ is a member that could no longer be read. When the window is closed but still
    // exists, llenando_ stays true, which keeps later activations from listing again.
    if (!yo || cerrada_) return false;
    llenando_ = false;
    if (!renovaciones_) renovaciones_ = std::make_unique<clsRenovaciones>();
    bd::RS rs = renovaciones_->leoRenovaciones("Ren_Cli = " + QString::number(cliente_), "Ren_Fecha, Ren_Id");
    if (!rs) {
        cmdAgregar->setEnabled(true);
        return true;
    }
    // The date columns format with this member when they are shown, so it has to be set before the
    // rows are loaded.
    fechaCorta_ = FormatoFechaCorta();
    grd1->cargar(rs);
    cmdAgregar->setEnabled(true);
    cmdEditar->setEnabled(true);
    cmdOk->setEnabled(false);
    cmdCancelar->setEnabled(false);
    grd1->setCaption("Cantidad de Registros: " + QString::number(grd1->Rows()));
    return true;
}

// agregada is the Id of a renewal just stored, which becomes the current row; left out, no row is
// looked up by key. The inner block ends elegida before that lookup, so anything it does to the
// current row on leaving cannot undo the choice.
bool frmRenovaciones::Relistar(int agregada)
{
    {
        ui::FilaRecordada elegida(grd1, "Id");
        if (!CargarRenovaciones()) return false;
        grd1->MoveLast();
    }
    // found by its key: a renewal dated later (carried over, or from a clock ahead) lists after it
    if (agregada > 0)
        if (const int fila = ui::buscarFila(*grd1, "Id", QString::number(agregada)); fila >= 0) grd1->setRow(fila);
    // Called directly, without relying on the grid to report a change of row: after a refill the
    // same position may hold different data.
    MostrarRenovacion();
    return true;
}

void frmRenovaciones::MostrarRenovacion()
{
    if (grd1->Row() < 0) {
        // the renewal the user chose is gone: Editar finds none to change
        if (grd1->Rows() > 0) LimpiarCampos();
        return;
    }
    lblFecha->setText(grd1->texto("Fecha"));
    txtNroCli->setText(grd1->texto("NroCli"));
    txtNroCliParvix->setText(grd1->texto("NroCli"));
    txtMeses->setText(grd1->texto("Meses"));
    txtCodigo->setText(grd1->texto("Id"));
    txtComentario->setText(grd1->texto("Comentario"));
    lblFechaAlta->setText(grd1->texto("Fecha Alta"));
    lblFechaModi->setText(grd1->texto("Fecha Modi"));
    lblUserAlta->setText(grd1->texto("UserAlta"));
    lblUserModi->setText(grd1->texto("UserModi"));
    // Undoes the mmyyyy form written by cmdOk_Click: 032025 gives 03 and 2025. A renewal by months
    // stores a single space, so both boxes look blank.
    const QString vto = grd1->texto("Vto");
    txtMes->setText(vto.left(2));
    txtAno->setText(vto.right(4));
}

// The search goes down into both frames, so the hidden frame's boxes and txtCodigo are emptied
// too.
void frmRenovaciones::LimpiarCampos()
{
    for (QLineEdit* c : findChildren<QLineEdit*>())
        if (c->property("Tag").toString() == "TBOX") c->clear();
}

// Three states are used: adding opens all the boxes, editing opens only the comment, and browsing
// opens none.
void frmRenovaciones::editables(bool todos, bool comentario)
{
    for (QLineEdit* c : {txtNroCli, txtMeses, txtNroCliParvix, txtMes, txtAno}) c->setReadOnly(!todos);
    txtComentario->setReadOnly(!(todos || comentario));
}

void frmRenovaciones::cmdAgregar_Click()
{
    agregando_ = true;
    // Makes Form_QueryUnload ask before closing. Once set here, only a stored addition clears it,
    // so the question still comes after a cancelled one.
    pendiente_ = true;
    // Moving to another row would run MostrarRenovacion and overwrite what is being typed, so the
    // grid stays disabled until navegar.
    grd1->setEnabled(false);
    cmdAgregar->setEnabled(false);
    cmdEditar->setEnabled(false);
    cmdVolver->setEnabled(false);
    cmdOk->setEnabled(true);
    cmdCancelar->setEnabled(true);
    editables(true, true);
    LimpiarCampos();
    txtComentario->setText(comentarioDefecto_);
    if (!vencimiento_) return;
    const QDate hoy = relojreno::ahora().date();
    // On 15/10/2024 a condiPago_ of 2 gives 15/01/2025, which the January rule below turns into 2
    // and 2025; with another condition it gives 11 and 2024.
    const QDate propuesta = hoy.addMonths(condiPago_ == 2 ? 3 : 1);
    txtMes->setText(QString::number(propuesta.month()));
    txtAno->setText(QString::number(propuesta.year()));
    // a January expiry is proposed as February of the same year
    if (propuesta.month() == 1) txtMes->setText("2");
}

void frmRenovaciones::cmdEditar_Click()
{
    // no renewal chosen (the user's left the list): nothing to edit
    if (grd1->Row() < 0) return;
    // the row as stored now, kept to save through: the list may be older than it
    const int id = EnteroDeTexto(txtCodigo->text()).value_or(0);
    editada_ = std::make_unique<clsRenovaciones>();
    const marco::YaDicho dicho;
    if (id <= 0 || !editada_->getRenovaciones("Ren_Id = " + QString::number(id), "") || editada_->Id != id) {
        editada_.reset();
        if (!dicho()) marco::decirQueYaNoExisteAlAbrir();
        Relistar();
        return;
    }
    txtComentario->setText(editada_->Comentario);
    // Read back from the box and not from the record, because the box may hold the text
    // differently, for instance cut to its limit. cmdOk_Click compares box with box, so such a
    // difference does not count as a change by the user.
    comentarioMostrado_ = txtComentario->text();
    agregando_ = false;
    grd1->setEnabled(false);
    cmdAgregar->setEnabled(false);
    cmdEditar->setEnabled(false);
    cmdOk->setEnabled(true);
    cmdCancelar->setEnabled(true);
    editables(false, true);
}

// Each refusal returns before anything is saved and leaves the boxes open, so the user can correct
// the entry and press Ok again. A failed save does the same.
void frmRenovaciones::cmdOk_Click()
{
    if (txtComentario->text().trimmed().isEmpty()) {
        ui::MsgBox("El COMENTARIO no puede estar en blanco", ui::vbExclamation);
        txtComentario->setFocus();
        return;
    }
    // the record keeps 4 characters of the customer's number: a longer one is refused, not cut
    QLineEdit* nroCli = vencimiento_ ? txtNroCliParvix : txtNroCli;
    // Spaces count, because the text is stored untrimmed: 123 followed by two spaces is 5
    // characters and is refused.
    if (nroCli->text().size() > 4) {
        ui::MsgBox("El NUMERO CLIENTE no puede tener más de 4 caracteres", ui::vbExclamation);
        nroCli->setFocus();
        return;
    }
    // the expiry is stored as mmyyyy: a year of other than four digits makes a row no list reads
    static const QRegularExpression cuatroDigitos("^[0-9]{4}$");
    if (vencimiento_ && agregando_ && !cuatroDigitos.match(txtAno->text().trimmed()).hasMatch()) {
        ui::MsgBox("El AÑO debe tener cuatro dígitos", ui::vbExclamation);
        txtAno->setFocus();
        return;
    }
    // Starts at 0 and not empty because *meses is read below even on an edit, when the box is not
    // parsed.
    std::optional<int> meses = 0;
    if (!vencimiento_ && agregando_) {
        if (txtMeses->text().trimmed().isEmpty()) {
            ui::MsgBox("Los MESES no pueden estar en blanco", ui::vbExclamation);
            txtMeses->setFocus();
            return;
        }
        meses = EnteroDeTexto(txtMeses->text());
        if (!meses) {
            ui::MsgBox("Los MESES deben ser un número entero", ui::vbExclamation);
            txtMeses->setFocus();
            return;
        }
    }
    if (!renovaciones_) renovaciones_ = std::make_unique<clsRenovaciones>();
    clsRenovaciones& r = *renovaciones_;
    r.Cli = cliente_;
    r.Comentario = txtComentario->text();
    r.Fecha = QDateTime(relojreno::ahora().date(), QTime(0, 0));
    if (vencimiento_) {
        const qint64 mes = solicitudreno::NumeroInicial(txtMes->text());
        // The month is padded to two digits so the text can be split again by position: 3 and 2025
        // give 032025. Unpadded, 32025 would be shown as month 32.
        r.Vto = QString("%1").arg(mes, 2, 10, QChar('0')) + txtAno->text().trimmed();
        r.NroCli = txtNroCliParvix->text();
        r.Meses = 0;
    } else {
        r.Vto = " ";
        r.NroCli = txtNroCli->text();
        r.Meses = *meses;
    }
    // Created before the save so that dicho(), asked after a failure, covers what happened during
    // it; when it answers true, this window adds no message of its own.
    const marco::YaDicho dicho;
    if (agregando_) {
        r.UserAlta = usuario_;
        if (r.addRenovaciones()) {
            // Cleared before relisting, because Relistar lets events run: a close requested at
            // that moment would otherwise ask about leaving without renewing when the renewal is
            // already stored.
            pendiente_ = false;
            if (!Relistar(r.Id)) return;
        } else {
            // the renewal stays typed, to save again or cancel
            if (!dicho()) ui::MsgBox("Hubo un error en alta de Renovación", ui::vbInformation);
            return;
        }
    } else {
        // only the comment changes: the number, months and expiry are the record's own as
        // stored, whatever the shape of the customer's product now. Saved through the row loaded at
        // Editar, and only when the box changed: a comment another workstation stored meanwhile is
        // not put back from what this one showed.
        if (!editada_) {
            ui::MsgBox("Hubo un error actualizando la Renovación", ui::vbInformation);
            return;
        }
        clsRenovaciones& e = *editada_;
        // Nothing is written in this case. MostrarRenovacion puts the grid row's values back in
        // the boxes, since cmdEditar_Click had replaced the comment with the stored one.
        if (txtComentario->text() == comentarioMostrado_) {
            navegar();
            MostrarRenovacion();
            return;
        }
        // the record's date is when it was renewed, which a months-based expiry counts from:
        // a comment edited later leaves it alone
        e.Comentario = txtComentario->text();
        e.UserModi = usuario_;
        if (e.updateRenovaciones()) {
            // False means the window closed or a listing was already running, so navegar must not
            // be reached.
            if (!Relistar()) return;
        } else {
            if (!dicho()) ui::MsgBox("Hubo un error actualizando la Renovación", ui::vbInformation);
            return;
        }
    }
    // Relistar has already set some of the buttons, but the grid is still disabled, the boxes are
    // open and, after an addition, Volver is off; this call restores all of that.
    navegar();
}

// An addition had emptied the boxes and an edit may have changed the comment, so the current row
// is copied back from the grid. The stored record is not touched.
void frmRenovaciones::cmdCancelar_Click()
{
    navegar();
    lblFecha->clear();
    if (grd1->Rows() > 0) {
        cmdEditar->setEnabled(true);
        MostrarRenovacion();
    } else {
        cmdEditar->setEnabled(false);
        // no row to show again: what was discarded does not stay on screen
        for (QLineEdit* c : {txtNroCli, txtMeses, txtNroCliParvix, txtMes, txtAno, txtComentario}) c->clear();
    }
}

// Resets only the controls. The typed text, agregando_ and pendiente_ stay as they are, so the
// caller has to see to the contents of the boxes.
void frmRenovaciones::navegar()
{
    cmdAgregar->setEnabled(true);
    cmdVolver->setEnabled(true);
    cmdEditar->setEnabled(grd1->Rows() > 0);
    cmdOk->setEnabled(false);
    cmdCancelar->setEnabled(false);
    editables(false, false);
    grd1->setEnabled(true);
}

// True lets the focus leave the box, false keeps it there. An empty box passes, and so does a
// read-only one, so browsing never raises the question. 13 is refused outright, while 12 is
// accepted only if the user confirms it.
bool frmRenovaciones::txtMes_LostFocus()
{
    const QString t = txtMes->text().trimmed();
    if (t.isEmpty() || txtMes->isReadOnly()) return true;
    const qint64 mes = solicitudreno::NumeroInicial(t);
    // Set before the first message and cleared after setFocus, so that the focus changes both of
    // them cause fall within the guarded stretch.
    revisandoMes_ = true;
    bool ok = true;
    if (mes > 12) {
        ui::MsgBox("Mal ingresado el mes", ui::vbExclamation);
        ok = false;
    } else if (mes == 12) {
        ok = ui::MsgBox("No debiera ser vencimiento a DICIEMBRE\r\n\r\nConfirma ?", ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2)
             == ui::vbYes;
    }
    if (!ok) txtMes->setFocus();
    revisandoMes_ = false;
    return ok;
}

// CargarRenovaciones reads this after its DoEvents to learn that the window was closed while
// events were running.
void frmRenovaciones::Form_Unload() { cerrada_ = true; }

// True allows the close. The second button, No, is the default, so pressing Enter by reflex keeps
// the window open.
bool frmRenovaciones::Form_QueryUnload()
{
    if (!pendiente_) return true;
    return ui::MsgBox("Confirma salir sin Renovar?", ui::vbYesNo + ui::vbInformation + ui::vbDefaultButton2) == ui::vbYes;
}
