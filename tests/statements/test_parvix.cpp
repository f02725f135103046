// The update notice mailing: its list, its body, and its runs against a real SMTP server on
// loopback (implicit TLS, login) with the real mail log.
#include "correo_prueba.h"
#include "common/llenadoentransaccion.h"
#include "platform/config.h"
#include "platform/net/codificacion.h"
#include "platform/ui/grilla.h"
#include "statements/frmParvixMail.h"
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

class ParvixMail : public CorreoPrueba {
protected:
    void SetUp() override
    {
        CorreoPrueba::SetUp();
        if (HasFatalFailure()) return;
        for (const char* t : {"Usuarios (User_Id, User_Nombre) VALUES (1, 'admin')", "empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel')"})
            sql(QString("INSERT INTO ") + t);
    }
    void cliente(int cod, const QString& nombre, const QString& email, int estado = 1, int version = 2)
    {
        clienteConCorreo(cod, nombre, email, estado, version);
    }
    frmParvixMail* abrirParvix()
    {
        auto* w = prueba::requerir(dynamic_cast<frmParvixMail*>(abrir("frmParvixMail")), "frmParvixMail");
        esperar([this, w] { return w->grd1->Rows() > 0 || !dialogos.mostrados.isEmpty(); });
        return w;
    }
    // Eleven customers and the run paused after their eleven notices, its box answered; nullptr
    // (the failure told) when it does not get there.
    frmParvixMail* enPausaTrasOnceAvisos()
    {
        if (!srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "noreply@qel.test:cl4ve-nr"})) {
            ADD_FAILURE() << "el servidor SMTP no arrancó";
            return nullptr;
        }
        config::escribir("SMTP/PuertoPredeterminado", srv.puerto);
        config::escribir("Mailing/MilisegundosMinuto", 600000);
        for (int i = 1; i <= 11; ++i) cliente(i, QString("Cliente %1").arg(i, 2, 10, QChar('0')), QString("c%1@cli.test").arg(i));
        frmParvixMail* w = abrirParvix();
        if (w->grd1->Rows() != 12) {
            ADD_FAILURE() << "filas: " << w->grd1->Rows();
            return nullptr;
        }
        w->txtVersion->setText("5.2");
        dialogos.respuestas = {ui::vbYes};
        w->cmdSMTP->click();
        if (!esperar([w] { return w->corrida_->enPausa(); }) || srv.recibidos() != 11) {
            ADD_FAILURE() << "sin pausa tras once avisos: " << srv.recibidos();
            return nullptr;
        }
        dialogos.limpiar();
        return w;
    }
    static bool esperar(const std::function<bool()>& listo) { return correo_prueba::esperar(listo); }
    QStringList log() const
    {
        static const QRegularExpression sello("^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2}$");
        return correo_prueba::lineasLog(sello);
    }
    QStringList columna(frmParvixMail* w, const QString& col) const
    {
        QStringList l;
        for (int i = 0; i < w->grd1->Rows(); ++i) l << w->grd1->celda(i, col);
        return l;
    }

    prueba::ServidorSmtp srv;
};

// Active product customers with an address, by name, then the support row, all marked; a
// later activation keeps the user's marks; "&Buscar" with "Todos" brings in the cancelled.
TEST_F(ParvixMail, ListaAlAbrirYSoloConBuscar)
{
    cliente(1, "Beta", "beta@cli.test");
    cliente(2, "Alfa", "alfa@cli.test");
    cliente(3, "Baja", "baja@cli.test", 2);
    cliente(4, "Otra version", "otra@cli.test", 1, 1);
    cliente(5, "Sin mail", "");
    frmParvixMail* w = abrirParvix();
    EXPECT_EQ(columna(w, "Nombre"), (QStringList{"Alfa", "Beta", "Soporte"}));
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"1", "1", "1"}));
    EXPECT_EQ(w->grd1->filaTexto(2), "1\tSoporte\t0\tSoporte\tsoporte@qel.test");
    EXPECT_EQ(w->grd1->Caption(), "2 Clientes encontrados") << "Alfa and Beta; the support row is no customer";
    w->grd1->setCelda(0, "Mandar", "0");
    w->Form_Activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"0", "1", "1"}));
    w->cmdDesmarcar->click();
    EXPECT_EQ(w->cmdDesmarcar->text(), "Marcar Todos");
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"0", "0", "0"}));
    w->optEstado[0]->click();
    w->cmdBuscar->click();
    EXPECT_EQ(columna(w, "Nombre"), (QStringList{"Alfa", "Baja", "Beta", "Soporte"}));
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"1", "1", "1", "1"}));
}

