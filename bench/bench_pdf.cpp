// Voucher PDF export: 1,000 authorised vouchers of three lines exported one file each through
// the export (balances recalculated, the report procedures replaced and the selection read per
// voucher, the company's template drawn, each voucher marked) beside a raw baseline that reads
// the same selection for all of them in one query and draws the same pages with QPdfWriter and
// QPainter, marking them in one statement.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port QEL_TEST_PG_PORT or 25432).
// Run with --benchmark_repetitions and random interleaving (the defaults here); compare medians.
#include "comun.h"
#include "platform/db/sqltexto.h"
#include "platform/informes/barras.h"
#include "platform/informes/informe.h"
#include "platform/ui/dialogos.h"
#include "reports/ExportoFacturaPDF.h"
#include "reports/SesionInformes.h"
#include "sales/clsVentas.h"
#include "shell/globales.h"
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {
constexpr int COMPROBANTES = 1000;
// Tied to the seed in main: three items of 100 plus 21 IVA are what the literal 300, 63 and 363 of
// each voucher add up to, so changing this count means changing those amounts too.
constexpr int LINEAS = 3;
// Borrowed from main, which owns the connection. It is set once the data is in place and cleared
// after the run; the benchmarks use it without a null check.
bd::Conexion* cruda = nullptr;
QString carpetaMes;

// Puts every iteration at the same start, untimed: no voucher marked as printed and no file from
// the previous pass. carpetaMes must be set before this runs, since that folder is deleted with
// all it contains.
void preparar(benchmark::State& st)
{
    st.PauseTiming();
    cruda->ejecutar("UPDATE Ventas SET FVen_Impresa = 0");
    QDir(carpetaMes).removeRecursively();
    st.ResumeTiming();
}

// The rows are built once, ahead of the loop, so reading the list of vouchers stays out of the
// time. The type "A" and point of sale 3 are written here as constants and must match what main
// inserts.
void Export_Pdf1000(benchmark::State& st)
{
    clsVentas ventas;
    QList<exporto_pdf::Fila> filas;
    bd::RS rs = cruda->consultar("SELECT FVen_Id, FVen_Nro, FVen_Fecha, FVen_Cliente FROM Ventas ORDER BY FVen_Id");
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        exporto_pdf::Fila f;
        f.id = rs->campo("FVen_Id").largo();
        f.cte = "FC";
        f.tipo = "A";
        f.pv = "3";
        f.nro = rs->campo("FVen_Nro").texto();
        f.fecha = rs->campo("FVen_Fecha").fecha();
        f.cliente = rs->campo("FVen_Cliente").texto();
        filas << f;
    }
    ui::DialogosGuionados dialogos;
    for (auto _ : st) {
        preparar(st);
        exporto_pdf::ExportoFacturaPDF e(ventas);
        const auto r = e.Exportar(filas);
        // A pass that exported fewer vouchers would look faster than it is, so it counts as an
        // error, with the dialogs' messages as its text. The return is needed because
        // SkipWithError does not leave the loop by itself.
        if (r.exportados.size() != COMPROBANTES) {
            st.SkipWithError(dialogos.mensajes().join(" | ").toUtf8().constData());
            return;
        }
    }
}

