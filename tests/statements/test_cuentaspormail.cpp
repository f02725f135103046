// The bulk dunning mailing against a real SMTP server on loopback (implicit TLS, login through
// the hosting profile), real customers, vouchers and receipts, and the real mail log.
#include "common/afipprueba.h"
#include "common/llenadoentransaccion.h"
#include "common/smtpprueba.h"
#include "common/turnoajeno.h"
#include "correo_prueba.h"
#include "einvoice/SolicitarCAE.h"
#include "common/ventanaprueba.h"
#include "common/versionnueva.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include "statements/frmCuentasPorMail.h"
#include <QPointer>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QValidator>

class CuentasPorMail : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        IdUsuario = 4;
        NombreUsuario = "ana";
        config::escribir("SMTP/CertificadosCA", prueba::CertificadoPrueba());
        config::escribir("SMTP/ServidorHosting", "localhost");
        config::escribir("SMTP/CasillaExterna", "externa@qel.test");
        config::escribir("SMTP/ClaveExterna", "cl4ve-ext");
        config::escribir("SMTP/CasillaCobranzas", "cobranzas@qel.test");
        config::escribir("SMTP/CasillaInformes", "informes@qel.test");
        config::escribir("EstadoCuenta/FaxOficina", "4321-0000");
        config::escribir("EstadoCuenta/PaginaPagos", "pagos.qel.test");
        config::escribir("Mailing/MilisegundosMinuto", 12);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(mandomail::Ruta()).path()));
        QFile::remove(mandomail::Ruta());
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (2, 'Dos')");
        sql("DELETE FROM Estado");
        sql("INSERT INTO Estado (Est_Id, Est_Desc) VALUES (2, 'Activo')");
        sql("INSERT INTO Estado (Est_Id, Est_Desc) VALUES (5, 'Baja')");
    }

    bool iniciarServidor(const QStringList& extra = {}, const QString& cuenta = "externa@qel.test:cl4ve-ext")
    {
        if (!srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", cuenta} + extra)) return false;
        config::escribir("SMTP/PuertoHosting", srv.puerto);
        return true;
    }
    // A customer who owes `deuda` (a voucher this year less a receipt), or nothing at all.
    void cliente(int cod, const QString& nombre, const QString& email, bool negro, const char* deuda, int estado = 2)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Email, Cli_EmailFac, Cli_Estado, Cli_Prov, Cli_Imputacion, "
            "Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta, "
            "Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo, Cli_Empresa) VALUES ("
            + QString::number(cod) + ", " + bd::Texto(nombre) + ", " + bd::Texto(email) + ", '', " + QString::number(estado)
            + ", 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, " + (negro ? "1" : "0") + ", 0, 2)");
        const QDate d(reloj::hoy().year(), 1, 2);
        sql("INSERT INTO Ventas (FVen_Cliente, FVen_Tipo, FVen_Nro, FVen_Total, FVen_Saldo, FVen_Empresa, FVen_Fecha, FVen_PV) "
            "VALUES (" + QString::number(cod) + ", " + (negro ? "'F'" : "'A'") + ", 100" + QString::number(cod)
            + ", 1000, 0, 2, " + bd::Fecha(d) + ", 4)");
        sql(QString("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, "
                    "Pag_FechaPago, Pag_Empresa, Pag_Valores, Pag_NRE, Pag_Lote) VALUES (")
            + bd::Fecha(d.addDays(1)) + ", " + QString::number(cod) + ", 7" + QString::number(cod) + ", " + (negro ? "'F'" : "'A'")
            + ", 1000 - " + deuda + ", 0, 2, " + bd::Fecha(d.addDays(1)) + ", 2, 0, 0, 0)");
    }
    frmCuentasPorMail* abrirVentana()
    {
        return prueba::requerir(dynamic_cast<frmCuentasPorMail*>(abrir("frmCuentasPorMail")), "frmCuentasPorMail");
    }
    void buscarTodos(frmCuentasPorMail* w)
    {
        w->optAbono[0]->click();
        w->chkEstado->setChecked(true);
        w->cmdBuscar->click();
    }
    static bool esperar(const std::function<bool()>& listo) { return correo_prueba::esperar(listo); }
    QStringList log() const
    {
        static const QRegularExpression sello("\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2}$");
        return correo_prueba::lineasLog(sello);
    }
    QStringList destinatarios() const
    {
        QStringList l;
        for (int i = 1; i <= srv.recibidos(); ++i) l << prueba::Cabecera(srv.mensaje(i), "To");
        return l;
    }
    static QStringList columna(frmCuentasPorMail* w, const QString& col)
    {
        QStringList l;
        for (int i = 0; i < w->grd1->Rows(); ++i) l << w->grd1->celda(i, col);
        return l;
    }
    // The listed customers' run, paused (for long) after the first one was mailed.
    frmCuentasPorMail* enPausaTrasElPrimero(int filas)
    {
        config::escribir("Mailing/MilisegundosMinuto", 600000);
        frmCuentasPorMail* w = abrirVentana();
        buscarTodos(w);
        EXPECT_EQ(w->grd1->Rows(), filas);
        w->cmdProcesar->click();
        EXPECT_TRUE(esperar([&] { return w->corrida_->enPausa(); }));
        EXPECT_EQ(srv.recibidos(), 1);
        return w;
    }
    int notas() { return valor("SELECT COUNT(*) FROM Detalle WHERE Det_Detalle = '*** Envío automático de deuda por mail ***'").toInt(); }

    prueba::ServidorSmtp srv;
};

