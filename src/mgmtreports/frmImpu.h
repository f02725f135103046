#pragma once
// A customer's debit vouchers beside its credits, and the credits set against the debits,
// oldest first, on screen only.
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class Grilla; }

class frmImpu : public ui::Formulario {
public:
    frmImpu();

    QLineEdit* txtCli;
    QLabel* lblCliente;
    QPushButton *cmdBuscar, *cmdImputar, *cmdVolver;
    ui::Grilla *grd1, *grd2;

    void Form_Load() override;
    void Form_Activate() override;
    void cmdBuscar_Click();
    void cmdImputar_Click();

    // The credits applied, oldest first, to the debits' balances: what each debit still owes.
    static std::vector<Moneda> Imputar(std::vector<Moneda> saldos, const std::vector<Moneda>& creditos);

private:
    std::vector<Moneda> saldos_, creditos_;
};
