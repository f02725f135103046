// clsFtp against a real FTP server (pyftpdlib) on loopback.
#include "common/ftpprueba.h"
#include "common/smtpprueba.h"
#include "common/zonaproceso.h"
#include "shell/clsFtp.h"
#include "platform/ui/dialogos.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives clsFtp end to end and checks both sides of each operation: the result and status text the
// object gives back, and the files left on the server's disk. One server is shared by the whole
// suite, while SetUp empties its home folder and writes the same small tree before each test, so a
// test may rename or delete remote files freely. Tests that need a session mostly open it through
// conectar and then work relative to the session's current folder. The file helpers go straight to
// the disk, so what they plant or read does not depend on the class under test.
class ServidorFtpPrueba : public prueba::ServidorFtp {
public:
    // Gives the place on disk of a remote file: "uno/R0003.txt" becomes the server's home path
    // plus "/uno/R0003.txt".
    QString ruta(const QString& relativa) const { return home.path() + QLatin1Char('/') + relativa; }
};

// Returns void because ASSERT_TRUE needs it. A failed open leaves only this helper: the calling
// test runs on with the failure recorded.
void ftpEscribir(const QString& ruta, const QByteArray& datos,
                     const QDateTime& fecha = QDateTime())
{
    // Opening a file for writing does not create its folders, and "uno/dos/hondo.txt" needs two of
    // them.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
    // The buffered bytes must reach the file before its time is set; written later, at the close,
    // they would move the modification time to now.
    f.flush();
    if (fecha.isValid()) f.setFileTime(fecha, QFileDevice::FileModificationTime);
}

// A missing file and an empty one both read as an empty array, so tests that care about existence
// ask QFile::exists.
QByteArray ftpLeer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files other than the expected ones in a folder (a partial download would show here).
QStringList ftpContenido(const QString& carpeta)
{
    // Hidden files are included so that a leftover whose name starts with a dot shows too; the
    // order by name lets callers compare the whole list.
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class PuroFtp : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        srv = new ServidorFtpPrueba;
        // A server that does not start leaves srv null: SetUp then fails each test, and the delete
        // in TearDownTestSuite does nothing.
        if (!srv->iniciar()) {
            delete srv;
            srv = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete srv;
        srv = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use srv
        // without checking it.
        ASSERT_NE(srv, nullptr) << "the FTP test server did not start";
        // fresh remote tree for each test
        QDir home(srv->home.path());
        for (const QString& e : home.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            QFileInfo fi(home.filePath(e));
            if (fi.isDir()) QDir(fi.filePath()).removeRecursively();
            else QFile::remove(fi.filePath());
        }
        // 1536 bytes are 1536 / 1024 = 1.5 Kb, the size the listing tests expect. The time is
        // fixed in UTC because those tests expect the same clock reading back.
        ftpEscribir(srv->ruta("a.zip"), QByteArray(1536, 'a'), QDateTime(QDate(2024, 3, 5), QTime(10, 12, 30), Qt::UTC));
        ftpEscribir(srv->ruta("b.zip"), "bbb");
        // The upper-case extension checks that "*.zip" matches whatever the case.
        ftpEscribir(srv->ruta("C.ZIP"), "ccc");
        ftpEscribir(srv->ruta("nota.txt"), "nota");
        ftpEscribir(srv->ruta("uno/dos/hondo.txt"), "hondo");
        QDir().mkpath(local.path());
    }

    // The callers' protocol: settings, Inicializar, Desconectar, ConectarFtp.
    void conectar(clsFtp& ftp, QWidget* status = nullptr)
    {
        ftp.Password = srv->clave;
        ftp.Usuario = srv->usuario;
        ftp.Servidor = srv->servidor();
        ftp.Inicializar(&ventana);
        ftp.Desconectar();
        // A failed ASSERT here returns from conectar alone, not from the test that called it.
        ASSERT_TRUE(ftp.ConectarFtp(status));
    }

    // Leaves the cursor at the end, so callers go back with MoveFirst before reading rows. The
    // sort is by character code, which puts capitals first: "C.ZIP" comes before "a.zip".
    static QStringList nombres(const bd::RS& rs)
    {
        QStringList r;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) r << rs->campo("Nombre").texto();
        r.sort();
        return r;
    }

    static ServidorFtpPrueba* srv;
    ui::DialogosGuionados dialogos;
    // Downloads and files to upload go here; gtest builds a new fixture object for each test, so
    // each one starts with an empty folder.
    QTemporaryDir local;
    QWidget ventana;
};

