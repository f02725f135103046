// The customer mailing against a real SMTP server on loopback (implicit TLS, login), real
// customers in the database and the real mail log.
#include "correo_prueba.h"
#include "common/llenadoentransaccion.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/net/codificacion.h"
#include "platform/ui/grilla.h"
#include "statements/frmMailing.h"
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

class Mailing : public CorreoPrueba {
protected:
    void SetUp() override
    {
        CorreoPrueba::SetUp();
        if (HasFatalFailure()) return;
        for (const char* t : {"Zonas (Zona_Id, Zona_Desc) VALUES (3, 'Sur')"})
            sql(QString("INSERT INTO ") + t);
    }

    bool iniciarServidor(const QStringList& extra, const QString& cuenta = "cobranzas@qel.test:cl4ve-cob")
    {
        if (!srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", cuenta} + extra)) return false;
        config::escribir("SMTP/PuertoPredeterminado", srv.puerto);
        return true;
    }
    void cliente(int cod, const QString& nombre, const QString& email, int estado = 1, int version = 1)
    {
        clienteConCorreo(cod, nombre, email, estado, version);
    }
    frmMailing* abrirMailing()
    {
        auto* w = dynamic_cast<frmMailing*>(abrir("frmMailing"));
        return prueba::requerir(w, "frmMailing");
    }
    // Lets the run go on until it ends (or pauses, when asked), within a bound.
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
    QStringList marcas(frmMailing* w) const
    {
        QStringList l;
        for (int i = 0; i < w->grd1->Rows(); ++i) l << w->grd1->celda(i, "Enviar");
        return l;
    }
    void buscarTodos(frmMailing* w)
    {
        w->optAbono[2]->click();
        w->cmdBuscar->click();
    }
    // Three customers mailed in batches of one: the run, paused (for long) after the first mail.
    frmMailing* enPausaTrasElPrimero()
    {
        for (int i = 1; i <= 3; ++i) cliente(i, "Cliente " + QString::number(i), "c" + QString::number(i) + "@cli.test");
        config::escribir("Mailing/MilisegundosMinuto", 600000);
        frmMailing* w = abrirMailing();
        buscarTodos(w);
        w->cmdTodos->click();
        w->grd1->setCelda(3, "Enviar", "0");
        w->txtMiTexto->setPlainText("Texto");
        w->txtCanMail->setText("1");
        w->txtEspera->setText("5");
        dialogos.respuestas = {ui::vbYes};
        w->cmdSMTP->click();
        EXPECT_TRUE(esperar([&] { return w->corrida_->enPausa(); }));
        EXPECT_EQ(srv.recibidos(), 1);
        return w;
    }

    prueba::ServidorSmtp srv;
};

TEST_F(Mailing, CondicionDeLosCriteriosEligeLosClientes)
{
    // 3 has no address; 5 another state; 6 is not invoiced officially
    for (int cod = 1; cod <= 7; ++cod) cliente(cod, QString("Cliente %1").arg(cod), cod == 3 ? "" : QString("c%1@cli.test").arg(cod));
    sql("UPDATE Clientes SET Cli_Prov = 5 WHERE Cli_Cod IN (1, 3)");
    sql("UPDATE Clientes SET Cli_FacProv = 5 WHERE Cli_Cod = 2");
    sql("UPDATE Clientes SET Cli_Zona = 3 WHERE Cli_Cod IN (4, 5, 6)");
    sql("UPDATE Clientes SET Cli_Estado = 2 WHERE Cli_Cod = 5");
    sql("UPDATE Clientes SET Cli_Negro = 1 WHERE Cli_Cod = 6");
    frmMailing* w = abrirMailing();
    struct Caso { QList<QPair<int, int>> criterios; int cobranza; const char* codigos; };
    // criterion indexes: 0 state, 6 zone, 8 province (either of the two)
    const QList<Caso> casos = {
        {{}, 0, "1,2,4,5,6,7"},
        {{{8, 5}}, 0, "1,2"},
        {{{0, 1}, {6, 3}}, 1, "4"},
        {{}, 2, "6"},
    };
    for (const Caso& c : casos) {
        w->cmdBorrar->click();
        w->crit[0].chk->click();   // state starts active: tick it so each case names its own
        for (auto [i, v] : c.criterios) {
            w->crit[i].chk->click();
            w->crit[i].cbo->setValue(QString::number(v));
        }
        w->optCob[c.cobranza]->click();
        const QString cond = w->Condicion();
        bd::RS rs = cn().consultar("SELECT Cli_Cod FROM Clientes WHERE " + cond + " ORDER BY Cli_Cod");
        ASSERT_TRUE(rs) << cond.toStdString() << ": " << cn().error().descripcion.toStdString();
        QStringList codigos;
        for (; !rs->Eof(); rs->MoveNext()) codigos << rs->campo(0).texto();
        EXPECT_EQ(codigos.join(','), c.codigos) << cond.toStdString();
    }
}

TEST_F(Mailing, BuscarListaYSoporte)
{
    cliente(20, "Beta", "beta@cli.test");
    cliente(10, "Alfa", "alfa@cli.test");
    cliente(30, "Sin Mail", "");
    frmMailing* w = abrirMailing();
    w->txtArchivo->setText("/algo/adjunto.pdf");
    w->cmdBuscar->click();   // subscribed only: nobody
    EXPECT_EQ(dialogos.ultimo(), "No hay clientes para esta selección");
    EXPECT_FALSE(w->cmdSMTP->isEnabled());
    EXPECT_TRUE(w->txtArchivo->text().isEmpty());
    buscarTodos(w);
    ASSERT_EQ(w->grd1->Rows(), 3);
    EXPECT_EQ(w->grd1->filaTexto(0), "Activo\t10\tAlfa\talfa@cli.test\t0");
    EXPECT_EQ(w->grd1->filaTexto(2), "Soporte\t0\tSoporte\tsoporte@qel.test\t0");
    EXPECT_EQ(w->grd1->Caption(), "2 Clientes encontrados") << "Alfa and Beta; the support row is no customer";
    EXPECT_TRUE(w->cmdSMTP->isEnabled());

    const QString ruta = QDir(carpeta()).filePath("Mailing");
    dialogos.archivos = {ruta};
    w->cmdExcel->click();
    EXPECT_EQ(dialogos.ultimo(), "Se generó correctamente el Archivo: \r\n\r\n" + ruta);
    const QStringList l = codif::leerLineas(ruta);
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0], "\"Estado\"\t\"Codigo\"\t\"Nombre\"\t\"e-mail\"\t\"Enviar\"\t");
    EXPECT_TRUE(l[1].startsWith("\"Activo\"\t\"10\"\t\"Alfa\"\t\"alfa@cli.test\"\t")) << l[1].toStdString();
}

