#pragma once
// What every database benchmark does the same way: its database and its run.
#include <QApplication>
#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <vector>

class QRandomGenerator;
class QSqlQuery;
namespace bd { class Conexion; }

namespace banco {

// What every database benchmark's main sets up first: an offscreen application, a scratch
// folder and a fresh database (banco::nuevaBase), whose connection string goes to
// CadenaConexion.
class Entorno {
public:
    Entorno(int& argc, char** argv, const QString& nombre);
    QString carpeta() const { return dir_.path(); }

private:
    static bool sinPantalla(); // QT_QPA_PLATFORM must be set before the application exists
    bool sinPantalla_;
    QApplication app_;
    QTemporaryDir dir_;
};

// QEL_BENCH_BACKEND=postgres runs on the test server, anything else on SQLite.
bool usaPostgres();
// The test server's connection string for a database, user postgres on 127.0.0.1 and the
// port the tests use (QEL_TEST_PG_PORT, 25432 by default).
QString cadenaPg(const QString& base);
// The locale clause of a new PostgreSQL database: ICU es-AR, as an office's database is made,
// or the one QEL_BENCH_PG_LOCALE names ("C", "es_AR.UTF-8", "icu:es-AR").
QString localeBasePg();
// A fresh database for the benchmark: on PostgreSQL "qelbench_<nombre>" (followed by
// QEL_BENCH_PG_SUFIJO, if set), dropped and made again, in the locale localeBasePg gives; on SQLite a file in carpeta
// (QEL_BENCH_CARPETA keeps it elsewhere, for a look at its plans). The connection string.
QString nuevaBase(const QString& nombre, const QString& carpeta);
// Runs the registered benchmarks, interleaved and repeated unless the command line says
// otherwise (later flags win).
void correr(int argc, char** argv, int repeticiones = 10);
// The fastest repetition, for ComputeStatistics("min", banco::minimo).
double minimo(const std::vector<double>& v);

// Opens the benchmark's database, brings it to the current schema and runs poblar, if any;
// says why on stderr ("no database: ...") when any of them fails.
bool abrir(bd::Conexion& c, const std::function<bool()>& poblar = {});
// Loads the benchmark's data through llenar; says why on stderr ("no data: ...") when it fails.
bool cargar(bd::Conexion& c, const std::function<bool()>& llenar);

// Rows inserted 500 to a statement: cabecera ends in "VALUES ", fila(i) gives the i-th row's
// values without the parentheses.
bool insertarFilas(bd::Conexion& c, const QString& cabecera, int filas, const std::function<QString(int)>& fila);
// A random amount of pesos and cents below maxPesos, as SQL text.
QString importe(QRandomGenerator& r, int maxPesos);
// The balance benchmarks' movements for customers 1..clientes, drawn from r: vouchers of every
// letter (credit notes mostly negative) cycling through the customers, booked receipts and
// pending ones, dated over 2,000 days from 2020.
bool insertarMovimientos(bd::Conexion& c, QRandomGenerator& r, int clientes, int ventas, int pagos, int pendientes);

// The raw side's prepared insert of a voucher, its 32 columns in the order the baselines bind
// them; on PostgreSQL it returns the new FVen_Id.
QString insertVentaCruda(bool pg);
// The raw side's prepared insert of a voucher line: Item_Factura, Item_Cliente, Item_Desc,
// Item_Precio, Item_Iva, Item_Total, Item_Cantidad.
extern const char* const INSERT_ITEM_CRUDO;
// A date bound by the raw side: a timestamp on PostgreSQL, its text on SQLite.
QVariant fechaCruda(const QDate& d, bool pg);
// An amount bound by the raw side: exact text on PostgreSQL, a double on SQLite.
QVariant dineroCrudo(const char* s, bool pg);
// The id of the voucher q has just inserted (RETURNING on PostgreSQL); leaves q finished.
qint64 idInsertado(QSqlQuery& q, bool pg);
// Binds and runs one voucher line on the prepared INSERT_ITEM_CRUDO, quantity 1.
void insertarLinea(QSqlQuery& q, qint64 factura, int cliente, const QString& desc, const char* precio, const char* iva,
                   const char* total, bool pg);

} // namespace banco

// Registers a benchmark timed in milliseconds, iteraciones to a repetition; the machine is
// shared, so the least time of the repetitions is reported beside the median.
#define BANCO_MS(funcion, iteraciones) \
    BENCHMARK(funcion)->Unit(benchmark::kMillisecond)->Iterations(iteraciones)->ComputeStatistics("min", banco::minimo)
