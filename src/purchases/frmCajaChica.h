#pragma once
// The petty cash: the movements of a period, optionally of one direction and one account, with
// the running balance from the balance before the period, the period's sums, and the entry of
// a new movement. A stored movement is neither changed nor deleted here.
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <memory>
#include <vector>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsCajaChica;
class clsCuentas;
namespace ui { class ComboLista; class Grilla; }

class frmCajaChica : public ui::Formulario {
public:
    frmCajaChica();
    ~frmCajaChica() override;

    QGroupBox* fraFiltro = nullptr;
    QDateEdit* fecDesde = nullptr;
    QDateEdit* fecHasta = nullptr;
    ui::ComboLista* cboFTipo = nullptr;
    QCheckBox* chkTipo = nullptr;
    ui::ComboLista* cboFCuenta = nullptr;
    QCheckBox* chkCuenta = nullptr;
    QGroupBox* fraOrden = nullptr;
    QRadioButton* optOrden0 = nullptr;
    QRadioButton* optOrden1 = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QGroupBox* fraResumen = nullptr;
    QLabel* lblEntradas = nullptr;
    QLabel* lblSalidas = nullptr;
    QLabel* Label1_3 = nullptr;
    QLabel* Label1_4 = nullptr;
    QLabel* lblSaldoAnt = nullptr;
    QLabel* lblSaldo = nullptr;
    QGroupBox* fraDetalle = nullptr;
    QDateEdit* fecMovim = nullptr;
    ui::ComboLista* cboTipo = nullptr;
    ui::ComboLista* cboCuenta = nullptr;
    QLineEdit* mskImporte = nullptr;
    QLineEdit* txtDetalle = nullptr;
    QLineEdit* txtCompro = nullptr;
    QPushButton* cmdActualizarCuentas = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdVolver = nullptr;
    ui::Grilla* grd1 = nullptr;

    void Form_Load() override;
    void Form_Unload() override;
    void cmdBuscar_Click();
    void cmdActualizarCuentas_Click();
    void cmdAgregar_Click();
    void cmdOk_Click();
    void cmdCancelar_Click();
    void cmdVolver_Click();
    void chkTipo_Click();
    void chkCuenta_Click();
    void mskImporte_GotFocus();
    void mskImporte_LostFocus();
    void txtCompro_LostFocus();

    // The amount box's text as money: "1234,5", "1.234,50", "$1.234,50", "(1,00)" for -1;
    // ok false when it is no amount.
    static Moneda LeerImporte(const QString& texto, bool* ok = nullptr);
    // "$#,##0.00;($#,##0.00)"
    static QString FormatoImporte(Moneda m);
    // A whole number as ten digits with leading zeros; any other text as it is.
    static QString FormatoComprobante(const QString& texto);

private:
    void cargarCuentas();
    void modoConsulta();
    void modoAlta();
    void mostrarFila();
    clsCajaChica& movimiento();
    // The entry (1) or exit (2) column of a listed movement: its amount, or empty.
    QString importeDe(const bd::Recordset& rs, int fila, int eos) const;

    std::unique_ptr<clsCajaChica> mov_;
    QString equipo_;
    bool buscando_ = false;
    bool cerrando_ = false;
    std::vector<Moneda> saldos_;   // the balance after each movement read, by its row of the set
    int cImporte_ = -1, cEoS_ = -1;
};