TEST_F(ParvixMail, CuerpoYAsunto)
{
    const QString escritorio = frmParvixMail::Cuerpo("   ", false);
    const QString smtp = frmParvixMail::Cuerpo("Nota personal", true);
    EXPECT_TRUE(escritorio.startsWith("Estimado productor/a:\r\rLe sugerimos"));
    EXPECT_TRUE(escritorio.contains("nueva versión del Parvix Gestión\r\r\rEl proceso de Actualización"));
    EXPECT_TRUE(escritorio.contains("   Haga un clic en el botón 'Actualización' \r"));
    EXPECT_TRUE(escritorio.contains("\r  'ParvixSetup.exe'.\r"));
    EXPECT_FALSE(escritorio.contains('\n'));
    EXPECT_TRUE(smtp.contains("nueva version del Parvix Gestion\r\n\r\n\r\nNota personal\r\n\r\n\r\nEl proceso de Actualizacion"));
    EXPECT_TRUE(smtp.contains("   Haga un click en el boton 'Actualizacion' \r\n"));
    EXPECT_TRUE(smtp.contains("      Archivo 'ParvixSetup.exe' en la carpeta Parvix\\Instalar del\r\n"));
    EXPECT_TRUE(smtp.endsWith("Muchas Gracias\r\nEl equipo de Qel Rudodove\r\n"));
    EXPECT_FALSE(smtp.contains(QRegularExpression("[áéíóú]")));
    EXPECT_EQ(frmParvixMail::Asunto("5.2", "40", false), "[Qel] Nueva Versión Disponible (5.2)" + QString(40, ' ') + "40");
    EXPECT_EQ(frmParvixMail::Asunto("", "40", true), "[Qel] Nueva Version Disponible ()" + QString(40, ' ') + "40");
}

// Eleven customers and the support row through SMTP: the pause follows the 11th notice,
// before its log lines; the rest follows; the log closes with the count.
TEST_F(ParvixMail, EnvioSMTPPausaTrasOnce)
{
    ASSERT_TRUE(srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "noreply@qel.test:cl4ve-nr"}));
    config::escribir("SMTP/PuertoPredeterminado", srv.puerto);
    for (int i = 1; i <= 11; ++i) cliente(i, QString("Cliente %1").arg(i, 2, 10, QChar('0')), QString("c%1@cli.test").arg(i));
    frmParvixMail* w = abrirParvix();
    ASSERT_EQ(w->grd1->Rows(), 12);
    w->txtVersion->setText("5.2");
    w->txtEspera->setText("");
    dialogos.respuestas = {ui::vbYes};
    w->cmdSMTP->click();
    EXPECT_EQ(w->txtEspera->text(), "10");
    ASSERT_TRUE(esperar([w] { return w->corrida_->enPausa(); }));
    EXPECT_EQ(srv.recibidos(), 11);
    EXPECT_EQ(log().filter(QRegularExpression("^    Mail a:")).size(), 10);
    w->cmdBuscar->click();   // no search empties a running list
    EXPECT_EQ(w->grd1->Rows(), 12);
    ASSERT_TRUE(esperar([w] { return !w->enCurso(); }));
    EXPECT_EQ(dialogos.ultimo(), "Proceso finalizado");
    ASSERT_EQ(srv.recibidos(), 12);
    const QJsonObject m = srv.mensaje(1);
    EXPECT_EQ(prueba::Cabecera(m, "Subject"), "[Qel] Nueva Version Disponible (5.2)" + QString(40, ' ') + "1");
    EXPECT_TRUE(prueba::Cabecera(m, "From").contains("noreply@qel.test"));
    EXPECT_EQ(prueba::Cabecera(srv.mensaje(12), "To"), "soporte@qel.test");
    const QStringList l = log();
    EXPECT_EQ(l.mid(0, 2), (QStringList{"--------- Envio Inicializado ", "<ahora>"}));
    EXPECT_EQ(l.mid(l.size() - 3), (QStringList{"--------- Envio Finalizado ", "Mails enviados: 12", "<ahora>"}));
    EXPECT_EQ(l.filter(QRegularExpression("^    Mail a:")).size(), 12);
    EXPECT_EQ(w->grd1->Caption(), "12 clientes encontrados - 12 mails enviados");
}

