#pragma once
// One customer receipt booked directly, without instruments and without the daily batch.
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui { class ComboLista; }
class clsClientes;
class clsVentas;
class clsEmpresa;
class clsNegocios;
class clsPagos;

class frmCobranza : public ui::Formulario {
public:
    frmCobranza();
    ~frmCobranza() override;

    QLineEdit* txtCodigo = nullptr;
    QLabel* lblNombre = nullptr;
    QLabel* lblSaldo = nullptr;
    ui::ComboLista* cboEmpresa = nullptr;
    QLineEdit* txtRecibo = nullptr;
    QDateEdit* fecRecibo = nullptr;
    QDateEdit* fecPago = nullptr;
    QLineEdit* mskDescuento = nullptr;
    QLineEdit* mskImporte = nullptr;
    QGroupBox* fraFPago = nullptr;
    QRadioButton* optFPago[7] = {};
    QCheckBox* chkNegro = nullptr;
    QPushButton* cmdAplicar = nullptr;
    QPushButton* cmdLimpiar = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    // The code box's validation; false keeps the focus in it.
    bool txtCodigo_Validate();
    void txtCodigo_LostFocus();
    void chkNegro_Click();
    void cmdAplicar_Click();
    void cmdLimpiar_Click();
    void cmdVolver_Click();

    // An amount box's text as an amount: "$", blanks and thousands dots aside, "." or "," as
    // the decimal point, parentheses for a negative; nothing when it cannot be read.
    static std::optional<Moneda> LeerImporte(const QString& texto);
    // "$1.234,50", negatives in parentheses.
    static QString FormatoImporte(Moneda m);

private:
    bool CargoCliente();
    void CargoComboEmpresa();
    void enfocar(QWidget* w);
    int empresaElegida() const;

    clsClientes& clientes();
    clsVentas& ventas();
    clsEmpresa& empresas();
    clsNegocios& negocios();
    clsPagos& pagos();

    std::unique_ptr<clsClientes> clientes_;
    std::unique_ptr<clsVentas> ventas_;
    std::unique_ptr<clsEmpresa> empresas_;
    std::unique_ptr<clsNegocios> negocios_;
    std::unique_ptr<clsPagos> pagos_;

    int FPago_ = 0;
    bool clienteHallado_ = false;
    bool sinBase_ = false;   // CargoCliente could not reach the database (told already)
    int codigoTag_ = 0;
    bool activada_ = false;  // shown once already
    bool validando_ = false;
};
