// The "Facturas" run of the migration window over a 50,000-record Factu.txt beside a raw
// baseline: the same reader, one prepared INSERT of the same columns, one transaction.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port QEL_TEST_PG_PORT or 55432).
#include "comun.h"
#include "platform/ui/dialogos.h"
#include "shell/globales.h"
#include "tools/LectorMigra.h"
#include "tools/MigraDatos.h"
#include <QFile>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {
constexpr int REGISTROS = 50000;
bd::Conexion* cruda = nullptr;
QString carpeta;

bool escribirFactu()
{
    QFile f(carpeta + "/Factu.txt");
    if (!f.open(QIODevice::WriteOnly)) return false;
    const char* tipos[] = {"A", "B", "C", "X", "Z", "F", "H", "c"};
    for (int i = 0; i < REGISTROS; ++i) {
        const QString base = QString::number(100 + i % 900) + "." + QString::number(i % 100).rightJustified(2, '0');
        const QString total = QString::number((100 + i % 900) * 1.21, 'f', 2);
        const QString linea = QString("\"%1\",%2,2023%3%4,%5,%6,0,0,0,1,\"Cliente %5\",\"20-12345678-6\",1,0,%7,%8,5,0,0,0,0,0,4,0\r\n")
                                  .arg(tipos[i % 8]).arg(i + 1).arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0'))
                                  .arg(1 + i % 3000).arg(total, base).arg(i % 5 == 0 ? "1" : "0");
        f.write(linea.toLatin1());
    }
    return true;
}

void limpiar()
{
    cruda->ejecutar("DELETE FROM Ventas");
    cruda->ejecutar("DELETE FROM LogMantenimientoD");
    cruda->ejecutar("DELETE FROM LogMantenimiento");
}

void Migra_Facturas(benchmark::State& st)
{
    migra::MigraDatos m;
    m.carpeta = carpeta;
    for (auto _ : st) {
        st.PauseTiming();
        limpiar();
        st.ResumeTiming();
        const migra::Resultado r = m.Facturas();
        if (!r.ok || r.conteo.escritos != REGISTROS) st.SkipWithError(qPrintable(r.mensaje));
    }
}

void Raw_LectorEInsertPreparado(benchmark::State& st)
{
    for (auto _ : st) {
        st.PauseTiming();
        limpiar();
        st.ResumeTiming();
        migra::LectorSecuencial l(carpeta + "/Factu.txt");
        cruda->db().transaction();
        QSqlQuery q(cruda->db());
        // the same row the run writes: every column of the voucher, the key read back
        const bool pg = banco::usaPostgres();
        q.prepare("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_CondiPago, FVen_RazSocial, "
                  "FVen_CUIT, FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, FVen_Iva, "
                  "FVen_Total, FVen_Automatica, FVen_Impresa, FVen_Leyenda, FVen_Banelco, FVen_Saldo, FVen_Empresa, "
                  "FVen_SaldoCli, FVen_RapiP, FVen_CAE, FVen_CAEVto, FVen_BanelcoCB, FVen_BanelcoNW, FVen_RapiPNW, "
                  "FVen_Anexo, FVen_Impresa2, FVen_PV, FVen_AFIPCB, FVen_AFIPNW) VALUES "
                  "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"
                  + QString(pg ? " RETURNING FVen_Id" : ""));
        const QDateTime cero(QDate(1899, 12, 30), QTime(0, 0));
        QStringList c;
        while (!l.fin() && l.leer(23, &c)) {
            double t = c[4].toDouble(), b = c[13].toDouble();
            double iva = t - b;
            if (migra::MigraDatos::esNotaCredito(c[0])) { t = -std::fabs(t); b = -std::fabs(b); iva = -std::fabs(iva); }
            const QVariantList v = {c[0], c[1].toInt(), QDateTime(QDate::fromString(c[2], "yyyyMMdd"), QTime(0, 0)), c[3].toInt(),
                                    c[8].toInt(), c[9], c[10].left(13), c[11].toInt(), c[21].toInt(), c[15].toInt(), b,
                                    migra::MigraDatos::tasaIva(t, b), iva, t, 0, 1, "", "", 0, 0, 0, "", "", cero, "", "", "",
                                    0, 0, 0, "", ""};
            for (int i = 0; i < v.size(); ++i) q.bindValue(i, v[i]);
            if (!q.exec()) st.SkipWithError(qPrintable(q.lastError().text()));
            qint64 id = pg ? (q.next() ? q.value(0).toLongLong() : 0) : q.lastInsertId().toLongLong();
            benchmark::DoNotOptimize(id);
        }
        cruda->db().commit();
    }
}
} // namespace

BANCO_MS(Migra_Facturas, 1);
BANCO_MS(Raw_LectorEInsertPreparado, 1);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "migracion");
    carpeta = entorno.carpeta();
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c, [&] { return escribirFactu(); })) return 1;
    cruda = &c;
    ui::DialogosGuionados cajas;
    banco::correr(argc, argv, 3);
    cruda = nullptr;
    return 0;
}
