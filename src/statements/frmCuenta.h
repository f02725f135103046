#pragma once
// "Estado de Cuenta": one customer's current account over a date range, with its opening and
// closing balances, and the way to its receipts, vouchers, printed and mailed statement.
// Other windows hand a customer over in the Tag (its code) and show the window.
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include "statements/TextoCuenta.h"
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace bd { class Recordset; }
namespace ui { class ComboLista; class Grilla; }
namespace informes { class ControlInforme; }
class clsClientes;
class clsVentas;
class clsPrefacturas;
class clsIva;
class clsCondiPago;
class clsTarjeta;
class clsEmpresa;

class frmCuenta : public ui::Formulario {
public:
    frmCuenta();
    ~frmCuenta() override;

    QLineEdit* txtCodigo = nullptr;
    QLabel* lblNombre = nullptr;
    QLabel* lblFacturas = nullptr;
    QDateEdit* fecDesde = nullptr;
    QDateEdit* fecHasta = nullptr;
    ui::ComboLista* cboEmpresa = nullptr;
    QCheckBox* chkEmpre = nullptr;
    QGroupBox* fraComposicion = nullptr;
    QRadioButton* optCuenta[3] = {};
    QCheckBox* chkIndividual = nullptr;
    QPushButton* cmdProcesar = nullptr;
    QLabel* lblSitIVA = nullptr;
    QLabel* lblCUIT = nullptr;
    QLabel* lblFPago = nullptr;
    QLabel* lblTarjeta = nullptr;
    QLabel* lblNumTarj = nullptr;
    QLabel* lblMP1 = nullptr;
    QLabel* lblMP2 = nullptr;
    QLabel* lblMP3 = nullptr;
    ui::Grilla* grdCC = nullptr;
    QLabel* lblSaldoAnte = nullptr;
    QLabel* lblSaldoIni = nullptr;
    QLabel* lblSaldoFinal = nullptr;
    QLabel* lblSaldoFin = nullptr;
    QPushButton* cmdCobranza = nullptr;
    QPushButton* cmdCobValor = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdMailCC = nullptr;
    QPushButton* cmdImpreDupli = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdCuponXfac = nullptr;
    QPushButton* cmdCuponRapiPago = nullptr;
    QPushButton* cmdVolver = nullptr;
    std::unique_ptr<informes::ControlInforme> crReportes;

    // The customer on display, the company filter (0 all) and the account (3 both, 1, 2).
    int CodCliente = 0;
    int EmpresaFiltro = 0;
    int CuentaFiltro = 3;
    Moneda SaldoAcumulado;
    // The statement text this window built last (printed and mailed as it stands).
    QString TextoCuenta;

    // The customer record read for the statement on display.
    clsClientes& clientes();

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void txtCodigo_Change();
    void cmdProcesar_Click();
    void grdCC_DblClick();
    void chkEmpre_Click();
    void cboEmpresa_Click();
    void optCuenta_Click(int indice);
    void cmdCobranza_Click();
    void cmdCobValor_Click();
    void cmdImprimir_Click();
    void cmdMailCC_Click();
    void cmdImpreDupli_Click();
    void Command1_Click();
    void cmdVolver_Click();

    // Builds the statement text from the grid and the dates and balances of the last
    // "Procesar", and the customer; keeps it in TextoCuenta, writes the user's statement file
    // and this session's row of CC.
    void ArmarTextoCuenta();

    // Per-company constants: the payment means lines and the electronic points of sale.
    static QStringList MediosDePago(bool negro, int empresa);
    static bool PuntoElectronico(int empresa, int pv);
    // The voucher PDF the digital printing leaves for a grid row.
    static QString ArchivoFactura(const QString& cpte, const QString& tipo, int pv, qint64 nro, qint64 cliente,
                                  const QDate& fecha);

    // The printout's rows: one per line of the text, long lines wrapped at a blank.
    static std::vector<QVector<QVariant>> LineasImpresion(const QString& texto, int ancho = 100);

private:
    void CargarCliente();
    void sinCuenta();
    void LlenarComboEmpresa();
    // The grid takes the statement's record set as it is; each cell is written when it is read.
    void LlenarGrillaCuenta();
    // The worked-out cells of a statement row (fila of the record set the grid holds).
    QString celdaCpte(const bd::Recordset& rs, int fila) const;
    QString celdaTipo(const bd::Recordset& rs, int fila) const;
    QString celdaPV(const bd::Recordset& rs, int fila) const;
    QString celdaNro(const bd::Recordset& rs, int fila) const;
    QString celdaDebe(const bd::Recordset& rs, int fila) const;
    QString celdaHaber(const bd::Recordset& rs, int fila) const;
    QString celdaSaldo(int fila) const;
    QString celdaFPago(const bd::Recordset& rs, int fila) const;
    QString celdaForma(const bd::Recordset& rs, int fila) const;
    QString celdaValores(const bd::Recordset& rs, int fila) const;
    QString celdaAuto(const bd::Recordset& rs, int fila) const;
    // The printed number a booked receipt was given (0 for the others).
    qint64 nreDe(const bd::Recordset& rs, int fila) const;
    void rotularSaldos();
    // A code box or tag text as a customer code: a whole number from 1 to 2147483647 (codes are 32-bit).
    static std::optional<int> codigoCliente(const QString& texto);
    // What each row of the statement on display is, and the balance after it: worked out in one
    // pass over the record set's numbers before the grid takes it.
    enum class Clase : unsigned char { Comprobante, Recibo, Pendiente };
    Clase claseFila(int fila) const { return size_t(fila) < clases_.size() ? clases_[size_t(fila)] : Clase::Comprobante; }
    std::vector<Clase> clases_;
    std::vector<Moneda> saldos_;
    // the record set's fields the worked-out cells read
    struct Campos {
        int tipo = -1, total = -1, pv = -1, nro = -1, nre = -1, fecha2 = -1, fpago = -1, valores = -1;
    } campos_;
    // The statement on display as its text states it: the dates of the last "Procesar" and
    // the balances of the account it shows, read with its rows, so that the text adds up with
    // its lines whatever was booked, or typed into the date boxes, since.
    struct Procesada {
        bool vigente = false;
        QDate desde, hasta;
        Moneda saldoAnterior, saldoFinal;
    } procesada_;
    void fechas_Change();
    bool yaCargado_ = false;
    bool clienteSinBase_ = false;   // the last read of the customer could not reach the database
    bool procesando_ = false;
    bool cerrada_ = false;

    clsVentas& ventas();
    clsPrefacturas& prefacturas();
    clsIva& ivas();
    clsCondiPago& condiciones();
    clsTarjeta& tarjetas();
    clsEmpresa& empresas();
    std::unique_ptr<clsClientes> clientes_;
    std::unique_ptr<clsVentas> ventas_;
    std::unique_ptr<clsPrefacturas> prefacturas_;
    std::unique_ptr<clsIva> ivas_;
    std::unique_ptr<clsCondiPago> condiciones_;
    std::unique_ptr<clsTarjeta> tarjetas_;
    std::unique_ptr<clsEmpresa> empresas_;
};
