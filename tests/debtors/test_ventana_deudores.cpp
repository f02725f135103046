#include "common/corteconfirmar.h"
#include "common/llenadoentransaccion.h"
#include "common/smtpprueba.h"
#include "common/turnoajeno.h"
#include "common/pdfprueba.h"
#include "common/versionnueva.h"
#include "debtors/frmDeudores.h"
#include "deudores_prueba.h"
#include "platform/config.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QMap>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

namespace test_ventana_deudores {

bool esperarHasta(const std::function<bool()>& listo)
{
    QElapsedTimer t;
    t.start();
    while (!listo() && t.elapsed() < prueba::PlazoPares) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return listo();
}

} // namespace test_ventana_deudores

using namespace test_ventana_deudores;

class VentanaDeudores : public DeudoresPrueba {
protected:
    void SetUp() override
    {
        DeudoresPrueba::SetUp();
        if (HasFatalFailure()) return;
        IdUsuario = 1;
        NombreUsuario = "ana";
        RutaAplicacion = carpeta();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(deudamail::Ruta()).path()));
    }
    void TearDown() override
    {
        NombreUsuario.clear();
        RutaAplicacion.clear();
        DeudoresPrueba::TearDown();
    }
    frmDeudores* abrirDeudores()
    {
        auto* w = dynamic_cast<frmDeudores*>(abrir("frmDeudores"));
        return prueba::requerir(w, "frmDeudores");
    }
    // Lists every debtor of every company at the date.
    void procesar(frmDeudores* w, const QDate& hasta, const QString& canFac = "0")
    {
        w->chkEmpre->setChecked(true);
        w->fecHasta->setDate(hasta);
        w->txtCanFac->setText(canFac);
        w->cmdProcesar->click();
    }
    bool iniciarServidor(const QStringList& extra = {})
    {
        config::escribir("SMTP/CertificadosCA", prueba::CertificadoPrueba());
        config::escribir("SMTP/ServidorHosting", "localhost");
        config::escribir("SMTP/CasillaExterna", "externa@qel.test");
        config::escribir("SMTP/ClaveExterna", "cl4ve-ext3rna");
        config::escribir("SMTP/CasillaCobranzas", "cobranzas@qel.test");
        config::escribir("SMTP/CasillaInformes", "informes@qel.test");
        if (!srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "externa@qel.test:cl4ve-ext3rna"} + extra))
            return false;
        config::escribir("SMTP/PuertoHosting", srv.puerto);
        return true;
    }
    // Three debtors of $ 1.234.567,89 each, listed, the mail frame open.
    frmDeudores* tresDeudoresParaMail()
    {
        const QDate d(2026, 3, 31);
        for (int c = 1; c <= 3; ++c) {
            cliente(c, "Cliente " + QString::number(c), 1, 1, false, QString("c%1@cliente.test").arg(c));
            venta(c, d, "A", c, "1234567.89");
        }
        frmDeudores* w = abrirDeudores();
        procesar(w, d);
        EXPECT_EQ(w->grd1->Rows(), 3);
        return w;
    }
    // Three debtors mailed with a long wait between mails: the run, waiting after the first.
    frmDeudores* enviarConEsperaLarga()
    {
        frmDeudores* w = tresDeudoresParaMail();
        w->cmdMail->click();
        w->mskIgnoro->setText("0");
        w->txtEspera->setText("60");
        w->cmdEnvioMail->click();
        EXPECT_TRUE(esperarHasta([&] { return srv.recibidos() == 1 && w->T1->isActive(); }));
        return w;
    }
    QStringList notas()
    {
        QStringList l;
        bd::RS rs = cn().consultar("SELECT Det_Cliente, Det_Detalle, Det_UserAlta FROM Detalle ORDER BY Det_Cliente");
        for (; rs && !rs->Eof(); rs->MoveNext())
            l << rs->campo(0).texto() + " " + rs->campo(1).texto() + " " + rs->campo(2).texto();
        return l;
    }
    QStringList columna(frmDeudores* w, const QString& col)
    {
        QStringList l;
        for (int f = 0; f < w->grd1->Rows(); ++f) l << w->grd1->celda(f, col);
        return l;
    }
    prueba::ServidorSmtp srv;
};

TEST_F(VentanaDeudores, ProcesarLlenaLaGrillaConSusColumnasYTotales)
{
    const QDate d(2026, 3, 31);
    cliente(1, "Abonado CD1", 1, 1, false, "a@x.test;b@x.test/c@x.test", true, 1);
    venta(1, QDate(2026, 1, 5), "A", 1, "1000");
    venta(1, QDate(2026, 2, 5), "A", 2, "1000");
    prefa(1, 1);
    renovacion(1, QDate(2025, 12, 1), 3, "");
    cliente(2, "Abonado CD2", 2, 4, true, "José'ó@x.test Á", false, 2);
    venta(2, QDate(2026, 3, 1), "F", 3, "700");
    prefa(9, 2);
    renovacion(2, QDate(2026, 1, 1), 12, "122026");
    cliente(3, "Sin abono", 3, 1, true);
    venta(3, QDate(2026, 3, 1), "A", 4, "50");

    IdUsuario = 2;
    frmDeudores* w = abrirDeudores();
    // a fresh window lists the company with the highest code
    EXPECT_EQ(w->cboEmpresa->Value(), "6");
    EXPECT_FALSE(w->chkEmpre->isChecked());
    EXPECT_TRUE(w->chkVendedor->isChecked() && !w->cboVendedor->isEnabled());
    EXPECT_EQ(w->fecHasta->date().day(), w->fecHasta->date().daysInMonth());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->fTotal->isVisibleTo(w));

    procesar(w, d);
    ASSERT_EQ(w->grd1->Rows(), 3);
    EXPECT_EQ(w->grd1->Caption(), "3 Cuentas Deudoras");
    EXPECT_EQ(columna(w, "Cliente"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(columna(w, "Facturas"), (QStringList{"2", "1", "1"}));
    EXPECT_EQ(columna(w, "Abonado"), (QStringList{"CD1", "CD2", "NO ABNONADO"}));
    EXPECT_EQ(columna(w, "Sistema"), (QStringList{QString::fromUtf8("Versión Anterior"), "Parvix", "Otro"}));
    EXPECT_EQ(columna(w, "Vto"), (QStringList{"032026", "122026", "pis"}));
    EXPECT_EQ(columna(w, "Correo"), (QStringList{"a@x.test,b@x.test,c@x.test", QString::fromUtf8("Joseo@x.test Á"), ""}));
    EXPECT_EQ(columna(w, "MailDeuda"), (QStringList{"1", "0", "1"}));
    EXPECT_EQ(columna(w, "CondiPago"), (QStringList{"1", "2", "1"}));
    EXPECT_EQ(w->grd1->celda(0, "Deuda"), "$ 2.000,00");
    // a debtor without billing lines counts with the first account whatever its own
    EXPECT_EQ(w->lblTotCD->text(), "$ 2.050,00");
    EXPECT_EQ(w->lblTotCD2->text(), "$ 700,00");
    EXPECT_EQ(w->lblGranTotal->text(), "$ 2.750,00");
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    // the print shows the expiry as the list does
    const QString pdf = carpeta() + "/cuentas.pdf";
    dialogos.respuestas.push_back(ui::vbNo);
    dialogos.archivosVistaPrevia.push_back(pdf);
    w->cmdImprimir->click();
    const QString texto = prueba::textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QRegularExpression("Abonado CD1 .* 032026 ")) && texto.contains(" 122026 ")
                && texto.contains(" pis "))
        << texto.toStdString();

    // the invoice count filter; none with the count leaves an empty grid and the buttons on
    procesar(w, d, "2");
    EXPECT_EQ(columna(w, "Cliente"), QStringList{"1"});
    procesar(w, d, "7");
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_EQ(w->grd1->Caption(), "0 Cuentas Deudoras");
    EXPECT_EQ(w->lblGranTotal->text(), "$ 0,00");
    EXPECT_TRUE(w->cmdCli->isEnabled());
    dialogos.limpiar();
    w->cmdImprimir->click();
    EXPECT_EQ(dialogos.ultimo(), "No hay que imprimir en la grilla.\r\nCorre el proceso primero.. by by");
    // row buttons on an empty grid do nothing
    w->cmdCli->click();
    w->cmdCuenta->click();
    EXPECT_EQ(ui::Instancia("frmCuenta"), nullptr);
    // a blank count is 0
    procesar(w, d, " ");
    EXPECT_EQ(w->txtCanFac->text(), "0");
    EXPECT_EQ(w->grd1->Rows(), 3);

    // the collection kind and the version terms
    w->optAbono[2]->setChecked(true);
    w->chkVersion->setChecked(false);
    w->cboVersion->setValue("2");
    EXPECT_EQ(w->Condicion(), "(Cli_negro = 1) And (Cli_Version = 2)");
    w->cmdProcesar->click();
    EXPECT_EQ(columna(w, "Cliente"), QStringList{"2"});

    // a company the query does not find: nothing, and the message
    dialogos.limpiar();
    w->cmdBorrar->click();
    EXPECT_EQ(w->grd1->Caption(), "Clientes Deudores");
    w->cboEmpresa->setValue("2");
    w->cmdProcesar->click();
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("No hay DEUDAS para esa selección"));
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
}

