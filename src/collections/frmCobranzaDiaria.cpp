/*
 * Gathers one batch of customer payments in two grids, the values received (grd2) and the receipts
 * they are credited to (grd1), and stores both through cobranza::GrabarGrupo as a single group. A
 * value has to be added first, because that is what enables adding receipts; each receipt then
 * proposes the remainder for the next one. totValores_ on one side and totDto_ plus totImpo_ on
 * the other are the running totals, and comparing them switches the save button. The grid cells,
 * not the entry boxes, are the source of the group that is saved, so amounts and dates go into
 * text and are parsed back. cmdLimpiar_Click sets the starting state, both at load and after a
 * successful save.
 */
#include "collections/frmCobranzaDiaria.h"
#include "collections/GraboGrupo.h"
#include "collections/clsPagos.h"
#include "collections/frmCobranza.h"
#include "customers/clsClientes.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "sales/clsVentas.h"
#include "shell/clsEmpresa.h"
#include "shell/clsNegocios.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <utility>

QEL_VENTANA(frmCobranzaDiaria);

namespace cobranza_diaria {
const QString CRLF = "\r\n";

QString fecha(const QDate& d) { return d.toString("dd/MM/yyyy"); }
// Reads back what the overload above wrote into a grid cell. Empty text gives an invalid QDate,
// which is what the cheque date of a value that is no cheque becomes when the group is built.
QDate fecha(const QString& t) { return QDate::fromString(t, "dd/MM/yyyy"); }

// An amount as a grid cell: the cents, or every decimal the value carries.
QString celda(Moneda m) { return m.crudo() % 100 == 0 ? m.formato(2, true) : m.formato(4, true); }
// Inverse of celda, used when totals are summed or reduced and when the group is built. celda
// keeps four decimals when two are not enough, so removing a row subtracts the same amount that
// adding it put in. Text that cannot be read counts as zero.
Moneda deCelda(const QString& t) { return frmCobranza::LeerImporte(t).value_or(Moneda()); }
} // namespace cobranza_diaria


