/*
 * Takes one payment from a customer and books it as an official or a budgeted receipt. Leaving the
 * code box, or a code handed over in Tag, leads to CargoCliente, which fills the name, company,
 * balance and the budgeted tick. cmdAplicar_Click then reads the boxes afresh, checks them one
 * after another and stores through the clsPagos object that pagos() keeps. Form_Load must run
 * before the first activation, since it fills the companies and sets the blank receipt. FPago_,
 * sinBase_ and validando_ carry state between the handlers.
 */
#include "collections/frmCobranza.h"
#include "collections/FormasDePago.h"
#include "collections/clsPagos.h"
#include "customers/clsClientes.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "sales/clsVentas.h"
#include "shell/clsEmpresa.h"
#include "shell/clsNegocios.h"
#include "shell/Todo.h"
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

QEL_VENTANA(frmCobranza);

namespace frm_cobranza {
const QString CRLF = "\r\n";

// The payment forms whose receipts carry a printed number of their own.
bool formaConNumero(int f) { return f == 0 || f == 1 || f == 2 || f == 4; }
} // namespace frm_cobranza


frmCobranza::frmCobranza()
{
    setObjectName("frmCobranza");
    setCaption("Cobranza de Clientes");
    setSinMaximizar(true);

    // The pattern only limits which characters can be typed and how many; whether the text is a
    // usable number is decided later by EnteroDeTexto or LeerImporte. The validator is a child of
    // its box and is deleted with it.
    auto caja = [this](const char* nombre, const QString& patron) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nombre);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(patron), e));
        ui::SeleccionarAlEntrar(e);
        return e;
    };
    auto negrita = [this](const char* nombre, Qt::Alignment al) {
        auto* l = new QLabel(this);
        l->setObjectName(nombre);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(al | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    auto fecha = [this](const char* nombre) {
        auto* d = ui::CajaFecha(this, nombre);
        d->setDateRange(QDate(1900, 1, 1), QDate(2050, 12, 31));
        d->setDate(reloj::hoy());
        return d;
    };
    auto boton = [this](const char* nombre, const QString& t) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(nombre);
        return b;
    };

    // Nine digits at most, so the largest code, 999999999, still fits in a 32-bit int. The receipt
    // number has the same limit.
    txtCodigo = caja("txtCodigo", "[0-9]{0,9}");
    lblNombre = negrita("lblNombre", Qt::AlignLeft);
    lblSaldo = negrita("lblSaldo", Qt::AlignRight);
    cboEmpresa = new ui::ComboLista(this);
    cboEmpresa->setObjectName("cboEmpresa");
    cboEmpresa->definirColumnas({"Cod", "Nombre"}, 1, 0);
    txtRecibo = caja("txtRecibo", "[0-9]{0,9}");
    fecRecibo = fecha("fecRecibo");
    fecPago = fecha("fecPago");
    // amounts as typed or as shown: digits, separators, sign, "$" and parentheses
    mskDescuento = caja("mskDescuento", "[-+()$0-9., ]{0,20}");
    mskImporte = caja("mskImporte", "[-+()$0-9., ]{0,20}");
    chkNegro = new QCheckBox("Presupuestado", this);
    chkNegro->setObjectName("chkNegro");
    cmdAplicar = boton("cmdAplicar", "&Aplicar el Pago");
    cmdLimpiar = boton("cmdLimpiar", "Limpiar Campos");
    cmdVolver = boton("cmdVolver", "&Volver");

    // The callback is how a chosen payment form reaches FPago_, the value the checks and the
    // stored receipt use; the buttons themselves are not read again.
    fraFPago = ArmarFormasDePago(this, optFPago, [this](int i) { FPago_ = i; });

    auto* g = new QGridLayout;
    int f = 0;
    // Adds a label and its box on the next grid row. The row counter f is shared with the rows
    // placed by hand (lblNombre and chkNegro), so those must advance it too or two rows would
    // overlap.
    auto fila = [&](const QString& etiqueta, QWidget* w, int span = 1) {
        g->addWidget(new QLabel(etiqueta, this), f, 0);
        g->addWidget(w, f, 1, 1, span);
        ++f;
    };
    fila("Cliente:", txtCodigo);
    g->addWidget(lblNombre, f++, 0, 1, 2);
    fila("Saldo:", lblSaldo);
    fila("Empresa:", cboEmpresa);
    fila("Nro. de Recibo:", txtRecibo);
    fila("Fecha de Recibo:", fecRecibo);
    fila("Fecha de Pago:", fecPago);
    fila("Descuento:", mskDescuento);
    fila("Importe Pagado:", mskImporte);
    g->addWidget(chkNegro, f++, 1);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(fraFPago);
    derecha->addStretch();
    auto* arriba = new QHBoxLayout;
    arriba->addLayout(g, 3);
    arriba->addLayout(derecha, 2);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdAplicar);
    botones->addWidget(cmdLimpiar);
    botones->addStretch();
    botones->addWidget(cmdVolver);
    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addLayout(botones);

    QObject::connect(txtCodigo, &QLineEdit::editingFinished, this, [this] {
        // a box takes the focus for a while and gives it back: the code box is not left (the
        // customer missing said once, an amount typed kept)
        if (validando_ || txtCodigo->isReadOnly() || ui::DialogosEnCurso() > 0) return;
        if (txtCodigo_Validate()) txtCodigo_LostFocus();
    });
    // toggled also fires when code changes the tick, so CargoCliente and cmdLimpiar_Click reach
    // chkNegro_Click through setChecked. It does not fire when the state stays the same, and the
    // receipt number is then left alone.
    QObject::connect(chkNegro, &QCheckBox::toggled, this, [this] { chkNegro_Click(); });
    QObject::connect(cmdAplicar, &QPushButton::clicked, this, [this] { cmdAplicar_Click(); });
    QObject::connect(cmdLimpiar, &QPushButton::clicked, this, [this] { cmdLimpiar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

frmCobranza::~frmCobranza() = default;

// Each helper object is created on first use and kept until Form_Unload. The reference returned is
// valid only until then.
clsClientes& frmCobranza::clientes() { if (!clientes_) clientes_ = std::make_unique<clsClientes>(); return *clientes_; }
clsVentas& frmCobranza::ventas() { if (!ventas_) ventas_ = std::make_unique<clsVentas>(); return *ventas_; }
clsEmpresa& frmCobranza::empresas() { if (!empresas_) empresas_ = std::make_unique<clsEmpresa>(); return *empresas_; }
clsNegocios& frmCobranza::negocios() { if (!negocios_) negocios_ = std::make_unique<clsNegocios>(); return *negocios_; }
clsPagos& frmCobranza::pagos() { if (!pagos_) pagos_ = std::make_unique<clsPagos>(); return *pagos_; }

// Turns the text of an amount box into a Moneda. Blank text is zero, while nullopt means the text
// cannot be accepted, so callers must tell the two apart.
std::optional<Moneda> frmCobranza::LeerImporte(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return Moneda();
    // as the box shows it or as people type and paste amounts; here up to twelve whole digits
    // and four decimals
    static const QRegularExpression cincoDecimales("[.,][0-9]{5,}\\)?$");
    bool ok = false;
    const Moneda m = Moneda::leerTecleado(t, &ok);
    // The limit itself is refused on both sides: 999999999999 passes, 1000000000000 and
    // -1000000000000 do not.
    const Moneda tope = Moneda::desdeEntero(1000000000000);
    // The decimals are checked on the text, not on the value read: "1.2345" passes, "1.23456" is
    // refused, and so is "(1.23456)", because the pattern allows a closing parenthesis.
    if (!ok || cincoDecimales.match(t).hasMatch() || m >= tope || m <= -tope) return std::nullopt;
    return m;
}

QString frmCobranza::FormatoImporte(Moneda m)
{
    // The sign is turned before formatting, so a negative amount shows parentheses and no minus
    // sign.
    if (m.crudo() < 0) return "($" + (-m).formato(2, true) + ")";
    return "$" + m.formato(2, true);
}

void frmCobranza::enfocar(QWidget* w)
{
    if (!w) return;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

// Gives 0 when the combo holds no numeric code, for instance when no company could be loaded.
int frmCobranza::empresaElegida() const { return EnteroDeTexto(cboEmpresa->Value()).value_or(0); }

void frmCobranza::Form_Load()
{
    marco()->resize(ui::Pixeles(7050, logicalDpiX()), ui::Pixeles(4665, logicalDpiY()));
    centrar();
    clienteHallado_ = false;
    CargoComboEmpresa();
    // The budgeted tick is hidden, not disabled, for users numbered 3 and up. CargoCliente can
    // still set it from the customer's record, and cmdAplicar_Click obeys it either way.
    chkNegro->setVisible(IdUsuario < 3);
    ui::OrdenarTabulacion(this);
    cmdLimpiar_Click();
}

void frmCobranza::Form_Activate()
{
    // A return from another window keeps the receipt being typed and its customer: only the
    // first showing and a customer handed over (the statement's button, taken once) start anew.
    const QString entregado = Tag.trimmed();
    // activada_ is set only past this point, so the first activation always goes on, and later
    // ones only with a code in Tag.
    if (activada_ && entregado.isEmpty()) return;
    activada_ = true;
    Tag.clear();
    txtCodigo->setReadOnly(false);
    fraFPago->setEnabled(true);
    lblNombre->clear();
    if (!entregado.isEmpty()) {
        // A Tag that is not a number becomes code 0 and goes through the same lookup as any other
        // code.
        codigoTag_ = EnteroDeTexto(entregado).value_or(0);
        // While the box is read-only the editingFinished handler returns at once, so leaving it
        // does not reload the customer and put the amount back to 0. CargoCliente makes it
        // writable again if the lookup fails.
        txtCodigo->setReadOnly(true);
        txtCodigo->setText(QString::number(codigoTag_));
        if (CargoCliente()) {
            enfocar(txtRecibo);
            return;
        }
        if (!sinBase_) ui::MsgBox("Ese cliente no existe", ui::vbExclamation);
    }
    enfocar(txtCodigo);
}

void frmCobranza::Form_Unload()
{
    clientes_.reset();
    ventas_.reset();
    empresas_.reset();
    negocios_.reset();
    pagos_.reset();
}

void frmCobranza::CargoComboEmpresa()
{
    cboEmpresa->RemoveAll();
    bd::RS rs = empresas().getEmpresa("", "Emp_Id");
    // With no companies read the combo stays empty and empresaElegida gives 0.
    if (!rs || rs->RecordCount() == 0) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        cboEmpresa->AddItem(rs->campo("Emp_Id").texto().trimmed() + SeparadorCampos
                            + rs->campo("Emp_Nombre").texto().trimmed().replace('\t', ' '));
    cboEmpresa->setValue("1");
}

// Looks up the code in the box and fills the form from it; true only when exactly one customer
// matches. On failure the name, balance and amount shown before are left as they were, and the
// caller gives the message.
bool frmCobranza::CargoCliente()
{
    const std::optional<int> codigo = EnteroDeTexto(txtCodigo->text());
    bd::RS rs;
    // the code enters the condition only as the number it was read as
    const int faltas = marco::faltasDeLaBase();
    if (codigo) rs = clientes().getClientes("Cli_Cod = " + QString::number(*codigo), "");
    // The count of database failures is compared before and after the query. If it moved and no
    // recordset came back, the customer is not known to be missing, and callers skip the "no
    // existe" message.
    sinBase_ = codigo && !rs && marco::faltasDeLaBase() != faltas;
    if (!rs || rs->RecordCount() != 1) {
        txtCodigo->setReadOnly(false);
        clienteHallado_ = false;
        return false;
    }
    clienteHallado_ = true;
    lblNombre->setText(clientes().FacNombre);
    mskImporte->setText("0");
    // The company must be selected before the balance is asked for, because empresaElegida reads
    // it back from the combo.
    cboEmpresa->setValue(QString::number(clientes().Empresa));
    // the balance with the company shown beside it, the customer's own once selected, whether
    // the code was typed or handed over
    const std::optional<Moneda> saldo = ventas().SaldoGlobal(clientes().Cod, empresaElegida());
    // A balance that could not be read leaves the label blank, so it is not mistaken for a zero
    // balance.
    lblSaldo->setText(saldo ? saldo->formatoMoneda() : QString());
    chkNegro->setChecked(clientes().Negro);
    return true;
}

// A blank code is accepted here so that the user can leave the box; cmdAplicar_Click is what
// insists on a customer.
bool frmCobranza::txtCodigo_Validate()
{
    if (txtCodigo->text().trimmed().isEmpty()) return true;
    if (CargoCliente()) return true;
    // The message box takes the focus, which can make the code box report the end of editing
    // again. The flag makes that handler return without a second lookup.
    validando_ = true;
    // a database that could not be reached was told as such: the customer may well exist
    if (!sinBase_) ui::MsgBox("Ese cliente no existe", ui::vbExclamation);
    validando_ = false;
    enfocar(txtCodigo);
    return false;
}

void frmCobranza::txtCodigo_LostFocus()
{
    if (txtCodigo->text().trimmed().isEmpty()) return;
    if (CargoCliente()) return;
    validando_ = true;
    if (!sinBase_) ui::MsgBox("Ese cliente no existe", ui::vbExclamation);
    validando_ = false;
    enfocar(txtCodigo);
}

// Any change of the tick discards the number in the box, since the two kinds of receipt are
// numbered apart. Ticking proposes a budgeted number; unticking leaves the box blank for the user
// to fill.
void frmCobranza::chkNegro_Click()
{
    txtRecibo->clear();
    if (!chkNegro->isChecked()) return;
    bool ok = false;
    const int n = pagos().ReciboNegro(&ok);
    if (ok) txtRecibo->setText(QString::number(n));
    else ui::MsgBox("No se pudo leer el próximo número de recibo presupuestado", ui::vbExclamation);
}

// Resets the payment but keeps the customer code, name, company and dates. The balance goes to
// zero until the customer is loaded again.
void frmCobranza::cmdLimpiar_Click()
{
    lblSaldo->setText(Moneda().formatoMoneda());
    txtRecibo->clear();
    mskDescuento->setText("0");
    mskImporte->setText("0");
    optFPago[0]->setChecked(true);
    // Set directly as well, because checking a button that is already checked signals no change.
    FPago_ = 0;
    chkNegro->setChecked(false);
    txtRecibo->clear();
    txtCodigo->setReadOnly(false);
}

void frmCobranza::cmdVolver_Click() { Unload(); }

// Each check that fails puts the focus on the box concerned and returns, and nothing is stored
// before step 8, so the user can correct one entry and press again. The order matters: later steps
// use the values read by earlier ones.
void frmCobranza::cmdAplicar_Click()
{
    // the customer: the code in the box, found now
    if (txtCodigo->text().trimmed().isEmpty()) {
        ui::MsgBox("Ingrese el código del CLIENTE", ui::vbExclamation);
        enfocar(txtCodigo);
        return;
    }
    const std::optional<int> cliente = EnteroDeTexto(txtCodigo->text());
    const int faltas = marco::faltasDeLaBase();
    if (!cliente || !clientes().HayCli(*cliente)) {
        if (marco::faltasDeLaBase() == faltas) ui::MsgBox("Ese cliente no existe", ui::vbExclamation);
        enfocar(txtCodigo);
        return;
    }
    const int empresa = empresaElegida();
    const bool negro = chkNegro->isChecked();

    // 1. a blank number only where the receipt carries none
    if (txtRecibo->text().trimmed().isEmpty() && empresa != 2 && empresa != 3 && empresa != 7 && empresa != 8
        && FPago_ != 3 && FPago_ != 5 && FPago_ != 6) {
        ui::MsgBox("El NRO DE RECIBO no puede estar en blanco", ui::vbExclamation);
        enfocar(txtRecibo);
        return;
    }
    // 2. blanks are zero; what is not a number is refused
    if (txtRecibo->text().trimmed().isEmpty()) txtRecibo->setText("0");
    if (mskDescuento->text().trimmed().isEmpty()) mskDescuento->setText("0");
    if (mskImporte->text().trimmed().isEmpty()) mskImporte->setText("0");
    const std::optional<int> recibo = EnteroDeTexto(txtRecibo->text());
    if (!recibo) {
        ui::MsgBox("El NRO DE RECIBO debe ser un número entero", ui::vbExclamation);
        enfocar(txtRecibo);
        return;
    }
    const std::optional<Moneda> descuento = LeerImporte(mskDescuento->text());
    if (!descuento) {
        ui::MsgBox("El DESCUENTO no es un importe válido", ui::vbExclamation);
        enfocar(mskDescuento);
        return;
    }
    const std::optional<Moneda> importe = LeerImporte(mskImporte->text());
    if (!importe) {
        ui::MsgBox("El IMPORTE PAGADO no es un importe válido", ui::vbExclamation);
        enfocar(mskImporte);
        return;
    }
    // 3, 4. the amount
    if (importe->crudo() == 0) {
        ui::MsgBox("IMPORTE PAGADO no puede ser cero", ui::vbExclamation);
        enfocar(mskImporte);
        return;
    }
    // "No" is the default button, so pressing Enter without reading does not let a negative
    // payment through.
    if (importe->crudo() < 0
        && ui::MsgBox("El IMPORTE del pago es negativo." + frm_cobranza::CRLF + frm_cobranza::CRLF + "Es correcto ?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2)
               != ui::vbYes) {
        enfocar(mskImporte);
        return;
    }
    // 5. the dates
    if (fecPago->date() > fecRecibo->date()) {
        ui::MsgBox("Fechas incorrectas", ui::vbExclamation);
        enfocar(fecPago);
        return;
    }
    // 6. a number below the highest of earlier years is asked about
    if (frm_cobranza::formaConNumero(FPago_)) {
        bool ok = false;
        // The highest number is sought per company and separately for budgeted ('F') and other
        // receipts, among those dated before 1 January of the current year.
        const QVariant v = negocios().conexion().valor(
            "SELECT max(Pag_Recibo) FROM Pagos WHERE Pag_Fecha < ? AND Pag_Empresa = ? AND "
                + QString(negro ? "Pag_Tipo = 'F'" : "Pag_Tipo <> 'F'"),
            {bd::pFecha("Pag_Fecha", QDateTime(QDate(reloj::hoy().year(), 1, 1), QTime(0, 0))),
             bd::pEntero("Pag_Empresa", empresa)},
            &ok);
        if (!ok) {
            ui::MsgBox("No se pudo leer la numeración de recibos", ui::vbExclamation);
            enfocar(txtRecibo);
            return;
        }
        // max over no rows is null and counts as 1, so with no earlier receipts only number 0 is
        // asked about. With a maximum of 5400, 5399 is asked about and 5400 is not.
        const qint64 maximo = v.isNull() ? 1 : v.toLongLong();
        if (*recibo < maximo
            && ui::MsgBox("El NUMERO DE RECIBO es correcto ?", ui::vbYesNo | ui::vbQuestion) != ui::vbYes) {
            enfocar(txtRecibo);
            return;
        }
    }
    // 7. a number already booked (the official book checks again under the lock)
    const bool controlar = *recibo > 0 && frm_cobranza::formaConNumero(FPago_);
    // Shared by both kinds: the budgeted check calls it before storing, the official one after
    // addPagoRecibo reports a duplicate. It shows the customer and date of the receipt already
    // booked.
    auto cargado = [&](const clsPagos& otro) {
        ui::MsgBox("Ese NUMERO DE RECIBO está cargado. " + frm_cobranza::CRLF + frm_cobranza::CRLF + "Cliente: " + QString::number(otro.Cliente) + frm_cobranza::CRLF
                       + "Fecha: " + otro.Fecha.date().toString("dd/MM/yyyy"),
                   ui::vbExclamation);
        enfocar(txtRecibo);
    };
    clsPagos otro;
    if (negro && controlar) {
        bool ok = false;
        if (pagos().ReciboCargado(*recibo, empresa, true, &otro, &ok)) { cargado(otro); return; }
        if (!ok) {
            ui::MsgBox("No se pudo leer la numeración de recibos", ui::vbExclamation);
            enfocar(txtRecibo);
            return;
        }
    }
    // 8. the receipt
    clsPagos& p = pagos();
    // The same clsPagos object serves every receipt and the number lookups, so every field set
    // here, zeros included, replaces what an earlier use left behind.
    p.Id = 0;
    p.Fecha = QDateTime(fecRecibo->date(), QTime(0, 0));
    p.Cliente = *cliente;
    p.Tipo = negro ? "F" : "A";
    // For a budgeted receipt the number in the box serves only the checks above; the object goes
    // to addPagoNegro with 0.
    p.Recibo = negro ? 0 : *recibo;
    p.Descuento = *descuento;
    p.Importe = *importe;
    p.FPago = FPago_;
    p.FechaPago = QDateTime(fecPago->date(), QTime(0, 0));
    p.Empresa = empresa;
    p.Valores = 0;
    p.NRE = 0;
    p.Lote = 0;
    bool duplicado = false;
    // Created before the store call so that it can be asked afterwards whether a message was
    // already shown.
    const marco::YaDicho dicho;
    const bool guardado = negro ? p.addPagoNegro() : p.addPagoRecibo(controlar, &duplicado, &otro);
    // Tested before guardado, so a duplicate gets its own message instead of the general error.
    if (duplicado) { cargado(otro); return; }
    // 9. a failure keeps every entry, to try again; the store may have said why already
    if (!guardado) {
        if (!dicho()) ui::MsgBox("Error en alta de pagos", ui::vbExclamation);
        return;
    }
    ui::MsgBox("Pago guardado", ui::vbInformation);
    // Clearing puts the amount back to 0, so a second press of the button stops at the zero check
    // instead of booking the payment twice.
    cmdLimpiar_Click();
}
