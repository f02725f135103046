/*
 * Searches stored card debits by month, card, company and state, or by liquidation number, and
 * lets the operator correct, add, settle, print or present them again. cmdBuscar_Click builds
 * condicion_, and CargarGrilla reads the debits with it into the grid and, row by row, into
 * importes_ and cobradas_, the amounts and ticks last known. Those lists are read by grid row
 * number, so rows and lists must grow and empty together. An amount edited is stored at once,
 * while ticks wait for "Aplicar Cambios" or "Generar Cobranza". rearmar runs the same condition
 * again, so its files carry the stored amounts.
 */
#include "cards/frmModiVenT.h"
#include "cards/VentanaTarjetas.h"
#include "cards/ArchivosTarjetas.h"
#include "cards/LiquidoTarjetas.h"
#include "cards/clsVenTarjetas.h"
#include "cards/frmIngManual.h"
#include "catalogs/clsTarjeta.h"
#include "collections/clsPagos.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/espera.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "reports/Imprimo.h"
#include "shell/Alineacion.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QHash>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmModiVenT);

namespace frmmodivent_ {

// The order is that of definirColumnas in armar and of the values given to agregarFila in
// CargarGrilla and cmdAgregar_Click. A column moved in one of them has to move in the others, or
// cells are read as something else.
enum Col { cCod, cCliente, cTarjeta, cImporte, cCobrada, cId, cEmpresa, cLiqui, cCodEmp, cNumTarj };

// The print's rows with the amount each debit shows on screen (by VenT_Id).
bd::RS ConImportesEnPantalla(const bd::Recordset& rs, const QHash<int, Moneda>& importes)
{
    // Fven_total is the alias that the select in cmdImprimir_Click gives to vent_importe, and
    // VenT_Id is there only to find each row's amount. Renaming either in that select breaks this
    // lookup.
    const int id = rs.indiceCampo("VenT_Id"), importe = rs.indiceCampo("Fven_total");
    std::vector<QVector<QVariant>> filas;
    filas.reserve(size_t(rs.RecordCount()));
    for (int f = 0; f < rs.RecordCount(); ++f) {
        QVector<QVariant> v(rs.cantidadCampos());
        for (int i = 0; i < v.size(); ++i) v[i] = rs.en(f, i).variant();
        // A debit whose id is not in the map keeps the amount the print's select read.
        const auto it = importes.constFind(rs.en(f, id).entero());
        if (it != importes.cend()) v[importe] = QVariant::fromValue(*it);
        filas.push_back(std::move(v));
    }
    // The result is a new recordset with the same fields, and the one received is left as it was.
    return std::make_shared<bd::Recordset>(rs.campos(), filas);
}

} // namespace frmmodivent_

frmModiVenT::frmModiVenT()
{
    setTabulacionVisible(true);
    setObjectName("frmModiVenT");
    setCaption("Modificar Presentación Tarjetas");
    armar();
}

// Defined here because the classes owned through unique_ptr are complete in this file, which their
// deletion requires.
frmModiVenT::~frmModiVenT() = default;

