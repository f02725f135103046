// How many workstations one PostgreSQL server carries: N workstation processes (this binary
// with --rol=puesto) issue vouchers and receipts at once through the program's own data
// classes for a fixed time, each on its own pool as the program opens it, while this process
// samples the server's sessions every 100 ms. Afterwards every number issued is checked to be
// unique and gap-free in its sequence.
//
//   QEL_BENCH_BACKEND=postgres QEL_BENCH_PG_SUFIJO=_yo bench/bench_escala [N ...] [--segundos=20]
//       [--pausa=50] [--ventanas=programa|escritura] [--historia=20000] [--saldos=viejos] [--desde=5]
//       [--caliente]
//
// The tests' server keeps its commits off the disk; QEL_TEST_PG_PORT=25440 runs on the stock one
// `tests/peers/pg.sh stock start` starts, whose commits wait for their flush as an office's do.
// N: workstations of each run (default 1 8 32), each run on a fresh database. Every
// workstation first runs the main window's start-up recomputation, all at once, then loops.
// --pausa: the think time between operations, in ms (drawn between half and one and a half of
// it). --historia: vouchers issued before the run. --saldos=viejos: the stored balances do not
// agree with them, so the start-ups write every customer at once.
// The line "comprobante.serie" is the time each voucher's save held its series, from the
// return of the statement that took the lock to the commit's. --desde: the times are shown
// again without the steps that started in the first seconds, when every workstation starts
// at once, and the start of the day on its own: the steps of those first seconds, second by
// second for the vouchers, with the lock samples of those seconds.
// --caliente: each workstation runs its whole round once before it reports ready, so the start
// of the day shows what fifty rounds at once cost when no session builds anything any more.
// --ventanas=programa: each workstation holds the data objects an open invoice window, an open
// collection window and the main window hold (its connections as the program's); escritura:
// only those the writes use.
#include "comun.h"
#include "collections/clsPagos.h"
#include "catalogs/clsArticulos.h"
#include "catalogs/clsCondiPago.h"
#include "catalogs/clsImputacion.h"
#include "catalogs/clsIva.h"
#include "catalogs/clsVendedor.h"
#include "customers/clsClientes.h"
#include "platform/db/conexion.h"
#include "platform/db/migraciones.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "sales/clsAnclas.h"
#include "sales/clsVentas.h"
#include "shell/clsEmpresa.h"
#include "shell/clsNegocios.h"
#include "shell/clsUsuario.h"
#include "shell/globales.h"
#include "shell/sesion.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr int EMPRESAS = 3;
constexpr int CLIENTES = 500;
constexpr int PV = 3;
constexpr int LINEAS = 3;
const char* const LEYENDA = "escala";

QString env(const char* n, const QString& defecto = QString()) { return qEnvironmentVariable(n, defecto); }

// ---------------------------------------------------------------- the workstation

struct Registro {
    QString op;
    qint64 micros;
    QString error;   // empty when it went through
    qint64 inicio = -1;   // ms from the start line to the step's start
};

// The database's words for the failures two workstations can cause each other.
QString clase(const QString& texto)
{
    const QString t = texto.toLower();
    if (t.contains("deadlock")) return "deadlock";
    if (t.contains("could not serialize") || t.contains("40001")) return "serializacion";
    if (t.contains("lock timeout") || t.contains("55p03")) return "lock_timeout";
    if (t.contains("too many clients") || t.contains("remaining connection slots")) return "sin_conexiones";
    return "otro";
}

