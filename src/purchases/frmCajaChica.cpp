/*
 * Shows the petty-cash movements of a period with their running balance and takes new ones. The
 * window switches between two modes, browsing and entry, which enable opposite sets of controls. A
 * search reads the opening balance, fetches the movements, works out the balance after each row
 * and gives the grid the record set, whose amount cells are worked out when shown. The row
 * selected is copied into the detail boxes, which also serve for typing a new movement; a save
 * returns to browsing and searches again. Because the search lets pending events run, flags guard
 * it against a second start and against the window closing.
 */
#include "purchases/frmCajaChica.h"
#include "catalogs/clsCuentas.h"
#include "platform/textofecha.h"
#include "platform/net/red.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "purchases/clsCajaChica.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmCajaChica);

namespace {

// The amount box: the plain number while it has the focus and the amount format when it
// loses it.
class FiltroImporteCajaChica : public QObject {
public:
    // The form is the parent, so Qt deletes the filter with it and f_ needs no cleaning up.
    explicit FiltroImporteCajaChica(frmCajaChica* f) : QObject(f), f_(f) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) f_->mskImporte_GotFocus();
        else if (e->type() == QEvent::FocusOut) f_->mskImporte_LostFocus();
        // False lets the event go on to the box, which still needs it to handle its own focus.
        return false;
    }
private:
    frmCajaChica* f_;
};

// Formats the voucher number when its box loses the focus, so "123" turns into "0000000123".
class FiltroCompCajaChica : public QObject {
public:
    explicit FiltroCompCajaChica(frmCajaChica* f) : QObject(f), f_(f) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut) f_->txtCompro_LostFocus();
        return false;
    }
private:
    frmCajaChica* f_;
};

QDateEdit* cajaFechaCajaChica(QWidget* padre, const char* nombre)
{
    auto* f = ui::CajaFecha(padre, nombre);
    // The box keeps any date within these limits. The range is set before the date, so today's
    // date is checked against it.
    f->setDateRange(QDate(1900, 1, 1), QDate(2050, 12, 31));
    f->setDate(reloj::hoy());
    f->setMinimumWidth(f->sizeHint().width()); // the whole date, beside its calendar button
    return f;
}

QLabel* importeCajaChica(QWidget* padre, const char* nombre)
{
    auto* l = new QLabel(padre);
    l->setObjectName(nombre);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(ui::Pixeles(1600, l->logicalDpiX()));
    return l;
}

// Grid dates are written with this format and mostrarFila parses them back with the same one;
// changing one side alone would stop the date box from following the row.
QString fechaCortaCajaChica(const QDate& d) { return TextoFecha(d, FormatoFechaCorta()); }

} // namespace