// The opening choices pick the non-fiscal customers of the lowest state with an address, by
// code, all ticked; a search that finds nobody empties the list and disables the buttons.
TEST_F(CuentasPorMail, BusquedaYCondicion)
{
    cliente(30, "Negro B", "b@cli.test", true, "0");
    cliente(10, "Negro A", "a@cli.test", true, "0");
    cliente(20, "Oficial", "o@cli.test", false, "0");
    cliente(40, "Sin mail", "", true, "0");
    cliente(50, "Otro estado", "e@cli.test", true, "0", 5);
    frmCuentasPorMail* w = abrirVentana();
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_FALSE(w->cmdProcesar->isEnabled());
    EXPECT_EQ(w->Desde(), QDate(reloj::hoy().year(), 1, 1));
    EXPECT_EQ(w->Hasta().addDays(1).day(), 1);
    EXPECT_EQ(w->Condicion(), "(Cli_Negro = 1) AND (Cli_Estado = 2) AND Cli_Email > ''");
    w->cmdBuscar->click();
    EXPECT_EQ(columna(w, "Codigo"), (QStringList{"10", "30"}));
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"1", "1"}));
    EXPECT_EQ(columna(w, "Negro"), (QStringList{"1", "1"}));
    EXPECT_EQ(w->grd1->Caption(), "2 clientes encontrados");
    EXPECT_TRUE(w->cmdProcesar->isEnabled() && w->cmdMarcar[1]->isEnabled() && !w->cmdMarcar[0]->isEnabled());

    struct Caso { int abono; bool todos; int orden; QString condicion; QStringList codigos; };
    const QList<Caso> casos = {
        {0, true, 1, "Cli_Email > ''", {"10", "30", "20", "50"}},
        {1, false, 0, "(Cli_Negro = 0) AND (Cli_Estado = 2) AND Cli_Email > ''", {"20"}},
        {0, false, 0, "(Cli_Estado = 2) AND Cli_Email > ''", {"10", "20", "30"}},
    };
    for (const Caso& c : casos) {
        w->optAbono[c.abono]->click();
        w->optOrden[c.orden]->click();
        w->chkEstado->setChecked(c.todos);
        EXPECT_EQ(w->Condicion(), c.condicion);
        w->cmdBuscar->click();
        EXPECT_EQ(columna(w, "Codigo"), c.codigos) << c.condicion.toStdString();
    }
    w->optAbono[1]->click();
    w->chkEstado->setChecked(false);
    w->cboEstado->setValue("5");
    w->cmdBuscar->click();
    EXPECT_EQ(dialogos.ultimo(), "No hay clientes para esa condición");
    EXPECT_EQ(w->grd1->Rows(), 0);
    EXPECT_FALSE(w->cmdProcesar->isEnabled() || w->cmdMarcar[0]->isEnabled() || w->cmdMarcar[1]->isEnabled());
}

