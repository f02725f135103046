/*
 * Lists one supplier's vouchers for one company between two dates and works out the closing
 * balance from the opening one. Form_Load fills the dates and companies and takes the supplier
 * left in ClienteActual; Form_Activate turns that into a run of cmdProcesar_Click, the same method
 * the button calls. The run checks supplier, company and dates in turn, reads the opening balance
 * and the vouchers, and hands the record set to the grid, which cmdExcel_Click can write to a
 * file. llenando_ and cerrada_ guard the point where the run lets waiting events in.
 */
#include "purchases/frmCuentaProv.h"
#include "catalogs/CatalogosFaltantes.h"
#include "platform/textofecha.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "purchases/clsCompras.h"
#include "purchases/clsProveedores.h"
#include "shell/Exportar.h"
#include "shell/Todo.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

QEL_VENTANA(frmCuentaProv);

namespace {
// A voucher's amount in its column: "Haber" for a credit note, "Debe" for any other.
QString importeDe(const bd::Recordset& rs, int fila, bool haber)
{
    // The type is compared as trimmed text, so padding around the "3" does not turn a credit note
    // into a debit.
    const bool credito = rs.en(fila, rs.indiceCampo("FCom_Tipo")).texto().trimmed() == "3";
    // The amount appears when the voucher's kind and the column agree: type "1" with 500 fills
    // Debe (false == false) and leaves Haber empty (false against true), type "3" the reverse.
    // cmdProcesar_Click splits its sums by the same test, so the two must change together.
    return credito == haber ? rs.en(fila, rs.indiceCampo("FCom_Total")).moneda().formatoMoneda() : QString();
}
} // namespace

