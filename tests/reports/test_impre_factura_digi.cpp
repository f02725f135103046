// The digital voucher window: its searches, the reprint list, the export from its buttons, the
// send-log summary and the one-off paper print.
#include "comprobantes_prueba.h"
#include "common/smtpprueba.h"
#include "platform/config.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include "reports/frmImpreFacturaDigi.h"
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace test_impre_factura_digi {

// Items come back from top to bottom with duplicates kept, so a comparison also checks the order
// in which numbers were added.
QStringList lista(QListWidget* l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

// Reads the cells by column name from the first row to the last. It works for hidden columns too,
// which lets the tests identify rows by the hidden ID. As the results are compared as lists, the
// row order of a search is checked as well.
QStringList columna(ui::Grilla* g, const QString& col)
{
    QStringList r;
    for (int f = 0; f < g->Rows(); ++f) r << g->celda(f, col);
    return r;
}

} // namespace test_impre_factura_digi

namespace tfd = test_impre_factura_digi;

// Numeros is called without a window. It yields integers here, so leading zeros are lost: " 0042 "
// becomes 42.
TEST(PuroImpreFacturaDigi, NumerosYRangos)
{
    struct Caso { const char* texto; const char* numeros; };
    // A null second field marks text that must be refused. The ranges 9-12 and 98-102 cross a
    // change in digit count: as text "9" sorts after "12", so comparing strings would reject them
    // as reversed.
    const Caso casos[] = {
        {"9-12", "9,10,11,12"},      // compared as numbers
        {"5-5", "5"},
        {" 0042 ", "42"},
        {"98-102", "98,99,100,101,102"},
        {"12-9", nullptr},
        {"abc", nullptr},
        {"1.5", nullptr},
        {"-5", nullptr},
        {"5-", nullptr},
        {"1-2-3", nullptr},
        {"+3", nullptr},
        {"123456789", nullptr},      // longer than a voucher number
        {"1-10001", nullptr},        // ten thousand numbers at most
    };
    for (const Caso& c : casos) {
        const auto r = frmImpreFacturaDigi::Numeros(c.texto);
        if (!c.numeros) {
            EXPECT_FALSE(r.has_value()) << c.texto;
            // Leaves before the optional is dereferenced below, as a refused text holds no list.
            continue;
        }
        // ASSERT ends the test here if there is no value, since the loop below reads through the
        // optional.
        ASSERT_TRUE(r.has_value()) << c.texto;
        QStringList t;
        for (qint64 n : *r) t << QString::number(n);
        EXPECT_EQ(t.join(','), c.numeros) << c.texto;
    }
    // The accepted side of the limit: 1-10000 is exactly ten thousand numbers, while 1-10001 in
    // the table is one too many.
    EXPECT_EQ(frmImpreFacturaDigi::Numeros("1-10000")->size(), 10000);
}

// ResumenLog gives a pair, sent first and errors second. In the second case "250 Message sent" and
// "Message sent" make 2 sent, and the two lines starting with Error make 2 errors. "Error: Message
// sent? no" counts as an error only, although it contains the sent text. A line that starts with a
// date counts as neither, even with the word Error in it.
TEST(PuroImpreFacturaDigi, ResumenDelLog)
{
    const QString colons(50, ':');
    struct Caso { QStringList lineas; int enviados; int errores; };
    const Caso casos[] = {
        {{colons, "14/12/2026 10:00:00: Envio de facturas por mail", "14/12/2026 10:00:45: Cliente: 0042 Factura: A Nro.: 0003-00000012",
          "14/12/2026 10:00:46: Fin de Envio de facturas por mail", colons},
         0, 0},
        {{"14/12/2026 10:00:45: Cliente: 0042 Factura: A Nro.: 0003-00000012", "250 Message sent", "",
          "14/12/2026 10:01:30: Cliente: 0043 Factura: B Nro.: 0003-00000013", "Error 535: auth failed",
          "Error: Message sent? no", "Message sent"},
         2, 2},
        {{"14/12/2026 Error in a dated line", "Message sent"}, 1, 0},
        {{}, 0, 0},
    };
    QTemporaryDir dir;
    for (const Caso& c : casos) {
        // The same path serves all the cases, so writing has to replace the earlier text;
        // otherwise the counts of one case would leak into the next.
        const QString ruta = dir.filePath("EnvioFacturaDigital.txt");
        ASSERT_TRUE(codif::escribirTexto(ruta, c.lineas.join("\r\n")));
        const auto r = frmImpreFacturaDigi::ResumenLog(ruta);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->first, c.enviados) << c.lineas.join('|').toStdString();
        EXPECT_EQ(r->second, c.errores) << c.lineas.join('|').toStdString();
    }
    // A missing log is told apart from an empty one: no value here, against the pair 0, 0 for the
    // case without lines.
    EXPECT_FALSE(frmImpreFacturaDigi::ResumenLog(dir.filePath("no-existe.txt")).has_value());
}