// The customer's first address refused and the copy taken: the notice counts and the log's
// "Mail a:" names the address that took it; the refused one has its own status line.
TEST_F(ParvixMail, ElLogNombraSoloLaCasillaQueLoTomo)
{
    ASSERT_TRUE(srv.iniciar(prueba::OpcionesTls("implicit")
                            + QStringList{"--auth", "noreply@qel.test:cl4ve-nr", "--reject", "admnistracion@nandu.test"}));
    config::escribir("SMTP/PuertoPredeterminado", srv.puerto);
    cliente(1, "Nandu SRL", "admnistracion@nandu.test;contador@nandu.test");
    frmParvixMail* w = abrirParvix();
    ASSERT_EQ(w->grd1->Rows(), 2);
    w->txtVersion->setText("5.2");
    dialogos.respuestas = {ui::vbYes};
    w->cmdSMTP->click();
    ASSERT_TRUE(esperar([w] { return !w->enCurso(); }));
    ASSERT_EQ(srv.recibidos(), 2);
    const QStringList l = log();
    EXPECT_EQ(l.filter(QRegularExpression("^    Mail a:")),
              (QStringList{"    Mail a:contador@nandu.test", "    Mail a:soporte@qel.test"}))
        << l.join("|").toStdString();
    EXPECT_TRUE(l.contains("Destinatario rechazado por el servidor: admnistracion@nandu.test (550 5.1.1 mailbox unavailable)"))
        << l.join("|").toStdString();
    EXPECT_EQ(w->grd1->Caption(), "2 clientes encontrados - 2 mails enviados");
}

// The pause box is read as every typed number, on both routes.
TEST_F(ParvixMail, LaDemoraEsLaQueAceptoLaCaja)
{
    ASSERT_TRUE(srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "noreply@qel.test:cl4ve-nr"}));
    config::escribir("SMTP/PuertoPredeterminado", srv.puerto);
    config::escribir("Mailing/MilisegundosMinuto", 600000);
    cliente(1, "Cliente 01", "c1@cli.test");
    frmParvixMail* w = abrirParvix();
    w->txtVersion->setText("5.2");
    struct Caso { const char* espera; bool smtp; int minutos; };   // -1: refused
    const Caso casos[] = {{"12", true, 12}, {"1.000", true, 1000}, {"0.125", true, -1}, {"0.125", false, -1}, {"1,5", true, -1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.espera) + (c.smtp ? " smtp" : " escritorio"));
        w->txtEspera->setText(c.espera);
        w->corrida_->minutosPausa = -7;
        const int antes = srv.recibidos();
        dialogos.limpiar();
        dialogos.respuestas = {ui::vbYes};
        (c.smtp ? w->cmdSMTP : w->cmdEnviar)->click();
        if (c.minutos < 0) {
            EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8(PAUSA_INVALIDA));
            EXPECT_FALSE(w->enCurso());
            EXPECT_EQ(w->corrida_->minutosPausa, -7) << "no run started";
            EXPECT_EQ(srv.recibidos(), antes);
            continue;
        }
        EXPECT_EQ(w->corrida_->minutosPausa, c.minutos);
        ASSERT_TRUE(esperar([w] { return !w->enCurso(); }));
    }
}

