// A grid filled with 50,000 rows, beside the query that feeds it. The grid is shown (on the
// offscreen platform) and a fill counts until the view has taken the rows, fitted its columns
// and painted. QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server of
// tests/peers/pg.sh).
#include "comun.h"
#include "platform/db/conexion.h"
#include "platform/ui/grilla.h"
#include "platform/ui/relleno.h"
#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
constexpr int FILAS = 50000;
const char* const CONSULTA = "SELECT gb_id, gb_nombre, gb_localidad, gb_importe, gb_fecha, gb_activo "
                             "FROM grilla_bench ORDER BY gb_id";

QString cadenaBench;
QString basePg;

bool usaPostgres() { return qEnvironmentVariable("QEL_BENCH_BACKEND") == "postgres"; }

QString cadenaAdminPg()
{
    return "Provider=PostgreSQL;Data Source=127.0.0.1," + qEnvironmentVariable("QEL_TEST_PG_PORT", "25432")
           + ";User Id=postgres;Initial Catalog=postgres";
}

void prepararBase(const QString& carpeta)
{
    if (usaPostgres()) {
        basePg = "qelbench_grilla" + qEnvironmentVariable("QEL_BENCH_PG_SUFIJO");
        bd::Conexion admin(cadenaAdminPg());
        admin.abrir();
        admin.ejecutar("DROP DATABASE IF EXISTS " + basePg + " WITH (FORCE)");
        admin.ejecutar("CREATE DATABASE " + basePg + " TEMPLATE template0 ENCODING 'UTF8'" + banco::localeBasePg());
        cadenaBench = "Provider=PostgreSQL;Data Source=127.0.0.1," + qEnvironmentVariable("QEL_TEST_PG_PORT", "25432")
                      + ";User Id=postgres;Initial Catalog=" + basePg;
    } else {
        cadenaBench = "Provider=SQLite;Data Source=" + carpeta + ";Initial Catalog=grilla";
    }
    bd::Conexion c(cadenaBench);
    c.abrir();
    c.ejecutar("CREATE TABLE grilla_bench (gb_id INTEGER PRIMARY KEY, gb_nombre VARCHAR(50), gb_localidad VARCHAR(50), "
               "gb_importe NUMERIC(15,4), gb_fecha DATE, gb_activo INTEGER)");
    c.db().transaction();
    QSqlQuery q(c.db());
    q.prepare("INSERT INTO grilla_bench VALUES (?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < FILAS; ++i) {
        q.bindValue(0, i + 1);
        q.bindValue(1, QString("Cliente número %1").arg(i));
        q.bindValue(2, i % 3 ? "San Miguel de Tucumán" : "CABA");
        q.bindValue(3, QString::number(i * 7 % 100000) + ".25");
        q.bindValue(4, QDate(2020, 1, 1).addDays(i % 1500));
        q.bindValue(5, i % 2);
        q.exec();
    }
    c.db().commit();
}

QList<ui::ColumnaGrilla> columnas()
{
    return {{.nombre = "Código", .campo = "gb_id"},
            {.nombre = "Nombre", .campo = "gb_nombre"},
            {.nombre = "Localidad", .campo = "gb_localidad"},
            {.nombre = "Importe", .campo = "gb_importe",
             .formato = [](const bd::Valor& v) { return "$ " + v.moneda().formato(2, true); }},
            {.nombre = "Fecha", .campo = "gb_fecha"},
            {.nombre = "Activo", .check = true, .campo = "gb_activo"}};
}

// One grid shown for every run, as a window's grid lives across its refills.
std::unique_ptr<ui::Grilla> g;

ui::Grilla* grillaBench()
{
    if (!g) {
        g = std::make_unique<ui::Grilla>();
        g->definirColumnas(columnas());
        g->resize(900, 600);
        g->show();
        QApplication::processEvents();
    }
    return g.get();
}

// Until the view has taken the rows and painted them.
void terminarLlenado(ui::Grilla* g)
{
    g->MoveFirst();
    g->tabla()->viewport()->repaint();
    QApplication::processEvents();
}

// The query that feeds the grid: every row into a record set.
void Consulta(benchmark::State& st)
{
    bd::Conexion c(cadenaBench);
    c.abrir();
    for (auto _ : st) {
        bd::RS rs = c.consultar(CONSULTA);
        if (!rs || rs->RecordCount() != FILAS) st.SkipWithError("la consulta falló");
        benchmark::DoNotOptimize(rs);
    }
}

