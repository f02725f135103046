// The statement mail and the voucher or receipt mail against a real SMTP server on loopback
// (implicit TLS, login), with the statement window stood in by a window of the same controls.
#include "common/smtpprueba.h"
#include "common/ventanaprueba.h"
#include "customers/clsClientes.h"
#include "platform/config.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "statements/frmEnviarCC.h"
#include "statements/frmEnviarFact.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Flattens a JSON array into strings. A value that is missing or not an array gives an empty list,
// and an element that is not a string gives an empty string, so a malformed field shows up as a
// failed comparison and not as a crash.
QStringList lista(const QJsonValue& v)
{
    QStringList l;
    for (const auto& e : v.toArray()) l.append(e.toString());
    return l;
}

// Takes its argument by value, so the caller's text keeps its line ends. Both sides of a body
// comparison go through it, because the text is built with CRLF while QPlainTextEdit::toPlainText
// returns bare LF.
QString sinCR(QString s) { return s.replace("\r\n", "\n"); }

} // namespace

namespace test_enviar_mail {

// What the mail windows read of the statement window: its code box, its Hasta date and the
// current row of its grid.
class CuentaFalsa : public ui::Formulario {
public:
    CuentaFalsa()
    {
        // The window and its controls carry object names as well as members. The controls have
        // this window as parent, so Qt deletes them with it.
        setObjectName("frmCuenta");
        txtCodigo = new QLineEdit(this);
        txtCodigo->setObjectName("txtCodigo");
        fecHasta = new QDateEdit(QDate(2024, 3, 31), this);
        fecHasta->setObjectName("fecHasta");
        grdCC = new ui::Grilla(this);
        grdCC->setObjectName("grdCC");
        QList<ui::ColumnaGrilla> cols;
        // The order here fixes what each value passed to agregarFila means. In {"15/03/2024",
        // "FC", "Empresa", "A", "1", "12345", ...} the "A" falls under Tipo, the "1" under PV and
        // the "12345" under Nro., and the expected PDF names are built from those cells.
        for (const char* c : {"Fecha", "Cpte.", "Empresa", "Tipo", "PV", "Nro.", "Debe", "Haber", "Saldo", "Id"})
            cols.append(ui::ColumnaGrilla{QString::fromLatin1(c)});
        grdCC->definirColumnas(cols);
        auto* v = new QVBoxLayout(this);
        v->addWidget(txtCodigo);
        v->addWidget(fecHasta);
        v->addWidget(grdCC);
    }
    QLineEdit* txtCodigo;
    QDateEdit* fecHasta;
    ui::Grilla* grdCC;
};

} // namespace test_enviar_mail

using test_enviar_mail::CuentaFalsa;

