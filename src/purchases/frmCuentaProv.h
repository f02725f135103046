#pragma once
// One supplier's account with one buying company over a period: the balance before it, the
// period's vouchers in date order and the balance at its end. A supplier handed over (in
// ClienteActual when the window loads, or by Entregar while it is open) is shown at the next
// activation; later activations read again the supplier on show.
#include "platform/ui/formulario.h"
#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class clsCompras;
class clsEmpresa;
class clsProveedores;
namespace ui { class ComboLista; class Grilla; }

class frmCuentaProv : public ui::Formulario {
public:
    frmCuentaProv();
    ~frmCuentaProv() override;

    QLineEdit* txtCodigo;
    QLabel* lblNombre;
    QDateEdit *fecDesde, *fecHasta;
    ui::ComboLista* cboEmpresa;
    QPushButton* cmdProcesar;
    ui::Grilla* grdCC;
    QLabel *lblSaldoAnte, *lblSaldoIni, *lblSaldoFinal, *lblSaldoFin;
    QPushButton *cmdExcel, *cmdVolver;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void cmdProcesar_Click();
    void cmdExcel_Click();
    // The suppliers window hands over another supplier while this window is open.
    void Entregar(int proveedor) { entregado_ = proveedor; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::unique_ptr<clsCompras> compras_;
    std::unique_ptr<clsProveedores> proveedores_;
    int entregado_ = 0;   // handed over, not shown yet
    bool entregada_ = false;   // opened for a supplier handed over: activations read its account again
    int mostrado_ = 0;    // the supplier whose account is on show
    bool llenando_ = false;   // the statement is being listed: a second run waits for it
    bool cerrada_ = false;
};
