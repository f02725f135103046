// Booking a 10,000-line RapiPago collection file (reading it, looking up its customers, the
// duplicate test under the network's lock and one receipt per line) beside a raw baseline that
// parses the same file and inserts its rows with one prepared statement in one transaction.
// Before each timed run the receipts are emptied, so both sides write every line.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port QEL_TEST_PG_PORT or 25432).
#include "comun.h"
#include "collections/ImportoRapipago.h"
#include "collections/clsPagos.h"
#include "platform/ui/dialogos.h"
#include "shell/globales.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <algorithm>

namespace {
constexpr int CLIENTES = 10000;
constexpr int LINEAS = 10000;
// Borrowed from main, which owns the connection: set before llenar runs, because llenar writes
// through it, and cleared before that connection is destroyed.
bd::Conexion* cruda = nullptr;
QString carpeta;
const QString kArchivo = "cobros.txt";

// Builds the file in memory as fixed-width records between a header and a trailer. The raw side
// reads the fields back by offset, so a change of width here must be repeated there.
bool escribirArchivo()
{
    QByteArray datos = "00000000QEL SOFTWARE SRL  Cobranzas\r\n";
    qint64 total = 0;
    for (int i = 0; i < LINEAS; ++i) {
        const qint64 centavos = 1000 + (i * 37) % 500000;
        total += centavos;
        // With as many lines as customers the quotient stays 0 and each line falls on the same
        // day. Were LINEAS raised, a customer's second line would move to the next day, so
        // customer and date would still not repeat together.
        const QByteArray fecha = QDate(2024, 5, 1).addDays(i / CLIENTES).toString("yyyyMMdd").toLatin1();
        // For i = 1 the amount is 1000 + 37 = 1037 and the record reads 20240501, 000000000001037,
        // 4321, 00001037, 20240531, 00000002, 07: the first amount starts at offset 8 and the
        // customer at offset 43.
        datos += fecha + QByteArray::number(centavos).rightJustified(15, '0') + "4321"
                 + QByteArray::number(centavos).rightJustified(8, '0') + "20240531"
                 + QByteArray::number(i % CLIENTES + 1).rightJustified(8, '0') + "07\r\n";
    }
    datos += "99999999" + QByteArray::number(LINEAS).rightJustified(8, '0') + QByteArray::number(total).rightJustified(18, '0')
             + "\r\n";
    QFile f(carpeta + kArchivo);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

bool llenar()
{
    cruda->iniciarTransaccion();
    if (!banco::insertarFilas(*cruda, "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Empresa) VALUES ", CLIENTES, [](int i) {
            return QString::number(i + 1) + ", 'Cliente " + QString::number(i + 1) + "', " + QString::number(i % 3 + 1);
        }))
        return false;
    if (!cruda->confirmar([] { return bd::sinClave(); })) return false;
    if (banco::usaPostgres()) cruda->ejecutar("ANALYZE");
    return escribirArchivo();
}

// Must be called with no transaction open, since PostgreSQL refuses VACUUM inside one. The vacuum
// clears the rows the delete left dead, which would otherwise pile up from run to run.
void vaciar(bd::Conexion& c)
{
    c.ejecutar("DELETE FROM Pagos");
    if (banco::usaPostgres()) c.ejecutar("VACUUM ANALYZE Pagos");
}

void Frame_ImputarArchivo(benchmark::State& st)
{
    clsPagos pagos;
    for (auto _ : st) {
        st.PauseTiming();
        vaciar(pagos.conexion());
        st.ResumeTiming();
        const rapipago::Lectura l = rapipago::Leer(pagos.conexion(), carpeta, {kArchivo});
        const rapipago::Imputacion r = rapipago::Imputar(pagos, l.Cobros);
        if (r.estado != rapipago::Imputacion::Hecho || r.Grabados != LINEAS) st.SkipWithError("booking failed");
    }
}

void Raw_InsertarArchivo(benchmark::State& st)
{
    for (auto _ : st) {
        st.PauseTiming();
        vaciar(*cruda);
        st.ResumeTiming();
        QFile f(carpeta + kArchivo);
        if (!f.open(QIODevice::ReadOnly)) { st.SkipWithError("no file"); break; }
        const QByteArray datos = f.readAll();
        QSqlDatabase db = cruda->db();
        db.transaction();
        QSqlQuery q(db);
        q.prepare("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, "
                  "Pag_FechaPago, Pag_Empresa, Pag_FechaAlta, Pag_Valores, Pag_NRE, Pag_LImpo, Pag_Lote) "
                  "VALUES (?, ?, 0, 'A', ?, 0, 6, ?, 1, ?, 0, 0, '', 0)");
        int filas = 0;
        for (QByteArray l : datos.split('\n')) {
            if (l.endsWith('\r')) l.chop(1);
            // split leaves an empty piece after the last line break. The trailer is known by its
            // eight nines, which no record holds, as the amounts stay under seven digits.
            if (l.isEmpty() || l.contains("QEL SOFTWARE SRL") || l.contains("99999999")) continue;
            const QDateTime fecha(QDate::fromString(QString::fromLatin1(l.left(8)), "yyyyMMdd"), QTime(0, 0));
            q.addBindValue(fecha);
            q.addBindValue(l.mid(43, 8).toInt());
            // Cents become pesos with two decimals: 000000000001037 gives 10.37.
            q.addBindValue(QString::number(l.mid(8, 15).toLongLong() / 100.0, 'f', 2));
            q.addBindValue(fecha);
            q.addBindValue(QDateTime::currentDateTime());
            if (!q.exec()) { st.SkipWithError(qPrintable(q.lastError().text())); break; }
            ++filas;
        }
        // The commit belongs to the timed work; the count also catches a loop left early by a
        // failed insert.
        if (!db.commit() || filas != LINEAS) st.SkipWithError("raw insert failed");
    }
}
} // namespace

BANCO_MS(Frame_ImputarArchivo, 3);
BANCO_MS(Raw_InsertarArchivo, 3);

int main(int argc, char** argv)
{
    // Comes first: it creates the application and fills CadenaConexion, which the connection below
    // reads. Being destroyed last, it removes the scratch folder after the connection is gone.
    banco::Entorno entorno(argc, argv, "rapipago");
    carpeta = entorno.carpeta() + "/";
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c)) return 1;
    cruda = &c;
    if (!banco::cargar(c, llenar)) return 1;
    // a failure's message box is recorded, never waited on
    ui::DialogosGuionados cajas;
    banco::correr(argc, argv, 5);
    if (!cajas.mostrados.isEmpty()) fprintf(stderr, "message: %s\n", qPrintable(cajas.ultimo()));
    cruda = nullptr;
    return 0;
}