// Through SMTP too, a blank version stops the run and the question defaults to No: a single
// click mails nobody.
TEST_F(ParvixMail, EnvioSMTPPideVersionYConfirmacion)
{
    ASSERT_TRUE(srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "noreply@qel.test:cl4ve-nr"}));
    config::escribir("SMTP/PuertoPredeterminado", srv.puerto);
    cliente(1, "Alfa", "alfa@cli.test");
    frmParvixMail* w = abrirParvix();
    ASSERT_EQ(w->grd1->Rows(), 2);
    w->cmdSMTP->click();
    EXPECT_EQ(dialogos.ultimo(), "Falta versión");
    w->txtVersion->setText("5.2");
    dialogos.limpiar();
    w->cmdSMTP->click();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.ultimo(), "Esta seguro de enviar mails de actualización?");
    EXPECT_TRUE(dialogos.mostrados[0].estilo & ui::vbDefaultButton2);
    EXPECT_FALSE(w->enCurso());
    QCoreApplication::processEvents();
    EXPECT_EQ(srv.recibidos(), 0);
    EXPECT_FALSE(QFileInfo::exists(mandomail::Ruta()));
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"1", "1"}));
}

// The desktop route: a blank version stops it; otherwise each marked row goes to the desktop
// with the accented subject and CR breaks, a refused hand-over is not counted, nothing is logged.
TEST_F(ParvixMail, EscritorioGuionado)
{
    cliente(40, "Alfa", "alfa@cli.test;copia@cli.test");
    frmParvixMail* w = abrirParvix();
    w->cmdEnviar->click();
    EXPECT_EQ(dialogos.ultimo(), "Falta versión");
    w->txtVersion->setText("5.2");
    dialogos.respuestas = {ui::vbYes};
    dialogos.respuestasCorreo = {true, false};
    w->cmdEnviar->click();
    ASSERT_TRUE(esperar([w] { return !w->enCurso(); }));
    ASSERT_EQ(dialogos.correosEscritorio.size(), 2);
    EXPECT_EQ(dialogos.correosEscritorio[0].para, "alfa@cli.test");
    EXPECT_EQ(dialogos.correosEscritorio[0].asunto, frmParvixMail::Asunto("5.2", "40", false));
    EXPECT_EQ(dialogos.correosEscritorio[0].cuerpo, frmParvixMail::Cuerpo("", false));
    EXPECT_EQ(dialogos.ultimo(), "Envío finalizado.\r\n\r\nSe enviaron 1 mails");
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"0", "1"}));
    EXPECT_FALSE(QFileInfo::exists(mandomail::Ruta()));
}

// Each notice goes to the address stored when its turn comes: corrected or emptied at another
// workstation after the list was read, the new one is used or the customer skipped.
TEST_F(ParvixMail, CadaTurnoTomaLaDireccionGuardada)
{
    ASSERT_TRUE(srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "noreply@qel.test:cl4ve-nr"}));
    config::escribir("SMTP/PuertoPredeterminado", srv.puerto);
    cliente(1, "Alfa", "alfa@cli.test");
    cliente(2, "Beta", "vieja@cli.test");
    cliente(3, "Gama", "gama@cli.test");
    frmParvixMail* w = abrirParvix();
    ASSERT_EQ(w->grd1->Rows(), 4);
    sql("UPDATE Clientes SET Cli_Email = 'nueva@cli.test' WHERE Cli_Cod = 2");
    sql("UPDATE Clientes SET Cli_Email = '' WHERE Cli_Cod = 3");
    w->txtVersion->setText("5.2");
    dialogos.respuestas = {ui::vbYes};
    w->cmdSMTP->click();
    ASSERT_TRUE(esperar([w] { return !w->enCurso(); }));

    QStringList para;
    for (int i = 1; i <= srv.recibidos(); ++i) para << prueba::Cabecera(srv.mensaje(i), "To");
    EXPECT_EQ(para, (QStringList{"alfa@cli.test", "nueva@cli.test", "soporte@qel.test"}));
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"0", "0", "1", "0"}));
    EXPECT_EQ(columna(w, "e-mail"), (QStringList{"alfa@cli.test", "nueva@cli.test", "", "soporte@qel.test"}));
    EXPECT_TRUE(w->txtEstado->toPlainText().contains("Fila 3: sin dirección de e-mail, no se envió"))
        << w->txtEstado->toPlainText().toStdString();
}

