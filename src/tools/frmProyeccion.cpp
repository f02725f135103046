/*
 * Fills two grids of totals per company. Form_Activate loads the upper one from ProyeFactu for
 * users with an id below 3, adding up consecutive rows of one company itself. cmdAcumulado_Click
 * loads the lower one from AcumuladoVentas for the period chosen in cboCuatri, one grid row per
 * record. While the upper grid is being filled corriendo_ is above zero, and Form_QueryUnload
 * refuses to close the window.
 */
#include "tools/frmProyeccion.h"
#include "billing/clsPrefacturas.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include "tools/Herramientas.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

QEL_VENTANA(frmProyeccion);

namespace frmproyeccion_ {
// Both grids share these columns, so every AddItem must join its fields in the order id, company,
// total.
ui::Grilla* grilla(QWidget* padre, const char* nombre)
{
    auto* g = new ui::Grilla(padre);
    g->setObjectName(nombre);
    g->definirColumnas({{"Id", {}, 500}, {"Empresa", {}, 2800}, {"Total", {}, 1600}});
    return g;
}
} // namespace frmproyeccion_

frmProyeccion::frmProyeccion()
{
    setObjectName("frmProyeccion");
    setCaption("Proyeccion");
    setSinMaximizar(true);
    resize(ui::Pixeles(6405, 96), ui::Pixeles(7800, 96));

    grd1 = frmproyeccion_::grilla(this, "grd1");
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    cboCuatri = new ui::ComboLista(Frame1);
    cboCuatri->setObjectName("cboCuatri");
    cboCuatri->definirColumnas({"Cod", "Cuatrimestre"}, 1, 0);
    cmdAcumulado = ui::Boton(Frame1, "cmdAcumulado", "Acumulado");
    grd2 = frmproyeccion_::grilla(Frame1, "grd2");
    cmdVolver = ui::Boton(this, "cmdVolver", "Volver");

    auto* lf = new QGridLayout(Frame1);
    lf->addWidget(new QLabel("Cuatrimestre:", Frame1), 0, 0);
    lf->addWidget(cboCuatri, 0, 1);
    lf->addWidget(cmdAcumulado, 0, 2);
    lf->addWidget(grd2, 1, 0, 1, 3);
    lf->setColumnStretch(1, 1);
    auto* l = new QGridLayout(this);
    l->addWidget(grd1, 0, 0);
    l->addWidget(Frame1, 1, 0);
    l->addWidget(cmdVolver, 2, 0, Qt::AlignRight);

    QObject::connect(cmdAcumulado, &QPushButton::clicked, this, [this] { cmdAcumulado_Click(); });
    QObject::connect(cmdVolver, &QPushButton::clicked, this, [this] { cmdVolver_Click(); });
}

void frmProyeccion::Form_Load()
{
    if (!herramientas::soloAdministradores(this))
        return;
    // The first field is the code that cmdAcumulado_Click reads back and Cuatrimestre switches on;
    // the two must change together.
    cboCuatri->AddItem("1" + SeparadorCampos + "Primero");
    cboCuatri->AddItem("2" + SeparadorCampos + "Segundo");
    cboCuatri->AddItem("3" + SeparadorCampos + "Tercero");
    cboCuatri->setValue("1");
    grd2->RemoveAll();
}

void frmProyeccion::Form_Activate()
{
    // Returns before the grid is cleared or the query run.
    if (IdUsuario >= 3)
        return;
    grd1->RemoveAll();
    clsPrefacturas p;
    bd::RS rs = p.ProyeFactu();
    if (!rs || rs->Eof())
        return;
    Moneda suma;
    // Rows are compared only with the one before, so the totals rely on each company's rows
    // arriving together: 7/100, 7/50, 9/30 gives 150 for company 7 and 30 for company 9.
    QString actual = rs->campo("Cli_Empresa").texto();
    // Id and name are kept aside because a change of company is noticed when the cursor already
    // stands on the next one.
    QString pendiente = actual + SeparadorCampos + rs->campo("Emp_Nombre").texto().trimmed();
    ++corriendo_;
    ui::Relleno relleno(this);
    for (; !rs->Eof(); rs->MoveNext()) {
        if (!relleno.seguir()) return;
        const QString emp = rs->campo("Cli_Empresa").texto();
        if (emp != actual) {
            grd1->AddItem(pendiente + SeparadorCampos + suma.formatoMoneda());
            suma = Moneda();
            actual = emp;
            pendiente = emp + SeparadorCampos + rs->campo("Emp_Nombre").texto().trimmed();
        }
        // Added after the change of company is handled, so the first row of a new company counts
        // for it and not for the previous one.
        suma += rs->campo("Total").moneda();
    }
    // the events of the run are let in while it still holds the window
    if (!relleno.ceder()) return;
    --corriendo_;
    // No change of company follows the last group, so it is written here; without this line the
    // last company would be missing.
    grd1->AddItem(pendiente + SeparadorCampos + suma.formatoMoneda());
}

void frmProyeccion::Cuatrimestre(int cual, int ano, QDate* desde, QDate* hasta)
{
    switch (cual) {
    case 1: *desde = QDate(ano, 1, 1); *hasta = QDate(ano, 4, 30); break;
    case 2: *desde = QDate(ano, 5, 1); *hasta = QDate(ano, 8, 31); break;
    case 3: *desde = QDate(ano, 9, 1); *hasta = QDate(ano, 12, 31); break;
    default: *desde = QDate(); *hasta = QDate(); break;
    }
}

void frmProyeccion::cmdAcumulado_Click()
{
    grd2->RemoveAll();
    QDate desde, hasta;
    // Period 2 in 2024 asks for 1 May to 31 August. The year is the current one, so in January
    // period 3 means the coming September to December.
    Cuatrimestre(cboCuatri->Value().toInt(), reloj::hoy().year(), &desde, &hasta);
    if (!desde.isValid())
        return;
    clsVentas v;
    bd::RS rs = v.AcumuladoVentas(desde, hasta);
    // A null recordset ends the loop at once and leaves the grid empty.
    for (; rs && !rs->Eof(); rs->MoveNext())
        grd2->AddItem(rs->campo("Emp_Id").texto() + SeparadorCampos + rs->campo("Emp_Nombre").texto().trimmed()
                      + SeparadorCampos + rs->campo("total").moneda().formatoMoneda());
}

void frmProyeccion::cmdVolver_Click() { Unload(); }
