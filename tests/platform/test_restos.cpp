// What a test program ended before its own cleanup leaves: the watcher it starts
// (tests/peers/restos.sh) removes its folder in the temporary folder, and never the folder of a
// program that still runs, nor one whose owner line is not written yet; the parts it started as
// other processes end with it.
#include "common/pares.h"
#include "common/rolhijo.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_restos {

const QString Guion = QStringLiteral(QEL_TEST_PEERS "/restos.sh");

// Runs restos.sh with those arguments; its standard output.
QByteArray restos(const QStringList& argumentos)
{
    QProcess p;
    p.start("/bin/bash", QStringList{Guion} + argumentos);
    EXPECT_TRUE(prueba::Terminado(p)) << argumentos.join(' ').toStdString();
    return p.readAllStandardOutput();
}

bool escribir(const QString& ruta, const QByteArray& contenido)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(contenido) == contenido.size();
}

// A test program as main.cpp starts one, played by a shell: its run's folder names it as owner,
// it runs `antes`, starts the watcher on a pipe only it holds, and is killed. Its number, for the
// caller to collect.
pid_t programaMatado(const QString& tmp, const QString& carpeta, const QByteArray& antes = QByteArray())
{
    const QByteArray guion = Guion.toLocal8Bit(), dir = QFile::encodeName(tmp), d = QFile::encodeName(carpeta);
    const QByteArray cuerpo = "d=$1 g=$2 t=$3\n"
                              "bash \"$g\" proceso $$ >\"$d/.proceso\"\n"
                              + antes + "\n"
                              "exec 3> >(exec setsid bash \"$g\" vigilar \"$t\" $$ >/dev/null 2>&1)\n"
                              "kill -9 $$\n";
    const pid_t programa = ::fork();
    if (programa == 0) {
        ::execl("/bin/bash", "bash", "-c", cuerpo.constData(), "programa", d.constData(), guion.constData(), dir.constData(),
                nullptr);
        ::_exit(127);
    }
    return programa;
}

} // namespace test_restos

using namespace test_restos;

// A program killed while its parent is busy elsewhere stays a zombie until collected, with its
// number and its start: its folder goes all the same, as soon as it has ended.
TEST(PuroRestos, LaCarpetaDeUnProgramaMatadoSeVaAunqueNadieLoHayaRecogido)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString carpeta = tmp.filePath("qel-pruebas-matado");
    ASSERT_TRUE(QDir().mkdir(carpeta));
    const pid_t programa = programaMatado(tmp.path(), carpeta);
    ASSERT_GT(programa, 0);
    // not collected while the folder is waited for
    const bool borrada = prueba::Esperar([&] { return !QFileInfo::exists(carpeta); });
    int estado = 0;
    ASSERT_EQ(::waitpid(programa, &estado, 0), programa);
    EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL);
    EXPECT_TRUE(borrada) << "the folder of a killed program is left until its parent collects it";
}

// A program killed while it holds a network namespace and its cable, as the workstation cut off
// the network has them (named by the program's number): they go with it.
TEST(PuroRestos, LaRedDeUnProgramaMatadoSeVa)
{
    if (::geteuid() != 0) GTEST_SKIP() << "a network namespace needs root";
    QProcess ip;
    ip.start("/bin/bash", {"-c", "ip netns list"});
    if (!prueba::Terminado(ip) || ip.exitCode() != 0) GTEST_SKIP() << "no ip (iproute2) or no network namespaces here";
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString carpeta = tmp.filePath("qel-pruebas-con-red");
    ASSERT_TRUE(QDir().mkdir(carpeta));
    const pid_t programa = programaMatado(
        tmp.path(), carpeta,
        "ip netns add qelred-$$ && ip link add qelred$$a type veth peer name qelred$$b && "
        "ip link set qelred$$b netns qelred-$$ || exit 3");
    ASSERT_GT(programa, 0);
    int estado = 0;
    ASSERT_EQ(::waitpid(programa, &estado, 0), programa);
    ASSERT_TRUE(WIFSIGNALED(estado)) << "the namespace could not be laid: " << WEXITSTATUS(estado);
    const QString ns = QString("qelred-%1").arg(programa);
    const auto queda = [&] {
        QProcess p;
        p.start("/bin/bash", {"-c", QString("ip netns list | grep -qw %1 || ip link show qelred%2a >/dev/null 2>&1").arg(ns).arg(programa)});
        return !prueba::Terminado(p) || p.exitCode() == 0;
    };
    const bool borrada = prueba::Esperar([&] { return !QFileInfo::exists(carpeta); });
    EXPECT_TRUE(borrada);
    const bool seFue = prueba::Esperar([&] { return !queda(); });
    if (!seFue) {
        QProcess::execute("ip", {"link", "del", QString("qelred%1a").arg(programa)});
        QProcess::execute("ip", {"netns", "del", ns});
    }
    EXPECT_TRUE(seFue) << "the namespace and cable of a killed program are left";
}

