// The automatic invoicing run over 10,000 families of three recurring lines each (companies,
// classes, proforma accounts and discounts mixed), beside a raw baseline that writes the same
// headers, lines and family rows with prepared Qt SQL, one transaction per family.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port QEL_TEST_PG_PORT or 25432).
#include "billing/CorridaFacturacion.h"
#include "comun.h"
#include "platform/db/sqltexto.h"
#include "shell/globales.h"
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {
// Invoices the same set of families by two routes and times each. The connection opened in main
// reaches the benchmarks through a file-wide pointer, since their signature takes only the state.
// Both benchmarks empty the invoicing tables off the clock before a pass. The program's route
// reads the customers and proforma lines that poblar stored, while the raw one computes its rows
// from the loop counter and reads none of them. The family count and the company table are shared
// by the seeding and the raw route, so a change there moves both.
constexpr int FAMILIAS = 10000;
bd::Conexion* cruda = nullptr;
const QDate FECHA(2026, 3, 5);
const int EMPRESAS[] = {1, 2, 4, 9, 10, 3, 6, 7, 8};

// Clears only what an invoicing pass writes. Customers, articles and proforma lines stay, so the
// next pass starts from the same input without seeding again.
void vaciar(bd::Conexion& c)
{
    c.ejecutar("DELETE FROM Items");
    c.ejecutar("DELETE FROM Ventas");
    c.ejecutar("DELETE FROM FacturaAutoFamilia");
    c.ejecutar("DELETE FROM FacturaAuto");
}

bool poblar(bd::Conexion& c)
{
    bool ok = c.ejecutar("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
                         "(7, 'Abono', 100, 0, 'Abono mensual', 1), (8, 'Bonif', 0, 0, 'Bonificacion especial', 1), "
                         "(9, 'Extra', 10, 0, 'Servicio extra', 1)");
    for (int e = 1; e <= 10; ++e) ok = ok && c.ejecutar(QString("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (%1, 'E%1')").arg(e));
    // The customers and their proforma lines go in as one transaction, after the articles and
    // companies. The first failed insert clears ok, which ends the loop and skips the commit.
    ok = ok && c.iniciarTransaccion();
    for (int i = 0; i < FAMILIAS && ok; ++i) {
        const int cod = 1000 + i;
        // Each remainder varies one trait of the customer. With i = 5 the code is 1005,
        // Cli_TipoIva is 3, Cli_Negro is 0 and the company is EMPRESAS[5], which is 3. The 9 in
        // the index is the length of that array and must follow it.
        ok = c.ejecutar(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_TipoIva, Cli_Negro, Cli_Empresa, "
                                "Cli_FInstalacion, Cli_CondiPago, Cli_Vendedor, Cli_FacNombre, Cli_Cuit) VALUES "
                                "(%1, 'Cliente %1', 1, %2, %3, %4, %5, 1, 1, 'Razon %1', '20-12345678-9')")
                            .arg(cod).arg(i % 2 ? 3 : 1).arg(i % 7 == 0 ? 1 : 0).arg(EMPRESAS[i % 9])
                            .arg(bd::Fecha(QDate(2020, 1, 1))));
        // The third article rotates with i % 4. When the remainder is 3 it is 9 again, so that
        // family holds two lines of article 9, both at 20.
        const int tercero = i % 4 == 0 ? 20 : i % 4 == 1 ? 25 : i % 4 == 2 ? 8 : 9;
        const int arts[] = {7, 9, tercero};
        for (int a : arts)
            ok = ok && c.ejecutar(QString("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, "
                                          "Pre_Cobrada, Pre_Precio) VALUES (%1, %1, %2, 1, 1, 0, %3)")
                                      .arg(cod).arg(a).arg(a == 7 ? "100.5" : a == 9 ? "20" : "0"));
    }
    ok = ok && c.confirmar([] { return bd::sinClave(); });
    // statistics, as a database in use has them: without them PostgreSQL's generic plans read
    // every customer for each family's lines
    if (ok && banco::usaPostgres()) ok = c.ejecutar("ANALYZE");
    return ok;
}

