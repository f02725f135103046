// The long lists of the debtor and collection windows, as a user meets them: the window's
// button pressed (its click function called) until the grid holds the rows, beside the same
// list's query run alone through the connection layer (bd::Conexion::consultar, by the data
// class the window calls). 50,000 customers, each with two invoices and a receipt, so every
// list holds 50,000 rows: the debtors at a date (frmDeudores), every customer with its
// balances for a period (frmLDeudores), the receipts of a period (frmLisCobranza,
// frmConsulRecibo, frmControlIngreso), the receipt numbers missing from a company's series
// (frmControlRecibos, another 50,000 receipts numbered every other number) and the takings by
// kind of payment (frmEstaCob, a few rows summed over the 50,000 receipts' instruments).
// frmLDeudores is a report: once its list is full it writes each debtor's documents to its
// work tables, one statement each; Ventana_frmLDeudores_Lista times the list alone.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port
// QEL_TEST_PG_PORT or 25432); QEL_BENCH_PG_SUFIJO keeps a developer's database apart.
#include "collections/clsPagos.h"
#include "collections/clsPagosPendientes.h"
#include "shell/clsNegocios.h"
#include "comun.h"
#include "debtors/frmDeudores.h"
#include "debtors/frmLDeudores.h"
#include "mgmtreports/frmConsulRecibo.h"
#include "mgmtreports/frmControlIngreso.h"
#include "mgmtreports/frmControlRecibos.h"
#include "mgmtreports/frmEstaCob.h"
#include "mgmtreports/frmLisCobranza.h"
#include "platform/db/migraciones.h"
#include "platform/db/pool.h"

#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <benchmark/benchmark.h>

namespace bench_listas_cobranzas {

const int CLIENTES = 50000;
const QDate DESDE(2025, 1, 1), HASTA(2025, 12, 31);
bd::Conexion* cruda = nullptr;   // the loading connection, while it loads

bool llenar()
{
    const QDate base(2025, 1, 1);
    cruda->iniciarTransaccion();
    bool ok = cruda->ejecutar("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Casa')")
              && cruda->ejecutar("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Empresa 1')")
              && cruda->ejecutar("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (2, 'Empresa 2')");
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Estado, "
                                            "Cli_Version, Cli_Empresa, Cli_Vendedor, Cli_Negro, Cli_MailDeuda, "
                                            "Cli_CondiPago, Cli_Email) VALUES ", CLIENTES, [](int i) {
        const QString n = QString::number(i + 1);
        return n + ", 'Cliente " + n + "', 'Cliente " + n + " SA', 1, 1, 1, 1, 0, 1, 1, 'c" + n + "@x.test'";
    });
    // two invoices each, in the first half of the year
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO Ventas (FVen_Cliente, FVen_Fecha, FVen_Tipo, FVen_Nro, "
                                            "FVen_Total, FVen_Saldo, FVen_Empresa, FVen_PV) VALUES ", CLIENTES * 2,
                                    [&](int i) {
        return QString::number(i % CLIENTES + 1) + ", " + bd::Fecha(base.addDays(i % 180)) + ", 'A', "
               + QString::number(i + 1) + ", " + QString::number(1000 + i % 97) + ".50, 0, 1, 1";
    });
    // a receipt each, booked in company 1, with one instrument
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO Pagos (Pag_Cliente, Pag_Fecha, Pag_Importe, Pag_Empresa, "
                                            "Pag_Tipo, Pag_FPago, Pag_FechaPago, Pag_FechaAlta, Pag_Recibo, "
                                            "Pag_Descuento, Pag_Valores) VALUES ", CLIENTES, [&](int i) {
        const QString d = bd::Fecha(base.addDays(i % 300));
        return QString::number(i + 1) + ", " + d + ", " + QString::number(300 + i % 53) + ".25, 1, 'A', "
               + QString::number(i % 5) + ", " + d + ", " + d + ", " + QString::number(i + 1) + ", 0, "
               + QString::number(i + 1);
    });
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO Valores (Val_CFP, Val_FecPago, Val_Importe, Val_NumValor) VALUES ",
                                    CLIENTES, [&](int i) {
        static const int formas[] = {1, 2, 7};
        return QString::number(formas[i % 3]) + ", " + bd::Fecha(base.addDays(i % 300)) + ", "
               + QString::number(300 + i % 53) + ".25, " + QString::number(i + 1);
    });
    // company 2's series: every even number, the first one before the control's start, so
    // every odd number after it is missing
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO Pagos (Pag_Cliente, Pag_Fecha, Pag_Importe, Pag_Empresa, "
                                            "Pag_Tipo, Pag_FPago, Pag_FechaPago, Pag_Recibo, Pag_Descuento) VALUES ",
                                    CLIENTES, [&](int i) {
        const QString d = bd::Fecha(i == 0 ? base.addDays(-1) : base.addDays(i % 300));
        return QString::number(i % CLIENTES + 1) + ", " + d + ", 0.01, 2, 'a', 0, " + d + ", " + QString::number(2 * (i + 1))
               + ", 0";
    });
    ok = ok && cruda->confirmar([] { return bd::sinClave(); });
    if (ok && banco::usaPostgres()) cruda->ejecutar("ANALYZE");
    return ok;
}