void Raw_Pdf1000(benchmark::State& st)
{
    // The loop below starts a new file whenever the id changes, so the rows of a voucher must come
    // together. The replacement needs the exact text of the ORDER BY; if that text differs,
    // replace changes nothing and gives no warning.
    const QString seleccion = exporto_pdf::SeleccionDigital("FVen_Empresa = 1").replace("order by FVen_Fecha, FVen_Nro", "order by FVen_Id");
    const QFont normal("DejaVu Sans", 9), grande("DejaVu Sans", 12, QFont::Bold);
    for (auto _ : st) {
        preparar(st);
        // preparar has just removed the folder. mkdir creates only the last level, so its parent
        // must already exist.
        QDir().mkdir(carpetaMes);
        QSqlQuery q(cruda->db());
        // Has to come before exec. The rows are read once and in order, so the driver need not
        // keep those already passed.
        q.setForwardOnly(true);
        if (!q.exec(seleccion)) {
            st.SkipWithError("query");
            return;
        }
        const QSqlRecord rec = q.record();
        // Positions are looked up once instead of by name on each row. indexOf ignores case, so
        // "Fven_CAE" and "FVen_CAE" find the same column; a missing one gives -1 and its text
        // would come out blank.
        auto col = [&](const char* n) { return rec.indexOf(n); };
        const int cId = col("FVen_Id"), cNro = col("FVen_Nro"), cFecha = col("FVen_Fecha"), cCli = col("FVen_Cliente");
        const int cEmp = col("Emp_Nombre"), cDom = col("Emp_Domicilio"), cCuit = col("Emp_CUIT"), cRaz = col("FVen_RazSocial");
        const int cCuitC = col("FVen_CUIT"), cFacDom = col("Cli_FacDomicilio"), cDesc = col("Item_Desc"), cPrecio = col("Item_Precio");
        const int cTot = col("Item_Total"), cNeto = col("FVen_BaseImponible"), cIva = col("FVen_Iva"), cTotal = col("FVen_Total");
        const int cCae = col("Fven_CAE"), cCB = col("FVen_AFIPCB"), cLey = col("Fven_Leyenda");
        // Declared before the painter so that, on any exit, the painter is destroyed first: it
        // must not outlive the device it draws on.
        std::unique_ptr<QPdfWriter> pdf;
        std::unique_ptr<QPainter> p;
        qint64 actual = -1;
        double y = 0;
        // Must agree with the setResolution call below. At 1200 dots per inch a millimetre is
        // about 47.24 dots, so x = 10 lands at dot 472.
        const double k = 1200 / 25.4;   // dots per millimetre
        auto texto = [&](double x, double yy, const QString& t) { p->drawText(QPointF(x * k, yy * k), t); };
        QString cb;
        // Finishes the open voucher, or does nothing if there is none, as on the first row or an
        // empty result. The captions follow the last item: after three lines y is 89, so they go
        // at 93, 98 and 103 mm and the barcode starts at 115.
        auto cerrar = [&]() {
            if (!p) return;
            texto(125, y + 4, "Neto:");
            texto(125, y + 9, "IVA 21,00 %");
            texto(125, y + 14, "TOTAL:");
            barras::dibujarITF(*p, QRectF(10 * k, (y + 26) * k, 0, 12 * k), barras::MODULO_MM * k, cb);
            p->end();
            p.reset();
            pdf.reset();
        };
        for (; q.next();) {
            const qint64 id = q.value(cId).toLongLong();
            // Each item row repeats the columns of its voucher, so the heading and amounts are
            // drawn only on the first. Starting from -1 makes the first row open a file.
            if (id != actual) {
                cerrar();
                actual = id;
                const QDate fecha = q.value(cFecha).toDate();
                pdf = std::make_unique<QPdfWriter>(carpetaMes + "/" + exporto_pdf::NombreArchivo("FC", "A", 3, q.value(cNro).toLongLong(),
                                                                                                   q.value(cCli).toLongLong(), fecha));
                // Resolution and layout are set before the painter opens the page, and the zero
                // margins make the coordinates count from the edge of the sheet.
                pdf->setResolution(1200);
                pdf->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
                p = std::make_unique<QPainter>(pdf.get());
                p->setFont(grande);
                texto(10, 16, q.value(cEmp).toString());
                texto(120, 16, "FACTURA");
                texto(101, 18, "A");
                p->setFont(normal);
                texto(10, 22, q.value(cDom).toString());
                texto(10, 32, "CUIT: " + q.value(cCuit).toString());
                texto(120, 22, "Punto de Venta: 3");
                texto(180, 22, QString::fromUtf8("N° ") + q.value(cNro).toString());
                texto(120, 28, "Fecha: " + fecha.toString("dd/MM/yyyy"));
                texto(10, 41, QString::fromUtf8("Señor(es): ") + q.value(cRaz).toString());
                texto(135, 41, "CUIT: " + q.value(cCuitC).toString());
                texto(10, 46, "Domicilio: " + q.value(cFacDom).toString());
                texto(10, 61, "Cliente: " + q.value(cCli).toString());
                p->drawLine(QPointF(10 * k, 63 * k), QPointF(200 * k, 63 * k));
                texto(10, 68, QString::fromUtf8("Descripción"));
                y = 74;
                // Kept aside because cerrar draws the barcode when the query has already moved to
                // the next voucher or past the end.
                cb = q.value(cCB).toString();
                texto(155, 114, informes::formatear(bd::Valor(q.value(cNeto)), "moneda"));
                texto(155, 119, informes::formatear(bd::Valor(q.value(cIva)), "moneda"));
                texto(155, 124, informes::formatear(bd::Valor(q.value(cTotal)), "pesos"));
                texto(10, 114, q.value(cLey).toString());
                texto(10, 132, "CAE: " + q.value(cCae).toString());
            }
            texto(10, y, q.value(cDesc).toString());
            texto(130, y, informes::formatear(bd::Valor(q.value(cPrecio)), "moneda"));
            texto(165, y, informes::formatear(bd::Valor(q.value(cTot)), "moneda"));
            y += 5;
        }
        // No change of id follows the last voucher, so it is closed here.
        cerrar();
        cruda->ejecutar("UPDATE Ventas SET FVen_Impresa = 1 WHERE FVen_Empresa = 1");
    }
}
} // namespace