frmCajaChica::frmCajaChica()
{
    setCaption("Caja Chica");
    setTabulacionVisible(true);
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;

    fraFiltro = new QGroupBox("Filtro ", this);
    fraFiltro->setObjectName("fraFiltro");
    auto* gf = new QGridLayout(fraFiltro);
    fecDesde = cajaFechaCajaChica(fraFiltro, "fecDesde");
    fecHasta = cajaFechaCajaChica(fraFiltro, "fecHasta");
    cboFTipo = new ui::ComboLista(fraFiltro);
    cboFTipo->setObjectName("cboFTipo");
    cboFTipo->definirColumnas({"Id", "Tipo"}, 1, 0);
    chkTipo = new QCheckBox("Todos", fraFiltro);
    chkTipo->setObjectName("chkTipo");
    cboFCuenta = new ui::ComboLista(fraFiltro);
    cboFCuenta->setObjectName("cboFCuenta");
    cboFCuenta->definirColumnas({"Cod", "Cuenta"}, 1, 0);
    chkCuenta = new QCheckBox("Todas", fraFiltro);
    chkCuenta->setObjectName("chkCuenta");
    gf->addWidget(new QLabel("Fecha desde:", fraFiltro), 0, 0);
    // both dates on the row over the lists, so that the filter fits a narrow screen
    auto* fechas = new QHBoxLayout;
    fechas->addWidget(fecDesde);
    fechas->addWidget(new QLabel("Fecha hasta:", fraFiltro));
    fechas->addWidget(fecHasta);
    fechas->addStretch(1);
    gf->addLayout(fechas, 0, 1, 1, 2);
    gf->addWidget(new QLabel("Tipo:", fraFiltro), 1, 0);
    gf->addWidget(cboFTipo, 1, 1);
    gf->addWidget(chkTipo, 1, 2);
    gf->addWidget(new QLabel("Cuenta:", fraFiltro), 2, 0);
    gf->addWidget(cboFCuenta, 2, 1);
    gf->addWidget(chkCuenta, 2, 2);
    gf->setColumnStretch(1, 1);
    arriba->addWidget(fraFiltro, 2);

    auto* centro = new QVBoxLayout;
    fraOrden = new QGroupBox("Orden", this);
    fraOrden->setObjectName("fraOrden");
    auto* go = new QVBoxLayout(fraOrden);
    optOrden0 = new QRadioButton("Fecha", fraOrden);
    optOrden0->setObjectName("optOrden0");
    optOrden1 = new QRadioButton("Fecha Ingreso", fraOrden);
    optOrden1->setObjectName("optOrden1");
    go->addWidget(optOrden0);
    go->addWidget(optOrden1);
    centro->addWidget(fraOrden);
    cmdBuscar = new QPushButton("Buscar", this);
    cmdBuscar->setObjectName("cmdBuscar");
    centro->addWidget(cmdBuscar);
    centro->addStretch(1);
    arriba->addLayout(centro);

    fraResumen = new QGroupBox("Resumen de Caja", this);
    fraResumen->setObjectName("fraResumen");
    auto* gr = new QGridLayout(fraResumen);
    lblEntradas = importeCajaChica(fraResumen, "lblEntradas");
    lblSalidas = importeCajaChica(fraResumen, "lblSalidas");
    lblSaldoAnt = importeCajaChica(fraResumen, "lblSaldoAnt");
    lblSaldo = importeCajaChica(fraResumen, "lblSaldo");
    Label1_3 = new QLabel(fraResumen);
    Label1_3->setObjectName("Label1_3");
    Label1_4 = new QLabel(fraResumen);
    Label1_4->setObjectName("Label1_4");
    // room for the dates the search writes in, so the filters beside them are never squeezed
    for (QLabel* l : {Label1_3, Label1_4}) l->setMinimumWidth(l->fontMetrics().horizontalAdvance("Saldo anterior a 00/00/0000:"));
    gr->addWidget(Label1_3, 0, 0);
    gr->addWidget(lblSaldoAnt, 0, 1);
    gr->addWidget(new QLabel("Suma de Entradas:", fraResumen), 1, 0);
    gr->addWidget(lblEntradas, 1, 1);
    gr->addWidget(new QLabel("Suma de Salidas:", fraResumen), 2, 0);
    gr->addWidget(lblSalidas, 2, 1);
    gr->addWidget(Label1_4, 3, 0);
    gr->addWidget(lblSaldo, 3, 1);
    arriba->addWidget(fraResumen, 2);
    raiz->addLayout(arriba);

    fraDetalle = new QGroupBox("Detalle Movimiento ", this);
    fraDetalle->setObjectName("fraDetalle");
    auto* gd = new QGridLayout(fraDetalle);
    fecMovim = cajaFechaCajaChica(fraDetalle, "fecMovim");
    cboTipo = new ui::ComboLista(fraDetalle);
    cboTipo->setObjectName("cboTipo");
    cboTipo->definirColumnas({"Id", "Tipo"}, 1, 0);
    cboCuenta = new ui::ComboLista(fraDetalle);
    cboCuenta->setObjectName("cboCuenta");
    cboCuenta->definirColumnas({"Cod", "Cuenta"}, 1, 0);
    mskImporte = new QLineEdit(fraDetalle);
    mskImporte->setObjectName("mskImporte");
    mskImporte->setAlignment(Qt::AlignRight);
    // The filter calls back into the form for both focus changes, so that the box shows the plain
    // number while typing and the formatted amount afterwards.
    mskImporte->installEventFilter(new FiltroImporteCajaChica(this));
    TeclasSoloDecimales(mskImporte);
    ui::SeleccionarAlEntrar(mskImporte);
    txtDetalle = new QLineEdit(fraDetalle);
    txtDetalle->setObjectName("txtDetalle");
    // The limit is the stored width of the column, so typed text is not cut when saved.
    ui::LimitarCaracteres(txtDetalle, clsCajaChica::LARGO_DETALLE);
    txtCompro = new QLineEdit("0000000000", fraDetalle);
    txtCompro->setObjectName("txtCompro");
    ui::SeleccionarAlEntrar(txtCompro);
    txtCompro->installEventFilter(new FiltroCompCajaChica(this));
    gd->addWidget(new QLabel("Fecha:", fraDetalle), 0, 0);
    gd->addWidget(fecMovim, 0, 1);
    gd->addWidget(new QLabel("Tipo:", fraDetalle), 0, 2);
    gd->addWidget(cboTipo, 0, 3);
    gd->addWidget(new QLabel("Cuenta:", fraDetalle), 0, 4);
    gd->addWidget(cboCuenta, 0, 5);
    gd->addWidget(new QLabel("Importe:", fraDetalle), 1, 0);
    gd->addWidget(mskImporte, 1, 1);
    gd->addWidget(new QLabel("Detalle:", fraDetalle), 1, 2);
    gd->addWidget(txtDetalle, 1, 3, 1, 3);
    gd->addWidget(new QLabel("Comprobante:", fraDetalle), 2, 0);
    gd->addWidget(txtCompro, 2, 1);
    gd->setColumnStretch(5, 1);
    raiz->addWidget(fraDetalle);

    auto* botones = new QHBoxLayout;
    // Each call also adds its button to the row, so the order of the calls is the order on screen.
    auto boton = [&](const char* texto, const char* nombre) {
        auto* b = ui::Boton(this, nombre, texto);
        botones->addWidget(b);
        return b;
    };
    cmdActualizarCuentas = boton("Actualizar Cuentas", "cmdActualizarCuentas");
    botones->addStretch(1);
    cmdAgregar = boton("&Agregar Movimiento", "cmdAgregar");
    cmdOk = boton("&Ok", "cmdOk");
    cmdCancelar = boton("&Cancelar", "cmdCancelar");
    botones->addStretch(1);
    cmdVolver = boton("Volver", "cmdVolver");
    raiz->addLayout(botones);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->setCaption("Movimientos");
    // The movements come as their record set; the amounts and the running balance are worked
    // out per row when shown.
    using ui::columnaDeCampo;
    // ENTRADA and SALIDA split the one stored amount by its direction, leaving the other cell
    // blank. mostrarFila reads both back by these names.
    ui::ColumnaGrilla entrada{"ENTRADA", "ENTRADA", 1300}, salida{"SALIDA", "SALIDA", 1300}, saldo{"SALDO", "SALDO", 1300};
    entrada.deFila = [this](const bd::Recordset& rs, int fila) { return importeDe(rs, fila, 1); };
    salida.deFila = [this](const bd::Recordset& rs, int fila) { return importeDe(rs, fila, 2); };
    // fila is the row in the record set, not its place on screen, so the balance found is right
    // even when the direction filter leaves rows out. The size test gives an empty cell to a row
    // without a balance.
    saldo.deFila = [this](const bd::Recordset&, int fila) {
        return size_t(fila) < saldos_.size() ? saldos_[size_t(fila)].formatoMoneda() : QString();
    };
    // Id and EoS are hidden later by Form_Load but have to stay: mostrarFila takes the direction
    // from EoS.
    grd1->definirColumnas({columnaDeCampo("Id", 0, "CC_Id"),
                           columnaDeCampo("Fecha", 1300, "CC_Fecha", [](const bd::Valor& v) { return fechaCortaCajaChica(v.fecha()); }),
                           columnaDeCampo("Cod", 500, "CC_Cod"), columnaDeCampo("Cuenta", 1800, "Cue_Nombre"), entrada, salida,
                           saldo, columnaDeCampo("Detalle", 3000, "CC_Detalle"), columnaDeCampo("EoS", 0, "CC_EoS"),
                           columnaDeCampo("Comprobante", 1500, "cc_comprobante")});
    raiz->addWidget(grd1, 1);

    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdActualizarCuentas, &QPushButton::clicked, this, [this] { cmdActualizarCuentas_Click(); });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    QObject::connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    QObject::connect(chkTipo, &QCheckBox::clicked, this, [this] { chkTipo_Click(); });
    QObject::connect(chkCuenta, &QCheckBox::clicked, this, [this] { chkCuenta_Click(); });
    // Moving through the grid refreshes the detail boxes.
    grd1->alCambiarFila([this] { mostrarFila(); });
}

