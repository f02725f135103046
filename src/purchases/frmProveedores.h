#pragma once
// Suppliers: a filter by code, name, phone and what is bought, the list, one supplier's record,
// and the supplier's account for the current row ("Estado de Cuenta", also on Enter).
#include "shell/frmMantenimiento.h"
#include <memory>

class QPlainTextEdit;
class clsProveedores;
class clsProvincias;

class frmProveedores : public frmMantenimiento {
public:
    frmProveedores();
    ~frmProveedores() override;

    QGroupBox* FrameFiltro = nullptr;
    QLineEdit *txtFCod = nullptr, *txtFNom = nullptr, *txtFTel = nullptr, *txtFTeCompro = nullptr;
    QPushButton* cmdFiltro = nullptr;
    QLineEdit *txtDomicilio = nullptr, *txtLocalidad = nullptr, *txtCPA = nullptr, *txtTelefono = nullptr,
              *txtCUIT = nullptr;
    ui::ComboLista* cboProv = nullptr;
    QPlainTextEdit* txtTeCompro = nullptr;
    QPushButton* cmdCuenta = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    void LimpioCampos() override;
    void BloqueoCampos() override;
    void DesbloqueoCampos() override;
    void CargoGrilla() override;
    void MuestroFila() override;
    void ActualizoFila() override;
    void cmdOk_Click() override;
    void cmdBorrar_Click() override;
    void cmdCuenta_Click();

protected:
    bd::RS leerTabla() override;
    QStringList celdasDe(const bd::Recordset& rs) override;
    QStringList celdasAlta() override;
    bool validar() override;
    bool alta() override;
    int claveAlta() override;
    bool cambio() override;
    bool baja() override;
    bool cargarParaEditar() override;
    void aEdicion() override;
    void aConsulta() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    clsProveedores& proveedores();
    void pasarDatos();
    QStringList celdasPanel(const QString& codigo) const;
    std::unique_ptr<clsProveedores> prov_;
    bool altaHecha_ = false, cambioHecho_ = false;
    // "Te Compro" as loaded at Editar and as its box shows it (the box writes line breaks its
    // own way): an untouched box keeps the stored text
    QString teComproCargado_, teComproMostrado_;
};
