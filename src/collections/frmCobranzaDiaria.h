#pragma once
// The day's collections, one instrument group at a time: the instruments received together and
// the receipts they pay, stored as one group of pending receipts.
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
namespace ui { class ComboLista; class Grilla; }
class clsClientes;
class clsEmpresa;
class clsNegocios;
class clsPagos;
class clsVentas;

class frmCobranzaDiaria : public ui::Formulario {
public:
    frmCobranzaDiaria();
    ~frmCobranzaDiaria() override;

    // instruments
    ui::ComboLista* cboFP = nullptr;
    QDateEdit* fecPago = nullptr;
    QLineEdit* mskValor = nullptr;
    ui::ComboLista* cboEnBanco = nullptr;
    QGroupBox* fraCheque = nullptr;
    ui::ComboLista* cboBanco = nullptr;
    QLineEdit* txtNroCheque = nullptr;
    QDateEdit* fecPagoC = nullptr;
    QPushButton* cmdAgregarValor = nullptr;
    ui::Grilla* grd2 = nullptr;
    QPushButton* cmdEliminar = nullptr;
    QLabel* lblTotValores = nullptr;
    // receipts
    QLineEdit* txtCodigo = nullptr;
    QLineEdit* txtNombre = nullptr;
    QCheckBox* chkNegro = nullptr;
    QLabel* lblSaldo = nullptr;
    QLineEdit* txtNroRecibo = nullptr;
    QLabel* lblRE = nullptr;
    ui::ComboLista* cboEmpresa = nullptr;
    QDateEdit* fecRecibo = nullptr;
    QLineEdit* mskImporte = nullptr;
    QLineEdit* mskDescuento = nullptr;
    QPushButton* cmdAgregarImputacion = nullptr;
    ui::Grilla* grd1 = nullptr;
    QPushButton* cmdEliminarGrd1 = nullptr;
    QLabel* lblTotDto = nullptr;
    QLabel* lblTotImpo = nullptr;
    // bottom row
    QPushButton* cmdAgregarRecibo = nullptr;
    QPushButton* cmdLimpiar = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    void Form_Unload() override;
    void cboFP_Click();
    void cmdAgregarValor_Click();
    void txtCodigo_LostFocus();
    void txtNombre_LostFocus();
    // The typed number checked against the company; false keeps the focus in the box.
    bool txtNroRecibo_LostFocus();
    void cmdAgregarImputacion_Click();
    void cmdEliminar_Click();
    void cmdEliminarGrd1_Click();
    // The group stored; false when it was not (the rows stay).
    bool cmdAgregarRecibo_Click();
    void cmdLimpiar_Click();
    void cmdVolver_Click();

    // The automatic numbering flag the next receipt row records.
    bool numeracionAutomatica() const { return auto_; }

private:
    void llenarListas();
    bool mostrarCliente(int codigo);
    void enfocar(QWidget* w);
    int empresaElegida() const;
    // An amount box's value; nothing (and a message naming the field) when it is not a number.
    std::optional<Moneda> leer(QLineEdit* caja, const QString& campo);
    void sumarRecibos();
    void habilitarGrabar();

    clsClientes& clientes();
    clsEmpresa& empresas();
    clsNegocios& negocios();
    clsPagos& pagos();
    clsVentas& ventas();
    std::unique_ptr<clsClientes> clientes_;
    std::unique_ptr<clsEmpresa> empresas_;
    std::unique_ptr<clsNegocios> negocios_;
    std::unique_ptr<clsPagos> pagos_;
    std::unique_ptr<clsVentas> ventas_;

    short contValores_ = 0;
    short contRecibos_ = 0;
    Moneda totValores_, totDto_, totImpo_;
    bool auto_ = true;
    QString equipo_;
    int bancoDefecto_ = 0;
    int tipoIva_ = 0;
    QString cuit_;
    bool grabando_ = false;
};