TEST_F(VentanaDeudores, ExportaEImprimeSuPropiaCorrida)
{
    cliente(1, "Alfa", 1, 1);
    venta(1, QDate(2026, 1, 5), "A", 1, "1234.5");
    cliente(2, "Beta", 1, 1);
    venta(2, QDate(2026, 1, 5), "A", 2, "10");
    frmDeudores* w = abrirDeudores();
    procesar(w, QDate(2026, 3, 31), "0");
    ASSERT_EQ(w->grd1->Rows(), 2);

    const QString ruta = carpeta() + "/deudores.xls";
    dialogos.archivos.push_back(ruta);
    w->cmdExcel->click();
    EXPECT_EQ(dialogos.ultimo(), "Archivo '" + ruta + "' generado");
    const QStringList lineas = codif::leerLineas(ruta);
    ASSERT_GE(lineas.size(), 2);
    EXPECT_TRUE(lineas[0].startsWith("\"Cliente\"\t\"Nombre\"\t\"Deuda\"\t")) << lineas[0].toStdString();
    EXPECT_TRUE(lineas[1].startsWith("\"1\"\t\"Alfa\"\t\"$ 1.234,50\"\t\"1\"\t")) << lineas[1].toStdString();

    // another listing in between changes nothing of this window's print
    clsVentas otra;
    otra.Deudores("(Cli_Cod = 2)", QDate(2026, 3, 31), 0);
    const QString pdf = carpeta() + "/cuentas.pdf";
    dialogos.respuestas.push_back(ui::vbNo);
    dialogos.archivosVistaPrevia.push_back(pdf);
    w->cmdImprimir->click();
    const QString texto = prueba::textoPdf(pdf);
    EXPECT_TRUE(texto.contains("Fecha Hasta: 31/03/2026 - Vendedor: Todos")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Alfa") && texto.contains("Beta")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("1.234,50")) << texto.toStdString();
}

// The print lists the debtors the grid shows, under the selection the run took: with "Cant.
// Facturas" 2 only Alfa (1.210,00 + 605,00 = 1.815,00), headed with the run's date and
// salesman whatever the boxes show at the press; the next run prints its own.
TEST_F(VentanaDeudores, ImprimeLaGrillaConLaSeleccionDeSuCorrida)
{
    cliente(1, "Alfa", 1, 1, false, QString(), true, 1, 1, 2);
    venta(1, QDate(2026, 1, 5), "A", 1, "1210.00");
    venta(1, QDate(2026, 2, 5), "A", 2, "605.00");
    cliente(2, "Beta", 1, 1, false, QString(), true, 1, 1, 2);
    venta(2, QDate(2026, 2, 5), "A", 3, "18150.00");
    cliente(3, "Gamma", 1, 1, false, QString(), true, 1, 1, 1);
    venta(3, QDate(2026, 2, 5), "A", 4, "500.00");
    frmDeudores* w = abrirDeudores();
    w->chkVendedor->setChecked(false);
    w->cboVendedor->setValue("2");
    procesar(w, QDate(2026, 3, 31), "2");
    ASSERT_EQ(columna(w, "Cliente"), QStringList{"1"});

    auto impreso = [&](const QString& nombre) {
        const QString pdf = carpeta() + "/" + nombre;
        dialogos.respuestas.push_back(ui::vbNo);
        dialogos.archivosVistaPrevia.push_back(pdf);
        w->cmdImprimir->click();
        return prueba::textoPdf(pdf);
    };
    w->fecHasta->setDate(QDate(2026, 4, 30));
    w->chkVendedor->setChecked(true);
    QString texto = impreso("corrida.pdf");
    EXPECT_TRUE(texto.contains("Fecha Hasta: 31/03/2026 - Vendedor: Calle - Estado: Todos")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("30/04/2026")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Alfa")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Beta") || texto.contains("Gamma")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Deudores: 1")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("$ 1.815,00")) << texto.toStdString();

    // the next run, every debtor of every salesman at 30/04
    procesar(w, QDate(2026, 4, 30), "0");
    ASSERT_EQ(w->grd1->Rows(), 3);
    texto = impreso("todos.pdf");
    EXPECT_TRUE(texto.contains("Fecha Hasta: 30/04/2026 - Vendedor: Todos")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Alfa") && texto.contains("Beta") && texto.contains("Gamma")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Deudores: 3")) << texto.toStdString();
    // 1.815,00 + 18.150,00 + 500,00
    EXPECT_TRUE(texto.contains("$ 20.465,00")) << texto.toStdString();
}