frmCobranzaDiaria::frmCobranzaDiaria()
{
    setObjectName("frmCobranzaDiaria");
    setCaption("Ingreso de Cobranza");

    // Builds an entry box. An empty patron means no validator, and largo 0 leaves Qt's default
    // length.
    auto caja = [this](const char* nombre, const QString& patron, int largo = 0) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nombre);
        // With a validator set, Qt emits editingFinished only for acceptable text. The patterns
        // used here start their repetition at 0 so that an empty box also counts as acceptable and
        // its handler still runs.
        if (!patron.isEmpty()) e->setValidator(new QRegularExpressionValidator(QRegularExpression(patron), e));
        if (largo > 0) e->setMaxLength(largo);
        ui::SeleccionarAlEntrar(e);
        return e;
    };
    auto etiqueta = [this](const char* nombre) {
        auto* l = new QLabel(this);
        l->setObjectName(nombre);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(110);
        return l;
    };
    auto fechaBox = [this](const char* nombre) {
        auto* d = ui::CajaFecha(this, nombre);
        d->setDateRange(QDate(1900, 1, 1), QDate(2050, 12, 31));
        d->setDate(reloj::hoy());
        return d;
    };
    auto boton = [this](const char* nombre, const QString& t) { return ui::Boton(this, nombre, t); };
    auto combo = [this](const char* nombre, const QStringList& cols, int visible) {
        auto* c = new ui::ComboLista(this);
        c->setObjectName(nombre);
        // The first column is the code that Value() is compared and stored by; visible picks the
        // column the user reads.
        c->definirColumnas(cols, visible, 0);
        return c;
    };
    // amounts as typed or as shown: digits, separators, sign, "$" and parentheses
    const QString importe = "[-+()$0-9., ]{0,20}";

    // ---- "Valores " ----
    cboFP = combo("cboFP", {"Cod", "Nombre"}, 1);
    fecPago = fechaBox("fecPago");
    mskValor = caja("mskValor", importe);
    cboEnBanco = combo("cboEnBanco", {"Cod", "Nombre", "Cuenta", "CBU"}, 1);
    fraCheque = new QGroupBox("Cheques ", this);
    fraCheque->setObjectName("fraCheque");
    cboBanco = combo("cboBanco", {"Cod", "Nombre"}, 1);
    // The cheque boxes are children of fraCheque, so enabling or disabling the group in
    // cboFP_Click reaches all of them at once.
    cboBanco->setParent(fraCheque);
    txtNroCheque = caja("txtNroCheque", QString(), 8);
    txtNroCheque->setParent(fraCheque);
    fecPagoC = fechaBox("fecPagoC");
    fecPagoC->setParent(fraCheque);
    auto* gc = new QGridLayout(fraCheque);
    gc->addWidget(new QLabel("Banco:", fraCheque), 0, 0);
    gc->addWidget(cboBanco, 0, 1);
    gc->addWidget(new QLabel("Nro.:", fraCheque), 1, 0);
    gc->addWidget(txtNroCheque, 1, 1);
    gc->addWidget(new QLabel("Fecha cheque:", fraCheque), 2, 0);
    gc->addWidget(fecPagoC, 2, 1);
    cmdAgregarValor = boton("cmdAgregarValor", "Agregar >>");
    grd2 = new ui::Grilla(this);
    grd2->setObjectName("grd2");
    // Cells are added by position and read back by column name. A change here has to be matched in
    // the agregarFila call of cmdAgregarValor_Click and in the names used by cmdEliminar_Click and
    // cmdAgregarRecibo_Click. Where two texts are given, the first is the name the code uses and
    // the second the heading.
    grd2->definirColumnas({{"Orden"}, {"CFP"}, {"Forma de Pago"}, {"FecPago", "Fecha Pago"}, {"Importe"}, {"En Banco"},
                           {"Cod"}, {"Banco"}, {"Nro. Cheque"}, {"FecCheque", "Fecha Cheque"}});
    cmdEliminar = boton("cmdEliminar", "Eliminar");
    lblTotValores = etiqueta("lblTotValores");

    auto* fraValores = new QGroupBox("Valores ", this);
    fraValores->setObjectName("fraValores");
    auto* gv = new QGridLayout;
    // Next free grid row, captured by reference in fila so that rows added through it and rows
    // added by hand stay in one sequence. It goes back to 0 before the second frame is laid out.
    int f = 0;
    auto fila = [&](QGridLayout* g, const QString& texto, QWidget* w) {
        g->addWidget(new QLabel(texto, this), f, 0);
        g->addWidget(w, f, 1);
        ++f;
    };
    fila(gv, "Forma de Pago:", cboFP);
    fila(gv, "Fecha de Pago:", fecPago);
    fila(gv, "Importe:", mskValor);
    fila(gv, "en banco", cboEnBanco);
    gv->addWidget(fraCheque, f++, 0, 1, 2);
    gv->addWidget(cmdAgregarValor, f++, 1, Qt::AlignRight);
    gv->setRowStretch(f, 1);
    auto* dv = new QVBoxLayout;
    dv->addWidget(grd2, 1);
    auto* pieV = new QHBoxLayout;
    pieV->addWidget(cmdEliminar);
    pieV->addStretch();
    pieV->addWidget(lblTotValores);
    dv->addLayout(pieV);
    auto* hv = new QHBoxLayout(fraValores);
    hv->addLayout(gv, 2);
    hv->addLayout(dv, 5);

    // ---- "Imputación " ----
    txtCodigo = caja("txtCodigo", "[0-9]{0,9}");
    txtNombre = caja("txtNombre", QString());
    chkNegro = new QCheckBox("Presup.", this);
    chkNegro->setObjectName("chkNegro");
    lblSaldo = etiqueta("lblSaldo");
    txtNroRecibo = caja("txtNroRecibo", "[0-9]{0,9}");
    lblRE = new QLabel("R.E.", this);
    lblRE->setObjectName("lblRE");
    cboEmpresa = combo("cboEmpresa", {"Cod", "Nombre"}, 1);
    fecRecibo = fechaBox("fecRecibo");
    mskImporte = caja("mskImporte", importe);
    mskDescuento = caja("mskDescuento", importe);
    cmdAgregarImputacion = boton("cmdAgregarImputacion", "Agregar >>");
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    {
        // The order must match the agregarFila call in cmdAgregarImputacion_Click. Presup and Auto
        // are check columns whose cells hold "1" or "0", and saving compares them with "1".
        QList<ui::ColumnaGrilla> cols = {{"Orden"}, {"Cod"}, {"Nombre"}, {"Recibo"}, {"Presup"}, {"Descuento"}, {"Importe"},
                                         {"Empresa"}, {"EmpNombre"}, {"IVA"}, {"CUIT"}, {"Fecha"}, {"Auto"}};
        cols[4].check = true;
        cols[12].check = true;
        grd1->definirColumnas(cols);
    }
    grd1->setCaption("Recibos a Imputar");
    cmdEliminarGrd1 = boton("cmdEliminarGrd1", "Eliminar");
    lblTotDto = etiqueta("lblTotDto");
    lblTotImpo = etiqueta("lblTotImpo");

    auto* fraImputa = new QGroupBox("Imputación ", this);
    fraImputa->setObjectName("fraImputacion");
    auto* gi = new QGridLayout;
    f = 0;
    gi->addWidget(new QLabel("Cliente:", this), f, 0);
    gi->addWidget(txtCodigo, f, 1);
    gi->addWidget(chkNegro, f++, 2);
    gi->addWidget(txtNombre, f++, 0, 1, 3);
    gi->addWidget(new QLabel("Saldo:", this), f, 0);
    gi->addWidget(lblSaldo, f++, 1);
    gi->addWidget(new QLabel("Nro. Recibo:", this), f, 0);
    gi->addWidget(txtNroRecibo, f, 1);
    gi->addWidget(lblRE, f++, 2);
    fila(gi, "Empresa:", cboEmpresa);
    fila(gi, "Fecha de Recibo:", fecRecibo);
    fila(gi, "Importe Pagado:", mskImporte);
    fila(gi, "Descuento:", mskDescuento);
    gi->addWidget(cmdAgregarImputacion, f++, 1, 1, 2, Qt::AlignRight);
    gi->setRowStretch(f, 1);
    auto* di = new QVBoxLayout;
    di->addWidget(grd1, 1);
    di->addWidget(cmdEliminarGrd1, 0, Qt::AlignLeft);
    auto* hi = new QHBoxLayout(fraImputa);
    hi->addLayout(gi, 2);
    hi->addLayout(di, 5);

    // ---- bottom row ----
    cmdAgregarRecibo = boton("cmdAgregarRecibo", "Agregar Recibo");
    cmdLimpiar = boton("cmdLimpiar", "Limpiar Campos");
    cmdVolver = boton("cmdVolver", "&Volver");
    auto* pie = new QHBoxLayout;
    pie->addWidget(cmdAgregarRecibo);
    pie->addWidget(cmdLimpiar);
    pie->addWidget(cmdVolver);
    pie->addStretch();
    pie->addWidget(new QLabel("Descuentos:", this));
    pie->addWidget(lblTotDto);
    pie->addWidget(new QLabel("Recibos:", this));
    pie->addWidget(lblTotImpo);

    auto* v = new QVBoxLayout(this);
    v->addWidget(fraValores, 1);
    v->addWidget(fraImputa, 1);
    v->addLayout(pie);

    // QComboBox emits activated for a choice made by the user, not for a selection set by code.
    // cmdLimpiar_Click therefore sets the dependent controls itself when it selects a payment
    // form.
    QObject::connect(cboFP, QOverload<int>::of(&QComboBox::activated), this, [this] { cboFP_Click(); });
    QObject::connect(cmdAgregarValor, &QPushButton::clicked, this, [this] { cmdAgregarValor_Click(); });
    QObject::connect(txtCodigo, &QLineEdit::editingFinished, this, [this] { txtCodigo_LostFocus(); });
    QObject::connect(txtNombre, &QLineEdit::editingFinished, this, [this] { txtNombre_LostFocus(); });
    QObject::connect(txtNroRecibo, &QLineEdit::editingFinished, this, [this] { txtNroRecibo_LostFocus(); });
    // an amount box left shows its value in the currency format; text that is no amount stays
    // as typed, to be refused when it is used
    for (QLineEdit* m : {mskValor, mskImporte, mskDescuento})
        QObject::connect(m, &QLineEdit::editingFinished, this, [this, m] {
            // The two receipt boxes fall back to "0", while mskValor may stay empty, which
            // cmdAgregarValor_Click reports as a missing amount.
            if (m != mskValor && m->text().trimmed().isEmpty()) m->setText("0");
            if (const std::optional<Moneda> v = frmCobranza::LeerImporte(m->text()); v && !m->text().trimmed().isEmpty())
                m->setText(frmCobranza::FormatoImporte(*v));
        });
    QObject::connect(cmdAgregarImputacion, &QPushButton::clicked, this, [this] { cmdAgregarImputacion_Click(); });
    QObject::connect(cmdEliminar, &QPushButton::clicked, this, [this] { cmdEliminar_Click(); });
    QObject::connect(cmdEliminarGrd1, &QPushButton::clicked, this, [this] { cmdEliminarGrd1_Click(); });
    QObject::connect(cmdAgregarRecibo, &QPushButton::clicked, this, [this] { cmdAgregarRecibo_Click(); });
    QObject::connect(cmdLimpiar, &QPushButton::clicked, this, [this] { cmdLimpiar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

frmCobranzaDiaria::~frmCobranzaDiaria() = default;

// The five accessors create their object on first use and hand out the same one until Form_Unload
// releases it. mostrarCliente depends on that: it queries through clientes() and then reads the
// customer from the same object.
clsClientes& frmCobranzaDiaria::clientes() { if (!clientes_) clientes_ = std::make_unique<clsClientes>(); return *clientes_; }
clsEmpresa& frmCobranzaDiaria::empresas() { if (!empresas_) empresas_ = std::make_unique<clsEmpresa>(); return *empresas_; }
clsNegocios& frmCobranzaDiaria::negocios() { if (!negocios_) negocios_ = std::make_unique<clsNegocios>(); return *negocios_; }
clsPagos& frmCobranzaDiaria::pagos() { if (!pagos_) pagos_ = std::make_unique<clsPagos>(); return *pagos_; }
clsVentas& frmCobranzaDiaria::ventas() { if (!ventas_) ventas_ = std::make_unique<clsVentas>(); return *ventas_; }

void frmCobranzaDiaria::enfocar(QWidget* w)
{
    if (!w) return;
    w->setFocus(Qt::OtherFocusReason);
    // Selects the whole text so that the next keystroke replaces the refused entry.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
}

// An empty or non-numeric selection gives company 0.
int frmCobranzaDiaria::empresaElegida() const { return EnteroDeTexto(cboEmpresa->Value()).value_or(0); }

// Reads an amount box on behalf of a button handler. On unreadable text it has already shown the
// message and moved the focus, so the caller only has to return. Callers deal with an empty box
// beforehand.
std::optional<Moneda> frmCobranzaDiaria::leer(QLineEdit* caja, const QString& campo)
{
    const std::optional<Moneda> m = frmCobranza::LeerImporte(caja->text());
    if (!m) {
        ui::MsgBox("El " + campo + " no es un importe válido", ui::vbExclamation);
        enfocar(caja);
    }
    return m;
}

void frmCobranzaDiaria::Form_Load()
{
    marco()->resize(ui::Pixeles(19965, logicalDpiX()), ui::Pixeles(10065, logicalDpiY()));
    centrar();
    // Kept for the group's PC field when it is saved.
    equipo_ = NombreEquipo;
    // The lists come before cmdLimpiar_Click, which selects the default bank found here and
    // payment form "1"; both have to be in their lists by then.
    llenarListas();
    ui::OrdenarTabulacion(this);
    cmdLimpiar_Click();
}

void frmCobranzaDiaria::Form_Unload()
{
    clientes_.reset();
    empresas_.reset();
    negocios_.reset();
    pagos_.reset();
    ventas_.reset();
}

// Loads the four combos, emptying each one first so that a repeated call does not duplicate
// entries.
void frmCobranzaDiaria::llenarListas()
{
    cboEmpresa->RemoveAll();
    QString ultima;
    if (bd::RS rs = empresas().getEmpresa("", "Emp_Id")) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            ultima = rs->campo("Emp_Id").texto().trimmed();
            cboEmpresa->AddItem(ultima + SeparadorCampos + rs->campo("Emp_Nombre").texto().trimmed().replace('\t', ' '));
        }
    }
    // Leaves the last company in Emp_Id order selected, or an empty value when none was read.
    // cmdLimpiar_Click does not touch this box, so the company carries over from one batch to the
    // next until a customer is shown.
    cboEmpresa->setValue(ultima);

    cboBanco->RemoveAll();
    bancoDefecto_ = 0;
    if (bd::RS rs = negocios().RsSQL("Select * FROM Bancos ORDER BY Banco_Id")) {
        // The first bank in Banco_Id order becomes the default that cmdLimpiar_Click selects. It
        // is read before the loop moves the recordset on; without a recordset the default stays 0.
        bancoDefecto_ = rs->campo("Banco_Id").entero();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboBanco->AddItem(rs->campo("Banco_Id").texto().trimmed() + SeparadorCampos
                              + rs->campo("Banco_Nombre").texto().trimmed().replace('\t', ' '));
    }

    cboEnBanco->RemoveAll();
    for (const cobranza::CuentaPropia& c : cobranza::CuentasPropias())
        cboEnBanco->AddItem(QString::number(c.Cod) + SeparadorCampos + c.Nombre + SeparadorCampos + c.Cuenta + SeparadorCampos + c.CBU);

    cboFP->RemoveAll();
    if (bd::RS rs = negocios().RsSQL("Select * FROM FormaDePago ORDER BY FP_Desc"))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            cboFP->AddItem(rs->campo("FP_Id").texto().trimmed() + SeparadorCampos + rs->campo("FP_Desc").texto().trimmed().replace('\t', ' '));
}

