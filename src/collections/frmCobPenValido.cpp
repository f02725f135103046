/*
 * Lets a validator correct pending receipts, edit the payment instruments behind each one and
 * confirm the marked receipts. cargarGrilla fills grd1, and moving to another row makes
 * llenarValores fill grd2 with that receipt's group. The grids save differently: edits in grd1
 * pass through celda1 and wait, flagged by cambios_, until cmdAplicarCambios_Click writes them,
 * while celda2 sends an accepted edit to the store at once. Copies run parallel to the grid rows:
 * previo1_ and previo2_ hold the last accepted cells, cargado1_ the receipts as loaded or last
 * applied, leidos2_ the instruments as stored. Reloading, exporting and confirming first settle
 * the edits not yet applied.
 */
#include "collections/frmCobPenValido.h"
#include "catalogs/CatalogosFaltantes.h"
#include "collections/ArchivoCG.h"
#include "collections/ConfirmoPagos.h"
#include "collections/GraboGrupo.h"
#include "collections/clsPagos.h"
#include "collections/clsPagosPendientes.h"
#include "collections/clsValores.h"
#include "customers/clsClientes.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/espera.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/clsEmpresa.h"
#include "shell/clsNegocios.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

QEL_VENTANA(frmCobPenValido);

namespace cob_pen_valido {
// grd1
enum { cOk, cCod, cNombre, cRecibo, cFecha, cPresup, cDescuento, cImporte, cEmpresa, cValores, cAuto, cId };
// grd2
enum { vId, vOrden, vForma, vFecPago, vImporte, vEnBanco, vNroCheque, vFecCheque, vBanco };

// Used both to write and to read date cells, so a date the window wrote reads back as the same
// date.
const QString kFormatoFecha = "dd/MM/yyyy";
const QString CRLF = "\r\n";

// Indexed by orden_, the number of the chosen optOrden button, so the entries must stay in the
// order of the captions in the constructor. Number 5, Importe, lists the largest amounts first.
const char* const kOrdenes[] = {"PagP_Id", "PagP_NroRec", "Cli_FacNombre,PagP_NroRec", "PagP_FechaRec,PagP_NroRec",
                                "PagP_Cli,PagP_NroRec", "PagP_Importe DESC, PagP_NroRec"};

// A whole number typed in a cell (digits only, within 32 bits).
bool entero(const QString& s, int* v)
{
    // *v is left as it was when the text is not a number, so callers give it a starting value.
    const std::optional<int> n = EnteroDeTexto(s);
    if (n) *v = *n;
    return n.has_value();
}

// An amount typed in a cell: with a comma, as any box reads it ("1.500,00": the dots group
// thousands); without one, every point is the decimal separator when the regional one is the
// comma ("10.125", "1.000" is one). Rounded to cents half to even.
bool importe(const QString& s, Moneda* m)
{
    // With a regional comma, "10.125" becomes "10,125" and rounds to 10,12, because a half goes to
    // the even cent; "10.135" gives 10,14. *m is assigned only when the text reads as an amount.
    QString t = s.trimmed();
    if (!t.contains(',') && SeparadorDecimal == ",") t.replace('.', ',');
    bool ok = false;
    const Moneda v = Moneda::leerTecleado(t, &ok);
    if (!ok) return false;
    *m = v.redondeoCentavosBancario();
    return true;
}

// An amount cell as the window wrote it ("1.500,00").
bool enCelda(const QString& s, Moneda* m)
{
    // For text that formato(2) produced, so no point is turned into a comma here. Unlike importe,
    // it assigns *m even when the text does not read.
    bool ok = false;
    *m = Moneda::leer(s, &ok);
    return ok;
}

// On failure *d is left holding an invalid date, so the result has to be checked before using it.
bool fecha(const QString& s, QDate* d)
{
    *d = QDate::fromString(s.trimmed(), kFormatoFecha);
    return d->isValid();
}

// A receipt stored without a date shows an empty cell, which cmdAplicarCambios_Click turns back
// into no date.
QString textoFecha(const QDateTime& d) { return d.isValid() ? d.date().toString(kFormatoFecha) : QString(); }

// The code of a "code - name" drop-down cell; 0 when it has none.
int codigo(const QString& celda)
{
    // Only the text before the first separator counts, so a name may contain one too: "8 - Norte -
    // Centro" gives 8. A bare "8" also gives 8.
    int v = 0;
    entero(celda.section(" - ", 0, 0), &v);
    return v;
}

// Writes the form that codigo reads back; the separator has to be the same in both.
QString conCodigo(int cod, const QString& nombre) { return QString::number(cod) + " - " + nombre.trimmed(); }

QString ponerCheck(bool b) { return b ? "1" : "0"; }
bool leerCheck(const QString& s) { return ui::ModeloGrilla::valorCheck(s) == "1"; }

// A grd1 cell as a value, so that the same value written two ways is no change.
QString comparable(int col, const QString& celda)
{
    // Checks are reduced to 1 or 0 and a company to its code: "3" and "3 - Norte" compare equal,
    // so a company that was shown without its name does not look edited.
    switch (col) {
    case cOk: case cPresup: case cAuto: return ponerCheck(leerCheck(celda));
    case cEmpresa: return QString::number(codigo(celda));
    default: return celda.trimmed();
    }
}
} // namespace cob_pen_valido