TEST_F(VentanaDeudores, EnvioDeMailsCuentaSoloLosAceptados)
{
    ASSERT_TRUE(iniciarServidor({"--reject", "rechazado@cliente.test"}));
    const QDate d(2026, 3, 31);
    cliente(1, "Rechazado", 1, 1, false, "rechazado@cliente.test");
    venta(1, d, "A", 1, "1000"); venta(1, d, "A", 2, "1000");
    cliente(2, "Dos casillas", 1, 5, false, "a@cliente.test;b@cliente.test");
    venta(2, d, "A", 3, "1000"); venta(2, d, "A", 4, "1000"); venta(2, d, "A", 5, "1000");
    cliente(3, "Justo en el umbral", 1, 5, false, "u@cliente.test");
    venta(3, d, "A", 6, "1500");
    cliente(4, "Un centavo arriba", 1, 5, false, "c@cliente.test");
    venta(4, d, "A", 7, "1500.01");
    cliente(5, "Una factura y condicion 2", 1, 5, false, "p@cliente.test", true, 2);
    venta(5, d, "A", 8, "1600");
    cliente(6, "Dos facturas y condicion 2", 1, 5, false, "q@cliente.test", true, 2);
    venta(6, d, "A", 9, "900"); venta(6, d, "A", 10, "900");
    cliente(7, "No quiere mails", 1, 5, false, "n@cliente.test", false);
    venta(7, d, "A", 11, "5000");
    cliente(8, "Sin correo", 1, 5, false, "");
    venta(8, d, "A", 12, "5000");
    // the statement file cannot be written: said once in the log, the mails still go
    RutaAplicacion = carpeta() + "/no/existe";

    frmDeudores* w = abrirDeudores();
    procesar(w, d);
    ASSERT_EQ(w->grd1->Rows(), 8);
    w->cmdMail->click();
    EXPECT_TRUE(w->fraMail->isVisibleTo(w));
    EXPECT_EQ(w->txtEspera->text(), "40");
    w->txtEspera->setText("2");
    w->mskIgnoro->setText("1500");
    w->msPorSegundo = 1;
    dialogos.respuestas.push_back(ui::vbNo);
    w->cmdEnvioMail->click();
    EXPECT_FALSE(w->cmdProcesar->isEnabled());
    EXPECT_FALSE(w->cmdBorrar->isEnabled());
    EXPECT_FALSE(w->cmdEnvioMail->isEnabled());
    EXPECT_FALSE(w->grd1->isEnabled());
    ASSERT_TRUE(esperarHasta([&] { return !w->enviando(); }));

    EXPECT_EQ(w->mailsEnviados(), 3);
    EXPECT_EQ(w->mailsRechazados(), 1);
    EXPECT_EQ(srv.recibidos(), 3);
    EXPECT_EQ(w->grd1->Caption(), "8 clientes encontrados - 3 mails enviados");
    // the refused mail leaves no note
    EXPECT_EQ(notas(), (QStringList{"2 *** Mail automatico (Deudores) *** 1", "4 *** Mail automatico (Deudores) *** 1",
                                    "6 *** Mail automatico (Deudores) *** 1"}));
    QStringList para, asuntos;
    for (int i = 1; i <= srv.recibidos(); ++i) {
        const QJsonObject m = srv.mensaje(i);
        para << prueba::Cabecera(m, "To");
        asuntos << prueba::Cabecera(m, "Subject");
        EXPECT_EQ(prueba::Cabecera(m, "From"), "cobranzas@qel.test");
    }
    EXPECT_EQ(para, (QStringList{"a@cliente.test, b@cliente.test", "q@cliente.test", "c@cliente.test"}));
    EXPECT_EQ(asuntos, (QStringList{"Estado de Cuenta al 31/03/2026 (2)", "Estado de Cuenta al 31/03/2026 (6)",
                                    "AVISO: Factura emitida (4)"}));
    // the statement runs from the first day of the month six months before today: the March
    // invoices stand in the balance brought forward
    const QDate seisAtras = reloj::hoy().addMonths(-6);
    const QString desde = QDate(seisAtras.year(), seisAtras.month(), 1).toString("dd/MM/yyyy");
    const QString raya(93, u'-');
    EXPECT_EQ(srv.mensaje(1)["text"].toString(),
              "Nos ponemos en contacto con Ud. para informarle que su cuenta registra un saldo pendiente de cancelacion de: "
              "$3.000,00.\r\n\r\n"
              "A continuacion se encuentra detallado el estado de su cuenta. Le pedimos que lo analice y si encontrara algun "
              "pago que no figura en el mismo nos lo envie para registrarlo.\r\n\r\n"
              "Caso contrario le pedimos que regularice su cuenta para evitar la baja del sistema por falta de pago.\r\n\r\n"
              "*** DETALLE DEL ESTADO DE CUENTA: \r\n\r\n"
              + raya + "\r\n"
              " F. Doc.   Documento              Factura       Su Pago         Saldo    Fecha y Canal Pago\r\n"
              + raya + "\r\n"
              + QString(27, u' ') + "Saldo anterior al " + desde + "     $3.000,00\r\n\r\n"
              + QString(36, u' ') + "Saldo al 31/03/2026     $3.000,00 (S.E.U.O.)\r\n\r\n"
              "Alternativas para el pago de su factura:\r\n\r\n"
              "**\r\n"
              "Si hubiera pagos efectuados posteriores a la emisiOn de este resumen, le pedimos que recalcule su saldo.\r\n\r\n\r\n"
              "El equipo de Qel Rudodove\r\n\r\n");

    // the end question gives both counts
    const QString fin = dialogos.ultimo();
    EXPECT_TRUE(fin.contains("Mails enviados: 3") && fin.contains("Mails no enviados: 1")) << fin.toStdString();
    EXPECT_EQ(dialogos.mostrados.last().titulo, "PROCESO FINALIZADO !!");

    const QStringList log = codif::leerLineas(deudamail::Ruta());
    const QString todo = log.join("\n");
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.first().startsWith("----- Deuda automatica por mail: "));
    EXPECT_TRUE(log.last().startsWith("----- Fin Envio: "));
    EXPECT_EQ(todo.count("No se pudo escribir el archivo"), 1);
    EXPECT_TRUE(todo.contains("  (1) Rechazado -- Mail a:rechazado@cliente.test"));
    EXPECT_TRUE(todo.contains("  (2) Dos casillas -- Mail a:a@cliente.test,b@cliente.test"));
    EXPECT_TRUE(todo.contains("Error ")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("Message sent"));
    EXPECT_FALSE(todo.contains("cl4ve-ext3rna"));
    EXPECT_FALSE(w->txtStatus->toPlainText().contains("cl4ve-ext3rna"));
    EXPECT_TRUE(w->cmdProcesar->isEnabled());
}

