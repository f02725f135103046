// The mail run of the digital vouchers against a real SMTP server on loopback (implicit TLS,
// login), with real customers and history notes in the database and real files in the outbox.
#include "common/bdprueba.h"
#include "common/smtpprueba.h"
#include "platform/config.h"
#include "platform/net/codificacion.h"
#include "reports/EnvioFacturaDigital.h"
#include "shell/globales.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

namespace {

// The stamp dd/mm/yyyy hh:mm:ss takes 10 + 1 + 8 = 19 characters, the same 19 that lineasLog cuts
// off. The pattern has no end anchor, so it matches whatever follows the stamp.
const QRegularExpression kFechaHora(QStringLiteral("^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2}"));

// A value that is no array, such as a missing key, turns into an empty list, so the comparison in
// the test fails instead of the helper.
QStringList lista(const QJsonValue& v)
{
    QStringList l;
    for (const auto& e : v.toArray()) l.append(e.toString());
    return l;
}

// Takes its argument by value, so the replace works on a copy. The expected texts here are written
// with bare \n while a mail's text may come with CR LF.
QString sinCR(QString s) { return s.replace("\r\n", "\n"); }

// The log's lines with the leading date and time replaced by "<ahora>".
QStringList lineasLog(const QString& ruta)
{
    QStringList l = codif::leerLineas(ruta);
    // Lines without a stamp, such as the row of colons or "Message sent", stay as they are.
    // "01/02/2026 10:00:00 Archivo: x" becomes "<ahora> Archivo: x", so the expected lists do not
    // depend on the clock.
    for (QString& s : l)
        if (kFechaHora.match(s).hasMatch()) s = "<ahora>" + s.mid(19);
    return l;
}

} // namespace

TEST(PuroEnvioFacturas, LeeElNombreDelArchivo)
{
    // The rows that are not valid give only the first two fields; the rest stay empty or zero and
    // are never read, because the loop leaves before comparing them.
    struct Caso { QString archivo; bool valido; QString comp, clase, pv, nro, cliente; int codigo; };
    // In 000300012345 the first four digits are the point of sale and the other eight the number.
    // The last block ends in six digits of year and month, and what precedes them is the customer:
    // 1234567201612 gives 1234567. The refused rows cover a number block of ten digits, a customer
    // of three digits, customer zero, a code too large for an int, and extra text before or after
    // the extension.
    const QList<Caso> casos = {
        {"FC_A_000300012345_0042201702.pdf", true, "FC", "A", "0003", "00012345", "0042", 42},
        {"NC_B_000100000007_12345202603.PDF", true, "NC", "B", "0001", "00000007", "12345", 12345},
        {"ND_M_000200000009_1234567201612.pdf", true, "ND", "M", "0002", "00000009", "1234567", 1234567},
        // a reprint carries no point of sale: the name holds the number alone
        {"FC_C_00000031_0042201702.pdf", true, "FC", "C", "0000", "00000031", "0042", 42},
        {"Resumen_marzo.pdf", false},
        {"FC_A_0003000123_0042201702.pdf", false},
        {"FC_A_000300012345_042201702.pdf", false},
        {"FC_A_000300012345_0000201702.pdf", false},
        {"FC_A_000300012345_99999999999201702.pdf", false},
        {"FC_A_000300012345_0042201702_bis.pdf", false},
        {"FC_A_000300012345_0042201702.pdf.txt", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo.toStdString());
        const auto f = envio::LeerNombre(c.archivo);
        // This has to be an ASSERT: if a valid name came back empty, the lines below would
        // dereference an empty optional.
        ASSERT_EQ(f.has_value(), c.valido);
        if (!f) continue;
        EXPECT_EQ(f->comprobante, c.comp);
        EXPECT_EQ(f->clase, c.clase);
        EXPECT_EQ(f->pv, c.pv);
        EXPECT_EQ(f->numero, c.nro);
        EXPECT_EQ(f->cliente, c.cliente);
        EXPECT_EQ(f->codigo, c.codigo);
    }
}

