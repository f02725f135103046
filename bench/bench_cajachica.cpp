// The petty-cash single-year analysis (every account's year and twelve months, as the window
// computes them) beside one raw grouped SUM of the same figures on plain Qt SQL: 200 accounts,
// 50,000 movements over two years, the later one analysed. Before timing, every cell of the
// window is checked against the account balance of its period.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port QEL_TEST_PG_PORT or 25432).
#include "comun.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "purchases/frmCajaChicaAnalisis.h"
#include "shell/clsNegocios.h"
#include "shell/globales.h"
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <vector>

namespace {
constexpr int CUENTAS = 200;
constexpr int MOVIMIENTOS = 50000;
constexpr int ANO = 2024;
bd::Conexion* cruda = nullptr;
frmCajaChicaAnalisis* ventana = nullptr;

QString consultaCruda()
{
    const QString mes = banco::usaPostgres() ? "EXTRACT(MONTH FROM CC_Fecha)" : "substr(CC_Fecha, 6, 2)";
    return "SELECT CC_Cod, " + mes + " AS Mes, SUM(CASE WHEN CC_EoS = 1 THEN CC_Importe ELSE -CC_Importe END) "
           "FROM CajaChica WHERE CC_Fecha BETWEEN " + bd::Fecha(QDate(ANO, 1, 1)) + " AND " + bd::Fecha(QDate(ANO, 12, 31))
           + " GROUP BY CC_Cod, " + mes;
}

bool llenar()
{
    QRandomGenerator r(42);
    cruda->iniciarTransaccion();
    bool ok = true;
    for (int i = 1; i <= CUENTAS && ok; ++i)
        ok = cruda->ejecutar("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (" + QString::number(i)
                             + ", 'Cuenta " + QString::number(i) + "', 0)");
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO CajaChica (CC_Fecha, CC_Cod, CC_EoS, CC_Importe, CC_FechaIng) VALUES ",
                                    MOVIMIENTOS, [&](int) {
        const QDate f = QDate(ANO - 1, 1, 1).addDays(r.bounded(731));
        return bd::Fecha(f) + ", " + QString::number(r.bounded(1, CUENTAS + 1)) + ", " + QString::number(r.bounded(1, 3)) + ", "
               + QString::number(r.bounded(1, 5000)) + "." + QString::number(r.bounded(100)).rightJustified(2, '0') + ", "
               + bd::Fecha(f);
    });
    ok = ok && cruda->confirmar([] { return bd::sinClave(); });
    if (ok && banco::usaPostgres()) cruda->ejecutar("ANALYZE");
    return ok;
}

// Cells of the window that differ from the account's balance of their period.
int diferencias()
{
    clsNegocios n;
    int mal = 0;
    for (int f = 0; f < ventana->grd1->Rows(); ++f) {
        const int cod = ventana->grd1->celda(f, 0).toInt();
        if (ventana->grd1->celda(f, 2) != n.SaldoCuenta(cod, QDate(ANO, 1, 1), QDate(ANO, 12, 31)).formatoMoneda()) ++mal;
        for (int m = 1; m <= 12; ++m) {
            const QDate d(ANO, m, 1);
            if (ventana->grd1->celda(f, 2 + m) != n.SaldoCuenta(cod, d, d.addMonths(1).addDays(-1)).formatoMoneda()) ++mal;
        }
    }
    return mal;
}

void Ventana_AnalisisUnAno(benchmark::State& st)
{
    for (auto _ : st) ventana->cmdAnalizar_Click();
}

void Raw_SumaAgrupada(benchmark::State& st)
{
    const QString sql = consultaCruda();
    for (auto _ : st) {
        QSqlQuery q(cruda->db());
        if (!q.exec(sql)) st.SkipWithError(qPrintable(q.lastError().text()));
        double total = 0;
        while (q.next()) total += q.value(2).toDouble();
        benchmark::DoNotOptimize(total);
    }
}
} // namespace

BANCO_MS(Ventana_AnalisisUnAno, 5);
BANCO_MS(Raw_SumaAgrupada, 5);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "cajachica");
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c)) return 1;
    cruda = &c;
    if (!banco::cargar(c, llenar)) return 1;
    ui::DialogosGuionados cajas;
    frmCajaChicaAnalisis f;
    ventana = &f;
    f.Form_Load();
    f.txtAno->setText(QString::number(ANO));
    f.cmdAnalizar_Click();
    fprintf(stderr, "accounts %d, cells that differ from the account balance: %d\n", f.grd1->Rows(), diferencias());
    banco::correr(argc, argv, 10);
    ventana = nullptr;
    cruda = nullptr;
    return 0;
}