// Builds the window and connects the handlers at the end, when both grids and the buttons exist.
// The data is left to Form_Load.
frmCobPenValido::frmCobPenValido()
{
    setObjectName("frmCobPenValido");
    setCaption("Cobranza Pendiente - Validacion");

    auto* fraOrden = new QGroupBox("Orden", this);
    auto* lo = new QHBoxLayout(fraOrden);
    auto* grupo = new QButtonGroup(this);
    const char* captions[] = {"Orden de Ingreso", "Nro. de Recibo", "Nombre", "Fecha", "Codigo", "Importe"};
    for (int i = 0; i < 6; ++i) {
        optOrden[i] = new QRadioButton(captions[i], fraOrden);
        optOrden[i]->setObjectName(QString("optOrden%1").arg(i));
        grupo->addButton(optOrden[i], i);
        lo->addWidget(optOrden[i]);
        // clicked answers only to the user, not to setChecked, so code that selects a button must
        // set orden_ itself. The choice takes effect at the next load.
        QObject::connect(optOrden[i], &QRadioButton::clicked, this, [this, i] { orden_ = i; });
    }
    cmdRecargar = new QPushButton("Recargar Grilla", this);
    cmdRecargar->setObjectName("cmdRecargar");

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->setCaption("Recibos a Imputar");
    {
        // The columns must follow the order of the first enum above, because cells are read and
        // written by those positions.
        QList<ui::ColumnaGrilla> cols;
        // Returns the index of the new column, so that a check column can be marked in the same
        // statement.
        auto col = [&](const char* n, int ancho) { ui::ColumnaGrilla c; c.nombre = n; c.ancho = ancho; cols << c; return cols.size() - 1; };
        cols[col("Ok", 400)].check = true;
        col("Cod", 700);
        col("Nombre", 3000);
        col("Recibo", 1000);
        col("Fecha", 1350);
        cols[col("Presup", 700)].check = true;
        col("Descuento", 1100);
        col("Importe", 1500);   // room for "1.234.567,89"
        col("Empresa", 2000);
        col("Valores", 900);
        cols[col("Auto", 600)].check = true;
        col("Id", 800);
        grd1->definirColumnas(cols);
    }
    grd1->setEditable(true);
    // Nombre follows the customer code, Valores names the instrument group and Id is the receipt's
    // key, so none of them may be typed over.
    for (const char* n : {"Nombre", "Valores", "Id"}) grd1->bloquearColumna(n);
    // typed, a point is the decimal mark; pasted, the amount reads as in any box
    grd1->pegarComoImporte("Descuento");
    grd1->pegarComoImporte("Importe");

    lblTotDto = new QLabel(this);
    lblTotDto->setObjectName("lblTotDto");
    lblTotImpo = new QLabel(this);
    lblTotImpo->setObjectName("lblTotImpo");

    auto* fraValores = new QGroupBox("Valores ", this);
    grd2 = new ui::Grilla(fraValores);
    grd2->setObjectName("grd2");
    {
        // The same rule as for grd1: the order is that of the second enum.
        QList<ui::ColumnaGrilla> cols;
        auto col = [&](const char* n, const char* caption, int ancho) {
            ui::ColumnaGrilla c;
            c.nombre = n;
            c.caption = caption;
            c.ancho = ancho;
            cols << c;
        };
        // The key stays in the row, at width 0 and hidden, because celda2 needs it to find the
        // instrument.
        col("Id", "", 0);
        col("Orden", "", 600);
        col("Forma de Pago", "", 2000);
        col("FecPago", "Fecha Pago", 1350);
        col("Importe", "", 1500);
        col("En Banco", "", 2000);
        col("Nro. Cheque", "", 1400);
        col("FecCheque", "Fecha Cheque", 1500);
        col("Banco", "", 2000);
        grd2->definirColumnas(cols);
    }
    grd2->setEditable(true);
    grd2->bloquearColumna("Orden");
    grd2->pegarComoImporte("Importe");
    grd2->ocultarColumna("Id");
    lblTotValores = new QLabel(this);
    lblTotValores->setObjectName("lblTotValores");
    auto* lv = new QVBoxLayout(fraValores);
    lv->addWidget(grd2);
    auto* totValores = new QHBoxLayout;
    totValores->addStretch();
    totValores->addWidget(new QLabel("Total Valores:", fraValores));
    totValores->addWidget(lblTotValores);
    lv->addLayout(totValores);

    cmdAplicarCambios = new QPushButton("Aplicar Cambios", this);
    cmdAplicarCambios->setObjectName("cmdAplicarCambios");
    cmdCG = new QPushButton("Archivo CG", this);
    cmdCG->setObjectName("cmdCG");
    cmdConfirmar = new QPushButton("Confirmar Pagos", this);
    cmdConfirmar->setObjectName("cmdConfirmar");
    cmdVolver = new QPushButton("Volver", this);
    cmdVolver->setObjectName("cmdVolver");

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(fraOrden, 1);
    arriba->addWidget(cmdRecargar);
    auto* totales = new QHBoxLayout;
    totales->addStretch();
    totales->addWidget(new QLabel("Total Descuentos:", this));
    totales->addWidget(lblTotDto);
    totales->addSpacing(20);
    totales->addWidget(new QLabel("Total Importes:", this));
    totales->addWidget(lblTotImpo);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdAplicarCambios);
    botones->addWidget(cmdCG);
    botones->addWidget(cmdConfirmar);
    botones->addStretch();
    botones->addWidget(cmdVolver);
    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    v->addWidget(grd1, 3);
    v->addLayout(totales);
    v->addWidget(fraValores, 2);
    v->addLayout(botones);
    resize(ui::Pixeles(15500, logicalDpiX()), ui::Pixeles(9000, logicalDpiY()));

    QObject::connect(cmdRecargar, &QPushButton::clicked, this, [this] { cmdRecargar_Click(); });
    QObject::connect(cmdAplicarCambios, &QPushButton::clicked, this, [this] { cmdAplicarCambios_Click(); });
    QObject::connect(cmdCG, &QPushButton::clicked, this, [this] { cmdCG_Click(); });
    QObject::connect(cmdConfirmar, &QPushButton::clicked, this, [this] { cmdConfirmar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
    // Adding rows can move the current row; without the test on cargando_ a load could query
    // instruments for row after row. cargarGrilla calls llenarValores itself once it has finished.
    grd1->alCambiarFila([this] { if (!cargando_) llenarValores(); });
    grd1->alDobleClick([this] { grd1_DblClick(); });
    grd1->alCambiarCelda([this](int f, int c) { celda1(f, c); });
    grd2->alCambiarCelda([this](int f, int c) { celda2(f, c); });
}

// Defined where the data classes are complete types, as the unique_ptr members need to delete
// them.
frmCobPenValido::~frmCobPenValido() = default;

// The data objects are created on first use and shared by the methods of the window, so their
// properties hold whatever the last call left. A method that writes through one must load its row
// first, as celda2 and cmdAplicarCambios_Click do.
clsPagosPendientes& frmCobPenValido::pendientes() { if (!pendientes_) pendientes_ = std::make_unique<clsPagosPendientes>(); return *pendientes_; }
clsValores& frmCobPenValido::valores() { if (!valores_) valores_ = std::make_unique<clsValores>(); return *valores_; }
clsClientes& frmCobPenValido::clientes() { if (!clientes_) clientes_ = std::make_unique<clsClientes>(); return *clientes_; }
clsNegocios& frmCobPenValido::negocios() { if (!negocios_) negocios_ = std::make_unique<clsNegocios>(); return *negocios_; }
clsEmpresa& frmCobPenValido::empresas() { if (!empresas_) empresas_ = std::make_unique<clsEmpresa>(); return *empresas_; }

void frmCobPenValido::Form_Load()
{
    // The lists come before the rows, because cargarGrilla shows each company with the text its
    // drop-down offers.
    llenarListas();
    // The three buttons start disabled; cargarGrilla enables the confirmation and the CG file only
    // when it gets to its end, and the first accepted edit enables the third.
    cmdConfirmar->setEnabled(false);
    cmdCG->setEnabled(false);
    cmdAplicarCambios->setEnabled(false);
    orden_ = 0;
    optOrden[0]->setChecked(true);
    cargarGrilla();
}

void frmCobPenValido::llenarListas()
{
    QStringList empresasL, formas, cuentas, bancos;
    bd::RS rs = empresas().getEmpresa("", "");
    // Without companies the other three lists are not read either and stay empty. The grids still
    // work: a receipt then shows the company's bare number, and an instrument the names its own
    // query brings.
    if (!rs) {
        ui::MsgBox(catalogos::TextoSinCatalogos("No pude leer tabla de Empresas", {"empresa"}), ui::vbInformation);
    } else {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            empresasL << cob_pen_valido::conCodigo(rs->campo("Emp_Id").entero(), rs->campo("Emp_Nombre").texto());
        if ((rs = negocios().RsSQL("Select * FROM Bancos ORDER BY Banco_Nombre")))
            for (; !rs->Eof(); rs->MoveNext()) bancos << cob_pen_valido::conCodigo(rs->campo("Banco_Id").entero(), rs->campo("Banco_Nombre").texto());
        if ((rs = negocios().RsSQL("Select * FROM FormaDePago ORDER BY FP_Desc")))
            for (; !rs->Eof(); rs->MoveNext()) formas << cob_pen_valido::conCodigo(rs->campo("FP_Id").entero(), rs->campo("FP_Desc").texto());
        // The blank entry lets an instrument be left without an own account.
        cuentas << QString() << ArchivoCG::CuentasPropias();
    }
    grd1->modelo()->columna(cob_pen_valido::cEmpresa).lista = empresasL;
    grd2->modelo()->columna(cob_pen_valido::vForma).lista = formas;
    grd2->modelo()->columna(cob_pen_valido::vEnBanco).lista = cuentas;
    grd2->modelo()->columna(cob_pen_valido::vBanco).lista = bancos;
}

void frmCobPenValido::vaciar()
{
    // The copies are emptied together with the grids because celda1 and celda2 take the copies'
    // size as the limit of the valid rows.
    grd1->RemoveAll();
    grd2->RemoveAll();
    previo1_.clear();
    cargado1_.clear();
    previo2_.clear();
    lblTotDto->setText(Moneda().formatoMoneda());
    lblTotImpo->setText(Moneda().formatoMoneda());
    lblTotValores->setText(Moneda().formatoMoneda());
}

void frmCobPenValido::cargarGrilla()
{
    // Loading discards edits not yet applied, so the buttons that reload ask through
    // preguntarCambios first.
    cambios_ = false;
    cmdAplicarCambios->setEnabled(false);
    vaciar();
    // The clamp keeps the index inside kOrdenes, whose last entry is number 5.
    bd::RS rs = pendientes().LeoPendientes("", cob_pen_valido::kOrdenes[std::clamp(orden_, 0, 5)]);
    if (!rs) return;
    // the drop-down shows the company as the list offers it
    const QStringList& lista = grd1->modelo()->columnas()[cob_pen_valido::cEmpresa].lista;
    // Matches by code, so that the cell is exactly one of the list's entries. A company that the
    // list lacks shows as its number, which codigo still reads.
    auto empresa = [&](int cod) {
        for (const QString& e : lista)
            if (cob_pen_valido::codigo(e) == cod) return e;
        return QString::number(cod);
    };
    Moneda totDto, totImpo;
    // Silences celda1 and the row handler while the rows are being added.
    cargando_ = true;
    ui::Relleno relleno(this);
    int n = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const Moneda dto = rs->campo("PagP_Dto").moneda(), impo = rs->campo("PagP_Importe").moneda();
        // A null PagP_Auto shows as unchecked.
        const bd::Valor autom = rs->campo("PagP_Auto");
        // The cells go in the order of the first enum. Amounts are written with formato(2), the
        // form that enCelda reads back.
        QStringList fila{cob_pen_valido::ponerCheck(rs->campo("PagP_Ok").booleano()),
                         QString::number(rs->campo("PagP_Cli").entero()),
                         rs->campo("Cli_FacNombre").texto().trimmed(),
                         QString::number(rs->campo("PagP_NroRec").entero()),
                         cob_pen_valido::textoFecha(rs->campo("PagP_FechaRec").fechaHora()),
                         cob_pen_valido::ponerCheck(rs->campo("PagP_Presup").booleano()),
                         dto.formato(2),
                         impo.formato(2),
                         empresa(rs->campo("PagP_Empresa").entero()),
                         QString::number(rs->campo("PagP_Valores").entero()),
                         cob_pen_valido::ponerCheck(!autom.esNulo() && autom.booleano()),
                         QString::number(rs->campo("PagP_Id").entero())};
        grd1->agregarFila(fila);
        // The two copies start equal and then part: previo1_ follows each accepted edit, while
        // cargado1_ moves only when the row has been written. Their difference is what there is to
        // apply.
        previo1_ << fila;
        cargado1_ << fila;
        totDto += dto;
        totImpo += impo;
        ++n;
        // The window may be closed while it handles events here, so on a false result the method
        // returns at once and touches no member.
        if (!relleno.seguir()) return;
    }
    cargando_ = false;
    grd1->setCaption(QString::number(n) + (n <= 1 ? " Recibo a Imputar" : " Recibos a Imputar"));
    grd1->MoveFirst();
    lblTotDto->setText(totDto.formatoMoneda());
    lblTotImpo->setText(totImpo.formatoMoneda());
    // The same rule as inside the loop: after a false result nothing of the window is used.
    if (!relleno.ceder()) return;
    llenarValores();
    // Reached only by a load that ran to its end, so a partial list can be neither confirmed nor
    // exported.
    cmdConfirmar->setEnabled(true);
    cmdCG->setEnabled(true);
}

