#pragma once
// "Visa - Retorno de VNet": the Visa processor's return file, read whole and shown, then booked
// once: receipts for the approved debits under a new batch, the new card numbers, and the
// rejected debits in "Debitos Rechazados.txt".
#include "cards/LiquidoTarjetas.h"
#include "platform/ui/formulario.h"
#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class clsClientes;
class clsPagos;
namespace ui { class Grilla; }

class frmVisaRetorno : public ui::Formulario {
public:
    frmVisaRetorno();
    ~frmVisaRetorno() override;

    QPushButton* cmdBuscar = nullptr;
    QLabel* lblArchivo = nullptr;
    ui::Grilla* grd1 = nullptr;
    QLabel* lblAprobado = nullptr;
    QLabel* lblRecha = nullptr;
    QDateEdit* fecPago = nullptr;
    QPushButton* cmdProcesar = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void cmdBuscar_Click();
    void cmdProcesar_Click();
    void cmdVolver_Click();

    // The rejection log, in the program's folder.
    static QString RutaLog();

private:
    void armar();
    void limpiar();
    // The grid's caption: the records it holds.
    void mostrarCantidad();

    std::unique_ptr<clsClientes> clientes_;
    std::unique_ptr<clsPagos> pagos_;
    tarjetas::LecturaRetorno lectura_;
    QString archivo_;
    bool ocupada_ = false;
};