// The debtor's first address refused and the second taken: the mail counts as sent and is
// noted, and the log's "Mail a:" names only the address that took it; the refused one has its
// own status line.
TEST_F(VentanaDeudores, ElLogNombraSoloLaCasillaQueLoTomo)
{
    ASSERT_TRUE(iniciarServidor({"--reject", "admnistracion@nandu.test"}));
    const QDate d(2026, 3, 31);
    cliente(1, "Nandu SRL", 1, 5, false, "admnistracion@nandu.test;contador@nandu.test");
    venta(1, d, "A", 1, "1250000.40"); venta(1, d, "A", 2, "845.25");
    frmDeudores* w = abrirDeudores();
    procesar(w, d);
    ASSERT_EQ(w->grd1->Rows(), 1);
    w->cmdMail->click();
    w->txtEspera->setText("2");
    w->msPorSegundo = 1;
    dialogos.respuestas.push_back(ui::vbNo);
    w->cmdEnvioMail->click();
    ASSERT_TRUE(esperarHasta([&] { return !w->enviando(); }));

    EXPECT_EQ(w->mailsEnviados(), 1);
    EXPECT_EQ(w->mailsRechazados(), 0);
    ASSERT_EQ(srv.recibidos(), 1);
    EXPECT_EQ(srv.mensaje(1)["rcpt_tos"].toArray().first().toString(), "contador@nandu.test");
    EXPECT_EQ(notas(), QStringList{"1 *** Mail automatico (Deudores) *** 1"});
    const QString todo = codif::leerLineas(deudamail::Ruta()).join("\n");
    EXPECT_TRUE(todo.contains("  (1) Nandu SRL -- Mail a:contador@nandu.test\n")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("Destinatario rechazado por el servidor: admnistracion@nandu.test (550 5.1.1 mailbox unavailable)"))
        << todo.toStdString();
}

// An accented domain is mailed as typed, in its xn-- form on the wire, never to its plain
// spelling (another domain, maybe someone else's); the mailbox part loses its accents. The grid
// and the log's "Mail a:" name the addresses mailed.
TEST_F(VentanaDeudores, UnDominioConAcentoSeEnviaAlDominioEscrito)
{
    ASSERT_TRUE(iniciarServidor());
    const QDate d(2026, 3, 31);
    cliente(1, QString::fromUtf8("Asesoría Andina"), 1, 1, false, QString::fromUtf8("pagos@asesoríaandina.com.ar"));
    venta(1, d, "A", 1, "1250000.40"); venta(1, d, "A", 2, "845.25");
    cliente(2, QString::fromUtf8("Estudio Pérez"), 1, 5, false,
            QString::fromUtf8("josé@estudiopérez.com.ar; o'neil@estudiopérez.com.ar"));
    venta(2, d, "A", 3, "98765.43", 5);
    frmDeudores* w = abrirDeudores();
    procesar(w, d);
    ASSERT_EQ(w->grd1->Rows(), 2);
    QStringList correos = columna(w, "Correo");
    correos.sort();
    EXPECT_EQ(correos, (QStringList{QString::fromUtf8("jose@estudiopérez.com.ar, oneil@estudiopérez.com.ar"),
                                    QString::fromUtf8("pagos@asesoríaandina.com.ar")}));
    w->cmdMail->click();
    w->txtEspera->setText("2");
    w->mskIgnoro->setText("0");
    w->msPorSegundo = 1;
    dialogos.respuestas.push_back(ui::vbNo);
    w->cmdEnvioMail->click();
    ASSERT_TRUE(esperarHasta([&] { return !w->enviando(); }));

    EXPECT_EQ(w->mailsEnviados(), 2);
    ASSERT_EQ(srv.recibidos(), 2);
    QMap<QString, QStringList> sobres;   // the subject's customer -> the envelope's recipients
    for (int i = 1; i <= 2; ++i) {
        const QJsonObject m = srv.mensaje(i);
        QStringList rcpt;
        for (const auto& v : m["rcpt_tos"].toArray()) rcpt << v.toString();
        sobres[prueba::Cabecera(m, "Subject").section('(', -1)] = rcpt;
    }
    EXPECT_EQ(sobres.value("1)"), QStringList{"pagos@xn--asesoraandina-1ib.com.ar"});
    EXPECT_EQ(sobres.value("2)"), (QStringList{"jose@xn--estudioprez-ibb.com.ar", "oneil@xn--estudioprez-ibb.com.ar"}));
    EXPECT_EQ(notas(), (QStringList{"1 *** Mail automatico (Deudores) *** 1", "2 *** Mail automatico (Deudores) *** 1"}));
    const QString todo = codif::leerLineas(deudamail::Ruta()).join("\n");
    EXPECT_TRUE(todo.contains(QString::fromUtf8("  (1) Asesoría Andina -- Mail a:pagos@asesoríaandina.com.ar\n")))
        << todo.toStdString();
    EXPECT_TRUE(todo.contains(
        QString::fromUtf8("  (2) Estudio Pérez -- Mail a:jose@estudiopérez.com.ar,oneil@estudiopérez.com.ar\n")))
        << todo.toStdString();
    EXPECT_FALSE(todo.contains("asesoriaandina")) << todo.toStdString();
}

// Receipts booked from another workstation after "Procesar": the run decides each debtor by
// the balance its mail would state, not by the grid's.
TEST_F(VentanaDeudores, ElEnvioDecideConElSaldoGuardadoAlArmarElMail)
{
    ASSERT_TRUE(iniciarServidor());
    const QDate d(2026, 3, 31);
    cliente(1, "Pago todo", 1, 5, false, "todo@cliente.test");
    venta(1, d, "A", 1, "1250000.50"); venta(1, d, "A", 2, "310.25");
    cliente(2, "Pago una parte", 1, 5, false, "parte@cliente.test");
    venta(2, d, "A", 3, "845.25"); venta(2, d, "A", 4, "845.25"); venta(2, d, "A", 5, "845.25");
    cliente(3, "Quedo bajo el umbral", 1, 5, false, "bajo@cliente.test");
    venta(3, d, "A", 6, "980.40"); venta(3, d, "A", 7, "19.60");
    frmDeudores* w = abrirDeudores();
    procesar(w, d);
    ASSERT_EQ(w->grd1->Rows(), 3);

    pago(1, d, "1250310.75");
    pago(2, d, "1000");
    pago(3, d, "600");
    w->cmdMail->click();
    w->txtEspera->setText("2");
    w->mskIgnoro->setText("500");
    w->msPorSegundo = 1;
    dialogos.respuestas.push_back(ui::vbNo);
    w->cmdEnvioMail->click();
    ASSERT_TRUE(esperarHasta([&] { return !w->enviando(); }));

    ASSERT_EQ(srv.recibidos(), 1);
    EXPECT_EQ(prueba::Cabecera(srv.mensaje(1), "To"), "parte@cliente.test");
    const QString texto = srv.mensaje(1)["text"].toString();
    EXPECT_TRUE(texto.contains("saldo pendiente de cancelacion de: $1.535,75.")) << texto.toStdString();
    EXPECT_EQ(w->mailsEnviados(), 1);
    EXPECT_EQ(w->grd1->Caption(), "3 clientes encontrados - 1 mails enviados");
    EXPECT_EQ(notas(), QStringList{"2 *** Mail automatico (Deudores) *** 1"});
    const QString log = codif::leerLineas(deudamail::Ruta()).join("\n");
    EXPECT_FALSE(log.contains("(1) Pago todo")) << log.toStdString();
    EXPECT_FALSE(log.contains("(3) Quedo bajo el umbral")) << log.toStdString();
}

