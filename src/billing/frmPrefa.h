#pragma once
// The recurring billing lines: a filter panel of ten criteria, the lines it selects with the
// article's price of the moment without and with the VAT of the customer to bill, the invoice
// total they would make, and an edit frame where single lines are added, edited and deleted.
// Opened with the Tag "*" it lists at once the lines of the customer handed in ClienteActual.
#include "billing/clsPrefacturas.h"
#include "platform/ui/formulario.h"
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsArticulos;
class clsClientes;
class clsCondiPago;
class clsEmpresa;
class clsEstado;
class clsIva;
class clsTarjeta;
class clsVendedor;
namespace ui { class ComboLista; class Grilla; }

class frmPrefa : public ui::Formulario {
public:
    frmPrefa();
    ~frmPrefa() override;

    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload() override;

    void cmdFiltrar_Click();
    void cmdBorrarFiltro_Click();
    void cmdAgregar_Click();
    void cmdEditar_Click();
    void cmdBorrar_Click();
    void cmdOk_Click();
    void cmdCancelar_Click();
    void cmdVolver_Click();
    void cmdChequear_Click();
    void cmdChkParvix_Click();
    // Leaving the customer to bill, the served customer, the article combo.
    void txtFamilia_LostFocus();
    void txtCliente_LostFocus();
    void cboArticulo_Click();
    void MostrarLinea();

    // One line as the invoice total sees it.
    struct LineaTotal {
        int articulo = 0;
        int cuantos = 0;
        Moneda precioConIva;   // unrounded, four decimals
        int familia = 0;       // the customer billed for the line
    };
    // Lines of articles above 22 count, each its price with VAT rounded to cents (half to even)
    // times the quantity, rounded again; a family's sum is 95 % when one of its lines is the
    // prompt-payment discount (article 20), which lowers no other family's invoice.
    static Moneda TotalFactura(const std::vector<LineaTotal>& lineas);
    // The list price with the VAT rate (percent) added, kept to four decimals.
    static Moneda PrecioConIva(Moneda precio, double tasa);

    QString CondicionFiltro;
    bool ModoAlta = false;
    bool TablasCargadas = false;
    double TasaIvaFamilia = 0;
    int ClienteFiltro = 0;

    // filter panel
    QGroupBox* frameFiltro = nullptr;
    QCheckBox* chkFamilia = nullptr;
    QCheckBox* chkCliente = nullptr;
    QCheckBox* chkArticulo = nullptr;
    QCheckBox* chkCondiPago = nullptr;
    QCheckBox* chkTarjeta = nullptr;
    QCheckBox* chkVendedor = nullptr;
    QCheckBox* chkEstado = nullptr;
    QCheckBox* chkEmpre = nullptr;
    QCheckBox* chkFactura = nullptr;
    QCheckBox* chkIVA = nullptr;
    QLineEdit* txtFFamilia = nullptr;
    QLineEdit* txtFCliente = nullptr;
    ui::ComboLista* cboFArticulos = nullptr;
    ui::ComboLista* cboFCondiPago = nullptr;
    ui::ComboLista* cboFTarjeta = nullptr;
    ui::ComboLista* cboFVendedor = nullptr;
    ui::ComboLista* cboEstado = nullptr;
    ui::ComboLista* cboFEmpresa = nullptr;
    ui::ComboLista* cboFactura = nullptr;
    ui::ComboLista* cboIVA = nullptr;
    QPushButton* cmdFiltrar = nullptr;
    QPushButton* cmdBorrarFiltro = nullptr;

    ui::Grilla* grd1 = nullptr;

    // edit frame
    QLineEdit* txtFamilia = nullptr;
    QLabel* lblFamilia = nullptr;
    QLineEdit* txtCliente = nullptr;
    QLabel* lblCliente = nullptr;
    ui::ComboLista* cboArticulo = nullptr;
    QLineEdit* txtCuantos = nullptr;
    QCheckBox* chkAlta = nullptr;
    QLabel* lblPrecioSIva = nullptr;
    QLabel* lblPrecioCIva = nullptr;
    QLineEdit* txtId = nullptr;
    QLabel* lblTotFac = nullptr;

    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdEditar = nullptr;
    QPushButton* cmdBorrar = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdVolver = nullptr;
    QPushButton* cmdChequear = nullptr;
    QPushButton* cmdChkParvix = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void armar();
    void CargarFiltros();
    bool CargarArticulos();
    void ListarPrefacturas();
    // The filter's list; a list read again for the window's own customer stays on the chosen line.
    void filtrar(bool conservarFila);
    void relistarCliente();
    // A listed line's cells.
    static QStringList celdasDe(const bd::Recordset& rs);
    // The line read back as stored into that row (a new row when -1); false when it cannot be read.
    bool mostrarGuardada(int fila, int id);
    void CalcularTotalFactura();
    void AgregarFila();
    void ActualizarFila();
    void LimpiarCampos();
    void BloquearCampos();
    void DesbloquearCampos();
    void BotonesEdicion();
    void BotonesConsulta();
    void chkFiltro_Toggled(QCheckBox* chk);
    void mostrarTotal(Moneda total);
    void mostrarPrecios(Moneda sinIva, Moneda conIva);
    void habilitarConsulta(bool si);
    // The customer typed in a box: loaded into clsClientes when it exists, else the message and
    // the focus back in the box.
    bool buscarCliente(QLineEdit* caja, int* codigo);
    double tasaDeCliente(int tipoIva);
    void volverAConsulta();

    clsPrefacturas& prefacturas();
    clsArticulos& articulos();
    clsClientes& clientes();
    clsIva& ivaTasa();

    std::unique_ptr<clsPrefacturas> prefacturas_;
    std::unique_ptr<clsArticulos> articulos_;
    std::unique_ptr<clsCondiPago> condiPago_;
    std::unique_ptr<clsTarjeta> tarjeta_;
    std::unique_ptr<clsVendedor> vendedor_;
    std::unique_ptr<clsEstado> estado_;
    std::unique_ptr<clsClientes> clientes_;
    std::unique_ptr<clsEmpresa> empresa_;
    std::unique_ptr<clsIva> ivaCombo_;
    std::unique_ptr<clsIva> ivaTasa_;

    // the two prices the labels show, unrounded, for the grid row a save writes
    Moneda precioSIva_, precioCIva_;
    bool listando_ = false;
    bool cerrarAlTerminar_ = false;
    // a line being added or edited; a list asked for meanwhile waits for Ok or Cancelar
    bool editando_ = false;
    bool relistarAlTerminar_ = false;
    // the customer whose lines the window opened with the Tag "*" lists
    int clienteDetalle_ = 0;
};
