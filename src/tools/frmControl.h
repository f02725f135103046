#pragma once
// Collections beside invoicing, month by month since January 2010, for one company or all.
#include "platform/db/recordset.h"
#include "platform/ui/formulario.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
namespace ui { class Grilla; class ComboLista; }

class frmControl : public ui::Formulario {
public:
    frmControl();

    void Form_Load() override;
    void cmdProceso_Click();
    void cmdVolver_Click();
    void chkEmpre_Click();
    void cboEmpresa_Click();
    void optCual_Click(int Index);
    void optFac_Click(int Index);

    void CargarComboEmpresa();
    void CargarCobranzas();
    void CargarFacturas();

    ui::ComboLista* cboEmpresa = nullptr;
    QCheckBox* chkEmpre = nullptr;
    QPushButton* cmdProceso = nullptr;
    QPushButton* cmdVolver = nullptr;
    QRadioButton* optCual[3] = {};
    QRadioButton* optFac[6] = {};
    ui::Grilla* grd1 = nullptr;
    ui::Grilla* grd2 = nullptr;

    int Cual = 0;      // receipts: 0 all, 1 official, 2 non-fiscal
    int CualFac = 0;   // vouchers: the class group of the option
    int Empresa = 0;   // 0: every company

private:
    void llenar(ui::Grilla* g, const bd::RS& rs);
};