TEST_F(VentanaDeudores, EnvioDePruebaVaALaCasillaDeInformesSinNotas)
{
    ASSERT_TRUE(iniciarServidor());
    const QDate d(2026, 3, 31);
    cliente(1, "Uno", 1, 4, false, "uno@cliente.test");
    venta(1, d, "A", 1, "300");
    cliente(2, "Dos", 1, 1, true, "dos@cliente.test");
    venta(2, d, "A", 2, "200");
    prefa(2, 2);
    frmDeudores* w = abrirDeudores();
    procesar(w, d);
    w->cmdMail->click();
    w->mskIgnoro->setText("");
    w->chkPrueba->setChecked(true);
    w->msPorSegundo = 1;
    dialogos.respuestas.push_back(ui::vbYes);
    w->cmdEnvioMail->click();
    ASSERT_TRUE(esperarHasta([&] { return !w->enviando(); }));
    ASSERT_EQ(srv.recibidos(), 2);
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(prueba::Cabecera(srv.mensaje(i), "To"), "informes@qel.test");
    EXPECT_TRUE(notas().isEmpty());
    EXPECT_TRUE(codif::leerLineas(deudamail::Ruta()).join("\n").contains("(1) Uno -- Mail a:informes@qel.test"));
    // the statement file holds the last mail's text; yes opens the log
    const QString archivo = QDir(carpeta()).filePath("ccana.txt");
    EXPECT_TRUE(codif::leerLineas(archivo).join("\n").contains("Los datos de nuestra cuenta son los siguientes:"));
    EXPECT_EQ(dialogos.abiertos, QStringList{deudamail::Ruta()});
    // company 4's text carries the payment code
    EXPECT_TRUE(srv.mensaje(1)["text"].toString().contains("su codigo de pago electronico es: "));
}

TEST_F(VentanaDeudores, EsperaEntreMailsYRegistroQueNoAbre)
{
    ASSERT_TRUE(iniciarServidor());
    const QDate d(2026, 3, 31);
    cliente(1, "Uno", 1, 1, false, "uno@cliente.test");
    venta(1, d, "A", 1, "300");
    frmDeudores* w = abrirDeudores();
    procesar(w, d);
    w->cmdMail->click();
    w->mskIgnoro->setText("0");
    w->msPorSegundo = 1;
    struct Caso { const char* espera; const char* queda; int intervalo; };
    const Caso casos[] = {{"", "40", 40}, {"0", "40", 40}, {"1", "40", 40}, {"2", "2", 2}, {"65", "65", 65}};
    for (const Caso& c : casos) {
        w->txtEspera->setText(c.espera);
        dialogos.respuestas.push_back(ui::vbNo);
        w->cmdEnvioMail->click();
        ASSERT_TRUE(esperarHasta([&] { return !w->enviando(); })) << c.espera;
        EXPECT_EQ(w->txtEspera->text(), c.queda) << c.espera;
        EXPECT_EQ(w->T1->interval(), c.intervalo) << c.espera;
    }
    const int recibidos = srv.recibidos();
    EXPECT_EQ(recibidos, 5);
    // above 65 seconds the run does not start
    w->txtEspera->setText("66");
    dialogos.limpiar();
    w->cmdEnvioMail->click();
    EXPECT_FALSE(w->enviando());
    EXPECT_TRUE(dialogos.ultimo().contains("65 segundos")) << dialogos.ultimo().toStdString();

    // a log that cannot be opened stops the run before the first mail
    const QString bloqueo = carpeta() + "/archivo";
    QFile f(bloqueo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    config::escribir("Unidades/D", bloqueo);
    w->txtEspera->setText("2");
    dialogos.limpiar();
    w->cmdEnvioMail->click();
    EXPECT_FALSE(w->enviando());
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo abrir el registro")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(srv.recibidos(), recibidos);
}

TEST_F(VentanaDeudores, CerrarDuranteElEnvioTerminaElRegistro)
{
    ASSERT_TRUE(iniciarServidor());
    // a long wait: the window closes during it
    frmDeudores* w = enviarConEsperaLarga();
    ASSERT_FALSE(HasFailure());
    QPointer<frmDeudores> vivo(w);
    dialogos.respuestas.push_back(ui::vbYes);
    w->Unload();
    ASSERT_TRUE(esperarHasta([&] { return vivo.isNull(); }));
    EXPECT_EQ(srv.recibidos(), 1);
    const QStringList log = codif::leerLineas(deudamail::Ruta());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().startsWith("----- Fin Envio: "));
}

// Procesar and the mail run, started with Enter, leave the focus where the user goes next (the
// rows, or Procesar when no debtor is listed), never on Volver: a second Enter closes nothing.
TEST_F(VentanaDeudores, TrasLaCorridaElFocoNoQuedaEnVolver)
{
    const QDate d(2026, 3, 31);
    frmDeudores* w = abrirDeudores();
    QApplication::setActiveWindow(w->window());
    QPointer<frmDeudores> viva(w);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    const auto pulsarEnter = [&] { QApplication::sendEvent(w->focusWidget(), &enter); };
    w->chkEmpre->setChecked(true);
    w->fecHasta->setDate(d);

    // no debtor: the box, and the focus back on Procesar
    w->cmdProcesar->setFocus();
    pulsarEnter();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay DEUDAS para esa selección"});
    EXPECT_EQ(w->focusWidget(), w->cmdProcesar);

    // two debtors: the rows
    cliente(1, "Estudio Rivas", 1, 1, false, "pagos@rivas.test");
    venta(1, d, "A", 1, "1234567.89");
    cliente(2, "Nandu SRL", 1, 1, false, "admin@nandu.test");
    venta(2, d, "A", 2, "-350.50");
    venta(2, d, "A", 3, "15820.40");
    pulsarEnter();
    ASSERT_TRUE(viva);
    EXPECT_EQ(w->grd1->Rows(), 2);
    EXPECT_EQ(w->focusWidget(), w->grd1->tabla());
    pulsarEnter();
    ASSERT_TRUE(viva) << "Enter closed the window";

    // the mail run, a test send to the reports mailbox
    ASSERT_TRUE(iniciarServidor());
    w->cmdMail->click();
    w->chkPrueba->setChecked(true);
    w->mskIgnoro->setText("");
    w->msPorSegundo = 1;
    w->cmdEnvioMail->setFocus();
    dialogos.respuestas.push_back(ui::vbNo);
    pulsarEnter();
    ASSERT_TRUE(esperarHasta([&] { return !viva || !w->enviando(); }));
    EXPECT_EQ(srv.recibidos(), 2);
    ASSERT_TRUE(viva);
    EXPECT_EQ(w->focusWidget(), w->grd1->tabla());
    pulsarEnter();
    EXPECT_TRUE(viva) << "Enter closed the window";
}