class EnviarMail : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        // Both values come back in the history notes: the name inside the text of the statement
        // note, the number as Det_UserAlta, as in "por: ana ***** / 7".
        IdUsuario = 7;
        NombreUsuario = "ana";
        config::escribir("SMTP/CertificadosCA", prueba::CertificadoPrueba());
        config::escribir("SMTP/ServidorPublico", "localhost");
        config::escribir("SMTP/CasillaCobranzas", "cobranzas@qel.test");
        config::escribir("SMTP/ClaveCobranzas", "cl4ve-c0bro");
        config::escribir("SMTP/CasillaInformes", "informes@qel.test");
        ui::Mostrar("frmCuenta");
        cuenta = dynamic_cast<CuentaFalsa*>(ui::Instancia("frmCuenta"));
        ASSERT_NE(cuenta, nullptr);
    }
    void TearDown() override
    {
        NombreUsuario.clear();
        VentanaPrueba::TearDown();
    }

    // Starts the server with implicit TLS and the login that matches the cobranzas mailbox set in
    // SetUp; extra adds options such as --reject with an address to refuse. The port is read from
    // the server once it runs, so it is written to the settings only after a successful start, and
    // this must come before any send.
    bool iniciarServidor(const QStringList& extra = {})
    {
        if (!srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "cobranzas@qel.test:cl4ve-c0bro"} + extra))
            return false;
        config::escribir("SMTP/PuertoPredeterminado", srv.puerto);
        return true;
    }
    // Inserts an active customer with fixed values in the other columns. The addresses go into the
    // SQL text as they stand, so they must not hold an apostrophe. An empty emailFac is what makes
    // the windows fall back to email.
    void cliente(int cod, const QString& emailFac, const QString& email)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_EmailFac, Cli_Email, Cli_Estado, Cli_Prov, Cli_Imputacion, "
            "Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta, "
            "Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES (" + QString::number(cod)
            + ", 'Cliente " + QString::number(cod) + "', '" + emailFac + "', '" + email
            + "', 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0)");
    }
    // Returns the customer's notes in the order they were written, each as "text / user number".
    // It also appends each note's date to fechas, which is not cleared here, so a test that checks
    // the dates should call this once and before reading them.
    QStringList notasDe(int cod)
    {
        QStringList l;
        bd::RS rs = cn().consultar("SELECT Det_Detalle, Det_UserAlta, Det_Fecha FROM Detalle WHERE Det_Cliente = "
                                   + QString::number(cod) + " ORDER BY Det_Id");
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            l.append((*rs)["Det_Detalle"].texto() + " / " + QString::number((*rs)["Det_UserAlta"].entero()));
            fechas.append((*rs)["Det_Fecha"].fechaHora());
        }
        return l;
    }
    // A file whose bytes name it, so each attachment tells its file.
    QString archivo(const QString& nombre)
    {
        const QString ruta = QDir(carpeta()).filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n% " + nombre.toUtf8() + "\n");
        return ruta;
    }
    // Opens a mail window modally and hands it to the script.
    template <class T>
    void abrirModal(const QString& nombre, std::function<void(T*)> guion)
    {
        // The expectations live inside the script, so if no modal window ever ran it they would be
        // skipped in silence. The flag turns that case into a failure. The ASSERT_NE in the lambda
        // leaves only the lambda, not the test.
        bool visto = false;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            visto = true;
            auto* w = dynamic_cast<T*>(f);
            ASSERT_NE(w, nullptr);
            guion(w);
        });
        ui::Mostrar(nombre, ui::Modo::Modal);
        // The script holds references to locals of this function, so it has to be removed before
        // they go out of scope.
        ui::fijarGuionModal(nullptr);
        EXPECT_TRUE(visto);
    }

    prueba::ServidorSmtp srv;
    // A fixture member is built before SetUp runs, so the factory for "frmCuenta" is already in
    // place when SetUp shows that window.
    prueba::VentanaTemporal cuentaFalsa{"frmCuenta", [] { return new CuentaFalsa(); }};
    CuentaFalsa* cuenta = nullptr;
    QList<QDateTime> fechas;
};