// Fixture for the window tests. It adds the Facturacion folder to the base set-up: exported PDFs
// land in a monthly subfolder of it, while the send log and the files waiting to be mailed sit
// directly in it.
class ImpreFacturaDigi : public ComprobantesPrueba {
protected:
    void SetUp() override
    {
        ComprobantesPrueba::SetUp();
        // mkpath creates missing parents and also succeeds when the folder is already there.
        QDir().mkpath(carpeta() + "/Facturacion");
    }
    // The cast turns a window of any other type into null, and requerir receives that result
    // together with the name.
    frmImpreFacturaDigi* abrirVentana()
    {
        return prueba::requerir(dynamic_cast<frmImpreFacturaDigi*>(abrir("frmImpreFacturaDigi")), "frmImpreFacturaDigi");
    }
    // Names of the files exported to the current month's folder, sorted. The month is taken from
    // the program's clock, not from the voucher dates, which show up in the file names instead. A
    // folder that does not exist yet gives an empty list, so this can be asked before the first
    // export.
    QStringList pdfs()
    {
        return QDir(carpeta() + "/Facturacion/FacDig_" + reloj::hoy().toString("yyyyMM")).entryList(QDir::Files, QDir::Name);
    }
};

TEST_F(ImpreFacturaDigi, BuscaExportaYVacia)
{
    frmImpreFacturaDigi* f = abrirVentana();
    EXPECT_EQ(f->windowTitle(), "Imprimir Facturas Digital");
    EXPECT_EQ(f->cboEmpresa->Value(), "2");   // the last company
    EXPECT_FALSE(f->cmdImprimir->isEnabled());
    EXPECT_TRUE(f->pb1->isHidden());
    EXPECT_TRUE(f->grd1->columnaOculta(f->grd1->indiceColumna("ID")));
    EXPECT_TRUE(f->optFactura[0]->isChecked() && f->optComp[0]->isChecked());

    // refused before any search
    f->cmdImprimir->setEnabled(true);
    // The button had to be enabled by hand, because click() does nothing on a disabled one. This
    // reaches the handler's own check for an empty grid.
    f->cmdImprimir->click();
    EXPECT_TRUE(dialogos.ultimo().startsWith("No hay facturas en la lista"));
    EXPECT_TRUE(pdfs().isEmpty());

    // Of the five vouchers only the first two qualify for company 2. The others each fail one
    // condition: no CAE, already printed, or belonging to company 1.
    const qint64 a = venta("A", 5, 0, 3, 10, 2, "Cliente Diez SA", "71234567890123");
    const qint64 b = venta("Z", 6, 1, 4, 10, 2, "Cliente Diez SA", "71234567890124");
    const qint64 sinCae = venta("A", 7, 1, 3, 10, 2);
    venta("A", 8, 1, 3, 10, 2, "Cliente Diez SA", "71234567890125", 1);
    const qint64 otra = venta("A", 9, 1, 3, 10, 1, "Cliente Diez SA", "71234567890126");
    f->cmdBuscar->click();
    // Both point of sale 3 and 4 appear, and an invoice next to a credit note, so this search is
    // not narrowed by point of sale or voucher type.
    EXPECT_EQ(tfd::columna(f->grd1, "ID"), (QStringList{QString::number(a), QString::number(b)}));
    EXPECT_EQ(tfd::columna(f->grd1, "CTE"), (QStringList{"FC", "NC"}));
    EXPECT_EQ(tfd::columna(f->grd1, "Tipo"), (QStringList{"A", "B"}));
    EXPECT_EQ(tfd::columna(f->grd1, "PV"), (QStringList{"3", "4"}));
    EXPECT_EQ(tfd::columna(f->grd1, "fecha"), (QStringList{"01/03/2026", "02/03/2026"}));
    EXPECT_EQ(f->grd1->Caption(), "2 Facturas Para Imprimir");
    EXPECT_TRUE(f->cmdImprimir->isEnabled() && f->cmdImpreA4->isEnabled());

    // the run's buttons are off while it runs, and back after it
    QList<bool> durante;
    // click() returns only when the export is over, so the buttons have to be sampled from inside
    // it. The zero timer is queued beforehand and fires when the export lets events through. If it
    // never did, durante would stay empty and the comparison below would fail.
    QTimer::singleShot(0, f, [&] {
        for (QPushButton* b : {f->cmdBuscar, f->cmdImprimir, f->cmdImprimoDupli, f->cmdBusco, f->cmdMail, f->cmdVolver})
            durante << b->isEnabled();
    });
    dialogos.limpiar();
    f->cmdImprimir->click();
    // Six false values show both that the sampler ran once and that all six buttons were off.
    EXPECT_EQ(durante, QList<bool>(6, false));
    EXPECT_TRUE(f->cmdImprimir->isEnabled() && f->cmdBuscar->isEnabled() && f->cmdVolver->isEnabled());
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Proceso finalizado"});
    // The first name reads as invoice, letter A, point of sale 0003, number 00000005, customer
    // 0010 and voucher month 202603. The letter is the class, so the type Z credit note is filed
    // under B.
    EXPECT_EQ(pdfs(), (QStringList{"FC_A_000300000005_0010202603.pdf", "NC_B_000400000006_0010202603.pdf"}));
    // Exported rows leave the grid, and the label keeps the name of the last file.
    EXPECT_EQ(f->grd1->Rows(), 0);
    EXPECT_EQ(f->lblEst->text(), "NC_B_000400000006_0010202603.pdf");
    EXPECT_EQ(marcadas(), 3);   // the two, and the one printed before
    EXPECT_EQ(impresa(sinCae) + impresa(otra), 0);

    // The same search now finds nothing: the two exported vouchers carry the mark, and the others
    // still fail their conditions. An empty result also switches the two print buttons off.
    f->cmdBuscar->click();
    EXPECT_EQ(dialogos.ultimo(), "No Hay datos");
    EXPECT_FALSE(f->cmdImprimir->isEnabled());
    EXPECT_FALSE(f->cmdImpreA4->isEnabled());
}