// Adapts the form to the payment form picked. Cheque details are open for cheques only, and the
// own-account box is open for types below 3, where it keeps whatever was selected.
void frmCobranzaDiaria::cboFP_Click()
{
    const int tipo = cboFP->Value().toInt();
    fraCheque->setEnabled(tipo == cobranza::kCheque);
    if (tipo < 3) {
        cboEnBanco->setEnabled(true);
        return;
    }
    cboEnBanco->setEnabled(false);
    // For the other types the account is fixed: "7" for QR, otherwise "0", the value
    // cmdAgregarValor_Click treats as no account. This only affects the box, since rows of these
    // types are added with an empty "En Banco".
    cboEnBanco->setValue(tipo == cobranza::kQR ? "7" : "0");
}

void frmCobranzaDiaria::cmdAgregarValor_Click()
{
    const int tipo = cboFP->Value().toInt();
    const bool cheque = tipo == cobranza::kCheque;
    if (cheque && txtNroCheque->text().trimmed().isEmpty()) {
        ui::MsgBox("Falta Nro de cheque", ui::vbExclamation);
        enfocar(txtNroCheque);
        return;
    }
    // Tested before leer so that an empty box gets its own message instead of being judged as an
    // amount.
    if (mskValor->text().trimmed().isEmpty()) {
        ui::MsgBox("Falta Importe", ui::vbExclamation);
        enfocar(mskValor);
        return;
    }
    const std::optional<Moneda> importe = leer(mskValor, "IMPORTE");
    if (!importe) return;
    // Only zero is refused. A negative amount, typed with a sign or in parentheses, is accepted
    // and lowers the total.
    if (importe->crudo() == 0) {
        ui::MsgBox("Falta Importe", ui::vbExclamation);
        enfocar(mskValor);
        return;
    }
    if (tipo < 3 && cboEnBanco->Value().toInt() == 0) {
        ui::MsgBox("Falta saber el banco", ui::vbExclamation);
        enfocar(cboEnBanco);
        return;
    }
    // The counter does not go back when a row is deleted, so the order numbers stay distinct but
    // may have gaps: after adding 1, 2 and 3 and deleting 2, the next row is 4.
    ++contValores_;
    // The account is stored by name, not by code, and only for types below 3. The last four cells
    // are filled only for a cheque, so details left over in the disabled boxes do not get into
    // another kind of value.
    grd2->agregarFila({QString::number(contValores_), QString::number(tipo), cboFP->Text(), cobranza_diaria::fecha(fecPago->date()),
                       cobranza_diaria::celda(*importe), tipo < 3 ? cboEnBanco->columna(1) : QString(),
                       cheque ? cboBanco->Value() : QString(), cheque ? cboBanco->Text() : QString(),
                       cheque ? txtNroCheque->text() : QString(), cheque ? cobranza_diaria::fecha(fecPagoC->date()) : QString()});
    cmdAgregarImputacion->setEnabled(true);
    cmdEliminar->setEnabled(true);
    totValores_ = totValores_ + *importe;
    // Proposes the whole total of the values as the next receipt's amount, without deducting
    // receipts already listed. The remainder is worked out in cmdAgregarImputacion_Click.
    mskImporte->setText(totValores_.formato(2, false));
    lblTotValores->setText(totValores_.formatoMoneda());
}

