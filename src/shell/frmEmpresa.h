#pragma once
// Maintenance of the invoicing companies: the catalog window with address, province, postal
// code and tax number.
#include "shell/frmMantenimiento.h"
#include <memory>

class clsEmpresa;
class clsProvincias;

class frmEmpresa : public frmMantenimiento {
public:
    frmEmpresa();
    ~frmEmpresa() override;

    QLineEdit *txtDomicilio = nullptr, *txtLocalidad = nullptr, *txtCPA = nullptr, *txtCUIT = nullptr;
    ui::ComboLista* cboProv = nullptr;

    void Form_Load() override;
    void BloqueoCampos() override;
    void DesbloqueoCampos() override;
    void CargoProvincias();
    void MuestroFila() override;
    void ActualizoFila() override;

protected:
    bd::RS leerTabla() override;
    QStringList celdasDe(const bd::Recordset& rs) override;
    bool validar() override;
    bool alta() override;
    int claveAlta() override;
    bool cambio() override;
    bool baja() override;
    bool cargarParaEditar() override;
    bool avisarVacia() const override;

private:
    bool abriendo_ = false;
    bool leida_ = true;   // the last fill's query ran (it may have found nothing)
    void pasarDatos();
    clsEmpresa& empresa();
    clsProvincias& provincias();
    std::unique_ptr<clsEmpresa> empresa_;
    std::unique_ptr<clsProvincias> provincias_;
};
