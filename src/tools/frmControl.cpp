/*
 * Fills two grids of monthly totals side by side, receipts on the left from clsPagos and vouchers
 * on the right from clsVentas, so that the two can be compared. The option buttons and the company
 * combo feed three members, Cual, CualFac and Empresa, which are the whole input of a run. A run
 * is cmdProceso_Click, which loads one grid and then the other through the shared llenar. Choosing
 * a company or ticking "Todas" starts a run at once, while an option button waits for the next
 * one. The counter corriendo_ is raised wherever events may be handled in the middle of the work.
 */
#include "tools/frmControl.h"
#include "collections/clsPagos.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "sales/clsVentas.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include "tools/Herramientas.h"
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QEL_VENTANA(frmControl);

namespace frmcontrol_ {
// Both grids come from here with the same four columns, which is what lets llenar serve either of
// them with one row layout.
ui::Grilla* grilla(QWidget* padre, const char* nombre, const char* titulo)
{
    auto* g = new ui::Grilla(padre);
    g->setObjectName(nombre);
    g->setCaption(titulo);
    g->definirColumnas({{"Año", {}, 700}, {"Mes", {}, 500}, {"Total", {}, 1600}, {"Cant.", {}, 700}});
    return g;
}
} // namespace frmcontrol_

frmControl::frmControl()
{
    setTabulacionVisible(true);
    setObjectName("frmControl");
    setCaption("Control ");
    setSinMaximizar(true);
    resize(ui::Pixeles(9060, 96), ui::Pixeles(7305, 96));

    cboEmpresa = new ui::ComboLista(this);
    cboEmpresa->setObjectName("cboEmpresa");
    cboEmpresa->definirColumnas({"Cod", "Nombre"}, 1, 0);
    chkEmpre = new QCheckBox("Todas", this);
    chkEmpre->setObjectName("chkEmpre");
    cmdProceso = ui::Boton(this, "cmdProceso", "Procesar");
    cmdVolver = ui::Boton(this, "cmdVolver", "&Volver");

    auto* fraCual = new QGroupBox("Cuales", this);
    auto* lc = new QVBoxLayout(fraCual);
    const char* cuales[] = {"Todos", "Blancos", "Negros"};
    // The loop index is the value that reaches Cual, so the order of the captions is part of the
    // filter's meaning. The lambda copies i; a reference would be dangling by the time a button is
    // clicked.
    for (int i = 0; i < 3; ++i) {
        optCual[i] = new QRadioButton(cuales[i], fraCual);
        optCual[i]->setObjectName(QString("optCual_%1").arg(i));
        lc->addWidget(optCual[i]);
        QObject::connect(optCual[i], &QRadioButton::clicked, this, [this, i] { optCual_Click(i); });
    }
    auto* fraFac = new QGroupBox("Cuales", this);
    auto* lf = new QGridLayout(fraFac);
    const char* facs[] = {"Todas", "Tipo A", "Tipo B", "Tipo N", "Tipo A y B", "Tipo C"};
    for (int i = 0; i < 6; ++i) {
        optFac[i] = new QRadioButton(facs[i], fraFac);
        optFac[i]->setObjectName(QString("optFac_%1").arg(i));
        // Fills two columns of three from the top down: option 4 gives row 1, column 1, beside
        // option 1.
        lf->addWidget(optFac[i], i % 3, i / 3);
        QObject::connect(optFac[i], &QRadioButton::clicked, this, [this, i] { optFac_Click(i); });
    }
    grd1 = frmcontrol_::grilla(this, "grd1", "Cobranzas");
    grd2 = frmcontrol_::grilla(this, "grd2", "Facturas");
    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::VLine);

    auto* l = new QGridLayout(this);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel("Empresa:", this));
    arriba->addWidget(cboEmpresa, 1);
    arriba->addWidget(chkEmpre);
    arriba->addWidget(cmdProceso);
    l->addLayout(arriba, 0, 0, 1, 3);
    l->addWidget(fraCual, 1, 0);
    l->addWidget(fraFac, 1, 2);
    l->addWidget(grd1, 2, 0);
    l->addWidget(linea, 1, 1, 2, 1);
    l->addWidget(grd2, 2, 2);
    l->addWidget(cmdVolver, 3, 2, Qt::AlignRight);
    l->setRowStretch(2, 1);

    QObject::connect(cmdProceso, &QPushButton::clicked, this, [this] { cmdProceso_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
    QObject::connect(chkEmpre, &QCheckBox::clicked, this, [this] { chkEmpre_Click(); });
    // The activated signal comes from a choice made by the user, not from a value set in code, so
    // loading the combo does not start a run for each company added.
    QObject::connect(cboEmpresa, &QComboBox::activated, this, [this] { cboEmpresa_Click(); });
}

// Sets the starting filters and runs once, so the window opens with its grids loaded. When the
// administrator check refuses, it leaves before any data is read.
void frmControl::Form_Load()
{
    if (!herramientas::soloAdministradores(this))
        return;
    // setChecked does not emit clicked, so the handlers stay silent here and Cual and CualFac have
    // to be set by hand to match the buttons.
    optCual[0]->setChecked(true);
    optFac[0]->setChecked(true);
    Cual = 0;
    CualFac = 0;
    chkEmpre->setChecked(false);
    CargarComboEmpresa();
    // Must follow the loading of the combo, and must come before the run, which filters by this
    // member and not by the combo.
    Empresa = cboEmpresa->Value().toInt();
    cmdProceso_Click();
}

// Selects each company as it is added, so the combo ends on the last row read, and that is the
// company of the first run. It adds without clearing, so it expects an empty combo.
void frmControl::CargarComboEmpresa()
{
    clsEmpresa emp;
    bd::RS rs = emp.getEmpresa("", "Emp_Id");
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const QString id = rs->campo("Emp_Id").texto();
        cboEmpresa->AddItem(id + SeparadorCampos + rs->campo("Emp_Nombre").texto().trimmed());
        cboEmpresa->setValue(id);
    }
}

