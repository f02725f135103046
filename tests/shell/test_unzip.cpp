// CGUnzipFiles on archives made here with libzip.
#include "shell/CGUnzipFiles.h"
#include "shell/CodeModule.h"
#include "platform/ui/dialogos.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace {

// Builds zip archives with libzip in a temporary folder, extracts them with CGUnzipFiles, and
// checks the return code, the last message and the files left on disk. The helpers write an
// archive from a list of entries and read the extracted files back. The fixture gives each test a
// fresh folder with paths for the archive and the destination, plus scripted dialogs that answer
// the password and overwrite questions. One test calls the CodeModule callbacks directly; their
// text builds up between calls, so it resets them first.
struct EntradaZipPrueba {
    // Kept as raw bytes so a test can store names such as "../fuera.txt" exactly as written.
    QByteArray nombre;
    QByteArray datos;
    // Null, the default when an entry is given only two values, leaves it unencrypted.
    const char* clave = nullptr;   // encrypted with this password
};

// Writes a zip with the given entries; names ending in "/" are folders.
bool unzipCrear(const QString& ruta, const std::vector<EntradaZipPrueba>& entradas)
{
    int err = 0;
    // ZIP_TRUNCATE starts from an empty archive even if the file exists, so a test can build
    // several in turn at the same path.
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    for (const EntradaZipPrueba& e : entradas) {
        if (e.nombre.endsWith('/')) {
            // zip_discard drops the archive without writing it, so a failed build does not change
            // the file on disk.
            if (zip_dir_add(z, e.nombre.constData(), ZIP_FL_ENC_UTF_8) < 0) { zip_discard(z); return false; }
            continue;
        }
        // libzip keeps the buffer until zip_close: copy it into a buffer it frees
        void* copia = malloc(size_t(qMax<qsizetype>(1, e.datos.size())));
        // For an empty entry one byte is allocated but none is copied, and the length given to
        // libzip stays 0.
        memcpy(copia, e.datos.constData(), size_t(e.datos.size()));
        zip_source_t* s = zip_source_buffer(z, copia, zip_uint64_t(e.datos.size()), 1);
        const zip_int64_t i = zip_file_add(z, e.nombre.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // Until zip_file_add succeeds the source still belongs to the caller and must be freed
        // here. After that the archive owns it, so the encryption failure below only discards the
        // archive.
        if (i < 0) { zip_source_free(s); zip_discard(z); return false; }
        if (e.clave && zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_AES_256, e.clave) < 0) { zip_discard(z); return false; }
    }
    // libzip reads the sources and writes the file only at this point, so write errors show up
    // here.
    return zip_close(z) == 0;
}

QByteArray unzipLeer(const QString& ruta)
{
    QFile f(ruta);
    // A file that cannot be opened reads as empty, so a missing file fails any comparison with
    // real content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under a folder, relative, sorted.
QStringList unzipArchivos(const QString& carpeta)
{
    QStringList r;
    // Hidden files are listed so that none goes unnoticed; folders are not, so an empty one does
    // not appear.
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) r << QDir(carpeta).relativeFilePath(it.next());
    // The iterator promises no order, and the tests compare whole lists.
    r.sort();
    return r;
}

} // namespace

class PuroUnzip : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a folder.
        ASSERT_TRUE(dir.isValid());
        zipPath = dir.filePath("datos.zip");
        destino = dir.filePath("pro");
        QDir().mkpath(destino);
    }
    // Deletes the folder and all its contents when the test ends.
    QTemporaryDir dir;
    QString zipPath, destino;
    // Answers boxes from textos and respuestas and records them in mostrados, so the tests run
    // unattended.
    ui::DialogosGuionados dialogos;
};

TEST_F(PuroUnzip, ValoresIniciales)
{
    CGUnzipFiles u;
    // The other tests set only the options that differ from these defaults.
    EXPECT_TRUE(u.HonorDirectories);
    EXPECT_TRUE(u.OverWriteFiles);
    EXPECT_TRUE(u.CaseSensitive);
    EXPECT_EQ(u.MessageLevel, 2);
    EXPECT_FALSE(u.ExtractNewer || u.SpaceToUnderScore || u.PromptOverwrite || u.WriteToStdOut || u.TestZip
                 || u.ExtractOnlyNewer || u.DisplayComment || u.ConvertCRtoCRLF || u.Verbose);
    EXPECT_EQ(u.ExtractList, 0);
    EXPECT_EQ(u.Privilege, 0);
    EXPECT_TRUE(u.ZipFileName.isEmpty());
    EXPECT_TRUE(u.ExtractDir.isEmpty());
}

