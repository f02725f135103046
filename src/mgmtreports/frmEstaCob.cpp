/*
 * Shows receipts counted and summed by kind of payment for a date range, with overall totals
 * below. cmdBuscar2_Click resets the grid and totals, queries clsPagos and adds the rows one by
 * one while summing them. The company filter is held in empresa_, not read from the combo at
 * search time, so the combo, the "Todas" box and Form_Load must keep it up to date. cmdExcel_Click
 * exports the grid as it stands.
 */
#include "mgmtreports/frmEstaCob.h"
#include "collections/clsPagos.h"
#include "mgmtreports/listados_comun.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "shell/Exportar.h"
#include "shell/Todo.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmEstaCob);

using namespace listados;

frmEstaCob::frmEstaCob()
{
    setObjectName("frmEstaCob");
    setCaption("Estadística de Cobranza");
    setSinMaximizar(true);
    setTabulacionVisible(true);
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    fecDesde = Fecha(this, "fecDesde", QDate(1900, 1, 1), QDate(2050, 12, 31));
    fecHasta = Fecha(this, "fecHasta", QDate(1900, 1, 1), QDate(2050, 12, 31));
    g->addWidget(new QLabel("Desde:", this), 0, 0);
    g->addWidget(fecDesde, 0, 1);
    g->addWidget(new QLabel("Hasta:", this), 1, 0);
    g->addWidget(fecHasta, 1, 1);
    auto* Frame1 = new QGroupBox("Cuales", this);
    Frame1->setObjectName("Frame1");
    auto* g1 = new QVBoxLayout(Frame1);
    optCual0 = Opcion(Frame1, "optCual0", "Todos");
    optCual1 = Opcion(Frame1, "optCual1", "Blancos");
    optCual2 = Opcion(Frame1, "optCual2", "Negros");
    for (auto* o : {optCual0, optCual1, optCual2}) g1->addWidget(o);
    g->addWidget(Frame1, 0, 2, 3, 1);
    cboEmpresa = ComboEmpresas(this);
    chkTodasEmp = new QCheckBox("Todas", this);
    chkTodasEmp->setObjectName("chkTodasEmp");
    g->addWidget(new QLabel("Empresa:", this), 2, 0);
    g->addWidget(cboEmpresa, 2, 1);
    g->addWidget(chkTodasEmp, 3, 1);
    cmdBuscar2 = Boton(this, "cmdBuscar2", "&Buscar");
    cmdBuscar2->setDefault(true);
    cmdBuscar2->setAutoDefault(true);
    g->addWidget(cmdBuscar2, 3, 2);
    raiz->addLayout(g);

    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->definirColumnas({{"Tipo", {}, 2500}, {"Cantidad", {}, 1200}, {"Total", {}, 1800}});
    // One type per column, in the order of the columns defined above; the count is kept as text
    // and only the total is typed as currency.
    FijarTiposColumnas(*grd1, {TipoDato::String, TipoDato::String, TipoDato::Currency});
    raiz->addWidget(grd1, 1);

    auto* Frame2 = new QGroupBox("Totales:", this);
    Frame2->setObjectName("Frame2");
    auto* g2 = new QHBoxLayout(Frame2);
    lblCuantas = Total(Frame2, "lblCuantas");
    lblTotal = Total(Frame2, "lblTotal");
    g2->addWidget(new QLabel("Cantidad:", Frame2));
    g2->addWidget(lblCuantas);
    g2->addWidget(new QLabel("Total:", Frame2));
    g2->addWidget(lblTotal);
    raiz->addWidget(Frame2);
    auto* abajo = new QHBoxLayout;
    cmdExcel = Boton(this, "cmdExcel", "Exportar a Excel");
    cmdVolver = Boton(this, "cmdVolver", "&Volver");
    abajo->addWidget(cmdExcel);
    abajo->addStretch(1);
    abajo->addWidget(cmdVolver);
    raiz->addLayout(abajo);

    // activated is emitted when the user picks an item, not when code selects one. Code that
    // changes the combo has to set empresa_ itself, as Form_Load does.
    QObject::connect(cboEmpresa, &QComboBox::activated, this, [this] { empresa_ = cboEmpresa->Value().toInt(); });
    // With "Todas" on, empresa_ becomes 0, which asks the query for all companies.
    QObject::connect(chkTodasEmp, &QCheckBox::toggled, this, [this](bool todas) {
        cboEmpresa->setEnabled(!todas);
        // back to one company: the one the combo shows
        empresa_ = todas ? 0 : cboEmpresa->Value().toInt();
        if (!todas) cboEmpresa->setFocus();
    });
    QObject::connect(cmdBuscar2, &QPushButton::clicked, this, [this] { cmdBuscar2_Click(); });
    QObject::connect(cmdExcel, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmEstaCob::Form_Load()
{
    resize(ui::Pixeles(7440, logicalDpiX()), ui::Pixeles(6885, logicalDpiY()));
    CentrarForm(this);
    const QDate hoy = reloj::hoy();
    // The range runs from 1 January to the end of the current month: opened on 15 May 2024 it
    // proposes 01/01/2024 to 31/05/2024.
    fecDesde->setDate(QDate(hoy.year(), 1, 1));
    fecHasta->setDate(UltimoDelMes(hoy));
    optCual0->setChecked(true);
    LlenarEmpresas(cboEmpresa);
    cboEmpresa->setValue("1");
    // Needed beside setValue, which does not fire the activated handler; without it, a reloaded
    // form could show company 1 and search another.
    empresa_ = 1;
    // Fixed rows with zeros give the grid a shape before the first search. They are not a list of
    // the kinds the query may return, and the search removes them.
    for (const char* tipo : {"Efectivo", "Cheque", "CBU", "Tarjeta", "Dep. Cta.", "PES", "RapiPago", "QR"})
        grd1->agregarFila({tipo, "0", Moneda().formatoMoneda()});
    lblCuantas->setText("0");
    lblTotal->setText(Moneda().formatoMoneda());
}

void frmEstaCob::cmdBuscar2_Click()
{
    // the totals are those of the grid: a search refused or finding nothing leaves them at 0
    grd1->RemoveAll();
    lblCuantas->setText("0");
    lblTotal->setText(Moneda().formatoMoneda());
    // Equal dates pass, so a single day can be searched. The check comes after the reset, so a
    // refused range also clears the earlier result.
    if (fecDesde->date() > fecHasta->date()) {
        ui::MsgBox("Rango de fechas inválido", ui::vbExclamation);
        return;
    }
    const int cual = optCual1->isChecked() ? 1 : optCual2->isChecked() ? 2 : 0;
    clsPagos pagos;
    bool ok = false;
    bd::RS rs = pagos.EstaCob2(fecDesde->date(), fecHasta->date(), cual, empresa_, &ok);
    // Failure is tested apart from the null record set, so that an error is not reported as a
    // period without collections.
    if (!ok) {
        ui::MsgBox("No se pudieron leer las cobranzas. Intente nuevamente.", ui::vbCritical);
        return;
    }
    if (!rs) {
        ui::MsgBox("No hay datos", ui::vbExclamation);
        return;
    }
    // The totals are built from the same values that go into the rows. Rows of 3 receipts for 1500
    // and 2 for 500 end as a count of 5 and a total of 2000.
    Moneda total;
    qint64 cuantos = 0;
    ui::Relleno relleno(this);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // the card-debit row comes back with no sum when no such receipt qualifies
        const Moneda suma = rs->campo("suma").moneda();
        const qint64 n = rs->campo("cuantos").largo();
        grd1->agregarFila({rs->campo("fp_desc").texto(), QString::number(n), suma.formatoMoneda()});
        total += suma;
        cuantos += n;
        // When seguir() returns false the method leaves at once, without touching a control again.
        // The code after the loop therefore runs only for a complete fill.
        if (!relleno.seguir()) return;
    }
    // Written once, after the last row, so no partial sum is shown while the grid is filling.
    lblTotal->setText(total.formatoMoneda());
    lblCuantas->setText(QString::number(cuantos));
}

// What goes to the file is the content of the grid, without a new query. The message depends on
// the path returned: an empty one shows nothing.
void frmEstaCob::cmdExcel_Click()
{
    bool ok = false;
    const QString ruta = GrillaAArchivo(*grd1, "Cobranza", "Documento de texto (*.txt);;Todos los archivos (*.*)", &ok);
    if (!ruta.isEmpty()) ui::MsgBox("Se generó correctamente el Archivo: \r\n\r\n" + ruta, ui::vbInformation);
}