// Three customers ticked: one with three addresses (the second gets a copy), one the server
// refuses. Only accepted mails count and are unticked; the refused one keeps its error lines
// in the log and stays ticked.
TEST_F(Mailing, EnvioSMTPCuentaSoloLoAceptado)
{
    ASSERT_TRUE(iniciarServidor({"--reject", "malo@cli.test"}));
    cliente(1, "A Uno", "uno@cli.test;copia@cli.test;tercero@cli.test");
    cliente(2, "B Dos", "malo@cli.test");
    cliente(3, "C Tres", "tres@cli.test");
    frmMailing* w = abrirMailing();
    buscarTodos(w);
    ASSERT_EQ(w->grd1->Rows(), 4);
    w->cmdTodos->click();
    w->grd1->setCelda(3, "Enviar", "0");   // not the support row
    w->txtSubjet->setText("  Novedades  ");
    w->txtMiTexto->setPlainText("Hola.\n");
    w->txtCanMail->setText("0");
    dialogos.respuestas = {ui::vbYes};
    w->cmdSMTP->click();
    EXPECT_EQ(w->txtCanMail->text(), "15");
    EXPECT_FALSE(w->cmdBuscar->isEnabled());
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    EXPECT_EQ(dialogos.ultimo(), "Proceso finalizado");

    EXPECT_EQ(destinatarios(), (QStringList{"uno@cli.test", "tres@cli.test"}));
    const QJsonObject m = srv.mensaje(1);
    EXPECT_EQ(prueba::Cabecera(m, "Cc"), "copia@cli.test");
    EXPECT_EQ(prueba::Cabecera(m, "Subject"), "Novedades");
    EXPECT_EQ(m["text"].toString().trimmed(), "Hola.");
    EXPECT_EQ(marcas(w), (QStringList{"0", "1", "0", "0"}));
    EXPECT_EQ(w->grd1->Caption(), "4 clientes encontrados - 2 mails enviados");

    const QStringList l = log();
    ASSERT_GE(l.size(), 6);
    EXPECT_EQ(l.first(), "----- Envio 'Novedades': <ahora>");
    EXPECT_EQ(l.last(), "----- Fin Envio: <ahora>");
    EXPECT_EQ(l.filter(QRegularExpression("^    Mail a:")),
              (QStringList{"    Mail a:uno@cli.test,copia@cli.test", "    Mail a:malo@cli.test", "    Mail a:tres@cli.test"}));
    const int malo = l.indexOf("    Mail a:malo@cli.test");
    const QStringList bloque = l.mid(malo + 1, l.indexOf("    Mail a:tres@cli.test") - malo - 1);
    EXPECT_FALSE(bloque.filter(QRegularExpression("^Error \\d+: ")).isEmpty()) << bloque.join("|").toStdString();
    EXPECT_TRUE(bloque.last().isEmpty());
    EXPECT_FALSE(log().join("\n").contains("cl4ve"));
}