// Sets up what a run reads: settings, customers and outbox files. The server is not started in
// SetUp, so each test can pass its own options, and the tests in which no mail may leave run
// without one. The helpers must be called before EnviarFacturasDigitales, since the run takes its
// data from the database, the configuration and the disk.
class EnvioFacturas : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        // This user number is what the history notes must carry, seen as the " / 7" at the end of
        // each string from notasDe.
        IdUsuario = 7;
        // Creates the outbox and a month folder inside it in one call. The pdf helper needs both,
        // because opening a QFile for writing does not create folders.
        ASSERT_TRUE(QDir(carpeta()).mkpath("Facturacion/FacDig_202603"));
        config::escribir("SMTP/CertificadosCA", prueba::CertificadoPrueba());
        config::escribir("SMTP/ServidorHosting", "localhost");
        // Three different mailboxes, so that a mix-up shows: externa logs in, cobranzas is the
        // envelope sender, From and Reply-To, and informes receives the mail in test mode.
        config::escribir("SMTP/CasillaExterna", "externa@qel.test");
        config::escribir("SMTP/ClaveExterna", "cl4ve-secreta");
        config::escribir("SMTP/CasillaCobranzas", "cobranzas@qel.test");
        config::escribir("SMTP/CasillaPrueba", "informes@qel.test");
        config::escribir("SMTP/PausaFacturaDigital", 20);
        config::escribir("Empresa/PaginaWebClientes", "https://clientes.qel.test");
    }
    void TearDown() override
    {
        // The user is a global, so it is put back to zero or the next test in the process would
        // inherit it.
        IdUsuario = 0;
        BdPrueba::TearDown();
    }

    // Starts the server with implicit TLS and the one login it accepts, plus options such as
    // --reject with an address to refuse. Callers assert the result, since without a server the
    // rest of the test means nothing.
    bool iniciarServidor(const QStringList& extra = {})
    {
        if (!srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "externa@qel.test:cl4ve-secreta"} + extra))
            return false;
        // The port can only be written once the server has started and has one, so this has to
        // happen before the run reads its settings.
        config::escribir("SMTP/PuertoHosting", srv.puerto);
        return true;
    }
    void cliente(int cod, const QString& nombre, const QString& emailFac, const QString& email)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_EmailFac, Cli_Email, Cli_Estado, Cli_Prov, Cli_Imputacion, "
            "Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta, "
            "Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES (" + QString::number(cod) + ", '"
            + nombre + "', '" + QString(emailFac).replace("'", "''") + "', '" + QString(email).replace("'", "''")
            + "', 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0)");
    }
    // A PDF in the outbox (or under it) whose bytes name it, so each attachment tells its file.
    QString pdf(const QString& nombre)
    {
        // The name may hold a subfolder: "FacDig_202603/x.pdf" lands in the month folder below the
        // outbox.
        const QString ruta = QDir(envio::Bandeja()).filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The closing bytes 01 02 FF are not text, so an attachment that was converted as text on
        // its way would no longer match. The file is closed and flushed when f goes out of scope,
        // before any run reads it.
        f.write("%PDF-1.4\n% " + nombre.toUtf8() + "\n\x01\x02\xff");
        return ruta;
    }
    // Returns the decoded bytes and puts the file name in nombre. With no attachment or more than
    // one it records a failure, returns nothing and leaves nombre untouched.
    QByteArray adjunto(const QJsonObject& m, QString* nombre)
    {
        const QJsonArray a = m["attachments"].toArray();
        EXPECT_EQ(a.size(), 1);
        if (a.size() != 1) return {};
        *nombre = a[0].toObject()["filename"].toString();
        EXPECT_EQ(a[0].toObject()["content_type"].toString(), "application/pdf");
        return QByteArray::fromBase64(a[0].toObject()["data_b64"].toString().toLatin1());
    }
    // Gives a customer's notes in the order they were inserted, each as "text / user". A null
    // recordset skips the loop and gives an empty list.
    QStringList notasDe(int cod)
    {
        QStringList l;
        bd::RS rs = cn().consultar("SELECT Det_Detalle, Det_UserAlta FROM Detalle WHERE Det_Cliente = "
                                  + QString::number(cod) + " ORDER BY Det_Id");
        for (; rs && !rs->Eof(); rs->MoveNext())
            l.append((*rs)["Det_Detalle"].texto() + " / " + QString::number((*rs)["Det_UserAlta"].entero()));
        return l;
    }

    // One server per test, as GoogleTest builds a new fixture for each, so recibidos() starts from
    // nothing. Its messages are numbered from 1.
    prueba::ServidorSmtp srv;
};