// Creates the widgets, lays them out and connects their signals, without reading any data. The
// constructor calls it, so the widget pointers are set before Form_Load fills them.
void frmModiVenT::armar()
{
    auto* raiz = new QVBoxLayout(this);
    auto* filtro = new QGridLayout;
    cboMes = tarjetas::Combo(this, "cboMes", "Mes");
    cboAno = tarjetas::Combo(this, "cboAno", "Año");
    cboTarjeta = tarjetas::Combo(this, "cboTarjeta", "Tarjeta");
    chkTarje = new QCheckBox("Todas", this);
    chkTarje->setObjectName("chkTarje");
    cboEmpresa = tarjetas::Combo(this, "cboEmpresa", "Nombre");
    chkEmpre = new QCheckBox("Todas", this);
    chkEmpre->setObjectName("chkEmpre");
    txtNroLiq = new QLineEdit(this);
    txtNroLiq->setObjectName("txtNroLiq");
    TeclasSoloEnteros(txtNroLiq);
    ui::SeleccionarAlEntrar(txtNroLiq);
    cmdBuscar = ui::Boton(this, "cmdBuscar", "Buscar");
    cmdBuscar->setDefault(true);
    filtro->addWidget(new QLabel("Mes:", this), 0, 0);
    filtro->addWidget(cboMes, 0, 1);
    filtro->addWidget(cboAno, 0, 2);
    filtro->addWidget(new QLabel("Tarjeta:", this), 1, 0);
    filtro->addWidget(cboTarjeta, 1, 1);
    filtro->addWidget(chkTarje, 1, 2);
    filtro->addWidget(new QLabel("Empresa:", this), 2, 0);
    filtro->addWidget(cboEmpresa, 2, 1);
    filtro->addWidget(chkEmpre, 2, 2);
    auto* opciones = new QVBoxLayout;
    auto* grupo = new QButtonGroup(this);
    const char* textos[3] = {"Todos", "Cobrados", "Rechazados"};
    for (int i = 0; i < 3; ++i) {
        optCuales[i] = new QRadioButton(textos[i], this);
        optCuales[i]->setObjectName(QString("optCuales%1").arg(i));
        // The position in optCuales is also the state code that CondicionBusqueda receives: 0 for
        // all, 1 for the collected, 2 for the rejected. Reordering the texts changes what each
        // option searches.
        grupo->addButton(optCuales[i], i);
        opciones->addWidget(optCuales[i]);
    }
    // The three options take one column across the three filter rows, so the month, card and
    // company rows keep their height beside them.
    filtro->addLayout(opciones, 0, 3, 3, 1);
    filtro->addWidget(new QLabel("Nro. Liquidación:", this), 0, 4);
    filtro->addWidget(txtNroLiq, 0, 5);
    filtro->addWidget(cmdBuscar, 1, 5);
    lblEmpresa = tarjetas::Dato(this, "lblEmpresa", 100);
    lblTarjeta = tarjetas::Dato(this, "lblTarjeta", 100);
    lblFecha = tarjetas::Dato(this, "lblFecha", 100);
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(lblEmpresa, 1);
    cabecera->addWidget(lblTarjeta);
    cabecera->addWidget(lblFecha);
    // Column 6 holds no widget and takes the spare width, which keeps the filters together at the
    // left when the window grows.
    filtro->setColumnStretch(6, 1);
    raiz->addLayout(filtro);
    raiz->addLayout(cabecera);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Cod", "", 0, false, true}, {"Cliente", "", 3000, false, true}, {"Tarjeta", "", 0, false, true},
                           {"Importe"}, {"Cobrada", "", 0, false, false, true}, {"Id", "", 0, false, true},
                           {"Empresa", "", 0, false, true}, {"Liqui", "", 0, false, true}, {"CodEmp", "", 0, false, true},
                           {"NumTarj", "", 0, false, true}});
    grd1->setEditable(true);
    raiz->addWidget(grd1, 1);

    auto* totales = new QHBoxLayout;
    cmdAgregar = ui::Boton(this, "cmdAgregar", "Agregar 1 registro");
    cmdBorrar = ui::Boton(this, "cmdBorrar", "Borrar Liquidación");
    cmdEliminarRecha = ui::Boton(this, "cmdEliminarRecha", "Aplicar Cambios");
    cmdImprimir = ui::Boton(this, "cmdImprimir", "Imprimir");
    for (QPushButton* b : {cmdAgregar, cmdBorrar, cmdEliminarRecha, cmdImprimir}) totales->addWidget(b);
    totales->addStretch(1);
    totales->addWidget(new QLabel("Total:", this));
    lblTotal = tarjetas::Dato(this, "lblTotal", 100);
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totales->addWidget(lblTotal);
    raiz->addLayout(totales);

    auto* abajo = new QHBoxLayout;
    auto* cobro = new QGroupBox(this);
    auto* lc = new QHBoxLayout(cobro);
    lc->addWidget(new QLabel("Fecha:", cobro));
    fecPago = ui::CajaFecha(cobro, "fecPago");
    lc->addWidget(fecPago);
    cmdCobranza = ui::Boton(cobro, "cmdCobranza", "Generar Cobranza");
    lc->addWidget(cmdCobranza);
    abajo->addWidget(cobro);
    fraArchivo = new QGroupBox("Armar Archivo", this);
    fraArchivo->setObjectName("fraArchivo");
    // the file's buttons under its company and date: the row fits a 1024 px screen
    auto* la = new QGridLayout(fraArchivo);
    la->addWidget(new QLabel("Empresa:", fraArchivo), 0, 0);
    cboEmpresa2 = tarjetas::Combo(fraArchivo, "cboEmpresa2", "Nombre");
    la->addWidget(cboEmpresa2, 0, 1);
    la->addWidget(new QLabel("Fecha:", fraArchivo), 0, 2);
    fecha1 = ui::CajaFecha(fraArchivo, "fecha1");
    la->addWidget(fecha1, 0, 3);
    cmdVisa = ui::Boton(fraArchivo, "cmdVisa", "Archivo Visa");
    cmdMaster = ui::Boton(fraArchivo, "cmdMaster", "Archivo Master");
    la->addWidget(cmdVisa, 1, 1);
    la->addWidget(cmdMaster, 1, 3);
    abajo->addWidget(fraArchivo);
    abajo->addStretch(1);
    Command1 = ui::Boton(this, "Command1", "Command1");
    Command1->setVisible(false);
    abajo->addWidget(Command1);
    cmdVolver = ui::Boton(this, "cmdVolver", "&Volver");
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    // Ticking "Todas" disables the box but leaves its selection in place; cmdBuscar_Click is what
    // ignores that selection by passing 0. Unticking moves the focus to the box so a card can be
    // chosen at once.
    QObject::connect(chkTarje, &QCheckBox::toggled, this, [this](bool t) {
        cboTarjeta->setEnabled(!t);
        if (!t) cboTarjeta->setFocus();
    });
    QObject::connect(chkEmpre, &QCheckBox::toggled, this, [this](bool t) {
        cboEmpresa->setEnabled(!t);
        if (!t) cboEmpresa->setFocus();
    });
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    ui::AlPulsarEnter(txtNroLiq, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdAgregar, &QPushButton::clicked, this, [this] { cmdAgregar_Click(); });
    QObject::connect(cmdEliminarRecha, &QPushButton::clicked, this, [this] { cmdEliminarRecha_Click(); });
    QObject::connect(cmdBorrar, &QPushButton::clicked, this, [this] { cmdBorrar_Click(); });
    QObject::connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    QObject::connect(cmdCobranza, &QPushButton::clicked, this, [this] { cmdCobranza_Click(); });
    QObject::connect(cmdVisa, &QPushButton::clicked, this, [this] { cmdVisa_Click(); });
    QObject::connect(cmdMaster, &QPushButton::clicked, this, [this] { cmdMaster_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    // Connected for the whole grid: grd1_CeldaEditada drops the changes outside the amount column,
    // so a tick changed here stores nothing by itself.
    grd1->alCambiarCelda([this](int f, int c) { grd1_CeldaEditada(f, c); });
}

// Created on first use and shared from then on. The object carries the fields of one debit at a
// time, so each method must load it with getVenT or fill its fields just before storing, and not
// count on what an earlier call left there.
clsVenTarjetas& frmModiVenT::ventarjetas()
{
    if (!ventarjetas_) ventarjetas_ = std::make_unique<clsVenTarjetas>();
    return *ventarjetas_;
}

void frmModiVenT::Form_Load()
{
    marco()->resize(ui::Pixeles(12360, logicalDpiX()), ui::Pixeles(8130, logicalDpiY()));
    chkTarje->setChecked(true);
    chkEmpre->setChecked(true);
    // toggled is emitted only when the tick changes, so the boxes are disabled here as well, in
    // case the ticks were already set.
    cboTarjeta->setEnabled(false);
    cboEmpresa->setEnabled(false);
    optCuales[0]->setChecked(true);
    // An empty condition stands for "no search yet": rearmar then reads no debits and says there
    // are none.
    condicion_ = {};
    CargarCombos();
    // Column 0 carries the value behind each row, the month number or the years back from today,
    // which means nothing to the operator.
    cboMes->ocultarColumna(0);
    cboAno->ocultarColumna(0);
    // Zero means no liquidation number, so the first search goes by month, card and company.
    txtNroLiq->setText("0");
    lblEmpresa->clear();
    lblTarjeta->clear();
    lblFecha->clear();
    total_ = Moneda();
    mostrarTotal();
    fecPago->setDate(reloj::hoy());
    fecha1->setDate(reloj::hoy());
    comandosDeFilas(false);
    // Kept apart from comandosDeFilas because having rows is not enough to add a debit: the search
    // must have been by liquidation number.
    cmdAgregar->setEnabled(false);
}

// False refuses the close. ocupada_ is true only while cmdCobranza_Click is writing receipts,
// whose progress callback still uses this window.
bool frmModiVenT::Form_QueryUnload() { return !ocupada_; }

// Fills the filter boxes and picks their starting values. When the cards cannot be loaded it
// returns at once, leaving the month, year and company boxes unfilled.
void frmModiVenT::CargarCombos()
{
    if (!tarjetas_) tarjetas_ = std::make_unique<clsTarjeta>();
    if (!tarjetas::CargarTarjetas(cboTarjeta, *tarjetas_)) return;
    const char* meses[12] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre",
                             "Octubre", "Noviembre", "Diciembre"};
    for (int m = 1; m <= 12; ++m) cboMes->AddItem(QString::number(m) + SeparadorCampos + meses[m - 1]);
    const QDate hoy = reloj::hoy();
    cboMes->setValue(QString::number(hoy.month()));
    // Eleven years, oldest first. The value behind each row is the distance from the current year,
    // not the year itself: with 2024 as the current year, n = 10 adds 2014 and n = 0 adds 2024.
    // That is why the search reads this box through Text() and the others through Value().
    for (int n = 10; n >= 0; --n) cboAno->AddItem(QString::number(n) + SeparadorCampos + QString::number(hoy.year() - n));
    cboAno->setText(QString::number(hoy.year()));
    if (!empresas_) empresas_ = std::make_unique<clsEmpresa>();
    bd::RS rs = empresas_->getEmpresa("", "Emp_Id");
    if (!rs) return;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QString fila = rs->campo("Emp_Id").texto() + SeparadorCampos + rs->campo("Emp_Nombre").texto().replace('\t', ' ');
        cboEmpresa->AddItem(fila);
        cboEmpresa2->AddItem(fila);
    }
    // Both boxes start on company 1. The search ignores its box while "Todas" is ticked, but
    // rearmar takes cboEmpresa2 just as it stands.
    cboEmpresa->setValue("1");
    cboEmpresa2->setValue("1");
}