// Appends one line per month; a null recordset adds none. The counter is raised and lowered
// instead of set, so one hold can sit inside another.
void frmControl::llenar(ui::Grilla* g, const bd::RS& rs)
{
    ++corriendo_;
    ui::Relleno relleno(this);
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        // The order of the fields is the order of the columns in frmcontrol_::grilla; a change in
        // one needs the same change in the other.
        g->AddItem(rs->campo("Ano").texto() + SeparadorCampos + rs->campo("Mes").texto() + SeparadorCampos
                   + rs->campo("Total").moneda().formatoMoneda() + SeparadorCampos + rs->campo("Cantidad").texto());
        if (!relleno.seguir()) return;
    }
    // the list is shown while the run still holds the window
    if (!relleno.ceder()) return;
    --corriendo_;
}

void frmControl::CargarCobranzas()
{
    grd1->RemoveAll();
    clsPagos p;
    llenar(grd1, p.Estadistica(Cual, Empresa));
}

void frmControl::CargarFacturas()
{
    grd2->RemoveAll();
    clsVentas v;
    llenar(grd2, v.Estadistica(CualFac, Empresa));
}

void frmControl::cmdProceso_Click()
{
    CargarCobranzas();
    CargarFacturas();
}

void frmControl::cmdVolver_Click() { Unload(); }

// Ticking stands for company 0 and runs at once. Unticking empties both grids, since they still
// show the totals of all companies, and leaves the next run to the user.
void frmControl::chkEmpre_Click()
{
    if (chkEmpre->isChecked()) {
        // With the combo disabled its handler cannot replace the 0 while the box is ticked.
        cboEmpresa->setEnabled(false);
        Empresa = 0;
        cmdProceso_Click();
    } else {
        grd1->RemoveAll();
        grd2->RemoveAll();
        // The hold covers the moment in which events are handled to paint the emptied grids,
        // before the combo is given back.
        ++corriendo_;
        ui::DoEvents();
        --corriendo_;
        cboEmpresa->setEnabled(true);
        cboEmpresa->setFocus();
        Empresa = cboEmpresa->Value().toInt();
    }
}

void frmControl::cboEmpresa_Click()
{
    Empresa = cboEmpresa->Value().toInt();
    cmdProceso_Click();
}

// Just stores the choice; the grids keep the earlier filter's figures until the next
// cmdProceso_Click.
void frmControl::optCual_Click(int Index) { Cual = Index; }
void frmControl::optFac_Click(int Index) { CualFac = Index; }