// Three addresses in the invoice field: the first is the recipient, the second the copy. The
// body is the text this session built, though another user stored a statement afterwards.
TEST_F(EnviarMail, EstadoDeCuentaATresDireccionesConElTextoDeEstaSesion)
{
    ASSERT_TRUE(iniciarServidor());
    cliente(123, "pagos@cliente.test,conta@cliente.test,otro@cliente.test", "general@cliente.test");
    cuenta->txtCodigo->setText("123");
    clsClientes c;
    c.Texto = "ESTADO DE CUENTA\r\n  Saldo:      $ 1.500,00\r\n";
    ASSERT_TRUE(c.addCC());
    sql("INSERT INTO CC (CC_Sesion, cc_texto) VALUES ('otra-sesion', 'El estado de otro usuario')");

    abrirModal<frmEnviarCC>("frmEnviarCC", [&](frmEnviarCC* w) {
        // The invoice field wins over the general address when it is filled. It is split at the
        // commas, and the third address is proposed nowhere.
        EXPECT_EQ(w->txtMail->text(), "pagos@cliente.test");
        EXPECT_EQ(w->txtCopia->text(), "conta@cliente.test");
        EXPECT_EQ(w->txtAsunto->text(), "Estado de Deuda al 31/03/2024 (123)");
        EXPECT_EQ(sinCR(w->txtTextoMail->toPlainText()), sinCR(c.Texto));
        // The statement lines up its columns with blanks, so the box needs a fixed-pitch font to
        // show them as they were laid out.
        EXPECT_EQ(w->txtTextoMail->font().styleHint(), QFont::TypeWriter);
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        // typed with ";" between them: sent, and shown, with ","
        w->txtCopia->setText("conta@cliente.test;socio@cliente.test");
        w->cmdEnvioMail->click();
        EXPECT_EQ(w->txtCopia->text(), "");
        EXPECT_TRUE(w->txtStatus->toPlainText().contains("Message sent")) << w->txtStatus->toPlainText().toStdString();
        EXPECT_FALSE(w->txtStatus->toPlainText().contains("cl4ve"));
        EXPECT_EQ(w->txtMail->text(), "");
        EXPECT_EQ(w->txtTextoMail->toPlainText(), "");
    });

    ASSERT_EQ(srv.recibidos(), 1);
    const QJsonObject m = srv.mensaje(1);
    EXPECT_EQ(prueba::Cabecera(m, "From"), "cobranzas@qel.test");
    EXPECT_EQ(prueba::Cabecera(m, "To"), "pagos@cliente.test");
    EXPECT_EQ(prueba::Cabecera(m, "Cc"), "conta@cliente.test, socio@cliente.test");
    EXPECT_EQ(prueba::Cabecera(m, "Subject"), "Estado de Deuda al 31/03/2024 (123)");
    QStringList rcpt = lista(m["rcpt_tos"]);
    // Only the set of envelope recipients matters here, not the order in which the client named
    // them, so the list is sorted before the comparison.
    rcpt.sort();
    EXPECT_EQ(rcpt, (QStringList{"conta@cliente.test", "pagos@cliente.test", "socio@cliente.test"}));
    EXPECT_EQ(sinCR(m["text"].toString()), sinCR(c.Texto));
    EXPECT_TRUE(m["attachments"].toArray().isEmpty());
    EXPECT_EQ(notasDe(123), QStringList{"***** Deuda enviada por mail por: ana ***** / 7"});
}

// A test mail goes to the reports mailbox alone, with no copy and no note; a recipient the
// server refuses leaves no note either, and its error lines and the typed fields stay.
TEST_F(EnviarMail, PruebaYRechazoNoDejanNota)
{
    ASSERT_TRUE(iniciarServidor({"--reject", "rechazado@cliente.test"}));
    // With the invoice field empty the proposal comes from the general address, here separated
    // with ";" where the previous test uses commas.
    cliente(55, "", "rechazado@cliente.test;copia@cliente.test");
    cuenta->txtCodigo->setText("55");
    clsClientes c;
    c.Texto = "Deuda\r\n";
    ASSERT_TRUE(c.addCC());

    abrirModal<frmEnviarCC>("frmEnviarCC", [&](frmEnviarCC* w) {
        EXPECT_EQ(w->txtMail->text(), "rechazado@cliente.test");
        EXPECT_EQ(w->txtCopia->text(), "copia@cliente.test");
        // The proposed recipient is one the server refuses, so a successful send shows that test
        // mode replaced it and did not merely add the reports mailbox.
        w->chkPrueba->setChecked(true);
        w->cmdEnvioMail->click();
        EXPECT_TRUE(w->txtStatus->toPlainText().contains("Message sent"));
        EXPECT_EQ(w->txtMail->text(), "");
        // The box unticks itself after the test mail, so the next click is a real send. The
        // success also emptied the fields, which is why they are typed again below.
        EXPECT_FALSE(w->chkPrueba->isChecked());

        w->txtMail->setText("rechazado@cliente.test");
        w->txtAsunto->setText("Deuda");
        w->txtTextoMail->setPlainText("Deuda");
        w->cmdEnvioMail->click();
        const QString estado = w->txtStatus->toPlainText();
        EXPECT_TRUE(estado.contains("Error ")) << estado.toStdString();
        EXPECT_FALSE(estado.contains("Message sent")) << estado.toStdString();
        EXPECT_EQ(w->txtMail->text(), "rechazado@cliente.test");
        EXPECT_EQ(w->txtTextoMail->toPlainText(), "Deuda");
    });

    ASSERT_EQ(srv.recibidos(), 1);
    const QJsonObject m = srv.mensaje(1);
    EXPECT_EQ(lista(m["rcpt_tos"]), QStringList{"informes@qel.test"});
    EXPECT_EQ(prueba::CuentaCabecera(m, "Cc"), 0);
    EXPECT_TRUE(notasDe(55).isEmpty());
}