// Switches the commands that act on the rows loaded. They stay off while the grid is empty or
// still filling, so nothing is settled or stored from half a list.
void frmModiVenT::comandosDeFilas(bool h)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdBorrar, cmdCobranza, cmdEliminarRecha, fecPago}) w->setEnabled(h);
}

void frmModiVenT::mostrarTotal() { lblTotal->setText(total_.formatoMoneda()); }

// A blank box is rewritten as 0, which the search takes as "no number". An empty result means the
// text is not an integer, so callers can tell a typing error from a search without a number.
std::optional<int> frmModiVenT::numeroLiquidacion()
{
    if (txtNroLiq->text().trimmed().isEmpty()) txtNroLiq->setText("0");
    return EnteroDeTexto(txtNroLiq->text());
}

// Builds the where text and its values, which must be appended in the order of their question
// marks. A liquidation number replaces the month, card and company filters, but the state still
// applies: number 57 with state 2 gives "VenT_NroLiq = ? And (VenT_Cobrada = 0)" with the single
// value 57.
frmModiVenT::Condicion frmModiVenT::CondicionBusqueda(int mes, int ano, int tarjeta, int empresa, int cuales, int nroLiq)
{
    Condicion c;
    const QString C = cuales == 1 ? "VenT_Cobrada = 1" : cuales == 2 ? "VenT_Cobrada = 0" : QString();
    if (nroLiq > 0) {
        // CargarGrilla recognises a search by number because the text starts with this column, so
        // it must stay first.
        c.texto = "VenT_NroLiq = ?";
        c.valores << bd::pEntero("VenT_NroLiq", nroLiq);
        if (!C.isEmpty()) c.texto += " And (" + C + ")";
        return c;
    }
    // The range takes the first day and leaves out the first day of the next month, so debits with
    // a time on the last day are included and the year change needs no special case: month 12 of
    // 2023 runs from 2023-12-01 up to, but not including, 2024-01-01.
    const QDate desde(ano, mes, 1);
    c.texto = "(VenT_Fecha >= ? and VenT_Fecha < ?) ";
    c.valores << bd::pFecha("Desde", desde.startOfDay()) << bd::pFecha("Hasta", desde.addMonths(1).startOfDay());
    if (tarjeta > 0) {
        c.texto += " And (VenT_Tarjeta = ?)";
        c.valores << bd::pEntero("VenT_Tarjeta", tarjeta);
    }
    if (!C.isEmpty()) c.texto += " And (" + C + ")";
    if (empresa > 0) {
        c.texto += " And (VenT_Empresa = ?)";
        c.valores << bd::pEntero("VenT_Empresa", empresa);
    }
    return c;
}