ServidorFtpPrueba* PuroFtp::srv = nullptr;

TEST_F(PuroFtp, ConectarSinDatosMuestraCajaYNoTocaLaRed)
{
    // One row per missing setting, in the order Servidor, Usuario, Password: a single blank one
    // must be enough to refuse.
    const QStringList faltan[] = {{"", "u", "p"}, {"s", "", "p"}, {"s", "u", ""}};
    for (const QStringList& f : faltan) {
        clsFtp ftp;
        ftp.Servidor = f[0];
        ftp.Usuario = f[1];
        ftp.Password = f[2];
        QLabel status;
        EXPECT_FALSE(ftp.ConectarFtp(&status));
        ASSERT_FALSE(dialogos.mostrados.isEmpty());
        EXPECT_EQ(dialogos.ultimo(), QStringLiteral("No se puede conectar. Verifique el Nombre de usuario,"
                                                    "El nombre del Servidor y la contraseña que estén establecidas"));
        EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbCritical);
        // A failed login does write to the status control, so an empty label shows that the
        // refusal was told by the box alone.
        EXPECT_TRUE(status.text().isEmpty());
    }
}

TEST_F(PuroFtp, ConexionDesconexionYClaveIncorrecta)
{
    clsFtp ftp;
    // a fresh object: nothing to close; still usable afterwards
    EXPECT_FALSE(ftp.Desconectar());

    QLabel status;
    ftp.Servidor = srv->servidor();
    ftp.Usuario = srv->usuario;
    ftp.Password = srv->clave + "x";
    EXPECT_FALSE(ftp.ConectarFtp(&status));
    EXPECT_EQ(status.text(), QStringLiteral("Error. Compruebe los datos del servidor Ftp sin son correctos"));
    EXPECT_FALSE(status.text().contains(ftp.Password));

    // nothing open after the failed attempt: the close is reported, and the object stays usable
    EXPECT_FALSE(ftp.Desconectar());
    // The label handed to the failed ConectarFtp is still attached, which is why this close can
    // write to it.
    EXPECT_EQ(status.text(), QStringLiteral("Error al desconectar"));

    ftp.Password = srv->clave;
    ASSERT_TRUE(ftp.ConectarFtp(&status));
    EXPECT_EQ(status.text(), "Conectado a: " + srv->servidor());
    EXPECT_TRUE(ftp.Desconectar());
    EXPECT_EQ(status.text(), "Desconectado de: " + srv->servidor());
    // the status control was released with the connection
    EXPECT_FALSE(ftp.Desconectar());
    // The text must stay as it was: with the label still attached, this failed close would have
    // changed it to "Error al desconectar", as it did above.
    EXPECT_EQ(status.text(), "Desconectado de: " + srv->servidor());
    // the settings stay: connecting again works
    EXPECT_TRUE(ftp.ConectarFtp());

    const prueba::PuertoCerrado cerrado;
    ASSERT_GT(cerrado.puerto(), 0);
    clsFtp nadie;
    // Servidor takes host and port as one "host:port" string. All three settings are filled, so
    // the failure comes from the connection attempt and not from the missing-data check.
    nadie.Servidor = QString("127.0.0.1:%1").arg(cerrado.puerto());
    nadie.Usuario = "u";
    nadie.Password = "p";
    EXPECT_FALSE(nadie.ConectarFtp());
}

