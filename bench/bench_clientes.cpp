// The customer display query over 10,000 customers and 20,000 billing lines, beside a raw Qt
// SQL loop over the same joins whose subscription column comes from one grouped pass over the
// billing lines instead of a lookup per customer. Every row's 52 values are read on both sides.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port QEL_TEST_PG_PORT or 25432).
// Run with --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true (the
// defaults here) and compare medians.
#include "comun.h"
#include "customers/clsClientes.h"
#include "platform/db/sqltexto.h"
#include "shell/globales.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {
constexpr int CLIENTES = 10000;
constexpr int LINEAS = 20000;
bd::Conexion* cruda = nullptr;   // the raw side's connection, open for the whole run

using banco::usaPostgres;

bool llenar(bd::Conexion& c)
{
    for (const char* t : {"Provincias", "Despacho", "Vendedor", "Zonas", "Usuarios", "empresa"})
        if (!c.ejecutar(QString("DELETE FROM ") + t)) return false;
    const QStringList catalogos{
        "INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (1, 'Buenos Aires')",
        "INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (2, 'Córdoba')",
        "INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo')",
        "INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Juan')",
        "INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Norte')",
        "INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (1, 'ana')",
        "INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (2, 'beto')",
        "INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA')",
    };
    for (const QString& s : catalogos)
        if (!c.ejecutar(s)) return false;

    QSqlDatabase db = c.db();
    db.transaction();
    QSqlQuery q(db);
    q.prepare("INSERT INTO Clientes (Cli_Cod, Cli_Estado, Cli_Nombre, Cli_Domicilio, Cli_CPA, Cli_Localidad, Cli_Prov, "
              "Cli_Tel, Cli_Email, Cli_Licencia, Cli_Imputacion, Cli_CondiPago, Cli_FacNombre, Cli_CUIT, Cli_TipoIva, "
              "Cli_FacDomicilio, Cli_FacLocalidad, Cli_FacProv, Cli_Despacho, Cli_Etiqueta, Cli_Tarjeta, Cli_FInstalacion, "
              "Cli_FUltInst, Cli_Migracion, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_FechaAlta, Cli_FechaModi, "
              "Cli_UserAlta, Cli_UserModi, Cli_Observaciones, Cli_Negro, Cli_TipoAbo, Cli_Empresa, Cli_EstVisita, "
              "Cli_MailDeuda, Cli_CantPuestos, Cli_Nube, Cli_PT) VALUES "
              "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const bool pg = usaPostgres();
    auto fecha = [&](const QDate& d) { return pg ? QVariant(d.startOfDay()) : QVariant(d.toString("yyyy-MM-dd 00:00:00")); };
    for (int i = 1; i <= CLIENTES; ++i) {
        const QVariantList v{
            i, 1 + i % 3, QString("Cliente %1 Muñoz").arg(i), "Av. Siempreviva 742", "C1000", "CABA", 1,
            "011-4555-1234", QString("cliente%1@ejemplo.com.ar").arg(i), QString("LIC%1").arg(i), 10, 1,
            QString("Facturación %1 SRL").arg(i), "30-12345678-9", 1, "Av. Siempreviva 742", "CABA", 2, 1, 0, 1,
            fecha(QDate(1975 + i % 50, 1 + i % 12, 1)), fecha(QDate(2020, 1, 1)), fecha(QDate(1979 + i % 45, 6, 1)),
            1, 1, 1 + i % 2, fecha(QDate(2015, 3, 1)), fecha(QDate(2024, 3, 1)), 1, 2,
            "Observaciones del cliente, varias palabras", 0, i % 5, 1, 0, 1, 3, i % 2, 0};
        for (int k = 0; k < v.size(); ++k) q.bindValue(k, v[k]);
        if (!q.exec()) return false;
    }
    // three customers in four are billed or served by some line
    std::mt19937 azar(42);
    std::uniform_int_distribution<int> familia(1, CLIENTES / 2), servido(1, CLIENTES);
    QSqlQuery p(db);
    p.prepare("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos) VALUES (?,?,1,1)");
    for (int i = 0; i < LINEAS; ++i) {
        const int f = familia(azar);
        p.bindValue(0, f);
        p.bindValue(1, i % 2 ? f : servido(azar));
        if (!p.exec()) return false;
    }
    if (!db.commit()) return false;
    return c.ejecutar("ANALYZE");
}

// What each loop makes of a row's values, so both sides read every one.
struct Suma {
    qint64 n = 0;
    void texto(const QString& s) { n += s.size(); }
    void entero(qint64 v) { n += v; }
};

// Argument 0: no condition, every customer. Argument 1: a condition that every customer meets,
// so the query looks each customer's subscription up on its own.
void Frame_LeoClientes(benchmark::State& st)
{
    clsClientes c;
    const QString condicion = st.range(0) ? "Cli_Cod > 0" : "";
    for (auto _ : st) {
        Suma s;
        bd::RS rs = c.LeoClientes(condicion, "Cli_Cod", 0, 0);
        if (!rs || rs->RecordCount() != CLIENTES) { st.SkipWithError("LeoClientes"); return; }
        const int n = rs->cantidadCampos();
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            for (int i = 0; i < n; ++i) s.texto(rs->campo(i).texto());
        benchmark::DoNotOptimize(s.n);
    }
}

// The same joins and columns; the subscription is the smallest line per customer, gathered in
// one grouped pass over the lines (as family and as served customer). With correlacionada it is
// the display query's own lookup per customer instead, to tell the cost of the lookup from the
// cost of the record set.
QString sqlCruda(bool correlacionada = false)
{
    const QString desde = bd::Fecha(QDate(1980, 1, 1)), nula = bd::Fecha(QDate(1900, 1, 1));
    auto temprana = [&](const QString& col) {
        return ",CASE WHEN " + col + " < " + desde + " THEN " + nula + " ELSE " + col + " END AS " + col + " ";
    };
    return "SELECT Cli_Cod, Est_Desc, Cli_Nombre, Cli_Domicilio, Cli_CPA, Cli_Localidad, Provincias.Prov_Nombre as Prov1, "
           "Cli_Tel, Cli_Fax, Cli_Celular, Cli_Email, Cli_Licencia, Impu_Desc, CP_Desc, Cli_FacNombre, Cli_Negro, "
           "Cli_CUIT, Iva_Desc, Cli_FacDomicilio, Cli_FacCPA, Cli_FacLocalidad, ProCom.Prov_Nombre as Prov2, "
           "Desp_Desc, Cli_Etiqueta, Tarj_Desc, Cli_NroTarjeta, COALESCE(Cli_Nube,0) as Nube, Cli_PT "
           + temprana("Cli_FInstalacion") + temprana("Cli_FUltInst") + temprana("Cli_Migracion")
           + ",Cli_Equipo, Ven_Desc, Zona_Desc, Cli_Interfaces, Ver_Desc, "
             "Cli_FechaAlta, Cli_FechaModi, Usuarios.User_Nombre as UAlta, UserModi.User_Nombre as UModi, "
             "Cli_Observaciones, Cli_TipoAbo, Cli_Empresa, Emp_Nombre, "
             "Cli_EstVisita, VCli_Desc, Cli_MailDeuda, Cli_HorarioAtencion, Cli_CantPuestos, Cli_EmailFac, "
             + QString(correlacionada ? "(SELECT Min(Pre_Id) FROM Prefacturas WHERE Pre_Familia = Cli_Cod OR Pre_Cliente = Cli_Cod)" : "Ab.Minimo")
           + " as Abonado, Cli_TipoIva "
             "FROM Clientes "
             "INNER JOIN Estado on Cli_Estado = Est_Id "
             "INNER JOIN Provincias on Cli_Prov = Provincias.Prov_Id "
             "INNER JOIN Imputacion on Cli_Imputacion = Impu_Id "
             "INNER JOIN CondiPago on Cli_CondiPago = CP_Id "
             "INNER JOIN IVA on Cli_TipoIva = Iva_Id "
             "INNER JOIN Provincias as ProCom on Cli_FacProv = ProCom.Prov_Id "
             "INNER JOIN Despacho on Cli_Despacho = Desp_Id "
             "INNER JOIN Tarjetas on Cli_Tarjeta = Tarj_Id "
             "INNER JOIN Vendedor on Cli_Vendedor = Ven_Id "
             "INNER JOIN Zonas on Cli_Zona = Zona_Id "
             "INNER JOIN Version on Cli_Version = Ver_Id "
             "INNER JOIN Usuarios on Cli_UserAlta = Usuarios.User_Id "
             "INNER JOIN Empresa on Cli_Empresa = Emp_Id "
             "LEFT JOIN VClientes on Cli_EstVisita = VCli_Cod "
             "LEFT JOIN Usuarios as UserModi on Cli_UserModi = UserModi.User_Id "
           + QString(correlacionada ? "" :
             "LEFT JOIN (SELECT Cli AS AbCli, MIN(Id) AS Minimo FROM ("
             "SELECT Pre_Familia AS Cli, Pre_Id AS Id FROM Prefacturas UNION ALL "
             "SELECT Pre_Cliente, Pre_Id FROM Prefacturas) Todas GROUP BY Cli) Ab ON Ab.AbCli = Cli_Cod ")
           + "ORDER BY Cli_Cod";
}

// The baseline (argument 0): rows read as they arrive, nothing kept. Argument 1: the same loop
// over the display query's lookup per customer.
void Raw_LeoClientes_Streaming(benchmark::State& st)
{
    const QString sql = sqlCruda(st.range(0));
    for (auto _ : st) {
        Suma s;
        QSqlQuery q(cruda->db());
        q.setForwardOnly(true);
        if (!q.exec(sql)) { st.SkipWithError(q.lastError().text().toUtf8().constData()); return; }
        const int n = q.record().count();
        int filas = 0;
        while (q.next()) {
            ++filas;
            for (int i = 0; i < n; ++i) s.texto(q.value(i).toString());
        }
        if (filas != CLIENTES) { st.SkipWithError("filas"); return; }
        benchmark::DoNotOptimize(s.n);
    }
}

// The same, every row copied into memory first, then read, as a record set does.
void Raw_LeoClientes_Materialising(benchmark::State& st)
{
    const QString sql = sqlCruda();
    for (auto _ : st) {
        Suma s;
        QSqlQuery q(cruda->db());
        q.setForwardOnly(true);
        if (!q.exec(sql)) { st.SkipWithError(q.lastError().text().toUtf8().constData()); return; }
        const int n = q.record().count();
        std::vector<QVector<QVariant>> filas;
        while (q.next()) {
            QVector<QVariant> f(n);
            for (int i = 0; i < n; ++i) f[i] = q.value(i);
            filas.push_back(std::move(f));
        }
        for (const auto& f : filas)
            for (const QVariant& v : f) s.texto(v.toString());
        benchmark::DoNotOptimize(s.n);
    }
}

// Only the subscribed customers: the filter runs the per-customer lookup a second time.
void Frame_LeoClientes_Abonados(benchmark::State& st)
{
    clsClientes c;
    for (auto _ : st) {
        bd::RS rs = c.LeoClientes("", "Cli_Cod", 1, 0);
        if (!rs) { st.SkipWithError("LeoClientes"); return; }
        benchmark::DoNotOptimize(rs->RecordCount());
    }
}
} // namespace

BENCHMARK(Frame_LeoClientes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Raw_LeoClientes_Streaming)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Raw_LeoClientes_Materialising)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Frame_LeoClientes_Abonados)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "clientes");
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c, [&] { return llenar(c); })) return 1;
    cruda = &c;
    banco::correr(argc, argv);
    cruda = nullptr;
    return 0;
}