frmCuentaProv::frmCuentaProv()
{
    setObjectName("frmCuentaProv");
    setCaption("Cuenta Proveedores");
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    txtCodigo = new QLineEdit(this);
    txtCodigo->setObjectName("txtCodigo");
    // Whatever the keys let in, cmdProcesar_Click parses the text again: an empty box or a number
    // too big for an int is refused there.
    TeclasSoloEnteros(txtCodigo);
    ui::SeleccionarAlEntrar(txtCodigo);
    lblNombre = new QLabel(this);
    lblNombre->setObjectName("lblNombre");
    QFont negrita = lblNombre->font();
    negrita.setBold(true);
    lblNombre->setFont(negrita);
    auto fecha = [this](const char* nombre) { return ui::CajaFecha(this, nombre); };
    fecDesde = fecha("fecDesde");
    fecHasta = fecha("fecHasta");
    cboEmpresa = new ui::ComboLista(this);
    cboEmpresa->setObjectName("cboEmpresa");
    // The list shows the name (column 1) while Value() gives the id (column 0), which goes into
    // the voucher query.
    cboEmpresa->definirColumnas({"Cod", "Empresa"}, 1, 0);
    cmdProcesar = new QPushButton("Procesar", this);
    cmdProcesar->setObjectName("cmdProcesar");
    // Without auto-default the button does not take over Enter when it has the focus, so the
    // export stays the default.
    cmdProcesar->setAutoDefault(false);
    g->addWidget(new QLabel("Proveedor:", this), 0, 0);
    g->addWidget(txtCodigo, 0, 1);
    g->addWidget(lblNombre, 0, 2, 1, 3);
    g->addWidget(new QLabel("Fecha Desde:", this), 1, 0);
    g->addWidget(fecDesde, 1, 1);
    g->addWidget(new QLabel("Fecha Hasta:", this), 1, 2);
    g->addWidget(fecHasta, 1, 3);
    g->addWidget(new QLabel("Empresa:", this), 2, 0);
    g->addWidget(cboEmpresa, 2, 1, 1, 3);
    g->addWidget(cmdProcesar, 2, 4);
    raiz->addLayout(g);

    grdCC = new ui::Grilla(this);
    grdCC->setObjectName("grdCC");
    // The vouchers come as their record set, each cell written when shown: a credit note's
    // amount goes to "Haber", any other's to "Debe".
    using ui::columnaDeCampo;
    ui::ColumnaGrilla tipo{"Tipo", "Tipo", 500}, debe{"Debe", "Debe", 1300}, haber{"Haber", "Haber", 1300},
        saldo{"Saldo", "Saldo", 1300};
    // No field feeds these two columns: their cells stay blank on every row.
    tipo.deFila = saldo.deFila = [](const bd::Recordset&, int) { return QString(); };
    debe.deFila = [](const bd::Recordset& rs, int f) { return importeDe(rs, f, false); };
    haber.deFila = [](const bd::Recordset& rs, int f) { return importeDe(rs, f, true); };
    // Nro. keeps the last eight characters, so "000100001234" reads "00001234"; a shorter number
    // is shown whole.
    grdCC->definirColumnas(
        {columnaDeCampo("Fecha", 1300, "FCom_Fecha", [](const bd::Valor& v) { return TextoFecha(v.fecha()); }),
         columnaDeCampo("Cpte.", 600, "FCom_Tipo",
                        [](const bd::Valor& v) {
                            // A code outside 1 to 3 gives an empty cell, yet its amount still
                            // shows in Debe and counts in the balance.
                            const QString t = v.texto().trimmed();
                            return t == "1" ? QStringLiteral("Fac") : t == "2" ? QStringLiteral("N/D")
                                 : t == "3" ? QStringLiteral("N/C") : QString();
                        }),
         tipo, columnaDeCampo("Nro.", 1100, "FCom_Nro", [](const bd::Valor& v) { return v.texto().right(8); }), debe, haber,
         saldo, columnaDeCampo("Id", 700, "FCom_Id")});
    // Columns are found by their titles, so this has to come after definirColumnas and follow any
    // renaming there.
    for (const char* c : {"Debe", "Haber", "Saldo"}) grdCC->columnaMoneda(c);
    grdCC->alinearColumna("Nro.", Qt::AlignRight);
    for (const char* c : {"Fecha", "Tipo"}) grdCC->alinearColumna(c, Qt::AlignHCenter);
    grdCC->setCaption("Cuenta Corriente");
    // the amounts go to the file as the grid shows them, in the currency format of the balances
    // beside it: a credit note reads "-$ 200,00" in both
    FijarTiposColumnas(*grdCC, {TipoDato::Date, TipoDato::String, TipoDato::String, TipoDato::String,
                                TipoDato::String, TipoDato::String, TipoDato::String, TipoDato::String});
    raiz->addWidget(grdCC, 1);

    auto* saldos = new QGridLayout;
    lblSaldoAnte = new QLabel("Saldo Inicial:", this);
    lblSaldoAnte->setObjectName("lblSaldoAnte");
    lblSaldoIni = new QLabel(this);
    lblSaldoIni->setObjectName("lblSaldoIni");
    lblSaldoFinal = new QLabel("Saldo Final:", this);
    lblSaldoFinal->setObjectName("lblSaldoFinal");
    lblSaldoFin = new QLabel(this);
    lblSaldoFin->setObjectName("lblSaldoFin");
    saldos->addWidget(lblSaldoAnte, 0, 0);
    saldos->addWidget(lblSaldoIni, 0, 1);
    saldos->addWidget(lblSaldoFinal, 0, 2);
    saldos->addWidget(lblSaldoFin, 0, 3);
    raiz->addLayout(saldos);

    auto* abajo = new QHBoxLayout;
    cmdExcel = new QPushButton("Exportar a Excel", this);
    cmdExcel->setObjectName("cmdExcel");
    cmdExcel->setDefault(true);
    cmdVolver = new QPushButton("&Volver", this);
    cmdVolver->setObjectName("cmdVolver");
    cmdVolver->setAutoDefault(false);
    abajo->addWidget(cmdExcel);
    abajo->addStretch(1);
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);
    setTabulacionVisible(true);

    connect(cmdProcesar, &QPushButton::clicked, this, [this] { cmdProcesar_Click(); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

// Defined here, where clsCompras and clsProveedores are complete types: the unique_ptr members
// cannot delete the forward declarations of the header.
frmCuentaProv::~frmCuentaProv() = default;

void frmCuentaProv::Form_Load()
{
    // taken before the companies fill: its pauses may let another window open
    entregado_ = ClienteActual;
    // The period runs from 1 January to the last day of the current month: in February 2024, 1
    // February plus a month is 1 March, and a day less is 29 February.
    const QDate hoy = reloj::hoy();
    fecDesde->setDate(QDate(hoy.year(), 1, 1));
    fecHasta->setDate(QDate(hoy.year(), hoy.month(), 1).addMonths(1).addDays(-1));
    marco()->resize(ui::Pixeles(8460, logicalDpiX()), ui::Pixeles(6315, logicalDpiY()));
    centrar();

    ui::Relleno relleno(this);
    clsEmpresa empresas;
    cboEmpresa->RemoveAll();
    if (bd::RS rs = empresas.getEmpresa(QString(), "Emp_Id")) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            // Stopping here leaves the load half done: no company is preselected and the labels
            // below are not set.
            if (!relleno.seguir()) return;
            cboEmpresa->AddItem(rs->campo("Emp_Id").texto() + SeparadorCampos + rs->campo("Emp_Nombre").texto());
        }
        // Set after the loop, once the company's row is in the list.
        cboEmpresa->setValue(QString::number(empresas.ultimaEmpresa()));
    } else {
        ui::MsgBox(catalogos::TextoSinCatalogos("Error al leer empresas", {"empresa"}), ui::vbExclamation);
    }
    lblNombre->clear();
    lblSaldoIni->setText(Moneda().formatoMoneda());
    lblSaldoFin->setText(Moneda().formatoMoneda());
}

void frmCuentaProv::Form_Activate()
{
    restaurar();
    // a supplier handed over is shown once; a later activation reads again the account on show,
    // never putting back over a supplier the user chose since
    if (entregado_ > 0) {
        // The handed-over id is zeroed before the run starts, because the run lets events in and
        // an activation among them must not start it over.
        entregada_ = true;
        txtCodigo->setText(QString::number(std::exchange(entregado_, 0)));
        cmdProcesar_Click();
    } else if (entregada_ && mostrado_ > 0 && txtCodigo->text().trimmed() == QString::number(mostrado_)) {
        // Reached only while the box still holds the supplier on show: with 12 listed and 15 typed
        // but not processed, coming back to the window reads nothing.
        cmdProcesar_Click();
    }
}