TEST_F(PuroFtp, ListarConPatronDaNombreTamanoFechaYTipo)
{
    clsFtp ftp;
    conectar(ftp);
    bd::RS rs;
    ASSERT_TRUE(ftp.ListarArchivos("*.zip", rs));
    ASSERT_TRUE(rs);
    EXPECT_EQ(nombres(rs), (QStringList{"C.ZIP", "a.zip", "b.zip"}));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        EXPECT_EQ(rs->campo("Tipo").entero(), 1);
        if (rs->campo("Nombre").texto() == "a.zip") {
            EXPECT_DOUBLE_EQ(rs->campo("Tamaño").doble(), 1.5);
            // The time planted in UTC is expected unshifted, whatever the workstation's zone.
            const QDateTime f = rs->campo("Fecha").fechaHora();
            EXPECT_EQ(f.date(), QDate(2024, 3, 5));
            EXPECT_EQ(f.time(), QTime(10, 12, 30));
        }
    }

    // everything: the folder is a row of type 0 and size 0
    ASSERT_TRUE(ftp.ListarArchivos("*.*", rs));
    // "*.*" means everything, as in DOS: it also brings "uno", which has no dot.
    EXPECT_EQ(nombres(rs), (QStringList{"C.ZIP", "a.zip", "b.zip", "nota.txt", "uno"}));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        if (rs->campo("Nombre").texto() == "uno") {
            EXPECT_EQ(rs->campo("Tipo").entero(), 0);
            EXPECT_EQ(rs->campo("Tamaño").doble(), 0.0);
        }

    // nothing matches: exactly the up-one-level row
    ASSERT_TRUE(ftp.ListarArchivos("*.rar", rs));
    // Fatal, because the lines below read the fields of that one row.
    ASSERT_EQ(rs->RecordCount(), 1);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("Nombre").texto(), clsFtp::SubirNivel);
    EXPECT_EQ(rs->campo("Tamaño").doble(), 0.0);
    EXPECT_EQ(rs->campo("Fecha").fechaHora(), QDateTime(QDate(1601, 1, 1), QTime(0, 0)));
    EXPECT_EQ(rs->campo("Tipo").entero(), 0);

    // without a connection: still a record set, but the caller is told it failed
    clsFtp sinConexion;
    EXPECT_FALSE(sinConexion.ListarArchivos("*.zip", rs));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
}

// A file the server dates on a midnight this workstation's clock skips (Chile moved from 00:00
// to 01:00 on 8 September 2024) shows its own date, not the one of the file listed before it.
TEST_F(PuroFtp, FechaEnUnaMedianocheSaltada)
{
    const prueba::ZonaDelProceso chile("America/Santiago");
    // On that day the hour from 00:00 to 00:59 does not exist in Santiago. One file falls on the
    // skipped midnight itself and the other inside the skipped hour, at 00:30.
    ftpEscribir(srv->ruta("d.zip"), "ddd", QDateTime(QDate(2024, 9, 8), QTime(0, 0), Qt::UTC));
    ftpEscribir(srv->ruta("e.zip"), "eee", QDateTime(QDate(2024, 9, 8), QTime(0, 30), Qt::UTC));
    clsFtp ftp;
    conectar(ftp);
    bd::RS rs;
    ASSERT_TRUE(ftp.ListarArchivos("*.zip", rs));
    // Counts the two files met, so the test cannot pass by never finding them in the listing.
    int vistos = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QString n = rs->campo("Nombre").texto();
        if (n != "d.zip" && n != "e.zip") continue;
        ++vistos;
        const QDateTime f = rs->campo("Fecha").fechaHora();
        EXPECT_EQ(f.date(), QDate(2024, 9, 8)) << n.toStdString();
        EXPECT_EQ(f.time(), n == "d.zip" ? QTime(0, 0) : QTime(0, 30)) << n.toStdString();
    }
    EXPECT_EQ(vistos, 2);
}

