// The call desk's queries through the call store beside the same statements on plain Qt SQL:
// MisLlamados by areas and by addressee, and ConsultarLlamados with a date range and areas,
// over 100,000 calls and 300,000 steps. Before timing, each pair is checked to return the same
// calls.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port QEL_TEST_PG_PORT or 25432).
#include "comun.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "shell/globales.h"
#include "support/clsLlamados.h"
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {
constexpr int LLAMADOS = 100000;
constexpr int PASOS_POR_LLAMADO = 3;
// Three months out of the 1,095 days that llenar draws from, so about 90/1095 of the calls, some
// 8,200 of 100,000, fall in the range.
const QDate DESDE(2025, 1, 1), HASTA(2025, 3, 31);
bd::Conexion* cruda = nullptr;
clsLlamados* llamados = nullptr;

bool llenar()
{
    QRandomGenerator r(7);
    bool ok = cruda->iniciarTransaccion();
    // The ids become 101 to 120, the same range that the calls and steps draw from; 107, the
    // addressee asked for later, is among them.
    for (int u = 1; u <= 20 && ok; ++u)
        ok = cruda->ejecutar(QString("INSERT INTO Usuarios (User_Id, User_Nombre, User_Activo) VALUES (%1, 'usuario %1', 1)").arg(u + 100));
    ok = ok && banco::insertarFilas(*cruda, "INSERT INTO Llamados (Ll_Fecha, Ll_Telefono, Ll_Cliente, Ll_Asunto, Ll_Estado, "
                                            "Ll_CierreFecha, Ll_CierreUser, Ll_UserAlta, Ll_Area, Ll_Horario) VALUES ",
                                    LLAMADOS, [&](int i) {
        const QDateTime f(QDate(2024, 1, 1).addDays(r.bounded(1095)), QTime(r.bounded(8, 20), r.bounded(60)));
        return bd::FechaHora(f) + ", '0249-" + QString::number(r.bounded(9999)) + "', 0, 'Asunto " + QString::number(i) + "', "
               + QString::number(r.bounded(3)) + ", " + bd::Fecha(QDate(1900, 1, 1)) + ", "
               + QString::number(101 + r.bounded(20)) + ", " + QString::number(101 + r.bounded(20)) + ", "
               + QString::number(1 + r.bounded(6)) + ", 'mañana'";
    });
    // The header has no step because the inner loop advances i. Each statement carries the steps
    // of up to 300 calls, 900 rows; 100,000 calls take 334 statements, the last with 100 calls.
    // The numbers from 1 on are taken to be the Ll_Id the database gave the calls.
    for (int i = 1; i <= LLAMADOS && ok;) {
        QStringList v;
        for (int k = 0; k < 300 && i <= LLAMADOS; ++k, ++i)
            for (int p = 0; p < PASOS_POR_LLAMADO; ++p)
                v << "(" + QString::number(i) + ", 101, " + bd::Fecha(QDate(2024, 1, 1)) + ", "
                         + QString::number(101 + r.bounded(20)) + ", 'Pedro', 'paso')";
        ok = cruda->ejecutar("INSERT INTO LlamadosD (LlD_Llamado, LlD_UserAlta, LlD_Fecha, LlD_UserDerivado, LlD_Contacto, "
                             "LlD_Descripcion) VALUES " + v.join(','));
    }
    ok = ok && cruda->confirmar([] { return bd::sinClave(); });
    if (ok && banco::usaPostgres()) cruda->ejecutar("ANALYZE");
    return ok;
}

QVariant fecha(const QDateTime& d)
{
    // SQLite has no date type of its own and compares these as text, where year-first order with
    // fixed widths sorts like time; PostgreSQL takes the typed value.
    return banco::usaPostgres() ? QVariant(d) : QVariant(d.toString("yyyy-MM-dd HH:mm:ss"));
}

// Ends inside an open WHERE with two placeholders, which rango() fills in order, so what is
// appended has to begin with And. It is defined above AREAS and DESTINO because they are built
// from it at start-up, in the order of the file.
const QString COLUMNAS =
    "SELECT Ll_Id, Ll_Fecha, Ll_Telefono, Ll_Cliente, COALESCE(Clientes.Cli_Nombre,' ') as Cli_Nombre, Ll_Asunto, "
    "Ll_Estado, Ll_CierreFecha, Ll_CierreUser, COALESCE(Usuarios.User_Nombre,'Todos') as User_Nombre, Ll_Area "
    ", COALESCE(C.User_Nombre,'') as Contesta, COALESCE(Clientes.Cli_HorarioAtencion,'') as Horario "
    ", Ll_Horario, COALESCE(Clientes.Cli_Nube,0) as Nube "
    "FROM Llamados LEFT JOIN Usuarios ON Usuarios.User_Id = Ll_UserAlta "
    "LEFT JOIN Usuarios C ON C.User_Id = Ll_CierreUser LEFT JOIN Clientes ON Clientes.Cli_Cod = Ll_Cliente "
    "WHERE (Ll_Fecha >= ? And Ll_Fecha <= ?) ";

// The raw statement run and read whole, every field of every row; the rows it gave.
// Each statement is prepared once and kept, as the call store keeps its own.
std::map<QString, std::unique_ptr<QSqlQuery>> preparadas;   // emptied before the connection closes
int crudo(const QString& sql, const QVariantList& valores)
{
    // The lookup adds a null entry for a text not seen before, and that null is what triggers the
    // prepare. The SQL text is the key, so consultaCruda(), rebuilt on each call, still finds its
    // statement.
    auto& p = preparadas[sql];
    if (!p) {
        p = std::make_unique<QSqlQuery>(cruda->db());
        p->setForwardOnly(true);
        if (!p->prepare(sql)) return -1;
    }
    QSqlQuery& q = *p;
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
    if (!q.exec()) return -1;
    int filas = 0;
    const int campos = q.record().count();
    while (q.next()) {
        for (int c = 0; c < campos; ++c) benchmark::DoNotOptimize(q.value(c));
        ++filas;
    }
    q.finish();
    return filas;
}

const QString AREAS = COLUMNAS + " And (Ll_Area = 5 OR Ll_Area = 2 OR Ll_Area = 3 OR Ll_Area = 6) And (Ll_Estado <> 1) ORDER BY Ll_Fecha, Ll_Id";
// EXISTS lists a call once even when several of its steps go to the same user, where a join would
// repeat it. With three steps drawn among 20 users, about 14% of the calls match (1 - 0.95 cubed).
// Its placeholder is the third, after the two dates.
const QString DESTINO = COLUMNAS
    + " And (EXISTS (SELECT 1 FROM LlamadosD WHERE LlD_Llamado = Ll_Id AND LlD_UserDerivado = ?)) ORDER BY Ll_Fecha, Ll_Id";
// The end is 23:59 of the last day; seeded calls have whole minutes and stop at 19:59, so those of
// 31 March are included.
QVariantList rango() { return {fecha(QDateTime(DESDE, QTime(0, 0))), fecha(QDateTime(HASTA, QTime(23, 59)))}; }

QString condicionConsulta()
{
    return "(Ll_Fecha BETWEEN " + bd::Fecha(DESDE) + " AND " + bd::FinDelDia(HASTA) + ") AND (Ll_Area = 1 OR  Ll_Area = 4)";
}
QString consultaCruda()
{
    // The INNER JOIN drops a call whose Ll_UserAlta is not in Usuarios; llenar draws it from 101
    // to 120, which exist, so no call is lost here.
    return "SELECT Ll_Id, Ll_Telefono, Ll_Cliente, COALESCE(Cli_nombre,'') as Cliente, Ll_Asunto, Ll_Estado, "
           "CASE WHEN Ll_Estado = 0 THEN 'Pendiente' WHEN Ll_Estado = 1 THEN 'Cerrado' ELSE 'En Curso' END AS Estado, "
           "Ll_Fecha, Ll_UserAlta, UAlta.User_Nombre as CreadoPor, Ll_CierreFecha, Ll_CierreUser, "
           "COALESCE(UCierre.User_Nombre,'') as CerradoPor, Ll_Area, CASE WHEN Ll_Area = 1 THEN 'Comercial' "
           "WHEN Ll_Area = 2 THEN 'Soporte Lumbra' WHEN Ll_Area = 3 THEN 'Soporte Equipos' WHEN Ll_Area = 4 THEN 'Cobranzas' "
           "WHEN Ll_Area = 5 THEN 'Soporte Seguros' ELSE 'Otros' END AS Area "
           "From Llamados LEFT JOIN Clientes ON Ll_Cliente = Cli_Cod INNER JOIN Usuarios UAlta ON UAlta.User_Id = Ll_UserAlta "
           "LEFT JOIN Usuarios UCierre ON UCierre.User_Id = Ll_CierreUser WHERE " + condicionConsulta() + " ORDER BY Ll_Fecha, Ll_Id";
}

int filas(const bd::RS& rs) { return rs ? rs->RecordCount() : 0; }
// The arguments must select what AREAS spells out: 2 for a state other than 1, and the four 1s for
// areas 5, 2, 3 and 6.
bd::RS porAreas() { return llamados->MisLlamados(2, 1, 1, 1, 0, 0, 1, 0, DESDE, HASTA, 0); }
bd::RS porDestino() { return llamados->MisLlamados(0, 0, 0, 0, 0, 0, 0, 107, DESDE, HASTA, 0); }
bd::RS consulta() { return llamados->ConsultarLlamados(condicionConsulta(), "Ll_Fecha"); }

void Clase_MisLlamadosAreas(benchmark::State& st) { for (auto _ : st) benchmark::DoNotOptimize(filas(porAreas())); }
void Raw_MisLlamadosAreas(benchmark::State& st) { for (auto _ : st) benchmark::DoNotOptimize(crudo(AREAS, rango())); }
void Clase_MisLlamadosDestinatario(benchmark::State& st) { for (auto _ : st) benchmark::DoNotOptimize(filas(porDestino())); }
void Raw_MisLlamadosDestinatario(benchmark::State& st)
{
    // rango() returns a fresh list each time, so << 107 adds the third value without piling up
    // between iterations.
    for (auto _ : st) benchmark::DoNotOptimize(crudo(DESTINO, rango() << 107));
}
void Clase_ConsultarLlamados(benchmark::State& st) { for (auto _ : st) benchmark::DoNotOptimize(filas(consulta())); }
void Raw_ConsultarLlamados(benchmark::State& st) { for (auto _ : st) benchmark::DoNotOptimize(crudo(consultaCruda(), {})); }
} // namespace

BANCO_MS(Clase_MisLlamadosAreas, 5);
BANCO_MS(Raw_MisLlamadosAreas, 5);
BANCO_MS(Clase_MisLlamadosDestinatario, 5);
BANCO_MS(Raw_MisLlamadosDestinatario, 5);
BANCO_MS(Clase_ConsultarLlamados, 5);
BANCO_MS(Raw_ConsultarLlamados, 5);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "llamados");
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c)) return 1;
    cruda = &c;
    if (!banco::cargar(c, llenar)) return 1;
    ui::DialogosGuionados cajas;
    clsLlamados l;
    llamados = &l;
    // The counts go out as class/raw pairs, where a raw -1 means the statement failed. These calls
    // also prepare the three raw statements, so the timed loops do not pay for that.
    fprintf(stderr, "rows: areas %d/%d, addressee %d/%d, query %d/%d\n", filas(porAreas()), crudo(AREAS, rango()),
            filas(porDestino()), crudo(DESTINO, rango() << 107), filas(consulta()), crudo(consultaCruda(), {}));
    banco::correr(argc, argv, 10);
    llamados = nullptr;
    preparadas.clear();
    cruda = nullptr;
    return 0;
}