// Shows the instruments of the current receipt, found by the group number in its Valores cell. The
// grid, its two copies and the total are cleared before the query, so a failed one leaves no
// instruments of the previous receipt.
void frmCobPenValido::llenarValores()
{
    if (grd1->Rows() == 0 || grd1->Row() < 0) return;
    lblTotValores->setText(Moneda().formatoMoneda());
    grd2->RemoveAll();
    previo2_.clear();
    leidos2_.clear();
    int grupo = 0;
    if (!cob_pen_valido::entero(grd1->texto(cob_pen_valido::cValores), &grupo)) return;
    bd::RS rs = valores().QueValores(grupo);
    if (!rs) return;
    // The cells and the stored values are kept in one record so that sorting moves them together;
    // celda2 relies on previo2_ and leidos2_ having the same index as the grid row.
    struct Fila { int id; QStringList celdas; clsValores::Leido leido; };
    std::vector<Fila> filas;
    const QStringList& formas = grd2->modelo()->columnas()[cob_pen_valido::vForma].lista;
    const QStringList& bancos = grd2->modelo()->columnas()[cob_pen_valido::vBanco].lista;
    // Picks the drop-down's own text for a code; one that the list lacks is shown with the name
    // that came with the instrument.
    auto deLista = [](const QStringList& l, int cod, const QString& nombre) {
        for (const QString& e : l)
            if (cob_pen_valido::codigo(e) == cod) return e;
        return cob_pen_valido::conCodigo(cod, nombre);
    };
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const int cfp = rs->campo("Val_CFP").entero();
        // Kind 8 is the cheque, as FormaDePago defines it. Only a cheque shows number, date and
        // bank; what another kind has stored in those columns stays off the screen but is still
        // kept in Leido.
        const bool cheque = cfp == 8;
        const Moneda m = rs->campo("Val_Importe").moneda();
        const int banco = rs->campo("Val_Banco").entero();
        filas.push_back({rs->campo("Val_Id").entero(),
                         {QString::number(rs->campo("Val_Id").entero()), QString(), deLista(formas, cfp, rs->campo("FP_Desc").texto()),
                          cob_pen_valido::textoFecha(rs->campo("Val_FecPago").fechaHora()), m.formato(2), rs->campo("Val_EnBanco").texto().trimmed(),
                          cheque ? rs->campo("Val_NroCheque").texto().trimmed() : QString(),
                          cheque ? cob_pen_valido::textoFecha(rs->campo("Val_FecCheque").fechaHora()) : QString(),
                          cheque && banco ? deLista(bancos, banco, rs->campo("BancoNombre").texto()) : QString()},
                         clsValores::leer(*rs)});
    }
    // in the order they were entered
    std::sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) { return a.id < b.id; });
    int orden = 0;
    for (Fila& f : filas) {
        // Orden is a running number for the screen, starting at 1; the table has no column for it.
        f.celdas[cob_pen_valido::vOrden] = QString::number(++orden);
        grd2->agregarFila(f.celdas);
        previo2_ << f.celdas;
        leidos2_ << f.leido;
    }
    mostrarTotalValores();
}

