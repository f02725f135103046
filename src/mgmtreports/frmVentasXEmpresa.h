#pragma once
// One company's sales month by month from a date on, with their total and a text export.
#include "platform/ui/formulario.h"

class QDateEdit;
class QLabel;
class QPushButton;
namespace ui { class ComboLista; class Grilla; }

class frmVentasXEmpresa : public ui::Formulario {
public:
    frmVentasXEmpresa();

    ui::ComboLista* cboEmpresa;
    QDateEdit* fecDesde;
    QPushButton *cmdProcesar, *cmdExcel, *cmdVolver;
    ui::Grilla* grd1;
    QLabel* lblTotal;

    void Form_Load() override;
    void cmdProcesar_Click();
    void cmdExcel_Click();

private:
    // the company of the figures in the grid: the file is named after it, whatever the combo shows now
    QString empresaProcesada_;
};
