// A workstation whose network goes while it runs the billing holds the run's lock only minutes:
// its process stays alive (a killed one closes its socket, and the server frees the lock at
// once), so only the keepalive limits the program sets on its connection let the server find
// the silent session and drop it. The workstation is this program run again in a network
// namespace of its own, joined to this machine by a virtual cable that the test pulls.
#include "billing/CorridaFacturacion.h"
#include "common/bdprueba.h"
#include "common/pares.h"
#include "common/rolhijo.h"
#include "platform/db/pool.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

using namespace prueba;

namespace vidared_ {

const char* const OCUPADA = "Hay otra facturación automática en curso";
// Well past the limits' two minutes, for a loaded machine.
constexpr int PLAZO_S = 300;

QString programaIp()
{
    QString ip = QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    return ip.isEmpty() ? QStandardPaths::findExecutable("ip") : ip;
}

// Runs ip; false with its complaint in *error when it fails.
bool ip(const QStringList& argumentos, QString* error = nullptr)
{
    QProcess p;
    p.start(programaIp(), argumentos);
    const bool ok = Terminado(p) && p.exitCode() == 0;
    if (!ok && error) *error = "ip " + argumentos.join(' ') + ": " + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return ok;
}

// A network namespace joined to this machine by a virtual cable, its two ends addressed in a /30
// of 198.18.0.0/15 (kept for test networks) picked by the process number, so that runs at once
// do not meet; gone with the object.
class Cable {
public:
    Cable()
    {
        const QString n = QString::number(QCoreApplication::applicationPid());
        ns = "qelred-" + n;
        fuera = "qelred" + n + "a";
        dentro = "qelred" + n + "b";
        const quint32 red = QHostAddress("198.18.0.0").toIPv4Address() + quint32(QCoreApplication::applicationPid() % 32768) * 4;
        dirFuera = QHostAddress(red + 1).toString();
        dirDentro = QHostAddress(red + 2).toString();
    }
    ~Cable()
    {
        if (!tendido_) return;
        ip({"link", "del", fuera});
        ip({"netns", "del", ns});
    }
    bool tender(QString* error)
    {
        limpiarRestos();
        if (!ip({"netns", "add", ns}, error)) return false;
        tendido_ = true;
        return ip({"link", "add", fuera, "type", "veth", "peer", "name", dentro}, error)
            && ip({"link", "set", dentro, "netns", ns}, error)
            && ip({"addr", "add", dirFuera + "/30", "dev", fuera}, error)
            && ip({"link", "set", fuera, "up"}, error)
            && ip({"-n", ns, "addr", "add", dirDentro + "/30", "dev", dentro}, error)
            && ip({"-n", ns, "link", "set", dentro, "up"}, error);
    }
    // The workstation's end goes down, as a cable pulled from it: what the server sends it is lost.
    bool cortar(QString* error) { return ip({"-n", ns, "link", "set", dentro, "down"}, error); }

    QString ns, fuera, dentro, dirFuera, dirDentro;

private:
    // What a run that was killed left behind: its process is gone.
    void limpiarRestos()
    {
        QProcess p;
        p.start(programaIp(), {"netns", "list"});
        if (!Terminado(p)) return;
        for (const QString& linea : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n')) {
            const QString nombre = linea.section(' ', 0, 0);
            if (!nombre.startsWith("qelred-")) continue;
            const QString pid = nombre.mid(7);
            if (pid.toInt() <= 0 || QFileInfo::exists("/proc/" + pid)) continue;
            ip({"link", "del", "qelred" + pid + "a"});
            ip({"netns", "del", nombre});
        }
    }
    bool tendido_ = false;
};

// The workstation: takes the billing run's lock as the billing window does, says so, and goes
// on with nothing to tell the server. It ends with its parent, or after a quarter of an hour.
void TomaLaCorridaYQuedaSinRed()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    CadenaConexion = qEnvironmentVariable("QEL_RED_CADENA");
    CorridaFacturacion corrida;
    QString error;
    if (!corrida.Tomar(&error)) {
        std::printf("NO %s\n", qPrintable(error));
        std::fflush(stdout);
        return;
    }
    std::printf("TOMADA\n");
    std::fflush(stdout);
    for (int i = 0; i < 900; ++i) QThread::sleep(1);
}

const RolHijo rolSinRed("corrida-sin-red", TomaLaCorridaYQuedaSinRed);

} // namespace vidared_

using namespace vidared_;

class VidaEnRed : public BdPrueba {
protected:
    void TearDown() override
    {
        bd::pool::vaciar();
        BdPrueba::TearDown();
    }
    // Where the billing run's lock of this database is held from, or empty when it is free.
    QString cerrojoDesde()
    {
        return valor("SELECT COALESCE(host(a.client_addr), 'local') FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                     "WHERE l.locktype = 'advisory' AND l.classid = 4106 AND l.objid = 1 AND l.objsubid = 2 AND l.granted "
                     "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())")
            .toString();
    }
};

