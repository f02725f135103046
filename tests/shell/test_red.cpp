// Network and encoding utilities: code page and line ends of exchanged files, Base64, the
// local address, the network drives and the web page fetch (against a real HTTP server).
#include "common/bdprueba.h"
#include "common/pares.h"
#include "common/smtpprueba.h"
#include "platform/config.h"
#include "platform/net/codificacion.h"
#include "platform/net/red.h"
#include "shell/ApiWeb.h"
#include "shell/VerIPs.h"
#include "shell/clsDriveUNC.h"
#include "shell/clsEcndo64.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

// One table of round trips: text -> Windows-1252 bytes -> text, line ends, Base64.
TEST(PuroRedCodificacion, IdaYVuelta)
{
    // The last row has no way back: neither character exists in the code page, so each becomes one
    // "?", esWindows1252 answers false, and only the conversion to bytes is compared.
    struct Caso1252 { QString texto; QByteArray bytes; bool vuelve; } cp[] = {
        {"Año cañón ÁÉÍÓÚ üÜ", QByteArray::fromHex("41f16f206361f1f36e20c1c9cdd3da20fcdc"), true},
        {"€ ‚ƒ„…†‡ˆ‰Š‹ŒŽ", QByteArray::fromHex("80208283848586878889" "8a8b8c8e"), true},
        {"‘’“”•–—˜™š›œžŸ", QByteArray::fromHex("92939495969798999a9b9c9e9f").prepend('\x91'), true},
        {"«°ª º¿¡»", QByteArray::fromHex("abb0aa20babfa1bb"), true},
        {"Ω→", "??", false},
    };
    for (const auto& c : cp) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(codif::aWindows1252(c.texto), c.bytes);
        EXPECT_EQ(codif::esWindows1252(c.texto), c.vuelve);
        if (c.vuelve) {
            EXPECT_EQ(codif::desdeWindows1252(c.bytes), c.texto);
        }
    }
    // Holds the 256 byte values once each, those with no character in Windows-1252 among them
    // (0x81, for one), so decoding must map even these to something that encodes back to the same
    // byte. The array serves again as the last Base64 vector below.
    QByteArray todos;
    for (int i = 0; i < 256; ++i) todos.append(char(i));
    EXPECT_EQ(codif::aWindows1252(codif::desdeWindows1252(todos)), todos);

    // "\r\n", a lone "\n" and a lone "\r" each count as one line end. A line end at the close of
    // the text ends the last line and opens no new one: "a\r\nb\r\n" gives two lines, "\r\n\n" two
    // empty ones, and an empty text none.
    struct CasoLinea { QString entrada, crlf; QStringList lineas; } ln[] = {
        {"a\nb", "a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", "a\r\nb\r\n", {"a", "b"}},
        {"a\rb", "a\r\nb", {"a", "b"}},
        {"a\n\nb\n", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\r\n\n", "\r\n\r\n", {"", ""}},
        {"", "", {}},
    };
    for (const auto& c : ln) {
        SCOPED_TRACE(c.entrada.toStdString());
        EXPECT_EQ(codif::conCRLF(c.entrada), c.crlf);
        EXPECT_EQ(codif::lineas(c.entrada), c.lineas);
    }

    clsEcndo64 b64;
    // the test vectors of RFC 4648, both alphabet ends, and every byte value (worked by Python's base64)
    struct CasoB64 { QByteArray datos; QString texto; } vec[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {QByteArray::fromHex("fbff00"), "+/8A"},
        {todos, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4"
                "OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3Bx"
                "cnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmq"
                "q6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj"
                "5OXm5+jp6uvs7e7v8PHy8/T19vf4+fr7/P3+/w=="},
    };
    // The bytes fb ff 00 split into the six-bit groups 62, 63, 60 and 0, hence "+/8A". ok starts
    // false, so decoding has to set it, even for the empty text.
    for (const auto& c : vec) {
        bool ok = false;
        EXPECT_EQ(b64.EncodeBase64(c.datos), c.texto);
        EXPECT_EQ(b64.DecodeBase64(c.texto, &ok), c.datos);
        EXPECT_TRUE(ok);
    }
    // line breaks, as other encoders leave them, are accepted
    bool ok = false;
    EXPECT_EQ(b64.DecodeBase64("Zm9v\r\nYmFy\n", &ok), QByteArray("foobar"));
    EXPECT_TRUE(ok);
    // In turn: a character outside the alphabet, a length that is no multiple of four, data after
    // the padding, a letter beyond ASCII, and padding with no data. ok is set to true before each,
    // so the decoder must clear it, and nothing decoded up to the error is handed back.
    for (const QString& malo : QStringList{"Zm9v!", "Zm9", "Zg==Zg==", "Zm9vñ", "===="}) {
        SCOPED_TRACE(malo.toStdString());
        ok = true;
        EXPECT_TRUE(b64.DecodeBase64(malo, &ok).isEmpty());
        EXPECT_FALSE(ok);
    }
}

class PuroRedArchivos : public prueba::CarpetaPrueba {};