// Sums the stored values and not the cells, so an edit that was refused never counts. With
// 1.000,00 and 500,00 it shows 1.500,00; once the second is deleted its entry is zero and the
// total is 1.000,00.
void frmCobPenValido::mostrarTotalValores()
{
    // what the store holds of the group, as every write left it
    Moneda total;
    for (const clsValores::Leido& l : leidos2_) total += l.Importe;
    lblTotValores->setText(total.formatoMoneda());
}

void frmCobPenValido::marcarCambio()
{
    cambios_ = true;
    cmdAplicarCambios->setEnabled(true);
}

// Checks one edited receipt cell and brings it to its standard form. Nothing is stored here: an
// accepted value goes into previo1_ and flags the change, and a refused one gives way to the last
// accepted text.
void frmCobPenValido::celda1(int fila, int col)
{
    // Rows without a copy are ignored, and so are the changes made while the grid loads.
    if (cargando_ || fila < 0 || fila >= previo1_.size()) return;
    QStringList& antes = previo1_[fila];
    const QString nuevo = grd1->celda(fila, col);
    auto rechazar = [&] { grd1->setCelda(fila, col, antes[col]); };
    QString aceptado = nuevo;
    switch (col) {
    case cob_pen_valido::cCod: {
        int cod = 0;
        if (!cob_pen_valido::entero(nuevo, &cod)) return rechazar();
        // The number is written back in plain form, so "007" over 7 is no change and causes no
        // query.
        aceptado = QString::number(cod);
        if (aceptado != antes[col]) {
            // a customer row with empty data still exists: only its invoice name is needed
            bd::RS rs = clientes().conexion().consultar("SELECT Cli_FacNombre FROM Clientes WHERE Cli_Cod = ?",
                                                        {bd::pEntero("Cli_Cod", cod)});
            if (!rs || rs->RecordCount() == 0) {
                ui::MsgBox("No existe ese cliente", ui::vbExclamation);
                return rechazar();
            }
            rs->MoveFirst();
            const QString nombre = rs->campo(0).texto().trimmed();
            // The name follows the code both in the grid and in previo1_. It is only shown:
            // cmdAplicarCambios_Click does not write it.
            grd1->setCelda(fila, cob_pen_valido::cNombre, nombre);
            antes[cob_pen_valido::cNombre] = nombre;
        }
        break;
    }
    case cob_pen_valido::cRecibo: {
        int n = 0;
        if (!cob_pen_valido::entero(nuevo, &n)) return rechazar();
        aceptado = QString::number(n);
        break;
    }
    case cob_pen_valido::cFecha: {
        QDate d;
        // An emptied date is refused too, so a receipt can lack a date only if it was loaded
        // without one.
        if (!cob_pen_valido::fecha(nuevo, &d)) return rechazar();
        aceptado = d.toString(cob_pen_valido::kFormatoFecha);
        break;
    }
    case cob_pen_valido::cDescuento:
    case cob_pen_valido::cImporte: {
        Moneda m;
        if (!cob_pen_valido::importe(nuevo, &m)) return rechazar();
        aceptado = m.formato(2);
        break;
    }
    default: break;
    }
    // The cell is rewritten only when its form changed: 1500 typed as an amount becomes
    // "1.500,00". If that equals the last accepted text, nothing is flagged below.
    if (aceptado != nuevo) grd1->setCelda(fila, col, aceptado);
    if (aceptado != antes[col]) {
        antes[col] = aceptado;
        marcarCambio();
    }
}