TEST_F(PuroFtp, CambiarDirectorio)
{
    clsFtp ftp;
    QLabel status;
    conectar(ftp, &status);
    // up one level before the current folder was ever read: no folder to go to
    EXPECT_FALSE(ftp.CambiarDirectorio(clsFtp::SubirNivel));
    // The two failures have different texts: this one, with no folder known, ends in a full stop;
    // the one for a path the server does not have, further down, does not.
    EXPECT_EQ(status.text(), "Error al cambiar de directorio.");
    // on a fresh object a path is taken from the server's root
    ASSERT_TRUE(ftp.CambiarDirectorio("uno/dos"));
    // More than a check: going up needs a current folder already read, and this reading gives the
    // next SubirNivel its starting point.
    EXPECT_EQ(ftp.GetDirectorioActual(), "/uno/dos");
    bd::RS rs;
    ASSERT_TRUE(ftp.ListarArchivos("*.txt", rs));
    EXPECT_EQ(nombres(rs), QStringList{"hondo.txt"});

    // up one level from the folder GetDirectorioActual read
    ASSERT_TRUE(ftp.CambiarDirectorio(clsFtp::SubirNivel));
    EXPECT_EQ(ftp.GetDirectorioActual(), "/uno");
    ASSERT_TRUE(ftp.ListarArchivos("*", rs));
    EXPECT_EQ(nombres(rs), QStringList{"dos"});
    ASSERT_TRUE(ftp.CambiarDirectorio(clsFtp::SubirNivel));
    EXPECT_EQ(ftp.GetDirectorioActual(), "/");
    // at the root it does nothing
    EXPECT_TRUE(ftp.CambiarDirectorio(clsFtp::SubirNivel));
    EXPECT_EQ(ftp.GetDirectorioActual(), "/");

    EXPECT_FALSE(ftp.CambiarDirectorio("no/existe"));
    EXPECT_EQ(status.text(), "Error al cambiar de directorio");
    EXPECT_EQ(ftp.GetDirectorioActual(), "/");
}

TEST_F(PuroFtp, ObtenerArchivoNuncaPisaNiDejaRestos)
{
    clsFtp ftp;
    QLabel status;
    conectar(ftp, &status);
    const QString destino = local.filePath("a.zip");

    // With true as the last argument an existing local file makes the get fail; this one succeeds
    // because destino does not exist yet.
    ASSERT_TRUE(ftp.ObtenerArchivo("a.zip", destino, true));
    EXPECT_EQ(status.text(), "Archivo descargado correctamente:");
    EXPECT_EQ(ftpLeer(destino), QByteArray(1536, 'a'));

    // an existing local file is kept and the get fails (the caller must not delete the remote one)
    ftpEscribir(local.filePath("b.zip"), "anterior");
    EXPECT_FALSE(ftp.ObtenerArchivo("b.zip", local.filePath("b.zip"), true));
    EXPECT_EQ(status.text(), "Error al intentar descargar el fichero: b.zip");
    EXPECT_EQ(ftpLeer(local.filePath("b.zip")), QByteArray("anterior"));
    EXPECT_TRUE(QFile::exists(srv->ruta("b.zip")));

    // SobreEscribir false replaces it
    EXPECT_TRUE(ftp.ObtenerArchivo("b.zip", local.filePath("b.zip"), false));
    EXPECT_EQ(ftpLeer(local.filePath("b.zip")), QByteArray("bbb"));

    // a failed get leaves no file, partial or temporary
    EXPECT_FALSE(ftp.ObtenerArchivo("falta.zip", local.filePath("falta.zip"), true));
    EXPECT_EQ(status.text(), "Error al intentar descargar el fichero: falta.zip");
    EXPECT_EQ(ftpContenido(local.path()), (QStringList{"a.zip", "b.zip"}));
    // C.ZIP does exist on the server, so this failure comes from the local side: the destination's
    // folder is missing and is not created.
    EXPECT_FALSE(ftp.ObtenerArchivo("C.ZIP", local.filePath("no/hay/carpeta.zip"), true));

    // a file of a sub-folder, and a name with blanks and signs that mean something in a URL
    ASSERT_TRUE(ftp.CambiarDirectorio("uno/dos"));
    EXPECT_TRUE(ftp.ObtenerArchivo("hondo.txt", local.filePath("hondo.txt"), true));
    EXPECT_EQ(ftpLeer(local.filePath("hondo.txt")), QByteArray("hondo"));
    // Put unescaped in a URL, "#" would start the fragment and cut the name to "raro ", "?" would
    // start the query, and "%20" would turn into a blank.
    ftpEscribir(srv->ruta("uno/dos/raro #1 %20?.txt"), "raro");
    EXPECT_TRUE(ftp.ObtenerArchivo("raro #1 %20?.txt", local.filePath("raro.txt"), true));
    EXPECT_EQ(ftpLeer(local.filePath("raro.txt")), QByteArray("raro"));

    clsFtp sinConexion;
    EXPECT_FALSE(sinConexion.ObtenerArchivo("a.zip", local.filePath("x.zip"), true));
    EXPECT_FALSE(QFile::exists(local.filePath("x.zip")));
}

