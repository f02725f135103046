// The long lists of the support, petty-cash, supplier and renewal windows, as a user meets them:
// each window filled from 50,000 rows of its list, timed from the call its button runs until its
// grid holds the rows and has painted them, beside the window's own query run alone through the
// connection layer (its data class, which runs it with bd::Conexion::consultar), with every other
// query its click runs (the cases' counts and types, the petty cash's opening balance). Before timing,
// each window is checked to show every row of its query.
//   calls desk (frmLlamadoConsulta), calls query (frmLlamaAnalisis), cases (frmCasos),
//   petty cash (frmCajaChica), supplier account (frmCuentaProv), renewals (frmRenovaciones)
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port QEL_TEST_PG_PORT or 25432).
#include "comun.h"
#include "platform/db/conexion.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"
#include "platform/ui/temporizador.h"
#include "purchases/clsCajaChica.h"
#include "purchases/clsCompras.h"
#include "purchases/frmCajaChica.h"
#include "purchases/frmCuentaProv.h"
#include "renewals/clsRenovaciones.h"
#include "renewals/frmRenovaciones.h"
#include "shell/globales.h"
#include "support/clsCasos.h"
#include "support/clsLlamados.h"
#include "support/frmCasos.h"
#include "support/frmLlamaAnalisis.h"
#include "support/frmLlamadoConsulta.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {
// The check in main and the timed iterations compare against this count, so whatever llenar
// inserts must pass the filters that abrirVentanas sets; a row outside them makes the run fail.
constexpr int FILAS = 50000;
constexpr int CLIENTES = 1000;
constexpr int USUARIOS = 20;
const QDate ANO_DESDE(2024, 1, 1), ANO_HASTA(2024, 12, 31);
bd::Conexion* cruda = nullptr;

// The calls desk lists from the first of last month to today.
QDate primeroMesPasado()
{
    // Going to day 1 before stepping back keeps the month exact: 31 March becomes 1 March, then 1
    // February, and a day in January gives 1 December of the year before.
    const QDate hoy = reloj::hoy();
    return QDate(hoy.year(), hoy.month(), 1).addMonths(-1);
}