// A run: those who owe get their statement (first address, copy to the second), are unticked
// and noted; a customer who owes nothing is not mailed; a refused recipient stays ticked and
// the run goes on; the log holds each mail with its status lines. The caption counts the two
// mails that went, not the five customers walked.
TEST_F(CuentasPorMail, CorridaDeDeuda)
{
    ASSERT_TRUE(iniciarServidor({"--reject", "malo@cli.test"}));
    cliente(1, "Oficial", "uno@cli.test ; copia@cli.test ;tres@cli.test", false, "250.5");
    cliente(2, "Negro", "dos@cli.test", true, "99");
    cliente(3, "Al dia", "aldia@cli.test", false, "0.004");
    cliente(4, "Rechazado", "malo@cli.test", false, "10");
    cliente(5, "A favor", "favor@cli.test", true, "-30");
    frmCuentasPorMail* w = abrirVentana();
    buscarTodos(w);
    w->cmdProcesar->click();
    EXPECT_FALSE(w->cmdProcesar->isEnabled());
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    EXPECT_EQ(dialogos.ultimo(), "Proceso finalizado");

    EXPECT_EQ(destinatarios(), (QStringList{"uno@cli.test", "dos@cli.test"}));
    EXPECT_EQ(prueba::Cabecera(srv.mensaje(1), "Cc"), "copia@cli.test");
    EXPECT_EQ(prueba::Cabecera(srv.mensaje(1), "Reply-To"), "cobranzas@qel.test");
    EXPECT_EQ(prueba::Cabecera(srv.mensaje(1), "Subject"), "Estado de Cuenta al " + w->Hasta().toString("dd/MM/yyyy"));
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"0", "0", "1", "1", "1"}));
    EXPECT_EQ(w->grd1->Caption(), "5 clientes encontrados - 2 mails enviados");
    EXPECT_EQ(notas(), 2);

    const QString oficial = srv.mensaje(1)["text"].toString().replace("\r\n", "\n");
    const QString negro = srv.mensaje(2)["text"].toString().replace("\r\n", "\n");
    EXPECT_TRUE(oficial.startsWith("** Ya puede informar sus pagos ingresando a pagos.qel.test **\n\n"
                                   "El estado de su cuenta, según nuestros registros, es el siguiente: \n\n"));
    EXPECT_TRUE(oficial.contains("$ 250,50 (S.E.U.O.)\n\nSi hubiera pagos efectuados posteriores")) << oficial.toStdString();
    EXPECT_FALSE(oficial.contains("Alternativas"));
    EXPECT_TRUE(negro.startsWith("El estado de su cuenta")) << negro.toStdString();
    EXPECT_TRUE(negro.contains("Alternativas para el pago de su factura:"));
    EXPECT_TRUE(negro.contains("a nuestro fax directo 4321-0000 antes del cierre del mes."));
    EXPECT_TRUE(negro.contains("Se aplica a todos aquellos que que tengan la cuenta saldada y abonen mediante:"));
    EXPECT_FALSE(negro.contains("NOTA:"));
    EXPECT_TRUE(negro.contains(QRegularExpression("Factura N 1002 +\\$ 1.000,00")));
    EXPECT_TRUE(negro.contains(QRegularExpression("Recibo +72 +\\$ 901,00 +\\$ 99,00")));

    const QStringList l = log();
    EXPECT_EQ(l.first(), "----- Deuda por mail: <ahora>");
    EXPECT_EQ(l.last(), "----- Fin Envio: <ahora>");
    EXPECT_EQ(l.filter(QRegularExpression("^    Cliente: ")),
              (QStringList{"    Cliente: (1) Oficial: uno@cli.test, copia@cli.test", "    Cliente: (2) Negro: dos@cli.test",
                           "    Cliente: (4) Rechazado: malo@cli.test"}));
    const int malo = l.indexOf("    Cliente: (4) Rechazado: malo@cli.test");
    EXPECT_FALSE(l.mid(malo).filter(QRegularExpression("^Error \\d+: ")).isEmpty()) << l.join("|").toStdString();
    EXPECT_TRUE(l.contains("Message sent"));
    EXPECT_FALSE(l.join("\n").contains("cl4ve"));
}

// Pending receipts are written as the statement window writes them: the channel of their
// instrument kind, and a payment date only once they are paid.
TEST_F(CuentasPorMail, LosRecibosPendientesLlevanSuCanalYSuFecha)
{
    ASSERT_TRUE(iniciarServidor());
    cliente(6, "Con pendientes", "pend@cli.test", false, "900");
    const int y = reloj::hoy().year();
    const QDate cobrado(y, 2, 3);
    sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Importe, PagP_Empresa, PagP_FechaRec, PagP_FechaPag, PagP_FPago,"
        " PagP_Valores, PagP_Presup) VALUES (6, 0, 250.25, 2, " + bd::Fecha(QDate(y, 1, 4)) + ", " + bd::Fecha(QDate(1900, 1, 1))
        + ", 1, 11, 0), (6, 0, 150.75, 2, " + bd::Fecha(QDate(y, 1, 5)) + ", " + bd::Fecha(cobrado) + ", 8, 12, 0)");
    frmCuentasPorMail* w = abrirVentana();
    buscarTodos(w);
    w->cmdProcesar->click();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    ASSERT_EQ(srv.recibidos(), 1);
    const QString texto = srv.mensaje(1)["text"].toString().replace("\r\n", "\n");
    EXPECT_TRUE(texto.contains(QRegularExpression("Recibo +0 +\\$ 250,25 +\\$ 649,75  Deposito\n"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression("Recibo +0 +\\$ 150,75 +\\$ 499,00 " + cobrado.toString("dd/MM/yyyy")
                                                  + " Cheque\n")))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains("1900")) << texto.toStdString();
}

