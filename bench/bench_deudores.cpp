// The debtors at a date (clsVentas::Deudores) beside a raw grouped query of the same three sums
// on plain Qt SQL: 10,000 customers, 100,000 vouchers and 50,000 receipts (40,000 booked and
// 10,000 pending; QEL_BENCH_ESCALA=10 ten times as many), with renewals and billing lines for
// the expiry and line-count columns.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port
// QEL_TEST_PG_PORT or 25432).
// Both sides run on the same pooled connection, the one that loaded the data: a PostgreSQL
// backend that has not yet grown its memory pays page faults for every hash table and runs
// these queries about twice as slow, so a fresh connection on one side only would measure
// the server process rather than the query.
#include "comun.h"
#include "platform/db/migraciones.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <QMap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <benchmark/benchmark.h>
#include <functional>

namespace bench_deudores {
// QEL_BENCH_ESCALA=k multiplies every count by k, to see how the list grows with the data
const int ESCALA = qMax(1, qEnvironmentVariableIntValue("QEL_BENCH_ESCALA"));
const int CLIENTES = 10000 * ESCALA;
const int VENTAS = 100000 * ESCALA;
const int PAGOS = 40000 * ESCALA;
const int PENDIENTES = 10000 * ESCALA;
const QDate HASTA(2025, 6, 30);
bd::Conexion* cruda = nullptr;   // the loading connection, while it loads
using banco::usaPostgres;

QString crudo()
{
    const QString d = bd::Fecha(HASTA);
    return "SELECT Cli_Cod, Cli_Nombre, COALESCE(v.s,0) - COALESCE(p.s,0) - COALESCE(q.s,0) AS Saldo "
           "FROM Clientes "
           "LEFT JOIN (SELECT FVen_Cliente AS c, SUM(FVen_Total) AS s FROM Ventas WHERE FVen_Fecha <= " + d
        + " GROUP BY FVen_Cliente) v ON v.c = Cli_Cod "
          "LEFT JOIN (SELECT Pag_Cliente AS c, SUM(Pag_Importe) AS s FROM Pagos WHERE Pag_Fecha <= " + d
        + " GROUP BY Pag_Cliente) p ON p.c = Cli_Cod "
          "LEFT JOIN (SELECT PagP_Cli AS c, SUM(PagP_Importe) AS s FROM PagosPendientes WHERE PagP_FechaRec <= " + d
        + " GROUP BY PagP_Cli) q ON q.c = Cli_Cod "
          "WHERE COALESCE(v.s,0) - COALESCE(p.s,0) - COALESCE(q.s,0) > 0.01 "
          "ORDER BY 3 DESC";
}

bool llenar()
{
    QRandomGenerator r(7);
    const QDate base(2020, 1, 1);
    cruda->iniciarTransaccion();
    cruda->ejecutar("INSERT INTO Version (Ver_Id, Ver_Desc) VALUES (3, 'Otra')");
    bool ok = banco::insertarFilas(*cruda, "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Version, Cli_Empresa, "
                                           "Cli_Negro, Cli_MailDeuda, Cli_CondiPago, Cli_Email) VALUES ", CLIENTES, [&](int i) {
        return QString::number(i + 1) + ", 'Cliente " + QString::number(i + 1) + "', 1, " + QString::number(r.bounded(1, 4))
               + ", " + QString::number(r.bounded(1, 11)) + ", " + QString::number(r.bounded(2)) + ", 1, 1, 'c@x.test'";
    });
    ok = ok && banco::insertarMovimientos(*cruda, r, CLIENTES, VENTAS, PAGOS, PENDIENTES);
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO Renovaciones (Ren_Cli, Ren_Fecha, Ren_Meses, Ren_Vto) VALUES ",
                                    CLIENTES * 2, [&](int i) {
        return QString::number(i % CLIENTES + 1) + ", " + bd::Fecha(base.addDays(r.bounded(2000))) + ", 12, '062026'";
    });
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos) "
                                            "VALUES ", CLIENTES, [&](int i) {
        return QString::number(r.bounded(1, CLIENTES + 1)) + ", " + QString::number(i + 1) + ", 1, 1";
    });
    ok = ok && cruda->confirmar([] { return bd::sinClave(); });
    if (ok && usaPostgres()) {
        // an office server's autovacuum has marked the loaded pages all-visible within a
        // minute, which lets the customer indexes answer the sums alone; do now what it would.
        // A pass that meets an older snapshot (the server's own analyze of a table just
        // loaded) marks nothing, so pass again until every page is marked.
        cruda->ejecutar("ANALYZE");
        for (int i = 0; i < 20; ++i) {
            cruda->ejecutar("VACUUM");
            bd::RS r = cruda->consultar("SELECT COUNT(*) FROM pg_class WHERE relname IN ('clientes', 'ventas', 'pagos', "
                                        "'pagospendientes', 'renovaciones', 'prefacturas') AND relallvisible < relpages");
            if (r && r->campo(0).entero() == 0) break;
            QThread::msleep(500);
        }
    }
    return ok;
}