int puesto()
{
    CadenaConexion = env("QEL_ESCALA_CADENA");
    const int k = env("QEL_ESCALA_PUESTO").toInt();
    const int segundos = env("QEL_ESCALA_SEGUNDOS", "20").toInt();
    const int pausa = env("QEL_ESCALA_PAUSA", "50").toInt();
    const bool programa = env("QEL_ESCALA_VENTANAS", "programa") == "programa";
    const QString dir = env("QEL_ESCALA_DIR");
    const bool caliente = env("QEL_ESCALA_CALIENTE") == "1";
    ui::DialogosGuionados cajas;   // a failure's box is recorded, never waited on
    QRandomGenerator r(quint32(1000 + k));

    QElapsedTimer arranque;
    arranque.start();
    // what the windows hold while open, every data object on the workstation's shared
    // connection: the five the loop works through, and with programa the rest the three
    // windows keep
    std::vector<std::unique_ptr<ClaseDatos>> otros;
    clsClientes clientes;
    clsVentas ventas;
    clsNegocios negocios;
    clsAnclas anclas;
    clsPagos pagos;
    if (programa) {
        otros.push_back(std::make_unique<clsUsuario>());    // the main window
        otros.push_back(std::make_unique<clsIva>());        // the invoice window
        otros.push_back(std::make_unique<clsArticulos>());
        otros.push_back(std::make_unique<clsVendedor>());
        otros.push_back(std::make_unique<clsCondiPago>());
        otros.push_back(std::make_unique<clsImputacion>());
        otros.push_back(std::make_unique<clsEmpresa>());
        otros.push_back(std::make_unique<clsClientes>());   // the collection window
        otros.push_back(std::make_unique<clsVentas>());
        otros.push_back(std::make_unique<clsEmpresa>());
        otros.push_back(std::make_unique<clsNegocios>());
    }
    // the login's own head start on the session, once its connection is open
    sesion::Calentar(ventas.conexion());
    const qint64 abrir = arranque.nsecsElapsed() / 1000;
    if (!ventas.conectado() || !pagos.conectado()) {
        fprintf(stderr, "puesto %d: sin conexión: %s\n", k, qPrintable(ventas.conexion().error().descripcion));
        return 2;
    }
    std::vector<Registro> regs;
    regs.reserve(20000);
    regs.push_back({"abrir", abrir, {}});
    int comprobantes = 0, recibos = 0;
    int librados = 0;   // the workstation's own receipt book
    QElapsedTimer cronometro;
    cronometro.start();
    auto cronometrar = [&](const QString& op, const std::function<QString()>& f) {
        const int cajasAntes = int(cajas.mostrados.size());
        const qint64 inicio = cronometro.elapsed();
        QElapsedTimer t;
        t.start();
        QString e = f();
        const qint64 us = t.nsecsElapsed() / 1000;
        // every box the step showed: the first holds the server's reason, the last the statement
        for (int i = cajasAntes; i < int(cajas.mostrados.size()); ++i) e += (e.isEmpty() ? "" : " | ") + cajas.mostrados[i].texto;
        regs.push_back({op, us, e, inicio});
        return e.isEmpty();
    };
    // the main window's start-up recomputation
    auto arrancar = [&] {
        cronometrar("arranque", [] {
            const bool saldos = clsVentas().RecalculoSaldos();
            const bool centavos = clsNegocios().AjustarCentavos();
            return saldos && centavos ? QString() : QString("arranque");
        });
    };
    // one step: a voucher (every tenth with the invoice window's anchors refresh) or a receipt
    auto paso = [&] {
        const int cliente = r.bounded(1, CLIENTES + 1);
        const int empresa = r.bounded(1, EMPRESAS + 1);
        if ((comprobantes + recibos) % 2 == 0) {
            // the invoice window: its activation refreshes the anchors as the window does, then one voucher
            if (comprobantes % 10 == 0)
                cronometrar("anclas", [&] { return anclas.SeteoAnclas(false) ? QString() : QString("SeteoAnclas"); });
            const QChar letra = r.bounded(2) ? u'A' : u'B';
            cronometrar("comprobante", [&]() -> QString {
                if (!clientes.getClientes("Cli_Cod = " + QString::number(cliente), "")) return "cliente";
                bool ok = false;
                const int propuesto = ventas.ProxCpte(empresa, PV, QString(letra), &ok);
                if (!ok) return "ProxCpte: " + ventas.conexion().error().descripcion;
                const std::optional<Moneda> saldo = ventas.SaldoFecha(cliente, reloj::hoy(), 1, empresa, false);
                if (!saldo) return "SaldoFecha: " + ventas.conexion().error().descripcion;
                ventas.Tipo = QString(letra);
                ventas.Nro = propuesto;
                ventas.Fecha = QDateTime(reloj::hoy(), QTime(0, 0));
                ventas.Cliente = cliente;
                ventas.Empresa = empresa;
                ventas.PV = PV;
                ventas.Leyenda = LEYENDA;
                ventas.BaseImponible = Moneda::desdeEntero(100 * LINEAS);
                ventas.IVA = Moneda::desdeEntero(21 * LINEAS);
                ventas.Total = Moneda::desdeEntero(121 * LINEAS);
                ventas.Saldo = *saldo + ventas.Total;
                std::vector<clsVentas::LineaComprobante> ls(LINEAS);
                for (auto& l : ls) {
                    l.Cliente = cliente;
                    l.Desc = "Abono mensual";
                    l.Precio = Moneda::desdeEntero(100);
                    l.IVA = Moneda::desdeEntero(21);
                    l.Total = Moneda::desdeEntero(121);
                }
                QString e;
                qint64 serie = -1;
                cronometrar("comprobante.grabar", [&] {
                    const clsVentas::Grabacion g = ventas.GrabarComprobante(ls, std::nullopt, clsVentas::Numeracion::Sorteado);
                    e = g.ok() ? QString() : g.mensaje;
                    if (g.ok()) serie = g.microsSerie;
                    return e;
                });
                // how long this save kept the other workstations of its series waiting
                if (serie >= 0) regs.push_back({"comprobante.serie", serie, {}, cronometro.elapsed()});
                if (!e.isEmpty()) return e;
                negocios.AjustarCentavos();
                return QString();
            });
            ++comprobantes;
        } else {
            // the collection window: half to the non-fiscal book (its number drawn), half to
            // the official one with the number of the workstation's own receipt book
            const bool negro = r.bounded(2);
            cronometrar("recibo", [&]() -> QString {
                if (!clientes.getClientes("Cli_Cod = " + QString::number(cliente), "")) return "cliente";
                bool ok = false;
                negocios.conexion().valor("SELECT max(Pag_Recibo) FROM Pagos WHERE Pag_Fecha < ? AND Pag_Empresa = ? AND "
                                              + QString(negro ? "Pag_Tipo = 'F'" : "Pag_Tipo <> 'F'"),
                                          {bd::pFecha("Pag_Fecha", QDateTime(QDate(reloj::hoy().year(), 1, 1), QTime(0, 0))),
                                           bd::pEntero("Pag_Empresa", empresa)},
                                          &ok);
                if (!ok) return "max recibo: " + negocios.conexion().error().descripcion;
                pagos.Id = 0;
                pagos.Fecha = QDateTime(reloj::hoy(), QTime(0, 0));
                pagos.FechaPago = pagos.Fecha;
                pagos.Cliente = cliente;
                pagos.Importe = Moneda::desdeEntero(363);
                pagos.Descuento = Moneda();
                pagos.FPago = 1;
                pagos.Empresa = empresa;
                pagos.Valores = 0;
                pagos.NRE = 0;
                pagos.Lote = 0;
                QString e;
                cronometrar(negro ? "recibo.negro.grabar" : "recibo.oficial.grabar", [&] {
                    if (negro) {
                        pagos.Tipo = "F";
                        pagos.Recibo = 0;
                        if (!pagos.addPagoNegro()) e = "addPagoNegro";
                    } else {
                        pagos.Tipo = "A";
                        pagos.Recibo = 1000000 + k * 10000 + librados++;
                        bool duplicado = false;
                        if (!pagos.addPagoRecibo(true, &duplicado))
                            e = duplicado ? "duplicado" : "addPagoRecibo: " + pagos.conexion().error().descripcion;
                    }
                    return e;
                });
                return e;
            });
            ++recibos;
        }
    };
    // --caliente: the whole round once before the start line, so that the start of the day
    // shows what is left when every session has already run each statement; its steps are
    // kept apart ("previo.") and its numbers checked with the rest
    if (caliente) {
        arrancar();
        paso();
        paso();
        for (Registro& g : regs)
            if (g.op != "abrir") g.op = "previo." + g.op;
        comprobantes = recibos = 0;
    }
    QFile(QDir(dir).filePath(QString("listo_%1").arg(k))).open(QIODevice::WriteOnly);
    const QString largada = QDir(dir).filePath("largada");
    for (int i = 0; i < 60000 && !QFile::exists(largada); ++i) QThread::msleep(1);
    cronometro.restart();
    // every workstation starts at once, as at the opening hour
    arrancar();
    while (cronometro.elapsed() < qint64(segundos) * 1000) {
        paso();
        QThread::msleep(r.bounded(pausa / 2, pausa * 3 / 2 + 1));
    }
    QFile f(QDir(dir).filePath(QString("puesto_%1.txt").arg(k)));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return 3;
    QTextStream s(&f);
    for (const Registro& g : regs)
        s << g.op << '\t' << g.micros << '\t' << QString(g.error).replace('\n', ' ') << '\t' << g.inicio << '\n';
    s << "#abiertas\t" << bd::pool::abiertas() << "\t\n";
    s << "#ociosas\t" << bd::pool::ociosas() << "\t\n";
    return 0;
}