TEST_F(PuroUnzip, ExtraeConYSinCarpetas)
{
    // The length 4 is explicit because the data begins with a NUL and would otherwise read as an
    // empty string.
    ASSERT_TRUE(unzipCrear(zipPath, {{"raiz.txt", "uno"}, {"sub/", ""}, {"sub/hondo.txt", "dos"},
                                     {"sub/mas/otro.dat", QByteArray("\x00\x01\x02\n", 4)}}));
    // the collection import: folders off, both paths given
    CGUnzipFiles u;
    u.ZipFileName = zipPath;
    u.ExtractDir = destino;
    u.HonorDirectories = false;
    ASSERT_EQ(u.Unzip(zipPath, destino), 0) << u.GetLastMessage().toStdString();
    // With folders off each file keeps only the last part of its name, so "sub/mas/otro.dat" lands
    // as "otro.dat" and "sub/" creates nothing.
    EXPECT_EQ(unzipArchivos(destino), (QStringList{"hondo.txt", "otro.dat", "raiz.txt"}));
    EXPECT_EQ(unzipLeer(destino + "/hondo.txt"), QByteArray("dos"));
    EXPECT_EQ(unzipLeer(destino + "/otro.dat"), QByteArray("\x00\x01\x02\n", 4));
    EXPECT_TRUE(u.GetLastMessage().isEmpty());

    // extracting again overwrites (default options), and empty arguments use the properties
    QFile::remove(destino + "/raiz.txt");
    {
        // The inner scope closes the file, so "viejo" is on disk before the next extraction.
        QFile f(destino + "/hondo.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("viejo");
    }
    EXPECT_EQ(u.Unzip("", ""), 0);
    EXPECT_EQ(unzipLeer(destino + "/hondo.txt"), QByteArray("dos"));
    EXPECT_TRUE(QFile::exists(destino + "/raiz.txt"));

    // folders kept; a non-empty argument replaces the property
    CGUnzipFiles c;
    // This folder is not created here: Unzip has to make it, along with the subfolders.
    const QString otro = dir.filePath("con");
    EXPECT_EQ(c.Unzip(zipPath, otro), 0);
    EXPECT_EQ(c.ZipFileName, zipPath);
    EXPECT_EQ(c.ExtractDir, otro);
    EXPECT_EQ(unzipArchivos(otro), (QStringList{"raiz.txt", "sub/hondo.txt", "sub/mas/otro.dat"}));
}

TEST_F(PuroUnzip, ArchivoDanadoOInexistenteSeInforma)
{
    CGUnzipFiles u;
    u.HonorDirectories = false;

    EXPECT_EQ(u.Unzip(dir.filePath("no-esta.zip"), destino), 9);
    EXPECT_TRUE(u.GetLastMessage().contains("no-esta.zip"));

    QFile basura(zipPath);
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
    // 300 equal bytes hold no zip structure, so the file exists but cannot be opened as an
    // archive.
    basura.write(QByteArray(300, 'x'));
    basura.close();
    EXPECT_NE(u.Unzip(zipPath, destino), 0);
    EXPECT_FALSE(u.GetLastMessage().isEmpty());

    // stored data damaged after the headers: CRC check fails, no damaged file is left behind
    const QByteArray contenido(4000, 'k');
    {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_TRUE(z);
        // The last argument 0 leaves the buffer with the caller; contenido is declared outside the
        // block so that it outlives zip_close.
        zip_source_t* s = zip_source_buffer(z, contenido.constData(), zip_uint64_t(contenido.size()), 0);
        const zip_int64_t i = zip_file_add(z, "k.txt", s, 0);
        ASSERT_GE(i, 0);
        // Stored without compression, so the run of "k" appears literally in the file and can be
        // searched for.
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    QFile f(zipPath);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    // A run of 100 is searched for because the entry's name, "k.txt", also holds a "k" in the
    // header before the data.
    const qsizetype donde = b.indexOf(QByteArray(100, 'k'));
    ASSERT_GT(donde, 0);
    // Byte 50 of the 4000 lies well inside the data, so the headers and the file size stay intact.
    b[donde + 50] = 'X';
    // readAll left the position at the end; without the seek the bytes would be appended.
    f.seek(0);
    f.write(b);
    f.close();
    EXPECT_NE(u.Unzip(zipPath, destino), 0);
    EXPECT_TRUE(u.GetLastMessage().contains("k.txt"));
    EXPECT_TRUE(unzipArchivos(destino).isEmpty());

    // a successful run clears the messages of the failed one
    ASSERT_TRUE(unzipCrear(zipPath, {{"bien.txt", "ok"}}));
    EXPECT_EQ(u.Unzip(zipPath, destino), 0);
    EXPECT_TRUE(u.GetLastMessage().isEmpty());
}

TEST_F(PuroUnzip, NombresQueSalenDeLaCarpetaSeRechazan)
{
    // The names climb directly, climb after entering a folder, start at the root, use a backslash,
    // or carry a drive letter. "sub/../../fuera.txt" goes one level down and two up, ending one
    // above the destination.
    const QByteArray malos[] = {"../fuera.txt", "sub/../../fuera.txt", "/tmp/qel-absoluto-prueba.txt",
                                "..\\fuera.txt", "C:/fuera.txt"};
    for (const QByteArray& malo : malos) {
        // With folders off the name would shrink to its last part and land inside the destination,
        // yet it must still be refused.
        for (const bool carpetas : {false, true}) {
            SCOPED_TRACE(malo.toStdString() + (carpetas ? " con carpetas" : " sin carpetas"));
            // The good entry comes first, so finding nothing written shows that the names are
            // checked before any extraction.
            ASSERT_TRUE(unzipCrear(zipPath, {{"bueno.txt", "b"}, {malo, "malo"}}));
            CGUnzipFiles u;
            u.HonorDirectories = carpetas;
            EXPECT_NE(u.Unzip(zipPath, destino), 0);
            EXPECT_TRUE(u.GetLastMessage().contains(QString::fromUtf8(malo))) << u.GetLastMessage().toStdString();
            // the whole archive is refused: nothing written, inside or outside
            EXPECT_TRUE(unzipArchivos(dir.path()).filter("fuera").isEmpty());
            EXPECT_TRUE(unzipArchivos(destino).isEmpty());
            EXPECT_FALSE(QFile::exists("/tmp/qel-absoluto-prueba.txt"));
        }
    }
}

TEST_F(PuroUnzip, DesbordamientoSeLevantaAlLlamador)
{
    ASSERT_TRUE(unzipCrear(zipPath, {{"a.txt", "a"}}));
    CGUnzipFiles u;
    // 40000 does not fit a signed 16-bit integer, whose top is 32767. Unzip throws for it instead
    // of returning a code, and does so before writing any file.
    u.MessageLevel = 40000;
    try {
        u.Unzip(zipPath, destino);
        FAIL() << "no error raised";
    } catch (const ErrorUnzip& e) {
        EXPECT_EQ(e.Numero, 6);
        EXPECT_EQ(e.Origen, "CGUnZipFiles::Unzip");
    }
    EXPECT_FALSE(QFile::exists(destino + "/a.txt"));
}

TEST_F(PuroUnzip, ClaveSePideYSeDeclinaUnaVez)
{
    ASSERT_TRUE(unzipCrear(zipPath, {{"s1.txt", "secreto 1", "clave123"}, {"s2.txt", "secreto 2", "clave123"}}));
    CGUnzipFiles u;
    // An empty answer counts as declining. Both entries are encrypted, but the refusal holds for
    // the rest of the run.
    dialogos.textos = {QString("")};   // declined
    EXPECT_EQ(u.Unzip(zipPath, destino), 82);
    ASSERT_EQ(dialogos.mostrados.size(), 1);   // not asked again in the same run
    EXPECT_EQ(dialogos.mostrados[0].texto, "Please Enter The Password!");
    EXPECT_TRUE(unzipArchivos(destino).isEmpty());

    // a wrong password is asked again; the right one opens both entries
    dialogos.limpiar();
    // Answers are taken in order: "mala" fails on the first entry, the second answer opens it, and
    // the third is there for s2.txt.
    dialogos.textos = {QString("mala"), QString("clave123"), QString("clave123")};
    EXPECT_EQ(u.Unzip(zipPath, destino), 0) << u.GetLastMessage().toStdString();
    EXPECT_EQ(unzipLeer(destino + "/s1.txt"), QByteArray("secreto 1"));
    EXPECT_EQ(unzipLeer(destino + "/s2.txt"), QByteArray("secreto 2"));
}

TEST_F(PuroUnzip, Llamadas)
{
    CodeModule::Reiniciar();
    // print: a chunk starting with a line feed adds exactly one CR LF; text ends at a NUL
    CodeModule::UzpDLLPrnt("uno", 3);
    CodeModule::UzpDLLPrnt("\nlo que sigue", 13);
    // The length 10 counts the NUL and the six characters after it, yet only "dos" is added.
    CodeModule::UzpDLLPrnt("dos\0basura", 10);
    EXPECT_EQ(CodeModule::UltimoMensaje(), "uno\r\ndos");
    // one byte per character of the ANSI code page
    CodeModule::UzpDLLPrnt("\x80 a\xF1o", 5);
    // In Windows-1252 byte 0x80 is the euro sign and 0xF1 is "ñ". The text follows the earlier
    // chunks because nothing was reset.
    EXPECT_EQ(CodeModule::UltimoMensaje(), QString::fromUtf8("uno\r\ndos€ año"));

    // password: cut so that it and its NUL fit; nothing written past the buffer
    char buf[16];
    // The "#" filler makes any byte written beyond the allowed size visible.
    memset(buf, '#', sizeof buf);
    dialogos.textos = {QString(40, 'p')};
    EXPECT_EQ(CodeModule::UzpPassword(buf, 10, "", "x"), 0);
    // A size of 10 leaves room for 9 characters and the NUL at index 9, so index 10 must still
    // hold "#".
    EXPECT_EQ(QByteArray(buf), QByteArray(9, 'p'));
    EXPECT_EQ(buf[10], '#');
    memset(buf, '#', sizeof buf);
    dialogos.textos = {QString::fromUtf8("€ñ")};
    EXPECT_EQ(CodeModule::UzpPassword(buf, 16, "", "x"), 0);
    EXPECT_EQ(QByteArray(buf), QByteArray("\x80\xF1"));

    // replace prompt: Yes overwrite, No keep, Cancel stop
    char nombre[] = "a.txt";
    const std::pair<int, int> casos[] = {{ui::vbYes, 102}, {ui::vbNo, 100}, {ui::vbCancel, 104}};
    for (const auto& [respuesta, esperado] : casos) {
        dialogos.respuestas = {respuesta};
        EXPECT_EQ(CodeModule::UzpReplace(nombre), esperado);
        EXPECT_EQ(dialogos.ultimo(), "Overwrite a.txt?");
        EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbExclamation | ui::vbYesNoCancel);
        EXPECT_EQ(dialogos.mostrados.last().titulo, "File Already Exists");
    }

    // entry listing columns
    CodeModule::Reiniciar();
    // The date goes in as month, day, year, and the time as hour, minute: 3, 5, 2024 prints as
    // "03/05/24", and 9, 7 as " 9:07".
    CodeModule::UzpMessage(1536, 100, 0, 3, 5, 2024, 9, 7, ' ', "archivo.txt", "Defl:N", 0, ' ');
    const QStringList lineas = CodeModule::ListadoEntradas().split("\r\n", Qt::SkipEmptyParts);
    // The first entry after a reset also writes the heading, so one call gives two lines.
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_EQ(lineas[0].mid(52, 4), "Size");
    EXPECT_EQ(lineas[1].left(11), "archivo.txt");
    // The size is right-aligned in seven characters: three spaces before "1536".
    EXPECT_EQ(lineas[1].mid(50, 7), "   1536");
    EXPECT_EQ(lineas[1].mid(59, 8), "03/05/24");
    EXPECT_EQ(lineas[1].mid(69, 5), " 9:07");
}

TEST_F(PuroUnzip, SinSobrescribirPregunta)
{
    ASSERT_TRUE(unzipCrear(zipPath, {{"a.txt", "nuevo"}}));
    {
        QFile f(destino + "/a.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("viejo");
    }
    CGUnzipFiles u;
    u.OverWriteFiles = false;
    u.PromptOverwrite = true;
    dialogos.respuestas = {ui::vbNo};
    // Keeping the existing file is not an error, so the run still returns 0.
    EXPECT_EQ(u.Unzip(zipPath, destino), 0);
    EXPECT_EQ(unzipLeer(destino + "/a.txt"), QByteArray("viejo"));
    EXPECT_TRUE(dialogos.ultimo().startsWith("Overwrite "));
    dialogos.respuestas = {ui::vbYes};
    EXPECT_EQ(u.Unzip(zipPath, destino), 0);
    EXPECT_EQ(unzipLeer(destino + "/a.txt"), QByteArray("nuevo"));
}

TEST_F(PuroUnzip, EntradaQueNombraLaCarpetaDeDestinoSeOmite)
{
    // without folders "sub/." would be the target folder itself: skipped and reported
    ASSERT_TRUE(unzipCrear(zipPath, {{"bueno.txt", "b"}, {"sub/.", "punto"}}));
    CGUnzipFiles u;
    u.HonorDirectories = false;
    // Unlike a name that leaves the folder, this one does not refuse the whole archive: bueno.txt
    // is still extracted, though the result is nonzero.
    EXPECT_NE(u.Unzip(zipPath, destino), 0);
    EXPECT_TRUE(u.GetLastMessage().contains("sub/.")) << u.GetLastMessage().toStdString();
    EXPECT_EQ(unzipArchivos(destino), QStringList{"bueno.txt"});
    EXPECT_TRUE(QFileInfo(destino).isDir());
}
