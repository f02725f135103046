#pragma once
// The customer record window: one customer of Clientes shown to add ("Agregar"), edit
// ("Editar") or consult ("Consulta"), as the opener's tag says. Its Ok checks and saves the
// record and keeps the web site's novelty file in step.
#include "platform/ui/formulario.h"
#include <QDate>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
namespace ui { class ComboLista; }

class clsClientes;

// A date box: "dd/mm/aaaa", typed digits only. An emptied box reads as FechaNula; a box whose
// text is no date reads as an invalid date.
class CajaFecha : public QLineEdit {
public:
    explicit CajaFecha(QWidget* parent = nullptr);
    QDate fecha() const;
    bool vacia() const;
    bool valida() const { return fecha().isValid(); }
    void setFecha(const QDate& d);
};

class frmDCliente : public ui::Formulario {
public:
    frmDCliente();
    ~frmDCliente() override;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    // Asked for again while open: the customer and mode handed over are shown at once, unless
    // a customer is being added or edited here (its typed work stays, and the user is told).
    void Form_Entregar() override;

    // The card-number check: Luhn over the digits of the text, the check digit last.
    static bool EsTarjetaValida(const QString& numero);

    void cmdOk_Click();
    void cmdCancelar_Click();
    void cmdVolver_Click();
    void cmdProducto_Click();

    // customer data
    QLineEdit* txtCodigo = nullptr;
    QLineEdit* txtNombre = nullptr;
    ui::ComboLista* cboEstado = nullptr;
    QLineEdit* txtDomicilio = nullptr;
    QLineEdit* txtLocalidad = nullptr;
    QLineEdit* txtCPA = nullptr;
    ui::ComboLista* cboProv = nullptr;
    QLineEdit* txtHorario = nullptr;
    QLineEdit* txtTelefono = nullptr;
    QLineEdit* txtCelular = nullptr;
    QLineEdit* txtFax = nullptr;
    QLineEdit* txtEmail = nullptr;
    ui::ComboLista* cboVendedor = nullptr;
    ui::ComboLista* cboZona = nullptr;
    ui::ComboLista* cboDespacho = nullptr;
    ui::ComboLista* cboImputacion = nullptr;
    // "Datos Facturación"
    QLineEdit* txtFacNombre = nullptr;
    QLineEdit* txtFacDomicilio = nullptr;
    QLineEdit* txtFacCPA = nullptr;
    QLineEdit* txtFacLocalidad = nullptr;
    ui::ComboLista* cboFacProv = nullptr;
    ui::ComboLista* cboIVA = nullptr;
    ui::ComboLista* cboTarjeta = nullptr;
    ui::ComboLista* cboCondiPago = nullptr;
    QCheckBox* chkEtiqueta = nullptr;
    QLineEdit* txtCUIT = nullptr;
    QLineEdit* txtNroTarjeta = nullptr;
    ui::ComboLista* cboEmpresa = nullptr;
    QCheckBox* chkNegro = nullptr;
    QLineEdit* txtEmailFac = nullptr;
    QCheckBox* chkMailDeuda = nullptr;
    // "Datos Instalación"
    QLineEdit* txtLicencia = nullptr;
    QPlainTextEdit* txtEquipo = nullptr;
    CajaFecha* fecInstalacion = nullptr;
    ui::ComboLista* cboVersion = nullptr;
    CajaFecha* fecUltInst = nullptr;
    CajaFecha* fecMigracion = nullptr;
    QPlainTextEdit* txtInterfaces = nullptr;
    ui::ComboLista* cboVCli = nullptr;
    QLineEdit* txtPT = nullptr;
    QCheckBox* chkNube = nullptr;
    QPlainTextEdit* txtObservaciones = nullptr;
    // "Tipo Abono"
    std::array<QRadioButton*, 5> optTAbo{};
    // displays
    QLabel* lblAbonado = nullptr;
    QLabel* lblCuantasFac = nullptr;
    QLabel* lblBanelco = nullptr;
    QLabel* lblFechaAlta = nullptr;
    QLabel* lblUserAlta = nullptr;
    QLabel* lblFechaModi = nullptr;
    QLabel* lblUserModi = nullptr;
    QLabel* lblPT = nullptr;

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdVolver = nullptr;
    QPushButton* cmdProducto = nullptr;

    // The subscription type: the index of the chosen option of optTAbo.
    int tipoAbono() const { return tipoAbo_; }

private:
    enum class Modo { Alta, Edicion, Consulta };

    void armarVentana();
    void CargoCombos();
    void RecargoCombos();
    bool CargoRegistro();
    // The boxes that show the record, and one's value as compared with what it showed.
    QList<QObject*> cajasDelRegistro() const;
    QString valorCaja(const QObject* w) const;
    void MuestroAbonado();
    void ModoAlta();
    void ModoEdicion();
    void ModoConsulta();
    void Bloquear(bool bloqueado);

    // Checks run when the focus leaves a field; false keeps the focus there.
    void alSalir(QWidget* campo, bool (frmDCliente::*chequeo)());
    bool salirCampo(QWidget* campo);
    bool txtCodigo_Validate();
    bool txtEmail_Validate();
    bool txtLicencia_Validate();
    bool txtNroTarjeta_Validate();
    bool cboEstado_Validate();
    bool cboVersion_Validate();
    bool cboCondiPago_Validate();
    bool cboTarjeta_Validate();
    bool fecInstalacion_Validate();
    bool fecha_Validate(CajaFecha* caja);

    // The save's checks and the changes they make in the window; false at the first refusal.
    bool ValidoDatos();
    bool rechazar(const QString& mensaje, QWidget* foco);
    void Grabar();

    // The window keeps its customer object; the catalog and lookup objects live for one use,
    // so their connections go back to the pool at once.
    clsClientes& clientes();

    std::unique_ptr<clsClientes> clientes_;

    QButtonGroup* grupoAbono_ = nullptr;
    Modo modo_ = Modo::Alta;
    bool agregando_ = false;
    bool catalogosCargados_ = false;
    bool enModo_ = false;   // the first activation set the window up in its mode
    int codigo_ = 0;        // the customer to load, as the opener handed it
    // handed over while open, not taken yet: the customer and the opener's tag
    bool hayEntrega_ = false;
    int entregado_ = 0;
    int usuario_ = 0;       // the logged-in user at load
    int tipoAbo_ = 0;
    int tipoAboMostrado_ = 0;
    QHash<const QObject*, QString> mostrado_;  // the boxes as the record was shown
    // the boxes the window filled in by itself over the record as shown, with what it put there
    QHash<const QObject*, QString> rellenos_;
    QString estadoPrevio_, condiPagoPrevia_;
    // what the web site has of the customer, as loaded
    QString webNombre_, webFacNombre_, webEmail_, webCUIT_;
    int webIva_ = 1;

    // a field check running (its own message boxes move the focus)
    bool validando_ = false;
    // the field whose check refused and that has not changed since
    QWidget* rechazado_ = nullptr;
    QList<QWidget*> verificados_;
    QList<CajaFecha*> fechas_;
    // the focus filters, taken away before the fields go
    QHash<QWidget*, bool (frmDCliente::*)()> chequeos_;
};
