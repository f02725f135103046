/*
 * Runs a search over received payments and pending receipts and sorts the receipts into four
 * grids, with the pending ones in a fifth. The constructor builds the controls and wires the
 * buttons, Form_Load sets the starting filter, and cmdBuscar_Click does the work. The search makes
 * two queries with the same filter, one per collection class. Grids, row lists and totals are tied
 * together by position, so the index order used in cmdBuscar_Click must match the label order in
 * mostrarTotales. Events are processed during a search, so the window can be closed in the middle
 * of it.
 */
#include "mgmtreports/frmControlIngreso.h"
#include "collections/clsPagos.h"
#include "collections/clsPagosPendientes.h"
#include "collections/ImportoBanelco.h"
#include "collections/ImportoRapipago.h"
#include "mgmtreports/listados_comun.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "shell/Todo.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmControlIngreso);

using namespace listados;

namespace frmcontrolingreso_ {
// The columns, each bound to its field of the list (receipts or pending receipts): amounts as
// money, dates as short dates.
QList<ui::ColumnaGrilla> columnas(const char* const (&campos)[6])
{
    using ui::columnaDeCampo;
    const auto fecha = [](const bd::Valor& v) { return CeldaFecha(v); };
    // The column is taken by value, changed and handed back, so it can wrap columnaDeCampo in
    // place. Vertical centring is added here because the assignment replaces the whole alignment;
    // a bare Qt::AlignRight would drop it.
    const auto alineada = [](ui::ColumnaGrilla c, Qt::Alignment a) {
        c.alineacion = a | Qt::AlignVCenter;
        return c;
    };
    // Fields are bound by position: number, customer code, name, amount, receipt date, payment
    // date. Both callers must list their six names in this order, since a swapped pair would still
    // compile and show under the wrong heading.
    return {alineada(columnaDeCampo("Recibo", 900, campos[0]), Qt::AlignRight),
            alineada(columnaDeCampo("Cod", 800, campos[1]), Qt::AlignRight),
            columnaDeCampo("Cliente", 3000, campos[2]),
            columnaDeCampo("Importe", 1300, campos[3], [](const bd::Valor& v) { return CeldaMoneda(v); }),
            alineada(columnaDeCampo("Fecha Recibo", 1400, campos[4], fecha), Qt::AlignHCenter),
            alineada(columnaDeCampo("Fecha Pago", 1400, campos[5], fecha), Qt::AlignHCenter)};
}

ui::Grilla* grilla(QWidget* padre, const char* nombre, const QString& caption, const QList<ui::ColumnaGrilla>& cols)
{
    auto* g = new ui::Grilla(padre);
    g->setObjectName(nombre);
    g->setCaption(caption);
    g->definirColumnas(cols);
    return g;
}

// Builds on the shared Total label and gives it a box and a cyan background. The auto fill is what
// makes the Window colour show, as a QLabel does not paint its background by default.
QLabel* total(QWidget* padre, const char* nombre)
{
    QLabel* l = Total(padre, nombre);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::cyan);
    l->setPalette(p);
    return l;
}
} // namespace frmcontrolingreso_

