// Inserts and a large get through the data-class frame, beside the same work on raw Qt SQL.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server of tests/peers/pg.sh).
#include "platform/db/migraciones.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int FILAS = 10000;
QTemporaryDir* carpetaBench = nullptr;

QString nuevaBase()
{
    static int n = 0;
    ++n;
    if (qEnvironmentVariable("QEL_BENCH_BACKEND") == "postgres") {
        QString base = QString("qelbench_%1").arg(n);
        bd::Conexion admin("Provider=PostgreSQL;Data Source=127.0.0.1,55432;User Id=postgres;Initial Catalog=postgres");
        admin.abrir();
        admin.ejecutar("DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
        admin.ejecutar("CREATE DATABASE " + base);
        return "Provider=PostgreSQL;Data Source=127.0.0.1,55432;User Id=postgres;Initial Catalog=" + base;
    }
    return "Provider=SQLite;Data Source=" + carpetaBench->path() + QString(";Initial Catalog=b%1").arg(n);
}

void prepararBase()
{
    CadenaConexion = nuevaBase();
    bd::Conexion c(CadenaConexion);
    c.abrir();
    bd::aplicarMigraciones(c);
}

void Frame_Insert(benchmark::State& st)
{
    for (auto _ : st) {
        st.PauseTiming();
        prepararBase();
        clsEmpresa e;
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
        e.conexion().confirmar();
    }
}

void Raw_Insert(benchmark::State& st)
{
    for (auto _ : st) {
        st.PauseTiming();
        prepararBase();
        bd::Conexion c(CadenaConexion);
        c.abrir();
        st.ResumeTiming();
        c.db().transaction();
        QSqlQuery q(c.db());
        q.prepare("INSERT INTO empresa (Emp_Nombre, Emp_Domicilio, Emp_Localidad, Emp_Prov, Emp_CPA, Emp_CUIT, Emp_NRE) VALUES (?,?,?,?,?,?,?)");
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
        c.db().commit();
    }
}

void llenar()
{
    prepararBase();
    clsEmpresa e;
    e.conexion().iniciarTransaccion();
    for (int i = 0; i < FILAS; ++i) {
        e.Nombre = QString("Empresa %1").arg(i);
        e.addEmpresa();
    }
    e.conexion().confirmar();
}

void Frame_Get(benchmark::State& st)
{
    llenar();
    clsEmpresa e;
    for (auto _ : st) {
        bd::RS rs = e.getEmpresa("", "Emp_Id");
        int n = 0;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) n += rs->campo("Emp_Nombre").texto().size();
        benchmark::DoNotOptimize(n);
    }
}

void Raw_Get(benchmark::State& st)
{
    llenar();
    bd::Conexion c(CadenaConexion);
    c.abrir();
    for (auto _ : st) {
        QSqlQuery q(c.db());
        q.setForwardOnly(true);
        q.exec("SELECT * FROM empresa ORDER BY Emp_Id");
        std::vector<QVector<QVariant>> filas;
        int cols = q.record().count();
        while (q.next()) {
            QVector<QVariant> f(cols);
            for (int i = 0; i < cols; ++i) f[i] = q.value(i);
            filas.push_back(std::move(f));
        }
        int n = 0;
        int idx = q.record().indexOf("Emp_Nombre");
        if (idx < 0) idx = q.record().indexOf("emp_nombre");
        for (auto& f : filas) n += f[idx].toString().size();
        benchmark::DoNotOptimize(n);
    }
}
} // namespace

BENCHMARK(Frame_Insert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Raw_Insert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Frame_Get)->Unit(benchmark::kMillisecond);
BENCHMARK(Raw_Get)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    carpetaBench = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