// A long pause after the first customer: a search and a second "Procesar" change nothing,
// "Detener" ends the run at once with the end line; a rerun mails only those not yet mailed
// and goes on counting. In test mode the mail goes to the reports mailbox.
TEST_F(CuentasPorMail, DetenerYRepetir)
{
    ASSERT_TRUE(iniciarServidor());
    for (int i = 1; i <= 3; ++i) cliente(i, "Cliente " + QString::number(i), "c" + QString::number(i) + "@cli.test", true, "10");
    config::escribir("Mailing/MilisegundosMinuto", 600000);
    frmCuentasPorMail* w = abrirVentana();
    buscarTodos(w);
    w->cmdProcesar->click();
    ASSERT_TRUE(esperar([&] { return w->corrida_->enPausa(); }));
    EXPECT_EQ(srv.recibidos(), 1);
    w->cmdBuscar_Click();
    w->cmdProcesar_Click();
    EXPECT_EQ(w->grd1->Rows(), 3);
    w->cmdDetener->click();
    EXPECT_FALSE(w->enCurso());
    EXPECT_EQ(log().last(), "----- Fin Envio: <ahora>");
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"0", "1", "1"}));

    w->corrida_->msMinuto = 12;
    w->cmdProcesar->click();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    EXPECT_EQ(destinatarios(), (QStringList{"c1@cli.test", "c2@cli.test", "c3@cli.test"}));
    EXPECT_EQ(w->grd1->Caption(), "3 clientes encontrados - 3 mails enviados");

    // double-click on an unticked row, in test mode: mailed at once to the reports mailbox
    w->chkPrueba->setChecked(true);
    w->grd1->setRow(1);
    w->grd1_DblClick();
    ASSERT_EQ(srv.recibidos(), 4);
    EXPECT_EQ(prueba::Cabecera(srv.mensaje(4), "To"), "informes@qel.test");
    EXPECT_EQ(prueba::Cabecera(srv.mensaje(4), "Cc"), "");
    EXPECT_EQ(log().last(), "");
    EXPECT_TRUE(log().contains("    Cliente: (2) Cliente 2: informes@qel.test"));
    EXPECT_EQ(notas(), 4);
}

// A login the server refuses stops the run with the error box: nobody unticked or noted.
TEST_F(CuentasPorMail, FallaDeConexionDetiene)
{
    ASSERT_TRUE(iniciarServidor({}, "externa@qel.test:otra-clave"));
    cliente(1, "Uno", "uno@cli.test", true, "10");
    cliente(2, "Dos", "dos@cli.test", true, "10");
    frmCuentasPorMail* w = abrirVentana();
    buscarTodos(w);
    w->cmdProcesar->click();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    ASSERT_FALSE(dialogos.mostrados.isEmpty());
    EXPECT_EQ(dialogos.mostrados.last().titulo, "ERROR !!");
    EXPECT_TRUE(dialogos.ultimo().startsWith("Error "));
    EXPECT_TRUE(dialogos.ultimo().endsWith("\r\n\r\nProceso abortado"));
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"1", "1"}));
    EXPECT_EQ(w->grd1->Caption(), "2 clientes encontrados - 0 mails enviados");
    EXPECT_EQ(notas(), 0);
    EXPECT_EQ(log().last(), "----- Fin Envio: <ahora>");
    EXPECT_EQ(srv.recibidos(), 0);
}

// A database a newer version of the program upgraded once the list was searched: the first mail
// goes, its note is refused, and the run stops there, said once; the other customers are neither
// mailed nor unticked.
TEST_F(CuentasPorMail, BaseMasNuevaDetieneAlPrimerMailSinNota)
{
    ASSERT_TRUE(iniciarServidor());
    cliente(1, "Librería Del Sur SA", "uno@cli.test", true, "1234567.89");
    cliente(2, "Ferretería Norte SRL", "dos@cli.test", true, "250.5");
    cliente(3, "Papelera del Centro", "tres@cli.test", true, "99");
    frmCuentasPorMail* w = abrirVentana();
    buscarTodos(w);
    ASSERT_EQ(w->grd1->Rows(), 3);
    ASSERT_NO_FATAL_FAILURE(prueba::OtraVersionActualiza(cn().cadena()));
    dialogos.limpiar();
    w->cmdProcesar->click();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.ultimo().contains("actualizada por una versión más nueva del programa")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(srv.recibidos(), 1);
    EXPECT_EQ(destinatarios(), QStringList{"uno@cli.test"});
    EXPECT_EQ(notas(), 0);
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"0", "1", "1"}));
    EXPECT_EQ(w->grd1->Caption(), "3 clientes encontrados - 1 mails enviados");
    const QStringList l = log();
    EXPECT_TRUE(l.contains("    Cliente: (1) Librería Del Sur SA: mail enviado, pero no se pudo anotar en la historia del "
                           "cliente; proceso detenido"))
        << l.join("|").toStdString();
    EXPECT_EQ(l.last(), "----- Fin Envio: <ahora>");
}

