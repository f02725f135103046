#pragma once
// "Presentación Tarjetas": the month's card debits of one brand for one merchant company,
// selected from the invoiced totals and completed by hand, written as the processor's file,
// stored as a new liquidation and printed.
#include "cards/ArchivosTarjetas.h"
#include "platform/informes/ControlInforme.h"
#include "platform/ui/formulario.h"
#include <memory>

class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class clsEmpresa;
class clsPrefacturas;
class clsTarjeta;
class clsVenTarjetas;
namespace ui { class ComboLista; class Grilla; }

class frmPreTarjeta : public ui::Formulario {
public:
    frmPreTarjeta();
    ~frmPreTarjeta() override;

    ui::ComboLista* cboTarjeta = nullptr;
    ui::ComboLista* cboEmpresa = nullptr;
    QDateEdit* fecProceso = nullptr;
    QListWidget* lstEmp = nullptr;
    QPushButton* cmdFiltrar = nullptr;
    QPushButton* cmdLimpiar = nullptr;
    ui::Grilla* grd1 = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdDiskette = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdBorrar = nullptr;
    QPushButton* cmdVolver = nullptr;
    informes::ControlInforme crReportes;

    // The liquidation the last "Armar Diskette" stored; the print reads it.
    int NroLiq = 0;

    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload() override;
    void cmdFiltrar_Click();
    void cmdLimpiar_Click();
    void cmdAgregar_Click();
    void cmdDiskette_Click();
    void cmdImprimir_Click();
    void cmdBorrar_Click();
    void cmdVolver_Click();

private:
    struct Debito {
        tarjetas::Fila fila;
        int Cliente = 0;         // the plain code stored
        QList<int> Empresas;     // the ticked companies whose vouchers make up the amount; none when typed by hand
    };
    void armar();
    void CargarTablas();
    void agregarDebito(const Debito& d, const QString& nombre, const QString& marca);
    void mostrarTotal();
    void grillaCambiada();
    bool presentar(QString* error);

    std::unique_ptr<clsVenTarjetas> ventarjetas_;
    std::unique_ptr<clsPrefacturas> prefacturas_;
    std::unique_ptr<clsTarjeta> tarjetas_;
    std::unique_ptr<clsEmpresa> empresas_;
    QList<Debito> debitos_;      // the grid's rows, in its order
    Moneda total_;
    bool tablasCargadas_ = false;
    bool presentada_ = false;    // this grid was already stored as liquidation NroLiq
    bool ocupada_ = false;
};
