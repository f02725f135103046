#pragma once
// The whole text of one follow-up note, opened from the history with the note's key in
// IdDetalleActual.
#include "platform/ui/formulario.h"
#include <memory>

class QPlainTextEdit;
class QPushButton;
class clsDetalle;

class frmDExpan : public ui::Formulario {
public:
    frmDExpan();
    ~frmDExpan() override;

    void Form_Load() override;
    void Form_Activate() override;
    void cmdCerrar_Click();

    QPlainTextEdit* Text1 = nullptr;
    QPushButton* cmdCerrar = nullptr;

private:
    int id_ = 0;
    std::unique_ptr<clsDetalle> detalle_;
};