template <class V> V* ventana(const char* nombre)
{
    static V* w = nullptr;
    if (!w) {
        w = dynamic_cast<V*>(ui::Mostrar(nombre));
        if (!w) {
            fprintf(stderr, "no window: %s\n", nombre);
            std::exit(1);
        }
    }
    return w;
}

void comprobar(benchmark::State& st, int filas, int esperadas)
{
    if (filas != esperadas)
        st.SkipWithError(qPrintable(QString("%1 rows, %2 expected").arg(filas).arg(esperadas)));
}

// ---- frmDeudores: the debtors at the end of the year, company 1 ----

frmDeudores* deudores()
{
    auto* w = ventana<frmDeudores>("frmDeudores");
    w->cmdBorrar_Click();
    w->chkEmpre->setChecked(false);
    w->cboEmpresa->setValue("1");
    w->fecHasta->setDate(HASTA);
    w->txtCanFac->setText("0");
    return w;
}

void Ventana_frmDeudores(benchmark::State& st)
{
    frmDeudores* w = deudores();
    for (auto _ : st) w->cmdProcesar_Click();
    comprobar(st, w->grd1->Rows(), CLIENTES);
}

// Every query the click runs: the cents adjustment, the debtors and, above a hundred of them,
// every debtor's unpaid invoices in one read.
void Consulta_frmDeudores(benchmark::State& st)
{
    const QString condicion = deudores()->Condicion();
    clsVentas v;
    for (auto _ : st) {
        { clsNegocios neg; neg.AjustarCentavos(); }
        benchmark::DoNotOptimize(v.Deudores(condicion, HASTA, 1));
        benchmark::DoNotOptimize(v.FacturasDebePorCliente(1, HASTA));
    }
}

// ---- frmLDeudores: every customer with its balances for June, and the run's documents ----

frmLDeudores* lDeudores()
{
    auto* w = dynamic_cast<frmLDeudores*>(ui::Mostrar("frmLDeudores"));
    if (!w) {
        fprintf(stderr, "no window: frmLDeudores\n");
        std::exit(1);
    }
    w->cboEmpresa->setValue("1");
    w->fecDesde->setDate(QDate(2025, 6, 1));
    w->fecHasta->setDate(QDate(2025, 6, 30));
    return w;
}

// The whole run: the list, then each debtor's documents written to the work tables.
void Ventana_frmLDeudores(benchmark::State& st)
{
    frmLDeudores* w = lDeudores();
    for (auto _ : st) w->cmdProcesar_Click();
    comprobar(st, w->grd1->Rows(), CLIENTES);
}

