// The RapiPago download window against a real FTP server (pyftpdlib) on loopback.
#include "collections/frmRapiPDesc.h"
#include "common/bdprueba.h"
#include "common/ftpprueba.h"
#include "platform/config.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test_descarga_red {

class Servidor : public prueba::ServidorFtp {
public:
    Servidor() : prueba::ServidorFtp(QStringLiteral("fabricante")) {}
    // the network's folder of the maker's account
    QString envia() const { return home.path() + "/" + usuario + "/envia/"; }
};

// Random bytes cover zeros and line endings too, so a transfer that cut or translated the content
// would show in the comparison.
QByteArray azar(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// Creates the missing folders of the path first. A failed ASSERT leaves this helper alone; the
// test that called it goes on.
void escribir(const QString& ruta, const QByteArray& datos)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

// A missing file and an empty one both come back empty, so this proves something only against
// content that is not empty.
QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden files are included, so a partial download under a hidden name would be noticed. Folders
// are left out, and the order by name allows comparison with a fixed list.
QStringList archivos(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace test_descarga_red

using namespace test_descarga_red;

class PuroDescargaRed : public prueba::CarpetaPrueba {
protected:
    Servidor srv;
    QString destino;
    QMap<QString, QByteArray> datos;

    void SetUp() override
    {
        CarpetaPrueba::SetUp();
        ASSERT_TRUE(srv.iniciar()) << "no arrancó ftp_server.py";
        config::escribir("RapiPago/FtpServidor", QString("127.0.0.1:%1").arg(srv.puerto));
        config::escribir("RapiPago/FtpUsuario", srv.usuario);
        config::escribir("RapiPago/FtpClave", srv.clave);
        config::escribir("RapiPago/DirGireINN", "t:\\krd\\RAPIPAGO\\recibe\\");
        // the office's shared folder; the receiving folder in it is made by the first download
        ASSERT_TRUE(QDir().mkpath(carpeta() + "/T/krd"));
        destino = frmRapiPDesc::DirGireINN();
        // Checks that the "t:" path has been mapped inside the test's own folder before anything
        // uses it: one test below deletes destino with all it contains.
        ASSERT_TRUE(destino.startsWith(carpeta()));
        // three archives (one large), a folder and a file that is not an archive
        for (const auto& [n, largo] : {std::pair<QString, int>{"c0001.zip", 300000}, {"a0001.zip", 10}, {"b0001.zip", 4000}}) {
            // The bytes are kept by name, to compare with the downloaded copies and to put
            // archives back on the server.
            datos[n] = azar(largo);
            escribir(srv.envia() + n, datos[n]);
        }
        // A folder with an archive's ending: it must not be counted, so the tests expect 3.
        QDir().mkpath(srv.envia() + "viejos.zip");
        escribir(srv.envia() + "notas.txt", "x");
    }

    // A window loaded with the settings, as the import window opens it.
    frmRapiPDesc* ventana()
    {
        // The window is not shown, so its load handler is called by hand. Tests that need other
        // settings write them before calling this.
        auto* f = new frmRapiPDesc();
        f->Form_Load();
        return f;
    }
};

TEST_F(PuroDescargaRed, BajaCadaArchivoEnteroYLoBorraDelServidor)
{
    frmRapiPDesc* f = ventana();
    EXPECT_FALSE(f->ConfiguracionFtpRapiPago.Carpeta.isEmpty());
    f->cmdFTP_Click();
    // Fatal on failure, since the next line reads the first item of the list.
    ASSERT_EQ(f->lst1->count(), 3);
    EXPECT_EQ(f->lst1->item(0)->text(), "a0001.zip");
    EXPECT_EQ(f->lblFTPCuantos->text(), "3");
    EXPECT_EQ(f->lblFTPBajados->text(), "3");
    EXPECT_TRUE(f->lblProceso->text().startsWith("Ultimo proceso: "));
    EXPECT_EQ(archivos(destino), QStringList({"a0001.zip", "b0001.zip", "c0001.zip"}));
    // Compares each copy byte by byte with what was put on the server; the right names alone would
    // not reveal a cut file.
    for (auto it = datos.cbegin(); it != datos.cend(); ++it) EXPECT_EQ(leer(destino + it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(archivos(srv.envia()), QStringList({"notas.txt"}));
    f->Command1_Click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join('|').toStdString();
}

// The receiving folder of the previous version, in its own case, takes the archives; no second
// one is made in the program's spelling.
TEST_F(PuroDescargaRed, GuardaEnLaCarpetaDeRecepcionDeOtraGrafia)
{
    // With no folder configured, DirGireINN has to find the existing one, so that folder is
    // created before the call.
    config::escribir("RapiPago/DirGireINN", "");
    const QString anterior = carpeta() + "/T/krd/Rapipago/Recibe/";
    ASSERT_TRUE(QDir().mkpath(anterior));
    EXPECT_EQ(frmRapiPDesc::DirGireINN(), anterior);
    frmRapiPDesc* f = ventana();
    f->cmdFTP_Click();
    EXPECT_EQ(f->lblFTPBajados->text(), "3");
    EXPECT_EQ(archivos(anterior), QStringList({"a0001.zip", "b0001.zip", "c0001.zip"}));
    EXPECT_EQ(leer(anterior + "c0001.zip"), datos["c0001.zip"]);
    // Listing both levels would reveal a second folder that differs only in upper and lower case.
    EXPECT_EQ(QDir(carpeta() + "/T").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"krd"});
    EXPECT_EQ(QDir(carpeta() + "/T/krd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Rapipago"});
}

// With the shared drive not there (no T, or T without the shared folder in any case) nothing is
// fetched: the archives stay on the server, the folder missing is named, and no shared folder is
// made on this workstation.
TEST_F(PuroDescargaRed, SinCarpetaCompartidaNoBajaNada)
{
    struct Caso { const char* que; QString borrar; QString falta; };
    const Caso casos[] = {{"sin T", carpeta() + "/T", carpeta() + "/T"}, {"sin KRD", carpeta() + "/T/krd", carpeta() + "/T/krd"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // On the second turn the shared folder is already gone with the first; removing a folder
        // that does not exist also counts as success.
        ASSERT_TRUE(QDir(c.borrar).removeRecursively());
        dialogos.limpiar();
        frmRapiPDesc* f = ventana();
        f->cmdFTP_Click();
        EXPECT_EQ(f->lblFTPCuantos->text(), "3");
        EXPECT_EQ(f->lblFTPBajados->text(), "0");
        EXPECT_EQ(archivos(srv.envia()), QStringList({"a0001.zip", "b0001.zip", "c0001.zip", "notas.txt"}));
        EXPECT_FALSE(QDir(c.borrar).exists());
        ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join('|').toStdString();
        // The colon closes the path, so a message naming T/krd cannot pass for one naming T.
        EXPECT_TRUE(dialogos.mensajes()[0].startsWith(QString::fromUtf8("No se encuentra la carpeta ") + QDir::toNativeSeparators(c.falta) + ":"))
            << dialogos.mensajes()[0].toStdString();
        // Puts back T without the shared folder in it, which is the situation the second case
        // needs.
        QDir().mkpath(carpeta() + "/T");
    }
}

TEST_F(PuroDescargaRed, CuentaRechazadaNoListaNada)
{
    config::escribir("RapiPago/FtpClave", "equivocada");
    frmRapiPDesc* f = ventana();
    f->cmdFTP_Click();
    EXPECT_EQ(f->lst1->count(), 0);
    EXPECT_EQ(f->lblFTPCuantos->text(), "0");
    EXPECT_EQ(f->lblFTPBajados->text(), "0");
    EXPECT_TRUE(archivos(destino).isEmpty());
    // The three archives and the text file, all untouched.
    EXPECT_EQ(archivos(srv.envia()).size(), 4);
    f->Command1_Click();
    EXPECT_EQ(dialogos.mensajes(), QStringList({"No hay archivos para procesar"}));
    // the password is never shown
    EXPECT_FALSE(dialogos.mensajes().join(' ').contains(srv.clave));
}

// Per archive: what breaks it, and the archive stays on the server and is not counted.
TEST_F(PuroDescargaRed, UnArchivoQueFallaQuedaEnElServidor)
{
    struct Caso { const char* nombre; std::function<void(const QString&, frmRapiPDesc*)> romper; };
    const Caso casos[] = {
        {"conexion", [](const QString&, frmRapiPDesc* f) { f->ConfiguracionFtpRapiPago.Password = "mala"; }},
        {"transferencia", [](const QString& envia, frmRapiPDesc*) { QFile::remove(envia + "b0001.zip"); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Copies from the previous turn would count as repeated names and change the totals, so
        // the folder is emptied and the archives already taken are put back on the server.
        QDir(destino).removeRecursively();
        escribir(srv.envia() + "b0001.zip", datos["b0001.zip"]);
        for (const QString& n : datos.keys())
            if (!QFile::exists(srv.envia() + n)) escribir(srv.envia() + n, datos[n]);
        dialogos.limpiar();
        frmRapiPDesc* f = ventana();
        const QString clave = f->ConfiguracionFtpRapiPago.Password;
        // The hook receives the position in the sorted list before each connection: 1 is
        // b0001.zip, where the failure is caused, and at 2 the right password returns, so
        // c0001.zip shows that the process goes on after a failure.
        f->AntesDeConectar = [&, f](int i) {
            if (i == 1) c.romper(srv.envia(), f);
            if (i == 2) f->ConfiguracionFtpRapiPago.Password = clave;
        };
        f->cmdFTP_Click();
        EXPECT_EQ(f->lblFTPCuantos->text(), "3");
        EXPECT_EQ(f->lblFTPBajados->text(), "2");
        EXPECT_EQ(archivos(destino), QStringList({"a0001.zip", "c0001.zip"}));
        EXPECT_EQ(leer(destino + "c0001.zip"), datos["c0001.zip"]);
        // In the transfer case the test itself removed the archive, so its presence can be checked
        // only for the failed connection.
        if (std::string(c.nombre) == "conexion") EXPECT_TRUE(QFile::exists(srv.envia() + "b0001.zip"));
        f->Command1_Click();
        EXPECT_EQ(dialogos.mensajes(), QStringList({"el proceso no finalizo de forma incorrecta ejecutelo nuevamente"}));
    }
}

TEST_F(PuroDescargaRed, NombreRepetidoConservaAmbasCopias)
{
    // Writing this file also creates the receiving folder. Its content differs from the server's
    // archive, so the checks can tell which copy is where.
    escribir(destino + "b0001.zip", "local");
    frmRapiPDesc* f = ventana();
    f->cmdFTP_Click();
    EXPECT_EQ(f->lblFTPBajados->text(), "2");
    EXPECT_EQ(leer(destino + "b0001.zip"), QByteArray("local"));
    EXPECT_EQ(leer(srv.envia() + "b0001.zip"), datos["b0001.zip"]);
    EXPECT_EQ(f->Repetidos, QStringList({"b0001.zip"}));
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.mensajes()[0].contains("b0001.zip"));
    f->Command1_Click();
    EXPECT_EQ(dialogos.mensajes().last(), "el proceso no finalizo de forma incorrecta ejecutelo nuevamente");
}

TEST_F(PuroDescargaRed, NombreQueSaleDeLaCarpetaSeRechaza)
{
    const QString hostil = "..\\..\\fuera.zip";
    escribir(srv.envia() + hostil, "malo");
    frmRapiPDesc* f = ventana();
    f->cmdFTP_Click();
    // the listing already leaves it out; the window refuses it all the same
    EXPECT_EQ(f->lblFTPCuantos->text(), "3");
    EXPECT_EQ(f->lblFTPBajados->text(), "3");
    EXPECT_EQ(archivos(destino), QStringList({"a0001.zip", "b0001.zip", "c0001.zip"}));
    EXPECT_FALSE(QFile::exists(carpeta() + "/t/krd/fuera.zip"));
    EXPECT_TRUE(QFile::exists(srv.envia() + hostil));
    // Refused are the empty name, the two dot names, both kinds of slash, a drive colon and a
    // control character. The next loop shows that dots within a longer name are accepted.
    for (const char* n : {"..", ".", "../b.zip", "a/b.zip", "..\\b.zip", "c:x.zip", "", "a\tb.zip"})
        EXPECT_FALSE(frmRapiPDesc::NombreSeguro(n)) << n;
    for (const char* n : {"RP_20261213.zip", "x..zip", "..a.zip"}) EXPECT_TRUE(frmRapiPDesc::NombreSeguro(n)) << n;
    f->Command1_Click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

TEST_F(PuroDescargaRed, AbiertaModalCorreSolaYSeCierraConElBoton)
{
    bool visto = false;
    QString bajados;
    ui::fijarGuionModal([&](ui::Formulario* w) {
        auto* f = dynamic_cast<frmRapiPDesc*>(w);
        if (!f) return;
        // By the time the script runs the download has ended: the closing button shows, the start
        // button and the progress bar do not. isVisibleTo asks about visibility relative to the
        // window, whether or not that is on screen.
        visto = f->Command1->isVisibleTo(f) && !f->cmdFTP->isVisibleTo(f) && !f->PB1->isVisibleTo(f);
        bajados = f->lblFTPBajados->text();
        // This click closes the window, which lets the modal call below return.
        f->Command1->click();
    });
    ui::Mostrar("frmRapiPDesc", ui::Modo::Modal);
    // The script refers to local variables of this test, so it is removed before they go out of
    // scope.
    ui::fijarGuionModal(nullptr);
    EXPECT_TRUE(visto);
    EXPECT_EQ(bajados, "3");
    EXPECT_EQ(archivos(destino).size(), 3);
    EXPECT_EQ(ui::Instancia("frmRapiPDesc"), nullptr);
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}
