#pragma once
// Booked and pending receipts of a number range and a date range, for one or all companies and
// one or both accounts; a display only.
#include "platform/ui/formulario.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui { class ComboLista; class Grilla; }

class frmConsulRecibo : public ui::Formulario {
public:
    frmConsulRecibo();

    ui::ComboLista* cboEmpresa;
    QCheckBox* chkEmpre;
    QLineEdit *txtDesde, *txtHasta;
    QRadioButton *optFecha0, *optFecha1;
    QDateEdit *fecDesde, *fecHasta;
    QRadioButton *optTipo0, *optTipo1, *optTipo2;
    QRadioButton *optOrden0, *optOrden1, *optOrden2, *optOrden3;
    QPushButton *cmdProcesar, *cmdVolver;
    ui::Grilla* grd1;

    void Form_Load() override;
    void cmdProcesar_Click();
};
