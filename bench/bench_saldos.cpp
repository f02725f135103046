// The recomputation of the stored customer balances beside a raw set-based UPDATE of the same
// figures on plain Qt SQL: 10,000 customers, 100,000 vouchers (credit notes of both signs) and
// 50,000 receipts, 40,000 booked and 10,000 pending. Frame_RecalculoSaldos and the raw side
// write every customer: before each timed run every stored balance is made stale (and, for the
// settle, every customer marked, as after the schema upgrade) through the connection that then
// runs. Frame_RecalculoSaldos_SinCambios is the start-up's usual case, nothing marked;
// Frame_RecalculoSaldos_Dia settles what a working day leaves: 500 vouchers and 300 receipts.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port QEL_TEST_PG_PORT or 25432).
#include "comun.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <QRandomGenerator>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <functional>
#include <vector>

namespace {
constexpr int CLIENTES = 10000;
constexpr int VENTAS = 100000;
constexpr int PAGOS = 40000;
constexpr int PENDIENTES = 10000;
bd::Conexion* cruda = nullptr;

// The raw side: every customer with movements gets its balance, whatever it held.
const char* const UPDATE_CRUDO =
    "UPDATE Clientes SET Cli_Saldo = s.Saldo "
    "FROM (SELECT Cliente, SUM(Importe) AS Saldo "
    "      FROM (SELECT FVen_Cliente AS Cliente, FVen_Total AS Importe FROM Ventas "
    "            UNION ALL SELECT Pag_Cliente, -Pag_Importe FROM Pagos "
    "            UNION ALL SELECT PagP_Cli, -PagP_Importe FROM PagosPendientes) m "
    "      GROUP BY Cliente) s "
    "WHERE s.Cliente = Clientes.Cli_Cod";

using banco::usaPostgres;

bool llenar()
{
    QRandomGenerator r(42);
    cruda->iniciarTransaccion();
    bool ok = banco::insertarFilas(*cruda, "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Saldo) VALUES ", CLIENTES,
                                   [&](int i) {
        return QString::number(i + 1) + ", 'Cliente " + QString::number(i + 1) + "', 0";
    });
    ok = ok && banco::insertarMovimientos(*cruda, r, CLIENTES, VENTAS, PAGOS, PENDIENTES);
    ok = ok && cruda->confirmar([] { return bd::sinClave(); });
    if (ok && usaPostgres()) cruda->ejecutar("ANALYZE");
    return ok;
}

// Every stored balance made stale; on PostgreSQL the dead rows are cleared, as a start-up
// finds the tables, so neither side pays for the other's leftovers.
void estropear(bd::Conexion& c)
{
    c.ejecutar("UPDATE Clientes SET Cli_Saldo = -1");
    if (usaPostgres()) c.ejecutar("VACUUM ANALYZE Clientes");
    if (usaPostgres()) c.ejecutar("VACUUM SaldosPendientes");
}

void Frame_RecalculoSaldos(benchmark::State& st)
{
    clsVentas v;
    for (auto _ : st) {
        st.PauseTiming();
        estropear(v.conexion());
        v.conexion().ejecutar("INSERT INTO SaldosPendientes (SalP_Cliente) SELECT Cli_Cod FROM Clientes");
        st.ResumeTiming();
        if (!v.RecalculoSaldos()) st.SkipWithError("RecalculoSaldos failed");
    }
}

void Raw_UpdateSaldos(benchmark::State& st)
{
    QSqlDatabase db = cruda->db();
    for (auto _ : st) {
        st.PauseTiming();
        estropear(*cruda);
        st.ResumeTiming();
        QSqlQuery q(db);
        if (!q.exec(UPDATE_CRUDO)) st.SkipWithError(qPrintable(q.lastError().text()));
    }
}

// The start-up's usual case: every stored balance already right, nothing written.
void Frame_RecalculoSaldos_SinCambios(benchmark::State& st)
{
    clsVentas v;
    v.RecalculoSaldos();
    if (usaPostgres()) v.conexion().ejecutar("VACUUM SaldosPendientes");
    for (auto _ : st)
        if (!v.RecalculoSaldos()) st.SkipWithError("RecalculoSaldos failed");
}

// A working day's vouchers and receipts, stored on another connection (each row marks its
// customer), then the settle the next start-up runs.
void Frame_RecalculoSaldos_Dia(benchmark::State& st)
{
    static QRandomGenerator r(7);
    clsVentas v;
    v.RecalculoSaldos();
    for (auto _ : st) {
        st.PauseTiming();
        if (usaPostgres()) v.conexion().ejecutar("VACUUM SaldosPendientes");
        cruda->iniciarTransaccion();
        banco::insertarMovimientos(*cruda, r, CLIENTES, 500, 300, 0);
        cruda->confirmar([] { return bd::sinClave(); });
        st.ResumeTiming();
        if (!v.RecalculoSaldos()) st.SkipWithError("RecalculoSaldos failed");
    }
}
} // namespace

BANCO_MS(Frame_RecalculoSaldos, 3);
BANCO_MS(Raw_UpdateSaldos, 3);
BANCO_MS(Frame_RecalculoSaldos_SinCambios, 3);
BANCO_MS(Frame_RecalculoSaldos_Dia, 3);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "saldos");
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c)) return 1;
    cruda = &c;
    if (!banco::cargar(c, llenar)) return 1;
    // a failure's message box is recorded, never waited on
    ui::DialogosGuionados cajas;
    // both sides must agree on what they write
    {
        clsVentas v;
        v.RecalculoSaldos();
        const QString nuestro = c.valor("SELECT SUM(Cli_Saldo) FROM Clientes").toString();
        QSqlQuery(c.db()).exec(UPDATE_CRUDO);
        const QString crudo = c.valor("SELECT SUM(Cli_Saldo) FROM Clientes").toString();
        fprintf(stderr, "sum of balances: %s (ours) %s (raw)%s\n", qPrintable(nuestro), qPrintable(crudo),
                cajas.mostrados.isEmpty() ? "" : qPrintable(" error: " + cajas.ultimo()));
    }
    banco::correr(argc, argv, 15);
    cruda = nullptr;
    return 0;
}