// Shows one customer and reports whether the code matched exactly one. On false no box has been
// changed, so the callers decide what to clear and where the focus goes.
bool frmCobranzaDiaria::mostrarCliente(int codigo)
{
    bd::RS rs = clientes().getClientes("Cli_Cod = " + QString::number(codigo), "");
    if (!rs || rs->RecordCount() != 1) return false;
    clsClientes& c = clientes();
    txtCodigo->setText(QString::number(c.Cod));
    txtNombre->setText(c.FacNombre);
    // A balance that cannot be obtained is shown as zero.
    lblSaldo->setText(ventas().SaldoGlobal(c.Cod, c.Empresa).value_or(Moneda()).formatoMoneda());
    cboEmpresa->setValue(QString::number(c.Empresa));
    chkNegro->setChecked(c.Negro);
    // The tax type and the CUIT without hyphens have no box on the form. They wait here until
    // cmdAgregarImputacion_Click copies them into the receipt's row.
    tipoIva_ = c.TipoIva;
    cuit_ = QString(c.CUIT).remove('-');
    return true;
}

void frmCobranzaDiaria::txtCodigo_LostFocus()
{
    // Name and balance are cleared before the lookup so that a code that is not found does not
    // keep showing the previous customer's data.
    txtNombre->clear();
    lblSaldo->setText(Moneda().formatoMoneda());
    // Leaving the code empty is allowed without complaint, because the customer can then be
    // searched by name in txtNombre_LostFocus.
    if (txtCodigo->text().trimmed().isEmpty()) return;
    const std::optional<int> codigo = EnteroDeTexto(txtCodigo->text());
    if (!codigo || !mostrarCliente(*codigo)) enfocar(txtCodigo);
}

