// The watcher every test program starts (tests/peers/restos.sh): what a program ended before its
// own cleanup leaves in the temporary folder is removed, and never the folder of a program that
// still runs, nor one whose owner line is not written yet.
#include "common/pares.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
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
    const QByteArray guion = Guion.toLocal8Bit(), dir = QFile::encodeName(tmp.path()), d = QFile::encodeName(carpeta);
    // the program, as the test programs' main does it: its owner line, then the watcher on a pipe
    // that only it holds; then it is killed
    const char* cuerpo = "d=$1 g=$2 t=$3\n"
                         "bash \"$g\" proceso $$ >\"$d/.proceso\"\n"
                         "exec 3> >(exec setsid bash \"$g\" vigilar \"$t\" $$ >/dev/null 2>&1)\n"
                         "kill -9 $$\n";
    const pid_t programa = ::fork();
    ASSERT_GE(programa, 0);
    if (programa == 0) {
        ::execl("/bin/bash", "bash", "-c", cuerpo, "programa", d.constData(), guion.constData(), dir.constData(), nullptr);
        ::_exit(127);
    }
    // not collected while the folder is waited for
    const bool borrada = prueba::Esperar([&] { return !QFileInfo::exists(carpeta); });
    int estado = 0;
    ASSERT_EQ(::waitpid(programa, &estado, 0), programa);
    EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL);
    EXPECT_TRUE(borrada) << "the folder of a killed program is left until its parent collects it";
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
