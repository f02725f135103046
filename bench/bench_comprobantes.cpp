// Issuing vouchers: 1,000 vouchers of five lines through the store (one transaction each, the
// number drawn inside it under the sequence's lock) beside the same rows written with raw Qt
// SQL, one transaction each, the number given.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port QEL_TEST_PG_PORT or 25432).
// Run with --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true (the
// defaults here) and compare medians.
#include "comun.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {
constexpr int COMPROBANTES = 1000;
constexpr int LINEAS = 5;
// Borrowed from main, which points it at its own local connection before the benchmarks run and
// clears it afterwards.
bd::Conexion* cruda = nullptr;

using banco::usaPostgres;

// Lines go before their vouchers, so no line is ever left without its header. Emptying both tables
// lets every iteration start from the same size, and lets the raw side give the numbers 1 to 1000
// again.
void vaciar(bd::Conexion& c)
{
    c.ejecutar("DELETE FROM Items");
    c.ejecutar("DELETE FROM Ventas");
}

void Store_Issue1000(benchmark::State& st)
{
    clsVentas v;
    std::vector<clsVentas::LineaComprobante> ls(LINEAS);
    // The five equal lines add up to the header set below: 5 x 100 = 500 base, 5 x 21 = 105 tax, 5
    // x 121 = 605 total. A change to LINEAS or to a price has to be carried to both benchmarks'
    // headers.
    for (int i = 0; i < LINEAS; ++i) {
        ls[size_t(i)].Desc = QString("Abono mensual %1").arg(i);
        ls[size_t(i)].Precio = Moneda::desdeTexto("100");
        ls[size_t(i)].IVA = Moneda::desdeTexto("21");
        ls[size_t(i)].Total = Moneda::desdeTexto("121");
    }
    for (auto _ : st) {
        // Clearing the last iteration's rows stays out of the measured time.
        st.PauseTiming();
        vaciar(v.conexion());
        st.ResumeTiming();
        for (int i = 0; i < COMPROBANTES; ++i) {
            v.Tipo = "A";
            v.Empresa = 1;
            v.PV = 3;
            v.Fecha = QDateTime(QDate(2026, 3, 15), QTime(0, 0));
            v.Cliente = 1000 + i;
            v.RazSocial = "Cliente de prueba";
            v.CUIT = "30-12345678-9";
            v.SitIVA = 1;
            v.BaseImponible = Moneda::desdeTexto("500");
            v.TasaIva = 21;
            v.IVA = Moneda::desdeTexto("105");
            v.Total = Moneda::desdeTexto("605");
            v.Leyenda = "Gracias";
            v.CAEVto = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
            // No number is set on v: Sorteado leaves it to the store to draw one.
            const clsVentas::Grabacion g = v.GrabarComprobante(ls, std::nullopt, clsVentas::Numeracion::Sorteado);
            if (!g.ok()) { st.SkipWithError(g.mensaje.toUtf8().constData()); return; }
        }
    }
}

void Raw_Issue1000(benchmark::State& st)
{
    QSqlDatabase db = cruda->db();
    const bool pg = usaPostgres();
    // Values shared by all vouchers are converted once, outside the timed loop.
    const QVariant fecha = banco::fechaCruda(QDate(2026, 3, 15), pg);
    const QVariant nula = banco::fechaCruda(QDate(1900, 1, 1), pg);
    auto dinero = [&](const char* s) { return banco::dineroCrudo(s, pg); };
    // Prepared once and rebound for each row, so preparing is not timed.
    QSqlQuery qc(db), ql(db);
    qc.prepare(banco::insertVentaCruda(pg));
    ql.prepare(banco::INSERT_ITEM_CRUDO);
    for (auto _ : st) {
        st.PauseTiming();
        vaciar(*cruda);
        st.ResumeTiming();
        for (int i = 0; i < COMPROBANTES; ++i) {
            db.transaction();
            // Bound by position: the order must match the placeholders of insertVentaCruda, and
            // the 32 in the loop below must match the entries here.
            const QVariant vals[] = {"A", i + 1, fecha, 1000 + i, 0, "Cliente de prueba", "30-12345678-9", 1, 0, 0,
                                     dinero("500"), 21.0, dinero("105"), dinero("605"), 0, 0, "Gracias", "", dinero("0"), 1,
                                     dinero("0"), "", "", nula, "", "", "", 0, 0, 3, "", ""};
            for (int k = 0; k < 32; ++k) qc.bindValue(k, vals[k]);
            qc.exec();
            // The lines need their header's id, so it is read before any of them is inserted.
            const qint64 id = banco::idInsertado(qc, pg);
            for (int l = 0; l < LINEAS; ++l)
                banco::insertarLinea(ql, id, 0, QString("Abono mensual %1").arg(l), "100", "21", "121", pg);
            db.commit();
        }
    }
}
} // namespace

// One iteration is 1,000 vouchers, so a reading of 800 ms means 0.8 ms per voucher.
BENCHMARK(Store_Issue1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Raw_Issue1000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "comprobantes");
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c)) return 1;
    cruda = &c;
    banco::correr(argc, argv);
    cruda = nullptr;
    return 0;
}
