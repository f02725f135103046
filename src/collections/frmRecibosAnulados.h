#pragma once
// Numbers of official receipts of company 1 that were voided, recorded so that they count as used.
#include "platform/ui/formulario.h"
#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;
class clsPagos;

class frmRecibosAnulados : public ui::Formulario {
public:
    frmRecibosAnulados();
    ~frmRecibosAnulados() override;

    QLineEdit* txtNro = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QListWidget* lst1 = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Unload() override;
    void cmdAgregar_Click();
    void cmdVolver_Click();

private:
    clsPagos& pagos();
    std::unique_ptr<clsPagos> pagos_;
};
