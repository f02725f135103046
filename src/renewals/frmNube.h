#pragma once
// The cloud account of the customer handed over in ClienteActual: added when it has none,
// updated when it has exactly one; the web login must not be another account's.
#include "platform/ui/formulario.h"
#include "renewals/clsNube.h"
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmNube : public ui::Formulario {
public:
    frmNube();

    QLabel* Label2 = nullptr;
    QLineEdit* txtCatalogo = nullptr;
    QLineEdit* txtServidor = nullptr;
    QLineEdit* txtPWDAdmin = nullptr;
    QLineEdit* txtFTP = nullptr;
    QLineEdit* txtPuerto = nullptr;
    QLineEdit* txtFTPUser = nullptr;
    QLineEdit* txtFTPPass = nullptr;
    QDateEdit* fecCrea = nullptr;
    QDateEdit* fecInicio = nullptr;
    QPushButton* cmdPuesta = nullptr;
    QPlainTextEdit* txtObs = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtLogin = nullptr;
    QLineEdit* txtPass = nullptr;
    QPushButton* cmdGrabar = nullptr;
    QPushButton* cdmVolver = nullptr;
    // the three passwords are masked; each of these shows its own
    QCheckBox* chkMostrarPWDAdmin = nullptr;
    QCheckBox* chkMostrarFTPPass = nullptr;
    QCheckBox* chkMostrarPass = nullptr;

    void Form_Load() override;
    void Form_Activate() override;

    void cmdGrabar_Click();
    void cmdPuesta_Click();
    void cdmVolver_Click() { Unload(); }
    void txtServidor_LostFocus();

    bool enAlta() const { return alta_; }

private:
    void armar();
    void mostrarCuenta();
    clsNube& nube();

    int cliente_ = 0;
    bool alta_ = true;
    bool activada_ = false;
    QString loginCargado_;
    std::unique_ptr<clsNube> nube_;
};
