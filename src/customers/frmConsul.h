#pragma once
// The multi-criteria customer query: nine text filters, twelve list filters, the subscription
// choice and the order build one condition for the customer display query; the result grid
// hands the chosen customer to the windows of the other areas.
#include "customers/CondicionClientes.h"
#include "platform/ui/formulario.h"
#include <QList>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsClientes;
namespace ui { class Grilla; class ComboLista; }

class frmConsul : public ui::Formulario {
public:
    frmConsul();
    ~frmConsul() override;

    void Form_Load() override;
    bool Form_QueryUnload() override;

    // text filters
    QLineEdit *txtNombre = nullptr, *txtCod = nullptr, *txtDomicilio = nullptr, *txtLocalidad = nullptr,
              *txtTelefono = nullptr, *txtEmail = nullptr, *txtNroTarjeta = nullptr, *txtCUIT = nullptr,
              *txtInterfaces = nullptr;
    // list filters, each with its "Todos"/"Todas" box
    ui::ComboLista *cboIVA = nullptr, *cboProv = nullptr, *cboEstado = nullptr, *cboVendedor = nullptr,
                   *cboImputacion = nullptr, *cboZona = nullptr, *cboTarjeta = nullptr, *cboCondiPago = nullptr,
                   *cboVersion = nullptr, *cboDespacho = nullptr, *cboEmpresa = nullptr, *cboProducto = nullptr;
    QCheckBox *chkIva = nullptr, *chkProv = nullptr, *chkEstado = nullptr, *chkVendedor = nullptr,
              *chkImputacion = nullptr, *chkZona = nullptr, *chkTarjeta = nullptr, *chkCondiPago = nullptr,
              *chkVersion = nullptr, *chkDespacho = nullptr, *chkEmpre = nullptr, *chkProducto = nullptr;
    QRadioButton* optAbo[3] = {};
    ui::ComboLista* cboOrden = nullptr;
    QRadioButton* optOrden[2] = {};
    QPushButton *cmdBuscar = nullptr, *cmdLimpiar = nullptr, *cmdExcel = nullptr, *cmdVolver = nullptr;
    ui::Grilla* grd1 = nullptr;
    // actions on the current row
    QPushButton *cmdDetalle = nullptr, *cmdRenovaciones = nullptr, *cmdCaso = nullptr, *cmdCuenta = nullptr,
                *cmdDetFactu = nullptr, *cmdMail = nullptr, *cmdVer = nullptr, *cmdEditar = nullptr,
                *cmdConsulCasos = nullptr, *cmdProducto = nullptr, *cmdVisita = nullptr, *cmdNube = nullptr,
                *cmdRenoNube = nullptr, *cmdCanalQn = nullptr, *cmdBrevia = nullptr, *cmdCanalDv = nullptr;

    // 0 all customers, 1 subscribed only, 2 not subscribed only
    int ModoAbonado = 0;

    void cmdBuscar_Click();
    void cmdLimpiar_Click();
    void cmdExcel_Click();
    void cmdVolver_Click();
    void optAbo_Click(int Index);
    void chkLista_Click(QCheckBox* chk);

    void cmdDetalle_Click();
    void cmdRenovaciones_Click();
    void cmdCaso_Click();
    void cmdCuenta_Click();
    void cmdDetFactu_Click();
    void cmdMail_Click();
    void cmdVer_Click();
    void cmdEditar_Click();
    void cmdConsulCasos_Click();
    void cmdProducto_Click();
    void cmdVisita_Click();
    void cmdNube_Click();
    void cmdRenoNube_Click();
    void cmdCanalQn_Click();
    void cmdBrevia_Click();
    void cmdCanalDv_Click();
    void grd1_DblClick();

    void DeshabilitarAcciones();
    void HabilitarAcciones();
    // Mail and cloud follow the current row.
    void EvaluarFila();

    // The filters as the window reads them; false when a set list filter has no chosen entry.
    bool LeerFiltros(condcli::FiltroConsulta* f) const;
    QString OrdenElegido() const;
    int ProductoElegido() const;
    // True while the grid fills or is exported: the window's own buttons wait.
    bool ocupada() const { return ocupada_; }

private:
    void armar();
    void LlenarListas();
    // A row's code, name and cells, read by column name.
    int codigoFila() const;
    QString nombreFila() const;
    // Closes the window once a fill or an export that was asked to stop has returned.
    void terminarOcupada();

    struct Lista {
        ui::ComboLista* cbo;
        QCheckBox* chk;
    };
    QList<Lista> listas_;
    QList<QLineEdit*> textos_;
    QList<QPushButton*> acciones_;

    std::unique_ptr<clsClientes> clientes_;

    bool ocupada_ = false;
    bool cerrarAlTerminar_ = false;
};
