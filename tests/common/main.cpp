#include "common/bdprueba.h"
#include "common/relojprueba.h"
#include "common/rolhijo.h"
#include "platform/db/conexion.h"
#include "platform/ui/dialogos.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// "PID START" of this process, as tests/peers/restos.sh reads a folder's owner: field 22 of
// /proc/self/stat, counted after the command's name.
QByteArray esteProceso()
{
    QFile f("/proc/self/stat");
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray s = f.readAll();
    const QList<QByteArray> campos = s.mid(s.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 20) return {};
    return QByteArray::number(qint64(::getpid())) + ' ' + campos[19] + '\n';
}

// A program ended before it cleans up (CTest's limit, a crash, a kill) would leave its run's
// folder and the servers it started: a watcher outside its process tree (so that whatever ends
// the tree leaves it) waits for the end of this process, however it comes, and removes what it
// left; on starting, it removes what earlier runs left whose watcher was ended with them.
void vigilarRestos(const QString& tmp)
{
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC) != 0) return;
    const QByteArray guion = QEL_TEST_PEERS "/restos.sh", carpeta = QFile::encodeName(tmp),
                     dueno = QByteArray::number(qint64(::getpid()));
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        if (::fork() == 0) {
            ::setsid();
            // the pipe's end it reads ends when this process ends: its write end is held here only
            ::dup2(tubo[0], 0);
            const int nulo = ::open("/dev/null", O_WRONLY);
            ::dup2(nulo, 1);
            ::dup2(nulo, 2);
            ::execl("/bin/bash", "bash", guion.constData(), "vigilar", carpeta.constData(), dueno.constData(), nullptr);
        }
        ::_exit(0);
    }
    ::close(tubo[0]);
    if (hijo > 0) ::waitpid(hijo, nullptr, 0);
    // tubo[1] stays open until this process ends
}

// On the PostgreSQL run, the tests that passed without a database of their own: they belong
// in a suite named "Puro...", which runs once.
class SinBase : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { antes_ = prueba::basesCreadas(); }
    void OnTestEnd(const ::testing::TestInfo& t) override
    {
        const std::string grupo = t.test_suite_name();
        const bool puro = grupo.compare(grupo.rfind('/') + 1, 4, "Puro") == 0;   // after "Instancia/"
        if (!puro && prueba::basesCreadas() == antes_ && t.result()->Passed())
            nombres += std::string(t.test_suite_name()) + "." + t.name() + "\n";
    }
    std::string nombres;
private:
    int antes_ = 0;
};
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Everything a run writes under the temporary folder (its own files and its peers') goes
    // to a folder of this run, removed at the end, so runs neither share nor leave files. A
    // part started by a test writes in its test's folder, which the test's program removes.
    const QString tmp = QDir::tempPath();
    QTemporaryDir corrida(tmp + "/qel-pruebas-XXXXXX");
    QString parte;
    prueba::rolPedido(argc, argv, &parte);
    // A part ends with the test program that started it, however that one ends: some wait for
    // their test to end them (a workstation that holds a lock until killed). Parts are started
    // from the tests' own thread, whose end is the program's.
    if (!parte.isEmpty() && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() == 1)) return 1;
    if (corrida.isValid() && parte.isEmpty()) {
        QFile dueno(corrida.filePath(".proceso"));
        if (dueno.open(QIODevice::WriteOnly)) dueno.write(esteProceso());
        dueno.close();
        vigilarRestos(tmp);
    }
    if (corrida.isValid()) {
        qputenv("TMPDIR", QFile::encodeName(corrida.path()));
        const QString xdg = corrida.filePath("xdg");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && QDir().mkdir(xdg)
            && QFile::setPermissions(xdg, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(xdg));
    }
    int r = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        QString errorReloj;
        if (!prueba::leerRelojDeLaCorrida(&errorReloj)) {
            std::fprintf(stderr, "%s\n", qPrintable(errorReloj));
            return 2;
        }
        // A dialog waits for the user: shown inside a transaction, it would keep the
        // transaction's locks (on SQLite, the whole database) until the user answers.
        ui::alMostrarDialogo([](const QString& tipo, const QString& texto) {
            if (bd::hayTransaccionAbierta())
                ADD_FAILURE() << "a dialog (" << tipo.toStdString()
                              << ") was shown with a transaction of this workstation open: " << texto.toStdString();
            // so would a lock another workstation waits for, kept outside a transaction
            if (bd::cerrojosTomados() > 0)
                ADD_FAILURE() << "a dialog (" << tipo.toStdString()
                              << ") was shown with a lock of this workstation held (a turn): " << texto.toStdString();
        });
        // started by a test as another process: run that part only
        QString rol;
        if (prueba::CuerpoRol cuerpo = prueba::rolPedido(argc, argv, &rol); !rol.isEmpty()) {
            // a part holds the moment of the test that started it
            prueba::restaurarReloj();
            if (cuerpo) cuerpo();
            else std::fprintf(stderr, "no hay parte de prueba llamada %s\n", qPrintable(rol));
            return !cuerpo || ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed() ? 1 : 0;
        }
        ::testing::UnitTest::GetInstance()->listeners().Append(prueba::relojPorPrueba());   // owned by gtest
        SinBase* sinBase = nullptr;
        if (prueba::usaPostgres()) {
            sinBase = new SinBase;
            ::testing::UnitTest::GetInstance()->listeners().Append(sinBase);   // owned by gtest
        }
        r = RUN_ALL_TESTS();
        prueba::terminarBases();
        if (sinBase && !sinBase->nombres.empty()) {
            std::fprintf(stderr, "\nEstas pruebas no usan base de datos y corren igual sobre PostgreSQL; "
                                 "su grupo debe llamarse \"Puro...\" para que corran una sola vez:\n%s",
                         sinBase->nombres.c_str());
            r = 1;
        }
    }
    return r;
}
