#pragma once
// Purchases: one VAT-book month of one company listed, one supplier voucher edited in
// "Datos Comprobante" with its VAT worked out from base and rate and its total from the parts,
// the supplier found by code or by a piece of its name (several: the supplier picker).
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <QPointer>
#include <memory>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsCompras;
class clsEmpresa;
class clsProveedores;
class frmBusco;
namespace ui { class ComboLista; class Grilla; }

class frmCompras : public ui::Formulario {
public:
    frmCompras();
    ~frmCompras() override;

    QGroupBox* Frame3;
    ui::ComboLista* cboEmpresa;
    ui::ComboLista* cboMes;
    QLineEdit* txtAno;
    QGroupBox* Frame4;
    QRadioButton* optOrden0;   // "Fecha"
    QRadioButton* optOrden1;   // "Proveedor"
    QPushButton* cmdBuscar;
    ui::Grilla* grd1;
    QGroupBox* Frame1;
    QLineEdit* txtId;
    ui::ComboLista* cboTipo;
    QLineEdit *txtNro1, *txtNro2, *txtCodPro, *txtNombre;
    QLabel* lblCuit;
    QDateEdit* fecfactura;
    QLineEdit *mskTasa, *mskBaseImponible, *mskBaseExento, *mskIVA, *mskRetIVA, *mskRetGan, *mskIB, *mskTotal;
    QPushButton *cmdAgregar, *cmdEditar, *cmdBorrar, *cmdOk, *cmdCancelar, *cmdVolver;

    void Form_Load() override;
    void Form_Unload() override { cerrada_ = true; }

    void CargarCombos();
    void LimpiarCampos();
    void ModoEdicion();
    void ModoConsulta();
    void CargarFila();
    void CalcularTotal();

    void cmdBuscar_Click();
    void cmdAgregar_Click();
    void cmdEditar_Click();
    void cmdCancelar_Click();
    void cmdOk_Click();
    void cmdBorrar_Click();
    void optOrden_Click(int indice);
    // The focus leaves the box; false when its content was refused (the focus stays there).
    bool txtCodPro_LostFocus();
    bool txtNombre_LostFocus();
    bool mskBaseImponible_LostFocus();
    bool mskImporte_LostFocus(QLineEdit* caja);
    void mskTasa_LostFocus();
    void mskTotal_GotFocus();

    // "1210" or "121,5": no thousands, no trailing zeros.
    static QString textoPlano(const Moneda& m);

private:
    clsCompras& compras();
    clsProveedores& proveedores();
    clsEmpresa& empresas();
    void construir();
    void AgregarFila();
    void ActualizarFila();
    // The voucher the object loaded, in the boxes and the list's row.
    void mostrarComprobante();
    void tomarProveedor();
    // The year of the filter as a whole number; 0 (and the message shown) when it is not one.
    int anoFiltro();
    // The company chosen; 0 (and the message shown) when there is none.
    int empresaFiltro();
    bool importeValido(QLineEdit* caja, Moneda* m);
    bool adelante(QLineEdit* caja);

    std::unique_ptr<clsCompras> compras_;
    std::unique_ptr<clsProveedores> proveedores_;
    std::unique_ptr<clsEmpresa> empresas_;
    QPointer<frmBusco> busco_;
    bool agregando_ = false;
    bool cargado_ = false;    // Editar loaded the voucher into compras()
    bool buscando_ = false;   // the list is filling: a second search waits for it
    bool cerrada_ = false;
    QString orden_ = "0";
    bool validando_ = false;
};