void frmCobranzaDiaria::txtNombre_LostFocus()
{
    // The search opens only for a name typed without a code. Once a code is present, the name can
    // be edited freely and goes into the receipt's row as typed.
    if (txtNombre->text().trimmed().isEmpty() || !txtCodigo->text().trimmed().isEmpty()) return;
    // The search window exchanges data through the globals TextoBuscado and ClienteBuscado.
    // Zeroing the result first keeps an earlier choice from being taken as the answer when this
    // search ends without one.
    ClienteBuscado = 0;
    lblSaldo->setText(Moneda().formatoMoneda());
    chkNegro->setChecked(false);
    TextoBuscado = txtNombre->text().trimmed();
    ui::Mostrar("frmBuscoCli", ui::Modo::Modal, this);
    // Takes the choice and clears the global in one step, so nothing is left over for the next
    // search.
    const int elegido = std::exchange(ClienteBuscado, 0);
    if (elegido > 0 && mostrarCliente(elegido)) {
        mskImporte->setText("0");
        return;
    }
    enfocar(txtNombre);
}

// Checks a typed receipt number against both the posted payments and the pending batches; true
// means it may stay. Empty numbers, class C only companies and receipts marked "Presup." leave at
// once, without a check and with auto_ unchanged.
bool frmCobranzaDiaria::txtNroRecibo_LostFocus()
{
    const int empresa = empresaElegida();
    if (txtNroRecibo->text().trimmed().isEmpty() || cobranza::EmpresaSoloClaseC(empresa) || chkNegro->isChecked()) return true;
    const std::optional<int> numero = EnteroDeTexto(txtNroRecibo->text());
    if (!numero) {
        ui::MsgBox("El NRO. RECIBO debe ser un número entero", ui::vbExclamation);
        enfocar(txtNroRecibo);
        return false;
    }
    if (*numero == 0) return true;
    // A typed number other than 0 ends automatic numbering for the rows that follow, even if a
    // later check refuses it. cmdLimpiar_Click turns it on again.
    auto_ = false;
    auto correcto = [&] {
        if (ui::MsgBox("El NUMERO DE RECIBO es correcto ?", ui::vbYesNo | ui::vbQuestion) == ui::vbYes) return true;
        enfocar(txtNroRecibo);
        return false;
    };
    // A number that skips ahead needs confirmation. If the last receipt is 120, then 121 passes
    // silently and 122 asks. Lower numbers also pass here and are left to the duplicate searches
    // below.
    if (*numero > negocios().UltimoRecibo(empresa) + 1 && !correcto()) return false;
    bool ok = false;
    const QVariant maximo = negocios().conexion().valor(
        "SELECT COALESCE(max(PagP_NroRec),0) FROM PagosPendientes Where PagP_Empresa = ? And PagP_Presup != 1",
        {bd::pEntero("PagP_Empresa", empresa)}, &ok);
    // ok tells a failed query apart from a maximum of 0, which COALESCE returns when the company
    // has no pending receipt. On failure the number is refused instead of being accepted
    // unchecked.
    if (!ok) {
        ui::MsgBox("No se pudo controlar el NRO. RECIBO: la base de datos no respondió", ui::vbExclamation);
        enfocar(txtNroRecibo);
        return false;
    }
    // The same test against the pending batches, with its own question. With 120 posted and 122
    // pending, typing 125 asks twice; with 124 pending it asks only the first time.
    if (*numero > maximo.toLongLong() + 1 && !correcto()) return false;

    auto cargado = [&](const QString& cliente, const QDate& dia) {
        ui::MsgBox("Ese NUMERO DE RECIBO está cargado. " + cobranza_diaria::CRLF + cobranza_diaria::CRLF + "Cliente: " + cliente + cobranza_diaria::CRLF + "Fecha: " + cobranza_diaria::fecha(dia),
                   ui::vbExclamation);
        enfocar(txtNroRecibo);
        return false;
    };
    clsPagos& p = pagos();
    // Duplicates are looked for per company, since another company may use the same number. Posted
    // payments come first, then pending ones, and the first match is shown with its customer and
    // date.
    if (bd::RS rs = p.getPago("Pag_Recibo = " + QString::number(*numero) + " AND Pag_Empresa = " + QString::number(empresa)
                                  + " and Pag_Tipo != 'f'",
                              "")) {
        rs->MoveFirst();
        return cargado(rs->campo("Pag_Cliente").texto().trimmed(), rs->campo("Pag_Fecha").fechaHora().date());
    }
    if (bd::RS rs = negocios().conexion().consultar(
            "SELECT PagP_Cli, PagP_FechaRec FROM PagosPendientes WHERE PagP_NroRec = ? AND PagP_Empresa = ? and PagP_Presup = 0",
            {bd::pEntero("PagP_NroRec", *numero), bd::pEntero("PagP_Empresa", empresa)});
        rs && rs->RecordCount() > 0) {
        rs->MoveFirst();
        return cargado(rs->campo("PagP_Cli").texto().trimmed(), rs->campo("PagP_FechaRec").fechaHora().date());
    }
    return true;
}

