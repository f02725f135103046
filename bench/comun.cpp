#include "comun.h"
#include "platform/db/conexion.h"
#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>

namespace banco {

bool usaPostgres() { return qEnvironmentVariable("QEL_BENCH_BACKEND") == "postgres"; }

QString nuevaBase(const QString& nombre, const QString& carpeta)
{
    if (usaPostgres()) {
        const QString base = "qelbench_" + nombre;
        bd::Conexion admin("Provider=PostgreSQL;Data Source=127.0.0.1,55432;User Id=postgres;Initial Catalog=postgres");
        admin.abrir();
        admin.ejecutar("DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
        admin.ejecutar("CREATE DATABASE " + base + " TEMPLATE template0 ENCODING 'UTF8'");
        return "Provider=PostgreSQL;Data Source=127.0.0.1,55432;User Id=postgres;Initial Catalog=" + base;
    }
    return "Provider=SQLite;Data Source=" + qEnvironmentVariable("QEL_BENCH_CARPETA", carpeta) + ";Initial Catalog=bench";
}

void correr(int argc, char** argv, int repeticiones)
{
    std::vector<char*> args{argv[0]};
    QByteArray rep = "--benchmark_repetitions=" + QByteArray::number(repeticiones);
    char mezcla[] = "--benchmark_enable_random_interleaving=true";
    char agregados[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.end(), {rep.data(), mezcla, agregados});
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
}

double minimo(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

} // namespace banco