// A batch of one and a long pause: the run pauses after the first mail, a search then
// changes nothing and no second run starts; "Detener" ends it at once with the end line, and
// a rerun mails only those not yet mailed.
TEST_F(Mailing, PausaDetenerYRepetir)
{
    ASSERT_TRUE(iniciarServidor({}));
    frmMailing* w = enPausaTrasElPrimero();
    ASSERT_FALSE(HasFailure());
    w->cmdBuscar_Click();
    w->cmdSMTP_Click();
    EXPECT_EQ(w->grd1->Rows(), 4);
    w->cmdDetener->click();
    EXPECT_FALSE(w->enCurso());
    EXPECT_EQ(log().last(), "----- Fin Envio: <ahora>");
    EXPECT_EQ(marcas(w), (QStringList{"0", "1", "1", "0"}));

    w->corrida_->msMinuto = 20;
    w->txtCanMail->setText("15");
    dialogos.respuestas = {ui::vbYes};
    w->cmdSMTP->click();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    EXPECT_EQ(destinatarios(), (QStringList{"c1@cli.test", "c2@cli.test", "c3@cli.test"}));
}

// The paced pause of whole minutes after every batch, then the rest.
TEST_F(Mailing, PausaTrasCadaLote)
{
    ASSERT_TRUE(iniciarServidor({}));
    for (int i = 1; i <= 3; ++i) cliente(i, "Cliente " + QString::number(i), "c" + QString::number(i) + "@cli.test");
    frmMailing* w = abrirMailing();
    buscarTodos(w);
    w->cmdTodos->click();
    w->grd1->setCelda(3, "Enviar", "0");
    w->txtMiTexto->setPlainText("Texto");
    w->txtCanMail->setText("2");
    w->txtEspera->setText("0");
    dialogos.respuestas = {ui::vbYes};
    w->cmdSMTP->click();
    EXPECT_EQ(w->txtEspera->text(), "10");
    ASSERT_TRUE(esperar([&] { return w->corrida_->enPausa(); }));
    EXPECT_EQ(srv.recibidos(), 2);
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    EXPECT_EQ(srv.recibidos(), 3);
}

