#pragma once
// Petty-cash chart of accounts: the catalog window with a filter frame above the grid, a code
// typed by the user and a warning before a repeated code or name is saved.
#include "catalogs/clsCuentas.h"
#include "shell/frmMantenimiento.h"
#include <memory>

class QRadioButton;

class frmCuentas : public frmMantenimiento {
public:
    frmCuentas();

    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtFCod = nullptr;
    QLineEdit* txtFNom = nullptr;
    QRadioButton* optOrd[3] = {nullptr, nullptr, nullptr};
    QPushButton* cmdFiltro = nullptr;
    QLineEdit* txtId = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    void BloqueoCampos() override;
    void DesbloqueoCampos() override;
    void MuestroFila() override;
    void ActualizoFila() override;
    void cmdFiltro_Click();

    clsCuentas& datos();

protected:
    bd::RS leerTabla() override;
    QStringList celdasDe(const bd::Recordset& rs) override;
    bool validar() override;
    bool alta() override;
    int claveAlta() override;
    bool cambio() override;
    bool baja() override;
    QStringList celdasAlta() override;
    bool cargarParaEditar() override;
    QLineEdit* cajaClave() const override { return txtId; }
    QWidget* primerCampo() const override;
    void recargarTrasBorrar() override;
    void aEdicion() override;
    void aConsulta() override;

private:
    void pasarDatos();
    QString condicion_, orden_;
    bool filtroValido_ = true;
    int codigo_ = 0;
    std::unique_ptr<clsCuentas> cue_;
    // the look-up of a repeated code or name, apart from the object that holds the edited row
    std::unique_ptr<clsCuentas> busqueda_;
};
