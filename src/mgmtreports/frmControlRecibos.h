#pragma once
// The official receipt numbers of one company missing since a date, with their text export.
#include "platform/ui/formulario.h"

class QDateEdit;
class QPushButton;
namespace ui { class ComboLista; class Grilla; }

class frmControlRecibos : public ui::Formulario {
public:
    frmControlRecibos();

    ui::ComboLista* cboEmpresa;
    QDateEdit* fecDesde;
    QPushButton *cmdControl, *cmdExcel, *cmdVolver;
    ui::Grilla* grd2;

    void Form_Load() override;
    void cmdControl_Click();
    void cmdExcel_Click();
};
