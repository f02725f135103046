#pragma once
// Individual invoicing: one invoice, debit note or credit note of one customer, issued by one
// invoicing company, fiscal (classes A, B, C, M) or proforma (class N), with its lines, its
// totals and, for a note, the voucher it refers to. "Ingresar Comprobante" stores it whole and
// then asks for its CAE.
#include "catalogs/clsArticulos.h"
#include "catalogs/clsCondiPago.h"
#include "catalogs/clsImputacion.h"
#include "catalogs/clsIva.h"
#include "catalogs/clsProvincias.h"
#include "catalogs/clsVendedor.h"
#include "customers/clsClientes.h"
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include "sales/clsAnclas.h"
#include "sales/clsCompAsoc.h"
#include "sales/clsVentas.h"
#include "shell/clsEmpresa.h"
#include "shell/clsNegocios.h"
#include <QDate>
#include <QPointer>
#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui { class ComboLista; class Grilla; }

class frmFactu : public ui::Formulario {
public:
    frmFactu();
    ~frmFactu() override;

    QLineEdit* txtCliente = nullptr;
    QLabel* lblCliente = nullptr;
    QLabel* lblFacNombre = nullptr;
    QLabel* lblFacDomicilio = nullptr;
    QLabel* lblFacLocalidad = nullptr;
    QLabel* lblFacCPA = nullptr;
    QLabel* lblFacProvincia = nullptr;
    QLabel* lblCUIT = nullptr;
    QLabel* lblSitIVA = nullptr;
    QLabel* lblTasaIva = nullptr;
    ui::ComboLista* cboCondiPago = nullptr;
    ui::ComboLista* cboVendedor = nullptr;
    ui::ComboLista* cboImputacion = nullptr;
    ui::ComboLista* cboEmpresa = nullptr;
    QDateEdit* fecFactura = nullptr;
    ui::ComboLista* cboTipo = nullptr;
    QLabel* lblComprobante = nullptr;
    QCheckBox* chkNegro = nullptr;
    QGroupBox* FramePV = nullptr;
    QLineEdit* txtPV = nullptr;
    QGroupBox* FrameNro = nullptr;
    QLineEdit* txtFactura = nullptr;
    QGroupBox* Frame3 = nullptr;
    ui::ComboLista* cboTipo2 = nullptr;
    QLineEdit* txtPV2 = nullptr;
    QLineEdit* txtNro2 = nullptr;
    ui::Grilla* grd1 = nullptr;
    ui::ComboLista* cboArticulo = nullptr;
    QGroupBox* FrameTotales = nullptr;
    QLabel* lblBaseImpo = nullptr;
    QLabel* lblIVA = nullptr;
    QLabel* lblTotFactura = nullptr;
    QPushButton* cmdFacturar = nullptr;
    QPushButton* cmdLimpiar = nullptr;
    QPushButton* cmdRecargar = nullptr;
    QPushButton* cmdVolver = nullptr;

    // VAT percentage of the customer's VAT status; 0 when not found or for a proforma.
    double TasaIva = 0;

    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload() override;

    void CargarTablas();
    void LimpiarFormulario();
    // The window as it opens: empty, an invoice with no associated voucher, not proforma; the
    // date is left as it is. The next voucher starts so once one is issued.
    void NuevoComprobante();
    void LimpiarCliente();
    void DeterminarComprobante();
    void CalcularTotales();
    void RecalcularPrecio();

    // Leaving the customer box: false refuses (the focus stays in the box).
    bool txtCliente_Validate();
    void txtPV_Validate();
    void cboEmpresa_Click();
    void cboTipo_Click();
    void chkNegro_Click();
    // An article chosen from the list fills the grid's current line.
    void cboArticulo_Click();
    // An edited cell committed: the text as typed; false keeps the cell in editing. The text
    // the cell takes may differ (a rounded amount, a quantity of 0 made 1).
    bool grd1_BeforeColUpdate(int fila, int col, const QString& texto);
    void cmdFacturar_Click();
    void cmdLimpiar_Click();
    void cmdRecargar_Click() { if (!emitiendo_) CargarTablas(); }
    void cmdVolver_Click();

    // The lines of the grid (the blank row kept at its end for a new line is not one).
    int FilasLineas() const;
    bool emitiendo() const { return emitiendo_; }

