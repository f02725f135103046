#pragma once
// Renewal status run: decides, for one active customer or for all, whether its subscription
// renews, from the open invoices of its billing family, and publishes it in RenoQel. Each
// customer's row is written as the run reaches it; a customer whose figures could not be had
// keeps the row it had.
#include "platform/ui/formulario.h"
#include "renewals/DeudaReno.h"
#include <QSet>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class clsDeuda;
class clsDeuda2;
class clsRenoQel;
class clsVentas;
class clsNegocios;
namespace ui { class Grilla; }

class frmRenoNube : public ui::Formulario {
public:
    frmRenoNube();
    ~frmRenoNube() override;

    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtCliente = nullptr;
    QCheckBox* chkTodos = nullptr;
    QPushButton* cmdProcesar = nullptr;
    QPushButton* cmdVolver = nullptr;
    QProgressBar* PB1 = nullptr;
    ui::Grilla* grdFacturas = nullptr;

    void Form_Load() override;
    void Form_Activate() override;
    void chkTodos_Click();
    void cmdProcesar_Click();

    // The expiry of a renewal for that many months from today.
    static QDate CalcularVto(int meses);

    // What the last run did: customers written, customers that failed (left as they were).
    int Escritos() const { return escritos_; }
    QList<int> Fallidos() const { return fallidos_; }

private:
    bool procesar(int cliente, int vendedor);

    int entregado_ = 0;   // the customer handed over when the window loaded: run for it alone
    bool corrio_ = false;
    int escritos_ = 0;
    QList<int> fallidos_;
    std::unique_ptr<clsRenoQel> renoqel_;
    std::unique_ptr<clsNegocios> negocios_;
    std::unique_ptr<clsVentas> ventas_;
    std::unique_ptr<clsDeuda> deuda_;
    std::unique_ptr<clsDeuda2> deuda2_;
};