// Checks one edited instrument cell and stores it at once. An amount of a cent or less deletes the
// instrument, otherwise the edited value is updated, and when either fails the cell goes back to
// its former text.
void frmCobPenValido::celda2(int fila, int col)
{
    if (fila < 0 || fila >= previo2_.size()) return;
    QStringList& antes = previo2_[fila];
    const QString nuevo = grd2->celda(fila, col);
    auto rechazar = [&] { grd2->setCelda(fila, col, antes[col]); };
    QString aceptado = nuevo;
    switch (col) {
    case cob_pen_valido::vFecPago:
    case cob_pen_valido::vFecCheque: {
        QDate d;
        if (!cob_pen_valido::fecha(nuevo, &d)) return rechazar();
        aceptado = d.toString(cob_pen_valido::kFormatoFecha);
        break;
    }
    case cob_pen_valido::vImporte: {
        Moneda m;
        if (!cob_pen_valido::importe(nuevo, &m)) return rechazar();
        aceptado = m.formato(2);
        break;
    }
    // Only checks that the number is whole and within 32 bits. The text itself is kept as typed,
    // so a cheque number such as 00123 keeps its zeros.
    case cob_pen_valido::vNroCheque: {
        int n = 0;
        if (!cob_pen_valido::entero(nuevo, &n)) return rechazar();
        break;
    }
    default: break;
    }
    if (aceptado != nuevo) grd2->setCelda(fila, col, aceptado);
    // A cell that ends with the value it had needs no access to the store.
    if (aceptado == antes[col]) return;
    const QString anterior = antes[col];
    // The copy moves on before the store is asked, so the failures below must go through
    // restaurar, which puts back both the copy and the cell.
    antes[col] = aceptado;
    // the cell shows only what the store holds
    auto restaurar = [&] {
        antes[col] = anterior;
        grd2->setCelda(fila, col, anterior);
    };

    int id = 0;
    cob_pen_valido::entero(grd2->celda(fila, cob_pen_valido::vId), &id);
    clsValores& v = valores();
    // Loads the instrument by its key, so that the delete or the update below acts on this row.
    // Without a matching entry in leidos2_ there would be nothing to compare the edit with.
    if (!v.getValor("Val_Id = " + QString::number(id), "") || fila >= leidos2_.size()) {
        ui::MsgBox("Cagamos Valores");
        return restaurar();
    }
    Moneda m;
    if (!cob_pen_valido::enCelda(grd2->celda(fila, cob_pen_valido::vImporte), &m)) return restaurar();
    // The sign does not matter: 0,00, 0,01 and -0,01 delete the instrument, and 0,02 is stored.
    // Both sides are raw values, so the comparison does not depend on the scale Moneda uses.
    if (std::llabs(m.crudo()) <= Moneda::desdeCentavos(1).crudo()) {
        // When the store has already told the user why it failed, dicho() is true and no second
        // message appears.
        const marco::YaDicho dicho;
        if (!v.deleteValor()) {
            if (!dicho())
                ui::MsgBox("No se pudo borrar el valor." + cob_pen_valido::CRLF + v.conexion().error().descripcion, ui::vbExclamation);
            restaurar();
            return;
        }
        // The row itself stays in the grid until the next load, so the indexes of the copies still
        // match the rows.
        leidos2_[fila].Importe = Moneda();   // gone from the store: it adds nothing
        mostrarTotalValores();
        return;
    }
    // the instrument as shown, and over it only the cell edited: what another workstation
    // stored in the others meanwhile is kept
    v.mostrado(leidos2_[fila]);
    QDate d;
    // Taken before the switch can change CFP: it tells a cheque being edited from a row that
    // becomes one with this edit.
    const bool eraCheque = v.CFP == 8;
    switch (col) {
    case cob_pen_valido::vForma: v.CFP = cob_pen_valido::codigo(grd2->celda(fila, col)); break;
    case cob_pen_valido::vFecPago:
        if (cob_pen_valido::fecha(grd2->celda(fila, col), &d)) v.fecPago = QDateTime(d, QTime(0, 0));
        break;
    case cob_pen_valido::vImporte: v.Importe = m; break;
    case cob_pen_valido::vEnBanco: v.EnBanco = grd2->celda(fila, col); break;
    default: break;
    }
    // Turning a transfer (2) into a cheque (8) takes number, date and bank from their cells, while
    // editing the bank of an existing cheque takes only the bank. A date cell that does not read
    // leaves FecCheque as it was.
    if (v.CFP == 8) {
        // a row that becomes a cheque takes its cheque cells as they stand
        auto chequeCol = [&](int c) { return !eraCheque || col == c; };
        if (chequeCol(cob_pen_valido::vNroCheque)) v.NroCheque = grd2->celda(fila, cob_pen_valido::vNroCheque).trimmed();
        if (chequeCol(cob_pen_valido::vFecCheque) && cob_pen_valido::fecha(grd2->celda(fila, cob_pen_valido::vFecCheque), &d))
            v.FecCheque = QDateTime(d, QTime(0, 0));
        if (chequeCol(cob_pen_valido::vBanco)) v.Banco = cob_pen_valido::codigo(grd2->celda(fila, cob_pen_valido::vBanco));
    }
    const marco::YaDicho dicho;
    if (!v.updateValor()) {
        // the store has shown the database's reason; a row deleted or changed meanwhile was
        // told already
        if (!dicho()) ui::MsgBox("No se pudo grabar el valor.", ui::vbExclamation);
        restaurar();
        return;
    }
    // The object now stands for the row as written, so it becomes the base with which the next
    // edit of this row is compared.
    leidos2_[fila] = v.leido();
    mostrarTotalValores();
}