void Corrida_10000Familias(benchmark::State& st)
{
    for (auto _ : st) {
        st.PauseTiming();
        vaciar(*cruda);
        st.ResumeTiming();
        CorridaFacturacion c;
        CorridaFacturacion::Datos d;
        d.Fecha = FECHA;
        d.Periodo = CorridaFacturacion::Periodo(FECHA);
        d.Detalle = CorridaFacturacion::Leyenda(d.Periodo);
        d.DetalleK = CorridaFacturacion::LeyendaK(d.Periodo);
        // The order matters: Iniciar is tried only once Tomar has succeeded, and Facturar needs
        // both. All three calls are on the clock.
        if (!c.Tomar(nullptr) || !c.Iniciar(d)) { st.SkipWithError("no se pudo iniciar"); return; }
        const CorridaFacturacion::Resultado r = c.Facturar(d);
        // A pass that invoices fewer families would look faster than it is, so any other count is
        // reported as an error instead of a time.
        if (r.Facturadas != FAMILIAS) { st.SkipWithError(qPrintable(QString("facturadas %1").arg(r.Facturadas))); return; }
    }
}

void Cruda_10000Familias(benchmark::State& st)
{
    QSqlDatabase db = cruda->db();
    const bool pg = banco::usaPostgres();
    const QString fam = "INSERT INTO FacturaAutoFamilia (FAF_Corrida, FAF_Periodo, FAF_Tipo, FAF_Familia, FVen_Id) VALUES (?,?,?,?,?)";
    const QVariant fecha = banco::fechaCruda(FECHA, pg);
    // First day of the month before FECHA, which agrees with the febrero/2026 text bound in each
    // header.
    const QVariant periodo = banco::fechaCruda(QDate(2026, 2, 1), pg);
    const QVariant nula = banco::fechaCruda(QDate(1900, 1, 1), pg);
    auto dinero = [&](const char* s) { return banco::dineroCrudo(s, pg); };
    QSqlQuery qc(db), ql(db), qf(db);
    // Prepared once, outside the loop, so the timed part only binds and executes.
    qc.prepare(banco::insertVentaCruda(pg));
    ql.prepare(banco::INSERT_ITEM_CRUDO);
    qf.prepare(fam);
    for (auto _ : st) {
        st.PauseTiming();
        vaciar(*cruda);
        st.ResumeTiming();
        for (int i = 0; i < FAMILIAS; ++i) {
            db.transaction();
            // The order must match the 32 placeholders that the binding loop fills by position.
            // The amounts agree with each other: 21% of 120.5 is 25.305, rounded to 25.31, and the
            // total is 145.81.
            const QVariant vals[] = {"A", i + 1, fecha, 1000 + i, 1, "Razon", "20-12345678-9", 1, 0, 1,
                                     dinero("120.5"), 21.0, dinero("25.31"), dinero("145.81"), 1, 0,
                                     "Mantenimiento Sistema de Seguros - febrero/2026", "", dinero("145.81"), EMPRESAS[i % 9],
                                     dinero("0"), "", "", nula, "", "()", "()", 0, 0, 3, "", ""};
            for (int k = 0; k < 32; ++k) qc.bindValue(k, vals[k]);
            qc.exec();
            // Read right after the header insert, because the lines and the family row below both
            // carry this id.
            const qint64 id = banco::idInsertado(qc, pg);
            for (int l = 0; l < 4; ++l)
                banco::insertarLinea(ql, id, 1000 + i, QString("Abono mensual - Cliente %1").arg(1000 + i), "100.5", "21.11",
                                     "121.61", pg);
            qf.bindValue(0, 1);
            qf.bindValue(1, periodo);
            qf.bindValue(2, 1);
            qf.bindValue(3, 1000 + i);
            qf.bindValue(4, id);
            qf.exec();
            db.commit();
        }
    }
}
} // namespace

BENCHMARK(Corrida_10000Familias)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Cruda_10000Familias)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "factuauto");
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c, [&] { return poblar(c); })) return 1;
    // Set only after the base is open and filled, which is why poblar receives the connection as
    // an argument.
    cruda = &c;
    banco::correr(argc, argv, 3);
    cruda = nullptr;
    return 0;
}