// cmdProcesar_Click looks at this flag after its DoEvents, to stop before touching a closed
// window.
void frmCuentaProv::Form_Unload() { cerrada_ = true; }

void frmCuentaProv::cmdProcesar_Click()
{
    if (llenando_) return;
    if (!compras_) compras_ = std::make_unique<clsCompras>();
    if (!proveedores_) proveedores_ = std::make_unique<clsProveedores>();
    bool ok = false;
    const int codigo = txtCodigo->text().trimmed().toInt(&ok);
    // Text that is not a positive whole number gives a null record set without any query, and
    // falls into the same message as an unknown code.
    bd::RS prov = ok && codigo > 0 ? proveedores_->getProveedor("Pr_Id = " + QString::number(codigo), QString()) : nullptr;
    if (!prov || prov->RecordCount() != 1) {
        ui::MsgBox("No existe ese Proveedor");
        return;
    }
    // ok is reused for the company; the index is tested as well, so text that matches no row of
    // the list is not enough.
    const int emp = cboEmpresa->Value().toInt(&ok);
    if (!ok || cboEmpresa->currentIndex() < 0) {
        ui::MsgBox("Debe elegir una EMPRESA", ui::vbExclamation);
        return;
    }
    const QDate desde = fecDesde->date(), hasta = fecHasta->date();
    if (!desde.isValid() || !hasta.isValid()) {
        ui::MsgBox("Debe indicar las fechas del período", ui::vbExclamation);
        return;
    }
    // Id and name come from the object getProveedor filled. They are taken after all the checks,
    // so a refused run leaves the previous account, and mostrado_, as they were.
    const int id = proveedores_->Id;
    mostrado_ = id;
    lblNombre->setText(proveedores_->Nombre);
    grdCC->RemoveAll();
    // a close asked before the reading ends the run here
    QPointer<frmCuentaProv> yo(this);
    // Raised only around DoEvents, where a second click or an activation could enter this method
    // again.
    llenando_ = true;
    ui::DoEvents();
    // yo comes first: if the events destroyed the window, reading cerrada_ would touch freed
    // memory.
    if (!yo || cerrada_) return;
    llenando_ = false;

    // The opening balance is asked for the same first day the list starts on, so the two must keep
    // using the same date and company.
    const Moneda inicial = compras_->Saldo(id, desde, emp);
    lblSaldoIni->setText(inicial.formatoMoneda());
    // voucher dates carry no time, so the bare last day includes it
    const QString condicion = "FCom_Proveedor = " + QString::number(id) + " And FCom_Fecha BETWEEN " + bd::Fecha(desde)
        + " And " + bd::Fecha(hasta) + "  And FCom_Emp = " + QString::number(emp);
    bd::RS rs = compras_->getFactura(condicion, "FCom_Fecha");
    // With no vouchers in the period the closing balance is the opening one.
    if (!rs) {
        ui::MsgBox("No hay comprobantes", ui::vbInformation);
        lblSaldoFin->setText(inicial.formatoMoneda());
        return;
    }
    Moneda debe, haber;
    // Field positions are looked up once, not for each row.
    const int cTipo = rs->indiceCampo("FCom_Tipo"), cTotal = rs->indiceCampo("FCom_Total");
    for (int f = 0; f < rs->RecordCount(); ++f) {
        const Moneda total = rs->en(f, cTotal).moneda();
        if (rs->en(f, cTipo).texto().trimmed() == "3") haber += total;
        else debe += total;
    }
    // The grid writes its cells from this record set, so the sums above are taken from the records
    // and not from the grid's text.
    grdCC->cargar(rs);
    // Both sums are added because credit notes carry a negative total: 1000 at the start, an
    // invoice of 500 and a credit note of -200 end at 1300.
    lblSaldoFin->setText((inicial + debe + haber).formatoMoneda());
}

void frmCuentaProv::cmdExcel_Click()
{
    // While the statement is being listed the grid is empty, so there is nothing to export yet.
    if (llenando_) return;
    const QString ruta = ui::GuardarArchivo(QString(), RutaAplicacion + "/Proveedor",
                                            "Libro de Microsoft Office Excel (*.xls);;Todos los archivos (*.*)");
    // An empty path means the dialog was cancelled, and no message follows.
    if (ruta.isEmpty()) return;
    if (GrillaATexto(*grdCC, ruta)) ui::MsgBox("Archivo '" + ruta + "' generado", ui::vbInformation);
    else ui::MsgBox(QString::fromUtf8("No se generó el archivo."), ui::vbExclamation);
}

void frmCuentaProv::keyPressEvent(QKeyEvent* e)
{
    // Enter anywhere presses the default button, the export
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        cmdExcel_Click();
        return;
    }
    ui::Formulario::keyPressEvent(e);
}