// The pause box is read as every typed number: "1.000" is a thousand minutes, a fraction of a
// minute is refused before anything goes out.
// The batch box too: "1.000" is a thousand mails between pauses, not one.
TEST_F(Mailing, ElLoteEsElQueAceptoLaCaja)
{
    ASSERT_TRUE(iniciarServidor({}));
    for (int i = 1; i <= 3; ++i) cliente(i, "Cliente " + QString::number(i), "c" + QString::number(i) + "@cli.test");
    config::escribir("Mailing/MilisegundosMinuto", 600000);
    frmMailing* w = abrirMailing();
    struct Caso { const char* lote; int esperado; const char* queda; };
    const Caso casos[] = {{"1.000", 1000, "1.000"}, {"2", 2, "2"}, {"0", 15, "15"}, {"abc", 15, "15"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lote);
        buscarTodos(w);
        w->cmdTodos->click();
        w->txtMiTexto->setPlainText("Texto");
        w->txtEspera->setText("5");
        w->txtCanMail->setText(c.lote);
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        w->cmdSMTP->click();
        EXPECT_EQ(w->corrida_->lote, c.esperado);
        EXPECT_EQ(w->txtCanMail->text(), c.queda);
        if (w->enCurso()) w->cmdDetener->click();
        ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    }
}

TEST_F(Mailing, LaPausaEsLaQueAceptoLaCaja)
{
    ASSERT_TRUE(iniciarServidor({}));
    for (int i = 1; i <= 2; ++i) cliente(i, "Cliente " + QString::number(i), "c" + QString::number(i) + "@cli.test");
    config::escribir("Mailing/MilisegundosMinuto", 600000);
    frmMailing* w = abrirMailing();
    struct Caso { const char* espera; int minutos; };   // -1: refused
    const Caso casos[] = {{"12", 12}, {" 7 ", 7}, {"1.000", 1000}, {"0.125", -1}, {"0,5", -1}, {"2.5", -1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.espera);
        buscarTodos(w);
        w->cmdTodos->click();
        w->txtMiTexto->setPlainText("Texto");
        w->txtCanMail->setText("1");
        w->txtEspera->setText(c.espera);
        w->corrida_->minutosPausa = -7;
        const int antes = srv.recibidos();
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        w->cmdSMTP->click();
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
    // the desktop route reads the same box the same way
    w->txtEspera->setText("0.125");
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbYes};
    w->cmdEnviar->click();
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8(PAUSA_INVALIDA));
    EXPECT_FALSE(w->enCurso());
}

// Test mode through SMTP: one mail, to the support mailbox, nothing unticked.
TEST_F(Mailing, PruebaSMTPUnSoloMail)
{
    ASSERT_TRUE(iniciarServidor({}));
    cliente(1, "Uno", "uno@cli.test");
    cliente(2, "Dos", "dos@cli.test");
    frmMailing* w = abrirMailing();
    buscarTodos(w);
    w->cmdTodos->click();
    w->chkPrueba->setChecked(true);
    w->txtMiTexto->setPlainText("Texto");
    dialogos.respuestas = {ui::vbYes};
    w->cmdSMTP->click();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    EXPECT_EQ(destinatarios(), QStringList{"soporte@qel.test"});
    EXPECT_EQ(marcas(w), (QStringList{"1", "1", "1"}));
}

