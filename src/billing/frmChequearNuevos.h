#pragma once
// Active customers whom no recurring billing line serves: the new ones (tag "Nuevos" or any
// other) or those on the Windows version of the product (tag "Parvix").
#include "billing/clsPrefacturas.h"
#include "platform/ui/formulario.h"

class QPushButton;
namespace ui { class Grilla; }

class frmChequearNuevos : public ui::Formulario {
public:
    frmChequearNuevos();

    ui::Grilla* grd1 = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Activate() override;

private:
    void MostrarClientesNuevos();
    void MostrarRudodoveSinAbonar();
    void mostrar(const QString& caption, bd::RS (clsPrefacturas::*consulta)());

    clsPrefacturas prefacturas_;
};