// A sweep as a run starts, beside other runs: only folders whose owner has ended go.
TEST(PuroRestos, ElBarridoDejaLasCarpetasDeProgramasVivos)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QByteArray yo = restos({"proceso", QString::number(::getpid())});
    ASSERT_FALSE(yo.isEmpty());
    const QByteArray pid = yo.split(' ').first();
    const struct {
        const char* nombre;
        QByteArray dueno;   // the owner line, or none
        bool queda;
    } casos[] = {
        {"qel-pruebas-vivo", yo, true},                                  // another run still at work
        {"qel-pruebas-sin-dueno", QByteArray(), true},                   // just made, its owner not written yet
        {"qel-pruebas-a-medias", pid, true},                             // the owner line half written
        {"qel-pruebas-numero-reusado", pid + " 1\n", false},             // the number now of another process
        {"qel-pruebas-terminado", "2147483647 12345\n", false},          // its owner gone
        {"otra-cosa", "2147483647 12345\n", true},                       // not a run's folder
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(QDir(tmp.path()).mkdir(c.nombre));
        if (!c.dueno.isNull()) ASSERT_TRUE(escribir(tmp.filePath(QString(c.nombre) + "/.proceso"), c.dueno));
    }
    restos({"barrer", tmp.path()});
    for (const auto& c : casos)
        EXPECT_EQ(QFileInfo::exists(tmp.filePath(c.nombre)), c.queda) << c.nombre;
}

namespace test_restos {

// A part that waits to be ended, as a workstation that holds a lock until it is killed.
void EsperaQueLoTerminen()
{
    for (int i = 0; i < 900; ++i) ::sleep(1);
}
const prueba::RolHijo rolEspera("espera-que-lo-terminen", EsperaQueLoTerminen);

// A test program (itself a part here, so that it can be killed) that starts such a part, says
// its number and waits to be killed.
void LanzaUnaParte()
{
    QProcess parte;
    parte.start(QCoreApplication::applicationFilePath(), prueba::argumentosRol("espera-que-lo-terminen"));
    if (!parte.waitForStarted(prueba::PlazoPares)) return;
    std::printf("PARTE %lld\n", qint64(parte.processId()));
    std::fflush(stdout);
    for (int i = 0; i < 900; ++i) ::sleep(1);
}
const prueba::RolHijo rolLanza("lanza-una-parte", LanzaUnaParte);

// Whether that process still runs (a zombie has ended).
bool corre(qint64 pid)
{
    QFile f(QString("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = f.readAll();
    const qsizetype i = s.lastIndexOf(')');
    return i > 0 && i + 2 < s.size() && s[i + 2] != 'Z' && s[i + 2] != 'X';
}

} // namespace test_restos

// A test program ended (CTest's limit, a kill) while one of its parts runs: the part ends too.
TEST(PuroRestos, UnaParteTerminaConElProgramaQueLaLanzo)
{
    QProcess programa;
    programa.start(QCoreApplication::applicationFilePath(), prueba::argumentosRol("lanza-una-parte"));
    ASSERT_TRUE(programa.waitForStarted(prueba::PlazoPares));
    const QByteArray linea = prueba::LineaDe(programa, "PARTE ");
    const qint64 parte = linea.mid(6).toLongLong();
    ASSERT_GT(parte, 0) << programa.readAllStandardError().toStdString();
    ASSERT_TRUE(corre(parte));
    programa.kill();
    ASSERT_TRUE(programa.waitForFinished(prueba::PlazoPares));
    const bool termino = prueba::Esperar([&] { return !corre(parte); });
    if (!termino) ::kill(pid_t(parte), SIGKILL);
    EXPECT_TRUE(termino) << "the part outlived the program that started it";
}
