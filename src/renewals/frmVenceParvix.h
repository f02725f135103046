#pragma once
// Every active Parvix customer with the latest paid-up month of its renewals, earliest first;
// rebuilt each time the window becomes active.
#include "platform/ui/formulario.h"

class QPushButton;
namespace ui { class Grilla; }

class frmVenceParvix : public ui::Formulario {
public:
    frmVenceParvix();

    ui::Grilla* grd1 = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload() override { return !ocupada_; }

    // A year-month "YYYYMM" as "YYYY/MM"; a text that is not a number shows as it is, trimmed.
    static QString FormatoVence(const QString& vto);

private:
    bool ocupada_ = false;
};
