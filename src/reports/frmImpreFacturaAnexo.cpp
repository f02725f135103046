/*
 * Searches the vouchers of one class in a date range, lists each run of rows of a voucher once,
 * and prints the annex of the current row or of the whole range. A search leaves its typed number
 * in numero_ and its rows in rs_, from which the grid is filled. A print does not reuse those
 * rows: it queries again with the class and dates then on screen and passes the result through the
 * TempAnexos table, which has to last until both copies are sent. Exceptions from either query are
 * reported inside the handler that ran it.
 */
#include "reports/frmImpreFacturaAnexo.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "reports/DatosComprobante.h"
#include "reports/ErrorCtrl.h"
#include "reports/Imprimo.h"
#include "reports/clsImprimoGrillas.h"
#include "sales/clsVentas.h"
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
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <climits>

QEL_VENTANA(frmImpreFacturaAnexo);

// The widgets get a parent as they are built or laid out, so Qt deletes them with the window and
// the raw pointers of the class own nothing.
frmImpreFacturaAnexo::frmImpreFacturaAnexo()
{
    setCaption("Imprime Anexo de Facturas");
    setTabulacionVisible(true);
    auto* raiz = new QVBoxLayout(this);

    Frame1 = new QGroupBox("Selección", this);
    Frame1->setObjectName("Frame1");
    auto* g = new QGridLayout(Frame1);
    auto fecha = [this](const char* nombre) { return ui::CajaFecha(Frame1, nombre); };
    fecDesde = fecha("fecDesde");
    fecHasta = fecha("fecHasta");
    txtNroFac = new QLineEdit(Frame1);
    txtNroFac->setObjectName("txtNroFac");
    txtNroFac->setAlignment(Qt::AlignRight);
    txtNroFac->setMaxLength(10);
    // digits only (blanks typed before them are trimmed on search)
    txtNroFac->setValidator(new QRegularExpressionValidator(QRegularExpression(" *[0-9]*"), txtNroFac));
    ui::SeleccionarAlEntrar(txtNroFac);
    const char* const clases[3] = {"Factura A", "Factura B", "Factura C"};
    for (int i = 0; i < 3; ++i) {
        optQueFac[i] = new QRadioButton(clases[i], Frame1);
        optQueFac[i]->setObjectName(QString("optQueFac_%1").arg(i));
        // toggled also fires for the button being switched off; without the test on "on", that
        // button could write its own index over the one just chosen.
        QObject::connect(optQueFac[i], &QRadioButton::toggled, this, [this, i](bool on) { if (on) clase_ = i; });
        g->addWidget(optQueFac[i], i, 2);
    }
    cmdBuscar = new QPushButton("Buscar", Frame1);
    cmdBuscar->setObjectName("cmdBuscar");
    g->addWidget(new QLabel("Fecha Desde:", Frame1), 0, 0);
    g->addWidget(fecDesde, 0, 1);
    g->addWidget(new QLabel("Fecha Hasta:", Frame1), 1, 0);
    g->addWidget(fecHasta, 1, 1);
    g->addWidget(new QLabel("Nro. Factura:", Frame1), 2, 0);
    g->addWidget(txtNroFac, 2, 1);
    g->addWidget(cmdBuscar, 3, 2);
    raiz->addWidget(Frame1);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    // The first text of a column is the key Imprimir uses to read a cell, so FVen_Id must keep the
    // same spelling in both places. MuestroAnexos adds its values in this column order.
    grd1->definirColumnas({{"FVen_Id", "Id", 800}, {"FVen_Tipo", "Tipo", 600}, {"FVen_Nro", "Número", 1200},
                           {"FVen_Fecha", "Fecha", 1200}, {"FVen_Cliente", "Cliente", 1000}});
    raiz->addWidget(grd1, 1);

    auto* abajo = new QHBoxLayout;
    chkDirecto = new QCheckBox("Directo a PRN", this);
    chkDirecto->setObjectName("chkDirecto");
    abajo->addWidget(chkDirecto);
    abajo->addStretch(1);
    cmdImpresel = new QPushButton("Imprime Selección", this);
    cmdImpresel->setObjectName("cmdImpresel");
    cmdImpreTodos = new QPushButton("Imprime Todos", this);
    cmdImpreTodos->setObjectName("cmdImpreTodos");
    cmdVolver = new QPushButton("Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    for (QPushButton* b : {cmdImpresel, cmdImpreTodos, cmdVolver}) abajo->addWidget(b);
    raiz->addLayout(abajo);

    QObject::connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscar_Click(); });
    QObject::connect(cmdImpresel, &QPushButton::clicked, this, [this] { cmdImpresel_Click(); });
    QObject::connect(cmdImpreTodos, &QPushButton::clicked, this, [this] { cmdImpreTodos_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

// Defined here, where clsVentas is a complete type; the header has just its forward declaration,
// which is not enough for unique_ptr to delete it.
frmImpreFacturaAnexo::~frmImpreFacturaAnexo() = default;

// Creates the object on first use. The callers ask for it inside their try blocks, so an exception
// raised while it is built is reported like a failed query.
clsVentas& frmImpreFacturaAnexo::ventas()
{
    if (!ventas_) ventas_ = std::make_unique<clsVentas>();
    return *ventas_;
}

void frmImpreFacturaAnexo::Form_Load()
{
    // The date is read once so that both ends fall in the same month. They run from day 1 to the
    // month's last day, for example 1 to 30 in April.
    const QDate hoy = reloj::hoy();
    fecDesde->setDate(QDate(hoy.year(), hoy.month(), 1));
    fecHasta->setDate(QDate(hoy.year(), hoy.month(), hoy.daysInMonth()));
    LimpioPantalla();
    marco()->resize(ui::Pixeles(7320, logicalDpiX()), ui::Pixeles(4410, logicalDpiY()));
    CentrarForm(this);
}

void frmImpreFacturaAnexo::LimpioPantalla()
{
    // setChecked emits toggled only on a change of state, so clase_ is also set by hand for the
    // case where the button was already on.
    optQueFac[0]->setChecked(true);
    clase_ = 0;
    numero_ = 0;
    grd1->RemoveAll();
    grd1->setCaption("0 Facturas con Anexos");
    primeraBusqueda_ = true;
}

// Trims first, then reads: "" and "0" give 0, " 123" gives 123, and "12a" gives -1.
long long frmImpreFacturaAnexo::NumeroFactura(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return 0;
    // The explicit test for 0 to 9 refuses signs, which toLongLong would accept: "-5" and "+5"
    // both give -1.
    for (QChar c : t)
        if (c < '0' || c > '9') return -1;
    bool ok = false;
    const long long n = t.toLongLong(&ok);
    // The box takes ten characters, so 9999999999 can be typed; it fits a long long but not the
    // int numero_, and is refused here before the narrowing.
    if (!ok || n > INT_MAX) return -1;
    return n;
}

void frmImpreFacturaAnexo::cmdBuscar_Click()
{
    try {
        // The grid is emptied before the checks, so a refused search leaves no rows of an earlier
        // one to be printed.
        grd1->RemoveAll();
        grd1->setCaption("0 Facturas con Anexos");
        if (fecHasta->date() < fecDesde->date()) {
            ui::MsgBox("Rango de fechas inválido", ui::vbExclamation | ui::vbOKOnly);
            fecDesde->setFocus();
            return;
        }
        const long long n = NumeroFactura(txtNroFac->text());
        if (n < 0) {
            ui::MsgBox("Número de factura inválido", ui::vbExclamation | ui::vbOKOnly);
            txtNroFac->setFocus();
            return;
        }
        numero_ = int(n);
        rs_ = ventas().ImprimirFacturasAnexo(primeraBusqueda_, clase_, fecDesde->date(), fecHasta->date(), numero_, 0);
        if (!rs_) {
            ui::MsgBox("no se enceuntan anexos", ui::vbOKOnly);
            return;
        }
        MuestroAnexos();
    } catch (const std::exception& e) {
        errorctrl::ReportoError(-1, QString::fromUtf8(e.what()),
                                errorctrl::Formulario("frmImpreFacturaAnexo", "cmdBuscar_Click"));
    }
}

// Needs a non-null rs_, which cmdBuscar_Click has checked. Repeated rows are told by comparing
// with the previous id alone, so rows of one voucher must come together: 7, 7, 9 gives two lines,
// but 7, 9, 7 would give three.
void frmImpreFacturaAnexo::MuestroAnexos()
{
    QString ultimo;
    bool hay = false;
    for (rs_->MoveFirst(); !rs_->Eof(); rs_->MoveNext()) {
        const QString id = rs_->campo("FVen_Id").texto();
        // "hay" lets the first row through even when its id is an empty text, which would
        // otherwise equal the initial value of ultimo.
        if (hay && id == ultimo) continue;
        grd1->agregarFila({id, rs_->campo("FVen_Tipo").texto(), rs_->campo("FVen_Nro").texto(),
                           rs_->campo("FVen_Fecha").fecha().toString("dd/MM/yyyy"), rs_->campo("FVen_Cliente").texto()});
        ultimo = id;
        hay = true;
    }
    grd1->MoveFirst();
    grd1->setCaption(QString::number(grd1->Rows()) + " Facturas con Anexos");
}

void frmImpreFacturaAnexo::Imprimir(bool seleccion)
{
    if (grd1->Rows() == 0) {
        ui::MsgBox("no has seleccion a imprimir", ui::vbOKOnly);
        return;
    }
    // From the first print with rows on, searches also pass false as their first argument, until
    // LimpioPantalla sets the flag again.
    primeraBusqueda_ = false;
    int id = 0;
    if (seleccion) {
        bool ok = false;
        // With no current row the first one is taken. An id that is not a positive number stops
        // here, because an id of 0 is what "print all" sends.
        id = grd1->celda(grd1->Row() < 0 ? 0 : grd1->Row(), "FVen_Id").toInt(&ok);
        if (!ok || id <= 0) {
            ui::MsgBox("no has seleccion a imprimir", ui::vbOKOnly);
            return;
        }
    }
    try {
        // One chosen voucher goes with the number of the last search and its id; printing all
        // sends 0 for both, leaving class and dates as the criteria.
        bd::RS rs = ventas().ImprimirFacturasAnexo(false, clase_, fecDesde->date(), fecHasta->date(),
                                                   seleccion ? numero_ : 0, id);
        if (!rs) {
            ui::MsgBox("no se enceuntan anexos", ui::vbOKOnly);
            return;
        }
        // the receiver's document as the voucher prints it (DocReceptor)
        rs = datos_comprobante::completar(rs);
        const QString titulo = "...";
        const long ancho = seleccion ? 100 : 50;
        clsImprimoGrillas tabla;
        // Counted after completar has replaced rs, so that both table calls work with the columns
        // of the recordset they are given.
        const int columnas = rs->cantidadCampos();
        tabla.AddTabla99("TempAnexos", columnas, rs, ancho);
        tabla.addCampos99("TempAnexos", columnas, rs, ancho);
        const int destino = chkDirecto->isChecked() ? 1 : 2;
        // Original first, then duplicate, to the same destination; DelTabla waits for both calls
        // so that the second does not find the table gone.
        LlamoReporte("Anexo de Facturas", titulo, "AnexoFac", "", crReportes, "", "", "", destino, 0);
        LlamoReporte("Anexo de Facturas", titulo, "AnexoFacDuplicado", "", crReportes, "", "", "", destino, 0);
        tabla.DelTabla("TempAnexos");
    } catch (const std::exception& e) {
        errorctrl::ReportoError(-1, QString::fromUtf8(e.what()),
                                errorctrl::Formulario("frmImpreFacturaAnexo", seleccion ? "cmdImpresel_Click" : "cmdImpreTodos_Click"));
    }
}

void frmImpreFacturaAnexo::cmdVolver_Click() { Unload(); }