// Rebuilds both receipt totals from the cells of grd1, so they match the rows listed whatever the
// totals were before.
void frmCobranzaDiaria::sumarRecibos()
{
    totDto_ = Moneda();
    totImpo_ = Moneda();
    for (int i = 0; i < grd1->Rows(); ++i) {
        totDto_ = totDto_ + cobranza_diaria::deCelda(grd1->celda(i, "Descuento"));
        totImpo_ = totImpo_ + cobranza_diaria::deCelda(grd1->celda(i, "Importe"));
    }
}

void frmCobranzaDiaria::habilitarGrabar()
{
    // Discounts count as covered money: values of 1000 balance with receipts of 950 plus a
    // discount of 50. The raw amounts are compared exactly, so even a difference beyond the cents
    // keeps the button off.
    cmdAgregarRecibo->setEnabled((totDto_ + totImpo_).crudo() == totValores_.crudo());
}

void frmCobranzaDiaria::cmdAgregarImputacion_Click()
{
    if (txtCodigo->text().trimmed().isEmpty()) {
        ui::MsgBox("Falta ingresar Cliente", ui::vbExclamation);
        return;
    }
    const std::optional<int> codigo = EnteroDeTexto(txtCodigo->text());
    if (!codigo) {
        ui::MsgBox("El CLIENTE debe ser un número entero", ui::vbExclamation);
        enfocar(txtCodigo);
        return;
    }
    // a receipt of a code no customer has would never show in the batch's lists
    if (!clientes().HayCli(*codigo)) {
        ui::MsgBox("Ese cliente no existe", ui::vbExclamation);
        enfocar(txtCodigo);
        return;
    }
    // An empty number becomes 0, which marks a receipt still to be numbered.
    if (txtNroRecibo->text().trimmed().isEmpty()) txtNroRecibo->setText("0");
    const std::optional<int> recibo = EnteroDeTexto(txtNroRecibo->text());
    if (!recibo) {
        ui::MsgBox("El NRO. RECIBO debe ser un número entero", ui::vbExclamation);
        enfocar(txtNroRecibo);
        return;
    }
    if (mskImporte->text().trimmed().isEmpty()) mskImporte->setText("0");
    if (mskDescuento->text().trimmed().isEmpty()) mskDescuento->setText("0");
    const std::optional<Moneda> importe = leer(mskImporte, "IMPORTE PAGADO");
    if (!importe) return;
    const std::optional<Moneda> descuento = leer(mskDescuento, "DESCUENTO");
    if (!descuento) return;
    // The amount paid must not be zero, while a discount of zero is normal.
    if (importe->crudo() == 0) {
        ui::MsgBox("Falta ingresar importe", ui::vbExclamation);
        return;
    }

    const bool negro = chkNegro->isChecked();
    if (*recibo == 0 && !negro) lblRE->setVisible(true);
    // a receipt without a number is numbered at confirmation, whatever was typed before it in
    // the group: stored neither typed nor automatic, the whole batch would be refused
    const bool automatico = auto_ || *recibo == 0;
    ++contRecibos_;
    // The row is a snapshot of the boxes at this moment. Saving reads only the row, so later
    // changes to the boxes do not alter receipts already listed.
    grd1->agregarFila({QString::number(contRecibos_), QString::number(*codigo), txtNombre->text(), QString::number(*recibo),
                       negro ? "1" : "0", cobranza_diaria::celda(*descuento), cobranza_diaria::celda(*importe), cboEmpresa->Value(), cboEmpresa->Text(),
                       QString::number(tipoIva_), cuit_, cobranza_diaria::fecha(fecRecibo->date()), automatico ? "1" : "0"});
    const int n = grd1->Rows();
    grd1->setCaption(QString::number(n) + (n == 1 ? " Recibo a Imputar" : " Recibos a Imputar"));
    cmdEliminarGrd1->setEnabled(true);
    sumarRecibos();
    if ((totDto_ + totImpo_).crudo() == totValores_.crudo()) {
        cmdAgregarRecibo->setEnabled(true);
    } else {
        cmdAgregarRecibo->setEnabled(false);
        const Moneda resto = totValores_ - (totDto_ + totImpo_);
        // Proposes what is still uncovered: with values of 1000 and a first receipt of 600 plus a
        // 50 discount, 350 is offered. If the receipts already exceed the values, it offers 0. The
        // number is cleared because it belonged to the row just added, while the customer stays
        // for a further receipt.
        mskImporte->setText(resto.crudo() < 0 ? "0" : resto.formato(2, false));
        txtNroRecibo->clear();
        lblRE->setVisible(false);
    }
    lblTotDto->setText(totDto_.formatoMoneda());
    lblTotImpo->setText(totImpo_.formatoMoneda());
}