bool llenar()
{
    QRandomGenerator r(11);
    // One transaction holds the whole fill. Once a statement fails, ok turns false, the remaining
    // steps are skipped and nothing is confirmed.
    bool ok = cruda->iniciarTransaccion();
    for (int u = 1; u <= USUARIOS && ok; ++u)
        ok = cruda->ejecutar(QString("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (%1, 'usuario %1', 1)").arg(u));
    ok = ok && cruda->ejecutar("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA')");
    ok = ok && cruda->ejecutar("INSERT INTO Proveedores (Pr_Id, Pr_Nombre, Pr_Provincia) VALUES (1, 'Papelera', 1)");
    for (int t = 1; t <= 5 && ok; ++t)
        ok = cruda->ejecutar(QString("INSERT INTO TipoCaso (TC_Id, TC_Desc) VALUES (%1, 'Tipo %1')").arg(t));
    for (int c = 1; c <= 20 && ok; ++c)
        ok = cruda->ejecutar(QString("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (%1, 'Cuenta %1', 0)").arg(c));
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Tel) VALUES ", CLIENTES,
                                    [](int i) { return QString("%1, 'Cliente %1', 1, '4444-%1'").arg(i + 1); });
    // The + 1 counts both ends: from 1 February to 15 March 2025 daysTo gives 42, dias is 43, and
    // bounded(43) draws offsets 0 to 42, the last being today.
    const int dias = int(primeroMesPasado().daysTo(reloj::hoy())) + 1;
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO Llamados (Ll_Fecha, Ll_Telefono, Ll_Cliente, Ll_Asunto, Ll_Estado, "
                                            "Ll_CierreFecha, Ll_CierreUser, Ll_UserAlta, Ll_Area, Ll_Horario) VALUES ",
                                    FILAS, [&](int i) {
        const QDateTime f(primeroMesPasado().addDays(r.bounded(dias)), QTime(r.bounded(8, 20), r.bounded(60)));
        // The state is 0 or 2 and not 1, because the desk is asked with a first argument of 2,
        // which bench_llamados.cpp pairs with Ll_Estado <> 1; a call in state 1 would go missing
        // from the list.
        return bd::FechaHora(f) + ", '0249-" + QString::number(r.bounded(9999)) + "', " + QString::number(1 + r.bounded(CLIENTES))
               + ", 'Asunto " + QString::number(i) + "', " + (r.bounded(2) ? "0" : "2") + ", " + bd::Fecha(QDate(1900, 1, 1))
               + ", " + QString::number(1 + r.bounded(USUARIOS)) + ", " + QString::number(1 + r.bounded(USUARIOS)) + ", "
               + QString::number(1 + r.bounded(6)) + ", 'mañana'";
    });
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO Casos (Caso_Nombre, Caso_Oficina, Caso_Asunto, Caso_Telefono, Caso_Desc, "
                                            "Caso_Cliente, Caso_Estado, Caso_UserAlta, Caso_FechaAlta, Caso_FechaFin, Caso_Tipo) VALUES ",
                                    FILAS, [&](int i) {
        // 2024 is a leap year, so bounded(366) gives offsets 0 to 365 and reaches 31 December
        // without leaving the year.
        const QDateTime f(ANO_DESDE.addDays(r.bounded(366)), QTime(r.bounded(8, 20), r.bounded(60)));
        return QString("'Nombre %1', 'Oficina', 'Asunto %1', '4444', 'Descripción del caso %1', %2, 1, 'ana', ")
                   .arg(i).arg(1 + r.bounded(CLIENTES))
               + bd::FechaHora(f) + ", " + bd::Fecha(QDate(1900, 1, 1)) + ", " + QString::number(1 + r.bounded(5));
    });
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO CajaChica (CC_Fecha, CC_Cod, CC_EoS, CC_Importe, CC_FechaIng, CC_Detalle, "
                                            "CC_Comprobante) VALUES ",
                                    FILAS, [&](int i) {
        const QDate f = ANO_DESDE.addDays(r.bounded(366));
        return bd::Fecha(f) + ", " + QString::number(1 + r.bounded(20)) + ", " + QString::number(r.bounded(1, 3)) + ", "
               + banco::importe(r, 5000) + ", " + bd::Fecha(f) + ", 'Movimiento " + QString::number(i) + "', '0001-00000001'";
    });
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO Compras (FCom_Tipo, FCom_Nro, FCom_Proveedor, FCom_Fecha, FCom_TasaIva, "
                                            "FCom_BaseImponible, FCom_Iva, FCom_Total, FCom_PosIVA, FCom_Emp) VALUES ",
                                    FILAS, [&](int i) {
        const QDate f = ANO_DESDE.addDays(r.bounded(366));
        // The number is padded to eight digits, so row 42 becomes '0003-00000042', and each
        // purchase has a number of its own under supplier 1.
        return QString("'%1', '0003-%2', 1, ").arg(1 + r.bounded(3)).arg(i, 8, 10, QChar('0')) + bd::Fecha(f) + ", 21, "
               + banco::importe(r, 5000) + ", " + banco::importe(r, 1000) + ", " + banco::importe(r, 6000) + ", '"
               + QString::number(f.month()) + "/2024', 1";
    });
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO Renovaciones (Ren_Cli, Ren_Fecha, Ren_NroCli, Ren_Comentario, Ren_Meses, "
                                            "Ren_FechaAlta, Ren_FechaModi, Ren_UserAlta, Ren_UserModi, Ren_Vto) VALUES ",
                                    FILAS, [&](int i) {
        // Whole division puts four renewals on each date: rows 0 to 3 fall on 1 January 2000 and
        // row 49,999 lands 12,499 days later, in March 2034. Ren_Id in the query settles the order
        // among equal dates.
        const QDate f = QDate(2000, 1, 1).addDays(i / 4);
        return "1, " + bd::Fecha(f) + ", '" + QString::number(i) + "', 'Renovación', 12, " + bd::Fecha(f) + ", " + bd::Fecha(f)
               + ", " + QString::number(1 + r.bounded(USUARIOS)) + ", " + QString::number(1 + r.bounded(USUARIOS)) + ", ' '";
    });
    ok = ok && cruda->confirmar([] { return bd::sinClave(); });
    // PostgreSQL plans with table statistics, which a bulk load leaves stale until ANALYZE runs.
    // Its result is not looked at, so a failure here does not fail the fill.
    if (ok && banco::usaPostgres()) cruda->ejecutar("ANALYZE");
    return ok;
}

// A null recordset counts as 0 rows, so a failed query shows up as a wrong count and not as a
// crash.
int filas(const bd::RS& rs) { return rs ? rs->RecordCount() : 0; }

// Until the view has taken the rows and painted them.
void terminar(ui::Grilla* g)
{
    // repaint() paints before it returns, where update() would only queue the work;
    // processEvents() then handles what the fill left queued, so both fall inside the time
    // measured.
    g->tabla()->viewport()->repaint();
    QApplication::processEvents();
}

