// The data-class frame beside the same work on raw Qt SQL: inserts, updates by key, single-row
// gets by key and a large get. The large get has two baselines: a hand-written streaming loop
// that reads the same columns, and a loop that also copies every row into memory first.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port QEL_TEST_PG_PORT or 25432).
// Run with --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true (the
// defaults here) and compare medians.
#include "comun.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include "platform/db/pool.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {
constexpr int FILAS = 10000;
constexpr int LECTURAS = 2000;
const char* const INSERT = "INSERT INTO empresa (Emp_Nombre, Emp_Domicilio, Emp_Localidad, Emp_Prov, Emp_CPA, Emp_CUIT, Emp_NRE) VALUES (?,?,?,?,?,?,?)";
bd::Conexion* cruda = nullptr;   // the raw side's connection, open for the whole run
bd::Conexion* estacion = nullptr;   // the frame's: the workstation's shared connection

using banco::usaPostgres;

void vaciarYLlenar()
{
    QSqlDatabase db = cruda->db();
    QSqlQuery(db).exec("DELETE FROM empresa");
    db.transaction();
    QSqlQuery q(db);
    q.prepare(INSERT);
    for (int i = 0; i < FILAS; ++i) {
        q.bindValue(0, QString("Empresa %1").arg(i));
        q.bindValue(1, "Calle 123");
        q.bindValue(2, "CABA");
        q.bindValue(3, 1);
        q.bindValue(4, "C1000");
        q.bindValue(5, "30-12345678-9");
        q.bindValue(6, 0);
        q.exec();
    }
    db.commit();
}

// Every benchmark starts on a table without the dead rows the earlier ones left (PostgreSQL
// keeps an updated row's old version until a vacuum; SQLite's file keeps free pages).
void vaciarMuertas()
{
    if (!cruda->ejecutar(usaPostgres() ? "VACUUM ANALYZE empresa" : "VACUUM"))
        std::fprintf(stderr, "vacuum: %s\n", qPrintable(cruda->error().descripcion));
}

// The keys of the table's FILAS rows, filling it again when another benchmark changed it.
std::vector<int> claves()
{
    if (cruda->valor("SELECT COUNT(*) FROM empresa").toInt() != FILAS) vaciarYLlenar();
    vaciarMuertas();
    // SQLite counts a vacuum as a change of schema: the frame's connection reads the new one
    // here, as the raw side's, which ran the vacuum, already has
    if (estacion) estacion->valor("SELECT COUNT(*) FROM empresa");
    std::vector<int> r;
    QSqlQuery q(cruda->db());
    q.setForwardOnly(true);
    q.exec("SELECT Emp_Id FROM empresa ORDER BY Emp_Id");
    while (q.next()) r.push_back(q.value(0).toInt());
    return r;
}

void Frame_Insert10k(benchmark::State& st)
{
    vaciarMuertas();
    clsEmpresa e;
    for (auto _ : st) {
        st.PauseTiming();
        // each side empties the table through its own connection, so both start with a warm
        // page cache (SQLite drops a connection's cache when another one writes)
        e.conexion().ejecutar("DELETE FROM empresa");
        st.ResumeTiming();
        e.conexion().iniciarTransaccion();
        for (int i = 0; i < FILAS; ++i) {
            e.Nombre = QString("Empresa %1").arg(i);
            e.Domicilio = "Calle 123";
            e.Localidad = "CABA";
            e.Prov = 1;
            e.CPA = "C1000";
            e.CUIT = "30-12345678-9";
            e.addEmpresa();
        }
        e.conexion().confirmar([] { return bd::sinClave(); });
    }
}

// The key the database gives each row read back, as the frame reads it into the object.
void Raw_Insert10k(benchmark::State& st)
{
    vaciarMuertas();
    const bool pg = usaPostgres();
    QSqlDatabase db = cruda->db();
    for (auto _ : st) {
        st.PauseTiming();
        cruda->ejecutar("DELETE FROM empresa");
        st.ResumeTiming();
        db.transaction();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QString(INSERT) + (pg ? " RETURNING Emp_Id" : ""));
        qint64 claves = 0;
        for (int i = 0; i < FILAS; ++i) {
            q.bindValue(0, QString("Empresa %1").arg(i));
            q.bindValue(1, "Calle 123");
            q.bindValue(2, "CABA");
            q.bindValue(3, 1);
            q.bindValue(4, "C1000");
            q.bindValue(5, "30-12345678-9");
            q.bindValue(6, 0);
            if (q.exec()) claves += banco::idInsertado(q, pg);
        }
        benchmark::DoNotOptimize(claves);
        db.commit();
    }
}

