#pragma once
#include "platform/ui/formulario.h"
#include <memory>

class QPushButton;
class clsClientes;
namespace ui { class Grilla; }

// "Clientes": a choice among the customers a condition finds. The opener sets ClienteActual
// to 0 and the Tag to a condition on Clientes (program text, without WHERE), shows it modal and
// reads ClienteActual (0: none chosen).
class frmCliMulti : public ui::Formulario {
public:
    frmCliMulti();
    ~frmCliMulti() override;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void cmdSeleccionar_Click();
    void cmdCerrar_Click();

    ui::Grilla* grd1;
    QPushButton *cmdSeleccionar, *cmdCerrar;

private:
    clsClientes& clientes();
    std::unique_ptr<clsClientes> clientes_;
    bool llenando_ = false;   // the list is being filled: the buttons wait
    bool descargado_ = false;
};