// Checks the number, turns the filters into condicion_ and loads the grid. The condition is kept
// after the search because rearmar reads the debits with it again, even if the filter boxes have
// changed since.
void frmModiVenT::cmdBuscar_Click()
{
    const std::optional<int> nro = numeroLiquidacion();
    if (!nro || *nro < 0) {
        ui::MsgBox("El Nro. de Liquidación debe ser un número", ui::vbExclamation);
        return;
    }
    lblEmpresa->clear();
    lblTarjeta->clear();
    lblFecha->clear();
    total_ = Moneda();
    mostrarTotal();
    // The text is the year; the value behind it is only the distance from today's.
    const std::optional<int> ano = EnteroDeTexto(cboAno->Text());
    int cuales = 0;
    for (int i = 0; i < 3; ++i)
        if (optCuales[i]->isChecked()) cuales = i;
    // A zero for card or company leaves that filter out of the condition.
    condicion_ = CondicionBusqueda(cboMes->Value().toInt(), ano.value_or(reloj::hoy().year()),
                                   chkTarje->isChecked() ? 0 : cboTarjeta->Value().toInt(),
                                   chkEmpre->isChecked() ? 0 : cboEmpresa->Value().toInt(), cuales, *nro);
    // the window may be closed while its list fills
    QPointer<frmModiVenT> yo(this);
    CargarGrilla();
    // If the window was destroyed while its rows loaded, its members are gone and nothing below
    // may touch them.
    if (!yo) return;

    // a debit is added only to a liquidation found by its number, with that liquidation's values
    cmdAgregar->setEnabled(*nro > 0 && liquidacion_.has_value());
}

// Empties the grid and its lists, then reads the debits of condicion_. The row commands are
// switched off first and on again only at the very end, so each early return, whether for no
// debits or an interrupted fill, leaves them off.
void frmModiVenT::CargarGrilla()
{
    comandosDeFilas(false);
    grd1->RemoveAll();
    importes_.clear();
    cobradas_.clear();
    liquidacion_.reset();
    total_ = Moneda();
    mostrarTotal();
    ui::Relleno relleno(this);
    if (!relleno.ceder()) return;
    grd1->setCaption("Tarjetas Presentadas");
    PunteroEspera();
    bd::RS rs = ventarjetas().leoVenT(condicion_.texto, condicion_.valores);
    PunteroNormal();
    if (!rs) {
        ui::MsgBox("No hay tarjetas presentadas", ui::vbExclamation);
        return;
    }
    // The three labels come from the first debit read. After a search by month the rows may belong
    // to several companies, cards or dates, and the labels then describe that first row alone.
    rs->MoveFirst();
    lblEmpresa->setText(rs->campo("Emp_Nombre").texto());
    lblTarjeta->setText(rs->campo("Tarj_Desc").texto());
    lblFecha->setText(rs->campo("VenT_Fecha").fechaHora().toString("dd/MM/yyyy"));
    if (condicion_.texto.startsWith("VenT_NroLiq"))
        liquidacion_ = Liquidacion{rs->campo("VenT_NroLiq").entero(), rs->campo("VenT_Tarjeta").entero(), rs->campo("VenT_Empresa").entero(),
                                   rs->campo("VenT_Fecha").fechaHora().date(), rs->campo("Tarj_Desc").texto(), rs->campo("Emp_Nombre").texto()};
    int filas = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        // Stopping here leaves part of the rows in the grid, with the lists still matching them
        // and the commands still off.
        if (!relleno.seguir()) return;
        const QString guardada = rs->campo("VenT_NroTarj").texto().trimmed();
        const Moneda importe = rs->campo("VenT_Importe").moneda();
        // The last value is the card number: the one stored with the debit when it has 16
        // characters or more, otherwise the customer's present one. rearmar applies the same rule,
        // so the grid and the file agree on it.
        grd1->agregarFila({rs->campo("VenT_Cliente").texto(), rs->campo("Cli_Nombre").texto(), rs->campo("Tarj_Desc").texto(),
                           importe.formatoMoneda(), rs->campo("VenT_Cobrada").booleano() ? "1" : "0", rs->campo("VenT_Id").texto(),
                           rs->campo("Emp_Nombre").texto(), rs->campo("VenT_NroLiq").texto(), rs->campo("VenT_Empresa").texto(),
                           guardada.size() > 15 ? guardada : rs->campo("Cli_NroTarjeta").texto().trimmed()});
        // The amount and the tick as read are added in the same pass as their row, which keeps
        // index f of the lists on row f of the grid. Later steps compare against them to find what
        // the operator changed.
        importes_ << importe;
        cobradas_ << rs->campo("VenT_Cobrada").booleano();
        total_ += importe;
        ++filas;
    }
    grd1->setCaption(QString::number(filas) + " Tarjetas Presentadas");
    mostrarTotal();
    if (!relleno.ceder()) return;
    comandosDeFilas(true);
}