// The window names the log the run really writes: the file of the D: folder the settings map,
// never the Windows path of the old office.
TEST_F(CuentasPorMail, LogMuestraLaRutaReal)
{
    const QString unidad = QDir(carpeta()).filePath("unidad-d");
    ASSERT_TRUE(QDir().mkpath(unidad));
    config::escribir("Unidades/D", unidad);
    ASSERT_TRUE(iniciarServidor());
    cliente(1, "Uno", "uno@cli.test", true, "10");
    frmCuentasPorMail* w = abrirVentana();
    const QString esperado = "Log: " + unidad + "/MandoMail.txt";
    QStringList logs;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->text().startsWith("Log: ")) logs << l->text();
    EXPECT_EQ(logs, QStringList{esperado});

    buscarTodos(w);
    w->cmdProcesar->click();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    EXPECT_EQ(srv.recibidos(), 1);
    QFile f(unidad + "/MandoMail.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the run writes the file the window names";
    const QString texto = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(texto.contains("----- Deuda por mail: ")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("    Cliente: (1) Uno: uno@cli.test")) << texto.toStdString();
}

// Each mail goes to the address stored when its turn comes, not to the one listed at
// "Buscar": during the pause after the first customer another workstation corrects one
// address, empties another and deletes a customer; the last two are skipped and said so.
TEST_F(CuentasPorMail, CadaTurnoTomaLaDireccionGuardada)
{
    ASSERT_TRUE(iniciarServidor());
    cliente(1, "Uno", "uno@cli.test", true, "10.25");
    cliente(2, "Dos", "vieja@cli.test", true, "845.25");
    cliente(3, "Tres", "tres@cli.test", false, "1250.40");
    cliente(4, "Cuatro", "cuatro@cli.test", true, "99.99");
    frmCuentasPorMail* w = enPausaTrasElPrimero(4);
    ASSERT_FALSE(HasFailure());

    sql("UPDATE Clientes SET Cli_Email = 'nueva@cli.test; copia@cli.test' WHERE Cli_Cod = 2");
    sql("UPDATE Clientes SET Cli_Email = '' WHERE Cli_Cod = 3");
    sql("DELETE FROM Clientes WHERE Cli_Cod = 4");
    // the pause held so far ends now; the next ones are short
    correo_prueba::TerminarPausa(w->corrida_);
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));

    EXPECT_EQ(destinatarios(), (QStringList{"uno@cli.test", "nueva@cli.test"}));
    EXPECT_EQ(prueba::Cabecera(srv.mensaje(2), "Cc"), "copia@cli.test");
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"0", "0", "1", "1"}));
    EXPECT_EQ(columna(w, "Mail"), (QStringList{"uno@cli.test", "nueva@cli.test; copia@cli.test", "", ""}));
    EXPECT_EQ(w->grd1->Caption(), "4 clientes encontrados - 2 mails enviados");
    EXPECT_EQ(notas(), 2);
    const QStringList l = log();
    EXPECT_EQ(l.filter(QRegularExpression("^    Cliente: ")),
              (QStringList{"    Cliente: (1) Uno: uno@cli.test", "    Cliente: (2) Dos: nueva@cli.test, copia@cli.test",
                           "    Cliente: (3) Tres: sin dirección de e-mail, no se envió",
                           "    Cliente: (4) Cuatro: sin dirección de e-mail, no se envió"}));
    EXPECT_TRUE(w->txtStatus->toPlainText().contains("Cliente: (4) Cuatro: sin dirección de e-mail, no se envió"));
}