void frmCobranzaDiaria::cmdEliminar_Click()
{
    if (grd2->Rows() == 0) return;
    grd2->setFocus();
    // Without a current row the last one is removed.
    const int fila = grd2->Row() < 0 ? grd2->Rows() - 1 : grd2->Row();
    // The amount has to be read before eliminarFila, because afterwards the index no longer refers
    // to this row.
    totValores_ = totValores_ - cobranza_diaria::deCelda(grd2->celda(fila, "Importe"));
    grd2->eliminarFila(fila);
    lblTotValores->setText(totValores_.formatoMoneda());
    mskImporte->setText(totValores_.formato(2, false));
    if (grd2->Rows() == 0) cmdEliminar->setEnabled(false);
    habilitarGrabar();
}

void frmCobranzaDiaria::cmdEliminarGrd1_Click()
{
    if (grd1->Rows() == 0) return;
    grd1->setFocus();
    const int fila = grd1->Row() < 0 ? grd1->Rows() - 1 : grd1->Row();
    // Both amounts are taken off before the row disappears, as with the values. Subtracting them
    // is enough here, so the grid is not summed again.
    totDto_ = totDto_ - cobranza_diaria::deCelda(grd1->celda(fila, "Descuento"));
    totImpo_ = totImpo_ - cobranza_diaria::deCelda(grd1->celda(fila, "Importe"));
    grd1->eliminarFila(fila);
    lblTotDto->setText(totDto_.formatoMoneda());
    lblTotImpo->setText(totImpo_.formatoMoneda());
    if (grd1->Rows() == 0) cmdEliminarGrd1->setEnabled(false);
    habilitarGrabar();
}

