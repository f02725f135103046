#pragma once
// Registers the Dorvel channel's CUIT, provider and initial download period of the customer on
// frmConsul's current row; a CUIT already registered is shown and refused.
#include "channels/clsDvCliQelN.h"
#include "channels/clsLogUserN.h"
#include "platform/ui/formulario.h"
#include <QDate>
#include <memory>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui { class Grilla; }

class frmCanalDv : public ui::Formulario {
public:
    frmCanalDv();

    QLineEdit* txtCodCli = nullptr;
    QLineEdit* txtNombre = nullptr;
    QLineEdit* txtCanal = nullptr;
    QLineEdit* txtPwd = nullptr;
    QDateEdit* fecDesde = nullptr;
    QDateEdit* fecHasta = nullptr;
    QRadioButton* optFechas[2] = {nullptr, nullptr};
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdVolver = nullptr;
    QPushButton* cmdVer = nullptr;
    ui::Grilla* grd1 = nullptr;

    void Form_Load() override;
    bool Form_QueryUnload() override { return !abriendo_; }

    // The reference month is the one of hoy: the period starts on its first and ends on its last day.
    void iniciarPeriodo(const QDate& hoy);
    void optFechas_Click(int indice);
    void cmdAgregar_Click();
    void cmdVer_Click();
    void cmdVolver_Click() { Unload(); }

private:
    clsDvCliQelN* canal();
    clsLogUserN* log();
    QDate primero_;
    bool abriendo_ = false;
    std::unique_ptr<clsDvCliQelN> canal_;
    std::unique_ptr<clsLogUserN> log_;
};