frmCajaChica::~frmCajaChica() = default;

// One data object, made on first use, serves both searches and saves. It keeps the values of the
// last save, so cmdOk_Click has to assign each field it stores.
clsCajaChica& frmCajaChica::movimiento()
{
    if (!mov_) mov_ = std::make_unique<clsCajaChica>();
    return *mov_;
}

// Prepares the window in browsing mode without running a search: the grid stays empty and the four
// totals show zero until the user asks for a period.
void frmCajaChica::Form_Load()
{
    marco()->resize(ui::Pixeles(11820, logicalDpiX()), ui::Pixeles(7590, logicalDpiY()));
    CentrarForm(this);
    equipo_ = red::NombreEquipo();
    // The codes 1 and 2 are the CC_EoS values themselves; the search and the save use them without
    // translation.
    for (ui::ComboLista* c : {cboFTipo, cboTipo}) {
        c->AddItem("1" + SeparadorCampos + "Entrada");
        c->AddItem("2" + SeparadorCampos + "Salida");
    }
    cargarCuentas();
    optOrden0->setChecked(true);
    const QDate hoy = reloj::hoy();
    // Opened on 17 March, the period runs from 1 March to 17 March.
    fecDesde->setDate(QDate(hoy.year(), hoy.month(), 1));
    fecHasta->setDate(hoy);
    // no date until a search names the period
    Label1_3->setText("Saldo anterior:");
    Label1_4->setText("Saldo:");
    for (QLabel* l : {lblEntradas, lblSalidas, lblSaldoAnt, lblSaldo}) l->setText(Moneda().formatoMoneda());
    grd1->ocultarColumna("Id");
    grd1->ocultarColumna("EoS");
    chkTipo->setChecked(true);
    chkCuenta->setChecked(true);
    // setChecked does not emit clicked, so the handlers of the two boxes do not run and the lists
    // are disabled here by hand.
    cboFTipo->setEnabled(false);
    cboFCuenta->setEnabled(false);
    modoConsulta();
}

