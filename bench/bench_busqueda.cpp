// The customer search by part of a name (name, invoicing name, licence) as the picker runs it,
// through the names' index, beside the plain LIKE over the three columns that reads the whole
// table, at 50,000 and 500,000 customers: how the search grows with the data.
// Two texts: a fragment of one customer's name (one hit) and a licence prefix (111 hits).
// Then the picker as a clerk meets it, keystroke by keystroke ("g", "go", "gon"... "gonzález")
// over 500,000 customers named as an office types them: each opening of the picker window with
// the typed text, until it shows its rows (or picks the only one).
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port
// QEL_TEST_PG_PORT or 25432; QEL_BENCH_PG_LOCALE for a database in another locale).
// Run with --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true (the
// defaults here) and compare medians.
#include "comun.h"
#include "customers/CondicionClientes.h"
#include "customers/frmBuscoCli.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "platform/db/conexion.h"
#include "platform/db/sqltexto.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <benchmark/benchmark.h>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {
const int TAMANOS[] = {50000, 500000};
std::unique_ptr<bd::Conexion> bases[2];

// The hexadecimal word of customer i's name, as the databases compute it below.
QString palabra(qint64 i) { return QString::number((i * 2654435761LL) % 4294967296LL, 16); }

bool llenar(bd::Conexion& c, int n)
{
    const bool pg = c.motor() == bd::Motor::PostgreSQL;
    const QString hex1 = pg ? "to_hex((i::bigint * 2654435761) % 4294967296)" : "printf('%x', (i * 2654435761) % 4294967296)";
    const QString hex2 = pg ? "to_hex((i::bigint * 40503) % 4294967296)" : "printf('%x', (i * 40503) % 4294967296)";
    const QString valores = "i, 1, 'Comercial ' || " + hex1 + " || ' Muñoz', " + hex2 + " || ' SRL', 'LIC-' || i";
    const QString insert = "INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre, Cli_FacNombre, Cli_Licencia) ";
    const QString sql = pg ? insert + "SELECT " + valores + " FROM generate_series(1, " + QString::number(n) + ") AS n(i)"
                           : "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + QString::number(n)
                                 + ") " + insert + "SELECT " + valores + " FROM n";
    return c.iniciarTransaccion() && c.ejecutar(sql) && c.confirmar([] { return bd::sinClave(); }) && c.ejecutar("ANALYZE");
}

int filas(bd::Conexion& c, const QString& condicion)
{
    bd::RS rs = c.consultar("SELECT * FROM Clientes WHERE " + condicion + " ORDER BY Cli_Nombre");
    return rs ? rs->RecordCount() : -1;
}

QString comoAntes(const QString& texto)
{
    const QString p = bd::Contiene(texto);
    return "(Cli_Nombre LIKE " + p + " OR Cli_FacNombre LIKE " + p + " OR Cli_Licencia LIKE " + p + ")";
}

// a fragment of one name, or a licence prefix that 111 customers share at either size
QString texto(int caso, int n) { return caso == 0 ? palabra(n / 2 + 7).mid(1, 6) : "lic-" + QString::number(n / 200); }

void buscar(benchmark::State& st, bool indexada)
{
    bd::Conexion& c = *bases[st.range(0)];
    const QString t = texto(int(st.range(1)), TAMANOS[st.range(0)]);
    const QString condicion = indexada ? condcli::CondicionNombres(t, c.motor()) : comoAntes(t);
    int n = 0;
    for (auto _ : st) n = filas(c, condicion);
    st.counters["filas"] = n;
}

void Busqueda_Indexada(benchmark::State& st) { buscar(st, true); }
void Busqueda_SinIndice(benchmark::State& st) { buscar(st, false); }

// Customers as an office's clerks typed them: surnames with and without their accents, in
// capitals or not, a first name or a company's form after them.
const char* const APELLIDOS[] = {
    "González", "Rodríguez", "Gómez", "Fernández", "López", "Díaz", "Martínez", "Pérez", "García", "Sánchez",
    "Romero", "Sosa", "Álvarez", "Torres", "Ruiz", "Ramírez", "Flores", "Acosta", "Benítez", "Medina",
    "Suárez", "Herrera", "Aguirre", "Pereyra", "Gutiérrez", "Giménez", "Molina", "Silva", "Castro", "Rojas",
    "Ortiz", "Núñez", "Luna", "Juárez", "Cabrera", "Ríos", "Ferreyra", "Godoy", "Morales", "Domínguez",
    "Moreno", "Peralta", "Vega", "Carrizo", "Quiroga", "Castillo", "Ledesma", "Muñoz", "Ojeda", "Ponce",
    "Vera", "Vázquez", "Villalba", "Cardozo", "Navarro", "Ramos", "Arias", "Coronel", "Córdoba", "Figueroa",
    "Correa", "Cáceres", "Vargas", "Paz", "Ibáñez", "Iñíguez", "Ñancucheo", "Zapata", "Bustos", "Maldonado"};
