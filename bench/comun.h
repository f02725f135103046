#pragma once
// What every database benchmark does the same way: its database and its run.
#include <QString>
#include <vector>

namespace banco {

// QEL_BENCH_BACKEND=postgres runs on the test server, anything else on SQLite.
bool usaPostgres();
// A fresh database for the benchmark: on PostgreSQL "qelbench_<nombre>", dropped and made
// again; on SQLite a file in carpeta (QEL_BENCH_CARPETA keeps it elsewhere, for a look at its
// plans). The connection string.
QString nuevaBase(const QString& nombre, const QString& carpeta);
// Runs the registered benchmarks, interleaved and repeated unless the command line says
// otherwise (later flags win).
void correr(int argc, char** argv, int repeticiones = 10);
// The fastest repetition, for ComputeStatistics("min", banco::minimo).
double minimo(const std::vector<double>& v);

} // namespace banco