// The desktop route hands each mail to the desktop: the first address only, the subject with
// the code after 40 blanks, the signature, the attachment; a hand-over refused is not counted
// and the row stays ticked; an empty address is skipped and reported.
TEST_F(Mailing, EscritorioGuionado)
{
    cliente(123, "A Uno", "uno@cli.test;copia@cli.test");
    cliente(124, "B Dos", "dos@cli.test");
    frmMailing* w = abrirMailing();
    buscarTodos(w);
    w->cmdTodos->click();
    w->grd1->setCelda(2, "e-mail", "");    // the support row, left without address
    w->txtSubjet->setText(" Aviso ");
    w->txtMiTexto->setPlainText(" Cuerpo ");
    dialogos.archivos = {"/tmp/lista.pdf"};
    w->cmdAdjuntar->click();
    dialogos.respuestas = {ui::vbYes};
    dialogos.respuestasCorreo = {true, false};
    w->cmdEnviar->click();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    ASSERT_EQ(dialogos.correosEscritorio.size(), 2);
    const auto& c = dialogos.correosEscritorio[0];
    EXPECT_EQ(c.para, "uno@cli.test");
    EXPECT_EQ(c.asunto, "Aviso" + QString(40, ' ') + "123");
    EXPECT_EQ(c.cuerpo, "Cuerpo\r\n\r\nMuchas Gracias\r\nEl equipo de Qel Rudodove\r\n");
    EXPECT_EQ(c.adjunto, "/tmp/lista.pdf");
    EXPECT_EQ(dialogos.ultimo(), "Envío finalizado\r\n\r\nSe enviaron 1 mails");
    EXPECT_EQ(marcas(w), (QStringList{"0", "1", "1"}));
    EXPECT_TRUE(w->txtEstado->toPlainText().contains("Fila 3 (Soporte): sin dirección de e-mail"));
    EXPECT_TRUE(w->txtArchivo->text().isEmpty());
    EXPECT_EQ(log(), (QStringList{"----- Envio 'Aviso': <ahora>", "----- Fin Envio: <ahora>"}));
}

// A file of three lines, the second blank: three marked rows with only the address, no
// support row. "Master" lists the customers of that day's card vouchers, twice the same.
TEST_F(Mailing, ArchivoYMaster)
{
    const QString ruta = QDir(carpeta()).filePath("lista.txt");
    ASSERT_TRUE(codif::escribirTexto(ruta, "uno@cli.test\r\n\r\ndos@cli.test;copia@cli.test\r\n"));
    frmMailing* w = abrirMailing();
    dialogos.archivos = {ruta};
    w->cmdCargar->click();
    ASSERT_EQ(w->grd1->Rows(), 3);
    EXPECT_EQ(w->grd1->filaTexto(1), "\t\t\t\t1");
    EXPECT_EQ(w->grd1->filaTexto(2), "\t\t\tdos@cli.test;copia@cli.test\t1");
    EXPECT_EQ(w->grd1->Caption(), "3 Clientes encontrados");

    cliente(7, "Siete", " siete@cli.test ");
    sql("UPDATE Clientes SET Cli_Tarjeta = 2, Cli_EmailFac = 'fac@cli.test' WHERE Cli_Cod = 7");
    cliente(8, "Ocho", "ocho@cli.test");
    sql("INSERT INTO Ventas (FVen_Fecha, FVen_Cliente, FVen_CondiPago) VALUES (" + bd::Fecha(QDate(2016, 5, 3)) + ", 7, 2)");
    sql("INSERT INTO Ventas (FVen_Fecha, FVen_Cliente, FVen_CondiPago) VALUES (" + bd::Fecha(QDate(2016, 5, 3)) + ", 8, 2)");
    sql("INSERT INTO Ventas (FVen_Fecha, FVen_Cliente, FVen_CondiPago) VALUES (" + bd::Fecha(QDate(2016, 5, 4)) + ", 7, 2)");
    for (int vez = 0; vez < 2; ++vez) {
        w->Command1->click();
        ASSERT_EQ(w->grd1->Rows(), 2);
        EXPECT_EQ(w->grd1->filaTexto(0), "\t7\tSiete\tsiete@cli.test;fac@cli.test\t1");
        EXPECT_EQ(w->grd1->filaTexto(1), "Soporte\t0\tSoporte\tsoporte@qel.test\t1");
        EXPECT_EQ(w->grd1->Caption(), "2 mails");
    }
}

