// Issuing vouchers: 1,000 vouchers of five lines through the store (one transaction each, the
// number drawn inside it under the sequence's lock) beside the same rows written with raw Qt
// SQL, one transaction each, the number given.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1:55432).
// Run with --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true (the
// defaults here) and compare medians.
#include "comun.h"
#include "platform/db/migraciones.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int COMPROBANTES = 1000;
constexpr int LINEAS = 5;
bd::Conexion* cruda = nullptr;

using banco::usaPostgres;

void vaciar(bd::Conexion& c)
{
    c.ejecutar("DELETE FROM Items");
    c.ejecutar("DELETE FROM Ventas");
}

void Store_Issue1000(benchmark::State& st)
{
    clsVentas v;
    std::vector<clsVentas::LineaComprobante> ls(LINEAS);
    for (int i = 0; i < LINEAS; ++i) {
        ls[size_t(i)].Desc = QString("Abono mensual %1").arg(i);
        ls[size_t(i)].Precio = Moneda::desdeTexto("100");
        ls[size_t(i)].IVA = Moneda::desdeTexto("21");
        ls[size_t(i)].Total = Moneda::desdeTexto("121");
    }
    for (auto _ : st) {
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
            const clsVentas::Grabacion g = v.GrabarComprobante(ls, std::nullopt, clsVentas::Numeracion::Sorteado);
            if (!g.ok()) { st.SkipWithError(g.mensaje.toUtf8().constData()); return; }
        }
    }
}

void Raw_Issue1000(benchmark::State& st)
{
    QSqlDatabase db = cruda->db();
    const bool pg = usaPostgres();
    const QString cab =
        "INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_CondiPago, FVen_RazSocial, FVen_CUIT, FVen_SitIva, "
        "FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, FVen_Iva, FVen_Total, FVen_Automatica, FVen_Impresa, "
        "FVen_Leyenda, FVen_Banelco, FVen_Saldo, FVen_Empresa, FVen_SaldoCli, FVen_RapiP, FVen_CAE, FVen_CAEVto, FVen_BanelcoCB, "
        "FVen_BanelcoNW, FVen_RapiPNW, FVen_Anexo, FVen_Impresa2, FVen_PV, FVen_AFIPCB, FVen_AFIPNW) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)" + QString(pg ? " RETURNING FVen_Id" : "");
    const QString lin = "INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) "
                        "VALUES (?,?,?,?,?,?,?)";
    const QVariant fecha = pg ? QVariant(QDateTime(QDate(2026, 3, 15), QTime(0, 0))) : QVariant("2026-03-15 00:00:00");
    const QVariant nula = pg ? QVariant(QDateTime(QDate(1900, 1, 1), QTime(0, 0))) : QVariant("1900-01-01 00:00:00");
    auto dinero = [&](const char* s) { return pg ? QVariant(QString(s)) : QVariant(QString(s).toDouble()); };
    QSqlQuery qc(db), ql(db);
    qc.prepare(cab);
    ql.prepare(lin);
    for (auto _ : st) {
        st.PauseTiming();
        vaciar(*cruda);
        st.ResumeTiming();
        for (int i = 0; i < COMPROBANTES; ++i) {
            db.transaction();
            const QVariant vals[] = {"A", i + 1, fecha, 1000 + i, 0, "Cliente de prueba", "30-12345678-9", 1, 0, 0,
                                     dinero("500"), 21.0, dinero("105"), dinero("605"), 0, 0, "Gracias", "", dinero("0"), 1,
                                     dinero("0"), "", "", nula, "", "", "", 0, 0, 3, "", ""};
            for (int k = 0; k < 32; ++k) qc.bindValue(k, vals[k]);
            qc.exec();
            qint64 id = 0;
            if (pg) {
                if (qc.next()) id = qc.value(0).toLongLong();
            } else {
                id = qc.lastInsertId().toLongLong();
            }
            qc.finish();
            for (int l = 0; l < LINEAS; ++l) {
                ql.bindValue(0, id);
                ql.bindValue(1, 0);
                ql.bindValue(2, QString("Abono mensual %1").arg(l));
                ql.bindValue(3, dinero("100"));
                ql.bindValue(4, dinero("21"));
                ql.bindValue(5, dinero("121"));
                ql.bindValue(6, 1);
                ql.exec();
            }
            db.commit();
        }
    }
}
} // namespace

BENCHMARK(Store_Issue1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Raw_Issue1000)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    CadenaConexion = banco::nuevaBase("comprobantes", dir.path());
    bd::Conexion c(CadenaConexion);
    if (!c.abrir() || !bd::aplicarMigraciones(c)) {
        fprintf(stderr, "no database: %s\n", qPrintable(c.error().descripcion));
        return 1;
    }
    cruda = &c;
    banco::correr(argc, argv);
    cruda = nullptr;
    return 0;
}