// Tells a search or save that is letting events run to stop when control comes back to it.
void frmCajaChica::Form_Unload() { cerrando_ = true; }

// Fills the entry list and the filter list with the same accounts in use, ordered by code. When
// the read gives nothing, both lists stay empty, and a save is then refused for lack of an
// account.
void frmCajaChica::cargarCuentas()
{
    cboCuenta->RemoveAll();
    cboFCuenta->RemoveAll();
    clsCuentas cuentas;
    bd::RS rs = cuentas.getCuenta("Cue_Baja=0", "cue_cod");
    if (!rs) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // a tab in a name must not split the row
        const QString fila = rs->campo("Cue_Cod").texto() + SeparadorCampos
                           + rs->campo("Cue_Nombre").texto().replace('\t', ' ');
        cboCuenta->AddItem(fila);
        cboFCuenta->AddItem(fila);
    }
    // These defaults are also set on a reload, so the button that updates the accounts puts the
    // filter back to entries and the first account.
    cboFTipo->setValue("1");
    // the lowest active code: the lists hold codes, not the accounts' keys
    cboFCuenta->setCurrentIndex(0);
}

void frmCajaChica::cmdActualizarCuentas_Click() { cargarCuentas(); }

// The exact opposite of modoAlta over the same controls; one added to either has to be added to
// both, or it keeps the state of the other mode.
void frmCajaChica::modoConsulta()
{
    fraFiltro->setEnabled(true);
    fraOrden->setEnabled(true);
    cmdBuscar->setEnabled(true);
    grd1->setEnabled(true);
    fraDetalle->setEnabled(false);
    cmdAgregar->setEnabled(true);
    cmdActualizarCuentas->setEnabled(true);
    cmdVolver->setEnabled(true);
    cmdOk->setEnabled(false);
    cmdCancelar->setEnabled(false);
}