// The minutes box is read as the other mailing windows read it: "1.000" is a thousand minutes,
// a fraction is refused in words and starts nothing, and leaving the box never rewrites it.
TEST_F(CuentasPorMail, LaPausaEsLaQueAceptoLaCaja)
{
    ASSERT_TRUE(iniciarServidor());
    for (int i = 1; i <= 2; ++i) cliente(i, "Cliente " + QString::number(i), "c" + QString::number(i) + "@cli.test", true, "10");
    config::escribir("Mailing/MilisegundosMinuto", 600000);
    frmCuentasPorMail* w = abrirVentana();
    struct Caso { const char* espera; int minutos; };   // -1: refused
    const Caso casos[] = {{"12", 12}, {" 7 ", 7}, {"1.000", 1000}, {"1.5", -1}, {"0,5", -1}, {"0.125", -1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.espera);
        QString dejada = c.espera;
        w->txtEspera->validator()->fixup(dejada);
        EXPECT_EQ(dejada, QString(c.espera)) << "leaving the box keeps what was typed";
        buscarTodos(w);
        w->txtEspera->setText(c.espera);
        w->corrida_->minutosPausa = -7;
        const int antes = srv.recibidos();
        dialogos.limpiar();
        w->cmdProcesar->click();
        if (c.minutos < 0) {
            EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8(PAUSA_INVALIDA));
            EXPECT_FALSE(w->enCurso());
            EXPECT_EQ(w->corrida_->minutosPausa, -7) << "no run started";
            EXPECT_EQ(srv.recibidos(), antes);
            continue;
        }
        ASSERT_TRUE(esperar([&] { return w->corrida_->enPausa(); }));
        EXPECT_EQ(w->corrida_->minutosPausa, c.minutos);
        EXPECT_EQ(srv.recibidos(), antes + 1);
        w->cmdDetener->click();
        EXPECT_FALSE(w->enCurso());
    }
}

// Without the folder of its log the run starts nothing and says why, as the debtors' run does.
TEST_F(CuentasPorMail, SinCarpetaDelLogNoEnviaYLoDice)
{
    const QString unidad = QDir(carpeta()).filePath("sin-unidad-d");
    config::escribir("Unidades/D", unidad);
    ASSERT_FALSE(QDir(unidad).exists());
    ASSERT_TRUE(iniciarServidor());
    cliente(1, "Uno", "uno@cli.test", true, "10");
    frmCuentasPorMail* w = abrirVentana();
    buscarTodos(w);
    dialogos.limpiar();
    const QString sinLog = QString::fromUtf8("No se pudo abrir el registro de envíos ") + unidad
                           + QString::fromUtf8("/MandoMail.txt.\r\nNo se envió ningún mail.");
    w->cmdProcesar->click();
    EXPECT_FALSE(w->enCurso());
    EXPECT_EQ(dialogos.mensajes(), QStringList{sinLog});
    // a double-click sends one mail at once: the same
    w->grd1->setRow(0);
    w->grd1_DblClick();
    EXPECT_EQ(dialogos.mensajes(), (QStringList{sinLog, sinLog}));
    QCoreApplication::processEvents();
    EXPECT_EQ(srv.recibidos(), 0);
    EXPECT_EQ(columna(w, "Mandar"), QStringList{"1"});
    EXPECT_EQ(notas(), 0);
}

