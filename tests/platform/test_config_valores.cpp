// A setting's value is the text after "=" as the office wrote it: ";", "\", "#" and "," are
// ordinary characters, in whatever encoding Notepad or a terminal saved the file.
#include "common/bdprueba.h"
#include "common/smtpprueba.h"
#include "platform/config.h"
#include "platform/net/smtp.h"
#include "shell/ConfiguracionSMTP.h"
#include <QFile>
#include <QStringEncoder>

namespace test_config_valores {

// Puts settings files on disk byte by byte and checks that the program's settings reader gives
// back the text that was typed. The fixture's helper replaces the file and reloads it, and the
// tests then read by "group/key" name with a default that shows up when a setting is missing. One
// test crosses a sample text with several encodings, another writes values back and compares the
// file's bytes. The last two carry the settings on into a mail session, whose login at a local
// test server shows that the password arrived whole.
class PuroConfigValores : public prueba::CarpetaPrueba {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. The file is opened without the Text flag, which keeps line ends and
    // encoding marks as given.
    void escribirAjustes(const QByteArray& bytes)
    {
        QFile f(config::archivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
        // QFile buffers what it writes, so the file is closed before the reload; otherwise the
        // reader could meet an empty or partial file.
        f.close();
        config::recargar();
    }
};

// The file as an office writes it, with the README's own examples.
const char* const kOficina =
    "; ajustes de la oficina; no los toque el programa\n"
    "[General]\n"
    "Titulo=Estudio Peña & Asoc.\n"
    "[Migracion]\n"
    "CadenaAnterior=Provider=SQLite;Data Source=/srv/oficina/anterior;Initial Catalog=anterior.db\n"
    "[SMTP]\n"
    "ClaveCobranzas=Cobr4nzas;2024\n"
    "ClaveExterna = \"  blancos a los lados  \"\n"
    "PuertosSTARTTLS=25, 587\n"
    "[Seguridad]\n"
    "ClaveMaestra=k7#Qp;x!\n"
    "[RapiPago]\n"
    "DirGireINN=t:\\krd\\RAPIPAGO\\recibe\\\n"
    "FtpServidor=ftp.rapipago.test\n"
    "[CanalesEdicion]\n"
    "Clave=Ed;c1on\\\"2024\"\n"
    "[Prueba]\n"
    "Oficina=Ofi\\2024x\n"
    "Tarde=Qel\\tarde\n"
    "Comentario=valor ; esto también es valor\n"
    ";Apagada=1\n"
    "   ; Sangrada=1\n"
    "Citada=\"dice \"hola\"\"\n"
    "UnaComilla=\"abierta\n"
    "Igual=a=b\n"
    "Euro=€ 1.250,50\n"
    "Vacia=\n"
    "Repetida=primera\n"
    "Repetida=segunda\n"
    "[AFIP/Empresa1]\n"
    "Certificado=empresa.crt\n";

// What kOficina must read as. Only a pair of quotes around the whole value is removed: "dice
// "hola"" keeps its inner quotes, "abierta keeps its single one, and Ed;c1on\"2024" is left alone
// because it does not begin with a quote. Of a repeated key the last line counts. A group may hold
// a slash itself, so Certificado under [AFIP/Empresa1] is asked for as AFIP/Empresa1/Certificado.
const struct {
    const char* clave;
    const char* valor;   // nullptr: no such setting, the default is read
} kValores[] = {
    {"General/Titulo", "Estudio Peña & Asoc."},
    {"Migracion/CadenaAnterior", "Provider=SQLite;Data Source=/srv/oficina/anterior;Initial Catalog=anterior.db"},
    {"SMTP/ClaveCobranzas", "Cobr4nzas;2024"},
    {"SMTP/ClaveExterna", "  blancos a los lados  "},
    {"SMTP/PuertosSTARTTLS", "25, 587"},
    {"Seguridad/ClaveMaestra", "k7#Qp;x!"},
    {"RapiPago/DirGireINN", "t:\\krd\\RAPIPAGO\\recibe\\"},
    {"RapiPago/FtpServidor", "ftp.rapipago.test"},
    {"CanalesEdicion/Clave", "Ed;c1on\\\"2024\""},
    {"Prueba/Oficina", "Ofi\\2024x"},
    {"Prueba/Tarde", "Qel\\tarde"},
    {"Prueba/Comentario", "valor ; esto también es valor"},
    {"Prueba/Apagada", nullptr},
    {"Prueba/Sangrada", nullptr},
    {"Prueba/Citada", "dice \"hola\""},
    {"Prueba/UnaComilla", "\"abierta"},
    {"Prueba/Igual", "a=b"},
    {"Prueba/Euro", "€ 1.250,50"},
    {"Prueba/Vacia", nullptr},
    {"Prueba/Repetida", "segunda"},
    {"AFIP/Empresa1/Certificado", "empresa.crt"},
};

TEST_F(PuroConfigValores, CadaValorEsElTextoTrasElIgualEnCualquierCodificacion)
{
    // Decoded once, so that the files below are the same text and differ only in encoding and line
    // ends.
    const QString texto = QString::fromUtf8(kOficina);
    QString crlf = texto;
    crlf.replace("\n", "\r\n");
    // These encoders add no byte order mark by default, so the marks are put in front by hand
    // below.
    QStringEncoder le(QStringEncoder::Utf16LE), be(QStringEncoder::Utf16BE);
    // Latin-1 has no euro sign, so toLatin1 leaves "?" in its place and the replace turns that
    // into 0x80. This holds only while kOficina has no question mark of its own; its accented
    // letters have the same byte in both encodings.
    const struct { const char* que; QByteArray bytes; } archivos[] = {
        {"UTF-8", texto.toUtf8()},
        {"UTF-8 with mark, CR LF", "\xEF\xBB\xBF" + crlf.toUtf8()},
        // Notepad's ANSI: the euro sign is 0x80
        {"Windows-1252, CR LF", QByteArray(crlf.toLatin1()).replace('?', '\x80')},
        {"UTF-16 LE with mark (Notepad's Unicode)", QByteArray("\xFF\xFE") + QByteArray(le(crlf))},
        {"UTF-16 BE with mark", QByteArray("\xFE\xFF") + QByteArray(be(texto))},
    };
    for (const auto& a : archivos) {
        SCOPED_TRACE(a.que);
        ASSERT_NO_FATAL_FAILURE(escribirAjustes(a.bytes));
        // A null valor stands for a setting that must not be found, so "D" is expected; no row has
        // "D" as its real value, which keeps the two cases apart.
        for (const auto& v : kValores)
            EXPECT_EQ(config::texto(v.clave, "D"), v.valor ? QString::fromUtf8(v.valor) : QString("D")) << v.clave;
    }
}

// What the tools write through config::escribir reads back as it was given, and the office's
// own lines (comments, order, other groups) stay as they were.
TEST_F(PuroConfigValores, LoEscritoSeLeeIgualYElRestoQuedaComoEstaba)
{
    const QByteArray antes = "; de la oficina\r\n[SMTP]\r\n; la casilla\r\nCasillaCobranzas=cobranzas@qel.test\r\n\r\n[Otro]\r\nX=1\r\n";
    ASSERT_NO_FATAL_FAILURE(escribirAjustes(antes));
    // The empty text has to stay last: the byte comparison at the end expects both keys left as
    // "ClaveCobranzas=" and "Clave=". The values with outer blanks or quotes would lose them on
    // reading if they were written bare.
    const QStringList valores = {"Cobr4nzas;2024", "t:\\krd\\recibe\\", "  blancos  ", "\"entre comillas\"", "\"", "a=b", "ñandú €", ""};
    for (const QString& v : valores) {
        SCOPED_TRACE(v.toStdString());
        config::escribir("SMTP/ClaveCobranzas", v);
        // The last slash parts group from key, giving Clave under [Nuevo/Grupo]. The first pass
        // creates the group and the other seven must reuse it.
        config::escribir("Nuevo/Grupo/Clave", v);
        config::recargar();
        // An empty value is stored but reads as the default, the same as a key that is absent.
        EXPECT_EQ(config::texto("SMTP/ClaveCobranzas", "D"), v.isEmpty() ? QString("D") : v);
        EXPECT_EQ(config::texto("Nuevo/Grupo/Clave", "D"), v.isEmpty() ? QString("D") : v);
    }
    // A number and a boolean are stored as the plain texts 465 and true. The first joins the
    // existing [SMTP] group, the second needs a new one.
    config::escribir("SMTP/PuertoHosting", 465);
    config::escribir("Correo/EscritorioPorSMTP", true);
    config::recargar();
    EXPECT_EQ(config::entero("SMTP/PuertoHosting"), 465);
    EXPECT_TRUE(config::booleano("Correo/EscritorioPorSMTP"));
    EXPECT_EQ(config::texto("SMTP/CasillaCobranzas"), "cobranzas@qel.test");
    EXPECT_EQ(config::texto("Otro/X"), "1");

    QFile f(config::archivo());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A new key goes after the last key of its group, above the blank line that closes it, and a
    // new group goes to the end after a blank line of its own. Added lines end in CR LF like the
    // rest, and the repeated writes leave a single line per key.
    EXPECT_EQ(f.readAll(), QByteArray("; de la oficina\r\n[SMTP]\r\n; la casilla\r\nCasillaCobranzas=cobranzas@qel.test\r\n"
                                      "ClaveCobranzas=\r\nPuertoHosting=465\r\n\r\n[Otro]\r\nX=1\r\n\r\n"
                                      "[Nuevo/Grupo]\r\nClave=\r\n\r\n[Correo]\r\nEscritorioPorSMTP=true\r\n"));
}

// The public provider's password with a ";", as the office wrote it, logs in at the server.
TEST_F(PuroConfigValores, LaClaveConPuntoYComaIniciaSesionEnElServidor)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "cobranzas@qel.test:Cobr4nzas;2024"}));
    // The server is started first because its port goes into these settings. CertificadosCA names
    // the test certificate so that the TLS session can accept the server.
    ASSERT_NO_FATAL_FAILURE(escribirAjustes("[SMTP]\r\n"
                                            "ServidorPublico=localhost:" + QByteArray::number(srv.puerto) + "\r\n"
                                            "SeguridadPublico=tls\r\n"
                                            "CertificadosCA=" + prueba::CertificadoPrueba().toUtf8() + "\r\n"
                                            "CasillaCobranzas=cobranzas@qel.test\r\n"
                                            "ClaveCobranzas=Cobr4nzas;2024\r\n"));
    QObject contexto;
    OSSMTP sesion;
    QString monitor;
    // The session's dialogue is gathered so that a failed send can show it in the assertion's
    // message.
    sesion.alMonitor(&contexto, [&](const QString& l) { monitor += l; });
    ConfiguracionSMTP::ProveedorPublico().aplicar(sesion);
    sesion.SendTo = "cliente@ejemplo.test";
    sesion.MessageSubject = "Estado de cuenta";
    sesion.MessageText = "Adjuntamos su estado de cuenta.";
    sesion.SendEmail();
    EXPECT_EQ(sesion.Status(), "Message sent") << monitor.toStdString();
    // This stops the test when nothing arrived, since the next line reads message 1; messages are
    // numbered from 1.
    ASSERT_EQ(srv.recibidos(), 1);
    EXPECT_EQ(srv.mensaje(1)["login"].toString(), "cobranzas@qel.test");
}

