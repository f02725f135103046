#pragma once
#include "platform/ui/formulario.h"
#include <memory>

class QLineEdit;
class QPushButton;
class clsClientes;
namespace ui { class Grilla; }

// "Que Cli": picks a customer by code, by part of its name or by both. The opener sets
// ClienteBuscado (a code to show, 0 for none) and TextoBuscado (a name to show), shows it modal
// and reads both back; closed with the close box, they keep what the opener set.
class frmQueCli : public ui::Formulario {
public:
    frmQueCli();
    ~frmQueCli() override;

    void Form_Load() override;
    void Form_Activate() override;
    void cmdBuscar_Click();
    void cmdSeleccionar_Click();

    QLineEdit *txtCodigo, *txtNombre;
    QPushButton *cmdBuscar, *cmdSeleccionar;
    ui::Grilla* grdCli;

private:
    clsClientes& clientes();
    std::unique_ptr<clsClientes> clientes_;
};