// One window of the run: made once, shown, its filters set; llenar runs what its button runs.
struct Lista {
    const char* nombre;
    ui::Formulario* ventana = nullptr;
    ui::Grilla* grilla = nullptr;
    std::function<void()> llenar;
    std::function<bd::RS()> consulta;
};

// Null until abrirVentanas sets them; listas() reads through these pointers, so it must run after
// it.
frmLlamadoConsulta* escritorio = nullptr;
frmLlamaAnalisis* analisis = nullptr;
frmCasos* casos = nullptr;
frmCajaChica* caja = nullptr;
frmCuentaProv* cuenta = nullptr;
frmRenovaciones* renovaciones = nullptr;
std::unique_ptr<clsLlamados> llamados;
std::unique_ptr<clsCasos> casosDatos;
std::unique_ptr<clsCajaChica> cajaDatos;
std::unique_ptr<clsCompras> compras;
std::unique_ptr<clsRenovaciones> renovacionesDatos;

// Shows the window by name and returns it as its own class. A name that gives nothing, or a window
// of another class, makes the cast null and ends the program, so callers use the result unchecked.
template <class T>
T* mostrar(const char* nombre)
{
    auto* f = dynamic_cast<T*>(ui::Mostrar(nombre));
    if (!f) {
        fprintf(stderr, "no window: %s\n", nombre);
        std::exit(1);
    }
    QApplication::processEvents();
    return f;
}

bd::RS consultaEscritorio()
{
    // The six 1s ask for the six areas that llenar draws, and the 0 before the dates stands where
    // bench_llamados.cpp passes the addressee 107, so no addressee narrows the list.
    return llamados->MisLlamados(2, 1, 1, 1, 1, 1, 1, 0, primeroMesPasado(), reloj::hoy(), 0);
}
bd::RS consultaAnalisis()
{
    bool rechazado = false;
    return llamados->ConsultarLlamados(analisis->Condicion(&rechazado), analisis->Orden());
}
// Every query the click runs: the open and closed counts and the case types besides the list.
bd::RS consultaCasos()
{
    bool rechazado = false;
    const QString cond = casos->Condicion(&rechazado);
    benchmark::DoNotOptimize(casosDatos->CasosAbiertos());
    benchmark::DoNotOptimize(casosDatos->CasosCerrados());
    bd::RS rs = casosDatos->getCaso(cond, "Caso_FechaAlta, Caso_Id");
    // The list is already in rs; if the types cannot be read the result turns null, which filas
    // counts as 0 and the row check reports.
    if (!cruda->consultar("SELECT TC_Id, TC_Desc FROM TipoCaso")) return nullptr;
    return rs;
}
// The opening balance besides the movements, as the click reads both.
bd::RS consultaCaja()
{
    benchmark::DoNotOptimize(cajaDatos->SaldoAnterior(ANO_DESDE));
    return cajaDatos->TraerMovimiento(ANO_DESDE, ANO_HASTA, QString(), "CC_Fecha, CC_Id");
}
bd::RS consultaCuenta()
{
    return compras->getFactura("FCom_Proveedor = 1 And FCom_Fecha BETWEEN " + bd::Fecha(ANO_DESDE) + " And " + bd::Fecha(ANO_HASTA)
                                   + "  And FCom_Emp = 1",
                               "FCom_Fecha");
}
bd::RS consultaRenovaciones() { return renovacionesDatos->leoRenovaciones("Ren_Cli = 1", "Ren_Fecha, Ren_Id"); }

void abrirVentanas()
{
    IdUsuario = 1;
    NombreUsuario = "usuario 1";
    escritorio = mostrar<frmLlamadoConsulta>("frmLlamadoConsulta");
    // terminar pumps the event loop inside the timed part, where a running timer could fire and
    // add work that the click does not do.
    escritorio->Timer1->detener();
    analisis = mostrar<frmLlamaAnalisis>("frmLlamaAnalisis");
    analisis->optEstado[0]->setChecked(true);
    for (int i = 1; i <= 6; ++i) analisis->chkArea[i]->setChecked(true);
    casos = mostrar<frmCasos>("frmCasos");
    casos->Timer1->detener();
    caja = mostrar<frmCajaChica>("frmCajaChica");
    caja->fecDesde->setDate(ANO_DESDE);
    caja->fecHasta->setDate(ANO_HASTA);
    cuenta = mostrar<frmCuentaProv>("frmCuentaProv");
    cuenta->txtCodigo->setText("1");
    cuenta->fecDesde->setDate(ANO_DESDE);
    cuenta->fecHasta->setDate(ANO_HASTA);
    // Customer 1, who owns the seeded renewals, is current only while the window opens, and the
    // global is 0 again when the fills run. The window therefore has to take its customer on
    // opening, or the row check fails.
    ClienteActual = 1;
    renovaciones = mostrar<frmRenovaciones>("frmRenovaciones");
    ClienteActual = 0;
    llamados = std::make_unique<clsLlamados>();
    casosDatos = std::make_unique<clsCasos>();
    cajaDatos = std::make_unique<clsCajaChica>();
    compras = std::make_unique<clsCompras>();
    renovacionesDatos = std::make_unique<clsRenovaciones>();
}