// Writes the edited receipts one by one and returns true only if it got through them all. A
// failure stops at its row; the earlier ones stay written and are already recorded in cargado1_,
// so a second attempt goes on with those still pending.
bool frmCobPenValido::cmdAplicarCambios_Click()
{
    using namespace cob_pen_valido;
    clsPagosPendientes& p = pendientes();
    const int n = grd1->Rows();
    ui::Relleno relleno(this);
    const marco::YaDicho dicho;
    for (int fila = 0; fila < n && fila < cargado1_.size(); ++fila) {
        // only the cells the validator changed since the row was loaded (or last applied): the
        // rest of the row is written as stored, keeping what another workstation corrected
        QStringList actual;
        for (int col = 0; col < grd1->Cols(); ++col) actual << grd1->celda(fila, col);
        // Nombre, Valores and Id are not compared: they are locked and are not written from here.
        QList<int> editadas;
        for (int col : {cOk, cCod, cRecibo, cFecha, cPresup, cDescuento, cImporte, cEmpresa, cAuto})
            if (comparable(col, actual.value(col)) != comparable(col, cargado1_[fila].value(col))) editadas << col;
        if (editadas.isEmpty()) continue;
        int id = 0;
        entero(actual.value(cId), &id);
        auto yaNoExiste = [&] {
            // confirmed or deleted meanwhile: the edits stay flagged, nothing said is untrue
            ui::MsgBox("Cagamos" + CRLF + CRLF + "El recibo pendiente " + QString::number(id) + " de " + actual.value(cNombre)
                       + " ya no existe. Recargue la grilla.");
            return false;
        };
        if (!p.getPago("PagP_Id = " + QString::number(id), "")) return yaNoExiste();
        // Sets one property from the text of its cell. It runs first with the loaded text and then
        // with the edited one, so both are read in the same way.
        auto poner = [&](int col, const QString& c) {
            switch (col) {
            case cOk: p.Ok = leerCheck(c); break;
            case cCod: entero(c, &p.Cli); break;
            case cRecibo: entero(c, &p.NroRec); break;
            case cFecha: {
                // an empty cell is a receipt stored without a date
                QDate d;
                p.FechaRec = fecha(c, &d) ? QDateTime(d, QTime(0, 0)) : QDateTime();
                break;
            }
            case cPresup: p.Presup = leerCheck(c); break;
            case cDescuento: enCelda(c, &p.Dto); break;
            case cImporte: enCelda(c, &p.Importe); break;
            case cEmpresa: p.Empresa = codigo(c); break;
            case cAuto: p.Auto = leerCheck(c); break;
            default: break;
            }
        };
        // the edited cells as the grid showed them are the row as loaded: one another
        // workstation changed meanwhile is refused, the rest of the row is not written
        for (int col : editadas) poner(col, cargado1_[fila].value(col));
        // The order is what makes the check work: loaded values, recordarMostrado, then edited
        // values. If a receipt was loaded with 100,00 and edited to 120,00 while another
        // workstation stored 110,00, the base says 100,00 and the write is refused.
        p.recordarMostrado();
        for (int col : editadas) poner(col, actual[col]);
        // These four cells decide whether the number is checked and in which company. Unticking
        // Auto or changing the company therefore needs the check as much as typing another number.
        const bool numeroEditado = std::any_of(editadas.begin(), editadas.end(),
                                               [](int col) { return col == cRecibo || col == cEmpresa || col == cPresup || col == cAuto; });
        if (numeroEditado && !p.Auto && cobranza::NumeroControlado(p.NroRec, p.Presup, p.Empresa)) {
            // a typed official number: checked and stored under the company's receipt lock,
            // taken first as the confirmation does, so that the two never wait on each other
            bd::Conexion& cn = p.conexion();
            bool usado = false;
            clsPagos otro;
            const bool escrito = bd::conReintento(cn, [&] {
                // The lock, the check and the write share one transaction. Without the lock
                // another workstation could take the number between the check and the write.
                bd::Transaccion t(cn);
                bool ok = false;
                if (!t.ok() || !clsNegocios::BloquearNumeros(cn, p.Empresa)) return false;
                // otro receives the receipt that already has the number; the message below names
                // its customer and date.
                usado = clsPagos::OficialEnUso(cn, p.NroRec, p.Empresa, true, id, &otro, &ok);
                if (!ok || usado) return false;
                return p.updatePago() && t.confirmar([] { return bd::sinClave("si el recibo pendiente quedó cambiado"); });
            });
            // Looked at before escrito, which is also false in this case, so that the user is told
            // about the duplicate and not about a failed write.
            if (usado) {
                ui::MsgBox("Recibo pendiente de " + actual.value(cNombre) + ": ese NUMERO DE RECIBO está cargado. " + CRLF + CRLF
                               + "Cliente: " + QString::number(otro.Cliente) + CRLF + "Fecha: " + otro.Fecha.date().toString(kFormatoFecha),
                           ui::vbExclamation);
                return false;
            }
            if (!escrito) {
                if (!dicho()) marco::decirFallaDeEscritura(cn, "No se grabó el recibo pendiente de " + actual.value(cNombre) + ".");
                return false;
            }
        } else if (!p.updatePago()) {
            return false;   // the store showed why
        }
        // Only a row that was written becomes the new base; a row that failed keeps the old one
        // and so still counts as edited.
        cargado1_[fila] = actual;
        // On a false result the method leaves without touching cambios_ or the button, since the
        // window may be gone.
        if (!relleno.seguir()) return false;
    }
    cambios_ = false;
    cmdAplicarCambios->setEnabled(false);
    ui::MsgBox("Cambios Aplicados", ui::vbInformation);
    return true;
}