TEST_F(ImpreFacturaDigi, Reimpresion)
{
    venta("Z", 10, 0, 3, 10, 2, "Cliente Diez SA", "71234567890123", 1);   // printed already
    venta("X", 10, 0, 3, 10, 2, "Cliente Diez SA", "71234567890124");      // another letter of class B
    venta("Z", 11, 1, 5, 10, 2, "Cliente Diez SA", "71234567890125");
    venta("Z", 30, 1, 3, 10, 2, "Cliente Diez SA", "71234567890126");      // not on the list
    venta("Z", 12, 1, 3, 10, 1, "Cliente Diez SA", "71234567890127");      // another company
    frmImpreFacturaDigi* f = abrirVentana();

    f->cmdBusco->click();   // an empty list: the grid is emptied, nothing else
    EXPECT_TRUE(dialogos.mensajes().isEmpty());

    // The steps build on each other: lista is the whole list after the step, and queda is what
    // stays in the box. Accepted text is cleared, a refused range stays to be corrected, and
    // blanks stay without a message.
    struct Paso { const char* texto; const char* lista; const char* queda; bool error; };
    const Paso pasos[] = {
        {"9-12", "9,10,11,12", "", false},
        {"12-9", "9,10,11,12", "12-9", true},
        {"12-x", "9,10,11,12", "12-x", true},
        {"  ", "9,10,11,12", "  ", false},
        {"10", "9,10,11,12,10", "", false},   // duplicates are allowed
    };
    for (const Paso& p : pasos) {
        dialogos.limpiar();
        f->txtNroFac->setText(p.texto);
        f->cmdAgregar->click();
        EXPECT_EQ(tfd::lista(f->lst1).join(','), p.lista) << p.texto;
        EXPECT_EQ(f->txtNroFac->text(), p.queda) << p.texto;
        EXPECT_EQ(dialogos.mensajes(), p.error ? QStringList{"rango invalido"} : QStringList{}) << p.texto;
    }

    // class B credit notes: type Z only, printed or not; no point of sale in the grid
    f->optFactura[1]->click();
    f->optComp[2]->click();
    EXPECT_EQ(f->TipoFactura, 1);
    EXPECT_EQ(f->TipoComp, 2);
    f->cmdBusco->click();
    // The list holds 9, 10, 11, 12 and 10 again. Number 9 does not exist and 12 belongs to company
    // 1, which leaves 10 and 11. The repeated 10 gives a single row, and 11 is found although its
    // point of sale is 5.
    EXPECT_EQ(tfd::columna(f->grd1, "Factura"), (QStringList{"10", "11"}));
    EXPECT_EQ(tfd::columna(f->grd1, "Tipo"), (QStringList{"B", "B"}));
    EXPECT_EQ(tfd::columna(f->grd1, "PV"), (QStringList{"", ""}));
    // Rows found by the reprint search do not enable the normal export; they go out through
    // cmdImprimoDupli.
    EXPECT_FALSE(f->cmdImprimir->isEnabled());

    // the duplicates take their point of sale from the voucher
    dialogos.limpiar();
    f->cmdImprimoDupli->click();
    // The grid showed no point of sale, yet the names carry 0003 for number 10 and 0005 for number
    // 11.
    EXPECT_EQ(pdfs(), (QStringList{"NC_B_000300000010_0010202603.pdf", "NC_B_000500000011_0010202603.pdf"}));
    EXPECT_EQ(f->grd1->Rows(), 0);

    f->cmdDelLista->click();
    EXPECT_EQ(f->lst1->count(), 0);
    f->txtNroFac->setText("99");
    f->cmdAgregar->click();
    f->cmdBusco->click();
    EXPECT_EQ(dialogos.ultimo(), "No Hay datos");
}

