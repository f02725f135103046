#pragma once
#include "platform/ui/formulario.h"
#include <memory>

class QPushButton;
class clsClientes;
namespace ui { class Grilla; }

// Picks a customer by a piece of its name, invoice name or installation name. The opener sets
// ClienteBuscado to 0 and TextoBuscado to the text, shows it modal and reads ClienteBuscado
// (0: none chosen). One match is chosen without showing the list.
class frmBuscoCli : public ui::Formulario {
public:
    frmBuscoCli();
    ~frmBuscoCli() override;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void cmdSeleccionar_Click();
    void cmdCancelar_Click();

    ui::Grilla* grd1;
    QPushButton *cmdSeleccionar, *cmdCancelar;

private:
    clsClientes& clientes();
    std::unique_ptr<clsClientes> clientes_;
    bool llenando_ = false;   // the list is being filled: the buttons wait
    bool descargado_ = false;
};