// True means that the caller may go on. After a yes that depends on every edit being stored; after
// a no it depends on seguirConNo: reloading passes true, as it discards the edits anyway, while
// the CG file and the confirmation pass false and stop.
bool frmCobPenValido::preguntarCambios(bool seguirConNo)
{
    if (!cambios_) return true;
    const int r = ui::MsgBox("Se hicieron cambios que no fueron aplicados. " + cob_pen_valido::CRLF + cob_pen_valido::CRLF + "Aplica los cambios?",
                             ui::vbQuestion + ui::vbYesNo + ui::vbDefaultButton2);
    if (r == ui::vbYes) return cmdAplicarCambios_Click();
    return seguirConNo;
}

void frmCobPenValido::cmdRecargar_Click()
{
    if (!preguntarCambios(true)) return;
    cargarGrilla();
}

void frmCobPenValido::cmdCG_Click()
{
    if (!preguntarCambios(false)) return;
    // Generar receives the window, so its list is first reloaded from the store in order of entry.
    // orden_ is set by hand because setChecked does not fire clicked.
    orden_ = 0;
    optOrden[0]->setChecked(true);
    // the window may be closed while its list fills
    QPointer<frmCobPenValido> yo(this);
    cargarGrilla();
    // yo turns null when the window is destroyed; from then on this must not be used.
    if (!yo) return;
    ArchivoCG::Generar(this);

}