// Closing the grid during entry keeps a change of row from overwriting, through mostrarFila, what
// is being typed.
void frmCajaChica::modoAlta()
{
    fraFiltro->setEnabled(false);
    fraOrden->setEnabled(false);
    cmdBuscar->setEnabled(false);
    grd1->setEnabled(false);
    fraDetalle->setEnabled(true);
    cmdAgregar->setEnabled(false);
    cmdActualizarCuentas->setEnabled(false);
    cmdVolver->setEnabled(false);
    cmdOk->setEnabled(true);
    cmdCancelar->setEnabled(true);
}

void frmCajaChica::chkTipo_Click()
{
    // Enabled before it gets the focus, since a disabled widget cannot take it.
    cboFTipo->setEnabled(!chkTipo->isChecked());
    if (!chkTipo->isChecked()) cboFTipo->setFocus();
}

void frmCajaChica::chkCuenta_Click()
{
    cboFCuenta->setEnabled(!chkCuenta->isChecked());
    if (!chkCuenta->isChecked()) cboFCuenta->setFocus();
}

// Runs in a fixed order: opening balance, labels, pending events, movements, running balances,
// grid. Each way out after the guard goes through terminar, which restores the buttons and lets
// the next search start.
void frmCajaChica::cmdBuscar_Click()
{
    // DoEvents below can deliver another click while this search is still under way; the second
    // one is dropped here.
    if (buscando_) return;
    buscando_ = true;
    QPointer<frmCajaChica> yo(this);
    // the run's buttons stay out of reach while the list fills; a close ends it
    const bool agregar = cmdAgregar->isEnabled(), volver = cmdVolver->isEnabled(), buscar = cmdBuscar->isEnabled();
    for (QPushButton* b : {cmdBuscar, cmdAgregar, cmdVolver}) b->setEnabled(false);
    // Holds a guarded pointer instead of this: if the window was deleted meanwhile, only the mouse
    // pointer is restored. The buttons go back to the state they were found in, not simply to
    // enabled.
    auto terminar = [yo, agregar, volver, buscar] {
        PunteroNormal();
        if (!yo) return;
        yo->buscando_ = false;
        yo->cmdAgregar->setEnabled(agregar);
        yo->cmdVolver->setEnabled(volver);
        yo->cmdBuscar->setEnabled(buscar);
    };
    // False once the window is deleted or has begun to unload.
    auto sigue = [yo] { return yo && !yo->cerrando_; };

    grd1->RemoveAll();
    Moneda entradas, salidas;
    // Read once, before events run, so the opening balance, the labels and the query all speak of
    // the same period.
    const QDate desde = fecDesde->date(), hasta = fecHasta->date();
    // With one account chosen every balance is that account's, so that the running balance and
    // "Saldo a" add up the movements listed; else they are the whole cash box's. The labels say
    // which.
    const bool unaCuenta = !chkCuenta->isChecked();
    // the list values are codes the window itself loaded: whole numbers
    const int cod = cboFCuenta->Value().toInt();
    const Moneda saldoAnt = unaCuenta ? movimiento().SaldoAnteriorCuenta(desde, cod) : movimiento().SaldoAnterior(desde);
    Moneda saldo = saldoAnt;
    const QString deQue = unaCuenta ? " de la cuenta" : QString();
    Label1_3->setText("Saldo anterior" + deQue + " a " + fechaCortaCajaChica(desde) + ":");
    Label1_4->setText("Saldo" + deQue + " a " + fechaCortaCajaChica(hasta) + ":");
    lblSaldoAnt->setText(saldoAnt.formatoMoneda());
    // The closing balance starts as the opening one, which is what remains on screen when the
    // period has no movements.
    lblSaldo->setText(saldoAnt.formatoMoneda());
    lblEntradas->setText(Moneda().formatoMoneda());
    lblSalidas->setText(Moneda().formatoMoneda());
    // Lets the labels be painted before the longer query. The user may close the window in that
    // time, hence the test that follows.
    ui::DoEvents();
    if (!sigue()) return terminar();

    // The direction chosen picks only the rows listed: the balances and the sums count both
    // directions, as a balance of the entries alone is no balance.
    const int listada = chkTipo->isChecked() ? 0 : cboFTipo->Value().toInt();
    // The same account limit as the opening balance, so both cover one set of movements. The
    // direction is deliberately not part of it.
    const QString condicion = unaCuenta ? "(CC_Cod = " + QString::number(cod) + ")" : QString();
    // the key breaks ties, so that equal dates come in the order they were stored
    const QString orden = optOrden1->isChecked() ? "CC_FechaIng, CC_Id" : "CC_Fecha, CC_Id";

    PunteroEspera();
    bd::RS rs = movimiento().TraerMovimiento(desde, hasta, condicion, orden);
    PunteroNormal();
    // Ends with the grid empty, the sums at zero and both balances at the opening figure.
    if (!rs) {
        ui::MsgBox("No hay movimientos", ui::vbExclamation);
        return terminar();
    }
    // the balance after each movement, in the list's order; the cells are written when shown
    cImporte_ = rs->indiceCampo("CC_Importe");
    // The two column positions are kept in members because importeDe needs them later, when the
    // grid draws its cells; they must be set before the record set is loaded into it.
    cEoS_ = rs->indiceCampo("CC_EoS");
    saldos_.clear();
    const int filas = rs->RecordCount();
    std::vector<qint32> listadas;
    listadas.reserve(size_t(filas));
    // With an opening balance of 100, an entry of 50 and an exit of 30, saldos_ becomes 150, 120
    // and the sums 50 and 30. Choosing only exits lists just the second row, still with its
    // balance of 120.
    for (int f = 0; f < filas; ++f) {
        const Moneda importe = rs->en(f, cImporte_).moneda();
        const int eos = rs->en(f, cEoS_).entero();
        if (eos == 1) {
            entradas += importe;
            saldo += importe;
        } else if (eos == 2) {
            salidas += importe;
            saldo -= importe;
        }
        // Pushed for each row, listed or not, so that a record-set row number is also its index in
        // saldos_. A row that is neither entry nor exit repeats the balance before it.
        saldos_.push_back(saldo);
        if (listada == 0 || eos == listada) listadas.push_back(f);
    }
    lblEntradas->setText(entradas.formatoMoneda());
    lblSalidas->setText(salidas.formatoMoneda());
    // Equals the last running balance, here 100 + 50 - 30 = 120, whichever order or direction was
    // chosen.
    lblSaldo->setText((saldoAnt + entradas - salidas).formatoMoneda());
    if (listadas.empty()) {
        ui::MsgBox("No hay movimientos", ui::vbExclamation);
        return terminar();
    }
    // When rows are left out the grid also gets the record-set numbers of those to show, which the
    // amount and balance cells use to find their data.
    if (int(listadas.size()) == filas) grd1->cargar(rs);
    else grd1->cargar(rs, std::move(listadas));
    grd1->MoveLast();
    mostrarFila();
    terminar();
}

