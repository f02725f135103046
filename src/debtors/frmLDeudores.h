#pragma once
// "Deudores": the debtor listing of one invoicing company for a period. Each customer's
// official balance the day before the period and at its end; for those whose closing balance
// is not zero the balances and the documents left unpaid (the closing balance laid back over
// the period's vouchers, latest first) go to the work tables, under this window's own run
// key, and "Imprimir" prints them.
//
// Settings: [ListadoDeudores] Empresa1 ... Empresa9, the companies' names as the listing
// prints them.
#include "platform/informes/ControlInforme.h"
#include "platform/moneda.h"
#include "platform/ui/formulario.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <memory>
#include <optional>
#include <vector>

class QDateEdit;
class QPushButton;
class clsVentas;
class clsBalDeuda;
class clsBalDeuda2;
namespace ui { class Grilla; class ComboLista; class Relleno; }
namespace bd { class Conexion; }

namespace frmldeudores_ {

// The official balance (the twelve fiscal letters, receipts of type A, pending receipts of the
// official account) the day before the period and at its end.
struct SaldosCliente {
    Moneda ini, fin;
};

// One line of a customer's period as read: a voucher or receipt of the period, a receipt
// still pending (pendiente, received within the period), or the mark that the customer has
// some pending receipt (a receipt of letter Q, which the walk leaves out).
struct MovCliente {
    bool voucher = false;
    bool pendiente = false;
    QString tipo, nro;
    QDateTime fecha;
    Moneda total;
};

// Every customer's balances at the day before the period and at its end (company 0: all), and
// every customer's lines of the period, each read in one query; nothing when a read failed.
std::optional<QHash<int, SaldosCliente>> LeerSaldos(bd::Conexion& cn, const QDate& desde, const QDate& hasta, int empresa);
std::optional<QHash<int, std::vector<MovCliente>>> LeerMovimientos(bd::Conexion& cn, const QDate& desde,
                                                                    const QDate& hasta, int empresa);

} // namespace frmldeudores_

class frmLDeudores : public ui::Formulario {
public:
    frmLDeudores();
    ~frmLDeudores() override;

    void Form_Load() override;
    void Form_Unload() override;
    void cmdProcesar_Click();
    void cmdImprimir_Click();
    void cmdVolver_Click() { Unload(); }

    // The company's name as the listing prints it ("" when none is configured).
    static QString NombreListado(int empresa);
    // The rows the print reads: this window's balance rows, each followed by the vouchers the
    // run left unpaid for that customer (es_documento 1).
    bd::RS FilasInforme(int* numero = nullptr, QString* descripcion = nullptr);
    // The key of this window's rows in the work tables.
    const QString& Corrida() const { return corrida_; }
    bool procesando() const { return procesando_; }

    ui::ComboLista* cboEmpresa;
    QDateEdit *fecDesde, *fecHasta;
    ui::Grilla *grd1, *grdFacturas;
    QPushButton *cmdProcesar, *cmdImprimir, *cmdVolver;
    informes::ControlInforme crReportes;

private:
    struct Mov {
        bool voucher = false;
        QString tipo, nro;
        QDateTime fecha;
        Moneda importe, pago, saldo;
    };
    void CargoComboEmpresa();
    bool LimpioTablas();
    // The customer's documents of the period (leidos: as read, in date order) laid back over
    // its closing balance, into the work tables.
    bool ArmoDeudaCliente(int fila, int cliente, const Moneda& ini, const Moneda& fin,
                          const std::vector<frmldeudores_::MovCliente>& leidos, ui::Relleno& relleno);
    void escribirDeuda(int cliente, const Mov& m, const QString& tipo, const Moneda& importe, const Moneda& saldo,
                       const QString& error);
    void escribirBalance(int cliente, const Moneda& ini, const Moneda& fin);
    // The work rows are kept and written a batch at a time, in one transaction and a few
    // statements, before every yield and at the end: a statement and a commit per row cost more
    // than all the listing's reading. A batch the database refuses is written again row by row,
    // each refused row said as it always was; one whose commit's answer was lost is asked, and
    // when it cannot be told it is not written again: the run is then incomplete. False when a
    // row was not stored or may not be.
    bool grabarLote();
    struct DeudaPorGrabar {
        int cliente;
        QString tipo;
        int nro;
        Moneda importe, saldo;
        QDateTime fecha;
        QString error;
    };
    struct BalancePorGrabar {
        int cliente;
        Moneda ini, fin;
    };
    std::vector<DeudaPorGrabar> deudas_;
    std::vector<BalancePorGrabar> balances_;
    clsVentas& ventas();
    clsBalDeuda& deuda();
    clsBalDeuda2& deuda2();

    std::unique_ptr<clsVentas> ventas_;
    std::unique_ptr<clsBalDeuda> deuda_;
    std::unique_ptr<clsBalDeuda2> deuda2_;
    QString corrida_;
    int empresa_ = 0;
    QString tituloCorrida_;   // the print's heading: the company and period of the last run
    bool procesando_ = false;
    bool cerrada_ = false;
    bool incompleto_ = false;   // a work row was not stored: the listing cannot be printed
    qint64 guardadas_ = 0;      // the run's rows stored so far, in both tables
    bool sinSaber_ = false;     // a batch may be stored or not: the run stops, nothing more written
};
