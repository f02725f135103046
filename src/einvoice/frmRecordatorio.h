#pragma once
// Reminder, at start-up, of the electronic vouchers still without CAE.
#include "platform/ui/formulario.h"
#include <memory>

class QLabel;
class QPushButton;

class frmRecordatorio : public ui::Formulario {
public:
    frmRecordatorio();
    ~frmRecordatorio() override;

    void Form_Load() override;
    void cmdCerrar_Click();

    QPushButton* Command1 = nullptr;
    QLabel* lblDetalle = nullptr;
    QPushButton* cmdCerrar = nullptr;

private:
    int cantidad_ = 0;
};