std::vector<Lista> listas()
{
    // The lambdas capture nothing and reach the windows through the globals. Two lists go through
    // a real click(), which does nothing on a disabled button; the other four call the window's
    // method directly.
    return {
        {"frmLlamadoConsulta", escritorio, escritorio->grd1, [] { escritorio->cmdBuscar->click(); }, consultaEscritorio},
        {"frmLlamaAnalisis", analisis, analisis->grd1, [] { analisis->cmdBuscar->click(); }, consultaAnalisis},
        {"frmCasos", casos, casos->grd1, [] { casos->Buscar(); }, consultaCasos},
        {"frmCajaChica", caja, caja->grd1, [] { caja->cmdBuscar_Click(); }, consultaCaja},
        {"frmCuentaProv", cuenta, cuenta->grdCC, [] { cuenta->cmdProcesar_Click(); }, consultaCuenta},
        {"frmRenovaciones", renovaciones, renovaciones->grd1, [] { renovaciones->CargarRenovaciones(); }, consultaRenovaciones},
    };
}

const Lista& lista(const char* nombre)
{
    // Built once, on the first call, and kept for the rest of the run, so the benchmarks can only
    // start after abrirVentanas.
    static const std::vector<Lista> todas = listas();
    for (const Lista& l : todas)
        if (qstrcmp(l.nombre, nombre) == 0) return l;
    std::abort();
}

void ventana(benchmark::State& st, const char* nombre)
{
    const Lista& l = lista(nombre);
    for (auto _ : st) {
        l.llenar();
        terminar(l.grilla);
        if (l.grilla->Rows() != FILAS) st.SkipWithError("faltan filas");
    }
}

void consulta(benchmark::State& st, const char* nombre)
{
    const Lista& l = lista(nombre);
    for (auto _ : st)
        if (filas(l.consulta()) != FILAS) st.SkipWithError("faltan filas");
}

} // namespace

// #nombre turns the argument into the text that lista() looks up, which aborts on a name it lacks:
// LISTA(frmCasos) registers ventana/frmCasos and consulta/frmCasos. The last line has no
// semicolon, which the use supplies.
#define LISTA(nombre)                                                                                        \
    BENCHMARK_CAPTURE(ventana, nombre, #nombre)->Unit(benchmark::kMillisecond)->Iterations(3)->ComputeStatistics("min", banco::minimo); \
    BENCHMARK_CAPTURE(consulta, nombre, #nombre)->Unit(benchmark::kMillisecond)->Iterations(3)->ComputeStatistics("min", banco::minimo)

LISTA(frmLlamadoConsulta);
LISTA(frmLlamaAnalisis);
LISTA(frmCasos);
LISTA(frmCajaChica);
LISTA(frmCuentaProv);
LISTA(frmRenovaciones);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "listas_soporte");
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c)) return 1;
    // llenar takes no arguments and works through cruda, so this comes before the fill.
    cruda = &c;
    if (!banco::cargar(c, llenar)) return 1;
    ui::DialogosGuionados cajas;
    abrirVentanas();
    bool completas = true;
    for (const Lista& l : listas()) {
        l.llenar();
        terminar(l.grilla);
        const int enVentana = l.grilla->Rows(), enConsulta = filas(l.consulta());
        fprintf(stderr, "%s: window %d rows, query %d rows\n", l.nombre, enVentana, enConsulta);
        // The loop goes on after a mismatch, so the counts of the six lists are printed before the
        // program gives up.
        completas = completas && enVentana == FILAS && enConsulta == FILAS;
    }
    if (!completas) return 1;
    banco::correr(argc, argv, 10);
    // The data objects go first, then the windows, then the objects waiting in deleteLater(),
    // which no event loop would run any more; the pool is emptied last, once these possible users
    // of its connections are gone.
    llamados.reset();
    casosDatos.reset();
    cajaDatos.reset();
    compras.reset();
    renovacionesDatos.reset();
    ui::DescargarTodas();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bd::pool::vaciar();
    return 0;
}
