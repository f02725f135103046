#pragma once
// Collections of a period counted and summed per kind of payment instrument, with the card
// debits apart, and their text export.
#include "platform/ui/formulario.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
namespace ui { class ComboLista; class Grilla; }

class frmEstaCob : public ui::Formulario {
public:
    frmEstaCob();

    QDateEdit *fecDesde, *fecHasta;
    QRadioButton *optCual0, *optCual1, *optCual2;
    ui::ComboLista* cboEmpresa;
    QCheckBox* chkTodasEmp;
    QPushButton *cmdBuscar2, *cmdExcel, *cmdVolver;
    ui::Grilla* grd1;
    QLabel *lblCuantas, *lblTotal;

    void Form_Load() override;
    void cmdBuscar2_Click();
    void cmdExcel_Click();

private:
    int empresa_ = 1;
};
