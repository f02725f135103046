#include "mgmtreports/frmVenMes.h"
#include "mgmtreports/listados_comun.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "sales/clsVentas.h"
#include "shell/Todo.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

QEL_VENTANA(frmVenMes);

using namespace listados;

frmVenMes::frmVenMes()
{
    setObjectName("frmVenMes");
    setCaption("Ventas por Mes");
    setTabulacionVisible(true);
    auto* g = new QGridLayout(this);
    fecDesde = Fecha(this, "fecDesde", QDate(2000, 1, 1), QDate(2050, 12, 31));
    fecHasta = Fecha(this, "fecHasta", QDate(2000, 1, 1), QDate(2050, 12, 31));
    cboEmpresa = ComboEmpresas(this);
    chkEmpre = new QCheckBox("Todas", this);
    chkEmpre->setObjectName("chkEmpre");
    cmdProcesar = Boton(this, "cmdProcesar", "&Procesar");
    g->addWidget(new QLabel("Fecha Desde:", this), 0, 0);
    g->addWidget(fecDesde, 0, 1);
    g->addWidget(new QLabel("Fecha Hasta:", this), 1, 0);
    g->addWidget(fecHasta, 1, 1);
    g->addWidget(new QLabel("Empresa:", this), 2, 0);
    g->addWidget(cboEmpresa, 2, 1);
    g->addWidget(chkEmpre, 2, 2);
    g->addWidget(cmdProcesar, 2, 3);
    grd1 = new ui::Grilla(this);
    grd1->setObjectName("grd1");
    grd1->setCaption("Ventas");
    grd1->definirColumnas({{"Imputacion", {}, 3000}, {"B.Imponible", {}, 1600}, {"IVA", {}, 1500}, {"Total", {}, 1600}});
    g->addWidget(grd1, 3, 0, 1, 4);
    lblTotBI = Total(this, "lblTotBI");
    lblTotIVA = Total(this, "lblTotIVA");
    lblTotVentas = Total(this, "lblTotVentas");
    g->addWidget(new QLabel("Total Base Imponible:", this), 4, 2);
    g->addWidget(lblTotBI, 4, 3);
    g->addWidget(new QLabel("IVA Debito Fiscal:", this), 5, 2);
    g->addWidget(lblTotIVA, 5, 3);
    g->addWidget(new QLabel("Total:", this), 6, 2);
    g->addWidget(lblTotVentas, 6, 3);
    cmdVolver = Boton(this, "cmdVolver", "&Volver");
    g->addWidget(cmdVolver, 7, 3);
    g->setRowStretch(3, 1);
    g->setColumnStretch(1, 1);

    QObject::connect(chkEmpre, &QCheckBox::toggled, this, [this](bool todas) {
        cboEmpresa->setEnabled(!todas);
        if (todas) {
            empresa_ = 0;
        } else {
            cboEmpresa->setFocus();
            empresa_ = cboEmpresa->Value().toInt();
        }
    });
    QObject::connect(cboEmpresa, &QComboBox::activated, this, [this] { empresa_ = cboEmpresa->Value().toInt(); });
    QObject::connect(cmdProcesar, &QPushButton::clicked, this, [this] { cmdProcesar_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmVenMes::totalesEnCero()
{
    for (QLabel* l : {lblTotBI, lblTotIVA, lblTotVentas}) l->setText(Moneda().formatoMoneda());
}

void frmVenMes::Form_Load()
{
    // room for the grid's four columns (7700 twips) and a dozen rows, then centred
    marco()->resize(ui::Pixeles(8700, logicalDpiX()), ui::Pixeles(6300, logicalDpiY()));
    CentrarForm(this);
    totalesEnCero();
    fecDesde->setDate(reloj::hoy());
    fecHasta->setDate(reloj::hoy());
    LlenarEmpresas(cboEmpresa);
    cboEmpresa->setValue("1");
    chkEmpre->setChecked(true);
    cboEmpresa->setEnabled(false);
    empresa_ = 0;
}

void frmVenMes::Form_Activate()
{
    // back to its normal size, from minimised or maximised alike
    restaurar();
}

void frmVenMes::cmdProcesar_Click()
{
    totalesEnCero();
    grd1->RemoveAll();
    if (fecDesde->date() > fecHasta->date()) {
        ui::MsgBox("Rango de fechas inválido", ui::vbExclamation);
        fecDesde->setFocus();
        return;
    }
    clsVentas ventas;
    bd::RS rs = ventas.VentasPorMes(fecDesde->date(), fecHasta->date(), empresa_);
    if (!rs) {
        ui::MsgBox("No hay Ventas para esa selección", ui::vbExclamation);
        return;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        grd1->agregarFila({rs->campo("Impu_Desc").texto(), rs->campo("BaseImpo").moneda().formatoMoneda(),
                           rs->campo("Iva").moneda().formatoMoneda(), rs->campo("Total").moneda().formatoMoneda()});
    bd::RS t = ventas.TotalVentasPorMes(fecDesde->date(), fecHasta->date(), empresa_);
    if (!t) {
        ui::MsgBox("No hay Ventas para esa selección", ui::vbExclamation);
        return;
    }
    // sums of no voucher come back empty and read 0
    lblTotBI->setText(t->campo("Base").moneda().formatoMoneda());
    lblTotIVA->setText(t->campo("Iva").moneda().formatoMoneda());
    lblTotVentas->setText(t->campo("Total").moneda().formatoMoneda());
}