// Lists saved by Notepad or a spreadsheet: UTF-8 with or without its mark, or Windows-1252,
// maybe ending with the DOS end-of-file mark. No mark becomes an address.
TEST_F(Mailing, ListaDeArchivoEnUtf8OWindows1252)
{
    const struct {
        const char* nombre;
        QByteArray bytes;
    } casos[] = {
        {"utf8-marca.txt", QByteArray("\xEF\xBB\xBF") + QString("ana@cli.test\r\nmuñoz@cli.test\r\n").toUtf8()},
        {"utf8-marca-lf.txt", QByteArray("\xEF\xBB\xBF") + QString("ana@cli.test\nmuñoz@cli.test\n").toUtf8()},
        {"utf8.txt", QString("ana@cli.test\r\nmuñoz@cli.test").toUtf8()},
        {"ansi.txt", QByteArray("ana@cli.test\r\nmu\xF1oz@cli.test\r\n")},
        {"ansi-fin-dos.txt", QByteArray("ana@cli.test\r\nmu\xF1oz@cli.test\r\n\x1A")},
        {"ansi-fin-dos-sin-salto.txt", QByteArray("ana@cli.test\r\nmu\xF1oz@cli.test\x1A\r\n")},
    };
    frmMailing* w = abrirMailing();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString ruta = QDir(carpeta()).filePath(c.nombre);
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        dialogos.archivos = {ruta};
        w->cmdCargar->click();
        ASSERT_EQ(w->grd1->Rows(), 2);
        EXPECT_EQ(w->grd1->filaTexto(0), "\t\t\tana@cli.test\t1");
        EXPECT_EQ(w->grd1->filaTexto(1), QString("\t\t\tmuñoz@cli.test\t1"));
    }
}

// With the setting, the desktop route goes out through the SMTP session and counts only what
// the server took.
TEST_F(Mailing, EscritorioPorSMTP)
{
    ASSERT_TRUE(iniciarServidor({"--reject", "malo@cli.test"}));
    config::escribir("Correo/EscritorioPorSMTP", true);
    cliente(1, "A Uno", "uno@cli.test;copia@cli.test");
    cliente(2, "B Malo", "malo@cli.test");
    frmMailing* w = abrirMailing();
    buscarTodos(w);
    w->cmdTodos->click();
    w->grd1->setCelda(2, "Enviar", "0");
    w->txtSubjet->setText("Aviso");
    w->txtMiTexto->setPlainText("Cuerpo");
    dialogos.respuestas = {ui::vbYes};
    w->cmdEnviar->click();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    EXPECT_TRUE(dialogos.correosEscritorio.isEmpty());
    EXPECT_EQ(destinatarios(), QStringList{"uno@cli.test"});
    EXPECT_EQ(prueba::Cabecera(srv.mensaje(1), "Subject"), "Aviso" + QString(40, ' ') + "1");
    EXPECT_EQ(dialogos.ultimo(), "Envío finalizado\r\n\r\nSe enviaron 1 mails");
    EXPECT_EQ(marcas(w), (QStringList{"0", "1", "0"}));
}

// Closing the window while a run is under way stops it before the next mail, writes the end
// line and then closes the window.
TEST_F(Mailing, CerrarDuranteLaCorrida)
{
    ASSERT_TRUE(iniciarServidor({}));
    cliente(1, "A Uno", "uno@cli.test");
    cliente(2, "B Dos", "dos@cli.test");
    QPointer<frmMailing> w = abrirMailing();
    buscarTodos(w);
    w->cmdTodos->click();
    w->txtMiTexto->setPlainText("Texto");
    dialogos.respuestas = {ui::vbYes};
    w->cmdSMTP->click();
    EXPECT_FALSE(w->Unload());
    ASSERT_TRUE(esperar([&] { return ui::Instancia("frmMailing") == nullptr; }));
    EXPECT_EQ(srv.recibidos(), 0);
    EXPECT_EQ(log().last(), "----- Fin Envio: <ahora>");
}