TEST_F(VentanaDeudores, LimpiezaDeCorreoYVencimiento)
{
    struct Caso { const char* entrada; const char* salida; };
    const Caso correos[] = {
        {"a@x.test;b@x.test", "a@x.test,b@x.test"}, {"a@x.test/b@x.test", "a@x.test,b@x.test"},
        {"josé@x.test", "jose@x.test"}, {"o'neil@x.test", "oneil@x.test"}, {"JOSÉ@x.test", "JOSÉ@x.test"},
        {"   ", ""}, {"a@x.test; b@x.test", "a@x.test, b@x.test"},
        // the domain is kept as typed: its plain spelling is another domain
        {"pagos@asesoríaandina.com.ar", "pagos@asesoríaandina.com.ar"},
        {"josé@estudiopérez.com.ar;o'neil@estudiopérez.com.ar/Ana <maría@x.test>",
         "jose@estudiopérez.com.ar,oneil@estudiopérez.com.ar,Ana <maria@x.test>"},
        {"a@o'neil.test", "a@o'neil.test"},
    };
    for (const Caso& c : correos)
        EXPECT_EQ(frmDeudores::LimpiarCorreo(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida)) << c.entrada;
    const Caso vtos[] = {{"32026", "032026"}, {"122026", "122026"}, {"pis", "pis"}, {"", ""}};
    for (const Caso& c : vtos) EXPECT_EQ(frmDeudores::FormatoVto(c.entrada), c.salida) << c.entrada;
}

namespace test_ventana_deudores {

// A stand-in of a window the debtor list opens: what it saw when it loaded and activated.
class VentanaVista : public prueba::Receptora<> {
public:
    explicit VentanaVista(QStringList* visto) : visto_(visto) {}
    void Form_Activate() override
    {
        *visto_ << objectName() + " tag=" + Tag + " cliente=" + QString::number(entrega.cliente) + " nombre=" + entrega.nombre
                       + (esModal() ? " modal" : " modeless");
    }

private:
    QStringList* visto_;
};

} // namespace test_ventana_deudores

TEST_F(VentanaDeudores, LosBotonesDeFilaEntreganElClienteActual)
{
    cliente(5, "Beta");
    venta(5, QDate(2026, 1, 5), "A", 1, "50");
    cliente(70000, "Alfa");
    venta(70000, QDate(2026, 1, 5), "A", 2, "500");
    QStringList visto;
    std::vector<std::unique_ptr<prueba::VentanaTemporal>> falsas;
    for (const char* n : {"frmDCliente", "frmDetalle", "frmRenovaciones", "frmCuenta"})
        falsas.push_back(std::make_unique<prueba::VentanaTemporal>(n, [n, &visto] {
            auto* v = new VentanaVista(&visto);
            v->setObjectName(n);
            return v;
        }));
    ui::fijarGuionModal([](ui::Formulario*) {});
    frmDeudores* w = abrirDeudores();
    procesar(w, QDate(2026, 3, 31));
    ASSERT_EQ(w->grd1->Rows(), 2);
    w->grd1->setRow(0);
    w->cmdCli->click();
    w->cmdDetalle->click();
    w->cmdRenovaciones->click();
    w->cmdCuenta->click();
    EXPECT_EQ(visto, (QStringList{"frmDCliente tag=Consulta cliente=70000 nombre= modal",
                                  "frmDetalle tag=Deudores cliente=70000 nombre=Alfa modal",
                                  "frmRenovaciones tag=Deudores cliente=70000 nombre=Alfa modal",
                                  "frmCuenta tag=70000 cliente=0 nombre= modeless"}));
    EXPECT_EQ(ClienteActual, 0);
    EXPECT_EQ(NombreCliente, "");
    // a double click on a row opens the statement too
    ui::Instancia("frmCuenta")->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    visto.clear();
    w->grd1->setRow(1);
    emit w->grd1->tabla()->doubleClicked(w->grd1->modelo()->index(1, 0));
    EXPECT_EQ(visto, QStringList{"frmCuenta tag=5 cliente=0 nombre= modeless"});
}

// With no debtor chosen (a run that lists nobody, or a list with no row current) each row
// button says so and opens nothing.
TEST_F(VentanaDeudores, LosBotonesDeFilaSinDeudorElegidoLoDicen)
{
    cliente(5, "Beta");
    venta(5, QDate(2026, 1, 5), "A", 1, "1234.50");
    QStringList visto;
    std::vector<std::unique_ptr<prueba::VentanaTemporal>> falsas;
    for (const char* n : {"frmDCliente", "frmDetalle", "frmRenovaciones", "frmCuenta"})
        falsas.push_back(std::make_unique<prueba::VentanaTemporal>(n, [n, &visto] {
            auto* v = new VentanaVista(&visto);
            v->setObjectName(n);
            return v;
        }));
    ui::fijarGuionModal([](ui::Formulario*) {});
    frmDeudores* w = abrirDeudores();
    // Beta owes one invoice: asking for debtors of 5 invoices lists nobody
    struct Camino { const char* nombre; const char* facturas; int filas; };
    const Camino caminos[] = {{"lista vacía", "5", 0}, {"sin fila elegida", "0", 1}};
    for (const Camino& c : caminos) {
        SCOPED_TRACE(c.nombre);
        procesar(w, QDate(2026, 3, 31), c.facturas);
        ASSERT_EQ(w->grd1->Rows(), c.filas);
        w->grd1->tabla()->setCurrentIndex(QModelIndex());
        ASSERT_EQ(w->grd1->Row(), -1);
        for (QPushButton* b : {w->cmdCli, w->cmdRenovaciones, w->cmdDetalle, w->cmdCuenta}) {
            SCOPED_TRACE(b->objectName().toStdString());
            dialogos.limpiar();
            ASSERT_TRUE(b->isEnabled());
            b->click();
            EXPECT_EQ(dialogos.mensajes(), QStringList{"Elija un deudor de la lista."});
        }
        EXPECT_TRUE(visto.isEmpty()) << visto.join("|").toStdString();
        EXPECT_EQ(ClienteActual, 0);
    }
}

TEST_F(VentanaDeudores, UnaVentanaCerradaDuranteLaCorridaNoSeLlena)
{
    for (int c = 1; c <= 30; ++c) {
        cliente(c, "Cliente " + QString::number(c));
        venta(c, QDate(2026, 1, 5), "A", c, "100");
    }
    frmDeudores* w = abrirDeudores();
    QPointer<frmDeudores> vivo(w);
    w->chkEmpre->setChecked(true);
    w->fecHasta->setDate(QDate(2026, 3, 31));
    // the window is closed while the run yields
    QTimer::singleShot(0, w, [w] { w->Unload(); });
    w->cmdProcesar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
}

