#pragma once
// The customers migrated since a date that are nobody's served customer on a billing line yet,
// with their subscription size.
#include "platform/ui/formulario.h"

class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;
namespace ui { class Grilla; }

class frmControloMigra : public ui::Formulario {
public:
    frmControloMigra();

    QDateEdit* fecMigra = nullptr;
    QGroupBox* fraOrden = nullptr;
    QRadioButton* optOrden[2] = {};
    QPushButton* cmdBuscar = nullptr;
    ui::Grilla* grd1 = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    void optOrden_Click(int index);
    void cmdBuscar_Click();
    void cmdVolver_Click();

private:
    int orden_ = 0;
};