// The run mails each customer at the address stored when its turn comes: one corrected and
// one emptied at another workstation after "Buscar" go to the new address and are skipped.
TEST_F(Mailing, CadaTurnoTomaLaDireccionGuardada)
{
    ASSERT_TRUE(iniciarServidor({}));
    cliente(1, "A Uno", "uno@cli.test");
    cliente(2, "B Dos", "vieja@cli.test;copia-vieja@cli.test");
    cliente(3, "C Tres", "tres@cli.test");
    frmMailing* w = abrirMailing();
    buscarTodos(w);
    ASSERT_EQ(w->grd1->Rows(), 4);
    w->cmdTodos->click();
    w->grd1->setCelda(3, "Enviar", "0");
    w->txtMiTexto->setPlainText("Texto");
    w->txtCanMail->setText("15");
    sql("UPDATE Clientes SET Cli_Email = 'nueva@cli.test;copia@cli.test' WHERE Cli_Cod = 2");
    sql("UPDATE Clientes SET Cli_Email = '' WHERE Cli_Cod = 3");
    dialogos.respuestas = {ui::vbYes};
    w->cmdSMTP->click();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));

    EXPECT_EQ(destinatarios(), (QStringList{"uno@cli.test", "nueva@cli.test"}));
    EXPECT_EQ(prueba::Cabecera(srv.mensaje(2), "Cc"), "copia@cli.test");
    EXPECT_EQ(marcas(w), (QStringList{"0", "0", "1", "0"}));
    EXPECT_TRUE(w->txtEstado->toPlainText().contains("Fila 3 (C Tres): sin dirección de e-mail, no se envió"))
        << w->txtEstado->toPlainText().toStdString();
    EXPECT_EQ(log().filter(QRegularExpression("^    Mail a:")),
              (QStringList{"    Mail a:uno@cli.test", "    Mail a:nueva@cli.test,copia@cli.test"}));
}

// A copy the server refuses (its mailbox gone) leaves the mail to the recipient: unticked and
// counted, and the log's status lines name the refused address.
TEST_F(Mailing, UnaCopiaRechazadaNoDetieneElMail)
{
    ASSERT_TRUE(iniciarServidor({"--reject", "contador@viejo.test"}));
    cliente(1, QString::fromUtf8("Ñandú SRL"), "administracion@nandu.test;contador@viejo.test");
    frmMailing* w = abrirMailing();
    buscarTodos(w);
    ASSERT_EQ(w->grd1->Rows(), 2);
    w->grd1->setCelda(0, "Enviar", "1");
    w->txtMiTexto->setPlainText("Texto");
    dialogos.respuestas = {ui::vbYes};
    w->cmdSMTP->click();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    ASSERT_EQ(srv.recibidos(), 1);
    EXPECT_EQ(srv.mensaje(1)["rcpt_tos"].toArray().size(), 1);
    EXPECT_EQ(srv.mensaje(1)["rcpt_tos"].toArray().first().toString(), "administracion@nandu.test");
    EXPECT_EQ(marcas(w), (QStringList{"0", "0"}));
    EXPECT_EQ(w->grd1->Caption(), "2 clientes encontrados - 1 mails enviados");
    const QStringList l = log();
    const int i = int(l.indexOf("    Mail a:administracion@nandu.test"));
    ASSERT_GE(i, 0) << l.join("|").toStdString();
    EXPECT_TRUE(l.mid(i).contains("Destinatario rechazado por el servidor: contador@viejo.test (550 5.1.1 mailbox unavailable)"))
        << l.join("|").toStdString();
}

