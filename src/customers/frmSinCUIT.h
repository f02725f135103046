#pragma once
// The active customers of the official account that are billed and have no tax number, with
// their phone and e-mail, so that someone can ask them for it.
#include "platform/ui/formulario.h"

class QPushButton;
namespace ui { class Grilla; }

class frmSinCUIT : public ui::Formulario {
public:
    frmSinCUIT();

    ui::Grilla* grd1 = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    void cmdVolver_Click();

private:
    void llenar();
};