void Frame_Update10k(benchmark::State& st)
{
    const std::vector<int> ks = claves();
    clsEmpresa e;
    int vuelta = 0;
    for (auto _ : st) {
        ++vuelta;
        e.conexion().iniciarTransaccion();
        for (int k : ks) {
            e.Id = k;
            e.Nombre = QString("Empresa %1 v%2").arg(k).arg(vuelta);
            e.Domicilio = "Calle 456";
            e.Localidad = "CABA";
            e.Prov = 1;
            e.CPA = "C1000";
            e.CUIT = "30-12345678-9";
            e.NRE = vuelta;
            e.updateEmpresa();
        }
        e.conexion().confirmar([] { return bd::sinClave(); });
    }
}

void Raw_Update10k(benchmark::State& st)
{
    const std::vector<int> ks = claves();
    QSqlDatabase db = cruda->db();
    int vuelta = 0;
    for (auto _ : st) {
        ++vuelta;
        db.transaction();
        QSqlQuery q(db);
        q.prepare("UPDATE empresa SET Emp_Nombre = ?, Emp_Domicilio = ?, Emp_Localidad = ?, Emp_Prov = ?, Emp_CPA = ?, "
                  "Emp_CUIT = ?, Emp_NRE = ? WHERE Emp_Id = ?");
        for (int k : ks) {
            q.bindValue(0, QString("Empresa %1 v%2").arg(k).arg(vuelta));
            q.bindValue(1, "Calle 456");
            q.bindValue(2, "CABA");
            q.bindValue(3, 1);
            q.bindValue(4, "C1000");
            q.bindValue(5, "30-12345678-9");
            q.bindValue(6, vuelta);
            q.bindValue(7, k);
            // a row gone is told, as the frame tells it
            if (!q.exec() || q.numRowsAffected() != 1) st.SkipWithError("an update failed");
        }
        db.commit();
    }
}

// A caller's get by key: the condition as the windows write it, the row loaded into the
// properties.
void Frame_GetByKey2000(benchmark::State& st)
{
    const std::vector<int> ks = claves();
    clsEmpresa e;
    for (auto _ : st) {
        qint64 n = 0;
        for (int i = 0; i < LECTURAS; ++i) {
            bd::RS rs = e.getEmpresa("Emp_Id = " + QString::number(ks[size_t(i) * 5]), "");
            n += e.Id + e.Nombre.size() + e.Domicilio.size() + e.Localidad.size() + e.Prov + e.CPA.size() + e.CUIT.size() + e.NRE;
        }
        benchmark::DoNotOptimize(n);
    }
}

void Raw_GetByKey2000(benchmark::State& st)
{
    const std::vector<int> ks = claves();
    const bool pg = usaPostgres();
    QSqlQuery q(cruda->db());
    q.setForwardOnly(true);
    q.prepare("SELECT * FROM empresa WHERE Emp_Id = ?");
    // the record and the column positions once for the statement, as a hand-written loop keeps them
    q.bindValue(0, ks[0]);
    q.exec();
    const QSqlRecord r = q.record();
    q.finish();
    const int c[8] = {int(r.indexOf("emp_id")), int(r.indexOf("emp_nombre")), int(r.indexOf("emp_domicilio")),
                      int(r.indexOf("emp_localidad")), int(r.indexOf("emp_prov")), int(r.indexOf("emp_cpa")),
                      int(r.indexOf("emp_cuit")), int(r.indexOf("emp_nre"))};
    for (auto _ : st) {
        qint64 n = 0;
        for (int i = 0; i < LECTURAS; ++i) {
            q.bindValue(0, ks[size_t(i) * 5]);
            q.exec();
            if (q.next())
                n += q.value(c[0]).toInt() + q.value(c[1]).toString().size() + q.value(c[2]).toString().size()
                     + q.value(c[3]).toString().size() + q.value(c[4]).toInt() + q.value(c[5]).toString().size()
                     + q.value(c[6]).toString().size() + q.value(c[7]).toInt();
            // one row and no second: PostgreSQL's end of the result read, as the frame reads it
            // (on SQLite the frame knows the key unique and stops at the row)
            if (pg && q.next()) st.SkipWithError("two rows");
            q.finish();
        }
        benchmark::DoNotOptimize(n);
    }
}