// The customer's first address refused and the copy taken, and an accented domain the server
// takes in its xn-- form: each mail counts, and the log's "Mail a:" line names the address that
// took it as typed; the refused one is named by its own status line.
TEST_F(Mailing, ElLogNombraSoloLaCasillaQueLoTomo)
{
    ASSERT_TRUE(iniciarServidor({"--reject", "admnistracion@nandu.test"}));
    cliente(1, QString::fromUtf8("Ñandú SRL"), "admnistracion@nandu.test;contador@nandu.test");
    cliente(2, QString::fromUtf8("Estudio Martínez"), QString::fromUtf8("estudio@martínez.com.ar"));
    frmMailing* w = abrirMailing();
    buscarTodos(w);
    for (int i = 0; i < w->grd1->Rows(); ++i)
        w->grd1->setCelda(i, "Enviar", w->grd1->celda(i, "Codigo").trimmed().toInt() > 0 ? "1" : "0");
    w->txtMiTexto->setPlainText("Texto");
    dialogos.respuestas = {ui::vbYes};
    w->cmdSMTP->click();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    ASSERT_EQ(srv.recibidos(), 2);
    const QStringList l = log();
    QStringList a = l.filter(QRegularExpression("^    Mail a:"));
    a.sort();
    EXPECT_EQ(a, (QStringList{"    Mail a:contador@nandu.test", QString::fromUtf8("    Mail a:estudio@martínez.com.ar")}))
        << l.join("|").toStdString();
    EXPECT_TRUE(l.contains("Destinatario rechazado por el servidor: admnistracion@nandu.test (550 5.1.1 mailbox unavailable)"))
        << l.join("|").toStdString();
    EXPECT_FALSE(l.join("|").contains("xn--")) << l.join("|").toStdString();
    EXPECT_FALSE(marcas(w).contains("1"));
}

// Without the folder of the mail log neither route sends: each says so before the first mail,
// as the statement mailing does.
TEST_F(Mailing, SinCarpetaDelLogNingunaRutaEnvia)
{
    ASSERT_TRUE(iniciarServidor({}));
    cliente(1, "A Uno", "uno@cli.test");
    const QString unidad = QDir(carpeta()).filePath("sin-unidad-d");
    config::escribir("Unidades/D", unidad);
    frmMailing* w = abrirMailing();
    buscarTodos(w);
    w->cmdTodos->click();
    w->txtMiTexto->setPlainText("Texto");
    const QString sinLog = QString::fromUtf8("No se pudo abrir el registro de envíos ") + unidad
                           + QString::fromUtf8("/MandoMail.txt.\r\nNo se envió ningún mail.");
    for (QPushButton* ruta : {w->cmdSMTP, w->cmdEnviar}) {
        SCOPED_TRACE(ruta->objectName().toStdString());
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        ruta->click();
        EXPECT_FALSE(w->enCurso());
        EXPECT_EQ(dialogos.ultimo(), sinLog);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(srv.recibidos(), 0);
    EXPECT_TRUE(dialogos.correosEscritorio.isEmpty());
    EXPECT_EQ(marcas(w), (QStringList{"1", "1"}));
}

// A fill that holds the workstation's transaction (the RapiPago booking) while the run pauses
// after its first mail: the pause's end comes inside the fill and waits for its end, with no
// mail, log line or box meanwhile; then the run goes on.
TEST_F(Mailing, LaCorridaEsperaElFinDeLaTransaccionDelPuesto)
{
    ASSERT_TRUE(iniciarServidor({}));
    frmMailing* w = enPausaTrasElPrimero();
    ASSERT_FALSE(HasFailure());
    dialogos.limpiar();
    const rapipago::Imputacion r = prueba::ImputarRapipagoCon(1, [&] {
        correo_prueba::TerminarPausa(w->corrida_);
        EXPECT_TRUE(prueba::EsperarPasoRetenido());
        EXPECT_EQ(srv.recibidos(), 1);
        EXPECT_EQ(log().filter(QRegularExpression("^    Mail a:")).size(), 1);
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
        EXPECT_TRUE(w->enCurso());
    });
    EXPECT_EQ(r.estado, rapipago::Imputacion::Hecho) << r.Error.toStdString();
    ASSERT_TRUE(esperar([&] { return !w->enCurso(); }));
    EXPECT_EQ(destinatarios(), (QStringList{"c1@cli.test", "c2@cli.test", "c3@cli.test"}));
    EXPECT_EQ(log().filter(QRegularExpression("^    Mail a:")).size(), 3);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Proceso finalizado"});
}