TEST_F(PuroFtp, SubirYVerArchivo)
{
    clsFtp ftp;
    QPlainTextEdit status;   // a multi-line text box also takes the status texts
    conectar(ftp, &status);
    // The line ends are part of the check: the remote copy is compared byte by byte, so a transfer
    // that converted CR LF would fail.
    const QByteArray datos("respuesta\r\nlinea 2\r\n");
    ftpEscribir(local.filePath("resp.txt"), datos);

    // False before the upload, so the true after it can only come from the uploaded file.
    EXPECT_FALSE(ftp.VeoArchivoFTP("R0001.txt"));
    ASSERT_TRUE(ftp.subirArchivo2(local.filePath("resp.txt"), "R0001.txt"));
    EXPECT_TRUE(ftp.VeoArchivoFTP("R0001.txt"));
    EXPECT_EQ(ftpLeer(srv->ruta("R0001.txt")), datos);

    EXPECT_FALSE(ftp.subirArchivo2(local.filePath("no-existe.txt"), "R0002.txt"));
    // The whole text is compared: a new status replaces the earlier ones in the box instead of
    // being added below them.
    EXPECT_EQ(status.toPlainText(), "Error al subir el fichero:R0002.txt");
    EXPECT_FALSE(ftp.VeoArchivoFTP("R0002.txt"));

    // into the current folder
    ASSERT_TRUE(ftp.CambiarDirectorio("uno"));
    ASSERT_TRUE(ftp.subirArchivo2(local.filePath("resp.txt"), "R0003.txt"));
    EXPECT_TRUE(QFile::exists(srv->ruta("uno/R0003.txt")));
    EXPECT_TRUE(ftp.VeoArchivoFTP("R0003.txt"));
}