// Copies the rows marked Ok into plain values, passes them to ConfirmoPagos and reloads the list
// whatever the outcome was.
void frmCobPenValido::cmdConfirmar_Click()
{
    if (!preguntarCambios(false)) return;
    QList<ReciboPendiente> marcados;
    for (int fila = 0; fila < grd1->Rows(); ++fila) {
        // preguntarCambios has left no pending edits, so the cells read here are those loaded or
        // applied.
        if (!cob_pen_valido::leerCheck(grd1->celda(fila, cob_pen_valido::cOk))) continue;
        ReciboPendiente r;
        cob_pen_valido::entero(grd1->celda(fila, cob_pen_valido::cId), &r.Id);
        cob_pen_valido::entero(grd1->celda(fila, cob_pen_valido::cCod), &r.Cliente);
        r.Nombre = grd1->celda(fila, cob_pen_valido::cNombre);
        cob_pen_valido::entero(grd1->celda(fila, cob_pen_valido::cRecibo), &r.Recibo);
        QDate d;
        // A receipt without a date keeps the initial value of r.Fecha.
        if (cob_pen_valido::fecha(grd1->celda(fila, cob_pen_valido::cFecha), &d)) r.Fecha = QDateTime(d, QTime(0, 0));
        r.Presup = cob_pen_valido::leerCheck(grd1->celda(fila, cob_pen_valido::cPresup));
        cob_pen_valido::enCelda(grd1->celda(fila, cob_pen_valido::cDescuento), &r.Descuento);
        cob_pen_valido::enCelda(grd1->celda(fila, cob_pen_valido::cImporte), &r.Importe);
        r.Empresa = cob_pen_valido::codigo(grd1->celda(fila, cob_pen_valido::cEmpresa));
        cob_pen_valido::entero(grd1->celda(fila, cob_pen_valido::cValores), &r.Valores);
        r.Auto = cob_pen_valido::leerCheck(grd1->celda(fila, cob_pen_valido::cAuto));
        marcados << r;
    }
    ResultadoConfirmo res;
    {
        // The window handles events during the run, so the controls that could start something
        // else are handed to ocupado. The inner block ends both helpers before the message is
        // shown.
        ui::Ocupado ocupado({cmdRecargar, cmdAplicarCambios, cmdCG, cmdConfirmar, cmdVolver, grd1, grd2});
        ui::Relleno relleno(this);
        // The result of seguir is ignored here, so this callback does not cut the run short.
        res = ConfirmoPagos(marcados, [&relleno] { relleno.seguir(); });
    }
    // Confirming with nothing marked is shown as information and not as a warning.
    ui::MsgBox(res.mensaje, res.ok || marcados.isEmpty() ? ui::vbInformation : ui::vbExclamation);
    // The window is emptied and its buttons turned off before reloading; if the reload fails, no
    // receipt of the finished run is left on screen to be confirmed again.
    vaciar();
    cmdConfirmar->setEnabled(false);
    cmdCG->setEnabled(false);
    cmdAplicarCambios->setEnabled(false);
    cargarGrilla();
}

void frmCobPenValido::grd1_DblClick()
{
    if (grd1->Row() < 0) return;
    // The name is set only while the account window is being opened with the customer code as its
    // tag, and cleared afterwards so that it does not carry over to a later opening.
    NombreCliente = grd1->texto(cob_pen_valido::cNombre);
    ui::MostrarConTag("frmCuenta", grd1->texto(cob_pen_valido::cCod));
    NombreCliente.clear();
}

// Only edits of grd1 can be lost here, since those of grd2 are stored as they are made. Yes
// discards them and closes; the default button is No, which keeps the window open.
bool frmCobPenValido::Form_QueryUnload()
{
    if (!cambios_) return true;
    return ui::MsgBox("Hubo cambios que no fueron aplicados." + cob_pen_valido::CRLF + cob_pen_valido::CRLF + "Descarta los cambios?",
                      ui::vbQuestion + ui::vbYesNo + ui::vbDefaultButton2)
           == ui::vbYes;
}