    // ---- the window's rules, on their own so that they can be checked alone ----
    struct Clase {
        QString caption;   // "Tipo A", "Tipo B", "Tipo C", "Tipo M", "Tipo N"
        QChar letra;
    };
    // Kind 1 invoice, 2 debit note, anything else credit note; claseA: the customer's VAT
    // status receives class A vouchers (Iva_TipoFac 1).
    static Clase ClaseComprobante(int empresa, bool claseA, bool proforma, int tipo);
    // The point of sale proposed for a company's customer.
    static int PuntoVentaPropuesto(int empresa);
    // The point of sale a company issues from, given the one in the box; 0 for a company that
    // issues no voucher here.
    static int PuntoVentaEmision(int empresa, int enCaja);
    // Companies whose fiscal vouchers are sent for authorisation.
    static bool PideCAE(int empresa);
    // Cents, an exact half to the even cent.
    static Moneda Redondeo(Moneda m);
    // m × tasa / 100 and m / (1 + tasa / 100), rounded to cents without passing through a
    // binary fraction.
    static Moneda PorTasa(Moneda m, double tasa);
    static Moneda SinTasa(Moneda m, double tasa);
    // A voucher's base, VAT and total from the sums of its lines (net, and with VAT), as its
    // class stores them: A and M take the VAT as the rate of the net, B and C split the total
    // at the rate, so that the VAT is the rate of the net within a cent either way and the
    // printed lines (net for A and M, with VAT for B and C) add up to what the voucher prints.
    // A proforma keeps its lines' VAT.
    struct Totales { Moneda base, iva, total; };
    static Totales TotalesComprobante(QChar clase, double tasa, Moneda neto, Moneda conIva);
    // A line of class A or M as its voucher's header works it: the net unit price times the
    // quantity, plus the VAT of that net.
    static Moneda TotalDelNeto(Moneda precio, int64_t cant, double tasa);
    // The net unit prices, in cents, whose totals (TotalDelNeto) are the nearest to a total:
    // the highest that gives at most that total, and the next cent up, which gives more.
    struct NetosVecinos { Moneda abajo, arriba; };
    static NetosVecinos NetoDelTotal(Moneda total, int64_t cant, double tasa);
    // The number a text begins with, "." as the decimal point; 0 when it begins with none.
    static double NumeroInicial(const QString& texto);
    // An amount as a cell or a person writes it ("$ 1.234,50", "90,00", "0.125"); ok=false
    // when it is not a number.
    static Moneda LeerImporte(const QString& texto, bool* ok = nullptr);
    // An amount as the cells show it: "$ 1.234,50".
    static QString Formato(Moneda m) { return m.formatoMoneda(); }

private:
    void armar();
    void agregarFilaNueva();
    void asegurarFilaNueva();
    // A line's total as its voucher's class adds the lines up: A and M from the net unit price
    // (the header's rule for that line), the others one unit's price with VAT times the quantity;
    // a quantity empty or below 1 counts as one.
    Moneda totalDeLinea(int fila, Moneda pci) const;
    QChar claseActual() const;
    // A line total typed in the row: false when refused (said in a box).
    bool tomarTotal(int fila, Moneda total, const QString& enFila);
    Moneda importe(int fila, const QString& col) const;
    // The quantity of a line as the totals count it: 1 when empty or below 1.
    int64_t cantidad(int fila) const;
    void mostrarTotales(Moneda base, Moneda iva, Moneda total);
    int valorCombo(ui::ComboLista* c) const;
    void proponerNumero(int empresa, int pv, QChar letra);
    // The letter of the voucher the window now shows, from its company, kind, proforma mark and
    // the customer's VAT status (a status not found is not class A).
    QChar letraActual() const;
    bool emitir();
    bool validarFilas(QPointer<frmFactu>& yo);
    // The control a refused issue sends the user to; it gets the focus once the run unlocks.
    void enfocar(QWidget* w) { foco_ = w; }

    clsClientes& clientes();
    clsIva& iva();
    clsVentas& ventas();
    clsArticulos& articulos();
    clsVendedor& vendedor();
    clsCondiPago& condiPago();
    clsImputacion& imputacion();
    clsEmpresa& empresas();
    clsProvincias& provincias();
    clsNegocios& negocios();
    clsAnclas& anclas();
    clsCompAsoc& compAsoc();

    std::unique_ptr<clsClientes> cli_;
    std::unique_ptr<clsIva> iva_;
    std::unique_ptr<clsVentas> ven_;
    std::unique_ptr<clsArticulos> art_;
    std::unique_ptr<clsVendedor> vend_;
    std::unique_ptr<clsCondiPago> cp_;
    std::unique_ptr<clsImputacion> imp_;
    std::unique_ptr<clsEmpresa> emp_;
    std::unique_ptr<clsProvincias> prov_;
    std::unique_ptr<clsNegocios> neg_;
    std::unique_ptr<clsAnclas> anc_;
    std::unique_ptr<clsCompAsoc> casoc_;

    bool clienteValido_ = false;    // the record held is the customer in the box
    bool clienteAvisado_ = false;   // the last validation said why it refused the customer
    bool ivaEncontrado_ = false;
    QString errorIva_;               // why the last read of the customer's VAT status failed
    QString propuesta_;              // the number the window last proposed
    bool emitiendo_ = false;
    QPointer<QWidget> foco_;
    bool llenando_ = false;
};
