#pragma once
// Batch authorisation: one company's pending fiscal vouchers of a date range get their CAE in
// one run, with the same guarantees as the one-voucher route (AutorizacionComun.h). Also the
// renumbering and correlativity repairs, and a test run against the authority's test services
// that stores nothing.
//
// Settings of the test run, group [AFIP]: CertificadoPrueba, ClavePrueba (file names in the
// program folder; defaults "homo.crt", "homo.key") and CAPrueba (the authorities the test hosts
// are checked against; default "conf/afip_ca_info.crt" in the program folder).
#include "platform/ui/formulario.h"
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class clsEmpresa;
class clsNegocios;
namespace ui { class ComboLista; }

class frmFE : public ui::Formulario {
public:
    frmFE();
    ~frmFE() override;

    ui::ComboLista* cboEmpresa = nullptr;
    QDateEdit* fecDesde = nullptr;
    QDateEdit* fecHasta = nullptr;
    QPushButton* cmdWS = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtUltima = nullptr;
    QPushButton* cmdCorre = nullptr;
    QPushButton* cmdArreglo = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void CargoEmpresas();
    void cboEmpresa_Click();
    void cmdWS_Click();
    void cmdArreglo_Click();
    void cmdCorre_Click();
    void Command1_Click();
    void cmdVolver_Click();

    // The tax number of the company last picked (as stored, with its dashes).
    QString CuitElegida() const { return cuit_; }
    bool corriendo() const { return corriendo_; }

private:
    class Corrida;
    void habilitar(bool si);
    int empresaElegida() const;
    // The company's row into the object; false, told and noted, when it cannot be read.
    static bool leerEmpresa(clsEmpresa& empresa, int id);
    clsNegocios& negocios();

    QString cuit_;
    bool corriendo_ = false;
    std::unique_ptr<clsNegocios> negocios_;
};