TEST_F(ImpreFacturaDigi, ResumenDelLogDesdeLaVentana)
{
    frmImpreFacturaDigi* f = abrirVentana();
    f->cmdLog->click();
    EXPECT_TRUE(dialogos.ultimo().startsWith(QString::fromUtf8("No se encontró el registro de envíos"))) << dialogos.ultimo().toStdString();
    // The dated heading counts as neither sent nor error, which leaves two sent lines and one
    // error for the message below.
    ASSERT_TRUE(codif::escribirTexto(carpeta() + "/Facturacion/EnvioFacturaDigital.txt",
                                     "14/12/2026 10:00:00: Envio de facturas por mail\r\n250 Message sent\r\n"
                                     "Error 421: timeout\r\n250 Message sent\r\n"));
    f->cmdLog->click();
    EXPECT_EQ(dialogos.ultimo(), "Enviados = 2\r\n\r\nErrores = 1");
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbOKOnly);
}

// The A4 button is clicked without a search and without choosing a company: it selects its own
// vouchers. Of the three of company 4, only the one that is both dated 2014 and already marked as
// printed comes out.
TEST_F(ImpreFacturaDigi, ImpresionA4DeLaEmpresaCuatro)
{
    const qint64 vieja = venta("A", 40, 0, 3, 10, 4, "Cliente Viejo SA", "71234567890123", 1);
    const qint64 sinMarca = venta("A", 41, 0, 3, 10, 4, "Cliente Sin Marca SA", "71234567890124", 0);
    const qint64 nueva = venta("A", 42, 0, 3, 10, 4, "Cliente Nuevo SA", "71234567890125", 1);
    // venta dates its vouchers in March 2026, so the old date has to be set afterwards. nueva
    // keeps the recent date and differs from vieja in that respect.
    sql("UPDATE Ventas SET FVen_Fecha = " + bd::Fecha(QDate(2014, 11, 30)) + " WHERE FVen_Id IN (" + QString::number(vieja)
        + ", " + QString::number(sinMarca) + ")");
    frmImpreFacturaDigi* f = abrirVentana();
    const QString pdf = carpeta() + "/a4.pdf";
    // The output path must be queued before the click, since it is where the print of this run
    // goes.
    dialogos.salidasImpresora.push_back(pdf);
    f->cmdImpreA4->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join('|').toStdString();
    const QString t = prueba::textoPdf(pdf);
    EXPECT_TRUE(t.contains("Cliente Viejo SA")) << t.toStdString();
    EXPECT_FALSE(t.contains("Cliente Sin Marca SA"));
    EXPECT_FALSE(t.contains("Cliente Nuevo SA"));
    // vieja already had its first mark, so only its second one can reveal a change; sinMarca is
    // checked on the first.
    EXPECT_EQ(impresa(vieja, "FVen_Impresa2") + impresa(sinMarca), 0);   // nothing marked
}

