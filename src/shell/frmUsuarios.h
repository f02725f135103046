#pragma once
// Maintenance of the users: a grid filtered by the active flag and the detail of the shown user.
// Only the first users (id below 3, or nobody logged in yet) manage users and their profiles;
// anybody else may only change their own password. Passwords are never listed: the password
// box stays empty unless a new password is typed.
#include "platform/ui/formulario.h"
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsUsuario;
namespace ui { class Grilla; class ComboLista; }

class frmUsuarios : public ui::Formulario {
public:
    frmUsuarios();
    ~frmUsuarios() override;

    void Form_Load() override;

    void LimpioCampos();
    void BotonesEdicion();
    void BotonesConsulta();
    void BloqueoCampos();
    void DesbloqueoCampos();
    void CargoGrilla(int filtro);
    void MuestroFila();
    void ActualizoFila();

    void cmdUsuario_Click(int Index);
    void cmdAgregar_Click();
    void cmdEditar_Click();
    void cmdOk_Click();
    void cmdCancelar_Click();
    void cmdBorrar_Click();
    void cmdVolver_Click();
    void cmdFinalizar_Click();

    // The logged-in user may manage users (and the first user may be created).
    static bool esAdministrador();

protected:
    // Stores the new user; its key comes back in u.Id.
    virtual bool alta(clsUsuario& u);

private:
    clsUsuario& usuario();
    static QString nombreTipo(int tipo);
    bool filaPropia() const;
    void habilitarEdicion();
    void LimpioDetalle();   // empty boxes, cleared checks: no user shown

    std::unique_ptr<clsUsuario> Usuario_;
    int FiltroActual = 1;
    bool cargaInicial_ = false;

    QLabel* lblPrimerDia = nullptr;   // shown on a database with no user yet
    QPushButton* cmdUsuario[3] = {};
    ui::Grilla* grdUsuarios = nullptr;
    QLineEdit* txtCodigo = nullptr;
    QCheckBox* chkActivo = nullptr;
    QLineEdit* txtNombre = nullptr;
    QLineEdit* txtPwd = nullptr;
    ui::ComboLista* cboTipo = nullptr;
    QLineEdit* txtMail = nullptr;
    QCheckBox* chkPerfiles[2] = {};
    QCheckBox* chkArea[6] = {};
    QPushButton* cmdEditar = nullptr;
    QPushButton* cmdBorrar = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdFinalizar = nullptr;
    QPushButton* cmdVolver = nullptr;
};
