/*
 * Prepares a fresh SQLite or PostgreSQL database, fills it with generated rows and runs the
 * registered benchmarks on it. Entorno publishes the connection string in CadenaConexion; a main
 * then opens its connection with abrir, loads data through cargar and ends in correr. Bulk rows go
 * through insertarFilas, which opens no transaction of its own. The raw-side helpers take the
 * backend as a flag, and the same flag must go to the insert, its bound values and the reading of
 * its id.
 */
#include "comun.h"
#include "platform/db/conexion.h"
#include "platform/db/migraciones.h"
#include "platform/db/sqltexto.h"
#include "shell/globales.h"
#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>

namespace banco {

// Its result only feeds sinPantalla_, which is declared before app_: members are initialised in
// that order, so the variable is set before QApplication reads it. Moving the member below app_
// would break this.
bool Entorno::sinPantalla() { return qputenv("QT_QPA_PLATFORM", "offscreen"); }

Entorno::Entorno(int& argc, char** argv, const QString& nombre) : sinPantalla_(sinPantalla()), app_(argc, argv)
{
    CadenaConexion = nuevaBase(nombre, dir_.path());
}

bool usaPostgres() { return qEnvironmentVariable("QEL_BENCH_BACKEND") == "postgres"; }

QString cadenaPg(const QString& base)
{
    return "Provider=PostgreSQL;Data Source=127.0.0.1," + qEnvironmentVariable("QEL_TEST_PG_PORT", "25432")
           + ";User Id=postgres;Initial Catalog=" + base;
}

QString localeBasePg()
{
    // the office's own database is made so (the program refuses a new one that does not order
    // Spanish names); QEL_BENCH_PG_LOCALE gives another: a libc one ("C", "es_AR.UTF-8") or an
    // ICU one after "icu:"
    const QString locale = qEnvironmentVariable("QEL_BENCH_PG_LOCALE", "icu:es-AR");
    // mid(4) drops the prefix, so "icu:es-AR" passes on es-AR. Both clauses begin with a space
    // because they are appended to the CREATE DATABASE text.
    if (locale.startsWith("icu:")) return " LOCALE_PROVIDER icu ICU_LOCALE " + bd::Texto(locale.mid(4));
    return " LOCALE " + bd::Texto(locale);
}

QString nuevaBase(const QString& nombre, const QString& carpeta)
{
    if (usaPostgres()) {
        // QEL_BENCH_PG_SUFIJO keeps one developer's run off another's databases on a shared server
        const QString base = "qelbench_" + nombre + qEnvironmentVariable("QEL_BENCH_PG_SUFIJO");
        // Connects to the server's postgres database, since PostgreSQL can't drop the database a
        // session is connected to.
        bd::Conexion admin(cadenaPg("postgres"));
        admin.abrir();
        // FORCE ends sessions still connected to the old database, which would otherwise make the
        // drop fail.
        admin.ejecutar("DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
        // template0 is needed because PostgreSQL accepts an encoding or locale unlike the
        // template's only when copying that one.
        admin.ejecutar("CREATE DATABASE " + base + " TEMPLATE template0 ENCODING 'UTF8'" + localeBasePg());
        return cadenaPg(base);
    }
    return "Provider=SQLite;Data Source=" + qEnvironmentVariable("QEL_BENCH_CARPETA", carpeta) + ";Initial Catalog=bench";
}

void correr(int argc, char** argv, int repeticiones)
{
    std::vector<char*> args{argv[0]};
    // args keeps bare pointers into rep and the two arrays, so all three must outlive the
    // Initialize call.
    QByteArray rep = "--benchmark_repetitions=" + QByteArray::number(repeticiones);
    char mezcla[] = "--benchmark_enable_random_interleaving=true";
    char agregados[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.end(), {rep.data(), mezcla, agregados});
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
}

// v must not be empty: the end iterator would be dereferenced.
double minimo(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

bool abrir(bd::Conexion& c, const std::function<bool()>& poblar)
{
    // a refused schema says why only in its own text (a locale that folds no accented capital)
    QString motivo;
    // Each failing step falls out of the chain to the message below, with motivo taken from the
    // connection or filled in by the migrations; only the last else returns true. An empty poblar
    // is skipped.
    if (!c.abrir()) motivo = c.error().descripcion;
    else if (!bd::aplicarMigraciones(c, &motivo)) {}
    else if (poblar && !poblar()) motivo = c.error().descripcion;
    else return true;
    fprintf(stderr, "no database: %s\n", qPrintable(motivo));
    return false;
}

// c serves only for the error text, so llenar has to write through that same connection for the
// reason to be the right one.
bool cargar(bd::Conexion& c, const std::function<bool()>& llenar)
{
    if (!llenar()) {
        fprintf(stderr, "no data: %s\n", qPrintable(c.error().descripcion));
        return false;
    }
    return true;
}

// Calls fila once for each index in ascending order, so generators that draw random numbers can
// rely on it. 1,200 rows make statements of 500, 500 and 200; zero rows make none and succeed.
// After a failure the earlier statements stay executed unless the caller's transaction is rolled
// back.
bool insertarFilas(bd::Conexion& c, const QString& cabecera, int filas, const std::function<QString(int)>& fila)
{
    for (int i = 0; i < filas;) {
        QStringList valores;
        for (int k = 0; k < 500 && i < filas; ++k, ++i) valores << "(" + fila(i) + ")";
        if (!c.ejecutar(cabecera + valores.join(','))) return false;
    }
    return true;
}

// The upper bound is exclusive, so pesos run from 1 to maxPesos - 1 and maxPesos must exceed 1.
// Padding keeps 7 cents as .07 rather than .7.
QString importe(QRandomGenerator& r, int maxPesos)
{
    return QString::number(r.bounded(1, maxPesos)) + "." + QString::number(r.bounded(100)).rightJustified(2, '0');
}

bool insertarMovimientos(bd::Conexion& c, QRandomGenerator& r, int clientes, int ventas, int pagos, int pendientes)
{
    // Repeated letters weight the draw: A comes up 4 times in 21, X 3 times, B once.
    const QString letras = "AAAABXXXYCZKKLMPQFFGH";
    const QDate base(2020, 1, 1);
    bool ok = insertarFilas(c, "INSERT INTO Ventas (FVen_Cliente, FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Total, FVen_Empresa, "
                               "FVen_PV, FVen_Saldo) VALUES ", ventas, [&](int i) {
        const QChar letra = letras[r.bounded(int(letras.size()))];
        // credit notes mostly negative; the automatic ones positive
        const bool nota = QString("CZMRH").contains(letra);
        // A credit note is negative two times in three; other letters skip that draw.
        const QString total = (nota && r.bounded(3) != 0 ? "-" : "") + importe(r, 5000);
        return QString::number(i % clientes + 1) + ", '" + letra + "', " + QString::number(i + 1) + ", "
               + bd::Fecha(base.addDays(r.bounded(2000))) + ", " + total + ", " + QString::number(r.bounded(1, 11)) + ", 3, 0";
    });
    ok = ok && insertarFilas(c, "INSERT INTO Pagos (Pag_Cliente, Pag_Tipo, Pag_Recibo, Pag_Fecha, Pag_FechaPago, Pag_Importe, "
                                "Pag_Empresa) VALUES ", pagos, [&](int i) {
        const QString fecha = bd::Fecha(base.addDays(r.bounded(2000)));
        // The bound is clientes + 1 because bounded excludes it; without the 1 the last customer
        // would get no receipt.
        return QString::number(r.bounded(1, clientes + 1)) + ", '" + (r.bounded(4) ? "A" : "F") + "', "
               + QString::number(i + 1) + ", " + fecha + ", " + fecha + ", " + importe(r, 8000) + ", "
               + QString::number(r.bounded(1, 11));
    });
    ok = ok && insertarFilas(c, "INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_FechaRec, PagP_Importe, PagP_Empresa, "
                                "PagP_Presup) VALUES ", pendientes, [&](int i) {
        return QString::number(r.bounded(1, clientes + 1)) + ", " + QString::number(i + 1) + ", "
               + bd::Fecha(base.addDays(r.bounded(2000))) + ", " + importe(r, 3000) + ", "
               + QString::number(r.bounded(1, 11)) + ", " + QString::number(r.bounded(2));
    });
    return ok;
}

QString insertVentaCruda(bool pg)
{
    return "INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_CondiPago, FVen_RazSocial, FVen_CUIT, FVen_SitIva, "
           "FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, FVen_Iva, FVen_Total, FVen_Automatica, FVen_Impresa, "
           "FVen_Leyenda, FVen_Banelco, FVen_Saldo, FVen_Empresa, FVen_SaldoCli, FVen_RapiP, FVen_CAE, FVen_CAEVto, FVen_BanelcoCB, "
           "FVen_BanelcoNW, FVen_RapiPNW, FVen_Anexo, FVen_Impresa2, FVen_PV, FVen_AFIPCB, FVen_AFIPNW) VALUES "
           "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)" + QString(pg ? " RETURNING FVen_Id" : "");
}

const char* const INSERT_ITEM_CRUDO =
    "INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) "
    "VALUES (?,?,?,?,?,?,?)";

QVariant fechaCruda(const QDate& d, bool pg)
{
    return pg ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(d.toString("yyyy-MM-dd") + " 00:00:00");
}

QVariant dineroCrudo(const char* s, bool pg) { return pg ? QVariant(QString(s)) : QVariant(QString(s).toDouble()); }

// Call it right after the insert has run. It gives 0 when PostgreSQL returned no row, and reads
// the id before finish discards the result.
qint64 idInsertado(QSqlQuery& q, bool pg)
{
    qint64 id = 0;
    if (pg) {
        if (q.next()) id = q.value(0).toLongLong();
    } else {
        id = q.lastInsertId().toLongLong();
    }
    q.finish();
    return id;
}

// q must hold INSERT_ITEM_CRUDO prepared: positions 0 to 6 follow its column list. Each call
// rebinds all seven, so one query serves line after line.
void insertarLinea(QSqlQuery& q, qint64 factura, int cliente, const QString& desc, const char* precio, const char* iva,
                   const char* total, bool pg)
{
    q.bindValue(0, factura);
    q.bindValue(1, cliente);
    q.bindValue(2, desc);
    q.bindValue(3, dineroCrudo(precio, pg));
    q.bindValue(4, dineroCrudo(iva, pg));
    q.bindValue(5, dineroCrudo(total, pg));
    q.bindValue(6, 1);
    q.exec();
}

} // namespace banco
