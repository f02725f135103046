#pragma once
#include "platform/ui/formulario.h"

class QLineEdit;
class QPushButton;

// Database settings: shows KRD.txt, writes it back, and ends the program (the new settings
// apply at the next start).
class frmConfiguracion : public ui::Formulario {
public:
    frmConfiguracion();
    void Form_Load() override;
    void Form_Activate() override;
    void cmdGrabar_Click();
    void cmdVolver_Click();

    QString ArchivoConfiguracion;
    QLineEdit *txtProveedor, *txtUsuario, *txtPassword, *txtServidor, *txtCatalogo;
    QPushButton *cmdGrabar, *cmdVolver;
};