// Until the grid holds every customer with its balances: seen at the first pass of the event
// loop that finds them all (the run yields every 50 ms), where the window is closed, which
// stops the run. At most one interval late.
void Ventana_frmLDeudores_Lista(benchmark::State& st)
{
    for (auto _ : st) {
        frmLDeudores* w = lDeudores();
        QElapsedTimer t;
        double ms = -1;
        QTimer vigia;
        vigia.setInterval(0);
        QObject::connect(&vigia, &QTimer::timeout, w, [&] {
            if (w->grd1->Rows() < CLIENTES) return;
            ms = double(t.nsecsElapsed()) / 1e6;
            vigia.stop();
            w->Unload();
        });
        vigia.start();
        t.start();
        w->cmdProcesar_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ms < 0) st.SkipWithError("the list never held every customer");
        st.SetIterationTime(ms / 1000);
    }
}

// What the run reads before its walk: the customers, their balances and their period.
void Consulta_frmLDeudores(benchmark::State& st)
{
    clsVentas v;
    const QDate desde(2025, 6, 1), hasta(2025, 6, 30);
    for (auto _ : st) {
        benchmark::DoNotOptimize(v.TraigoCli());
        benchmark::DoNotOptimize(frmldeudores_::LeerSaldos(v.conexion(), desde, hasta, 1));
        benchmark::DoNotOptimize(frmldeudores_::LeerMovimientos(v.conexion(), desde, hasta, 1));
    }
}

// ---- frmLisCobranza: company 1's receipts of the year, by number ----

void Ventana_frmLisCobranza(benchmark::State& st)
{
    auto* w = ventana<frmLisCobranza>("frmLisCobranza");
    w->optCual0->setChecked(true);
    w->fecDesde->setDate(DESDE);
    w->fecHasta->setDate(HASTA);
    w->cboEmpresa->setValue("1");
    w->optCobranza0->setChecked(true);
    w->chkTarjetas->setChecked(true);
    w->chkCliente->setChecked(true);
    w->optOrden0->setChecked(true);
    for (auto _ : st) w->cmdBuscar_Click();
    comprobar(st, w->grd1->Rows(), CLIENTES);
}

void Consulta_frmLisCobranza(benchmark::State& st)
{
    const QString condi = "Pag_Empresa = 1 And Cli_Vendedor != 19  And Pag_Fecha BETWEEN " + bd::Fecha(DESDE) + " And "
                          + bd::Fecha(HASTA);
    clsPagos p;
    for (auto _ : st) benchmark::DoNotOptimize(p.LisCobranza(condi, "Pag_Recibo"));
}

// ---- frmConsulRecibo: company 1's receipts of the year, by date ----

void Ventana_frmConsulRecibo(benchmark::State& st)
{
    auto* w = ventana<frmConsulRecibo>("frmConsulRecibo");
    w->chkEmpre->setChecked(false);
    w->cboEmpresa->setValue("1");
    w->txtDesde->setText("0");
    w->txtHasta->setText("999999");
    w->optFecha0->setChecked(true);
    w->fecDesde->setDate(DESDE);
    w->fecHasta->setDate(HASTA);
    w->optTipo0->setChecked(true);
    w->optOrden0->setChecked(true);
    for (auto _ : st) w->cmdProcesar_Click();
    // the card debits are not listed
    bd::RS rs = clsPagos().LeoRecibos(0, 999999, "R", DESDE, HASTA, 0, 1, "Pag_Fecha");
    comprobar(st, w->grd1->Rows(), rs ? rs->RecordCount() : -1);
}

void Consulta_frmConsulRecibo(benchmark::State& st)

{
    clsPagos p;
    for (auto _ : st) benchmark::DoNotOptimize(p.LeoRecibos(0, 999999, "R", DESDE, HASTA, 0, 1, "Pag_Fecha"));
}