const char* const NOMBRES[] = {
    "María", "José", "Juan Carlos", "Ana", "Luis", "Carlos", "Jorge", "Silvia", "Graciela", "Marta",
    "Miguel Ángel", "Héctor", "Norma", "Roberto", "Sofía", "Martín", "Lucía", "Agustín", "Valentina", "Gonzalo",
    "Ramón", "Susana", "Raúl", "Mónica", "Ignacio", "Inés", "Óscar", "Julián", "Estela", "Nicolás"};
const char* const FORMAS[] = {"SRL", "SA", "Hnos.", "e Hijos", "Seguros", "Productores Asesores"};
const int TECLEO_CLIENTES = 500000;
// then short texts whose matches are not among the first names: "ñ", which one customer in
// twenty holds and the names starting with A do not, letters and pairs that nobody holds (an
// apostrophe among them), and a common pair
const char* const TECLEO[] = {"g", "go", "gon", "gonz", "gonzá", "gonzál", "gonzále", "gonzález", "ñ", "w", "xq", "o'", "de", "x", "qw"};

QString nombreCliente(int i, QString* facturacion)
{
    const quint32 h = quint32(i) * 2654435761u;
    const int nApellidos = int(std::size(APELLIDOS)), nNombres = int(std::size(NOMBRES));
    QString apellido = QString::fromUtf8(APELLIDOS[(h >> 7) % nApellidos]);
    const QString nombre = QString::fromUtf8(NOMBRES[(h >> 17) % nNombres]);
    switch ((h >> 3) % 4) {
    case 0: apellido = apellido.toUpper(); break;
    case 1: apellido = apellido.normalized(QString::NormalizationForm_KD).remove(QRegularExpression("\\p{Mn}")); break;
    default: break;
    }
    if ((h >> 25) % 5 == 0) {
        *facturacion = apellido + " " + QString::fromUtf8(FORMAS[(h >> 11) % std::size(FORMAS)]);
        return *facturacion;
    }
    *facturacion = apellido + ", " + nombre;
    return apellido + " " + nombre;
}

bool llenarOficina(bd::Conexion& c, int n)
{
    return c.iniciarTransaccion()
           && banco::insertarFilas(c, "INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre, Cli_FacNombre, Cli_Licencia) VALUES ",
                                   n, [](int i) {
                                       QString fac;
                                       const QString nombre = nombreCliente(i + 1, &fac);
                                       return QString::number(i + 1) + ", 1, " + bd::Texto(nombre) + ", " + bd::Texto(fac)
                                              + ", 'LIC-" + QString::number(i + 1) + "'";
                                   })
           && c.confirmar([] { return bd::sinClave(); })
           // PostgreSQL: settled, as autovacuum leaves a table some time after a load
           && c.ejecutar(c.motor() == bd::Motor::PostgreSQL ? "VACUUM ANALYZE" : "ANALYZE");
}

// One keystroke: the picker opened with the text typed so far, closed as soon as it shows.
void Busqueda_Tecleo(benchmark::State& st)
{
    TextoBuscado = QString::fromUtf8(TECLEO[st.range(0)]);
    int filas = 0;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* w = static_cast<frmBuscoCli*>(f);
        filas = w->grd1->Rows();
        w->cmdCancelar_Click();
    });
    for (auto _ : st) {
        ClienteBuscado = 0;
        ui::Mostrar("frmBuscoCli", ui::Modo::Modal);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::fijarGuionModal(nullptr);
    st.counters["filas"] = filas;
}
} // namespace

// argument: the keystroke, "g" to "gonzález", then "ñ", "w", "xq", "o'", "de", "x" and "qw"
BANCO_MS(Busqueda_Tecleo, 1)->DenseRange(0, int(std::size(TECLEO)) - 1);

