/*
 * Declares the window in which a stored receipt is loaded, changed or deleted; its three private
 * values link the load in Form_Activate to the save in cmdModificar_Click.
 */
#pragma once
// Correction or removal of one booked receipt without instruments; the key comes in the Tag.
#include "platform/ui/formulario.h"
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui { class ComboLista; }
class clsPagos;
class clsEmpresa;

class frmModiCob : public ui::Formulario {
public:
    frmModiCob();
    ~frmModiCob() override;

    ui::ComboLista* cboEmpresa = nullptr;
    QLineEdit* txtRecibo = nullptr;
    QDateEdit* fecRecibo = nullptr;
    QDateEdit* fecPago = nullptr;
    QLineEdit* mskDescuento = nullptr;
    QLineEdit* mskImporte = nullptr;
    QGroupBox* fraFPago = nullptr;
    // The index is the payment form code, 0 to 6; a stored code outside that range has no button.
    QRadioButton* optFPago[7] = {};
    QCheckBox* chkNegro = nullptr;
    QPushButton* cmdModificar = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void cmdModificar_Click();
    void cmdVolver_Click();

private:
    void enfocar(QWidget* w);
    clsPagos& pagos();
    clsEmpresa& empresas();
    std::unique_ptr<clsPagos> pagos_;
    std::unique_ptr<clsEmpresa> empresas_;
    // Stays 0 when the Tag holds no usable key.
    int clave_ = 0;
    int FPago_ = 0;
    // True only after exactly one row was found; without it cmdModificar_Click returns at once.
    bool cargado_ = false;
};