// ---------------------------------------------------------------- the server's side

// Which OS process holds each local TCP port connected to the server: the server shows a
// session's client port, the kernel which process holds the socket.
QHash<int, qint64> puertosPorProceso(const std::vector<qint64>& pids, int puertoServidor)
{
    QHash<qint64, int> puertoDeInodo;
    for (const char* archivo : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly)) continue;
        f.readLine();
        while (!f.atEnd()) {
            const QList<QByteArray> c = f.readLine().simplified().split(' ');
            if (c.size() < 10) continue;
            const int local = c[1].mid(c[1].lastIndexOf(':') + 1).toInt(nullptr, 16);
            const int remoto = c[2].mid(c[2].lastIndexOf(':') + 1).toInt(nullptr, 16);
            if (remoto == puertoServidor) puertoDeInodo.insert(c[9].toLongLong(), local);
        }
    }
    QHash<int, qint64> r;
    for (qint64 pid : pids) {
        QDir fds(QString("/proc/%1/fd").arg(pid));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
            const QString destino = fd.symLinkTarget().isEmpty() ? QFile::symLinkTarget(fd.filePath()) : fd.symLinkTarget();
            const QString d = QFileInfo(destino).fileName();
            if (!d.startsWith("socket:[")) continue;
            const qint64 inodo = d.mid(8, d.size() - 9).toLongLong();
            if (puertoDeInodo.contains(inodo)) r.insert(puertoDeInodo.value(inodo), pid);
        }
    }
    return r;
}

