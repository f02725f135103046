#pragma once
// "Modificar Presentación Tarjetas": stored card debits found by month or liquidation, marked
// rejected, changed, extended, deleted, printed, written again as the processor's file and
// settled into receipts.
#include "platform/db/conexion.h"
#include "platform/informes/ControlInforme.h"
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <QDate>
#include <memory>
#include <optional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class clsEmpresa;
class clsPagos;
class clsTarjeta;
class clsVenTarjetas;
namespace ui { class ComboLista; class Grilla; }

class frmModiVenT : public ui::Formulario {
public:
    frmModiVenT();
    ~frmModiVenT() override;

    ui::ComboLista* cboMes = nullptr;
    ui::ComboLista* cboAno = nullptr;
    ui::ComboLista* cboTarjeta = nullptr;
    QCheckBox* chkTarje = nullptr;
    ui::ComboLista* cboEmpresa = nullptr;
    QCheckBox* chkEmpre = nullptr;
    QRadioButton* optCuales[3] = {};
    QLineEdit* txtNroLiq = nullptr;
    QPushButton* cmdBuscar = nullptr;
    QLabel* lblEmpresa = nullptr;
    QLabel* lblTarjeta = nullptr;
    QLabel* lblFecha = nullptr;
    ui::Grilla* grd1 = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* cmdAgregar = nullptr;
    QPushButton* cmdBorrar = nullptr;
    QPushButton* cmdEliminarRecha = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QDateEdit* fecPago = nullptr;
    QPushButton* cmdCobranza = nullptr;
    QGroupBox* fraArchivo = nullptr;
    ui::ComboLista* cboEmpresa2 = nullptr;
    QDateEdit* fecha1 = nullptr;
    QPushButton* cmdVisa = nullptr;
    QPushButton* cmdMaster = nullptr;
    QPushButton* cmdVolver = nullptr;
    QPushButton* Command1 = nullptr;
    informes::ControlInforme crReportes;

    // A search condition with its values bound.
    struct Condicion {
        QString texto;
        QList<bd::Parametro> valores;
    };
    // Month and year (a bound date range), brand and company (0: all) and which debits
    // (0 all, 1 collected, 2 rejected); a liquidation number above 0 replaces all but which.
    static Condicion CondicionBusqueda(int mes, int ano, int tarjeta, int empresa, int cuales, int nroLiq);

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void cmdBuscar_Click();
    void cmdAgregar_Click();
    void cmdEliminarRecha_Click();
    void grd1_CeldaEditada(int fila, int col);
    void cmdBorrar_Click();
    void cmdImprimir_Click();
    void cmdCobranza_Click();
    void cmdVisa_Click();
    void cmdMaster_Click();
    void Command1_Click();
    void cmdVolver_Click();

private:
    void armar();
    void CargarCombos();
    void CargarGrilla();
    void comandosDeFilas(bool habilitados);
    void mostrarTotal();
    // The number box as a number; nothing when it holds something else.
    std::optional<int> numeroLiquidacion();
    void rearmar(int marca);
    clsVenTarjetas& ventarjetas();

    std::unique_ptr<clsVenTarjetas> ventarjetas_;
    std::unique_ptr<clsTarjeta> tarjetas_;
    std::unique_ptr<clsEmpresa> empresas_;
    std::unique_ptr<clsPagos> pagos_;
    Condicion condicion_;
    QList<Moneda> importes_;     // each grid row's amount
    QList<bool> cobradas_;       // each grid row's tick as read or last applied
    Moneda total_;
    // The liquidation a search by number found: where a debit added to it takes its values.
    struct Liquidacion { int numero = 0, tarjeta = 0, empresa = 0; QDate fecha; QString marca, nombreEmpresa; };
    std::optional<Liquidacion> liquidacion_;
    bool ocupada_ = false;
    bool editando_ = false;
};
