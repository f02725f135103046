/*
 * Loads one stored receipt into edit boxes and then updates or deletes it. Form_Load fills the
 * company list; Form_Activate reads the receipt named by the Tag into the clsPagos object that
 * pagos() keeps, and copies it to the boxes. cmdModificar_Click validates the boxes and compares
 * them with that same object, so it depends on the earlier load and does nothing while cargado_ is
 * false. An amount of zero means deletion; any other amount leads to an update. After a successful
 * save or deletion the window closes.
 */
#include "collections/frmModiCob.h"
#include "collections/FormasDePago.h"
#include "collections/clsPagos.h"
#include "collections/frmCobranza.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

QEL_VENTANA(frmModiCob);

namespace frm_modi_cob {
const QString CRLF = "\r\n";
} // namespace frm_modi_cob


frmModiCob::frmModiCob()
{
    setObjectName("frmModiCob");
    setCaption("Modificación de Cobranza");
    setSinMaximizar(true);
    // The validator limits characters and length, not the form of an amount: "1-2" can be typed,
    // so cmdModificar_Click still has to parse the amounts.
    auto caja = [this](const char* nombre, const QString& patron) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nombre);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(patron), e));
        ui::SeleccionarAlEntrar(e);
        return e;
    };
    auto fecha = [this](const char* nombre) {
        auto* d = ui::CajaFecha(this, nombre);
        d->setDateRange(QDate(1900, 1, 1), QDate(2050, 12, 31));
        return d;
    };
    cboEmpresa = new ui::ComboLista(this);
    cboEmpresa->setObjectName("cboEmpresa");
    cboEmpresa->definirColumnas({"Cod", "Nombre"}, 1, 0);
    txtRecibo = caja("txtRecibo", "[0-9]{0,9}");
    fecRecibo = fecha("fecRecibo");
    fecPago = fecha("fecPago");
    mskDescuento = caja("mskDescuento", "[-+()$0-9., ]{0,20}");
    mskImporte = caja("mskImporte", "[-+()$0-9., ]{0,20}");
    chkNegro = new QCheckBox("Presupuestado", this);
    chkNegro->setObjectName("chkNegro");
    chkNegro->hide();
    cmdModificar = new QPushButton("Modificar", this);
    cmdModificar->setObjectName("cmdModificar");
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");

    fraFPago = ArmarFormasDePago(this, optFPago, [this](int i) { FPago_ = i; });

    auto* g = new QGridLayout;
    int f = 0;
    auto fila = [&](const QString& etiqueta, QWidget* w) {
        g->addWidget(new QLabel(etiqueta, this), f, 0);
        g->addWidget(w, f++, 1);
    };
    fila("Empresa:", cboEmpresa);
    fila("Nro. de Recibo:", txtRecibo);
    fila("Fecha de Recibo:", fecRecibo);
    fila("Fecha de Pago:", fecPago);
    fila("Descuento:", mskDescuento);
    fila("Importe Pagado:", mskImporte);
    g->addWidget(chkNegro, f++, 1);
    auto* arriba = new QHBoxLayout;
    arriba->addLayout(g, 3);
    arriba->addWidget(fraFPago, 2);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdModificar);
    botones->addStretch();
    botones->addWidget(cmdVolver);
    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addLayout(botones);

    QObject::connect(cmdModificar, &QPushButton::clicked, this, [this] { cmdModificar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

frmModiCob::~frmModiCob() = default;

// Created on first use. The object holds the receipt between Form_Activate and cmdModificar_Click,
// so it must not be replaced in between; Form_Unload drops it.
clsPagos& frmModiCob::pagos() { if (!pagos_) pagos_ = std::make_unique<clsPagos>(); return *pagos_; }
clsEmpresa& frmModiCob::empresas() { if (!empresas_) empresas_ = std::make_unique<clsEmpresa>(); return *empresas_; }

void frmModiCob::enfocar(QWidget* w)
{
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

void frmModiCob::Form_Load()
{
    cboEmpresa->RemoveAll();
    bd::RS rs = empresas().getEmpresa("", "Emp_Id");
    if (rs && rs->RecordCount() > 0) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboEmpresa->AddItem(rs->campo("Emp_Id").texto().trimmed() + SeparadorCampos
                                + rs->campo("Emp_Nombre").texto().trimmed().replace('\t', ' '));
        cboEmpresa->setValue("1");
    }
    // Hidden or not, the box is set from Tipo in Form_Activate, so a user who cannot see it saves
    // the receipt with its Tipo unchanged.
    chkNegro->setVisible(IdUsuario < 2);
    ui::OrdenarTabulacion(this);
}

// Each activation reads the receipt again and refills the boxes, replacing what was typed. A Tag
// that is not one to nine digits, or is zero, gives key 0 and no query; the button is then
// disabled and the boxes are left alone.
void frmModiCob::Form_Activate()
{
    static const QRegularExpression digitos("^[0-9]{1,9}$");
    const QString t = Tag.trimmed();
    clave_ = digitos.match(t).hasMatch() ? t.toInt() : 0;
    bd::RS rs;
    if (clave_ > 0) rs = pagos().getPago("Pag_Id = " + QString::number(clave_), "");
    cargado_ = rs && rs->RecordCount() == 1;
    cmdModificar->setEnabled(cargado_);
    if (!cargado_) {
        ui::MsgBox("Ese recibo no existe", ui::vbExclamation);
        return;
    }
    const clsPagos& p = pagos();
    txtRecibo->setText(QString::number(p.Recibo));
    fecRecibo->setDate(p.Fecha.date());
    fecPago->setDate(p.FechaPago.date());
    mskDescuento->setText(p.Descuento.formato(2, false));
    mskImporte->setText(p.Importe.formato(2, false));
    cboEmpresa->setValue(QString::number(p.Empresa));
    // a form without a button (the card and debit codes) stays as stored
    FPago_ = p.FPago;
    if (FPago_ >= 0 && FPago_ < 7) optFPago[FPago_]->setChecked(true);
    else if (QAbstractButton* b = optFPago[0]->group() ? optFPago[0]->group()->checkedButton() : nullptr) {
        // An exclusive button group does not let its checked button be cleared, so exclusivity is
        // lifted for that one call and then restored. Otherwise the window could go on showing a
        // payment form the receipt does not have. FPago_ holds the stored code, for example 9,
        // until a button is chosen.
        optFPago[0]->group()->setExclusive(false);
        b->setChecked(false);
        optFPago[0]->group()->setExclusive(true);
    }
    chkNegro->setChecked(p.Tipo.compare("F", Qt::CaseInsensitive) == 0);
}

void frmModiCob::Form_Unload()
{
    pagos_.reset();
    empresas_.reset();
}

void frmModiCob::cmdVolver_Click() { Unload(); }

void frmModiCob::cmdModificar_Click()
{
    if (!cargado_) return;
    // Forms 0, 1, 2 and 4 need a receipt number; with the rest a blank passes and becomes 0 below.
    const bool conNumero = FPago_ == 0 || FPago_ == 1 || FPago_ == 2 || FPago_ == 4;
    if (txtRecibo->text().trimmed().isEmpty() && conNumero) {
        ui::MsgBox("El NRO DE RECIBO no puede estar en blanco", ui::vbExclamation);
        enfocar(txtRecibo);
        return;
    }
    // This must follow the blank test above, which would otherwise see "0". A blank amount also
    // becomes zero and therefore leads to the deletion question, not to an error.
    for (QLineEdit* e : {txtRecibo, mskDescuento, mskImporte})
        if (e->text().trimmed().isEmpty()) e->setText("0");
    static const QRegularExpression digitos("^[0-9]{1,9}$");
    if (!digitos.match(txtRecibo->text().trimmed()).hasMatch()) {
        ui::MsgBox("El NRO DE RECIBO debe ser un número entero", ui::vbExclamation);
        enfocar(txtRecibo);
        return;
    }
    const int recibo = txtRecibo->text().trimmed().toInt();
    const std::optional<Moneda> descuento = frmCobranza::LeerImporte(mskDescuento->text());
    if (!descuento) {
        ui::MsgBox("El DESCUENTO no es un importe válido", ui::vbExclamation);
        enfocar(mskDescuento);
        return;
    }
    const std::optional<Moneda> importe = frmCobranza::LeerImporte(mskImporte->text());
    if (!importe) {
        ui::MsgBox("El IMPORTE PAGADO no es un importe válido", ui::vbExclamation);
        enfocar(mskImporte);
        return;
    }
    clsPagos& p = pagos();
    // Reached only with a readable number and discount, but before the date check, so a receipt
    // with wrong dates can still be deleted. No is the default answer, so pressing Enter deletes
    // nothing.
    if (importe->crudo() == 0) {
        if (ui::MsgBox("Esta seguro de dar de baja el recibo ?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes) {
            ui::MsgBox("No se da de baja el pago", ui::vbInformation);
            return;
        }
        p.Id = clave_;
        // Taken before the call, so that afterwards it can tell whether the failure was already
        // reported and a second message is avoided.
        const marco::YaDicho dicho;
        const int yaNoExistian = marco::filasQueYaNoExisten();
        if (!p.deletePago()) {
            if (!dicho()) ui::MsgBox("Hubo un error al dar de baja el pago", ui::vbExclamation);
            // the window stays, to be tried again once the database answers; a receipt another
            // workstation deleted meanwhile leaves nothing to do here
            if (marco::filasQueYaNoExisten() != yaNoExistian) Unload();
            return;
        }
        ui::MsgBox("Pago dado de baja correctamente", ui::vbInformation);
        Unload();
        return;
    }
    if (importe->crudo() < 0
        && ui::MsgBox("El IMPORTE del pago es negativo." + frm_modi_cob::CRLF + frm_modi_cob::CRLF + "Es correcto ?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
               != ui::vbYes) {
        enfocar(mskImporte);
        return;
    }
    // Payment may fall on the receipt's date or earlier, not later: paid on the 10th with a
    // receipt of the 9th is refused.
    if (fecPago->date() > fecRecibo->date()) {
        ui::MsgBox("Fechas incorrectas", ui::vbExclamation);
        enfocar(fecPago);
        return;
    }
    // only what the boxes changed from the receipt as shown: the rest stays as loaded, so that
    // what another workstation stored in it meanwhile is not put back
    auto mostrado = [](Moneda m) { return frmCobranza::LeerImporte(m.formato(2, false)).value_or(m); };
    // Dates are compared without the time, and only a changed one is rewritten at midnight, so an
    // untouched date keeps its stored time.
    if (fecRecibo->date() != p.Fecha.date()) p.Fecha = QDateTime(fecRecibo->date(), QTime(0, 0));
    if (chkNegro->isChecked() != (p.Tipo.compare("F", Qt::CaseInsensitive) == 0)) p.Tipo = chkNegro->isChecked() ? "F" : "A";
    // mostrado gives the stored amount as the box showed it, with two decimals. A stored 10.125
    // would otherwise differ from its own untouched box and be overwritten with the shortened
    // value.
    if (*descuento != mostrado(p.Descuento)) p.Descuento = *descuento;
    if (*importe != mostrado(p.Importe)) p.Importe = *importe;
    if (FPago_ != p.FPago) p.FPago = FPago_;
    if (recibo != p.Recibo) p.Recibo = recibo;
    if (fecPago->date() != p.FechaPago.date()) p.FechaPago = QDateTime(fecPago->date(), QTime(0, 0));
    if (cboEmpresa->Value().toInt() != p.Empresa) p.Empresa = cboEmpresa->Value().toInt();
    const marco::YaDicho dicho;
    bool duplicado = false;
    clsPagos otro;
    // The first argument is true only for a number above zero in a form that needs one. By now p
    // holds the new values; if the save fails, the next click compares the boxes with those, not
    // with the receipt as first loaded.
    const bool grabado = p.updatePagoRecibo(recibo > 0 && conNumero, &duplicado, &otro);
    if (duplicado) {
        ui::MsgBox("Ese NUMERO DE RECIBO está cargado. " + frm_modi_cob::CRLF + frm_modi_cob::CRLF + "Cliente: " + QString::number(otro.Cliente)
                       + frm_modi_cob::CRLF + "Fecha: " + otro.Fecha.date().toString("dd/MM/yyyy"),
                   ui::vbExclamation);
        enfocar(txtRecibo);
        return;
    }
    if (!grabado) {
        // the change stays typed, to save again (another company, once the store said why)
        if (!dicho()) ui::MsgBox("Error en modificación de pagos", ui::vbExclamation);
        return;
    }
    ui::MsgBox("Pago modificado", ui::vbInformation);
    Unload();
}
