// The VAT book export of one company-month of 50,000 vouchers (LibroIVA2 and ExportarExcel)
// beside the same statement run through plain Qt SQL and the same cells written straight with
// libxlsxwriter.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port QEL_TEST_PG_PORT or 25432).
#include "comun.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "sales/clsVentas.h"
#include "shell/Exportar.h"
#include "shell/globales.h"
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {
// Times two ways of turning one month of vouchers into a spreadsheet. main fills the base, runs
// LibroIVA2 once to capture its SQL text, tries both exports, and only then starts the timed runs.
// The order is binding: llenar and the raw export work through the shared connection pointer, and
// the raw export also needs the captured statement. Each timed pass covers the query as well as
// the writing of the file.
constexpr int VOUCHERS = 50000;
const QDate DESDE(2024, 3, 1), HASTA(2024, 3, 31);
bd::Conexion* cruda = nullptr;
QString carpeta;
QString sentencia;   // what LibroIVA2 runs, taken from a first run

bool llenar()
{
    // The fixed seed gives the same sequence of random numbers on each run, so results can be
    // compared between runs.
    QRandomGenerator r(7);
    cruda->iniciarTransaccion();
    bool ok = true;
    for (int c = 1; c <= 2000 && ok; ++c)
        ok = cruda->ejecutar("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Prov) VALUES (" + QString::number(c)
                             + ", 'Cliente " + QString::number(c) + "', 'Cliente', " + QString::number(c % 25) + ")");
    const char* letras[] = {"A", "B", "C"};
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO Ventas (FVen_Fecha, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Empresa,"
                                            " FVen_BaseImponible, FVen_Iva, FVen_Total, FVen_SitIva, FVen_CUIT, FVen_RazSocial,"
                                            " FVen_PV, FVen_TasaIva) VALUES ", VOUCHERS, [&](int i) {
        // bounded excludes its upper limit, so the offset is 0 to 30 and the date stays between
        // DESDE and HASTA. In the same way the customer code below is 1 to 2000, the range
        // inserted above.
        const QDate f = DESDE.addDays(r.bounded(31));
        const int neto = r.bounded(1, 100000);
        // The tax is taken on the whole part of the base, so that the three amounts add up. With
        // neto = 100 the base is 100.50, the tax 21.00 and the total 121.50.
        return bd::Fecha(f) + ", '" + letras[r.bounded(3)] + "', " + QString::number(i + 1) + ", "
               + QString::number(r.bounded(1, 2001)) + ", 1, " + QString::number(neto) + ".50, "
               + QString::number(neto * 0.21, 'f', 2) + ", " + QString::number(neto * 1.21 + 0.5, 'f', 2)
               + ", 1, '20-12345678-9', 'Razon social', 1, 21";
    });
    ok = ok && cruda->confirmar([] { return bd::sinClave(); });
    if (ok && banco::usaPostgres()) cruda->ejecutar("ANALYZE");
    return ok;
}

// The statement through Qt SQL, each value written as the kind it is.
bool exportarCrudo(const QString& ruta)
{
    QSqlQuery q(cruda->db());
    // Has to be set before exec. Rows are read once, in order, so the driver need not keep earlier
    // ones for going back.
    q.setForwardOnly(true);
    // Runs before the workbook is created, so a failed statement leaves nothing to release.
    if (!q.exec(sentencia)) return false;
    lxw_workbook* wb = workbook_new(ruta.toUtf8().constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* fmt = workbook_add_format(wb);
    // A spreadsheet date is stored as a number, and without this format the cell would show that
    // number.
    format_set_num_format(fmt, "dd/mm/yyyy");
    const QSqlRecord rec = q.record();
    for (int c = 0; c < rec.count(); ++c) worksheet_write_string(ws, 0, lxw_col_t(c), rec.fieldName(c).toUtf8().constData(), nullptr);
    // Row 0 holds the field names, so data starts at 1.
    lxw_row_t fila = 1;
    while (q.next()) {
        for (int c = 0; c < rec.count(); ++c) {
            const QVariant v = q.value(c);
            // A null leaves its cell empty, while the column keeps its place.
            if (v.isNull()) continue;
            switch (v.typeId()) {
            case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double:
                worksheet_write_number(ws, fila, lxw_col_t(c), v.toDouble(), nullptr);
                break;
            case QMetaType::QDateTime: case QMetaType::QDate: {
                const QDate d = v.toDate();
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(ws, fila, lxw_col_t(c), &dt, fmt);
                break;
            }
            // Takes the kinds not listed above, so a number the driver delivers as text is written
            // as text.
            default: {
                const QString s = v.toString();
                if (c == 0) {   // SQLite hands the date as text
                    // Keeps only the date part: 2024-03-05 00:00:00 is cut to 2024-03-05. This
                    // relies on the statement returning the date as its first column.
                    const QDate d = QDate::fromString(s.left(10), "yyyy-MM-dd");
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, fila, lxw_col_t(c), &dt, fmt);
                } else {
                    worksheet_write_string(ws, fila, lxw_col_t(c), s.toUtf8().constData(), nullptr);
                }
            }
            }
        }
        ++fila;
    }
    // Closing is what writes the file, so its result decides success. It also frees the workbook
    // with its sheet and format, which must not be used afterwards.
    return workbook_close(wb) == LXW_NO_ERROR;
}

// Builds a new clsVentas and record set on each call, so no rows carry over from one pass to the
// next. A null record set returns false before ExportarExcel is reached.
bool exportarPrograma(const QString& ruta)
{
    clsVentas v;
    bd::RS rs = v.LibroIVA2(DESDE, HASTA, 1, 1);
    return rs && ExportarExcel(rs, ruta);
}

void Programa_LibroIVA2_ExportarExcel(benchmark::State& st)
{
    for (auto _ : st)
        if (!exportarPrograma(carpeta + "/programa.xlsx")) st.SkipWithError("export failed");
}

void Raw_QtSql_libxlsxwriter(benchmark::State& st)
{
    for (auto _ : st)
        if (!exportarCrudo(carpeta + "/crudo.xlsx")) st.SkipWithError("raw export failed");
}
} // namespace

BANCO_MS(Programa_LibroIVA2_ExportarExcel, 2);
BANCO_MS(Raw_QtSql_libxlsxwriter, 2);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "libroiva");
    carpeta = entorno.carpeta();
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c)) return 1;
    // Must come before the load, because llenar takes no argument and writes through this pointer.
    cruda = &c;
    if (!banco::cargar(c, llenar)) return 1;
    ui::DialogosGuionados cajas;
    {
        // the baseline runs the very statement LibroIVA2 builds
        clsVentas v;
        bd::RS rs = v.LibroIVA2(DESDE, HASTA, 1, 1);
        // An empty book would leave both exports with nothing to measure, so it ends the program.
        if (!rs || rs->RecordCount() == 0) {
            fprintf(stderr, "no book\n");
            return 1;
        }
        // Read after the call, since LibroIVA2 is what fills it. The block then releases the
        // record set before timing starts.
        sentencia = v.SqlListado;
    }
    // One untimed export by each route, so that a failure ends the program before any figures are
    // printed.
    if (!exportarPrograma(carpeta + "/programa.xlsx") || !exportarCrudo(carpeta + "/crudo.xlsx")) {
        fprintf(stderr, "an export failed\n");
        return 1;
    }
    banco::correr(argc, argv, 3);
    return 0;
}