struct Muestras {
    int n = 0;
    int maxTotal = 0;
    double sumaTotal = 0;
    int maxPorProceso = 0;
    int maxEsperandoLock = 0;
    double sumaEsperandoLock = 0;
    double maxTransaccion = 0;
    std::map<QString, int> esperas;      // wait_event of the sessions waiting on a Lock, summed over samples
    std::map<QString, double> transaccionMasLarga;  // by the statement it was running
    struct Cerrojo { int tenidos = 0, esperando = 0, maxEsperando = 0; };
    std::map<QString, Cerrojo> cerrojos;   // the numbering locks by what they guard, summed over samples
};

void muestrear(bd::Conexion& c, const QString& base, const std::vector<qint64>& pids, int puertoServidor, Muestras& m)
{
    bd::RS rs = c.consultar("SELECT client_port, COALESCE(wait_event_type, ''), COALESCE(wait_event, ''), "
                            "COALESCE(EXTRACT(EPOCH FROM now() - xact_start), 0)::float8, COALESCE(left(query, 60), '') "
                            "FROM pg_stat_activity WHERE datname = '" + base + "' AND pid <> pg_backend_pid() AND backend_type = 'client backend'");
    if (!rs) return;
    const QHash<int, qint64> dueño = puertosPorProceso(pids, puertoServidor);
    QHash<qint64, int> porProceso;
    int total = 0, lock = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        ++total;
        const int puerto = rs->campo(0).entero();
        ++porProceso[dueño.value(puerto, -1)];
        if (rs->campo(1).texto() == "Lock") {
            ++lock;
            ++m.esperas[rs->campo(2).texto()];
        }
        const double x = rs->campo(3).doble();
        if (x > m.maxTransaccion) m.maxTransaccion = x;
        double& porSentencia = m.transaccionMasLarga[rs->campo(4).texto().simplified()];
        porSentencia = std::max(porSentencia, x);
    }
    // the numbering locks: sessions holding and waiting on each kind
    rs = c.consultar("SELECT CASE l.classid WHEN 4104 THEN 'serie de comprobantes' WHEN 4105 THEN 'anclas' "
                     "WHEN 4243 THEN CASE WHEN l.objid = 4294967295 THEN 'libro no fiscal' ELSE 'recibos de la empresa' END "
                     "ELSE l.classid::text END, COUNT(*) FILTER (WHERE l.granted), COUNT(*) FILTER (WHERE NOT l.granted) "
                     "FROM pg_locks l JOIN pg_database d ON d.oid = l.database WHERE l.locktype = 'advisory' AND d.datname = '"
                     + base + "' GROUP BY 1");
    if (rs) for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        Muestras::Cerrojo& k = m.cerrojos[rs->campo(0).texto()];
        k.tenidos += rs->campo(1).entero();
        k.esperando += rs->campo(2).entero();
        k.maxEsperando = std::max(k.maxEsperando, rs->campo(2).entero());
    }
    ++m.n;
    m.maxTotal = std::max(m.maxTotal, total);
    m.sumaTotal += total;
    for (auto it = porProceso.cbegin(); it != porProceso.cend(); ++it)
        if (it.key() != -1) m.maxPorProceso = std::max(m.maxPorProceso, it.value());
    m.maxEsperandoLock = std::max(m.maxEsperandoLock, lock);
    m.sumaEsperandoLock += lock;
}

// a's samples and b's together
void sumar(Muestras& a, const Muestras& b)
{
    a.n += b.n;
    a.maxTotal = std::max(a.maxTotal, b.maxTotal);
    a.sumaTotal += b.sumaTotal;
    a.maxPorProceso = std::max(a.maxPorProceso, b.maxPorProceso);
    a.maxEsperandoLock = std::max(a.maxEsperandoLock, b.maxEsperandoLock);
    a.sumaEsperandoLock += b.sumaEsperandoLock;
    a.maxTransaccion = std::max(a.maxTransaccion, b.maxTransaccion);
    for (const auto& [k, v] : b.esperas) a.esperas[k] += v;
    for (const auto& [k, v] : b.transaccionMasLarga) a.transaccionMasLarga[k] = std::max(a.transaccionMasLarga[k], v);
    for (const auto& [k, v] : b.cerrojos) {
        Muestras::Cerrojo& x = a.cerrojos[k];
        x.tenidos += v.tenidos;
        x.esperando += v.esperando;
        x.maxEsperando = std::max(x.maxEsperando, v.maxEsperando);
    }
}

// ---------------------------------------------------------------- the run

