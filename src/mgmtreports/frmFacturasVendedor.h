#pragma once
// The vouchers of a period, of all customers or of one salesman's, with their count and total;
// the rows shown are printed through the "comercio" template.
#include "platform/informes/ControlInforme.h"
#include "platform/ui/formulario.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class clsListados;
namespace ui { class ComboLista; class Grilla; }

class frmFacturasVendedor : public ui::Formulario {
public:
    frmFacturasVendedor();
    ~frmFacturasVendedor() override;

    ui::ComboLista* cboFVendedor;
    QCheckBox* chkVendedor;
    QDateEdit *fecDesde, *fecHasta;
    QRadioButton *optOrden0, *optOrden1, *optOrden2, *optOrden3;
    QPushButton *cmdBuscar, *cmdBorrar, *cmdImprimir, *cmdVolver;
    ui::Grilla* grd1;
    QLabel* lblTotales;
    informes::ControlInforme crReportes;

    void Form_Load() override;
    void cmdBuscar_Click();
    void cmdBorrar_Click();
    void cmdImprimir_Click();

    // What the last successful search hands to the print.
    QString Sentencia() const { return sql_; }
    QString Titulo() const { return titulo_; }

private:
    void llenarVendedores();
    void periodoInicial();
    // No rows, no caption, no totals line and nothing to print.
    void vaciarResultados();
    int orden() const;
    clsListados* listados_ = nullptr;
    QDate apertura_;
    QString sql_, titulo_;
};