// What the statement mail checks before anything goes out.
TEST_F(EnviarMail, EstadoSinTextoSinDireccionOCodigoInvalido)
{
    cliente(9, "", "");
    cuenta->txtCodigo->setText("9");
    abrirModal<frmEnviarCC>("frmEnviarCC", [&](frmEnviarCC* w) {
        // Opening the window already reports both gaps: the customer has no address, and no text
        // was stored because addCC was not called.
        EXPECT_EQ(dialogos.mensajes(),
                  (QStringList{"No tengo direccion de mail", "No se pudo recuperar el texto.\r\nDebe reintentar"}));
        EXPECT_EQ(w->txtTextoMail->toPlainText(), "");
        dialogos.limpiar();
        w->cmdEnvioMail->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"No tengo direccion de mail"});
        // The mask keeps the icon bits of the message box style and drops the button set, so only
        // the critical icon is compared.
        EXPECT_EQ(dialogos.mostrados.value(0).estilo & 0xF0, ui::vbCritical);

        dialogos.limpiar();
        w->txtMail->setText("a@cliente.test");
        // The queued No answers the question about the empty body and ends the attempt. No is also
        // the default button, so a stray Enter does not send an empty mail.
        dialogos.respuestas.push_back(ui::vbNo);
        w->cmdEnvioMail->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay texto. Es correcto?"});
        EXPECT_EQ(dialogos.mostrados.value(0).estilo, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);

        // a code box that holds no whole number writes no note for a made-up customer
        cuenta->txtCodigo->setText("9 OR 1=1");
        dialogos.limpiar();
        w->txtTextoMail->setPlainText("texto");
        w->cmdEnvioMail->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("El código de cliente de la cuenta no es válido.")});
        EXPECT_EQ(w->txtStatus->toPlainText(), "");
    });
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Detalle").toInt(), 0);
}

// The addresses proposed and the voucher PDF of the grid's current row.
TEST_F(EnviarMail, FacturaProponeDireccionesYArchivo)
{
    cliente(123, "uno@cliente.test, dos@cliente.test, tres@cliente.test", "general@cliente.test");
    cliente(124, "  ", "general@cliente.test");
    cliente(125, "", "");
    // aviso tells whether the no-address warning is expected. A field of blanks counts as empty
    // (124), and a code with no customer (999) ends like a customer with no address (125). The
    // blank after a comma stays in the proposed copy.
    struct Caso { QString codigo; QString para, copia; bool aviso; };
    const QList<Caso> casos = {
        {"123", "uno@cliente.test", " dos@cliente.test", false},
        {"124", "general@cliente.test", "", false},
        {"125", "", "", true},
        {"999", "", "", true},
    };
    const QString carpetaMes = QDir::cleanPath(carpeta() + "/Facturacion/FacDig_202403");
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.codigo.toStdString());
        cuenta->txtCodigo->setText(k.codigo);
        cuenta->grdCC->RemoveAll();
        cuenta->grdCC->agregarFila({"15/03/2024", "FC", "Empresa", "A", "1", "12345", "100", "0", "100", "8"});
        cuenta->grdCC->setRow(0);
        dialogos.limpiar();
        abrirModal<frmEnviarFact>("frmEnviarFact", [&](frmEnviarFact* w) {
            EXPECT_EQ(w->txtMail->text(), k.para);
            EXPECT_EQ(w->txtCopia->text(), k.copia);
            EXPECT_EQ(dialogos.mensajes(), k.aviso ? QStringList{"No tengo direccion de mail"} : QStringList{});
            EXPECT_EQ(w->txtAsunto->text(), QString::fromUtf8("Envio de Recibo electrónico"));
            EXPECT_EQ(w->txtTextoMail->toPlainText(), "Adjuntamos el comprobante solicitado.");
            // The code is padded to four digits, so 123 becomes 0123. With PV 1 as 0001 and Nro.
            // 12345 as 00012345, the name is FC_A_000100012345_0123202403.pdf.
            const QString cli = QString("%1").arg(k.codigo.toInt(), 4, 10, QChar('0'));
            EXPECT_EQ(w->txtAdjunto->text(), carpetaMes + "/FC_A_000100012345_" + cli + "202403.pdf");
        });
    }
}