// A window's load and save: the row got by key, two columns changed, the update. The frame
// writes only the changed columns, once it has read them again (locked, on PostgreSQL) and found
// them as loaded. Each save moves the two columns to the other of two values.
QString otroDomicilio(const QString& d) { return d == QLatin1String("Calle 456") ? "Calle 789" : "Calle 456"; }
QString otraLocalidad(const QString& l) { return l == QLatin1String("CABA") ? "La Plata" : "CABA"; }

void Frame_LoadAndSave2000(benchmark::State& st)
{
    const std::vector<int> ks = claves();
    clsEmpresa e;
    for (auto _ : st) {
        int hechas = 0;
        for (int i = 0; i < LECTURAS; ++i) {
            bd::RS rs = e.getEmpresa("Emp_Id = " + QString::number(ks[size_t(i) * 5]), "");
            e.Domicilio = otroDomicilio(e.Domicilio);
            e.Localidad = otraLocalidad(e.Localidad);
            hechas += e.updateEmpresa();
        }
        if (hechas != LECTURAS) st.SkipWithError("a save failed");
    }
}

// The same by hand: the row read by key into variables; at the save, in a transaction, the two
// changed columns read again (locked on PostgreSQL), compared with the loaded values, then
// written, the key bound; every statement prepared once.
void Raw_LoadAndSave2000(benchmark::State& st)
{
    const std::vector<int> ks = claves();
    const bool pg = usaPostgres();
    QSqlDatabase db = cruda->db();
    QSqlQuery get(db), lee(db), escribe(db);
    get.setForwardOnly(true);
    lee.setForwardOnly(true);
    get.prepare("SELECT * FROM empresa WHERE Emp_Id = ?");
    lee.prepare(QString("SELECT Emp_Domicilio, Emp_Localidad FROM empresa WHERE Emp_Id = ?") + (pg ? " FOR UPDATE" : ""));
    escribe.prepare("UPDATE empresa SET Emp_Domicilio = ?, Emp_Localidad = ? WHERE Emp_Id = ?");
    get.bindValue(0, ks[0]);
    get.exec();
    const QSqlRecord r = get.record();
    get.finish();
    const int c[8] = {int(r.indexOf("emp_id")), int(r.indexOf("emp_nombre")), int(r.indexOf("emp_domicilio")),
                      int(r.indexOf("emp_localidad")), int(r.indexOf("emp_prov")), int(r.indexOf("emp_cpa")),
                      int(r.indexOf("emp_cuit")), int(r.indexOf("emp_nre"))};
    for (auto _ : st) {
        int hechas = 0;
        for (int i = 0; i < LECTURAS; ++i) {
            get.bindValue(0, ks[size_t(i) * 5]);
            get.exec();
            if (!get.next()) continue;
            const int id = get.value(c[0]).toInt();
            QString nombre = get.value(c[1]).toString(), domicilio = get.value(c[2]).toString(),
                    localidad = get.value(c[3]).toString();
            int prov = get.value(c[4]).toInt();
            QString cpa = get.value(c[5]).toString(), cuit = get.value(c[6]).toString();
            int nre = get.value(c[7]).toInt();
            if (pg && get.next()) st.SkipWithError("two rows");
            get.finish();
            benchmark::DoNotOptimize(nombre);
            benchmark::DoNotOptimize(prov);
            benchmark::DoNotOptimize(cpa);
            benchmark::DoNotOptimize(cuit);
            benchmark::DoNotOptimize(nre);
            const QString nuevoDomicilio = otroDomicilio(domicilio), nuevaLocalidad = otraLocalidad(localidad);
            db.transaction();
            lee.bindValue(0, id);
            lee.exec();
            bool igual = false;
            if (lee.next()) {
                const QString d = lee.value(0).toString(), l = lee.value(1).toString();
                igual = (d == domicilio || d == nuevoDomicilio) && (l == localidad || l == nuevaLocalidad);
            }
            lee.finish();
            if (!igual) {
                db.rollback();
                continue;
            }
            escribe.bindValue(0, nuevoDomicilio);
            escribe.bindValue(1, nuevaLocalidad);
            escribe.bindValue(2, id);
            if (escribe.exec() && escribe.numRowsAffected() == 1 && db.commit()) ++hechas;
            else db.rollback();
        }
        if (hechas != LECTURAS) st.SkipWithError("a save failed");
    }
}

