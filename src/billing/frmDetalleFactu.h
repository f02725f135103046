#pragma once
// The recurring billing lines in which one customer takes part, as the billed family or as the
// served customer. The customer code comes as text in the Tag.
#include "billing/clsPrefacturas.h"
#include "platform/ui/formulario.h"

class QPushButton;
namespace ui { class Grilla; }

class frmDetalleFactu : public ui::Formulario {
public:
    frmDetalleFactu();

    ui::Grilla* grd1 = nullptr;
    QPushButton* cmdCerrar = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    void cmdCerrar_Click();

private:
    clsPrefacturas prefacturas_;
    bool mostrado_ = false;
};
