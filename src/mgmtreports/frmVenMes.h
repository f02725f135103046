#pragma once
// Net, VAT and total of the vouchers of a period per sales imputation, with the period's
// totals below.
#include "platform/ui/formulario.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
namespace ui { class ComboLista; class Grilla; }

class frmVenMes : public ui::Formulario {
public:
    frmVenMes();

    QDateEdit *fecDesde, *fecHasta;
    ui::ComboLista* cboEmpresa;
    QCheckBox* chkEmpre;
    QPushButton *cmdProcesar, *cmdVolver;
    ui::Grilla* grd1;
    QLabel *lblTotBI, *lblTotIVA, *lblTotVentas;

    void Form_Load() override;
    void Form_Activate() override;
    void cmdProcesar_Click();

private:
    void totalesEnCero();
    int empresa_ = 0;
};