// Two files to two customers, one of them above 9999 beside the customer its first four
// digits would name; upper-case extension; an invoice field with two addresses and a general
// field with two; what lies in the month folder or is not a PDF stays.
TEST_F(EnvioFacturas, EnviaCadaArchivoAlClienteDeSuNombre)
{
    ASSERT_TRUE(iniciarServidor());
    // With the invoice field empty the general field is used, and only its first address: segundo
    // gets nothing. The accent in prímero is dropped for the mail.
    cliente(42, "Ana Prueba", "", "prímero@cliente.test, segundo@cliente.test");
    cliente(1234, "Cliente Equivocado", "equivocado@cliente.test", "");
    // Both invoice addresses get the mail and the general one is ignored. The apostrophe is
    // dropped too, so o'brien is mailed as obrien.
    cliente(12345, "Estudio Grande", "o'brien@ejemplo.test;contable@ejemplo.test", "general@ejemplo.test");
    const QString a1 = pdf("FC_A_000300012345_0042201702.pdf");
    const QString a2 = pdf("NC_B_000100000007_12345202603.PDF");
    // Names customer 42, who exists and has an address, so a run that went down into the month
    // folder would send it and the counts below would be 3.
    const QString mes = pdf("FacDig_202603/FC_A_000300012399_0042202603.pdf");
    const QString otro = pdf("FC_A_000300012346_0042201702.txt");

    QStringList listados, estados;
    // The starting -1 is a value the run does not report, so a callback that is never called shows
    // up as a failure.
    int rango = -1, progreso = -1;
    envio::AvanceEnvio avance;
    avance.archivos = [&](const QStringList& l) { listados = l; };
    avance.rango = [&](int n) { rango = n; };
    avance.valor = [&](int v) { progreso = v; };
    avance.estado = [&](const QString& t) { estados.append(t); };
    const auto r = envio::EnviarFacturasDigitales(false, avance);

    EXPECT_TRUE(r.realizado);
    EXPECT_EQ(r.archivos, 2);
    EXPECT_EQ(r.enviados, 2);
    EXPECT_EQ(r.noEnviados, 0);
    EXPECT_TRUE(r.ilegibles.isEmpty());
    // The callback receives bare file names without the folder. The order matters further down,
    // where the messages are compared with the expected list by position.
    EXPECT_EQ(listados, (QStringList{"FC_A_000300012345_0042201702.pdf", "NC_B_000100000007_12345202603.PDF"}));
    EXPECT_EQ(rango, 2);
    EXPECT_EQ(progreso, 2);
    EXPECT_EQ(estados.first(), "Preparando envio de mails");
    EXPECT_TRUE(estados.contains("Se encontraron 2 facturas"));
    EXPECT_EQ(estados.last(), "Total: 2 :: Enviados: 2 :: NO Enviados: 0");
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Proceso finalizado!!!"});

    ASSERT_EQ(srv.recibidos(), 2);
    // para is the To header, joined with a comma and a space; rcpt holds the envelope recipients
    // one by one. origen is the full path, used to check that the file has gone.
    struct Esperado { QString para; QStringList rcpt; QString archivo, origen, nombre, comprobante; };
    const QList<Esperado> esperados = {
        {"primero@cliente.test", {"primero@cliente.test"}, "FC_A_000300012345_0042201702.pdf", a1, "Ana Prueba",
         "Fac A Nro.: 0003-00012345"},
        {"obrien@ejemplo.test, contable@ejemplo.test", {"obrien@ejemplo.test", "contable@ejemplo.test"},
         "NC_B_000100000007_12345202603.PDF", a2, "Estudio Grande", "N/C B Nro.: 0001-00000007"},
    };
    for (int i = 0; i < esperados.size(); ++i) {
        const Esperado& e = esperados[i];
        SCOPED_TRACE(e.archivo.toStdString());
        const QJsonObject m = srv.mensaje(i + 1);
        EXPECT_TRUE(m["tls"].toBool());
        EXPECT_EQ(m["login"].toString(), "externa@qel.test");
        EXPECT_EQ(m["mail_from"].toString(), "cobranzas@qel.test");
        EXPECT_EQ(lista(m["rcpt_tos"]), e.rcpt);
        EXPECT_EQ(prueba::Cabecera(m, "From"), "cobranzas@qel.test");
        EXPECT_EQ(prueba::Cabecera(m, "To"), e.para);
        EXPECT_EQ(prueba::Cabecera(m, "Reply-To"), "cobranzas@qel.test");
        EXPECT_EQ(prueba::Cabecera(m, "Subject"), "AVISO: Factura Electronica emitida");
        EXPECT_EQ(prueba::CuentaCabecera(m, "Cc"), 0);
        EXPECT_EQ(prueba::CuentaCabecera(m, "Bcc"), 0);
        EXPECT_TRUE(prueba::Cabecera(m, "Content-Type").startsWith("multipart/mixed"));
        // The label depends on the kind of voucher: FC gives "Fac A Nro.:" and NC gives "N/C B
        // Nro.:", followed by point of sale and number joined by a dash.
        const QString texto = "At. " + e.nombre + "\n\nEstimado Productor/a:\n"
            "     Nos ponemos en contacto en esta oportunidad para adjuntar un nuevo comprobante.\n\n"
            + e.comprobante + "\n\n"
            "     A partir de febrero 2017, Ud podrá obtener sus facturas e informar sus pagos\n"
            "directamente desde la pagina https://clientes.qel.test\n\n"
            "     Para su primer ingreso lo unico que necesita es ingresar con su codigo de cliente\n"
            "y como clave su nro de CUIT (sin guiones).\n\n"
            "     No olvide descargar la última actualizacion desde nuestra página.\n\n"
            "Saludos\nEl equipo de Qel Rudodove.\n";
        EXPECT_EQ(sinCR(m["text"].toString()), texto);
        QString nombre;
        // Since every file's bytes contain its own name, equality here also proves that the two
        // customers did not get each other's voucher.
        EXPECT_EQ(adjunto(m, &nombre), "%PDF-1.4\n% " + e.archivo.toUtf8() + "\n\x01\x02\xff");
        EXPECT_EQ(nombre, e.archivo);
        EXPECT_FALSE(QFile::exists(e.origen));
    }
    EXPECT_TRUE(QFile::exists(mes));
    EXPECT_TRUE(QFile::exists(otro));

    // The note joins addresses with a bare comma, unlike the To header, and shows the address as
    // mailed, already without its accent.
    EXPECT_EQ(notasDe(42), QStringList{"*** Factura Electronica enviada a primero@cliente.test *** / 7"});
    EXPECT_EQ(notasDe(12345),
              QStringList{"*** Factura Electronica enviada a obrien@ejemplo.test,contable@ejemplo.test *** / 7"});
    EXPECT_TRUE(notasDe(1234).isEmpty());
    // The clean-up of the address applies to the mail alone; the customer's record keeps what was
    // typed.
    EXPECT_EQ(valor("SELECT Cli_Email FROM Clientes WHERE Cli_Cod = 42").toString(),
              "prímero@cliente.test, segundo@cliente.test");

    const QString conexion = "Connecting to localhost:" + QString::number(srv.puerto);
    // The customer appears with the digits of the file name, 0042 and not 42, and the credit note
    // is also logged as "Factura:". Each mail's block closes with an empty line.
    EXPECT_EQ(lineasLog(envio::ArchivoLog()),
              (QStringList{QString(50, ':'), "<ahora>: Envio de facturas por mail",
                           "<ahora>: Cliente: 0042 Factura: A Nro.: 0003-00012345", conexion, "Sending message",
                           "Message sent", "",
                           "<ahora>: Cliente: 12345 Factura: B Nro.: 0001-00000007", conexion, "Sending message",
                           "Message sent", "",
                           "<ahora>: Fin de Envio de facturas por mail", QString(50, ':')}));
    // Reads the raw bytes, because the line endings checked next are lost once the log is split
    // into lines.
    const QByteArray crudo = [] { QFile f(envio::ArchivoLog()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_TRUE(crudo.endsWith(QByteArray(50, ':') + "\r\n"));
    // An empty line written properly is CR LF CR LF, so two LF in a row can only come from a line
    // that ended in LF alone.
    EXPECT_FALSE(crudo.contains("\n\n")) << "las líneas terminan en CR LF";
    EXPECT_FALSE(crudo.contains("cl4ve")) << "la clave del correo no va al registro";
}

// A customer whose address the server refuses, one without any address, one that does not
// exist, and names that say no voucher: only the good mail goes, with its own PDF alone; the
// others stay in the outbox for the next run, each said once.
TEST_F(EnvioFacturas, LoQueNoSaleQuedaEnLaBandeja)
{
    ASSERT_TRUE(iniciarServidor({"--reject", "rechazada@cliente.test"}));
    cliente(10, "Rechazado", "rechazada@cliente.test", "");
    // Fields that hold only blanks must count as no address, just like empty ones.
    cliente(20, "Sin Mail", "   ", " ");
    cliente(30, "Bueno", "bueno@cliente.test", "");
    // A line from an earlier run, to show that the new one is added after it and does not replace
    // the file.
    ASSERT_TRUE(codif::escribirTexto(envio::ArchivoSinMail(), "01/02/2026 10:00:00 Archivo: viejo.pdf Cliente: 5\r\n"));
    const QString rechazado = pdf("FC_A_000300000001_0010202603.pdf");
    const QString sinMail = pdf("FC_A_000300000002_0020202603.pdf");
    const QString bueno = pdf("FC_A_000300000003_0030202603.pdf");
    const QString inexistente = pdf("FC_A_000300000004_0099202603.pdf");
    const QString ilegible1 = pdf("Resumen_marzo.pdf");
    const QString ilegible2 = pdf("FC_A_0003000123_0030202603.pdf");

    const auto r = envio::EnviarFacturasDigitales(false);

    // Of the six files one is sent, two are unsent and two unreadable. That leaves 6 - 1 - 2 - 2 =
    // 1 that appears in the total alone, so the counters need not add up to archivos.
    EXPECT_EQ(r.archivos, 6);
    EXPECT_EQ(r.enviados, 1);
    EXPECT_EQ(r.noEnviados, 2);
    EXPECT_EQ(r.ilegibles, (QStringList{"FC_A_0003000123_0030202603.pdf", "Resumen_marzo.pdf"}));
    for (const QString& f : {rechazado, sinMail, inexistente, ilegible1, ilegible2})
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    EXPECT_FALSE(QFile::exists(bueno));

    ASSERT_EQ(srv.recibidos(), 1);
    const QJsonObject m = srv.mensaje(1);
    EXPECT_EQ(lista(m["rcpt_tos"]), QStringList{"bueno@cliente.test"});
    QString nombre;
    adjunto(m, &nombre);
    EXPECT_EQ(nombre, "FC_A_000300000003_0030202603.pdf");

    EXPECT_TRUE(notasDe(10).isEmpty());
    EXPECT_TRUE(notasDe(20).isEmpty());
    EXPECT_EQ(notasDe(30).size(), 1);

    const QStringList sinMailLineas = lineasLog(envio::ArchivoSinMail());
    EXPECT_EQ(sinMailLineas, (QStringList{"<ahora> Archivo: viejo.pdf Cliente: 5",
                                          "<ahora> Archivo: " + QDir::toNativeSeparators(sinMail) + " Cliente: 20"}));

    // the refusal is in the log as an error line; the unreadable names each once
    const QString log = codif::leerTexto(envio::ArchivoLog());
    const QStringList lineas = lineasLog(envio::ArchivoLog());
    const int i = int(lineas.indexOf("<ahora>: Cliente: 0010 Factura: A Nro.: 0003-00000001"));
    // indexOf gives -1 when the line is missing, and the offsets below would then read the wrong
    // lines.
    ASSERT_GE(i, 0) << log.toStdString();
    // The connection and "Sending message" lines come in between, hence i + 3 for the refusal and
    // i + 4 for the error of the mail as a whole.
    EXPECT_EQ(lineas[i + 3], "Destinatario rechazado por el servidor: rechazada@cliente.test (550 5.1.1 mailbox unavailable)")
        << log.toStdString();
    EXPECT_TRUE(lineas[i + 4].startsWith("Error ")) << log.toStdString();
    EXPECT_TRUE(lineas[i + 4].contains("rechazó el destinatario rechazada@cliente.test (550 5.1.1 mailbox unavailable)"))
        << log.toStdString();
    EXPECT_EQ(log.count("Resumen_marzo.pdf"), 1);
    EXPECT_EQ(log.count("FC_A_0003000123_0030202603.pdf"), 1);
    EXPECT_EQ(log.count("Message sent"), 1);
    EXPECT_EQ(log.count("Error"), 3);
    // The customer that does not exist leaves no trace in the log, although its file stays in the
    // outbox.
    EXPECT_FALSE(log.contains("0099"));

    // Both unreadable names come together in one box, before the closing one, and not in a box
    // each.
    ASSERT_EQ(dialogos.mensajes().size(), 2);
    EXPECT_TRUE(dialogos.mensajes()[0].contains("Resumen_marzo.pdf"));
    EXPECT_TRUE(dialogos.mensajes()[0].contains("FC_A_0003000123_0030202603.pdf"));
    EXPECT_EQ(dialogos.mensajes()[1], "Proceso finalizado!!!");
}

// A customer's second address refused: the voucher reaches the first, counts as sent and leaves
// the outbox, and the note names only the address that took it; the log names the refused one.
TEST_F(EnvioFacturas, LaNotaNombraSoloLaCasillaQueLoTomo)
{
    ASSERT_TRUE(iniciarServidor({"--reject", "contador@viejo.test"}));
    cliente(77, "Nandu SRL", "administracion@nandu.test;contador@viejo.test", "");
    const QString factura = pdf("FC_A_000400001534_0077202603.pdf");

    const auto r = envio::EnviarFacturasDigitales(false);

    // One accepted address is enough for the voucher to count as sent; in the previous test the
    // only address was refused and the file stayed.
    EXPECT_EQ(r.enviados, 1);
    EXPECT_EQ(r.noEnviados, 0);
    EXPECT_FALSE(QFile::exists(factura));
    ASSERT_EQ(srv.recibidos(), 1);
    EXPECT_EQ(lista(srv.mensaje(1)["rcpt_tos"]), QStringList{"administracion@nandu.test"});
    EXPECT_EQ(notasDe(77), QStringList{"*** Factura Electronica enviada a administracion@nandu.test *** / 7"});
    EXPECT_TRUE(codif::leerTexto(envio::ArchivoLog())
                    .contains("Destinatario rechazado por el servidor: contador@viejo.test (550 5.1.1 mailbox unavailable)"));
}

// An accented domain is mailed as typed, in its xn-- form on the wire, never to its plain
// spelling (another domain, maybe someone else's), from the invoice addresses and from the
// general one; the mailbox part loses its accents. The note names the addresses mailed and the
// file leaves the outbox only because it went there.
TEST_F(EnvioFacturas, UnDominioConAcentoSeEnviaAlDominioEscrito)
{
    ASSERT_TRUE(iniciarServidor());
    cliente(42, QString::fromUtf8("Asesoría Andina"), QString::fromUtf8("pagos@asesoríaandina.com.ar;josé@asesoríaandina.com.ar"),
            "general@andina.test");
    cliente(77, QString::fromUtf8("Estudio Pérez"), "", QString::fromUtf8("maría@estudiopérez.com.ar; otro@perez.test"));
    const QString a1 = pdf("FC_A_000300012345_0042201702.pdf");
    const QString a2 = pdf("FC_B_000400001534_0077202603.pdf");

    const auto r = envio::EnviarFacturasDigitales(false);

    EXPECT_EQ(r.enviados, 2);
    EXPECT_EQ(r.noEnviados, 0);
    ASSERT_EQ(srv.recibidos(), 2);
    EXPECT_EQ(lista(srv.mensaje(1)["rcpt_tos"]),
              (QStringList{"pagos@xn--asesoraandina-1ib.com.ar", "jose@xn--asesoraandina-1ib.com.ar"}));
    EXPECT_EQ(lista(srv.mensaje(2)["rcpt_tos"]), QStringList{"maria@xn--estudioprez-ibb.com.ar"});
    EXPECT_FALSE(QFile::exists(a1));
    EXPECT_FALSE(QFile::exists(a2));
    // The note keeps the domain as typed, not its xn-- form, while josé is written as jose, the
    // way it was mailed.
    EXPECT_EQ(notasDe(42), QStringList{QString::fromUtf8(
                               "*** Factura Electronica enviada a pagos@asesoríaandina.com.ar,jose@asesoríaandina.com.ar *** / 7")});
    EXPECT_EQ(notasDe(77), QStringList{QString::fromUtf8("*** Factura Electronica enviada a maria@estudiopérez.com.ar *** / 7")});
    const QString log = codif::leerTexto(envio::ArchivoLog());
    EXPECT_EQ(log.count("Message sent"), 2) << log.toStdString();
    // The xn-- form drops the accented letter (asesoraandina-1ib), so it cannot be mistaken for
    // the plain spelling searched for here.
    EXPECT_FALSE(log.contains("asesoriaandina") || log.contains("estudioperez")) << log.toStdString();
}

// Test mode: the mail goes to the test mailbox, counted as sent, no note, and the file stays in
// the outbox for the real run, which mails it to the customer. The pause
// between mails runs the event loop: a timer set when the mail went out fires before the
// run writes that mail's log line, and a second run started then is turned away.
TEST_F(EnvioFacturas, ModoPruebaYPausaQueAtiendeEventos)
{
    ASSERT_TRUE(iniciarServidor());
    config::escribir("SMTP/PausaFacturaDigital", 300);
    cliente(42, "Ana Prueba", "ana@cliente.test", "");
    const QString a = pdf("FC_A_000300012345_0042201702.pdf");

    // Each variable starts at the opposite of what is expected. If the timer never fired,
    // atendido, logEscrito and segunda.realizado would all fail.
    bool atendido = false, logEscrito = true;
    envio::ResultadoEnvio segunda;
    segunda.realizado = true;
    envio::AvanceEnvio avance;
    avance.monitor = [&](const QString& t) {
        if (!t.endsWith("Message sent\r\n")) return;
        // A zero timer does not run here but at the next turn of the event loop, which has to come
        // from the pause inside the run. It captures the test's locals by reference, and they
        // outlive the run.
        QTimer::singleShot(0, [&] {
            atendido = true;
            logEscrito = codif::leerTexto(envio::ArchivoLog()).contains(": Cliente: ");
            // Called without callbacks, so this nested run cannot set another timer.
            segunda = envio::EnviarFacturasDigitales(false);
        });
    };
    const auto r = envio::EnviarFacturasDigitales(true, avance);

    EXPECT_TRUE(atendido);
    EXPECT_FALSE(logEscrito);
    EXPECT_FALSE(segunda.realizado);
    EXPECT_EQ(r.enviados, 1);
    EXPECT_TRUE(QFile::exists(a)) << "a test run leaves the outbox as it found it";
    ASSERT_EQ(srv.recibidos(), 1);
    const QJsonObject m = srv.mensaje(1);
    EXPECT_EQ(lista(m["rcpt_tos"]), QStringList{"informes@qel.test"});
    EXPECT_EQ(prueba::Cabecera(m, "To"), "informes@qel.test");
    EXPECT_TRUE(notasDe(42).isEmpty());
    // A single box: the second run was turned away without showing one of its own.
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Proceso finalizado!!!"});

    // the real run then finds the file and mails it to the customer
    config::escribir("SMTP/PausaFacturaDigital", 0);
    // Clears the boxes of the test run, so the last check sees only those of the real one.
    dialogos.limpiar();
    const auto real = envio::EnviarFacturasDigitales(false);
    EXPECT_EQ(real.archivos, 1);
    EXPECT_EQ(real.enviados, 1);
    EXPECT_FALSE(QFile::exists(a));
    // The server counts across both runs, so the customer's mail is number 2.
    ASSERT_EQ(srv.recibidos(), 2);
    EXPECT_EQ(lista(srv.mensaje(2)["rcpt_tos"]), QStringList{"ana@cliente.test"});
    EXPECT_EQ(notasDe(42).size(), 1);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Proceso finalizado!!!"});
}

// An outbox with no PDF, and one that does not exist.
TEST_F(EnvioFacturas, SinArchivosParaEnviar)
{
    // The only PDF lies in the month folder, which does not count as the outbox.
    pdf("FacDig_202603/FC_A_000300012345_0042202603.pdf");
    auto r = envio::EnviarFacturasDigitales(false);
    EXPECT_FALSE(r.realizado);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay archivos para enviar"});
    // A run with nothing to send must not even create the log.
    EXPECT_FALSE(QFile::exists(envio::ArchivoLog()));

    dialogos.limpiar();
    // Now the folder itself is missing: the listing error gets its own box first, and the usual
    // one follows.
    ASSERT_TRUE(QDir(envio::Bandeja()).removeRecursively());
    r = envio::EnviarFacturasDigitales(false);
    EXPECT_FALSE(r.realizado);
    ASSERT_EQ(dialogos.mensajes().size(), 2);
    EXPECT_TRUE(dialogos.mensajes()[0].startsWith("Error Mostrando archvios para envios\n76 / "));
    EXPECT_EQ(dialogos.mensajes()[1], "No hay archivos para enviar");
}

// Without the mail server, or without the test mailbox in test mode, nothing is tried.
TEST_F(EnvioFacturas, SinConfiguracionNoIntenta)
{
    cliente(42, "Ana Prueba", "ana@cliente.test", "");
    const QString a = pdf("FC_A_000300012345_0042201702.pdf");
    struct Caso { const char* clave; bool prueba; const char* falta; };
    // clave is the setting to blank, prueba the mode to run in, and falta the key the message must
    // name. No server is started, as the run has to stop before connecting.
    for (const Caso& c : {Caso{"SMTP/ServidorHosting", false, "SMTP/ServidorHosting"},
                          Caso{"SMTP/CasillaPrueba", true, "SMTP/CasillaPrueba"}}) {
        SCOPED_TRACE(c.clave);
        // Restored before the blanking, and the order matters: the first case empties this very
        // setting, and the second must find only the test mailbox missing.
        config::escribir("SMTP/ServidorHosting", "localhost");
        config::escribir(c.clave, "");
        dialogos.limpiar();
        const auto r = envio::EnviarFacturasDigitales(c.prueba);
        EXPECT_FALSE(r.realizado);
        ASSERT_EQ(dialogos.mensajes().size(), 1);
        EXPECT_TRUE(dialogos.mensajes()[0].contains(c.falta)) << dialogos.ultimo().toStdString();
        EXPECT_TRUE(QFile::exists(a));
        EXPECT_FALSE(QFile::exists(envio::ArchivoLog()));
    }
}