// Adds a debit typed by hand to the liquidation found by number, taking its card, company and date
// from there. The row and its list entries go in before the debit is stored, and all three are
// taken out again if storing fails.
void frmModiVenT::cmdAgregar_Click()
{
    if (!liquidacion_) {
        ui::MsgBox("Busque primero la liquidación por su número", ui::vbExclamation);
        return;
    }
    const std::optional<DebitoManual> m = frmAgreVenT::Pedir(this);
    if (!m) return;
    const Liquidacion& l = *liquidacion_;
    // shown, stored and written again as the file presents it: in cents
    const Moneda importe = m->Importe.redondeoCentavosBancario();
    // The grid shows the 9 form of the code: customer 123 appears as 90123, from which the print
    // and rearmar get 123 back by subtracting 90000. The id cell stays empty until the debit is
    // stored.
    grd1->agregarFila({"9" + CerosIzquierda(m->Cliente, 4), m->Nombre, l.marca, importe.formatoMoneda(), "1", "", l.nombreEmpresa,
                       QString::number(l.numero), QString::number(l.empresa), m->Tarjeta});
    importes_ << importe;
    cobradas_ << true;
    const int fila = grd1->Rows() - 1;
    grd1->setRow(fila);
    clsVenTarjetas& v = ventarjetas();
    // The debit is stored under the plain customer number, without the 9 that the grid shows.
    v.Cliente = m->Cliente;
    v.Tarjeta = l.tarjeta;
    v.Importe = importe;
    v.Cobrada = true;
    v.Fecha = l.fecha.startOfDay();
    v.Empresa = l.empresa;
    v.NroLiq = l.numero;
    v.NroTarj = bd::primeros(m->Tarjeta, 16);
    // Created before addVenT so that dicho() can tell afterwards whether the failure was already
    // reported, and the operator is not told twice.
    const marco::YaDicho dicho;
    if (!v.addVenT()) {
        // nothing stored: the row would be written and settled without its debit
        grd1->eliminarFila(fila);
        importes_.removeLast();
        cobradas_.removeLast();
        if (!dicho()) ui::MsgBox("No se agregó el débito", ui::vbExclamation);
        return;
    }
    // With the id in its cell the new row is handled like one read by the search: its amount can
    // be edited, its tick applied, and it enters the print and the file.
    grd1->setCelda(fila, frmmodivent_::cId, QString::number(v.Id));
    grd1->setCaption(QString::number(grd1->Rows()) + " Tarjetas Presentadas");
    // Added only once the debit is stored, so the failure path above has no total to undo.
    total_ += importe;
    mostrarTotal();
}

// Stores the ticks that differ from cobradas_. For each one the debit is read again first, so
// updateVenT works on its present values and not on those of the search. A row without an id is
// skipped.
void frmModiVenT::cmdEliminarRecha_Click()
{
    clsVenTarjetas& v = ventarjetas();
    ui::Relleno relleno(this);
    const int filas = grd1->Rows();
    for (int f = 0; f < filas; ++f) {
        const std::optional<int> id = EnteroDeTexto(grd1->celda(f, frmmodivent_::cId));
        if (!id) continue;
        const bool tick = grd1->celda(f, frmmodivent_::cCobrada) == "1";
        // only the ticks changed here: a row as read does not undo a rejection stored since
        // (by the processor's return or another workstation)
        if (f < cobradas_.size() && cobradas_[f] == tick) continue;
        bd::RS rs = v.getVenT("VenT_Id = " + QString::number(*id), "");
        if (rs && rs->RecordCount() == 1 && v.Cobrada != tick) {
            v.Cobrada = tick;
            // The known tick moves only when the update succeeds, so a row that failed still
            // counts as changed and is tried again at the next press.
            if (v.updateVenT() && f < cobradas_.size()) cobradas_[f] = tick;
        } else if (rs && rs->RecordCount() == 1 && f < cobradas_.size()) {
            // The stored tick already agrees with the grid's, so there is nothing to write and
            // only the known value is brought up to date.
            cobradas_[f] = tick;
        }
        if (!relleno.seguir()) return;
    }
}

// Stores an amount as soon as its cell is edited. Text that is not a number, or a negative one,
// puts the previous amount back; otherwise the cell is rewritten in currency format and the debit
// updated, or deleted when the new amount is zero.
void frmModiVenT::grd1_CeldaEditada(int fila, int col)
{
    // This method writes to the same cell it answers for, and editando_ keeps those writes from
    // being handled as new edits. The row check covers a row just added to the grid whose amount
    // is not in importes_ yet.
    if (col != frmmodivent_::cImporte || editando_ || fila < 0 || fila >= importes_.size()) return;
    editando_ = true;
    const Moneda antes = importes_[fila];
    bool ok = false;
    Moneda nuevo = Moneda::leerTecleado(grd1->celda(fila, frmmodivent_::cImporte), &ok);
    // the files carry no sign
    if (!ok || nuevo < Moneda()) {
        grd1->setCelda(fila, frmmodivent_::cImporte, antes.formatoMoneda());
        editando_ = false;
        return;
    }
    nuevo = nuevo.redondeoCentavosBancario();
    grd1->setCelda(fila, frmmodivent_::cImporte, nuevo.formatoMoneda());
    const std::optional<int> id = EnteroDeTexto(grd1->celda(fila, frmmodivent_::cId));
    if (nuevo != antes && id) {
        clsVenTarjetas& v = ventarjetas();
        // Reading the debit first loads its other fields with their stored values, so the update
        // changes the amount and does not write back an old tick.
        bd::RS rs = v.getVenT("VenT_Id=" + QString::number(*id), "");
        if (rs && rs->RecordCount() == 1) {
            bool hecho;
            if (nuevo.esCero()) {
                // A debit taken down to zero is removed from the store, but its row stays in the
                // grid with amount zero until the next search.
                hecho = v.deleteVenT();
            } else {
                v.Importe = nuevo;
                hecho = v.updateVenT();
            }
            if (hecho) {
                // the total is the debits' as they now stand
                importes_[fila] = nuevo;
                // Only the difference is applied: changing 100 to 80 adds -20, and a deleted debit
                // of 100 adds -100.
                total_ += nuevo - antes;
                mostrarTotal();
            } else {
                grd1->setCelda(fila, frmmodivent_::cImporte, antes.formatoMoneda());
            }
        }
    }
    editando_ = false;
}