// The columns every loop below reads, and what it makes of them.
struct Suma {
    qint64 n = 0;
    void fila(int id, const QString& nombre, const QString& domicilio, const QString& localidad, int prov,
              const QString& cpa, const QString& cuit, int nre)
    {
        n += id + nombre.size() + domicilio.size() + localidad.size() + prov + cpa.size() + cuit.size() + nre;
    }
};

void Frame_Get10k(benchmark::State& st)
{
    claves();
    clsEmpresa e;
    for (auto _ : st) {
        Suma s;
        bd::RS rs = e.getEmpresa("", "Emp_Id");
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            s.fila(rs->campo("Emp_Id").entero(), rs->campo("Emp_Nombre").texto(), rs->campo("Emp_Domicilio").texto(),
                   rs->campo("Emp_Localidad").texto(), rs->campo("Emp_Prov").entero(), rs->campo("Emp_CPA").texto(),
                   rs->campo("Emp_CUIT").texto(), rs->campo("Emp_NRE").entero());
        benchmark::DoNotOptimize(s.n);
    }
}

// The baseline: rows read as they arrive, nothing kept.
void Raw_Get10k_Streaming(benchmark::State& st)
{
    claves();
    for (auto _ : st) {
        Suma s;
        QSqlQuery q(cruda->db());
        q.setForwardOnly(true);
        q.exec("SELECT * FROM empresa ORDER BY Emp_Id");
        const QSqlRecord r = q.record();
        const int c[8] = {int(r.indexOf("emp_id")), int(r.indexOf("emp_nombre")), int(r.indexOf("emp_domicilio")),
                          int(r.indexOf("emp_localidad")), int(r.indexOf("emp_prov")), int(r.indexOf("emp_cpa")),
                          int(r.indexOf("emp_cuit")), int(r.indexOf("emp_nre"))};
        while (q.next())
            s.fila(q.value(c[0]).toInt(), q.value(c[1]).toString(), q.value(c[2]).toString(), q.value(c[3]).toString(),
                   q.value(c[4]).toInt(), q.value(c[5]).toString(), q.value(c[6]).toString(), q.value(c[7]).toInt());
        benchmark::DoNotOptimize(s.n);
    }
}

// The older baseline, kept for comparison: every row copied into memory, then read.
void Raw_Get10k_Materialising(benchmark::State& st)
{
    claves();
    for (auto _ : st) {
        Suma s;
        QSqlQuery q(cruda->db());
        q.setForwardOnly(true);
        q.exec("SELECT * FROM empresa ORDER BY Emp_Id");
        const QSqlRecord r = q.record();
        const int cols = r.count();
        std::vector<QVector<QVariant>> filas;
        while (q.next()) {
            QVector<QVariant> f(cols);
            for (int i = 0; i < cols; ++i) f[i] = q.value(i);
            filas.push_back(std::move(f));
        }
        const int c[8] = {int(r.indexOf("emp_id")), int(r.indexOf("emp_nombre")), int(r.indexOf("emp_domicilio")),
                          int(r.indexOf("emp_localidad")), int(r.indexOf("emp_prov")), int(r.indexOf("emp_cpa")),
                          int(r.indexOf("emp_cuit")), int(r.indexOf("emp_nre"))};
        for (const auto& f : filas)
            s.fila(f[c[0]].toInt(), f[c[1]].toString(), f[c[2]].toString(), f[c[3]].toString(), f[c[4]].toInt(),
                   f[c[5]].toString(), f[c[6]].toString(), f[c[7]].toInt());
        benchmark::DoNotOptimize(s.n);
    }
}
} // namespace

BENCHMARK(Frame_Insert10k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Raw_Insert10k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Frame_Update10k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Raw_Update10k)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Frame_GetByKey2000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Raw_GetByKey2000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Frame_LoadAndSave2000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Raw_LoadAndSave2000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Frame_Get10k)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Raw_Get10k_Streaming)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Raw_Get10k_Materialising)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "marco");
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c)) return 1;
    cruda = &c;
    // the workstation's shared connection, open for the whole run as the program opens it at its
    // start: the frame's objects take it as the raw loops take theirs, so neither side's timed
    // loop pays for opening a connection
    std::unique_ptr<bd::Conexion> e = bd::pool::deLaEstacion(CadenaConexion);
    if (!e->abierta()) {
        std::fprintf(stderr, "%s\n", qPrintable(e->error().descripcion));
        return 1;
    }
    estacion = e.get();
    banco::correr(argc, argv);
    estacion = nullptr;
    bd::pool::devolver(std::move(e));
    cruda = nullptr;
    return 0;
}
