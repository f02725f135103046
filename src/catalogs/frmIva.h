/*
 * Declares a window that overrides the base's load, show, check and save steps, so that three more
 * fields follow each row.
 */
#pragma once
// VAT situations: the catalog window with the rate, the invoice class and the short name.
#include "catalogs/clsIva.h"
#include "shell/frmMantenimiento.h"
#include <memory>

class frmIva : public frmMantenimiento {
public:
    frmIva();

    QLineEdit* mskTasa = nullptr;
    ui::ComboLista* cboTipoFac = nullptr;
    QLineEdit* txtNomCorto = nullptr;

    void Form_Load() override;
    void CargoTiposFactura();
    void BloqueoCampos() override;
    void DesbloqueoCampos() override;
    void MuestroFila() override;
    void ActualizoFila() override;
    void mskTasa_LostFocus();

    clsIva& datos();

protected:
    bd::RS leerTabla() override;
    QStringList celdasDe(const bd::Recordset& rs) override;
    bool validar() override;
    bool alta() override;
    int claveAlta() override;
    bool cambio() override;
    bool baja() override;
    bool cargarParaEditar() override;

private:
    void pasarDatos();
    // The rate as last parsed by validar or read by cargarParaEditar; the box holds only its text.
    double tasa_ = 0;
    // Created by datos() on first use and released with the window.
    std::unique_ptr<clsIva> iva_;
};