// Each mail carries only its own attachment; a receipt mail notes the day at midnight and closes
// the window; a voucher mail notes the recipient as typed.
TEST_F(EnviarMail, FacturaYReciboCadaUnoConSuAdjunto)
{
    ASSERT_TRUE(iniciarServidor());
    cliente(42, "cliente@cliente.test", "");
    cuenta->txtCodigo->setText("42");
    cuenta->grdCC->agregarFila({"15/03/2024", "NC", "Empresa", "B", "3", "77", "0", "10", "-10", "8"});
    cuenta->grdCC->setRow(0);
    const QString factura = archivo("factura.pdf");

    abrirModal<frmEnviarFact>("frmEnviarFact", [&](frmEnviarFact* w) {
        // the month's PDF was never produced: the send is tried with the proposed path and fails
        EXPECT_TRUE(w->txtAdjunto->text().endsWith("/FacDig_202403/NC_B_000300000077_0042202403.pdf"));
        // A missing attachment stops the mail before the server takes it, as the count of three
        // further down confirms. The recipient stays in its box, so only the path has to be
        // changed before the retry.
        w->cmdEnvioMail->click();
        EXPECT_TRUE(w->txtStatus->toPlainText().contains("No se encuentra el archivo adjunto"))
            << w->txtStatus->toPlainText().toStdString();
        EXPECT_EQ(w->txtMail->text(), "cliente@cliente.test");
        w->txtAdjunto->setText(factura);
        w->cmdEnvioMail->click();
        EXPECT_TRUE(w->txtStatus->toPlainText().contains("Message sent")) << w->txtStatus->toPlainText().toStdString();
        EXPECT_TRUE(w->isVisible());
        // a second mail from the same window, filled by hand, without attachment
        w->txtMail->setText("otro@cliente.test");
        w->txtAsunto->setText("Segundo");
        w->txtTextoMail->setPlainText("Sin adjunto");
        w->cmdEnvioMail->click();
        EXPECT_TRUE(w->txtStatus->toPlainText().contains("Message sent")) << w->txtStatus->toPlainText().toStdString();
    });

    const QString recibo = archivo("RecDig_202403_00000012.pdf");
    bool cerrada = false;
    // EnviarRecibo opens the window itself, so the script is installed by hand; abrirModal would
    // open a window of its own.
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* w = dynamic_cast<frmEnviarFact*>(f);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->txtAdjunto->text(), recibo);
        // The window may be destroyed during the click. A QPointer turns null when that happens,
        // so it can still be asked afterwards, while w and f could not.
        QPointer<ui::Formulario> g(f);
        w->cmdEnvioMail->click();
        // Deferred deletions normally wait for the event loop. Delivering them here lets the next
        // line see the window gone; a window that is merely hidden counts as closed too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cerrada = g.isNull() || !g->isVisible();
    });
    frmEnviarFact::EnviarRecibo(recibo);
    ui::fijarGuionModal(nullptr);
    EXPECT_TRUE(cerrada);

    ASSERT_EQ(srv.recibidos(), 3);
    auto adjuntos = [&](int n) {
        QStringList l;
        for (const auto& a : srv.mensaje(n)["attachments"].toArray()) l.append(a.toObject()["filename"].toString());
        return l;
    };
    EXPECT_EQ(adjuntos(1), QStringList{"factura.pdf"});
    // The first mail's attachment must not linger in the window: the script never clears the path
    // before the second send.
    EXPECT_EQ(adjuntos(2), QStringList{});
    EXPECT_EQ(adjuntos(3), QStringList{"RecDig_202403_00000012.pdf"});
    EXPECT_EQ(lista(srv.mensaje(2)["rcpt_tos"]), QStringList{"otro@cliente.test"});
    EXPECT_EQ(notasDe(42), (QStringList{"***** Reenvio de factura electronica a cliente@cliente.test ***** / 7",
                                        "***** Reenvio de factura electronica a otro@cliente.test ***** / 7",
                                        "***** Envio de recibo a cliente@cliente.test ***** / 7"}));
    ASSERT_EQ(fechas.size(), 3);
    // The dates were collected by the notasDe call above. All three notes, voucher and receipt
    // alike, must carry today's date with the time at midnight.
    for (const QDateTime& f : fechas) EXPECT_EQ(f, QDateTime(reloj::hoy(), QTime(0, 0)));
}