void frmModiVenT::cmdBorrar_Click()
{
    // The number typed in the box decides what is deleted, not the rows shown, and the whole
    // liquidation goes even if the search listed only its rejected debits.
    const std::optional<int> nro = numeroLiquidacion();
    if (!nro || *nro <= 0) {
        ui::MsgBox("Debe indicar un Nro. de Liquidación", ui::vbExclamation);
        return;
    }
    // "No" is the default button, so pressing Enter by reflex does not delete.
    if (ui::MsgBox("Esta seguro de borrar la Presentación?", ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes) return;
    // Set by borroLiquidacion when it refuses because of debits already collected. Starting it as
    // false leaves the general error message for other failures.
    bool cobrada = false;
    if (!ventarjetas().borroLiquidacion(*nro, &cobrada)) {
        if (cobrada)
            ui::MsgBox("La Liquidación tiene débitos ya cobrados con recibos: no se puede borrar.", ui::vbExclamation);
        else
            ui::MsgBox("Hubo un error borrando la Liquidación", ui::vbExclamation);
        return;
    }
    // the rows shown are gone: nothing may be settled or written from them
    grd1->RemoveAll();
    importes_.clear();
    cobradas_.clear();
    liquidacion_.reset();
    total_ = Moneda();
    mostrarTotal();
    comandosDeFilas(false);
    cmdAgregar->setEnabled(false);
    ui::MsgBox("Liquidación borrada", ui::vbInformation);
}

// Prints the debits in the grid by their ids. The report's rows come from a fresh select, and
// ConImportesEnPantalla then replaces each amount with the one held in importes_.
void frmModiVenT::cmdImprimir_Click()
{
    const std::optional<int> nro = EnteroDeTexto(txtNroLiq->text());
    if (!nro || *nro <= 0) {
        ui::MsgBox("Debe Poner un Nro de Liq");
        return;
    }
    if (grd1->Rows() == 0) {
        ui::MsgBox("No Hay Busqueda a imprimir");
        return;
    }
    // the rows on screen (the rejected alone after a search of the rejected), each with the
    // amount it shows, so the printed total is the window's
    QHash<int, Moneda> enPantalla;
    for (int f = 0; f < grd1->Rows(); ++f)
        if (const std::optional<int> id = EnteroDeTexto(grd1->celda(f, frmmodivent_::cId)); id && f < importes_.size())
            enPantalla.insert(*id, importes_[f]);
    QStringList ids;
    for (auto it = enPantalla.cbegin(); it != enPantalla.cend(); ++it) ids << QString::number(it.key());
    // An empty list would leave "in ()", which is not valid SQL, so an id of 0 stands in for it.
    if (ids.isEmpty()) ids << "0";
    // A customer code above 90000 is in the 9 form and is brought back before the join: 90123
    // looks for customer 123. The column aliases are what the report and ConImportesEnPantalla
    // look up.
    const QString select = "select vent_cliente as FVen_Cliente, Cli_Nombre, vent_importe as Fven_total, 2 as Fven_CondiPago, \r\n"
                           "Cli_NroTarjeta , Cli_Tarjeta, Tarj_Desc, cli_imputacion, Impu_Desc, VenT_NroLiq, vent_Tarjeta, VenT_Id \r\n"
                           "From VenTarjetas \r\n"
                           "inner join clientes on cli_cod = CASE WHEN vent_cliente > 90000 THEN vent_cliente - 90000 ELSE vent_cliente END \r\n"
                           "INNER JOIN Tarjetas on vent_Tarjeta = Tarj_Id \r\n"
                           // a customer whose imputation has no catalog row is in the file too
                           "left join imputacion on impu_id = cli_imputacion \r\n"
                           "Where VenT_Id in (" + ids.join(",") + ")\r\n"
                           "order by cli_imputacion,vent_cliente \r\n";
    // The title is the company of the selected row, or of the first one when no row is selected.
    const int fila = grd1->Row() >= 0 ? grd1->Row() : 0;
    const QString TituloReporte = grd1->celda(fila, frmmodivent_::cEmpresa);
    // The report reads its rows through this procedure, so it is created before LlamoReporte and
    // dropped after it.
    CreoProcedimiento("Rep_ImpreTarjeta", select);
    // The map is captured by value, so the function does not depend on this method's local still
    // existing when the report calls it.
    LlamoReporte("Tarjetas", TituloReporte, "Tarjetas2", "Rep_ImpreTarjeta", crReportes, "", "", "", 2, 0,
                 [enPantalla](const bd::RS& rs) { return frmmodivent_::ConImportesEnPantalla(*rs, enPantalla); });
    BorroProcedimiento("Rep_ImpreTarjeta");
}

void frmModiVenT::cmdCobranza_Click()
{
    // The window keeps answering during the run, so a second press could arrive before the first
    // one ends.
    if (ocupada_) return;
    QList<tarjetas::DebitoCobranza> filas;
    for (int f = 0; f < grd1->Rows(); ++f) {
        tarjetas::DebitoCobranza d;
        // A row without a readable id goes with 0, and GeneroCobranza receives it together with
        // the rest.
        d.Id = EnteroDeTexto(grd1->celda(f, frmmodivent_::cId)).value_or(0);
        d.Cod = EnteroDeTexto(grd1->celda(f, frmmodivent_::cCod)).value_or(0);
        d.Importe = f < importes_.size() ? importes_[f] : Moneda();
        d.CodEmp = EnteroDeTexto(grd1->celda(f, frmmodivent_::cCodEmp)).value_or(0);
        d.Cobrada = grd1->celda(f, frmmodivent_::cCobrada) == "1";
        // Both the tick on screen and the tick as last known are passed, so the run can tell one
        // the operator changed from one that was already so.
        d.CobradaLeida = f < cobradas_.size() ? cobradas_[f] : true;
        filas << d;
    }
    if (!pagos_) pagos_ = std::make_unique<clsPagos>();
    ocupada_ = true;
    cmdCobranza->setEnabled(false);
    PunteroEspera();
    // the window stays open while the receipts are written (it refuses to close while busy).
    // Nothing else that writes the debits may start meanwhile: it would wait here for the run's
    // own lock, and a search would change the rows under it
    const tarjetas::ResultadoCobranza r = [&] {
        // Both objects live only inside this lambda, so the controls are released before any of
        // the messages below is shown.
        ui::Ocupado ocupado{cmdEliminarRecha, cmdBorrar, cmdBuscar, cmdAgregar, cmdVisa, cmdMaster, grd1};
        ui::Relleno relleno(this);
        // The answer of seguir() is ignored here, unlike when the grid fills: the callback only
        // lets the window refresh and does not stop the receipts halfway.
        return tarjetas::GeneroCobranza(filas, fecPago->date(), *pagos_, [&relleno] { relleno.seguir(); });
    }();
    PunteroNormal();
    cmdCobranza->setEnabled(true);
    ocupada_ = false;
    // Asked before Ok, because here it is not known whether the receipts were stored and the
    // "nothing was recorded" message could be untrue. cobradas_ is left alone, and pressing the
    // button again settles the doubt.
    if (r.SinSaber) {
        ui::MsgBox(r.Error + tarjetas::CRLF + tarjetas::CRLF + "Presione otra vez \"Generar Cobranza\" cuando vuelva la conexión: los "
                       "débitos que quedaron cobrados no se cobran de nuevo.",
                   ui::vbExclamation);
        return;
    }
    if (!r.Ok) {
        const QString motivo = r.Error.isEmpty() ? QString() : tarjetas::CRLF + r.Error;
        ui::MsgBox((r.ErrorAlta ? QString("Error en alta de pago") : QString("No se pudo generar la cobranza")) + motivo + tarjetas::CRLF + tarjetas::CRLF
                       + "No se grabó ningún pago.",
                   ui::vbExclamation);
        return;
    }
    // a tick given here is stored with its receipt, or agrees with a receipt another workstation
    // booked: "Aplicar Cambios" compares with what is stored
    for (int f = 0; f < grd1->Rows() && f < cobradas_.size(); ++f)
        if (r.Saldados.contains(EnteroDeTexto(grd1->celda(f, frmmodivent_::cId)).value_or(0))) cobradas_[f] = true;
    QString texto = QString::number(r.Grabados) + " Pagos grabados";
    if (r.YaCobrados > 0) texto += tarjetas::CRLF + QString::number(r.YaCobrados) + " débitos ya estaban cobrados y no se grabaron de nuevo";
    if (r.Inexistentes > 0) texto += tarjetas::CRLF + QString::number(r.Inexistentes) + " débitos ya no existen y no se grabaron";
    if (r.Rechazados > 0)
        texto += tarjetas::CRLF + QString::number(r.Rechazados) + " débitos fueron marcados rechazados después de la búsqueda y no se grabaron";
    if (r.Corregidos > 0)
        texto += tarjetas::CRLF + QString::number(r.Corregidos)
                 + " débitos se grabaron con el importe que tienen guardado, distinto del que muestra la grilla";
    if (!r.EnOtraLiquidacion.isEmpty())
        texto += tarjetas::CRLF + "Estos débitos ya se cobraron en otra liquidación y no se grabaron de nuevo:" + tarjetas::CRLF
                 + r.EnOtraLiquidacion.join(tarjetas::CRLF);
    // In these two cases the grid no longer matches the store in ticks or amounts, and only a new
    // search brings it up to date.
    if (r.Rechazados > 0 || r.Corregidos > 0) texto += tarjetas::CRLF + "Vuelva a buscar para ver la liquidación como está guardada.";
    ui::MsgBox(texto, ui::vbInformation);
}

// Writes the presentation file of one card again for the company and date of the lower frame. The
// order matters: debits are read and filtered, the content is built, the file is written, and only
// then are the rejected debits marked as presented again.
void frmModiVenT::rearmar(int marca)
{
    const std::optional<int> nro = EnteroDeTexto(txtNroLiq->text());
    if (!nro || *nro <= 0) {
        ui::MsgBox("Falta Nro. de Liquidación", ui::vbExclamation);
        return;
    }
    const int empresa = cboEmpresa2->Value().toInt();
    // An empty path means there is no file for this card and company, which is reported before any
    // debit is read.
    if (tarjetas::RutaRearmado(marca, empresa).isEmpty()) {
        ui::MsgBox("Empresa invalida", ui::vbExclamation);
        return;
    }
    // the typed liquidation has to exist
    if (marca == tarjetas::kVisa && !ventarjetas().leoVenT("VenT_NroLiq = ?", {bd::pEntero("VenT_NroLiq", *nro)})) {
        ui::MsgBox("Error VenT");
        return;
    }
    // the file carries the debits the search selected (the rejected ones, the collected ones or
    // all), as stored now: one deleted, corrected or marked otherwise at another workstation
    // since the search is not charged as the grid read it
    bd::RS rs = condicion_.texto.isEmpty() ? bd::RS() : ventarjetas().leoVenT(condicion_.texto, condicion_.valores);
    if (rs) rs->MoveFirst();
    // a debit added here keeps the code the grid gives it (the 9 form of a debit added by hand)
    QHash<QString, QString> codigos;
    // Maps each debit id to the code its row shows. It serves twice below: to leave out debits
    // that are not in the grid, and to give the file the grid's form of the code.
    for (int f = 0; f < grd1->Rows(); ++f) codigos.insert(grd1->celda(f, frmmodivent_::cId).trimmed(), grd1->celda(f, frmmodivent_::cCod));
    QList<tarjetas::Fila> filas;
    QList<int> rechazados;
    QStringList enSuCopia;   // refused here, charged through a copy under another liquidation
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        // only what the grid shows: a debit stored in the liquidation after the search was not selected
        if (!codigos.contains(rs->campo("VenT_Id").texto().trimmed())) continue;
        if (!rs->campo("VenT_Cobrada").booleano()) {
            // an earlier version left such a copy refused: written again it would be charged twice
            int liquidacion = 0;
            // When the copy cannot be looked up the whole file is given up, since leaving the
            // doubt in could charge a customer twice. Nothing has been written at this point.
            if (!tarjetas::LiquidacionDeSuCopiaCobrada(ventarjetas().conexion(), rs->campo("VenT_Id").entero(), &liquidacion)) {
                ui::MsgBox("No se generó el archivo: no se pudo leer si los débitos rechazados ya se cobraron en otra liquidación."
                               + tarjetas::CRLF + marco::porQueFallo(ventarjetas().conexion()),
                           ui::vbExclamation);
                return;
            }
            if (liquidacion > 0) {
                const int cod = rs->campo("VenT_Cliente").entero();
                // The message shows the plain customer number, so 90123 is listed as 123.
                enSuCopia << QString::number(cod > 90000 ? cod - 90000 : cod) + " - " + rs->campo("Cli_Nombre").texto().trimmed() + ": "
                                 + rs->campo("VenT_Importe").moneda().formatoMoneda() + " (cobrado en su copia, liquidación "
                                 + QString::number(liquidacion) + ")";
                // The debit goes into the notice and not into filas, so it is neither written to
                // the file nor marked as presented again.
                continue;
            }
        }
        if (!rs->campo("VenT_Cobrada").booleano() && rs->campo("VenT_Tarjeta").entero() == marca)
            rechazados << rs->campo("VenT_Id").entero();
        const QString guardada = rs->campo("VenT_NroTarj").texto().trimmed();
        // The amount is the stored one, not the grid's, while the code is the grid's.
        filas << tarjetas::Fila{guardada.size() > 15 ? guardada : rs->campo("Cli_NroTarjeta").texto().trimmed(),
                                rs->campo("VenT_Importe").moneda(),
                                codigos.value(rs->campo("VenT_Id").texto().trimmed()), false};
    }
    const QString noSalen = enSuCopia.isEmpty() ? QString()
                                                : "Estos débitos ya se cobraron y no se presentan de nuevo:" + tarjetas::CRLF
                                                      + enSuCopia.join(tarjetas::CRLF);
    // It may be empty because every debit was already charged through a copy, so the notice is
    // added to the message to explain why.
    if (filas.isEmpty()) {
        ui::MsgBox(noSalen.isEmpty() ? QString("No hay tarjetas presentadas") : "No hay tarjetas presentadas" + tarjetas::CRLF + noSalen,
                   ui::vbExclamation);
        return;
    }
    PunteroEspera();
    const tarjetas::Rearmado r = tarjetas::RearmarPresentacion(marca, empresa, fecha1->date(), filas);
    QString error;
    // Writing is attempted only when the content was built, so error stays empty if building
    // failed, and r.Error is the text shown in that case.
    const bool ok = r.ok() && tarjetas::GrabarArchivo(r.Ruta, r.Contenido, &error);
    PunteroNormal();
    if (!r.ok()) {
        ui::MsgBox(r.Error, ui::vbExclamation);
        return;
    }
    if (!ok) {
        ui::MsgBox("No se pudo generar el archivo " + QDir::toNativeSeparators(r.Ruta) + tarjetas::CRLF + error, ui::vbExclamation);
        return;
    }
    // the rejected debits go to the processor again: its next answer for each is theirs
    if (!ventarjetas().marcarRepresentados(rechazados)) {
        // The file already exists here, but the rejected debits are not marked, so the processor's
        // next answer would not be taken as theirs. Generating the file again repeats the marking.
        ui::MsgBox("El archivo se generó, pero no se pudo registrar que los débitos rechazados se presentaron de nuevo:" + tarjetas::CRLF
                       + marco::porQueFallo(ventarjetas().conexion()) + tarjetas::CRLF
                       + "Vuelva a generar el archivo antes de enviarlo.",
                   ui::vbExclamation);
        return;
    }
    // Notices wait until the file is written and the debits are marked, so they are not shown for
    // a file that failed.
    if (!noSalen.isEmpty()) ui::MsgBox(noSalen, ui::vbInformation);
    if (!r.Aviso.isEmpty()) ui::MsgBox(r.Aviso, ui::vbInformation);
}

void frmModiVenT::cmdVisa_Click() { rearmar(tarjetas::kVisa); }
void frmModiVenT::cmdMaster_Click() { rearmar(tarjetas::kMaster); }

void frmModiVenT::Command1_Click()
{
    ui::Relleno relleno(this);
    // Renumerar reports its progress with a number, shown as the button's text. The button is
    // touched only while seguir() answers true.
    ventarjetas().Renumerar([this, &relleno](int n) {
        if (relleno.seguir()) Command1->setText(QString::number(n));
    });
}

void frmModiVenT::cmdVolver_Click() { Unload(); }