// Builds the group from the two grids and stores it. Returns true only when a group number came
// back and the form was cleared; after a failure both grids keep their rows for another attempt.
bool frmCobranzaDiaria::cmdAgregarRecibo_Click()
{
    // Refuses a second call while one save is still running, so the same group is not sent twice.
    if (grabando_) return false;
    cobranza::Grupo g;
    for (int i = 0; i < grd2->Rows(); ++i) {
        cobranza::ValorGrupo v;
        v.CFP = grd2->celda(i, "CFP").toInt();
        v.FecPago = cobranza_diaria::fecha(grd2->celda(i, "FecPago"));
        v.Importe = cobranza_diaria::deCelda(grd2->celda(i, "Importe"));
        v.EnBanco = grd2->celda(i, "En Banco");
        v.Banco = grd2->celda(i, "Cod").toInt();
        v.NroCheque = grd2->celda(i, "Nro. Cheque");
        v.FecCheque = cobranza_diaria::fecha(grd2->celda(i, "FecCheque"));
        g.valores << v;
    }
    for (int i = 0; i < grd1->Rows(); ++i) {
        cobranza::ReciboGrupo r;
        r.Cli = grd1->celda(i, "Cod").toInt();
        r.NroRec = grd1->celda(i, "Recibo").toInt();
        r.Presup = grd1->celda(i, "Presup") == "1";
        r.Dto = cobranza_diaria::deCelda(grd1->celda(i, "Descuento"));
        r.Importe = cobranza_diaria::deCelda(grd1->celda(i, "Importe"));
        r.Empresa = grd1->celda(i, "Empresa").toInt();
        r.Auto = grd1->celda(i, "Auto") == "1";
        // each receipt as its row shows it: the date box may have moved since
        r.FechaRec = cobranza_diaria::fecha(grd1->celda(i, "Fecha"));
        g.recibos << r;
    }
    g.Usuario = NombreUsuario;
    g.PC = equipo_;
    // The cash detail takes its customer code from the current receipt row, or from the first row
    // when none is current.
    const int actual = grd1->Row() < 0 ? 0 : grd1->Row();
    g.DetalleCaja = txtNombre->text() + " (" + grd1->celda(actual, "Cod").trimmed() + ")";

    grabando_ = true;
    cmdAgregarRecibo->setEnabled(false);
    QString error, aviso;
    bool deLaBase = false;
    // Created before the save so that it covers any message shown during it; the failure branch
    // asks it whether the user has already been told.
    const marco::YaDicho dicho;
    const int numero = cobranza::GrabarGrupo(negocios().conexion(), g, &error, &aviso, &deLaBase);
    grabando_ = false;
    if (numero <= 0) {
        // The button was switched off for the save. Comparing the totals again turns it back on
        // for a retry if they still balance.
        habilitarGrabar();
        // a refusal the store told (a customer deleted meanwhile) is the one box; the database's
        // failure in the frame's words (a lost answer is never told as nothing stored)
        if (dicho()) return false;
        const QString siguen = "Los datos siguen cargados para intentar de nuevo.";
        // deLaBase separates a database failure, which is worded by the shared helper using the
        // connection, from a refusal by the group's own rules, whose reason is in error.
        if (deLaBase)
            marco::decirFallaDeEscritura(negocios().conexion(), "No se grabó el grupo de valores. " + siguen);
        else
            ui::MsgBox("No se grabó el grupo de valores: " + error + "." + cobranza_diaria::CRLF + siguen, ui::vbExclamation);
        return false;
    }
    ui::MsgBox("Nro.: " + QString::number(numero) + (aviso.isEmpty() ? QString() : cobranza_diaria::CRLF + cobranza_diaria::CRLF + aviso),
               ui::vbOKOnly, "VALOR REGISTRADO");
    // Cleared only after success. This also drops the rows, so the stored group cannot be saved
    // again from the same screen.
    cmdLimpiar_Click();
    return true;
}

// Returns the form to an empty batch. The company and the payment date fecPago are left as they
// are, so they carry over to the next batch.
void frmCobranzaDiaria::cmdLimpiar_Click()
{
    txtCodigo->clear();
    txtNroRecibo->setText("0");
    txtNombre->clear();
    lblSaldo->setText(Moneda().formatoMoneda());
    chkNegro->setChecked(false);
    fecRecibo->setDate(reloj::hoy());
    mskDescuento->setText("0");
    mskImporte->setText("0");
    mskValor->setText("0");
    cboEnBanco->setValue("0");
    // Account open and cheque frame closed is the state that goes with payment form "1", selected
    // further down without running cboFP_Click.
    cboEnBanco->setEnabled(true);
    fraCheque->setEnabled(false);
    cboBanco->setValue(QString::number(bancoDefecto_));
    txtNroCheque->clear();
    fecPagoC->setDate(reloj::hoy());
    lblTotValores->setText(Moneda().formatoMoneda());
    lblTotDto->setText(Moneda().formatoMoneda());
    lblTotImpo->setText(Moneda().formatoMoneda());
    cmdAgregarValor->setEnabled(true);
    cmdEliminar->setEnabled(false);
    // Receipts stay locked until cmdAgregarValor_Click has added a value, since there is nothing
    // to credit before that.
    cmdAgregarImputacion->setEnabled(false);
    cmdEliminarGrd1->setEnabled(false);
    cmdAgregarRecibo->setEnabled(false);
    lblRE->setVisible(false);
    cboFP->setValue("1");
    contValores_ = 0;
    contRecibos_ = 0;
    totValores_ = Moneda();
    totDto_ = Moneda();
    totImpo_ = Moneda();
    grd2->RemoveAll();
    grd1->RemoveAll();
    grd1->setCaption("Recibos a Imputar");
    // Receipts count as automatically numbered until a number is typed.
    auto_ = true;
    // Dropped with the rest so that the previous customer's tax data does not reach a row of the
    // new batch.
    tipoIva_ = 0;
    cuit_.clear();
}

void frmCobranzaDiaria::cmdVolver_Click() { Unload(); }
