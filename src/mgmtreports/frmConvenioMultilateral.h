#pragma once
// One company's sales of one month split by the customers' provinces, as a workbook for the
// gross-income return.
#include "platform/ui/formulario.h"
#include <QPair>

class QLineEdit;
class QPushButton;
namespace ui { class ComboLista; }

class frmConvenioMultilateral : public ui::Formulario {
public:
    frmConvenioMultilateral();

    ui::ComboLista *cboMeses, *cboEmpresa;
    QLineEdit* txtAno;
    QPushButton *cmdExcel, *cmdVolver;

    void Form_Load() override;
    void cmdExcel_Click();

    // The month before hoy's, as its two-digit code and its year.
    static QPair<QString, QString> PeriodoPropuesto(const QDate& hoy);
    static QString NombrePropuesto(const QString& ano, const QString& mes);
};