// A mail field that holds no address, and a note the history refuses, both reach the log;
// the first counts as not sent.
TEST_F(VentanaDeudores, SinDireccionesYNotaRechazadaQuedanEnElRegistro)
{
    ASSERT_TRUE(iniciarServidor());
    const QDate d(2026, 3, 31);
    cliente(1, "Sin direcciones", 1, 5, false, " ; , ");
    venta(1, d, "A", 1, "5000");
    cliente(2, "Uno", 1, 5, false, "uno@cliente.test");
    venta(2, d, "A", 2, "5000");
    frmDeudores* w = abrirDeudores();
    procesar(w, d);
    ASSERT_EQ(w->grd1->Rows(), 2);
    sql("ALTER TABLE Detalle RENAME TO DetalleAparte");
    w->cmdMail->click();
    w->mskIgnoro->setText("0");
    w->msPorSegundo = 1;
    dialogos.respuestas.push_back(ui::vbNo);
    w->cmdEnvioMail->click();
    ASSERT_TRUE(esperarHasta([&] { return !w->enviando(); }));
    EXPECT_EQ(srv.recibidos(), 1);
    EXPECT_EQ(w->mailsEnviados(), 1);
    EXPECT_EQ(w->mailsRechazados(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("Mails no enviados: 1")) << dialogos.ultimo().toStdString();
    const QString todo = codif::leerLineas(deudamail::Ruta()).join("\n");
    EXPECT_TRUE(todo.contains("(1) Sin direcciones -- Sin direcciones de mail válidas")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("(2) Uno -- Mail enviado, pero no se pudo anotar en la historia del cliente"))
        << todo.toStdString();
}

// PostgreSQL, the COMMIT of the note of a mail sent cut: after the server stored it, before it
// reached the server, and after it stored it with the server then out of reach. A note stored is
// never logged as "no se pudo anotar": asked, it is not logged at all; not known, the log says so
// and where to look. (A note the history cannot ask by its key is not known either way.)
TEST_F(VentanaDeudores, LaNotaDelMailConLaRespuestaPerdidaSeAnotaComoSeSabe)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    ASSERT_TRUE(iniciarServidor());
    const QDate d(2026, 3, 31);
    cliente(2, "Uno", 1, 5, false, "uno@cliente.test");
    venta(2, d, "A", 2, "1815000.50");
    prueba::CorteAlConfirmar corte;
    ASSERT_TRUE(corte.corta());
    const QString sinSaber = QString::fromUtf8("(2) Uno -- Mail enviado; se perdió la conexión con la base de datos al anotarlo "
                                               "y no se pudo saber si quedó anotado en la historia del cliente (verifíquelo allí)");
    struct Caso { const char* nombre; bool llega, caer; };
    const Caso casos[] = {
        {"respuesta perdida", true, false},
        {"cortado antes", false, false},
        {"respuesta perdida y base caída", true, true},
    };
    int enviados = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Detalle");
        QFile::remove(deudamail::Ruta());
        frmDeudores* w = abrirDeudores();
        procesar(w, d);
        ASSERT_EQ(w->grd1->Rows(), 1);
        w->cmdMail->click();
        w->mskIgnoro->setText("0");
        w->msPorSegundo = 1;
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbNo};
        ASSERT_TRUE(corte.cortar(c.llega, c.caer));
        w->cmdEnvioMail->click();
        ASSERT_TRUE(esperarHasta([&] { return !w->enviando(); }));
        EXPECT_TRUE(corte.cortado());
        ASSERT_TRUE(corte.volver());
        EXPECT_EQ(srv.recibidos(), ++enviados);
        EXPECT_EQ(w->mailsEnviados(), 1);
        EXPECT_EQ(notas().size(), c.llega ? 1 : 0) << notas().join(" | ").toStdString();
        const QString todo = codif::leerLineas(deudamail::Ruta()).join("\n");
        if (c.llega) EXPECT_FALSE(todo.contains("no se pudo anotar")) << todo.toStdString();
        if (c.caer) EXPECT_TRUE(todo.contains(sinSaber)) << todo.toStdString();
        prueba::cerrarVentanas();
    }
}

// A database a newer version of the program upgraded once the debtors were listed: the first
// mail goes, its note is refused, and the run stops there, said once in words; nobody else is
// mailed.
TEST_F(VentanaDeudores, BaseMasNuevaDetieneElEnvioAlPrimerMailSinNota)
{
    ASSERT_TRUE(iniciarServidor());
    frmDeudores* w = tresDeudoresParaMail();
    ASSERT_EQ(w->grd1->Rows(), 3);
    ASSERT_NO_FATAL_FAILURE(prueba::OtraVersionActualiza(cn().cadena()));
    w->cmdMail->click();
    w->mskIgnoro->setText("0");
    w->msPorSegundo = 1;
    dialogos.limpiar();
    w->cmdEnvioMail->click();
    ASSERT_TRUE(esperarHasta([&] { return !w->enviando(); }));
    EXPECT_EQ(srv.recibidos(), 1);
    EXPECT_EQ(w->mailsEnviados(), 1);
    QStringList cajas;
    for (const auto& m : dialogos.mostrados)
        if ((m.estilo & 0x7) != ui::vbYesNo) cajas << m.texto;
    ASSERT_EQ(cajas.size(), 1) << cajas.join(" | ").toStdString();
    EXPECT_TRUE(cajas[0].contains("actualizada por una versión más nueva del programa")) << cajas[0].toStdString();
    EXPECT_TRUE(notas().isEmpty());
    const QString todo = codif::leerLineas(deudamail::Ruta()).join("\n");
    EXPECT_TRUE(todo.contains("(1) Cliente 1 -- Mail enviado, pero no se pudo anotar en la historia del cliente")) << todo.toStdString();
    EXPECT_TRUE(todo.contains("envío detenido")) << todo.toStdString();
    EXPECT_FALSE(todo.contains("(2) Cliente 2")) << todo.toStdString();
}

// The mail frame names the log the run writes: the file of the D: folder the settings map.
TEST_F(VentanaDeudores, LogMuestraLaRutaReal)
{
    const QString unidad = QDir(carpeta()).filePath("unidad-d");
    ASSERT_TRUE(QDir().mkpath(unidad));
    config::escribir("Unidades/D", unidad);
    frmDeudores* w = abrirDeudores();
    EXPECT_EQ(w->Label2->text(), "Log: " + unidad + "/DeudaMail.txt");
    EXPECT_EQ(deudamail::Ruta(), unidad + "/DeudaMail.txt") << "the run writes the file the window names";
}