// historia: vouchers already issued (receipts 40% of them, pending ones 10%); with saldosAlDia
// the customers' stored balances already agree with them, as after any earlier start.
bool poblar(bd::Conexion& c, int historia, bool saldosAlDia)
{
    QRandomGenerator r(42);
    bool ok = c.iniciarTransaccion();
    for (int e = 1; ok && e <= EMPRESAS; ++e)
        ok = c.ejecutar(QString("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (%1, 'Empresa %1', '30-12345678-9')").arg(e));
    // every column a customer record must hold, as the customer window stores them
    ok = ok && banco::insertarFilas(c, "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_CUIT, Cli_Estado, Cli_Prov, "
                                       "Cli_Imputacion, Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, "
                                       "Cli_Version, Cli_UserAlta, Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo, "
                                       "Cli_Empresa) VALUES ", CLIENTES, [](int i) {
        return QString::number(i + 1) + ", 'Cliente " + QString::number(i + 1) + "', 'Razon " + QString::number(i + 1)
               + "', '20-12345678-9', 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, " + QString::number(i % EMPRESAS + 1);
    });
    // a year of history under the sequences the workstations draw from
    ok = ok && banco::insertarMovimientos(c, r, CLIENTES, historia, historia * 2 / 5, historia / 10);
    ok = ok && c.confirmar([] { return bd::sinClave(); });
    if (ok && saldosAlDia) {
        ui::DialogosGuionados cajas;
        c.ejecutar("ANALYZE");
        ok = clsVentas(c).RecalculoSaldos();
    }
    // as the server's autovacuum leaves an office's tables: the visibility maps set, so the
    // balance reads scan their covering indexes alone, as they do at the office
    return ok && c.ejecutar("VACUUM ANALYZE");
}

