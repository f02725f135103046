#pragma once
// The booked receipts of one company by receipt date or number range, printed through the
// "liscobranza" template; a double-click opens the customer's account statement.
#include "platform/informes/ControlInforme.h"
#include "platform/ui/formulario.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui { class ComboLista; class Grilla; }

class frmLisCobranza : public ui::Formulario {
public:
    frmLisCobranza();

    QRadioButton *optCual0, *optCual1;
    QGroupBox *fFecha, *fRecibo, *frame2, *Frame1;
    QDateEdit *fecDesde, *fecHasta;
    QLineEdit *txtDesde, *txtHasta, *txtCliente;
    QRadioButton *optCobranza0, *optCobranza1, *optCobranza2;
    QRadioButton *optOrden0, *optOrden1, *optOrden2, *optOrden3;
    QCheckBox *chkTarjetas, *chkCliente;
    ui::ComboLista* cboEmpresa;
    QPushButton *cmdBuscar, *cmdImprimir, *cmdVolver;
    ui::Grilla* grd1;
    informes::ControlInforme crReportes;

    void Form_Load() override;
    void Form_Activate() override;
    void cmdBuscar_Click();
    void cmdImprimir_Click();
    void grd1_DblClick();

    // The heading of the window's choices; the print carries the one of the search it shows.
    QString TituloListado() const;

private:
    void optCual_Click();
    int cobranza() const;
    int orden() const;
    QString titulo_;
};