TEST_F(PuroFtp, RenombrarEliminarYCarpetas)
{
    clsFtp ftp;
    QLabel status;
    conectar(ftp, &status);

    EXPECT_TRUE(ftp.RenombrarArchivo("b.zip", "b2.zip"));
    EXPECT_FALSE(QFile::exists(srv->ruta("b.zip")));
    EXPECT_TRUE(QFile::exists(srv->ruta("b2.zip")));
    EXPECT_FALSE(ftp.RenombrarArchivo("b.zip", "b3.zip"));
    // The text carries the new name, not the one that was not found.
    EXPECT_EQ(status.text(), "Error al renombrar el fichero:b3.zip");

    EXPECT_TRUE(ftp.EliminarArchivo("b2.zip"));
    EXPECT_FALSE(QFile::exists(srv->ruta("b2.zip")));
    EXPECT_FALSE(ftp.EliminarArchivo("b2.zip"));
    EXPECT_EQ(status.text(), "Error. No se pudo eliminar el archivo: b2.zip");

    EXPECT_TRUE(ftp.CrearDirectorio("nueva"));
    EXPECT_TRUE(QFileInfo(srv->ruta("nueva")).isDir());
    EXPECT_FALSE(ftp.CrearDirectorio("nueva"));
    EXPECT_EQ(status.text(), "Error al crear el directorio, compruebe el nombre que sea válido");
    EXPECT_TRUE(ftp.EliminarDirectorio("nueva"));
    EXPECT_FALSE(QFileInfo::exists(srv->ruta("nueva")));
    EXPECT_FALSE(ftp.EliminarDirectorio("nueva"));
    EXPECT_EQ(status.text(), "Error. No se pudo eliminar el Directorio: nueva");

    // relative to the current folder
    ASSERT_TRUE(ftp.CambiarDirectorio("uno/dos"));
    EXPECT_TRUE(ftp.EliminarArchivo("hondo.txt"));
    EXPECT_FALSE(QFile::exists(srv->ruta("uno/dos/hondo.txt")));

    // a name cannot smuggle a second command to the server
    EXPECT_FALSE(ftp.EliminarArchivo("x\r\nDELE /a.zip"));
    // Here the line break, a bare LF, is in the new name. "/C.ZIP" exists, so the refusal is due
    // to the new name, and C.ZIP must keep its own.
    EXPECT_FALSE(ftp.RenombrarArchivo("/C.ZIP", "y\nDELE /a.zip"));
    EXPECT_TRUE(QFile::exists(srv->ruta("a.zip")));
    EXPECT_TRUE(QFile::exists(srv->ruta("C.ZIP")));
}

TEST_F(PuroFtp, ListaVisibleSeActualiza)
{
    clsFtp ftp;
    QTreeWidget lista;
    lista.setColumnCount(3);
    conectar(ftp);
    ftp.ListView = &lista;

    ASSERT_TRUE(ftp.Actualizar());
    // The up-one-level row plus the five entries SetUp leaves at the root: a.zip, b.zip, C.ZIP,
    // nota.txt and uno.
    ASSERT_EQ(lista.topLevelItemCount(), 6);
    QTreeWidgetItem* arriba = nullptr;
    QTreeWidgetItem* a = nullptr;
    QTreeWidgetItem* uno = nullptr;
    for (int i = 0; i < lista.topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = lista.topLevelItem(i);
        if (it->text(0) == clsFtp::SubirNivel) arriba = it;
        if (it->text(0) == "a.zip") a = it;
        if (it->text(0) == "uno") uno = it;
    }
    // Fatal, because the pointers are used below. They are read only before the next operation,
    // since a refreshed list may replace its items.
    ASSERT_TRUE(arriba && a && uno);
    EXPECT_EQ(a->text(1), "1,5 Kb");
    // The kind of each entry is kept in the user data of the first column, apart from the text
    // shown.
    EXPECT_EQ(a->data(0, Qt::UserRole).toString(), "archivo");
    EXPECT_EQ(uno->data(0, Qt::UserRole).toString(), "carpeta");
    EXPECT_EQ(a->text(2), QDateTime(QDate(2024, 3, 5), QTime(10, 12, 30)).toString("dd/MM/yyyy HH:mm:ss"));

    ftpEscribir(local.filePath("s.txt"), "s");
    ASSERT_TRUE(ftp.subirArchivo(local.filePath("s.txt"), "s.txt"));
    // After each change the list selects the entry concerned, so currentItem is asked again each
    // time.
    EXPECT_EQ(lista.currentItem()->text(0), "s.txt");
    ASSERT_TRUE(ftp.CrearDirectorio("otra"));
    EXPECT_EQ(lista.currentItem()->text(0), "otra");
    EXPECT_EQ(lista.currentItem()->data(0, Qt::UserRole).toString(), "carpeta");
    ASSERT_TRUE(ftp.RenombrarArchivo("otra", "otra2"));
    EXPECT_EQ(lista.currentItem()->text(0), "otra2");
    EXPECT_TRUE(QFileInfo(srv->ruta("otra2")).isDir());
}