// Builds the window and connects its signals without reading data; companies, dates and the first
// totals come in Form_Load.
frmControlIngreso::frmControlIngreso()
{
    using namespace frmcontrolingreso_;
    setObjectName("frmControlIngreso");
    setCaption("Control Ingresos");
    setSinMaximizar(true);
    setTabulacionVisible(true);
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    auto* Frame2 = new QGroupBox("Fecha ", this);
    Frame2->setObjectName("Frame2");
    auto* g2 = new QHBoxLayout(Frame2);
    optFecha0 = Opcion(Frame2, "optFecha0", "Recibo");
    optFecha1 = Opcion(Frame2, "optFecha1", "Pago");
    optFecha2 = Opcion(Frame2, "optFecha2", "Alta");
    for (auto* o : {optFecha0, optFecha1, optFecha2}) g2->addWidget(o);
    arriba->addWidget(Frame2);
    fecDesde = Fecha(this, "fecDesde", QDate(2000, 1, 1), QDate(2050, 12, 31));
    fecHasta = Fecha(this, "fecHasta", QDate(2000, 1, 1), QDate(2050, 12, 31));
    cboEmpresa = ComboEmpresas(this);
    chkTodas = new QCheckBox("Todas", this);
    chkTodas->setObjectName("chkTodas");
    cmdBuscar = Boton(this, "cmdBuscar", "Buscar");
    // the dates over the company: the filters fit a 1024 px screen
    auto* filtro = new QGridLayout;
    filtro->addWidget(new QLabel("Desde:", this), 0, 0);
    filtro->addWidget(fecDesde, 0, 1);
    filtro->addWidget(new QLabel("Hasta:", this), 0, 2);
    filtro->addWidget(fecHasta, 0, 3);
    filtro->addWidget(new QLabel("Empresa:", this), 1, 0);
    filtro->addWidget(cboEmpresa, 1, 1, 1, 3);
    filtro->addWidget(chkTodas, 1, 4);
    filtro->addWidget(cmdBuscar, 1, 5);
    filtro->setColumnStretch(6, 1);
    arriba->addLayout(filtro, 1);
    raiz->addLayout(arriba);

    // the receipts' grids each show their share of the one list of receipts
    const QList<ui::ColumnaGrilla> deRecibos =
        columnas({"Pag_Recibo", "Pag_Cliente", "Cli_FacNombre", "Pag_Importe", "Pag_Fecha", "Pag_FechaPago"});
    const QList<ui::ColumnaGrilla> dePendientes =
        columnas({"PagP_NroRec", "PagP_Cli", "Cli_FacNombre", "PagP_Importe", "PagP_FechaRec", "PagP_FechaPag"});
    // The grid numbers do not follow the screen: grd4 stands to the right of grd1, with grd2 and
    // grd3 on the row below. Check the layout and the arrays in cmdBuscar_Click before moving or
    // renumbering one.
    grd1 = grilla(this, "grd1", "Recibos", deRecibos);
    grd4 = grilla(this, "grd4", "Recibos N", deRecibos);
    grd2 = grilla(this, "grd2", "Banelco", deRecibos);
    grd3 = grilla(this, "grd3", "Rapipago", deRecibos);
    grd5 = grilla(this, "grd5", "Recibos Pendientes", dePendientes);
    lblTotal = total(this, "lblTotal");
    lblTotalN = total(this, "lblTotalN");
    lblTotalBanelco = total(this, "lblTotalBanelco");
    lblTotalGire = total(this, "lblTotalGire");
    lblTotalPendiente = total(this, "lblTotalPendiente");
    auto* g = new QGridLayout;
    g->addWidget(grd1, 0, 0);
    g->addWidget(grd4, 0, 1);
    g->addWidget(lblTotal, 1, 0, Qt::AlignRight);
    g->addWidget(lblTotalN, 1, 1, Qt::AlignRight);
    g->addWidget(grd2, 2, 0);
    g->addWidget(grd3, 2, 1);
    g->addWidget(lblTotalBanelco, 3, 0, Qt::AlignRight);
    g->addWidget(lblTotalGire, 3, 1, Qt::AlignRight);
    g->addWidget(grd5, 4, 0);
    g->addWidget(lblTotalPendiente, 5, 0, Qt::AlignRight);
    auto* Frame3 = new QGroupBox("Total: ", this);
    Frame3->setObjectName("Frame3");
    auto* g3 = new QVBoxLayout(Frame3);
    lblGT = Total(Frame3, "lblGT");
    QFont f = lblGT->font();
    f.setPointSize(f.pointSize() * 2);
    lblGT->setFont(f);
    QPalette p = lblGT->palette();
    p.setColor(QPalette::WindowText, QColor(128, 0, 128));
    lblGT->setPalette(p);
    g3->addWidget(lblGT);
    g->addWidget(Frame3, 4, 1, Qt::AlignBottom);
    cmdVolver = Boton(this, "cmdVolver", "Volver");
    g->addWidget(cmdVolver, 5, 1, Qt::AlignRight);
    // Rows 0, 2 and 4 hold the grids and share the spare height; the rows between them, with the
    // totals, keep their natural height.
    for (int r : {0, 2, 4}) g->setRowStretch(r, 1);
    raiz->addLayout(g, 1);

    // The company combo is usable only while "Todas" is off, and it takes the focus as soon as the
    // box is cleared.
    QObject::connect(chkTodas, &QCheckBox::toggled, this, [this](bool todas) {
        cboEmpresa->setEnabled(!todas);
        if (!todas) cboEmpresa->setFocus();
    });
    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

// Starts with the "Alta" date, today as both ends of the range and all companies, so pressing
// "Buscar" at once searches the current day.
void frmControlIngreso::Form_Load()
{
    resize(ui::Pixeles(18840, logicalDpiX()), ui::Pixeles(10650, logicalDpiY()));
    optFecha2->setChecked(true);
    fecDesde->setDate(reloj::hoy());
    fecHasta->setDate(reloj::hoy());
    LlenarEmpresas(cboEmpresa);
    // The last company is picked even though the combo starts disabled, so there is a choice in
    // place when "Todas" is cleared. An empty list leaves the combo as it is.
    if (cboEmpresa->Rows() > 0) cboEmpresa->setCurrentIndex(cboEmpresa->Rows() - 1);
    chkTodas->setChecked(true);
    cboEmpresa->setEnabled(false);
    // Default amounts count as zero, so the labels show formatted zeros before the first search.
    const Moneda ceros[5];
    mostrarTotales(ceros);
}

// "Recibos", "Banelco", "Rapipago", "Recibos N", "Recibos Pendientes", then the grand total
void frmControlIngreso::mostrarTotales(const Moneda* t)
{
    // Position i here is position i of the caller's array, which must hold five amounts. For 100,
    // 20, 30, 40 and 10 the labels get those values in this order, so 40 goes to lblTotalN, and
    // the grand total is 200, pending receipts included.
    QLabel* etiquetas[] = {lblTotal, lblTotalBanelco, lblTotalGire, lblTotalN, lblTotalPendiente};
    Moneda gt;
    for (int i = 0; i < 5; ++i) {
        etiquetas[i]->setText(t[i].formatoMoneda());
        gt += t[i];
    }
    lblGT->setText(gt.formatoMoneda());
}

void frmControlIngreso::cmdBuscar_Click()
{
    // Totals, grids and captions are reset before the queries, so figures from an earlier search
    // do not stand beside a new filter.
    Moneda totales[5];
    mostrarTotales(totales);
    ui::Grilla* grillas[] = {grd1, grd2, grd3, grd4, grd5};
    const char* const captions[] = {"Recibos", "Banelco", "Rapipago", "Recibos N", "Recibos Pendientes"};
    for (int i = 0; i < 5; ++i) {
        grillas[i]->RemoveAll();
        grillas[i]->setCaption(captions[i]);
    }
    // the search stays out of reach while it runs; a close then ends it
    QPointer<frmControlIngreso> yo(this);
    cmdBuscar->setEnabled(false);
    // The destructor turns the button back on at whichever return ends the search. The QPointer
    // becomes null if the window is destroyed, and the button is then left alone.
    struct Fin {
        QPointer<frmControlIngreso> w;
        ~Fin() { if (w) w->cmdBuscar->setEnabled(true); }
    } fin{yo};
    ui::DoEvents();
    // The pointer has to be tested first: descargado() is a member call and must not be reached
    // once the window is gone.
    if (!yo || descargado()) return;

    // Company 0 stands for all companies. The date choice is 0 for "Recibo", 1 for "Pago" and 2
    // for "Alta", which is also the fallback.
    const int empresa = chkTodas->isChecked() ? 0 : cboEmpresa->Value().toInt();
    const int queFecha = optFecha0->isChecked() ? 0 : optFecha1->isChecked() ? 1 : 2;
    auto fallo = [this] {
        // a failed query must not read as income of 0
        for (QLabel* l : {lblTotal, lblTotalBanelco, lblTotalGire, lblTotalN, lblTotalPendiente, lblGT}) l->clear();
        ui::MsgBox("No se pudieron leer los recibos. Intente nuevamente.", ui::vbCritical);
    };

    PunteroEspera();
    clsPagos pagos;
    bool ok = false;
    bd::RS rs = pagos.ControlIngreso(fecDesde->date(), fecHasta->date(), queFecha, empresa, &ok);
    PunteroNormal();
    // The failure flag is tested before the record set, because a null set with ok true just means
    // no receipts: the grids stay empty and the totals stay at 0.
    if (!ok) return fallo();
    if (rs) {
        // each receipt's grid by its kind and way of payment
        const int tipo = rs->indiceCampo("Pag_Tipo"), fPago = rs->indiceCampo("Pag_FPago"), importe = rs->indiceCampo("Pag_Importe");
        // One list of row numbers per receipt grid. The index is shared with totales and grillas:
        // 0 is grd1, 1 is grd2, 2 is grd3 and 3 is grd4.
        std::vector<qint32> filas[4];
        for (int fila = 0; fila < rs->RecordCount(); ++fila) {
            // A receipt whose type is not "A" stays at 3, "Recibos N", whatever its form of
            // payment. An "A" or "a" receipt paid through Banelco goes to 1, so its row lands in
            // grd2 and its amount in totales[1].
            int destino = 3;
            if (rs->en(fila, tipo).texto().compare("A", Qt::CaseInsensitive) == 0) {
                // MercadoPago and QR come into the office's account like a transfer; a card
                // debit (and any form without a channel) is left out: the card liquidation
                // takes that money in, and counting it here would count it twice
                switch (rs->en(fila, fPago).entero()) {
                case 0: case 1: case 2: case 4: case clsPagos::FPagoMercadoPago: case clsPagos::FPagoQR: destino = 0; break;
                case banelco::kMedioPagoBanelco: destino = 1; break;
                case rapipago::kFormaPago: destino = 2; break;
                default: destino = -1; break;
                }
            }
            // A receipt left out here is missing from the grid, the count in the caption and the
            // total alike, so the three agree.
            if (destino < 0) continue;
            filas[destino].push_back(fila);
            // Amounts are rounded to cents one by one before adding: two of 10.004 make 20.00,
            // where rounding the sum would give 20.01.
            totales[destino] += rs->en(fila, importe).moneda().redondeoCentavos();
        }
        // The row lists are moved into the grids and must not be used after this loop.
        for (int i = 0; i < 4; ++i) grillas[i]->cargar(rs, std::move(filas[i]));
    }

    PunteroEspera();
    clsPagosPendientes pendientes;
    bd::RS rp = pendientes.ControlIngreso(fecDesde->date(), fecHasta->date(), queFecha, empresa, &ok);
    PunteroNormal();
    // A failure here blanks the grand total and the receipt totals too, since a sum without the
    // pending part would be incomplete.
    if (!ok) return fallo();
    if (rp) {
        const int importe = rp->indiceCampo("PagP_Importe");
        for (int fila = 0; fila < rp->RecordCount(); ++fila) totales[4] += rp->en(fila, importe).moneda();
        grd5->cargar(rp);
    }
    // The counts are read from the loaded grids, so this must come after the last cargar. It is
    // reached only when both queries succeeded.
    grd1->setCaption(QString::number(grd1->Rows()) + " Recibos");
    grd4->setCaption(QString::number(grd4->Rows()) + " Recibos N");
    grd3->setCaption(QString::number(grd3->Rows()) + " Cobranzas por Rapipago");
    grd2->setCaption(QString::number(grd2->Rows()) + " Cobranzas por Banelco");
    grd5->setCaption(QString::number(grd5->Rows()) + " Recibos Pendientes");
    mostrarTotales(totales);
    // Clicks on "Buscar" that waited during the queries are delivered now, while the button is
    // still disabled, and so start no second search. Nothing after this touches the window except
    // the guarded destructor.
    ui::DoEvents();
}