// The customer's first address refused (a typo the server does not know), the second taken: the
// mail reaches the second, the status box names the refused one, and the history notes name
// only the address that took it, for the voucher and for the receipt.
TEST_F(EnviarMail, LaNotaNombraSoloLaCasillaQueLoTomo)
{
    ASSERT_TRUE(iniciarServidor({"--reject", "admnistracion@estudiorivas.test"}));
    cliente(42, "admnistracion@estudiorivas.test;contador@estudiorivas.test", "");
    cuenta->txtCodigo->setText("42");
    cuenta->grdCC->agregarFila({"15/03/2024", "FC", "Empresa", "A", "2", "1534", "1250000,40", "0", "1250000,40", "8"});
    cuenta->grdCC->setRow(0);
    const QString factura = archivo("factura.pdf");
    const QString rechazo = "Destinatario rechazado por el servidor: admnistracion@estudiorivas.test "
                            "(550 5.1.1 mailbox unavailable)";
    abrirModal<frmEnviarFact>("frmEnviarFact", [&](frmEnviarFact* w) {
        EXPECT_EQ(w->txtMail->text(), "admnistracion@estudiorivas.test");
        EXPECT_EQ(w->txtCopia->text(), "contador@estudiorivas.test");
        w->txtAdjunto->setText(factura);
        w->cmdEnvioMail->click();
        // One accepted address is enough for the send to succeed, so the refusal and "Message
        // sent" stand together in the status box. When the only recipient is refused, as in
        // PruebaYRechazoNoDejanNota, the send fails and no note is written.
        EXPECT_TRUE(w->txtStatus->toPlainText().contains(rechazo)) << w->txtStatus->toPlainText().toStdString();
        EXPECT_TRUE(w->txtStatus->toPlainText().contains("Message sent"));
    });
    bool mostrada = false;
    ui::fijarGuionModal([&](ui::Formulario* f) {
        auto* w = dynamic_cast<frmEnviarFact*>(f);
        ASSERT_NE(w, nullptr);
        mostrada = true;
        // The earlier refusal changes nothing in the stored customer, so the receipt window
        // proposes the same refused address and the server has to refuse it again.
        EXPECT_EQ(w->txtMail->text(), "admnistracion@estudiorivas.test");
        w->cmdEnvioMail->click();
    });
    frmEnviarFact::EnviarRecibo(archivo("RecDig_202403_00000012.pdf"));
    ui::fijarGuionModal(nullptr);
    EXPECT_TRUE(mostrada);

    ASSERT_EQ(srv.recibidos(), 2);
    for (int n : {1, 2}) EXPECT_EQ(lista(srv.mensaje(n)["rcpt_tos"]), QStringList{"contador@estudiorivas.test"});
    EXPECT_EQ(notasDe(42), (QStringList{"***** Reenvio de factura electronica a contador@estudiorivas.test ***** / 7",
                                        "***** Envio de recibo a contador@estudiorivas.test ***** / 7"}));
}