TEST_F(VidaEnRed, PuestoQueSeQuedaSinRedSueltaLaCorridaEnMinutos)
{
    if (!usaPostgres()) GTEST_SKIP() << "the run's lock lives on the server; SQLite has none";
    if (geteuid() != 0) GTEST_SKIP() << "a network namespace needs root";
    if (programaIp().isEmpty()) GTEST_SKIP() << "ip (iproute2) is not installed";
    if (!QHostAddress(pgHost()).isLoopback())
        GTEST_SKIP() << "the test server " << pgHost().toStdString() << " is not on this machine";
    const QString escucha = valor("SHOW listen_addresses").toString();
    if (escucha == "127.0.0.1" || escucha == "localhost" || escucha == "::1")
        GTEST_SKIP() << "the test server listens on loopback only (started by an older tests/peers/pg.sh: "
                        "tests/peers/pg.sh stop, then start)";
    Cable cable;
    QString error;
    if (!cable.tender(&error)) GTEST_SKIP() << "no network namespace here: " << error.toStdString();

    // the workstation logs in with a password of its own, the only login the server admits
    // from that network
    const QString rol = QString("qel_red_%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::system()->generate());
    const QString clave = QString::number(QRandomGenerator::system()->generate64(), 16)
        + QString::number(QRandomGenerator::system()->generate64(), 16);
    sql("CREATE ROLE " + rol + " LOGIN PASSWORD '" + clave + "'");
    const auto sinRol = qScopeGuard([&] {
        cn().consultar("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '" + rol + "'");
        Esperar([&] { return cn().ejecutar("DROP ROLE " + rol); });
    });

    // declared after the cable: the workstation ends before its namespace goes
    QProcess puesto;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QEL_RED_CADENA", QString("Provider=PostgreSQL;Data Source=%1,%2;User Id=%3;Password=%4;Initial Catalog=%5")
                                     .arg(cable.dirFuera).arg(pgPuerto()).arg(rol, clave, nombreBase));
    puesto.setProcessEnvironment(env);
    const auto sinPuesto = qScopeGuard([&] {
        puesto.kill();
        puesto.waitForFinished(PlazoPares);
    });
    puesto.start(programaIp(), QStringList{"netns", "exec", cable.ns, QCoreApplication::applicationFilePath()}
                                   + argumentosRol("corrida-sin-red"));
    ASSERT_TRUE(puesto.waitForStarted(PlazoPares)) << puesto.errorString().toStdString();
    const QByteArray dicho = LineaDe(puesto);
    ASSERT_EQ(dicho, "TOMADA") << puesto.readAllStandardError().toStdString();

    // held by the workstation over the cable; another one is told
    EXPECT_EQ(cerrojoDesde(), cable.dirDentro);
    {
        CorridaFacturacion otra;
        EXPECT_FALSE(otra.Tomar(&error));
        EXPECT_EQ(error, OCUPADA);
    }

    ASSERT_TRUE(cable.cortar(&error)) << error.toStdString();
    QElapsedTimer desdeElCorte;
    desdeElCorte.start();
    EXPECT_EQ(cerrojoDesde(), cable.dirDentro) << "pulling the cable tells the server nothing";

    // the billing run is tried again every second, as a user at another workstation would
    std::unique_ptr<CorridaFacturacion> siguiente;
    QStringList dichos;
    while (desdeElCorte.elapsed() < PLAZO_S * 1000) {
        auto c = std::make_unique<CorridaFacturacion>();
        if (c->Tomar(&error)) {
            siguiente = std::move(c);
            break;
        }
        if (!dichos.contains(error)) dichos << error;
        QThread::sleep(1);
    }
    const qint64 segundos = desdeElCorte.elapsed() / 1000;
    ASSERT_TRUE(siguiente) << "still held " << segundos << " s after the cable was pulled";
    EXPECT_EQ(dichos, QStringList{OCUPADA}) << "meanwhile";
    EXPECT_EQ(puesto.state(), QProcess::Running) << "the workstation itself never ended";
    EXPECT_EQ(valor("SELECT COUNT(*) FROM pg_stat_activity WHERE host(client_addr) = '" + cable.dirDentro + "'").toInt(), 0);
    EXPECT_EQ(cerrojoDesde(), "127.0.0.1") << "the next workstation holds it";
    RecordProperty("segundos", int(segundos));
    std::printf("the server let go of the pulled workstation's lock %lld s after the cable was pulled\n",
                static_cast<long long>(segundos));
    siguiente->Soltar();
}