// ---- frmControlIngreso: every company's receipts of the year, split by kind ----

void Ventana_frmControlIngreso(benchmark::State& st)
{
    auto* w = ventana<frmControlIngreso>("frmControlIngreso");
    w->chkTodas->setChecked(true);
    w->optFecha0->setChecked(true);
    w->fecDesde->setDate(DESDE);
    w->fecHasta->setDate(HASTA);
    for (auto _ : st) w->cmdBuscar_Click();
}

void Consulta_frmControlIngreso(benchmark::State& st)
{
    clsPagos p;
    clsPagosPendientes q;
    for (auto _ : st) {
        benchmark::DoNotOptimize(p.ControlIngreso(DESDE, HASTA, 0, 0));
        benchmark::DoNotOptimize(q.ControlIngreso(DESDE, HASTA, 0, 0));
    }
}

// ---- frmControlRecibos: the numbers missing from company 2's series ----

void Ventana_frmControlRecibos(benchmark::State& st)
{
    auto* w = ventana<frmControlRecibos>("frmControlRecibos");
    w->cboEmpresa->setValue("2");
    w->fecDesde->setDate(DESDE);
    for (auto _ : st) w->cmdControl_Click();
    comprobar(st, w->grd2->Rows(), CLIENTES - 1);
}

void Consulta_frmControlRecibos(benchmark::State& st)
{
    clsPagos p;
    for (auto _ : st) benchmark::DoNotOptimize(p.ControlRecibos(DESDE, 2, "Base_Id"));
}

// ---- frmEstaCob: the year's takings by kind of payment ----

void Ventana_frmEstaCob(benchmark::State& st)
{
    auto* w = ventana<frmEstaCob>("frmEstaCob");
    w->fecDesde->setDate(DESDE);
    w->fecHasta->setDate(HASTA);
    w->optCual0->setChecked(true);
    for (auto _ : st) w->cmdBuscar2_Click();
}

void Consulta_frmEstaCob(benchmark::State& st)
{
    clsPagos p;
    for (auto _ : st) benchmark::DoNotOptimize(p.EstaCob2(DESDE, HASTA, 0, 1));
}

} // namespace bench_listas_cobranzas

using namespace bench_listas_cobranzas;
BANCO_MS(Ventana_frmDeudores, 1);
BANCO_MS(Consulta_frmDeudores, 1);
BANCO_MS(Ventana_frmLDeudores, 1);
BANCO_MS(Consulta_frmLDeudores, 1);
BENCHMARK(Ventana_frmLDeudores_Lista)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime()
    ->ComputeStatistics("min", banco::minimo);
BANCO_MS(Ventana_frmLisCobranza, 1);
BANCO_MS(Consulta_frmLisCobranza, 1);
BANCO_MS(Ventana_frmConsulRecibo, 1);
BANCO_MS(Consulta_frmConsulRecibo, 1);
BANCO_MS(Ventana_frmControlIngreso, 1);
BANCO_MS(Consulta_frmControlIngreso, 1);
BANCO_MS(Ventana_frmControlRecibos, 1);
BANCO_MS(Consulta_frmControlRecibos, 1);
BANCO_MS(Ventana_frmEstaCob, 1);
BANCO_MS(Consulta_frmEstaCob, 1);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "listas_cobranzas");
    {
        bd::Prestada c(CadenaConexion);
        if (!c->abierta() || !bd::aplicarMigraciones(*c)) {
            fprintf(stderr, "no database: %s\n", qPrintable(c->error().descripcion));
            return 1;
        }
        cruda = &*c;
        if (!banco::cargar(*c, llenar)) return 1;
        cruda = nullptr;
    }
    ui::DialogosGuionados cajas;
    IdUsuario = 1;
    banco::correr(argc, argv, 7);
    bd::pool::vaciar();
    return 0;
}
