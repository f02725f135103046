#pragma once
// One supplier's account with one buying company over a period: the balance before it, the
// period's vouchers in date order and the balance at its end. A supplier handed over in
// ClienteActual when the window loads is shown again at every activation.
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

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::unique_ptr<clsCompras> compras_;
    std::unique_ptr<clsProveedores> proveedores_;
    int entregado_ = 0;   // the supplier handed over at load
    bool llenando_ = false;   // the statement is being listed: a second run waits for it
    bool cerrada_ = false;
};