// The A4 reprint names the receiver as the voucher was authorised: no receiver line for the
// final consumer's placeholder of zeros, a DNI as such, a CUIT with its dashes.
TEST_F(ImpreFacturaDigi, ImpresionA4NombraAlReceptorDelCAE)
{
    // razon finds the page, guardado is the tax number as stored, and linea is the receiver line
    // expected, null when there must be none.
    struct Caso { const char* razon; const char* guardado; const char* linea; };
    // Punctuation in the stored value does not decide the outcome. "25.123.456" has eight digits
    // and is printed as a DNI without dots, "30712345671" has eleven and gets the CUIT dashes, and
    // zeros give no line with or without dashes.
    const Caso casos[] = {
        {"Consumidor Final Uno", "00-00000000-0", nullptr},
        {"Consumidor Final Dos", "00000000", nullptr},
        {"Juana Dominguez", "25.123.456", "DNI: 25123456"},
        {"Estudio Norte SRL", "30712345671", "CUIT: 30-71234567-1"},
    };
    int nro = 60;
    for (const Caso& c : casos) {
        const qint64 id = venta("X", nro, 0, 3, 10, 4, c.razon, "7123456789" + QString::number(nro), 1);
        ++nro;
        // The 2014 date, together with the printed mark given to venta, puts these vouchers within
        // what the A4 button selects.
        sql("UPDATE Ventas SET FVen_CUIT = " + bd::Texto(c.guardado) + ", FVen_SitIva = 3, FVen_Fecha = "
            + bd::Fecha(QDate(2014, 11, 28)) + " WHERE FVen_Id = " + QString::number(id));
    }
    // Gives the issuer a CUIT, so that every page has one "CUIT:" to count before the receiver's.
    sql("UPDATE empresa SET Emp_CUIT = '20-12345678-6' WHERE Emp_Id = 4");
    frmImpreFacturaDigi* f = abrirVentana();
    const QString pdf = carpeta() + "/a4.pdf";
    dialogos.salidasImpresora.push_back(pdf);
    f->cmdImpreA4->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join('|').toStdString();
    // Pages are separated by form feeds; a trailing one would otherwise leave an empty page.
    const QStringList hojas = prueba::textoPdf(pdf).split('\f', Qt::SkipEmptyParts);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardado);
        QString t;
        // The page is found by the customer's name, so the test does not depend on the print
        // order.
        for (const QString& h : hojas)
            if (h.contains(c.razon)) t = h;
        ASSERT_FALSE(t.isEmpty()) << hojas.join("\n----\n").toStdString();
        // the issuer's CUIT, and the receiver's only when it has one
        const bool cuit = c.linea && QString(c.linea).startsWith("CUIT");
        // Expected counts of "CUIT:" are 1 for both final consumers and for the DNI, and 2 for
        // Estudio Norte SRL.
        EXPECT_EQ(t.count("CUIT:"), cuit ? 2 : 1) << t.toStdString();
        EXPECT_EQ(t.count("DNI:"), c.linea && !cuit ? 1 : 0) << t.toStdString();
        if (c.linea) EXPECT_TRUE(t.contains(c.linea)) << t.toStdString();
        // The stored form must not leak onto the page. For "00000000" this means no run of eight
        // zeros anywhere; a padded voucher number such as 00000061 has only six.
        EXPECT_FALSE(t.contains(c.guardado)) << t.toStdString();
    }
}

