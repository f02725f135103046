#pragma once
// One postal label for every voucher of a date whose customer asked for labels.
#include "platform/informes/ControlInforme.h"
#include "platform/ui/formulario.h"
#include <QDate>

class QDateEdit;
class QGroupBox;
class QPushButton;
namespace ui { class Grilla; }

class frmImpreEtiquetas : public ui::Formulario {
public:
    frmImpreEtiquetas();

    QDateEdit* fecFactura = nullptr;
    QGroupBox* Frame1 = nullptr;
    ui::Grilla* grd1 = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdVolver = nullptr;
    informes::ControlInforme crReportes;

    void Form_Load() override;
    void cmdImprimir_Click();
    void cmdVolver_Click();

    // The labels' SELECT for the vouchers of one date.
    static QString ConsultaEtiquetas(const QDate& fecha);
};