// A mail goes to the addresses the server takes: a copy refused (its mailbox gone) or a
// recipient refused leaves the mail to the other, unticked and noted, with the log naming the
// address that took it and each refused one; with both refused nothing is marked or noted.
TEST_F(CuentasPorMail, ElMailLlegaAQuienLoAcepta)
{
    ASSERT_TRUE(iniciarServidor({"--reject", "contador@viejo.test", "--reject", "baja@nandu.test"}));
    cliente(1, "Ñandú SRL", "administracion@nandu.test;contador@viejo.test", true, "1250.40");
    cliente(2, "Estudio Viejo", "contador@viejo.test; pagos@estudio.test", true, "845.25");
    cliente(3, "Sin casillas", "contador@viejo.test;baja@nandu.test", true, "99.99");
    frmCuentasPorMail* w = abrirVentana();
    buscarTodos(w);
    w->cmdProcesar->click();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    EXPECT_EQ(dialogos.ultimo(), "Proceso finalizado");

    ASSERT_EQ(srv.recibidos(), 2);
    const auto rcpt = [&](int n) {
        QStringList l;
        for (const auto& v : srv.mensaje(n)["rcpt_tos"].toArray()) l << v.toString();
        return l;
    };
    EXPECT_EQ(rcpt(1), QStringList{"administracion@nandu.test"});
    EXPECT_EQ(rcpt(2), QStringList{"pagos@estudio.test"});
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"0", "0", "1"}));
    EXPECT_EQ(notas(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Detalle WHERE Det_Cliente = 3").toInt(), 0);

    const QStringList l = log();
    EXPECT_EQ(l.filter(QRegularExpression("^    Cliente: ")),
              (QStringList{QString::fromUtf8("    Cliente: (1) Ñandú SRL: administracion@nandu.test"),
                           "    Cliente: (2) Estudio Viejo: pagos@estudio.test",
                           "    Cliente: (3) Sin casillas: contador@viejo.test"}));
    const QString rechazo = "Destinatario rechazado por el servidor: %1 (550 5.1.1 mailbox unavailable)";
    const auto bloque = [&](int desde) {
        const int i = int(l.indexOf(QRegularExpression("^    Cliente: \\(" + QString::number(desde) + "\\) .*")));
        const int j = int(l.indexOf(QRegularExpression("^(    Cliente: |----- Fin).*"), i + 1));
        return l.mid(i + 1, j - i - 1);
    };
    EXPECT_TRUE(bloque(1).contains(rechazo.arg("contador@viejo.test"))) << bloque(1).join("|").toStdString();
    EXPECT_TRUE(bloque(1).contains("Message sent"));
    EXPECT_TRUE(bloque(2).contains(rechazo.arg("contador@viejo.test"))) << bloque(2).join("|").toStdString();
    EXPECT_TRUE(bloque(3).contains(rechazo.arg("contador@viejo.test"))) << bloque(3).join("|").toStdString();
    EXPECT_TRUE(bloque(3).contains(rechazo.arg("baja@nandu.test"))) << bloque(3).join("|").toStdString();
    EXPECT_FALSE(bloque(3).contains("Message sent")) << bloque(3).join("|").toStdString();
}

// A fill that holds the workstation's transaction (the RapiPago booking) while the run waits
// after its first customer: the next turn comes inside the fill and waits for its end, with no
// mail, note or box meanwhile; then the run goes on, and every mail has its note.
TEST_F(CuentasPorMail, LaCorridaEsperaElFinDeLaTransaccionDelPuesto)
{
    ASSERT_TRUE(iniciarServidor());
    cliente(1, "Uno", "uno@cli.test", true, "10.25");
    cliente(2, "Dos", "dos@cli.test", true, "845.25");
    cliente(3, "Tres", "tres@cli.test", false, "1250.40");
    cliente(90, "Paga por RapiPago", "", false, "0");
    frmCuentasPorMail* w = enPausaTrasElPrimero(3);
    ASSERT_FALSE(HasFailure());
    dialogos.limpiar();
    const rapipago::Imputacion r = prueba::ImputarRapipagoCon(90, [&] {
        // the pause ends inside the fill
        correo_prueba::TerminarPausa(w->corrida_);
        EXPECT_TRUE(prueba::EsperarPasoRetenido());
        EXPECT_EQ(srv.recibidos(), 1);
        EXPECT_EQ(notas(), 1);
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
        EXPECT_TRUE(w->enCurso());
    });
    EXPECT_EQ(r.estado, rapipago::Imputacion::Hecho) << r.Error.toStdString();
    EXPECT_EQ(r.Grabados, 1);
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    EXPECT_EQ(destinatarios(), (QStringList{"uno@cli.test", "dos@cli.test", "tres@cli.test"}));
    EXPECT_EQ(notas(), 3);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Proceso finalizado"});
    EXPECT_EQ(log().filter(QRegularExpression("^    Cliente: ")).size(), 3);
    EXPECT_EQ(ui::PasosRetenidos(), 0);
}

// A voucher's CAE request holds the company's turn while it waits for the authority's answer,
// and the window keeps serving its timers meanwhile: the run's pause ends then, and its next
// step (a mail, its note, the closing box) waits until the turn is let go, so that no box keeps
// another workstation's request waiting.
TEST_F(CuentasPorMail, LaCorridaEsperaQueElPuestoSuelteElTurnoDeLaAfip)
{
    ASSERT_TRUE(iniciarServidor());
    prueba::ServidorAfip afip;
    ASSERT_TRUE(afip.iniciar()) << "no arrancó afip_server.py";
    afip.configurarEmpresa(carpeta());
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Velmo', '20-12345678-6')");
    cliente(1, "Uno", "uno@cli.test", true, "10.25");
    cliente(2, "Dos", "dos@cli.test", true, "845.25");
    cliente(3, "Tres", "tres@cli.test", false, "1250.40");
    cliente(90, "Mostrador", "", false, "0");
    // $ 12.345,67 net at 21 %
    const int id = prueba::FacturaASinCAE(3, 7, 90, reloj::hoy().startOfDay(), 21, 1234567, 259259);
    frmCuentasPorMail* w = enPausaTrasElPrimero(3);
    ASSERT_FALSE(HasFailure());
    dialogos.limpiar();
    afip.control(QJsonObject{{"cae", "demorar"}});   // granted, and the answer held
    bool visto = false;
    QTimer mira;
    QObject::connect(&mira, &QTimer::timeout, [&] {
        if (visto || afip.estado()["retenidas"].toInt() < 1) return;
        visto = true;
        mira.stop();
        // the turn is held: the pause ends, and the window's events run as they do meanwhile
        correo_prueba::TerminarPausa(w->corrida_);
        QElapsedTimer t;
        t.start();
        while (ui::PasosRetenidos() == 0 && w->enCurso() && t.elapsed() < prueba::PlazoPares) ui::DoEvents();
        EXPECT_EQ(ui::PasosRetenidos(), 1);
        EXPECT_TRUE(w->enCurso());
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
        EXPECT_TRUE(afip.soltar());
    });
    mira.start(20);
    const QString cae = autorizacion::SolicitarCAE(id);
    EXPECT_TRUE(visto) << "the request's answer was held";
    EXPECT_EQ(cae.size(), 14) << cae.toStdString();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    EXPECT_EQ(destinatarios(), (QStringList{"uno@cli.test", "dos@cli.test", "tres@cli.test"}));
    EXPECT_EQ(notas(), 3);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Proceso finalizado"});
    EXPECT_EQ(ui::PasosRetenidos(), 0);
}

// The workstation's CAE request holds the company's turn while it waits for the authority's
// answer, and the window serves its events meanwhile: the run's next turn waits for the turn to
// be let go (a mail sent then, or "Proceso finalizado" up, keeps another workstation's request
// waiting); then the run goes on, and its box comes with the turn free.
TEST_F(CuentasPorMail, ElTurnoTomadoRetieneLaCorridaHastaSoltarlo)
{
    ASSERT_TRUE(iniciarServidor());
    cliente(1, "Uno", "uno@cli.test", true, "10.25");
    cliente(2, "Dos", "dos@cli.test", true, "845.25");
    config::escribir("Mailing/MilisegundosMinuto", 600000);
    frmCuentasPorMail* w = abrirVentana();
    buscarTodos(w);
    ASSERT_EQ(w->grd1->Rows(), 2);
    w->cmdProcesar->click();
    ASSERT_TRUE(esperar([&] { return w->corrida_->enPausa(); }));
    ASSERT_EQ(srv.recibidos(), 1);
    const QString turno = autorizacion::comun::Cerrojo::DeEmpresa(2, 4);
    prueba::CajasConTurnoAjeno cajas(turno);
    ASSERT_TRUE(prueba::ConTurnoTomado(turno, [&] {
        // the pause ends while the turn is held; the next ones are short
        w->corrida_->msPorFila = 10;
        for (QTimer* t : w->corrida_->findChildren<QTimer*>())
            if (t->isActive()) t->start(0);
        EXPECT_TRUE(prueba::EsperarPasoRetenido());
        EXPECT_EQ(srv.recibidos(), 1);
        EXPECT_EQ(notas(), 1);
        EXPECT_TRUE(cajas.mostrados.isEmpty()) << cajas.mensajes().join("|").toStdString();
        EXPECT_TRUE(w->enCurso());
    }));
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    EXPECT_EQ(destinatarios(), (QStringList{"uno@cli.test", "dos@cli.test"}));
    EXPECT_EQ(notas(), 2);
    EXPECT_EQ(cajas.mensajes(), QStringList{"Proceso finalizado"});
    EXPECT_EQ(cajas.turnoLibre, QList<bool>{true});
    EXPECT_EQ(ui::PasosRetenidos(), 0);
}

// The window closed while the run's pause has ended inside a fill (a close the window system
// sends is no click, and comes then): the run stops with no box, mail or log line inside the
// fill's transaction; once the fill ends, the run's end is written and told, and the window goes.
TEST_F(CuentasPorMail, CerradaConLaPausaRetenidaNoMuestraNadaDentroDeLaTransaccion)
{
    ASSERT_TRUE(iniciarServidor());
    cliente(1, "Uno", "uno@cli.test", true, "10.25");
    cliente(2, "Dos", "dos@cli.test", true, "845.25");
    cliente(90, "Paga por RapiPago", "", false, "0");
    QPointer<frmCuentasPorMail> w = enPausaTrasElPrimero(2);
    ASSERT_FALSE(HasFailure());
    dialogos.limpiar();
    int lineas = 0;
    const rapipago::Imputacion r = prueba::ImputarRapipagoCon(90, [&] {
        correo_prueba::TerminarPausa(w->corrida_);
        EXPECT_TRUE(prueba::EsperarPasoRetenido());
        lineas = log().size();
        EXPECT_FALSE(w->Unload()) << "the run ends before the window goes";
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
        EXPECT_EQ(log().size(), lineas) << "the log written inside the fill";
        EXPECT_EQ(srv.recibidos(), 1);
    });
    EXPECT_EQ(r.estado, rapipago::Imputacion::Hecho) << r.Error.toStdString();
    ASSERT_TRUE(esperar([&] { return w.isNull() || !w->isVisible(); }));
    EXPECT_EQ(srv.recibidos(), 1);
    EXPECT_EQ(notas(), 1);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Proceso finalizado"});
    EXPECT_EQ(log().filter("Fin Envio").size(), 1);
    EXPECT_EQ(ui::PasosRetenidos(), 0);
}
