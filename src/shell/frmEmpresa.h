#pragma once
#include "platform/ui/formulario.h"
#include <memory>

class QGroupBox;
class QFrame;
class QLineEdit;
class QPushButton;
class clsEmpresa;
class clsProvincias;
namespace ui { class Grilla; class ComboLista; }

// Maintenance of the invoicing companies.
class frmEmpresa : public ui::Formulario {
public:
    enum class Modo { Consulta, Alta, Edicion };

    frmEmpresa();
    ~frmEmpresa() override;
    void Form_Load() override;
    void Form_Activate() override;

    void LimpioCampos();
    void BotonesEdicion();
    void BotonesConsulta();
    void BloqueoCampos();
    void DesbloqueoCampos();
    void CargoProvincias();
    void CargoGrilla();
    void MuestroFila();
    void ActualizoFila();

    void cmdAgregar_Click();
    void cmdEditar_Click();
    void cmdOk_Click();
    void cmdCancelar_Click();
    void cmdBorrar_Click();
    void cmdVolver_Click();

    Modo modo = Modo::Consulta;
    ui::Grilla* grd1;
    QGroupBox* Frame1;
    QLineEdit *txtCodigo, *txtNombre, *txtDomicilio, *txtLocalidad, *txtCPA, *txtCUIT;
    ui::ComboLista* cboProv;
    QFrame* Frame2;
    QPushButton *cmdEditar, *cmdBorrar, *cmdAgregar, *cmdOk, *cmdCancelar, *cmdVolver;

private:
    clsEmpresa& empresa();
    clsProvincias& provincias();
    std::unique_ptr<clsEmpresa> empresa_;
    std::unique_ptr<clsProvincias> provincias_;
};
