// The web site's novelty file: the three statements, their quoting, and the file's bytes.
#include "common/bdprueba.h"
#include "customers/NovedadesWeb.h"
#include "platform/config.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace prueba;

namespace test_novecli {

// Checks how a web customer turns into MySQL statement text and how such statements reach the
// novelty file. Each table row pairs one customer with the insert, password and update text
// expected from it, so the three builders are compared on the same input. The trimming, digit and
// e-mail helpers are then tested alone, without touching the disk. The last test appends lines to
// a real file in the test's folder and compares raw bytes, because encoding and line ends are part
// of the result.
struct CasoSentencia {
    const char* que;
    novedades::ClienteWeb cliente;
    const char* alta;
    const char* clave;   // "" when none is written
    const char* cambio;
};

} // namespace test_novecli

TEST(PuroNoveCli, SentenciasConTextosYCUITCitados)
{
    using test_novecli::CasoSentencia;
    // Customer values are positional: code, name, invoice name, e-mail, tax number, VAT type.
    // Texts are trimmed, names go to upper case (ñ and ú included), and the tax number is cut to
    // its digits, so "1,cli_estado=1" gives '11'. An apostrophe is doubled and so is a backslash;
    // as C++ escapes them too, four backslashes here are two in the SQL. The insert writes
    // cli_estado as 0, while the update leaves that column alone.
    const CasoSentencia casos[] = {
        {"plain", {120, " Seguros Sur ", "sur sa", "a@b.com", "20-12345678-6", 1},
         "INSERT INTO clientes (cli_id, cli_nombre, cli_factura, cli_email, cli_cuit, cli_estado, cli_iva) VALUES "
         "(120,'SEGUROS SUR','SUR SA','a@b.com','20123456786',0,1);",
         "insert into passwords (pass_id, pass_cli, pass_text, pass_tipo) values (NULL"
         ",120,aes_encrypt('20123456786',(select qelpw from datosqel limit 0,1)),0);",
         "update clientes set  cli_nombre = 'SEGUROS SUR' ,cli_factura = 'SUR SA' ,cli_email = 'a@b.com' "
         ",cli_cuit = '20123456786' ,cli_iva = 1 where cli_id = 120;"},
        {"apostrophe and backslash", {7, "O'Brien", "C:\\temp\\x", " o'b@x.com ", "20/12345678/6", 3},
         "INSERT INTO clientes (cli_id, cli_nombre, cli_factura, cli_email, cli_cuit, cli_estado, cli_iva) VALUES "
         "(7,'O''BRIEN','C:\\\\TEMP\\\\X','o''b@x.com','20123456786',0,3);",
         "insert into passwords (pass_id, pass_cli, pass_text, pass_tipo) values (NULL"
         ",7,aes_encrypt('20123456786',(select qelpw from datosqel limit 0,1)),0);",
         "update clientes set  cli_nombre = 'O''BRIEN' ,cli_factura = 'C:\\\\TEMP\\\\X' ,cli_email = 'o''b@x.com' "
         ",cli_cuit = '20123456786' ,cli_iva = 3 where cli_id = 7;"},
        {"a crafted tax number keeps only its digits", {8, "X", "Y", "", "1,cli_estado=1", 3},
         "INSERT INTO clientes (cli_id, cli_nombre, cli_factura, cli_email, cli_cuit, cli_estado, cli_iva) VALUES "
         "(8,'X','Y','','11',0,3);",
         "insert into passwords (pass_id, pass_cli, pass_text, pass_tipo) values (NULL"
         ",8,aes_encrypt('11',(select qelpw from datosqel limit 0,1)),0);",
         "update clientes set  cli_nombre = 'X' ,cli_factura = 'Y' ,cli_email = '' ,cli_cuit = '11' ,cli_iva = 3 "
         "where cli_id = 8;"},
        {"no tax number: no password", {9, "Peña\\'; drop table clientes; --", "Ñandú", "x@y", "", 3},
         "INSERT INTO clientes (cli_id, cli_nombre, cli_factura, cli_email, cli_cuit, cli_estado, cli_iva) VALUES "
         "(9,'PEÑA\\\\''; DROP TABLE CLIENTES; --','ÑANDÚ','x@y','',0,3);",
         "",
         "update clientes set  cli_nombre = 'PEÑA\\\\''; DROP TABLE CLIENTES; --' ,cli_factura = 'ÑANDÚ' "
         ",cli_email = 'x@y' ,cli_cuit = '' ,cli_iva = 3 where cli_id = 9;"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        // Expected texts hold UTF-8 bytes, so they are decoded before comparing; "PEÑA" would not
        // match byte by byte.
        EXPECT_EQ(novedades::SentenciaAlta(c.cliente), QString::fromUtf8(c.alta));
        EXPECT_EQ(novedades::SentenciaClave(c.cliente), QString::fromUtf8(c.clave));
        EXPECT_EQ(novedades::SentenciaCambio(c.cliente), QString::fromUtf8(c.cambio));
    }
    // a line break typed into a name cannot split the statement's line
    EXPECT_EQ(novedades::TextoMySQL(QString("a\nb\rc") + QChar(0) + QChar(0x1A)), "a\\nb\\rc\\0\\Z");
}

TEST(PuroNoveCli, EmailDeLaWeb)
{
    // The semicolon between addresses becomes a comma, also when the list comes from the invoice
    // e-mail.
    EXPECT_EQ(novedades::EmailWeb("a@b.com;c@d.com", "f@g.com"), "a@b.com,c@d.com");
    EXPECT_EQ(novedades::EmailWeb("   ", "f@g.com;h@i.com"), "f@g.com,h@i.com") << "a blank e-mail gives the invoice one";
    EXPECT_EQ(novedades::DigitosCUIT(" 20-1234.5678+6/ "), "20123456786");
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the test that needs a folder has
// its own fixture.
class PuroNoveCliArchivo : public CarpetaPrueba {};

TEST_F(PuroNoveCliArchivo, UnaSentenciaPorLineaEnWindows1252ConCRLF)
{
    const QString ruta = QDir(carpeta()).filePath("NoveCli.sql");
    EXPECT_EQ(novedades::ArchivoNovedades(), ruta) << "the program's folder by default";
    ASSERT_TRUE(novedades::AgregarNovedad("update clientes set  cli_nombre = 'PEÑA' where cli_id = 1;"));
    // The euro sign is byte 0x80 in Windows-1252 but does not exist in Latin-1, so this line tells
    // the two encodings apart. It also shows that a second call appends.
    ASSERT_TRUE(novedades::AgregarNovedad("-- € ü"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The literal is split after \xD1 because a hex escape takes every hex digit that follows, and
    // the A of PEÑA is one.
    const QByteArray esperado = QByteArray("update clientes set  cli_nombre = 'PE\xD1" "A' where cli_id = 1;\r\n")
        + QByteArray("-- \x80 \xFC\r\n");
    EXPECT_EQ(f.readAll(), esperado);
    f.close();

    // the setting moves it; a relative path is taken from the program's folder
    config::escribir("Archivos/NovedadesWeb", "web/novedades.sql");
    // The subfolder has to exist first: as the last check shows, appending does not create missing
    // folders.
    ASSERT_TRUE(QDir(carpeta()).mkpath("web"));
    EXPECT_EQ(novedades::ArchivoNovedades(), QDir(carpeta()).filePath("web/novedades.sql"));
    ASSERT_TRUE(novedades::AgregarNovedad("x;"));
    QFile g(QDir(carpeta()).filePath("web/novedades.sql"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), QByteArray("x;\r\n"));

    // a folder that cannot be written is told, never taken as written
    config::escribir("Archivos/NovedadesWeb", QDir(carpeta()).filePath("no/existe/NoveCli.sql"));
    EXPECT_FALSE(novedades::AgregarNovedad("y;"));
}
