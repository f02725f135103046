#pragma once
// One stored voucher, header and lines, found by company, class, point of sale and number (or
// handed over as "company/FVen_Id" in the Tag), and its voiding in place.
#include "platform/ui/formulario.h"
#include "platform/db/recordset.h"
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class ComboLista; class Grilla; }

class frmConsulFac : public ui::Formulario {
public:
    frmConsulFac();
    ~frmConsulFac() override;

    QGroupBox* Frame1 = nullptr;
    ui::ComboLista* cboEmpresa = nullptr;
    ui::ComboLista* cboTipo = nullptr;
    QLineEdit* txtPV = nullptr;
    QLineEdit* txtNro = nullptr;
    QLabel* lblCpte = nullptr;
    QCheckBox* chkNegro = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLabel* lblCliente = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* lblFacNombre = nullptr;
    QLabel* lblCUIT = nullptr;
    QLabel* lblCondiPago = nullptr;
    QLabel* lblSitIVA = nullptr;
    QLabel* lblTasaIva = nullptr;
    QLabel* lblVendedor = nullptr;
    QLabel* lblImputacion = nullptr;
    QLabel* lblFecha = nullptr;
    QGroupBox* Frame3 = nullptr;
    ui::Grilla* grd1 = nullptr;
    QCheckBox* chkAutomatica = nullptr;
    QLabel* lblTotFactura = nullptr;
    QPushButton* cmdAnular = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    void cmdBuscar_Click();
    void cmdAnular_Click();
    void cmdVolver_Click();

    // The class code of cboTipo for a voucher letter (A, B, C → 1; X, Y, Z → 2; F, G, H → 3;
    // K, L, M → 4; P, Q, R → 5), 0 for any other.
    static int ClaseDeLetra(const QString& letra);
    // "company/FVen_Id" as two integers; false when it is not exactly that.
    static bool LeerTag(const QString& tag, int* empresa, int* id);
    // A point of sale or number box as an integer: blank is 0; nothing when the text is not a
    // whole number that fits.
    static std::optional<int> LeerEntero(const QString& texto);
    // The lines of a voucher (its FVen_Id bound), as the grid shows them.
    static const char* ConsultaLineas();

private:
    void armar();
    void Limpiar();
    void Mostrar(const bd::Recordset& rs);
    bd::RS leerFactura(int id);
    bd::RS leerLineas(int id);
    // The voucher shown, the one "&Anular" voids; 0 while none is.
    int idMostrado_ = 0;
    QString cpteMostrado_;

};
