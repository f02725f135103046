// The login's quality survey over visits written through the customer visits window.
#include "agenda/agendaprueba.h"
#include "agenda/frmVisita1.h"
#include "common/smtpprueba.h"
#include "common/ventanaprueba.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include "shell/ArchivoKRD.h"
#include "shell/frmLogin.h"
#include "shell/usuario_rapido.h"
#include <QApplication>
#include <QDateEdit>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>

class EncuestaVisitas : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        bd::DatosConexion d = bd::interpretarCadena(CadenaConexion);
        ASSERT_TRUE(krd::Escribir({d.proveedor, d.usuario, d.clave, d.servidor, d.catalogo}));
        config::escribir("SMTP/CertificadosCA", prueba::CertificadoPrueba());
        config::escribir("SMTP/ServidorHosting", "localhost");
        config::escribir("SMTP/CasillaExterna", "externa@qel.test");
        config::escribir("SMTP/ClaveExterna", "clave-ext");
        config::escribir("SMTP/CasillaCobranzas", "cobranzas@qel.test");
        sql("INSERT INTO Usuarios (User_Id, User_Nombre, User_Mail) VALUES (20, 'Ana', 'ana@qel.test')");
        sql(agendaprueba::InsertCliente(7, "Con Mail", "", "cliente@x.test"));
        sql(agendaprueba::InsertCliente(8, "Sin Mail", "", ""));
        sql(agendaprueba::InsertCliente(9, "Rechazado", "", "rechazo@x.test"));
        bd::Conexion c(CadenaConexion);
        ASSERT_TRUE(c.abrir());
        recepcion = prueba::usuarioRapido(c, "Recepcion", "r", 1, true);
    }
    bool iniciar(const QStringList& extra = {})
    {
        if (!srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "externa@qel.test:clave-ext"} + extra)) return false;
        config::escribir("SMTP/PuertoHosting", srv.puerto);
        return true;
    }
    // Adds a visit of yesterday for the customer through the window; cancels it when told.
    void agregarVisita(int cliente, bool cancelar)
    {
        ClienteActual = cliente;
        ui::fijarGuionModal([&](ui::Formulario* f) {
            auto* w = dynamic_cast<frmVisita1*>(f);
            if (!w) return;
            w->cmdAgrego->click();
            w->fecFecha->setDate(reloj::hoy().addDays(-1));
            dialogos.respuestas = {ui::vbNo};   // no notice
            w->cmdOk->click();
            if (cancelar) {
                w->grd1->MoveLast();
                dialogos.respuestas = {ui::vbYes, ui::vbNo};
                w->cmdVisCance->click();
            }
        });
        ui::Mostrar("frmVisita1", ui::Modo::Modal);
        ui::fijarGuionModal(nullptr);
        ClienteActual = 0;
    }
    // A login of the reception user; true when it reached the main window.
    bool ingresar()
    {
        frmLogin login;
        login.Form_Load();
        login.Form_Activate();
        for (int i = 0; i < login.cboUsuario->Rows(); ++i)
            if (login.cboUsuario->columna(i, 0).toInt() == recepcion) login.cboUsuario->setCurrentIndex(i);
        login.txtPassword->setText("r");
        login.cmdAceptar_Click();
        bool menu = false;
        for (QWidget* w : QApplication::topLevelWidgets()) menu |= w->objectName() == "mdiMenu" && w->isVisible();
        prueba::cerrarVentanas();
        return menu;
    }
    QList<int> marcadas()
    {
        QList<int> l;
        bd::RS rs = cn().consultar("SELECT Vis_Id FROM Visitas WHERE Vis_Envio = 1 ORDER BY Vis_Id");
        for (; rs && !rs->Eof(); rs->MoveNext()) l << rs->campo("Vis_Id").entero();
        return l;
    }

    prueba::ServidorSmtp srv;
    int recepcion = 0;
};

