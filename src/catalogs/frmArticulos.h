#pragma once
// Articles: the catalog window with a search frame on top, the price with VAT, and a
// question before an article that billing lines use is deactivated.
#include "catalogs/clsArticulos.h"
#include "catalogs/clsIva.h"
#include "shell/frmMantenimiento.h"
#include <memory>

class QCheckBox;

class frmArticulos : public frmMantenimiento {
public:
    frmArticulos();

    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtFDesc = nullptr;
    ui::ComboLista* cboEstado = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QCheckBox* chkActivo = nullptr;
    QLineEdit* mskImporte = nullptr;
    QLabel* lblImpoMasIva = nullptr;
    QLineEdit* mskDto = nullptr;
    QLineEdit* txtLeyenda = nullptr;

    QString CondicionFiltro;
    double FactorIva = 0;

    void Form_Load() override;
    void BloqueoCampos() override;
    void DesbloqueoCampos() override;
    void MuestroFila() override;
    void ActualizoFila() override;
    void cmdBuscar_Click();
    void cmdAgregar_Click() override;
    void cmdEditar_Click() override;
    void cmdBorrar_Click() override;
    void mskImporte_LostFocus();
    void mskDto_LostFocus();

    clsArticulos& articulos();
    clsIva& iva();
    // The regional currency format of the amount box, the grid and the price with VAT:
    // "$ 1.234,50".

protected:
    bd::RS leerTabla() override;
    QStringList celdasDe(const bd::Recordset& rs) override;
    bool validar() override;
    bool alta() override;
    void LimpioDetalle() override;
    int claveAlta() override;
    bool cambio() override;
    bool baja() override;
    bool cargarParaEditar() override;
    void aEdicion() override;
    void aConsulta() override;
    QString nombreFila() const override;

private:
    void pasarDatos();
    QString impoMasIva(const Moneda& m) const;
    Moneda importe_;
    double dto_ = 0;
    std::unique_ptr<clsArticulos> art_;
    std::unique_ptr<clsIva> iva_;
};