// Another workstation corrects an address, clears a dunning mark, empties an address and
// deletes a customer after "Procesar": each mail goes by what is stored when it is built.
TEST_F(VentanaDeudores, ElEnvioTomaLaCasillaYLaMarcaGuardadasAlArmarElMail)
{
    ASSERT_TRUE(iniciarServidor());
    const QDate d(2026, 3, 31);
    cliente(1, "Cambio de casilla", 1, 5, false, "vieja@cliente.test");
    venta(1, d, "A", 1, "1250.40"); venta(1, d, "A", 2, "310.25");
    cliente(2, "Ya no quiere mails", 1, 5, false, "dos@cliente.test");
    venta(2, d, "A", 3, "845.25"); venta(2, d, "A", 4, "845.25");
    cliente(3, "Casilla borrada", 1, 5, false, "tres@cliente.test");
    venta(3, d, "A", 5, "980.40"); venta(3, d, "A", 6, "19.60");
    cliente(4, "Dado de baja", 1, 5, false, "cuatro@cliente.test");
    venta(4, d, "A", 7, "2000"); venta(4, d, "A", 8, "2000");
    cliente(5, "Sin cambios", 1, 5, false, "cinco@cliente.test");
    venta(5, d, "A", 9, "1500.50"); venta(5, d, "A", 10, "1500.50");
    frmDeudores* w = abrirDeudores();
    procesar(w, d);
    ASSERT_EQ(w->grd1->Rows(), 5);

    sql("UPDATE Clientes SET Cli_Email = 'nueva@cliente.test; cobros@cliente.test' WHERE Cli_Cod = 1");
    sql("UPDATE Clientes SET Cli_MailDeuda = 0 WHERE Cli_Cod = 2");
    sql("UPDATE Clientes SET Cli_Email = '' WHERE Cli_Cod = 3");
    sql("DELETE FROM Clientes WHERE Cli_Cod = 4");
    w->cmdMail->click();
    w->txtEspera->setText("2");
    w->mskIgnoro->setText("0");
    w->msPorSegundo = 1;
    dialogos.respuestas.push_back(ui::vbNo);
    w->cmdEnvioMail->click();
    ASSERT_TRUE(esperarHasta([&] { return !w->enviando(); }));

    // the grid lists the larger debts first: 5 (3.001,00) before 1 (1.560,65)
    ASSERT_EQ(srv.recibidos(), 2);
    EXPECT_EQ(prueba::Cabecera(srv.mensaje(1), "To"), "cinco@cliente.test");
    EXPECT_EQ(prueba::Cabecera(srv.mensaje(2), "To"), "nueva@cliente.test, cobros@cliente.test");
    EXPECT_TRUE(srv.mensaje(2)["text"].toString().contains("saldo pendiente de cancelacion de: $1.560,65."));
    EXPECT_EQ(w->mailsEnviados(), 2);
    EXPECT_EQ(w->mailsRechazados(), 0);
    EXPECT_EQ(notas(), (QStringList{"1 *** Mail automatico (Deudores) *** 1", "5 *** Mail automatico (Deudores) *** 1"}));
    const QString log = codif::leerLineas(deudamail::Ruta()).join("\n");
    EXPECT_FALSE(log.contains("vieja@cliente.test")) << log.toStdString();
    EXPECT_FALSE(log.contains("(2) Ya no quiere mails")) << log.toStdString();
    EXPECT_TRUE(log.contains("(4) Dado de baja -- El cliente ya no existe; no se envió el mail")) << log.toStdString();
}

// A fill that holds the workstation's transaction (the RapiPago booking) while the run waits
// after its first mail: the wait's end comes inside the fill and the next mail waits for its
// end, with no mail, note or box meanwhile; then the run goes on, each mail with its note.
TEST_F(VentanaDeudores, ElEnvioEsperaElFinDeLaTransaccionDelPuesto)
{
    ASSERT_TRUE(iniciarServidor());
    frmDeudores* w = enviarConEsperaLarga();
    ASSERT_FALSE(HasFailure());
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbNo);
    const rapipago::Imputacion r = prueba::ImputarRapipagoCon(1, [&] {
        w->msPorSegundo = 1;
        w->T1->start(0);
        EXPECT_TRUE(prueba::EsperarPasoRetenido());
        EXPECT_EQ(srv.recibidos(), 1);
        EXPECT_EQ(notas().size(), 1);
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
        EXPECT_TRUE(w->enviando());
    });
    EXPECT_EQ(r.estado, rapipago::Imputacion::Hecho) << r.Error.toStdString();
    ASSERT_TRUE(esperarHasta([&] { return !w->enviando(); }));
    EXPECT_EQ(srv.recibidos(), 3);
    EXPECT_EQ(notas(), (QStringList{"1 *** Mail automatico (Deudores) *** 1", "2 *** Mail automatico (Deudores) *** 1",
                                    "3 *** Mail automatico (Deudores) *** 1"}));
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.mostrados[0].titulo, "PROCESO FINALIZADO !!");
}

// The same while this workstation's CAE request holds the company's turn (the window serves its
// events while it waits for the authority): the next mail waits for the turn to be let go, and
// the end's question comes with the turn free for another workstation's request.
TEST_F(VentanaDeudores, ElEnvioEsperaQueElPuestoSuelteElTurnoDeLaAfip)
{
    ASSERT_TRUE(iniciarServidor());
    frmDeudores* w = enviarConEsperaLarga();
    ASSERT_FALSE(HasFailure());
    const QString turno = autorizacion::comun::Cerrojo::DeEmpresa(1, 3);
    prueba::CajasConTurnoAjeno cajas(turno);
    cajas.respuestas.push_back(ui::vbNo);
    ASSERT_TRUE(prueba::ConTurnoTomado(turno, [&] {
        w->msPorSegundo = 1;
        w->T1->start(0);
        EXPECT_TRUE(prueba::EsperarPasoRetenido());
        EXPECT_EQ(srv.recibidos(), 1);
        EXPECT_EQ(notas().size(), 1);
        EXPECT_TRUE(cajas.mostrados.isEmpty()) << cajas.mensajes().join("|").toStdString();
        EXPECT_TRUE(w->enviando());
    }));
    ASSERT_TRUE(esperarHasta([&] { return !w->enviando(); }));
    EXPECT_EQ(srv.recibidos(), 3);
    EXPECT_EQ(notas().size(), 3);
    ASSERT_EQ(cajas.mostrados.size(), 1);
    EXPECT_EQ(cajas.mostrados[0].titulo, "PROCESO FINALIZADO !!");
    EXPECT_EQ(cajas.turnoLibre, QList<bool>{true});
}

TEST_F(VentanaDeudores, ElMailDeUnDeudorDeOficinaEscribeNumerosEImportesEnteros)
{
    // invoices of eight and six digits in the statement's period, tens of millions owed: each
    // line of the mail keeps its number and amounts whole
    const QDate hoy = reloj::hoy(), a = hoy.addDays(-20), b = hoy.addDays(-10);
    cliente(1, "Deudor de oficina", 1, 1, false, "oficina@cliente.test");
    venta(1, a, "A", 12345678, "99876543.21");
    venta(1, b, "A", 123456, "1234567.89");
    frmDeudores* w = abrirDeudores();
    procesar(w, hoy);
    ASSERT_EQ(w->grd1->Rows(), 1) << dialogos.mensajes().join(" | ").toStdString();
    QString texto, error;
    ASSERT_TRUE(w->ArmarMail(0, &texto, &error)) << error.toStdString();
    EXPECT_TRUE(texto.contains(a.toString("dd/MM/yyyy") + " Factura A 12345678  $99.876.543,21" + QString(15, u' ')
                               + "$99.876.543,21\r\n"))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(b.toString("dd/MM/yyyy") + " Factura A 123456  $1.234.567,89" + QString(15, u' ')
                               + "$101.111.111,10\r\n"))
        << texto.toStdString();
}