// One iteration already covers the whole set of vouchers, so the count is fixed instead of left
// for the library to work out.
BENCHMARK(Export_Pdf1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Raw_Pdf1000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "pdf");
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c)) return 1;
    RutaAplicacion = entorno.carpeta();
    RutaReportes = QEL_BENCH_REPORTES;
    NombreTipoUsuario = "Operador";
    QDir().mkpath(entorno.carpeta() + "/Facturacion");
    carpetaMes = exporto_pdf::CarpetaMes(QDate::currentDate());
    // Company 1, seller 91 and province 91 are the ids the customers and vouchers below refer to.
    c.ejecutar("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Localidad, Emp_CUIT, Emp_NRE) VALUES "
               "(1, 'Servicios Qel SA', 'Av. Corrientes 1234', 'Buenos Aires', '30-71234567-8', 0)");
    c.ejecutar("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (91, 'Vendedor')");
    c.ejecutar("INSERT INTO Provincias (Prov_Id, Prov_Nombre) VALUES (91, 'Provincia')");
    // A single transaction holds the 5,000 inserts of the loop: 1,000 customers, 1,000 vouchers
    // and 3,000 items.
    c.iniciarTransaccion();
    for (int i = 0; i < COMPROBANTES; ++i) {
        const QString n = QString::number(i + 1), cli = QString::number(1000 + i);
        c.ejecutar("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Vendedor, Cli_TipoIva, Cli_FacProv, Cli_FacDomicilio, Cli_FacCPA, "
                   "Cli_FacLocalidad, Cli_Saldo) VALUES (" + cli + ", 'Cliente " + cli + "', 91, 1, 91, 'Florida 550', 'C1005AAL', 'Centro', 0)");
        c.ejecutar("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_PV, FVen_Empresa, FVen_Fecha, FVen_Cliente, FVen_CondiPago, "
                   "FVen_RazSocial, FVen_CUIT, FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, "
                   "FVen_Iva, FVen_Total, FVen_Automatica, FVen_Impresa, FVen_Impresa2, FVen_Leyenda, FVen_Saldo, FVen_CAE, "
                   "FVen_CAEVto, FVen_AFIPCB, FVen_Anexo) VALUES ('A', " + n + ", 3, 1, " + bd::Fecha(QDate(2026, 3, 1)) + ", " + cli + ", 1, "
                   "'Cliente " + cli + " SA', '30-11111111-2', 1, 1, 91, 300, 21, 63, 363, 0, 0, 0, 'Gracias', 363, "
                   "'71234567890123', " + bd::Fecha(QDate(2026, 3, 11)) + ", '3071234567801000037123456789012320260311', 0)");
        // The highest id is that of the voucher just inserted, as long as ids grow and nothing
        // else writes to Ventas meanwhile. The items need it as their link.
        const QString id = c.valor("SELECT MAX(FVen_Id) FROM Ventas").toString();
        for (int l = 0; l < LINEAS; ++l)
            c.ejecutar("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) "
                       "VALUES (" + id + ", " + cli + ", 'Abono mensual " + QString::number(l) + "', 100, 21, 121, 1)");
    }
    c.confirmar([] { return bd::sinClave(); });
    cruda = &c;
    banco::correr(argc, argv, 5);
    cruda = nullptr;
    return 0;
}
