// The "Facturas" run of the migration window over a 50,000-record Factu.txt beside a raw
// baseline: the same reader, one prepared INSERT of the same columns, one transaction.
// The "Clientes" run over a 100,000-record clientes.txt of an office's customers, with the
// letters of the names kept as the schema keeps them, without them, and without them until the
// run ends and then made for every customer at once.
// QEL_BENCH_BACKEND=sqlite (default) or postgres (the test server on 127.0.0.1, port QEL_TEST_PG_PORT or 25432).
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

constexpr int CLIENTES = 100000;

// Customers as an office typed them: surnames with and without accents, in capitals or not, a
// first name or a company's form after them; CUITs with and without dashes.
bool escribirClientes()
{
    static const char* const apellidos[] = {"González", "RODRÍGUEZ", "Gomez", "Fernández", "López", "Díaz", "MARTINEZ", "Pérez",
                                            "Muñoz", "Núñez", "Ibáñez", "O'Brien", "Álvarez", "Suárez", "Castro", "Peña"};
    static const char* const nombres[] = {"María", "José", "Juan Carlos", "Ana", "Inés", "Óscar", "SRL", "S.A.", "e Hijos", "Hnos."};
    QFile f(carpeta + "/clientes.txt");
    if (!f.open(QIODevice::WriteOnly)) return false;
    for (int i = 0; i < CLIENTES; ++i) {
        const quint32 h = quint32(i + 1) * 2654435761u;
        const QString nombre = QString::fromUtf8(apellidos[(h >> 7) % std::size(apellidos)]) + " "
                               + QString::fromUtf8(nombres[(h >> 17) % std::size(nombres)]);
        const QString cuit = i % 2 ? "20-12345678-6" : "30712345671";
        const QString linea = QString("%1,\"%2\",\"Av. Corrientes %3\",\"C1043\",\"Buenos Aires\",%4,\"4555-%5\",\"%6\",0,20231105,0,1,0,"
                                      "5,0,0,0,0,20200101,\"obs\",0,0,0,\"4555\",%7,0,0,0,0,0,0\r\n")
                                  .arg(i + 1).arg(nombre).arg(100 + i % 9000).arg(1 + i % 3).arg(i % 10000, 4, 10, QChar('0'))
                                  .arg(cuit).arg(i % 7 == 0 ? 3 : 1);
        f.write(linea.toLatin1());
    }
    return true;
}

// What the customers' import needs: the catalogs its records name.
bool catalogosClientes(bd::Conexion& c)
{
    return c.ejecutar("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (5, 'Juan Pérez')")
           && c.ejecutar("INSERT INTO Despacho (Desp_Id, Desp_Desc) VALUES (1, 'Correo')")
           && c.ejecutar("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (1, 'Capital')")
           && c.ejecutar("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (1, 'Ana')")
           && c.ejecutar("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Servicios Contables SRL')");
}

// The letters of the names as the schema keeps them for each customer written, or the way to do
// without them and make them once at the end.
const char* const LETRAS_PG = "CREATE INDEX IF NOT EXISTS ix_clientes_minusculas_letras ON Clientes_Minusculas USING gin (letras_nombre(Texto))";
const char* const LETRAS_SQLITE =
    "(SELECT group_concat(hex(substr(x.t, p.key + 1, 1)) || ' ' || hex(substr(x.t, p.key + 1, 2)), ' ') FROM (SELECT "
    "coalesce(lower(%1.Cli_Nombre), '') || char(10) || coalesce(lower(%1.Cli_FacNombre), '') || char(10) || "
    "coalesce(lower(%1.Cli_Licencia), '') AS t) AS x, json_each('[' || replace(hex(zeroblob(length(x.t) - 1)), '00', '0,') || '0]') AS p)";

bool sinLetras(bd::Conexion& c)
{
    return banco::usaPostgres() ? c.ejecutar("DROP INDEX IF EXISTS ix_clientes_minusculas_letras")
                                : c.ejecutar("DROP TRIGGER IF EXISTS tr_clientes_letras_alta");
}

bool conLetras(bd::Conexion& c, bool todas)
{
    if (banco::usaPostgres()) return c.ejecutar(LETRAS_PG);
    return c.ejecutar("CREATE TRIGGER IF NOT EXISTS tr_clientes_letras_alta AFTER INSERT ON Clientes BEGIN INSERT INTO Clientes_Letras "
                      "(rowid, Letras) VALUES (NEW.Cli_Cod, " + QString(LETRAS_SQLITE).arg("NEW") + "); END")
           && (!todas || c.ejecutar("INSERT INTO Clientes_Letras (rowid, Letras) SELECT c.Cli_Cod, " + QString(LETRAS_SQLITE).arg("c")
                                    + " FROM Clientes AS c"));
}

bool limpiarClientes()
{
    const bool pg = banco::usaPostgres();
    return cruda->ejecutar(pg ? "TRUNCATE Clientes CASCADE" : "DELETE FROM Clientes") && cruda->ejecutar("DELETE FROM LogMantenimientoD")
           && cruda->ejecutar("DELETE FROM LogMantenimiento") && (!pg || cruda->ejecutar("VACUUM ANALYZE Clientes_Minusculas"));
}

// argument 0: the letters kept as each customer is written; 1: none; 2: none until the run
// ends, then made for every customer (timed)
void Migra_Clientes(benchmark::State& st)
{
    migra::MigraDatos m;
    m.carpeta = carpeta;
    const int caso = int(st.range(0));
    auto fallo = [&](const QString& motivo) {
        fprintf(stderr, "Migra_Clientes/%d: %s\n", caso, qPrintable(motivo));
        st.SkipWithError(qPrintable(motivo));
    };
    for (auto _ : st) {
        st.PauseTiming();
        if (!limpiarClientes()) return fallo(cruda->error().descripcion);
        if (caso > 0 && !sinLetras(*cruda)) return fallo(cruda->error().descripcion);
        st.ResumeTiming();
        const migra::Resultado r = m.Clientes();
        if (!r.ok || r.conteo.escritos != CLIENTES) return fallo(r.mensaje);
        if (caso == 2 && !conLetras(*cruda, true)) return fallo(cruda->error().descripcion);
        st.PauseTiming();
        // the letters of every customer again, untimed: a customer removed must have them
        if (caso == 1 && !conLetras(*cruda, true)) return fallo(cruda->error().descripcion);
        st.ResumeTiming();
    }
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
BANCO_MS(Migra_Clientes, 1)->DenseRange(0, 2);

int main(int argc, char** argv)
{
    banco::Entorno entorno(argc, argv, "migracion");
    carpeta = entorno.carpeta();
    bd::Conexion c(CadenaConexion);
    if (!banco::abrir(c, [&] { return escribirFactu() && escribirClientes() && catalogosClientes(c); })) return 1;
    cruda = &c;
    IdUsuario = 1;
    ui::DialogosGuionados cajas;
    banco::correr(argc, argv, 3);
    cruda = nullptr;
    return 0;
}