// The record set shown as it is.
void Grilla_Cargar(benchmark::State& st)
{
    bd::Conexion c(cadenaBench);
    c.abrir();
    bd::RS rs = c.consultar(CONSULTA);
    ui::Grilla* g = grillaBench();
    for (auto _ : st) {
        g->RemoveAll();
        g->cargar(rs);
        terminarLlenado(g);
        if (g->Rows() != FILAS) st.SkipWithError("faltan filas");
    }
    g->RemoveAll();
}

// Rows added one by one as cells, the way a window fills a grid it formats itself.
void Grilla_AgregarFila(benchmark::State& st)
{
    bd::Conexion c(cadenaBench);
    c.abrir();
    bd::RS rs = c.consultar(CONSULTA);
    ui::Grilla* g = grillaBench();
    for (auto _ : st) {
        g->RemoveAll();
        const bd::Recordset& r = *rs;
        for (int i = 0; i < r.RecordCount(); ++i)
            g->agregarFila({r.en(i, 0).texto(), r.en(i, 1).texto(), r.en(i, 2).texto(),
                            "$ " + r.en(i, 3).moneda().formato(2, true), r.en(i, 4).texto(),
                            r.en(i, 5).booleano() ? "1" : "0"});
        terminarLlenado(g);
        if (g->Rows() != FILAS) st.SkipWithError("faltan filas");
    }
    g->RemoveAll();
}

// The windows' own fill: rows added one by one, the event loop let in every 50 ms, and the
// fill ready to stop should the window go.
void Grilla_AgregarFilaCediendo(benchmark::State& st)
{
    bd::Conexion c(cadenaBench);
    c.abrir();
    bd::RS rs = c.consultar(CONSULTA);
    ui::Grilla* g = grillaBench();
    for (auto _ : st) {
        g->RemoveAll();
        ui::Relleno relleno(g);
        const bd::Recordset& r = *rs;
        for (int i = 0; i < r.RecordCount(); ++i) {
            g->agregarFila({r.en(i, 0).texto(), r.en(i, 1).texto(), r.en(i, 2).texto(),
                            "$ " + r.en(i, 3).moneda().formato(2, true), r.en(i, 4).texto(),
                            r.en(i, 5).booleano() ? "1" : "0"});
            if (!relleno.seguir()) break;
        }
        terminarLlenado(g);
        if (g->Rows() != FILAS) st.SkipWithError("faltan filas");
    }
    g->RemoveAll();
}

// Query and fill together, as a window's refill runs.
void ConsultaYCargar(benchmark::State& st)
{
    bd::Conexion c(cadenaBench);
    c.abrir();
    ui::Grilla* g = grillaBench();
    for (auto _ : st) {
        g->RemoveAll();
        g->cargar(c.consultar(CONSULTA));
        terminarLlenado(g);
        if (g->Rows() != FILAS) st.SkipWithError("faltan filas");
    }
    g->RemoveAll();
}

// Scrolling a page at a time through the filled grid, from top to bottom (100 pages).
void Grilla_Desplazar(benchmark::State& st)
{
    bd::Conexion c(cadenaBench);
    c.abrir();
    ui::Grilla* g = grillaBench();
    g->cargar(c.consultar(CONSULTA));
    terminarLlenado(g);
    auto* barra = g->tabla()->verticalScrollBar();
    for (auto _ : st) {
        for (int p = 0; p < 100; ++p) {
            barra->setValue(barra->maximum() * p / 99);
            g->tabla()->viewport()->repaint();
        }
    }
    g->RemoveAll();
}

} // namespace

BENCHMARK(Consulta)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(Grilla_Cargar)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(Grilla_AgregarFila)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(Grilla_AgregarFilaCediendo)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(ConsultaYCargar)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(Grilla_Desplazar)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    prepararBase(dir.path());
    // runs of the benchmarks interleaved at random unless the caller says otherwise
    std::vector<char*> args(argv, argv + argc);
    std::string intercalar = "--benchmark_enable_random_interleaving=true";
    bool dado = false;
    for (int i = 1; i < argc; ++i) dado = dado || std::string(argv[i]).starts_with("--benchmark_enable_random_interleaving");
    if (!dado) args.push_back(intercalar.data());
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    g.reset();
    if (usaPostgres()) {
        bd::Conexion admin(cadenaAdminPg());
        admin.abrir();
        admin.ejecutar("DROP DATABASE IF EXISTS " + basePg + " WITH (FORCE)");
    }
    return 0;
}
