#pragma once
// Validation of the pending receipts: the batch with the instruments of the current receipt's
// group; receipt edits are stored by "Aplicar Cambios" (the edited cells only), instrument
// edits at once; the marked receipts are written to the journal or confirmed into booked
// receipts.
#include "collections/clsValores.h"
#include "platform/ui/formulario.h"
#include <QStringList>
#include <QVector>
#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
namespace ui { class Grilla; }
class clsPagosPendientes;
class clsClientes;
class clsNegocios;
class clsEmpresa;

class frmCobPenValido : public ui::Formulario {
public:
    frmCobPenValido();
    ~frmCobPenValido() override;

    QRadioButton* optOrden[6] = {};
    QPushButton* cmdRecargar = nullptr;
    ui::Grilla* grd1 = nullptr;
    QLabel* lblTotDto = nullptr;
    QLabel* lblTotImpo = nullptr;
    ui::Grilla* grd2 = nullptr;
    QLabel* lblTotValores = nullptr;
    QPushButton* cmdAplicarCambios = nullptr;
    QPushButton* cmdCG = nullptr;
    QPushButton* cmdConfirmar = nullptr;
    QPushButton* cmdVolver = nullptr;

    void Form_Load() override;
    bool Form_QueryUnload() override;

    void cmdRecargar_Click();
    // False when a receipt could not be stored (the pending changes stay flagged).
    bool cmdAplicarCambios_Click();
    void cmdCG_Click();
    void cmdConfirmar_Click();
    void grd1_DblClick();
    bool hayCambios() const { return cambios_; }
    int orden() const { return orden_; }

private:
    void llenarListas();
    void cargarGrilla();
    void llenarValores();
    void mostrarTotalValores();
    // The pending-changes question; false when the caller must not go on.
    bool preguntarCambios(bool seguirConNo);
    void celda1(int fila, int col);
    void celda2(int fila, int col);
    void marcarCambio();
    void vaciar();
    clsPagosPendientes& pendientes();
    clsValores& valores();
    clsClientes& clientes();
    clsNegocios& negocios();
    clsEmpresa& empresas();

    std::unique_ptr<clsPagosPendientes> pendientes_;
    std::unique_ptr<clsValores> valores_;
    std::unique_ptr<clsClientes> clientes_;
    std::unique_ptr<clsNegocios> negocios_;
    std::unique_ptr<clsEmpresa> empresas_;
    QVector<QStringList> previo1_, previo2_;   // the cells as last accepted, to refuse an edit
    QVector<QStringList> cargado1_;            // grd1 as loaded or last applied: what is stored
    QVector<clsValores::Leido> leidos2_;       // grd2's instruments as last read or written
    bool cambios_ = false;
    bool cargando_ = false;
    int orden_ = 0;
};