namespace {
// A benchmark registered at run time, timed as BANCO_MS times them.
benchmark::internal::Benchmark* registrar(const char* nombre, void (*funcion)(benchmark::State&), int iteraciones)
{
    return benchmark::RegisterBenchmark(nombre, funcion)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iteraciones)
        ->ComputeStatistics("min", banco::minimo);
}

// QEL_BENCH_CARGA=N: N threads that only spin while the benchmarks run (at most
// QEL_BENCH_CARGA_SEGUNDOS, 900 by default), a machine whose every core is busy.
class Carga {
public:
    Carga()
    {
        const int n = qEnvironmentVariableIntValue("QEL_BENCH_CARGA");
        const int segundos = qEnvironmentVariable("QEL_BENCH_CARGA_SEGUNDOS", "900").toInt();
        for (int i = 0; i < n; ++i)
            hilos_.emplace_back([this, segundos] {
                QElapsedTimer t;
                t.start();
                volatile unsigned long x = 0;
                while (!fin_ && t.elapsed() < qint64(segundos) * 1000)
                    for (int k = 0; k < 100000; ++k) x = x + 1;
            });
        if (n > 0) fprintf(stderr, "%d busy threads for at most %d s\n", n, segundos);
    }
    ~Carga()
    {
        fin_ = true;
        for (auto& h : hilos_) h.join();
    }
private:
    std::atomic<bool> fin_{false};
    std::vector<std::thread> hilos_;
};
} // namespace

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "busqueda50k");
    // the connections close before the application goes, however main ends
    struct Cierre {
        ~Cierre() { for (auto& b : bases) b.reset(); }
    } cierre;
    // QEL_BENCH_SOLO_TECLEO=1: only the office's customers, for Busqueda_Tecleo
    const bool soloTecleo = qEnvironmentVariableIntValue("QEL_BENCH_SOLO_TECLEO") == 1;
    for (int k = 0; k < 2 && !soloTecleo; ++k) {
        const QString carpeta = entorno.carpeta() + "/" + QString::number(TAMANOS[k]);
        QDir().mkpath(carpeta);
        bases[k] = std::make_unique<bd::Conexion>(k == 0 ? CadenaConexion : banco::nuevaBase("busqueda500k", carpeta));
        QElapsedTimer t;
        t.start();
        if (!banco::abrir(*bases[k]) || !banco::cargar(*bases[k], [&] { return llenar(*bases[k], TAMANOS[k]); })) return 1;
        fprintf(stderr, "%d customers loaded in %.1f s\n", TAMANOS[k], t.elapsed() / 1000.0);
        for (int caso = 0; caso < 2; ++caso) {
            const QString x = texto(caso, TAMANOS[k]);
            const int a = filas(*bases[k], condcli::CondicionNombres(x, bases[k]->motor())), b = filas(*bases[k], comoAntes(x));
            fprintf(stderr, "  \"%s\": %d rows indexed, %d rows plain\n", qPrintable(x), a, b);
            if (a != b) return 1;
        }
    }
    // the office's customers, for the picker
    const QString carpeta = entorno.carpeta() + "/oficina";
    QDir().mkpath(carpeta);
    bd::Conexion oficina(banco::nuevaBase("busquedaoficina", carpeta));
    QElapsedTimer t;
    t.start();
    if (!banco::abrir(oficina) || !banco::cargar(oficina, [&] { return llenarOficina(oficina, TECLEO_CLIENTES); })) return 1;
    fprintf(stderr, "%d office customers loaded in %.1f s\n", TECLEO_CLIENTES, t.elapsed() / 1000.0);
    CadenaConexion = oficina.cadena();
    // the searches over the generated names exist only when their databases were loaded: with
    // QEL_BENCH_SOLO_TECLEO no filter can reach a database that is not there
    // arguments: size (0: 50,000, 1: 500,000), text (0: name fragment, 1: licence prefix)
    if (!soloTecleo) {
        registrar("Busqueda_Indexada", Busqueda_Indexada, 10)->ArgsProduct({{0, 1}, {0, 1}});
        registrar("Busqueda_SinIndice", Busqueda_SinIndice, 3)->ArgsProduct({{0, 1}, {0, 1}});
    }
    ui::DialogosGuionados cajas;
    {
        Carga carga;
        banco::correr(argc, argv);
    }
    return 0;
}