// Group and key names as an office types them, in any letter case: each reads as the name the
// program asks for, the SMTP login among them, and a value written back goes to the office's
// own line. The program's state file beside it keeps working.
TEST_F(PuroConfigValores, GruposYClavesEnCualquierMayuscula)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "cobranzas@qel.test:Cobr4nzas;2024"}));
    const QByteArray servidor = "localhost:" + QByteArray::number(srv.puerto);
    const QByteArray ca = prueba::CertificadoPrueba().toUtf8();
    // The same settings in three spellings. The capitals one also writes the company's group
    // another way: under [AFIP], the key EMPRESA1\CERTIFICADO must read as
    // AFIP/Empresa1/Certificado. A backslash therefore parts names on the left of "=", while in a
    // value it is plain text.
    const struct {
        const char* que;
        QByteArray bytes;
    } archivos[] = {
        {"minúsculas", "[smtp]\r\nservidorpublico=" + servidor + "\r\nseguridadpublico=tls\r\ncertificadosca=" + ca
                           + "\r\ncasillacobranzas=cobranzas@qel.test\r\nclavecobranzas=Cobr4nzas;2024\r\n"
                             "[seguridad]\r\nclavemaestra=k7#Qp;x!\r\n[rapipago]\r\ndirgireinn=t:\\krd\\RAPIPAGO\\recibe\\\r\n"
                             "[afip/empresa1]\r\ncertificado=empresa.crt\r\n"},
        {"mayúsculas", "[SMTP]\r\nSERVIDORPUBLICO=" + servidor + "\r\nSEGURIDADPUBLICO=tls\r\nCERTIFICADOSCA=" + ca
                           + "\r\nCASILLACOBRANZAS=cobranzas@qel.test\r\nCLAVECOBRANZAS=Cobr4nzas;2024\r\n"
                             "[SEGURIDAD]\r\nCLAVEMAESTRA=k7#Qp;x!\r\n[RAPIPAGO]\r\nDIRGIREINN=t:\\krd\\RAPIPAGO\\recibe\\\r\n"
                             "[AFIP]\r\nEMPRESA1\\CERTIFICADO=empresa.crt\r\n"},
        {"mezcladas", "[Smtp]\r\nServidorPublico=" + servidor + "\r\nSeguridadPUBLICO=tls\r\nCertificadosCa=" + ca
                          + "\r\nCasillaCobranzas=cobranzas@qel.test\r\nClaveCobranzas=Cobr4nzas;2024\r\n"
                            "[seguridad]\r\nClaveMaestra=k7#Qp;x!\r\n[RAPIPAGO]\r\nDirGireINN=t:\\krd\\RAPIPAGO\\recibe\\\r\n"
                            "[Afip/EMPRESA1]\r\nCertificado=empresa.crt\r\n"},
    };
    // One server takes the mail of all three passes, so its count goes 1, 2, 3 and this number
    // also picks the message of the current pass.
    int enviados = 0;
    for (const auto& a : archivos) {
        SCOPED_TRACE(a.que);
        // Rewriting the whole file also undoes the password changed at the end of the previous
        // pass, which the server would refuse.
        ASSERT_NO_FATAL_FAILURE(escribirAjustes(a.bytes));
        EXPECT_EQ(config::texto("Seguridad/ClaveMaestra"), "k7#Qp;x!");
        EXPECT_EQ(config::texto("RapiPago/DirGireINN", "D"), "t:\\krd\\RAPIPAGO\\recibe\\");
        EXPECT_EQ(config::texto("AFIP/Empresa1/Certificado"), "empresa.crt");
        EXPECT_EQ(config::texto("SMTP/CasillaCobranzas"), "cobranzas@qel.test");

        QObject contexto;
        OSSMTP sesion;
        QString monitor;
        sesion.alMonitor(&contexto, [&](const QString& l) { monitor += l; });
        ConfiguracionSMTP::ProveedorPublico().aplicar(sesion);
        sesion.SendTo = "cliente@ejemplo.test";
        sesion.MessageSubject = "Estado de cuenta";
        sesion.MessageText = "Adjuntamos su estado de cuenta.";
        sesion.SendEmail();
        EXPECT_EQ(sesion.Status(), "Message sent") << monitor.toStdString();
        ASSERT_EQ(srv.recibidos(), ++enviados);
        EXPECT_EQ(srv.mensaje(enviados)["login"].toString(), "cobranzas@qel.test");

        // a key written back replaces the office's line, in its group and spelling
        config::escribir("SMTP/ClaveCobranzas", "Nueva;2025");
        config::recargar();
        EXPECT_EQ(config::texto("SMTP/ClaveCobranzas"), "Nueva;2025");
        QFile f(config::archivo());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray escrito = f.readAll();
        // Together these three checks tell a replacement from an addition: the new value appears
        // once, the old one is gone, and no second [SMTP] group was added beside one spelled
        // [smtp] or [Smtp].
        EXPECT_EQ(escrito.count("Nueva;2025"), 1);
        EXPECT_FALSE(escrito.contains("Cobr4nzas"));
        EXPECT_EQ(escrito.toLower().count("[smtp]"), 1);
    }

    // what the program keeps for itself goes to its state file and reads back; the settings file
    // stays as the office left it
    QFile f(config::archivo());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ajustes = f.readAll();
    // Closed here because the same QFile is opened again below, and opening one that is already
    // open fails.
    f.close();
    config::guardarEstado("Ingreso/UltimoUsuario", 7);
    EXPECT_EQ(config::estado("Ingreso/UltimoUsuario"), "7");
    // Saving the same name again must replace the 7, and the new value is read without a reload in
    // between.
    config::guardarEstado("Ingreso/UltimoUsuario", 12);
    EXPECT_EQ(config::estado("Ingreso/UltimoUsuario"), "12");
    EXPECT_EQ(config::estado("Ingreso/Otro", "D"), "D");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ajustes);
    // After a fresh read of the settings, the saved user is still unknown there: state and
    // settings do not mix, even under the same name.
    config::recargar();
    EXPECT_EQ(config::texto("Ingreso/UltimoUsuario", "D"), "D");
}

} // namespace test_config_valores