// Exported, moved by hand to the outbox (nothing in the program does it), mailed from the
// window: the outbox list, the progress bar, the status label and monitor, the locked buttons,
// and the summary of the log the run wrote.
TEST_F(ImpreFacturaDigi, EnviaPorMailDesdeLaVentana)
{
    prueba::ServidorSmtp srv;
    // The account given to the server has to match the mailbox and password written to the
    // settings below, or the login would be refused.
    ASSERT_TRUE(srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "externa@qel.test:cl4ve-secreta"}));
    // The client checks the server's certificate against this setting, so it has to point to the
    // test certificate.
    config::escribir("SMTP/CertificadosCA", prueba::CertificadoPrueba());
    config::escribir("SMTP/ServidorHosting", "localhost");
    // Read after iniciar, once the server is running.
    config::escribir("SMTP/PuertoHosting", srv.puerto);
    config::escribir("SMTP/CasillaExterna", "externa@qel.test");
    config::escribir("SMTP/ClaveExterna", "cl4ve-secreta");
    config::escribir("SMTP/CasillaCobranzas", "cobranzas@qel.test");
    config::escribir("SMTP/CasillaPrueba", "informes@qel.test");
    config::escribir("SMTP/PausaFacturaDigital", 20);
    // what the customer's lookup joins
    sql("UPDATE Clientes SET Cli_EmailFac = 'diez@cliente.test', Cli_Estado = 1, Cli_Prov = 1, Cli_Imputacion = 1, "
        "Cli_CondiPago = 1, Cli_Tarjeta = 0, Cli_Zona = 1, Cli_Version = 1, Cli_UserAlta = 1, Cli_UserModi = 1, Cli_Despacho = 0, Cli_Etiqueta = 0, "
        "Cli_Negro = 0 WHERE Cli_Cod = 10");
    venta("A", 5, 0, 3, 10, 2, "Cliente Diez SA", "71234567890123");
    frmImpreFacturaDigi* f = abrirVentana();
    EXPECT_TRUE(f->pb1->isHidden());
    f->cmdBuscar->click();
    f->cmdImprimir->click();
    const QString nombre = "FC_A_000300000005_0010202603.pdf";
    ASSERT_EQ(pdfs(), QStringList{nombre});
    const QString mes = carpeta() + "/Facturacion/FacDig_" + reloj::hoy().toString("yyyyMM") + "/";
    // The mail run takes its files from Facturacion itself, not from the monthly folder where the
    // export leaves them.
    ASSERT_TRUE(QFile::rename(mes + nombre, carpeta() + "/Facturacion/" + nombre));

    QList<bool> durante;
    // Same sampling as in the export test: queued before the click, it runs while the mailing
    // processes events.
    QTimer::singleShot(0, f, [&] {
        for (QPushButton* b : {f->cmdMail, f->cmdImprimir, f->cmdImprimoDupli, f->cmdVolver}) durante << b->isEnabled();
    });
    dialogos.limpiar();
    f->cmdMail->click();
    EXPECT_EQ(durante, QList<bool>(4, false));
    EXPECT_TRUE(f->cmdMail->isEnabled() && f->cmdVolver->isEnabled());
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Proceso finalizado!!!"});
    EXPECT_EQ(srv.recibidos(), 1);
    // The recipient is the Cli_EmailFac set above for customer 10, the customer of the voucher.
    // Messages are numbered from 1.
    EXPECT_EQ(prueba::Cabecera(srv.mensaje(1), "To"), "diez@cliente.test");
    EXPECT_EQ(tfd::lista(f->lstArchivos), QStringList{nombre});
    // The bar, hidden when the window opened, stays visible after the run, with one step per file:
    // 1 of 1.
    EXPECT_FALSE(f->pb1->isHidden());
    EXPECT_EQ(f->pb1->maximum(), 1);
    EXPECT_EQ(f->pb1->value(), 1);
    EXPECT_EQ(f->lblEst->text(), "Total: 1 :: Enviados: 1 :: NO Enviados: 0");
    // The monitor shows the server's reply, the same text the log summary counts as sent.
    EXPECT_TRUE(f->txtStatus->toPlainText().contains("Message sent")) << f->txtStatus->toPlainText().toStdString();
    // A sent file leaves the outbox, so another run would not pick it up again.
    EXPECT_FALSE(QFile::exists(carpeta() + "/Facturacion/" + nombre));

    // Here the log was written by the run itself, so its format and the summary's counting rules
    // are checked together.
    f->cmdLog->click();
    EXPECT_EQ(dialogos.ultimo(), "Enviados = 1\r\n\r\nErrores = 0");
}