// Gives the formatted amount when the row has the direction asked for and an empty text otherwise.
// fila is a row of the record set, and the column positions come from the last search.
QString frmCajaChica::importeDe(const bd::Recordset& rs, int fila, int eos) const
{
    // a movement of any other kind is neither: the balance before the period does not count it
    return rs.en(fila, cEoS_).entero() == eos ? rs.en(fila, cImporte_).moneda().formatoMoneda() : QString();
}

// Copies the selected row from the grid's texts into the detail boxes; with no row it leaves them
// as they are.
void frmCajaChica::mostrarFila()
{
    if (grd1->Rows() == 0 || grd1->Row() < 0) return;
    const QDate d = QDate::fromString(grd1->texto("Fecha"), FormatoFechaCorta());
    // A date text that cannot be parsed leaves the date box unchanged.
    if (d.isValid()) fecMovim->setDate(d);
    cboTipo->setValue(grd1->texto("EoS"));
    const QString importe = grd1->texto("EoS") == "1" ? grd1->texto("ENTRADA") : grd1->texto("SALIDA");
    // The cell text is read back into an amount and formatted again, so the box shows it in the
    // form it has after losing the focus.
    mskImporte->setText(FormatoImporte(LeerImporte(importe)));
    cboCuenta->setValue(grd1->texto("Cod"));
    txtDetalle->setText(grd1->texto("Detalle"));
    txtCompro->setText(grd1->texto("Comprobante"));
}