void Frame_Deudores(benchmark::State& st)
{
    clsVentas v;
    for (auto _ : st) {
        bd::RS rs = v.Deudores("", HASTA, 0);
        if (!rs) st.SkipWithError("Deudores failed");
        benchmark::DoNotOptimize(rs);
    }
}

void Raw_SumasAgrupadas(benchmark::State& st)
{
    const QString sql = crudo();
    bd::Prestada c(CadenaConexion);
    for (auto _ : st) {
        QSqlQuery q(c->db());
        q.setForwardOnly(true);
        if (!q.exec(sql)) st.SkipWithError(qPrintable(q.lastError().text()));
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(0));
            benchmark::DoNotOptimize(q.value(1));
            benchmark::DoNotOptimize(q.value(2));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
}

// The planner settings the list's statement runs under on the server (read in customer order).
void enOrden(QSqlDatabase& db, bool si)
{
    if (!usaPostgres()) return;
    QSqlQuery q(db);
    q.exec(si ? "SET enable_hashagg = off" : "RESET enable_hashagg");
    q.exec(si ? "SET enable_hashjoin = off" : "RESET enable_hashjoin");
    q.exec(si ? "SET max_parallel_workers_per_gather = 0" : "RESET max_parallel_workers_per_gather");
}

// Our statement text run the raw way: what the statement costs apart from the record set.
void Raw_NuestraConsulta(benchmark::State& st)
{
    clsVentas v;
    v.Deudores("", HASTA, 0);
    const QString sql = v.SqlListado;
    enOrden(v.conexion().db(), true);
    for (auto _ : st) {
        QSqlQuery q(v.conexion().db());
        q.setForwardOnly(true);
        if (!q.exec(sql)) st.SkipWithError(qPrintable(q.lastError().text()));
        int n = 0;
        const int campos = q.record().count();
        while (q.next()) {
            for (int i = 0; i < campos; ++i) benchmark::DoNotOptimize(q.value(i));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
    enOrden(v.conexion().db(), false);
}

} // namespace bench_deudores

BANCO_MS(bench_deudores::Frame_Deudores, 3);
BANCO_MS(bench_deudores::Raw_NuestraConsulta, 3);
BANCO_MS(bench_deudores::Raw_SumasAgrupadas, 3);

int main(int argc, char** argv)
{
    using namespace bench_deudores;
    banco::Entorno entorno(argc, argv, "deudores");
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
    // both sides must list the same debtors
    {
        clsVentas v;
        bd::RS rs = v.Deudores("", HASTA, 0);
        QSqlQuery q(v.conexion().db());
        q.exec(crudo());
        // and the same balance for each, to the cent
        QMap<int, qint64> crudos;
        while (q.next()) crudos[q.value(0).toInt()] = Moneda::desdeVariant(q.value(2)).centavos();
        int distintos = 0;
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                if (crudos.value(rs->campo("Cli_Cod").entero(), -1) != rs->campo("Saldo").moneda().centavos()) ++distintos;
        fprintf(stderr, "debtors: %d (ours) %lld (raw), %d differ\n", rs ? rs->RecordCount() : -1, crudos.size(), distintos);
        // QEL_BENCH_PLAN=1: how the database runs the list's statement, to see where it grows
        if (qEnvironmentVariableIntValue("QEL_BENCH_PLAN")) {
            enOrden(v.conexion().db(), true);
            QSqlQuery p(v.conexion().db());
            p.exec((usaPostgres() ? "EXPLAIN (ANALYZE, BUFFERS) " : "EXPLAIN QUERY PLAN ") + v.SqlListado);
            while (p.next()) fprintf(stderr, "%s\n", qPrintable(p.value(usaPostgres() ? 0 : 3).toString()));
            enOrden(v.conexion().db(), false);
        }
    }
    if (bd::pool::abiertas() != 1) fprintf(stderr, "warning: %lld pooled connections\n", bd::pool::abiertas());
    banco::correr(argc, argv, 10);
    return 0;
}