TEST_F(EncuestaVisitas, SoloLasVisitasQueCorrespondenYUnaVez)
{
    ASSERT_TRUE(iniciar());
    agregarVisita(7, false);
    const int buena = valor("SELECT max(Vis_Id) FROM Visitas").toInt();
    agregarVisita(7, true);    // cancelled
    agregarVisita(8, false);   // a customer without mail
    ASSERT_EQ(valor("SELECT count(*) FROM Visitas").toInt(), 3);
    EXPECT_EQ(valor("SELECT Vis_Estado FROM Visitas WHERE Vis_Id = " + QString::number(buena + 1)).toInt(), 4);

    ingresar();
    ASSERT_EQ(srv.recibidos(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(prueba::Cabecera(srv.mensaje(1), "To"), "cliente@x.test");
    EXPECT_EQ(marcadas(), QList<int>{buena});

    ingresar();
    EXPECT_EQ(srv.recibidos(), 1);
    EXPECT_EQ(marcadas(), QList<int>{buena});
}

// A customer's mailbox that takes no survey is not a server down: the mailbox the server refuses
// (550), one it refuses for now (450), a mail that is no address, and one of separators alone
// (the office's blind copy alone is no survey). Each is named in one box after the run, its visit
// stays unmarked, the other visits go and the user gets in; the next login tries them again,
// once each, and sends no survey twice.
TEST_F(EncuestaVisitas, UnaCasillaQueNoTomaLaEncuestaSeNombraYElIngresoSigue)
{
    ASSERT_TRUE(iniciar({"--reject", "rechazo@x.test", "--defer", "ocupado@x.test"}));
    config::escribir("Visitas/CopiaOculta", "calidad@qel.test");
    sql(agendaprueba::InsertCliente(12, "Sin Arroba", "", "juan.perez"));
    sql(agendaprueba::InsertCliente(13, "Separadores", "", " ; "));
    sql(agendaprueba::InsertCliente(14, "Ocupado", "", "ocupado@x.test"));
    QList<int> quedan;
    for (int cliente : {9, 12, 13, 14}) {
        agregarVisita(cliente, false);
        quedan << valor("SELECT max(Vis_Id) FROM Visitas").toInt();
    }
    agregarVisita(7, false);
    const int buena = valor("SELECT max(Vis_Id) FROM Visitas").toInt();
    dialogos.limpiar();

    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        dialogos.limpiar();
        EXPECT_TRUE(ingresar()) << dialogos.mensajes().join(" | ").toStdString();
        ASSERT_EQ(srv.recibidos(), 1) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(srv.mensaje(1)["rcpt_tos"].toArray().first().toString(), "cliente@x.test");
        EXPECT_EQ(marcadas(), QList<int>{buena});
        ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
        const QString caja = dialogos.ultimo();
        EXPECT_FALSE(caja.contains("Proceso abortado")) << caja.toStdString();
        EXPECT_TRUE(caja.startsWith("No se envió la encuesta de estas visitas")) << caja.toStdString();
        for (const char* nombrado : {"Cliente 9 - Rechazado: ", "rechazo@x.test (550 5.1.1 mailbox unavailable)",
                                     "Cliente 12 - Sin Arroba: ", "juan.perez", "Cliente 13 - Separadores: ",
                                     "Cliente 14 - Ocupado: ", "ocupado@x.test (450 4.2.1"})
            EXPECT_TRUE(caja.contains(nombrado)) << nombrado << "\n" << caja.toStdString();
        EXPECT_FALSE(caja.contains("Cliente 7 ")) << caja.toStdString();
    }
    for (int v : quedan) EXPECT_EQ(valor("SELECT Vis_Envio FROM Visitas WHERE Vis_Id = " + QString::number(v)).toInt(), 0);
}

// The office's blind copy alone is no survey: a visitor whose mailbox the server refuses stays
// unmarked, is named and the user gets in, and the copy does not get a survey nobody else got; a
// visitor with two mailboxes, one of them gone, gets it at the other and is marked.
TEST_F(EncuestaVisitas, LaCopiaOcultaSolaNoEsEncuesta)
{
    ASSERT_TRUE(iniciar({"--reject", "rechazo@x.test"}));
    config::escribir("Visitas/CopiaOculta", "calidad@qel.test");
    sql(agendaprueba::InsertCliente(10, "Dos Casillas", "", "rechazo@x.test; socio@x.test"));
    agregarVisita(10, false);
    const int dos = valor("SELECT max(Vis_Id) FROM Visitas").toInt();
    const auto rcpt = [&](int n) {
        QStringList l;
        for (const auto& v : srv.mensaje(n)["rcpt_tos"].toArray()) l << v.toString();
        return l;
    };
    dialogos.limpiar();
    ingresar();
    ASSERT_EQ(srv.recibidos(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(rcpt(1), (QStringList{"socio@x.test", "calidad@qel.test"}));
    EXPECT_EQ(marcadas(), QList<int>{dos});
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();

    agregarVisita(9, false);
    const int rechazada = valor("SELECT max(Vis_Id) FROM Visitas").toInt();
    ASSERT_NE(rechazada, dos);
    EXPECT_TRUE(ingresar()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(srv.recibidos(), 1);
    EXPECT_EQ(marcadas(), QList<int>{dos});
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se envió la encuesta de esta visita")) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(dialogos.ultimo().contains("rechazo@x.test")) << dialogos.ultimo().toStdString();
}

// A customer's accented domain, which the server takes in its xn-- form: the survey the customer
// received counts, the visit is marked and the next login does not send it again.
TEST_F(EncuestaVisitas, UnDominioConAcentoCuentaComoEnviada)
{
    ASSERT_TRUE(iniciar());
    sql(agendaprueba::InsertCliente(11, QString::fromUtf8("Estudio Martínez"), "", QString::fromUtf8("estudio@martínez.com.ar")));
    agregarVisita(11, false);
    const int visita = valor("SELECT max(Vis_Id) FROM Visitas").toInt();
    dialogos.limpiar();
    ingresar();
    ASSERT_EQ(srv.recibidos(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(srv.mensaje(1)["rcpt_tos"].toArray().first().toString(), "estudio@xn--martnez-bza.com.ar");
    EXPECT_EQ(marcadas(), QList<int>{visita});
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    ingresar();
    EXPECT_EQ(srv.recibidos(), 1);
}

// The server takes back no mark: the visit whose mailbox refused the survey could not be left
// unmarked, so the next login will not try it again. The box says so instead of promising
// another try; the user gets in.
TEST_F(EncuestaVisitas, UnaMarcaQueNoSePudoQuitarNoPrometeOtroIntento)
{
    ASSERT_TRUE(iniciar({"--reject", "rechazo@x.test"}));
    agregarVisita(9, false);
    const int visita = valor("SELECT max(Vis_Id) FROM Visitas").toInt();
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION estorbo() RETURNS trigger AS $$ BEGIN IF OLD.Vis_Envio = 1 AND NEW.Vis_Envio = 0 THEN "
            "RAISE EXCEPTION 'estorbo'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER tr_estorbo BEFORE UPDATE ON Visitas FOR EACH ROW EXECUTE FUNCTION estorbo()");
    } else {
        sql("CREATE TRIGGER tr_estorbo BEFORE UPDATE ON Visitas WHEN OLD.Vis_Envio = 1 AND NEW.Vis_Envio = 0 "
            "BEGIN SELECT RAISE(ABORT, 'estorbo'); END");
    }
    dialogos.limpiar();
    EXPECT_TRUE(ingresar()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(srv.recibidos(), 0);
    EXPECT_EQ(valor("SELECT Vis_Envio FROM Visitas WHERE Vis_Id = " + QString::number(visita)).toInt(), 1);
    ASSERT_EQ(dialogos.mostrados.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    const QString caja = dialogos.ultimo();
    EXPECT_TRUE(caja.contains("Cliente 9 - Rechazado: ")) << caja.toStdString();
    EXPECT_TRUE(caja.contains("rechazo@x.test")) << caja.toStdString();
    EXPECT_FALSE(caja.contains(QString::fromUtf8("Queda sin marcar"))) << caja.toStdString();
    EXPECT_TRUE(caja.contains(QString::fromUtf8("quedó marcada como enviada"))) << caja.toStdString();
    EXPECT_TRUE(caja.contains(QString::fromUtf8("no se intentará otra vez"))) << caja.toStdString();
}