double percentil(std::vector<double>& v, double p)
{
    if (v.empty()) return 0;
    const size_t i = size_t(std::ceil(p * double(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

// Every number the run issued is unique and follows the sequence's last one without a gap.
QStringList verificar(bd::Conexion& c, qint64 ventaPrevia, qint64 pagoPrevio, int comprobantesOk, int negrosOk, int oficialesOk)
{
    QStringList fallas;
    const QString v = QString::number(ventaPrevia), p = QString::number(pagoPrevio);
    bd::RS rs = c.consultar("SELECT FVen_Empresa, FVen_PV, FVen_Tipo, COUNT(*), COUNT(DISTINCT FVen_Nro), MIN(FVen_Nro), MAX(FVen_Nro), "
                            "(SELECT COALESCE(MAX(w.FVen_Nro), 0) FROM Ventas w WHERE w.FVen_Id <= " + v + " AND w.FVen_Empresa = "
                            "x.FVen_Empresa AND w.FVen_PV = x.FVen_PV AND w.FVen_Tipo = x.FVen_Tipo) "
                            "FROM Ventas x WHERE FVen_Id > " + v + " GROUP BY FVen_Empresa, FVen_PV, FVen_Tipo ORDER BY 1, 2, 3");
    if (!rs) return {"consulta de comprobantes: " + c.error().descripcion};
    int total = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const int n = rs->campo(3).entero(), distintos = rs->campo(4).entero(), min = rs->campo(5).entero(),
                  max = rs->campo(6).entero(), previo = rs->campo(7).entero();
        total += n;
        const QString serie = rs->campo(0).texto() + "-" + rs->campo(1).texto() + "-" + rs->campo(2).texto();
        if (distintos != n) fallas << "serie " + serie + ": números repetidos";
        if (min != previo + 1 || max - min + 1 != n) fallas << "serie " + serie + ": salto en la numeración";
    }
    if (total != comprobantesOk) fallas << QString("comprobantes grabados %1, informados %2").arg(total).arg(comprobantesOk);
    const int items = c.valor("SELECT COUNT(*) FROM Items WHERE Item_Factura > " + v).toInt();
    if (items != total * LINEAS) fallas << QString("líneas %1, esperadas %2").arg(items).arg(total * LINEAS);
    rs = c.consultar("SELECT COUNT(*), COUNT(DISTINCT Pag_Recibo), MIN(Pag_Recibo), MAX(Pag_Recibo), "
                     "(SELECT COALESCE(MAX(Pag_Recibo), 0) FROM Pagos WHERE Pag_Tipo = 'F' AND Pag_Id <= " + p + ") "
                     "FROM Pagos WHERE Pag_Tipo = 'F' AND Pag_Id > " + p);
    if (!rs || rs->RecordCount() != 1) return fallas << "consulta de recibos: " + c.error().descripcion;
    rs->MoveFirst();
    const int n = rs->campo(0).entero();
    if (n != negrosOk) fallas << QString("recibos no fiscales grabados %1, informados %2").arg(n).arg(negrosOk);
    if (n > 0 && (rs->campo(1).entero() != n || rs->campo(2).entero() != rs->campo(4).entero() + 1
                  || rs->campo(3).entero() - rs->campo(2).entero() + 1 != n))
        fallas << "recibos no fiscales: números repetidos o salteados";
    const int oficiales = c.valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Tipo = 'A' AND Pag_Id > " + p).toInt();
    const int distintos = c.valor("SELECT COUNT(*) FROM (SELECT DISTINCT Pag_Empresa, Pag_Recibo FROM Pagos WHERE Pag_Tipo = 'A' "
                                  "AND Pag_Id > " + p + ") d").toInt();
    if (oficiales != oficialesOk || distintos != oficiales)
        fallas << QString("recibos oficiales grabados %1 (%2 distintos), informados %3").arg(oficiales).arg(distintos).arg(oficialesOk);
    return fallas;
}

struct Opciones {
    int segundos = 20, pausa = 50, historia = 20000, desde = 5;
    QString ventanas = "programa";
    bool saldosAlDia = true;
    bool caliente = false;
};

int correrN(int n, const Opciones& o, const QString& carpeta)
{
    const QString cadena = banco::nuevaBase("escala", carpeta);
    const QString base = "qelbench_escala" + env("QEL_BENCH_PG_SUFIJO");
    bd::Conexion c(cadena);
    if (!banco::abrir(c, [&] { return poblar(c, o.historia, o.saldosAlDia); })) return 1;
    const qint64 ventaPrevia = c.valor("SELECT MAX(FVen_Id) FROM Ventas").toLongLong();
    const qint64 pagoPrevio = c.valor("SELECT MAX(Pag_Id) FROM Pagos").toLongLong();
    const int puertoServidor = env("QEL_TEST_PG_PORT", "25432").toInt();

    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> ps;
    for (int k = 0; k < n; ++k) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QEL_ESCALA_CADENA", cadena);
        e.insert("QEL_ESCALA_PUESTO", QString::number(k));
        e.insert("QEL_ESCALA_SEGUNDOS", QString::number(o.segundos));
        e.insert("QEL_ESCALA_PAUSA", QString::number(o.pausa));
        e.insert("QEL_ESCALA_VENTANAS", o.ventanas);
        e.insert("QEL_ESCALA_DIR", dir.path());
        e.insert("QEL_ESCALA_CALIENTE", o.caliente ? "1" : "0");
        e.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(e);
        p->setStandardOutputFile(dir.filePath(QString("salida_%1").arg(k)));
        p->setStandardErrorFile(dir.filePath(QString("errores_%1").arg(k)));
        p->start(QCoreApplication::applicationFilePath(), {"--rol=puesto"});
        if (!p->waitForStarted(10000)) { fprintf(stderr, "no arranca el puesto %d\n", k); return 1; }
        ps.push_back(std::move(p));
    }
    std::vector<qint64> pids;
    for (auto& p : ps) pids.push_back(p->processId());
    // all open their connections first, then start together
    QElapsedTimer espera;
    espera.start();
    int listos = 0;
    while (listos < n && espera.elapsed() < 120000) {
        listos = 0;
        for (int k = 0; k < n; ++k) listos += QFile::exists(dir.filePath(QString("listo_%1").arg(k)));
        QThread::msleep(20);
        QCoreApplication::processEvents();
    }
    if (listos < n) { fprintf(stderr, "solo %d de %d puestos listos\n", listos, n); return 1; }
    const double asentarse = espera.elapsed() / 1000.0;
    // the warm rounds marked their customers: settled here, so the day starts as without them
    if (o.caliente) {
        ui::DialogosGuionados cajas;
        if (!clsVentas(c).RecalculoSaldos()) { fprintf(stderr, "no se asientan los saldos de la ronda previa\n"); return 1; }
    }
    Muestras antes;
    muestrear(c, base, pids, puertoServidor, antes);
    QFile(dir.filePath("largada")).open(QIODevice::WriteOnly);

    Muestras m, mInicio;   // the whole run; its first seconds
    QElapsedTimer t;
    t.start();
    qint64 proxima = 0;
    auto vivos = [&] {
        QCoreApplication::processEvents();
        return std::any_of(ps.begin(), ps.end(), [](auto& p) { return p->state() != QProcess::NotRunning; });
    };
    while (vivos()) {
        if (t.elapsed() >= proxima && t.elapsed() < qint64(o.segundos) * 1000) {
            Muestras una;
            muestrear(c, base, pids, puertoServidor, una);
            sumar(m, una);
            if (t.elapsed() < qint64(o.desde) * 1000) sumar(mInicio, una);
            proxima += 100;
        }
        QThread::msleep(5);
    }
    for (auto& p : ps) p->waitForFinished(60000);

    // the workstations' records
    std::map<QString, std::vector<double>> lat, latEnMarcha, latInicio;
    std::map<int, std::vector<double>> grabarPorSegundo;   // the vouchers' saves of the first seconds
    std::map<QString, int> errores;
    QStringList ejemplos;
    int comprobantesOk = 0, negrosOk = 0, oficialesOk = 0, fallidos = 0;
    qint64 abiertas = 0, ociosas = 0;
    std::vector<double> abrir;
    for (int k = 0; k < n; ++k) {
        if (ps[size_t(k)]->exitCode() != 0) {
            ++fallidos;
            QFile e(dir.filePath(QString("errores_%1").arg(k)));
            e.open(QIODevice::ReadOnly);
            ejemplos << QString("puesto %1 salió con %2: %3").arg(k).arg(ps[size_t(k)]->exitCode()).arg(QString(e.readAll()).left(200));
        }
        QFile f(dir.filePath(QString("puesto_%1.txt").arg(k)));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
        while (!f.atEnd()) {
            const QStringList c3 = QString::fromUtf8(f.readLine()).chopped(1).split('\t');
            if (c3.size() < 3) continue;
            if (c3[0] == "#abiertas") { abiertas += c3[1].toLongLong(); continue; }
            if (c3[0] == "#ociosas") { ociosas += c3[1].toLongLong(); continue; }
            if (c3[0].startsWith('#')) continue;
            if (c3[0] == "abrir") { abrir.push_back(c3[1].toDouble() / 1000.0); continue; }
            if (c3[0].startsWith("previo.")) {
                if (!c3[2].isEmpty()) {
                    ++errores[c3[0] + " " + clase(c3[2])];
                    continue;
                }
                if (c3[0] == "previo.comprobante.grabar") ++comprobantesOk;
                if (c3[0] == "previo.recibo.negro.grabar") ++negrosOk;
                if (c3[0] == "previo.recibo.oficial.grabar") ++oficialesOk;
                continue;
            }
            if (!c3[2].isEmpty()) {
                ++errores[c3[0] + " " + clase(c3[2])];
                if (ejemplos.size() < 8) ejemplos << c3[0] + ": " + c3[2].left(200);
                continue;
            }
            lat[c3[0]].push_back(c3[1].toDouble() / 1000.0);
            if (c3.size() > 3 && c3[3].toLongLong() >= qint64(o.desde) * 1000) latEnMarcha[c3[0]].push_back(c3[1].toDouble() / 1000.0);
            if (c3.size() > 3 && c3[3].toLongLong() >= 0 && c3[3].toLongLong() < qint64(o.desde) * 1000) {
                latInicio[c3[0]].push_back(c3[1].toDouble() / 1000.0);
                if (c3[0] == "comprobante.grabar") grabarPorSegundo[int(c3[3].toLongLong() / 1000)].push_back(c3[1].toDouble() / 1000.0);
            }
            if (c3[0] == "comprobante.grabar") ++comprobantesOk;
            if (c3[0] == "recibo.negro.grabar") ++negrosOk;
            if (c3[0] == "recibo.oficial.grabar") ++oficialesOk;
        }
    }

    std::sort(abrir.begin(), abrir.end());
    const int segundos = o.segundos;
    printf("\n== %d puestos, %d s, pausa %d ms, ventanas %s, historia %d comprobantes, saldos %s%s ==\n", n, segundos, o.pausa,
           qPrintable(o.ventanas), o.historia, o.saldosAlDia ? "al dia" : "viejos", o.caliente ? ", una ronda antes de largar" : "");
    printf("arranque: todos listos en %.2f s; abrir objetos por puesto p50 %.1f ms, max %.1f ms\n", asentarse,
           percentil(abrir, 0.5), abrir.empty() ? 0.0 : abrir.back());
    printf("%-24s %7s %8s %8s %8s %8s %8s\n", "operacion", "n", "op/s", "p50 ms", "p95 ms", "p99 ms", "max ms");
    for (auto& [op, v] : lat) {
        std::sort(v.begin(), v.end());
        printf("%-24s %7zu %8.1f %8.1f %8.1f %8.1f %8.1f\n", qPrintable(op), v.size(), double(v.size()) / segundos,
               percentil(v, 0.5), percentil(v, 0.95), percentil(v, 0.99), v.back());
    }
    if (o.desde > 0 && o.desde < segundos) {
        printf("ya en marcha, desde el segundo %d (la largada de todos a la vez aparte):\n", o.desde);
        for (auto& [op, v] : latEnMarcha) {
            std::sort(v.begin(), v.end());
            printf("%-24s %7zu %8.1f %8.1f %8.1f %8.1f %8.1f\n", qPrintable(op), v.size(), double(v.size()) / (segundos - o.desde),
                   percentil(v, 0.5), percentil(v, 0.95), percentil(v, 0.99), v.back());
        }
    }
    if (o.desde > 0 && o.desde < segundos) {
        printf("el comienzo del dia, los primeros %d s (todos arrancan y hacen su primer comprobante a la vez):\n", o.desde);
        for (auto& [op, v] : latInicio) {
            std::sort(v.begin(), v.end());
            printf("%-24s %7zu %8.1f %8.1f %8.1f %8.1f %8.1f\n", qPrintable(op), v.size(), double(v.size()) / o.desde,
                   percentil(v, 0.5), percentil(v, 0.95), percentil(v, 0.99), v.back());
        }
        for (auto& [s, v] : grabarPorSegundo) {
            std::sort(v.begin(), v.end());
            printf("  comprobante.grabar en el segundo %d: n %zu, p50 %.1f ms, p95 %.1f ms, max %.1f ms\n", s + 1, v.size(),
                   percentil(v, 0.5), percentil(v, 0.95), v.back());
        }
        printf("  sesiones esperando un Lock en esos segundos: max %d, media %.2f (%d muestras)\n", mInicio.maxEsperandoLock,
               mInicio.n ? mInicio.sumaEsperandoLock / mInicio.n : 0.0, mInicio.n);
        for (auto& [id, k] : mInicio.cerrojos)
            printf("  cerrojo %s en esos segundos: tenido en %.2f de cada muestra, esperando media %.2f, max %d\n", qPrintable(id),
                   double(k.tenidos) / mInicio.n, double(k.esperando) / mInicio.n, k.maxEsperando);
        printf("  transaccion abierta mas larga en esos segundos: %.1f ms\n", mInicio.maxTransaccion * 1000);
    }
    printf("errores:%s\n", errores.empty() ? " ninguno" : "");
    for (auto& [k, v] : errores) printf("  %s: %d\n", qPrintable(k), v);
    for (const QString& e : ejemplos) printf("  ej. %s\n", qPrintable(e));
    if (fallidos) printf("puestos que fallaron: %d\n", fallidos);
    printf("conexiones del servidor a la base: antes de largar %d; durante max %d, media %.1f; max por puesto %d; "
           "abiertas por los pools %lld (%.1f por puesto), ociosas al final %.1f por puesto\n",
           antes.maxTotal, m.maxTotal, m.n ? m.sumaTotal / m.n : 0.0, m.maxPorProceso, abiertas, double(abiertas) / n,
           double(ociosas) / n);
    printf("sesiones esperando un Lock: max %d, media %.2f (%d muestras)\n", m.maxEsperandoLock,
           m.n ? m.sumaEsperandoLock / m.n : 0.0, m.n);
    for (auto& [k, v] : m.esperas) printf("  espera %s: %d sesiones-muestra\n", qPrintable(k), v);
    for (auto& [id, k] : m.cerrojos)
        printf("  cerrojo %s: tenido en %.2f de cada muestra, esperando media %.2f, max %d\n", qPrintable(id), double(k.tenidos) / m.n,
               double(k.esperando) / m.n, k.maxEsperando);
    printf("transaccion abierta mas larga: %.1f ms\n", m.maxTransaccion * 1000);
    std::vector<std::pair<double, QString>> largas;
    for (auto& [q, x] : m.transaccionMasLarga) if (x > 0) largas.push_back({x, q});
    std::sort(largas.rbegin(), largas.rend());
    for (size_t i = 0; i < std::min<size_t>(4, largas.size()); ++i)
        printf("  %.1f ms en: %s\n", largas[i].first * 1000, qPrintable(largas[i].second));

    const QStringList fallas = verificar(c, ventaPrevia, pagoPrevio, comprobantesOk, negrosOk, oficialesOk);
    printf("numeracion: %s\n", fallas.isEmpty() ? qPrintable(QString("%1 comprobantes, %2 recibos no fiscales y %3 oficiales, "
                                                                     "unicos y sin saltos por serie").arg(comprobantesOk).arg(negrosOk).arg(oficialesOk))
                                                : qPrintable(fallas.join("; ")));
    double carga[3] = {0, 0, 0};
    if (getloadavg(carga, 3) == 3) printf("carga de la maquina (1/5/15 min): %.2f %.2f %.2f\n", carga[0], carga[1], carga[2]);
    fflush(stdout);
    return fallas.isEmpty() && errores.empty() && fallidos == 0 ? 0 : 4;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> ns;
    Opciones o;
    for (int i = 1; i < argc; ++i) {
        const QString a = argv[i];
        if (a == "--rol=puesto") return puesto();
        if (a.startsWith("--segundos=")) o.segundos = a.mid(11).toInt();
        else if (a.startsWith("--pausa=")) o.pausa = std::max(2, a.mid(8).toInt());
        else if (a.startsWith("--desde=")) o.desde = std::max(0, a.mid(8).toInt());
        else if (a.startsWith("--ventanas=")) o.ventanas = a.mid(11);
        else if (a.startsWith("--historia=")) o.historia = std::max(1, a.mid(11).toInt());
        else if (a == "--saldos=viejos") o.saldosAlDia = false;
        else if (a == "--caliente") o.caliente = true;
        else if (a.toInt() > 0) ns.push_back(a.toInt());
    }
    if (!banco::usaPostgres()) {
        fprintf(stderr, "bench_escala mide el servidor PostgreSQL: QEL_BENCH_BACKEND=postgres\n");
        return 2;
    }
    if (ns.empty()) ns = {1, 8, 32};
    QTemporaryDir carpeta;
    int r = 0;
    for (int n : ns) r = std::max(r, correrN(n, o, carpeta.path()));
    return r;
}
