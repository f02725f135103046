#pragma once
// The money taken in over a date range, per collection channel, with a total each and a grand
// total; a display only.
#include "platform/moneda.h"
#include "platform/ui/formulario.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
namespace ui { class ComboLista; class Grilla; }

class frmControlIngreso : public ui::Formulario {
public:
    frmControlIngreso();

    QRadioButton *optFecha0, *optFecha1, *optFecha2;
    QDateEdit *fecDesde, *fecHasta;
    ui::ComboLista* cboEmpresa;
    QCheckBox* chkTodas;
    QPushButton *cmdBuscar, *cmdVolver;
    ui::Grilla *grd1, *grd2, *grd3, *grd4, *grd5;
    QLabel *lblTotal, *lblTotalBanelco, *lblTotalGire, *lblTotalN, *lblTotalPendiente, *lblGT;

    void Form_Load() override;
    void cmdBuscar_Click();

private:
    void mostrarTotales(const Moneda* t);
};