// Without the folder of the mail log the SMTP route sends nothing and says so before the first
// notice, as the statement mailing does.
TEST_F(ParvixMail, SinCarpetaDelLogNoEnviaYLoDice)
{
    ASSERT_TRUE(srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "noreply@qel.test:cl4ve-nr"}));
    config::escribir("SMTP/PuertoPredeterminado", srv.puerto);
    cliente(1, "Alfa", "alfa@cli.test");
    const QString unidad = QDir(carpeta()).filePath("sin-unidad-d");
    config::escribir("Unidades/D", unidad);
    frmParvixMail* w = abrirParvix();
    ASSERT_EQ(w->grd1->Rows(), 2);
    w->txtVersion->setText("5.2");
    dialogos.respuestas = {ui::vbYes};
    w->cmdSMTP->click();
    EXPECT_FALSE(w->enCurso());
    EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("No se pudo abrir el registro de envíos ") + unidad
                                     + QString::fromUtf8("/MandoMail.txt.\r\nNo se envió ningún mail."));
    QCoreApplication::processEvents();
    EXPECT_EQ(srv.recibidos(), 0);
    EXPECT_EQ(columna(w, "Mandar"), (QStringList{"1", "1"}));
}

// A fill that holds the workstation's transaction (the RapiPago booking) while the run pauses
// after its eleventh notice: the pause's end comes inside the fill and waits for its end, with
// no notice, log line or box meanwhile; then the run goes on to the last row.
TEST_F(ParvixMail, LaCorridaEsperaElFinDeLaTransaccionDelPuesto)
{
    frmParvixMail* w = enPausaTrasOnceAvisos();
    ASSERT_TRUE(w);
    const rapipago::Imputacion r = prueba::ImputarRapipagoCon(1, [&] {
        correo_prueba::TerminarPausa(w->corrida_);
        EXPECT_TRUE(prueba::EsperarPasoRetenido());
        EXPECT_EQ(srv.recibidos(), 11);
        EXPECT_EQ(log().filter(QRegularExpression("^    Mail a:")).size(), 10);
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
        EXPECT_TRUE(w->enCurso());
    });
    EXPECT_EQ(r.estado, rapipago::Imputacion::Hecho) << r.Error.toStdString();
    ASSERT_TRUE(esperar([w] { return !w->enCurso(); }));
    EXPECT_EQ(srv.recibidos(), 12);
    EXPECT_EQ(log().filter(QRegularExpression("^    Mail a:")).size(), 12);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Proceso finalizado"});
}

// The window closed while the pause's end after the eleventh notice waits for a fill (a close the
// window system sends comes then): nothing is written or shown inside the fill's transaction;
// once it ends the eleventh notice's log lines and the run's end are written, and the window goes.
TEST_F(ParvixMail, CerradaConLaPausaRetenidaEscribeElUltimoEnvioAlTerminarLaTransaccion)
{
    QPointer<frmParvixMail> w = enPausaTrasOnceAvisos();
    ASSERT_TRUE(w);
    int lineas = 0;
    const rapipago::Imputacion r = prueba::ImputarRapipagoCon(1, [&] {
        correo_prueba::TerminarPausa(w->corrida_);
        EXPECT_TRUE(prueba::EsperarPasoRetenido());
        lineas = log().size();
        EXPECT_FALSE(w->Unload()) << "the run ends before the window goes";
        EXPECT_EQ(log().size(), lineas) << "the log written inside the fill";
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
    });
    EXPECT_EQ(r.estado, rapipago::Imputacion::Hecho) << r.Error.toStdString();
    ASSERT_TRUE(esperar([&] { return w.isNull() || !w->isVisible(); }));
    EXPECT_EQ(srv.recibidos(), 11);
    EXPECT_EQ(log().filter(QRegularExpression("^    Mail a:")).size(), 11);
    EXPECT_EQ(log().filter("Envio Finalizado").size(), 1);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Proceso finalizado"});
    EXPECT_EQ(ui::PasosRetenidos(), 0);
}