TEST_F(PuroRedArchivos, ArchivosEnWindows1252ConCRLF)
{
    QString ruta = QDir(carpeta()).filePath("Salida.txt");
    ASSERT_TRUE(codif::escribirTexto(ruta, "Línea 1\nSeñor €\n"));
    // The third argument appends: "fin" lands after the two lines already there. The comparison of
    // raw bytes below also shows that no line end is added to a text that lacks one.
    ASSERT_TRUE(codif::escribirTexto(ruta, "fin", true));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A hex escape takes in as many hex digits as follow it. It ends where intended here because
    // "n", "o" and the backslash are not hex digits; a letter from a to f straight after one would
    // be swallowed.
    EXPECT_EQ(f.readAll(), QByteArray("L\xEDnea 1\r\nSe\xF1or \x80\r\nfin"));
    bool ok = false;
    EXPECT_EQ(codif::leerLineas(ruta, &ok), (QStringList{"Línea 1", "Señor €", "fin"}));
    EXPECT_TRUE(ok);
    // ok is still true from the read above, so a missing file has to clear it.
    codif::leerLineas(QDir(carpeta()).filePath("no_existe.txt"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(codif::escribirTexto(QDir(carpeta()).filePath("no/hay/carpeta.txt"), "x"));
}

TEST(PuroRedIP, DireccionYEleccion)
{
    // The bytes go in reading order, the first one leftmost: 0xCB is 203, 0x71 is 113 and 0x07 is
    // 7.
    EXPECT_EQ(ConvertirIP({0xCB, 0x00, 0x71, 0x07}), "203.0.113.7");
    EXPECT_EQ(ConvertirIP({0, 0, 0, 0}), "0.0.0.0");
    EXPECT_EQ(ConvertirIP({255, 255, 255, 255}), "255.255.255.255");

    struct Caso { QStringList tabla; QString elegida; } casos[] = {
        {{"127.0.0.1", "10.0.0.5", "192.0.2.20"}, "10.0.0.5"},
        {{"127.0.0.1", "192.0.2.20"}, "127.0.0.1"},
        {{"10.0.0.5", "203.0.113.7"}, "203.0.113.7"},
        {{"169.254.1.1"}, "169.254.1.1"},
        {{"127.0.0.1", "1.1.1.1", "1.1.1.2", "1.1.1.3", "1.1.1.4", "1.1.1.5"}, "1.1.1.5"},
        // more than six addresses are all looked at, with the same rule
        {{"127.0.0.1", "1.1.1.1", "1.1.1.2", "1.1.1.3", "1.1.1.4", "1.1.1.5", "1.1.1.6"}, "1.1.1.6"},
        {{"127.0.0.1", "10.8.0.2", "172.17.0.1", "172.18.0.1", "172.19.0.1", "172.20.0.1", "192.168.1.5", "192.168.122.1",
          "169.254.3.3"}, "172.20.0.1"},
        {{"127.0.0.1", "192.168.1.5", "192.168.122.1", "169.254.3.3", "192.0.2.1", "192.0.2.2", "192.0.2.3"}, "127.0.0.1"},
        {{}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabla.join(",").toStdString());
        EXPECT_EQ(ElegirIP(c.tabla), c.elegida);
    }

    // on this workstation, against the addresses the system lists itself: one of them, a routable
    // one when there is any, else the loopback (the first interface)
    QStringList propias;
    ifaddrs* lista = nullptr;
    ASSERT_EQ(getifaddrs(&lista), 0);
    for (ifaddrs* i = lista; i; i = i->ifa_next) {
        // An interface may come without an address, so the pointer is tested before its family is
        // read; IPv6 entries are passed over, as the addresses compared here are IPv4.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        char texto[INET_ADDRSTRLEN] = {0};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, texto, sizeof texto);
        propias.append(QString::fromLatin1(texto));
    }
    // The list belongs to the caller once getifaddrs succeeds. It can go now because the addresses
    // were copied into propias as text.
    freeifaddrs(lista);
    ASSERT_TRUE(propias.contains("127.0.0.1")) << propias.join(",").toStdString();
    const QString ip = TraigoIP();
    SCOPED_TRACE(propias.join(",").toStdString());
    // whatever the number of addresses
    EXPECT_TRUE(propias.contains(ip)) << ip.toStdString();
    // The same three prefixes as in the table above. The expected answer is worked out from the
    // machine's own list, so the test does not depend on one network set-up; the list cannot be
    // empty here, as the loopback was required above.
    const auto local = [](const QString& d) { return d.startsWith("127.") || d.startsWith("169.") || d.startsWith("192."); };
    if (std::all_of(propias.begin(), propias.end(), local)) EXPECT_EQ(ip, "127.0.0.1");
    else EXPECT_FALSE(local(ip)) << ip.toStdString();
    EXPECT_FALSE(red::NombreEquipo().isEmpty());
    EXPECT_FALSE(red::UsuarioSistema().isEmpty());
    EXPECT_FALSE(red::DominioUsuario().isEmpty());
}

class PuroRedUnidades : public prueba::CarpetaPrueba {};

TEST_F(PuroRedUnidades, UnidadYRutaDeRed)
{
    // The drives are settings entries, one per letter, with the path of the share as value. Each
    // backslash is doubled in the source, so T stands for \\srv\krd.
    config::escribir("UnidadesRed/S", "\\\\otro\\datos");
    config::escribir("UnidadesRed/T", "\\\\srv\\krd");
    clsDriveUNC u;

    // The letter is looked up in any case, with or without its colon, while Drive() gives it back
    // as typed with the colon added: "t" finds entry T and reads "t:". A letter with no entry,
    // such as Q, is kept and has an empty path.
    u.setDrive("t");
    EXPECT_EQ(u.Drive(), "t:");
    EXPECT_EQ(u.UNC(), "\\\\srv\\krd");
    u.setDrive("S:");
    EXPECT_EQ(u.UNC(), "\\\\otro\\datos");
    u.setDrive("Q");
    EXPECT_EQ(u.Drive(), "Q:");
    EXPECT_EQ(u.UNC(), "");

    // The other way round, the path is matched in any case and the letter comes back as the
    // settings hold it. The match covers the whole path: with a closing backslash it finds no
    // drive.
    u.setUNC("\\\\SRV\\Krd");
    EXPECT_EQ(u.UNC(), "\\\\SRV\\Krd");
    EXPECT_EQ(u.Drive(), "T:");
    u.setUNC("\\\\srv\\krd\\");
    EXPECT_EQ(u.Drive(), "");
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// Serves the folder sitio over HTTP from a Python child process, one per test, on the port that
// process reports. SetUp starts it and works out base, pagina puts files in the folder, and
// TearDown stops it before the base class's own tear-down runs.
class PuroRedWeb : public prueba::CarpetaPrueba {
protected:
    void SetUp() override
    {
        CarpetaPrueba::SetUp();
        sitio = QDir(carpeta()).filePath("sitio");
        QDir().mkpath(sitio);
        http.setProgram("/usr/bin/python3");
        // "-u" turns off Python's output buffering; with it, the line that announces the port
        // could stay in the pipe's buffer unseen. QEL_TEST_PEERS must be a string literal, as it
        // is joined to the file name at compile time.
        http.setArguments({"-u", QStringLiteral(QEL_TEST_PEERS "/web_server.py"), sitio});
        http.start();
        ASSERT_TRUE(http.waitForStarted(prueba::PlazoPares));
        // the port it took, once it listens: it says so when it is ready, however long a loaded
        // machine makes it take (a server that ends first ends the wait)
        const QByteArray linea = prueba::LineaDe(http, "Serving HTTP on ");
        static const QRegularExpression re("port (\\d+)");
        const QRegularExpressionMatch m = re.match(QString::fromLatin1(linea));
        ASSERT_TRUE(m.hasMatch()) << linea.toStdString() << http.readAllStandardError().toStdString();
        base = "http://127.0.0.1:" + m.captured(1) + "/";
    }
    void TearDown() override
    {
        http.terminate();
        // When the server has not ended within five seconds of terminate it is killed, and waited
        // for again so that the QProcess is not destroyed with its child still running. The comma
        // keeps both calls under the if. This runs too when an ASSERT in SetUp failed.
        if (!http.waitForFinished(5000)) http.kill(), http.waitForFinished(2000);
        CarpetaPrueba::TearDown();
    }
    // The file is flushed and closed as f goes out of scope, so a page can be asked for as soon as
    // this returns.
    void pagina(const QString& nombre, const QByteArray& cuerpo)
    {
        QFile f(QDir(sitio).filePath(nombre));
        f.open(QIODevice::WriteOnly);
        f.write(cuerpo);
    }
    QProcess http;
    QString sitio, base;
};

TEST_F(PuroRedWeb, LeerURL)
{
    pagina("diez.txt", "0123456789");
    QByteArray largo;
    // Bytes 0, 3, 6 and so on are 0xF1, "ñ" in Windows-1252, each followed by plain letters: the
    // text begins "ñbc". That sequence is not valid UTF-8, so reading the page as UTF-8 would fail
    // the comparisons, and with one byte per character 600 bytes must give 600 characters.
    for (int i = 0; i < 600; ++i) largo.append(char(i % 3 == 0 ? 0xF1 : 'a' + i % 26));
    pagina("seiscientos.txt", largo);

    EXPECT_EQ(LeerURL(base + "diez.txt"), "0123456789");
    QString t = LeerURL(base + "seiscientos.txt");
    EXPECT_EQ(t.size(), 600);
    EXPECT_EQ(t, codif::desdeWindows1252(largo));
    EXPECT_TRUE(t.startsWith(QString::fromUtf8("ñ")));

    // A named object and not a temporary, so it lives until the test ends, past the request made
    // to its port.
    const prueba::PuertoCerrado cerrado;
    ASSERT_GT(cerrado.puerto(), 0);
    EXPECT_EQ(LeerURL(QString("http://127.0.0.1:%1/").arg(cerrado.puerto())), "");
    // This scheme gives an empty text whether or not the machine has such a file; like the refused
    // connection and the empty address, it shows no message box.
    EXPECT_EQ(LeerURL("file:///etc/hostname"), "");
    EXPECT_EQ(LeerURL(""), "");
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}
