#pragma once
// Finds the vouchers with an annex of one class in a date range and prints the annex of the
// chosen one or of all, each as the original and then the duplicate.
#include "platform/db/recordset.h"
#include "platform/informes/ControlInforme.h"
#include "platform/ui/formulario.h"
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsVentas;
namespace ui { class Grilla; }

class frmImpreFacturaAnexo : public ui::Formulario {
public:
    frmImpreFacturaAnexo();
    ~frmImpreFacturaAnexo() override;

    QGroupBox* Frame1 = nullptr;
    QDateEdit* fecDesde = nullptr;
    QDateEdit* fecHasta = nullptr;
    QLineEdit* txtNroFac = nullptr;
    QRadioButton* optQueFac[3] = {};
    QPushButton* cmdBuscar = nullptr;
    ui::Grilla* grd1 = nullptr;
    QCheckBox* chkDirecto = nullptr;
    QPushButton* cmdImpresel = nullptr;
    QPushButton* cmdImpreTodos = nullptr;
    QPushButton* cmdVolver = nullptr;
    informes::ControlInforme crReportes;

    void Form_Load() override;
    void cmdBuscar_Click();
    void cmdImpresel_Click() { Imprimir(true); }
    void cmdImpreTodos_Click() { Imprimir(false); }
    void cmdVolver_Click();

    // The number typed in the number box: 0 for none (blank or zero); -1 when it is not a
    // whole number the vouchers can carry.
    static long long NumeroFactura(const QString& texto);

private:
    void LimpioPantalla();
    void MuestroAnexos();
    void Imprimir(bool seleccion);
    clsVentas& ventas();

    int clase_ = 0;
    int numero_ = 0;
    bool primeraBusqueda_ = true;
    bd::RS rs_;
    std::unique_ptr<clsVentas> ventas_;
};