// Starts a new movement from blank values. The date box is not reset and keeps the date of the
// last row shown or typed.
void frmCajaChica::cmdAgregar_Click()
{
    if (buscando_) return;
    grd1->setEnabled(false);
    modoAlta();
    txtDetalle->clear();
    mskImporte->setText("0");
    txtCompro->setText("0000000000");
    // No direction is preselected, so cmdOk_Click refuses the movement until the user picks one.
    cboTipo->setCurrentIndex(-1);
    cboCuenta->setCurrentIndex(cboCuenta->count() > 0 ? 0 : -1);
    fecMovim->setFocus();
}

// Checks amount, direction and account in that order, stopping at the first that fails with the
// focus on its box. Only then is the date confirmed and the movement stored.
void frmCajaChica::cmdOk_Click()
{
    if (!cmdOk->isEnabled()) return;
    // A blank box is treated as 0, so the user gets the message about a zero amount and not the
    // one about an invalid amount.
    if (mskImporte->text().trimmed().isEmpty()) mskImporte->setText("0");
    bool esImporte = false;
    // The text may be the plain number or the formatted amount, depending on whether the box still
    // has the focus.
    const Moneda importe = LeerImporte(mskImporte->text(), &esImporte);
    if (!esImporte) {
        ui::MsgBox("El IMPORTE no es un importe válido", ui::vbExclamation);
        mskImporte->setFocus();
        return;
    }
    if (importe.esCero()) {
        ui::MsgBox("No puede ser importe CERO", ui::vbExclamation);
        mskImporte->setFocus();
        return;
    }
    if (cboTipo->Text().trimmed().isEmpty()) {
        ui::MsgBox("Falta definir TIPO DE MOVIMIENTO", ui::vbExclamation);
        cboTipo->setFocus();
        return;
    }
    if (cboCuenta->Value().trimmed().isEmpty()) {
        ui::MsgBox("Falta definir CUENTA", ui::vbExclamation);
        cboCuenta->setFocus();
        return;
    }
    const QDate hoy = reloj::hoy();
    // A date other than today is asked about, with No as the default button, so a hurried Enter
    // keeps the typed date. Yes replaces it with today, and either answer goes on to the save.
    if (fecMovim->date() != hoy) {
        const int r = ui::MsgBox("Fecha de movimiento : " + fecMovim->text() + "\nIngresa fecha de hoy = SI\nNO para cambiar fecha manual",
                                 ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
        if (r == ui::vbYes) fecMovim->setDate(hoy);
        QPointer<frmCajaChica> yo(this);
        ui::DoEvents();
        // The window may have been closed while events ran; nothing is stored then.
        if (!yo || cerrando_) return;
    }
    // Repeated here because Alt+O presses the button without taking the focus from the voucher
    // box, whose own formatting would then not have run.
    txtCompro->setText(FormatoComprobante(txtCompro->text()));

    clsCajaChica& m = movimiento();
    // Stored at midnight, so movements of one day have equal dates and the list falls back on
    // their keys for the order.
    m.Fecha = QDateTime(fecMovim->date(), QTime(0, 0));
    m.Cod = cboCuenta->Value().toInt();
    m.EoS = cboTipo->Value().toInt();
    m.Importe = LeerImporte(mskImporte->text());
    m.Detalle = txtDetalle->text();
    m.PC = equipo_;
    m.User = NombreUsuario;
    m.Comprobante = txtCompro->text();
    const marco::YaDicho dicho;
    if (!m.addMovimiento()) {
        // the movement stays typed, to save again or cancel
        if (!dicho()) ui::MsgBox("Hubo un error en alta del movimiento", ui::vbInformation);
        return;
    }
    // The mode changes first, because the search saves the state of the buttons and puts it back
    // at the end. It uses the filter as it stands: a movement dated outside the period is stored
    // but does not appear in the list.
    modoConsulta();
    cmdBuscar_Click();
    grd1->setEnabled(true);
    grd1->setFocus();
}

// Drops what was typed by showing the selected row again. With an empty grid the typed values stay
// in the disabled boxes until the next entry clears them.
void frmCajaChica::cmdCancelar_Click()
{
    modoConsulta();
    grd1->setEnabled(true);
    if (grd1->Rows() > 0) mostrarFila();
}

void frmCajaChica::cmdVolver_Click()
{
    // While a search runs the window does not unload from here.
    if (buscando_) return;
    Unload();
}

void frmCajaChica::mskImporte_GotFocus()
{
    bool ok = false;
    const Moneda m = LeerImporte(mskImporte->text(), &ok);
    // Text that is not an amount is left as typed, so the user can correct it.
    if (ok) mskImporte->setText(m.formato(2, false));
    // Done after setText, which clears any selection.
    SeleccionarTexto(mskImporte);
}

void frmCajaChica::mskImporte_LostFocus()
{
    bool ok = false;
    const Moneda m = LeerImporte(mskImporte->text(), &ok);
    if (ok) mskImporte->setText(FormatoImporte(m));
}

void frmCajaChica::txtCompro_LostFocus() { txtCompro->setText(FormatoComprobante(txtCompro->text())); }

Moneda frmCajaChica::LeerImporte(const QString& texto, bool* ok)
{
    return Moneda::leerTecleado(texto, ok);
}

// A negative amount goes in parentheses without a minus sign: -5 is written as the text of 5
// between "($" and ")".
QString frmCajaChica::FormatoImporte(Moneda m)
{
    return m < Moneda() ? "($" + (-m).formato(2) + ")" : "$" + m.formato(2);
}

// Pads a number with zeros to ten digits: "123" becomes "0000000123". Blank text, or text with
// anything but the digits 0 to 9 such as "A-12", comes back unchanged.
QString frmCajaChica::FormatoComprobante(const QString& texto)
{
    const QString t = texto.trimmed();
    // Any number of 18 digits fits a 64-bit integer, while one of 19 may not, so longer text is
    // not converted.
    if (t.isEmpty() || t.size() > 18) return texto;
    for (QChar c : t)
        if (c < '0' || c > '9') return texto;
    return QString("%1").arg(t.toLongLong(), 10, 10, QChar('0'));
}
