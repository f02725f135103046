// The cloud account window through its controls.
#include "common/bloqueoretenido.h"
#include "common/cajasinbloqueo.h"
#include "common/escrituraretenida.h"
#include "common/grabacionimposible.h"
#include "common/servidorcaido.h"
#include "common/ventanaprueba.h"
#include "renewals/nubeprueba.h"
#include "platform/fechas.h"
#include "platform/reloj.h"
#include "renewals/frmNube.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <functional>

class NubeVentana : public prueba::NubePrueba {
protected:
    static void completar(frmNube* w)
    {
        w->txtCatalogo->setText("Qel_5");
        w->txtServidor->setText("10.0.0.5");
        w->txtFTP->setText("ftp.qel.ar");
        w->txtFTPUser->setText("usuario");
        w->txtFTPPass->setText("claveftp");
    }
    void cuenta(int cliente, const QString& login, int puerto = 0)
    {
        ASSERT_TRUE(cn().ejecutar(
            "INSERT INTO Nube (Nube_Cliente, Nube_Catalogo, Nube_Servidor, Nube_FTP, Nube_FTPUser, Nube_FTPPass, Nube_Login,"
            " Nube_Pass, Nube_Puerto, Nube_FecCrea) VALUES (?, 'Cat', 'srv', 'ftp', 'u', 'p', ?, 'clave', ?, ?)",
            {bd::pEntero("c", cliente), bd::pTexto("l", 15, login), bd::pEntero("p", puerto),
             bd::pFecha("f", QDateTime(QDate(2025, 5, 6), QTime(0, 0)))}));
    }
};

// A customer without account: empty, adding; the checks in their order; a blank port is 0;
// the new row keeps the unset start date; a blank login stores no web password.
TEST_F(NubeVentana, AltaConSusControles)
{
    const bool cerrada = conVentana(70000, [&](frmNube* w) {
        EXPECT_EQ(w->Label2->text(), "No hay registro");
        EXPECT_EQ(w->cmdGrabar->text(), "Grabar");
        EXPECT_FALSE(w->cmdPuesta->isEnabled());
        EXPECT_FALSE(w->fecInicio->isEnabled());
        EXPECT_TRUE(w->enAlta());
        struct Paso { QLineEdit* caja; const char* texto; const char* mensaje; } pasos[] = {
            {w->txtCatalogo, "Qel_70000", "Debe ingresar un catalogo"},
            {w->txtServidor, "10.0.0.7", "Debe ingresar un Servidor"},
            {w->txtFTP, "ftp.qel.ar", "Debe ingresar un FTP"},
            {w->txtFTPUser, "usuario", "Debe ingresar un Usuario de FTP"},
            {w->txtFTPPass, "  ", "Debe ingresar una contraseña para FTP"},
        };
        for (const auto& p : pasos) {
            dialogos.limpiar();
            w->cmdGrabar->click();
            EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8(p.mensaje));
            p.caja->setText(QString::fromUtf8(p.texto));
        }
        w->txtFTPPass->setText("claveftp");
        w->txtPass->setText("queda fuera");  // no login: no web password
        w->txtObs->setPlainText("línea 1\nlínea 2");
        w->fecCrea->setDate(QDate(2026, 12, 1));
        dialogos.limpiar();
        w->cmdGrabar->click();
        EXPECT_EQ(dialogos.ultimo(), "Grabado OK");
    });
    EXPECT_TRUE(cerrada);
    bd::RS rs = cn().consultar("SELECT * FROM Nube");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("Nube_Cliente").entero(), 70000);
    EXPECT_EQ(rs->campo("Nube_Puerto").entero(), 0);
    EXPECT_EQ(rs->campo("Nube_Pass").texto(), "");
    EXPECT_EQ(rs->campo("Nube_Obs").texto(), QString::fromUtf8("línea 1\nlínea 2"));
    EXPECT_EQ(rs->campo("Nube_FecInicio").fechaHora(), FechaCero());
    EXPECT_EQ(rs->campo("Nube_FecCrea").fechaHora(), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    EXPECT_EQ(ClienteActual, 0);
}

// Ports: a blank one becomes "0"; one that is not a whole number 0..2147483647 is refused
// with the focus on it; a saved 0 shows an empty box next time.
TEST_F(NubeVentana, Puerto)
{
    for (const char* malo : {"abc", "-1", "2147483648", "1 OR 1=1"}) {
        SCOPED_TRACE(malo);
        conVentana(5, [&](frmNube* w) {
            completar(w);
            w->txtPuerto->setText(malo);
            dialogos.limpiar();
            w->cmdGrabar->click();
            EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("El PUERTO debe ser numérico"));
        });
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Nube").toInt(), 0);
    cuenta(5, "", 0);
    conVentana(5, [&](frmNube* w) {
        EXPECT_EQ(w->txtPuerto->text(), "");
        w->txtPuerto->setText("2147483647");
        w->cmdGrabar->click();
    });
    EXPECT_EQ(valor("SELECT Nube_Puerto FROM Nube").toLongLong(), 2147483647);
}

// One account: loaded and updated in place; a login held by another customer (one with an
// apostrophe as well) is refused; a login kept as loaded is not looked up; "Puesta en
// Servicio" then "Actualizar" stores today at midnight.
TEST_F(NubeVentana, EdicionYLoginUnico)
{
    cuenta(5, "mio", 1433);
    cuenta(6, "o'brien");
    cuenta(7, "otro");
    conVentana(5, [&](frmNube* w) {
        EXPECT_FALSE(w->enAlta());
        EXPECT_EQ(w->cmdGrabar->text(), "Actualizar");
        EXPECT_EQ(w->txtPuerto->text(), "1433");
        EXPECT_EQ(w->txtLogin->text(), "mio");
        EXPECT_TRUE(w->cmdPuesta->isEnabled());
        for (const char* tomado : {"o'brien", "OTRO"}) {
            dialogos.limpiar();
            w->txtLogin->setText(tomado);
            w->cmdGrabar->click();
            EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("Ese LOGIN ya está en uso")) << tomado;
        }
        // its own login in other letters is still its own
        w->txtLogin->setText("MIO");
        w->cmdGrabar->click();
        EXPECT_EQ(dialogos.ultimo(), "Grabado OK");
    });
    EXPECT_EQ(valor("SELECT Nube_Login FROM Nube WHERE Nube_Cliente = 5").toString(), "MIO");
    conVentana(5, [&](frmNube* w) {
        w->txtLogin->setText(" mio ");
        w->txtPass->clear();
        dialogos.limpiar();
        w->cmdGrabar->click();
        EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8("Debe ingresar una contraseña WEB"));
        w->txtPass->setText("nueva");
        w->txtLogin->setText("libre'");
        w->cmdPuesta->click();
        EXPECT_TRUE(w->fecInicio->isEnabled());
        dialogos.limpiar();
        w->cmdGrabar->click();
        EXPECT_EQ(dialogos.ultimo(), "Grabado OK");
    });
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Nube").toInt(), 3);
    EXPECT_EQ(valor("SELECT Nube_Login FROM Nube WHERE Nube_Cliente = 5").toString(), "libre'");
    EXPECT_EQ(valor("SELECT Nube_Login FROM Nube WHERE Nube_Cliente = 6").toString(), "o'brien");
    bd::RS rs = cn().consultar("SELECT Nube_FecInicio, Nube_Pass FROM Nube WHERE Nube_Cliente = 5");
    ASSERT_TRUE(rs);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("Nube_FecInicio").fechaHora(), QDateTime(reloj::hoy(), QTime(0, 0)));
    EXPECT_EQ(rs->campo("Nube_Pass").texto(), "nueva");
}

// An account both workstations changed in the same field, the login changed too: the refusal
// is told with the save's transaction ended, so that while its box is up another workstation
// saves the account, and a login, at once.
TEST_F(NubeVentana, LaNegativaSeDiceSinRetenerLaCuenta)
{
    cuenta(5, "mio", 1433);
    QStringList otro{"UPDATE Nube SET Nube_Obs = 'Cambio de plan' WHERE Nube_Cliente = 5"};
    if (prueba::usaPostgres()) otro << "SELECT pg_advisory_xact_lock(4212, 0)";
    conVentana(5, [&](frmNube* w) {
        sql("UPDATE Nube SET Nube_Servidor = '10.0.0.9' WHERE Nube_Cliente = 5");
        w->txtServidor->setText("10.0.0.5");
        w->txtLogin->setText("lumbra");
        prueba::CajasConOtroPuesto cajas(otro);
        w->cmdGrabar->click();
        EXPECT_EQ(cajas.mensajes(), QStringList{marco::textoCambiadaPorOtro});
        EXPECT_EQ(cajas.otroPuesto, QStringList{QString()});
    });
    EXPECT_EQ(valor("SELECT Nube_Servidor FROM Nube WHERE Nube_Cliente = 5").toString(), "10.0.0.9");
    EXPECT_EQ(valor("SELECT Nube_Login FROM Nube WHERE Nube_Cliente = 5").toString(), "mio");
}

// A save that cannot begin: SQLite's write lock kept by another workstation past the wait, or
// the server out of reach. The window says so once, in the database's words, stays open with
// what was typed, and nothing is stored.
TEST_F(NubeVentana, UnaGrabacionQueNoPuedeEmpezarDiceElPorQue)
{
    cuenta(5, "mio", 1433);
    prueba::GrabacionImposible imposible;
    ASSERT_TRUE(imposible.preparada());
    const bool cerrada = conVentana(5, [&](frmNube* w) {
        w->txtServidor->setText("10.0.0.9");
        ASSERT_TRUE(imposible.impedir());
        dialogos.limpiar();
        w->cmdGrabar->click();
        imposible.comprobar(dialogos.mensajes(), "No se grabó la cuenta NUBE.");
        EXPECT_EQ(w->txtServidor->text(), "10.0.0.9");
    });
    EXPECT_FALSE(cerrada);
    imposible.terminar();
    EXPECT_EQ(valor("SELECT Nube_Servidor FROM Nube WHERE Nube_Cliente = 5").toString(), "srv");
}

// Blanks around a login are no part of it: a login typed with them is compared and stored
// without them, also against a login stored before with a trailing blank.
TEST_F(NubeVentana, LoginSinBlancosAlrededor)
{
    cuenta(5, QString::fromUtf8("josé"));
    cuenta(6, "pepe ");
    const struct { const char* tipeado; const char* mensaje; } casos[] = {
        {"josé ", "Ese LOGIN ya está en uso"},
        {"  José", "Ese LOGIN ya está en uso"},
        {"pepe", "Ese LOGIN ya está en uso"},
        {" pepe  ", "Ese LOGIN ya está en uso"},
        {"  maría.gómez ", "Grabado OK"},
    };
    for (const auto& c : casos) {
        conVentana(7, [&](frmNube* w) {
            completar(w);
            w->txtLogin->setText(QString::fromUtf8(c.tipeado));
            w->txtPass->setText("clave7");
            dialogos.limpiar();
            w->cmdGrabar->click();
            EXPECT_EQ(dialogos.ultimo(), QString::fromUtf8(c.mensaje)) << c.tipeado;
        });
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Nube WHERE Nube_Cliente = 7").toInt(), 1);
    EXPECT_EQ(valor("SELECT Nube_Login FROM Nube WHERE Nube_Cliente = 7").toString(), QString::fromUtf8("maría.gómez"));
    // the stored login, loaded again, is its own
    const bool cerrada = conVentana(7, [&](frmNube* w) {
        EXPECT_EQ(w->txtLogin->text(), QString::fromUtf8("maría.gómez"));
        w->txtLogin->setText(QString::fromUtf8("maría.gómez "));
        dialogos.limpiar();
        w->cmdGrabar->click();
        EXPECT_EQ(dialogos.ultimo(), "Grabado OK");
    });
    EXPECT_TRUE(cerrada);
    EXPECT_EQ(valor("SELECT Nube_Login FROM Nube WHERE Nube_Cliente = 7").toString(), QString::fromUtf8("maría.gómez"));
}

// Two accounts: the critical message stays and nothing can be added. A failed login lookup
// stops the save.
TEST_F(NubeVentana, DosCuentasYConsultaFallida)
{
    cuenta(5, "a");
    cuenta(5, "b");
    conVentana(5, [&](frmNube* w) {
        EXPECT_EQ(dialogos.ultimo(), "Hay 2 registros NUBE para ese cliente");
        EXPECT_EQ(dialogos.mostrados.last().estilo & 0x70, ui::vbCritical);
        EXPECT_FALSE(w->cmdGrabar->isEnabled());
        EXPECT_EQ(w->txtCatalogo->text(), "");
        completar(w);
        w->cmdGrabar->click();
    });
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Nube").toInt(), 2);

    // the account cannot be read: said so, and no save that could add a second account
    sql("ALTER TABLE Nube RENAME TO NubeAparte");
    dialogos.limpiar();
    const bool cerrada = conVentana(5, [&](frmNube* w) {
        EXPECT_EQ(w->Label2->text(), "No se pudo leer la cuenta");
        ASSERT_EQ(dialogos.mensajes().size(), 1);
        EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo leer la cuenta NUBE del cliente")) << dialogos.ultimo().toStdString();
        EXPECT_EQ(dialogos.mostrados.last().estilo & 0x70, ui::vbExclamation);
        EXPECT_FALSE(w->cmdGrabar->isEnabled());
        EXPECT_FALSE(w->cmdPuesta->isEnabled());
        completar(w);
        sql("ALTER TABLE NubeAparte RENAME TO Nube");
        w->cmdGrabar->click();
    });
    EXPECT_FALSE(cerrada);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Nube WHERE Nube_Cliente = 5").toInt(), 2);

    // the login lookup fails at the save: nothing is stored
    conVentana(9, [&](frmNube* w) {
        EXPECT_EQ(w->Label2->text(), "No hay registro");
        completar(w);
        w->txtLogin->setText("nuevo");
        w->txtPass->setText("clave");
        sql("ALTER TABLE Nube RENAME TO NubeAparte");
        dialogos.limpiar();
        w->cmdGrabar->click();
        ASSERT_EQ(dialogos.mensajes().size(), 1);
        EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo verificar"));
        EXPECT_TRUE(w->cmdGrabar->isEnabled());
        sql("ALTER TABLE NubeAparte RENAME TO Nube");
    });
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Nube WHERE Nube_Cliente = 9").toInt(), 0);
}

// Another workstation (the test's own connection) gives the customer an account while this
// window, opened with none, is being filled: Grabar does not add a second one, says why, and
// leaves the typed data in the window.
TEST_F(NubeVentana, AltaCuandoOtroPuestoYaGraboLaCuenta)
{
    const bool cerrada = conVentana(70001, [&](frmNube* w) {
        EXPECT_EQ(w->Label2->text(), "No hay registro");
        completar(w);
        w->txtLogin->setText("qel70001");
        w->txtPass->setText("clave1");
        cuenta(70001, "otro70001", 1433);
        dialogos.limpiar();
        w->cmdGrabar->click();
        EXPECT_EQ(dialogos.mensajes(),
                  QStringList{"El cliente 70001 ya tiene una cuenta NUBE: otro puesto la grabó mientras esta ventana estaba "
                              "abierta. No se grabó otra; vuelva a abrir la ventana para verla."});
        EXPECT_EQ(w->txtCatalogo->text(), "Qel_5");
        EXPECT_EQ(w->txtLogin->text(), "qel70001");
    });
    EXPECT_FALSE(cerrada);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Nube").toInt(), 1);
    EXPECT_EQ(valor("SELECT Nube_Login || ':' || Nube_Catalogo || ':' || Nube_Puerto FROM Nube WHERE Nube_Cliente = 70001")
                  .toString(),
              "otro70001:Cat:1433");

    // opened again, it shows that account, and a new customer still gets its first one
    conVentana(70001, [&](frmNube* w) { EXPECT_EQ(w->txtLogin->text(), "otro70001"); });
    EXPECT_TRUE(conVentana(70002, [&](frmNube* w) {
        completar(w);
        w->cmdGrabar->click();
    }));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Nube WHERE Nube_Cliente = 70002").toInt(), 1);
}

// The three passwords show as dots until their own "Mostrar" is ticked; what is stored is the
// text typed.
TEST_F(NubeVentana, ClavesEnmascaradas)
{
    cuenta(5, "web5");
    conVentana(5, [&](frmNube* w) {
        const struct { QLineEdit* caja; QCheckBox* mostrar; const char* valor; } claves[] = {
            {w->txtPWDAdmin, w->chkMostrarPWDAdmin, ""},
            {w->txtFTPPass, w->chkMostrarFTPPass, "p"},
            {w->txtPass, w->chkMostrarPass, "clave"},
        };
        for (const auto& c : claves) {
            SCOPED_TRACE(c.caja->objectName().toStdString());
            EXPECT_EQ(c.caja->echoMode(), QLineEdit::Password);
            EXPECT_EQ(c.caja->text(), c.valor);
            EXPECT_EQ(c.mostrar->text(), "Mostrar");
            EXPECT_FALSE(c.mostrar->isChecked());
            c.mostrar->click();
            EXPECT_EQ(c.caja->echoMode(), QLineEdit::Normal);
            for (const auto& otra : claves)
                if (otra.caja != c.caja) EXPECT_EQ(otra.caja->echoMode(), otra.mostrar->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
            c.mostrar->click();
            EXPECT_EQ(c.caja->echoMode(), QLineEdit::Password);
        }
        w->txtPWDAdmin->setText("Adm!n 9");
        w->txtFTPPass->setText("ftp#2");
        w->txtPass->setText("web$3");
        w->cmdGrabar->click();
    });
    bd::RS rs = cn().consultar("SELECT Nube_PWDAdmin, Nube_FTPPass, Nube_Pass FROM Nube");
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    EXPECT_EQ(rs->campo("Nube_PWDAdmin").texto(), "Adm!n 9");
    EXPECT_EQ(rs->campo("Nube_FTPPass").texto(), "ftp#2");
    EXPECT_EQ(rs->campo("Nube_Pass").texto(), "web$3");
}

// Leaving the server box fills a blank file-transfer host, never a typed one.
TEST_F(NubeVentana, ServidorCopiaAlFtp)
{
    conVentana(5, [&](frmNube* w) {
        w->txtServidor->setText("10.1.1.1");
        w->txtServidor_LostFocus();
        EXPECT_EQ(w->txtFTP->text(), "10.1.1.1");
        w->txtServidor->setText("10.2.2.2");
        w->txtServidor_LostFocus();
        EXPECT_EQ(w->txtFTP->text(), "10.1.1.1");
        w->txtFTP->clear();
        w->txtServidor->setText("  ");
        w->txtServidor_LostFocus();
        EXPECT_EQ(w->txtFTP->text(), "");
    });
}

// Two customers' accounts given one web login at two workstations: the other's save (stored
// already, or still being written under the turn every save of a login takes) comes first.
// This window's save, adding or changing an account, waits for it and is refused in words,
// with what was typed kept and the save still at hand: the login stays with one account.
TEST_F(NubeVentana, UnLoginParaUnaSolaCuentaEntreDosPuestos)
{
    struct Caso { const char* nombre; bool alta; bool retenida; };
    const Caso casos[] = {
        {"alta, el otro ya grabó", true, false},
        {"alta, el otro está grabando", true, true},
        {"cambio, el otro ya grabó", false, false},
        {"cambio, el otro está grabando", false, true},
    };
    const auto delOtro = [](bd::Conexion& c) {
        return clsNube::TomarTurnoDeLogins(c)
            && c.ejecutar("INSERT INTO Nube (Nube_Cliente, Nube_Catalogo, Nube_Servidor, Nube_FTP, Nube_FTPUser, Nube_FTPPass, "
                          "Nube_Login, Nube_Pass, Nube_Puerto) VALUES (70002, 'Qel_70002', '10.0.0.8', 'ftp.qel.ar', 'u2', "
                          "'p2', 'Josefa', 'clave2', 0)");
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM Nube");
        if (!c.alta) cuenta(70001, "viejo70001", 1433);
        const bool cerrada = conVentana(70001, [&](frmNube* w) {
            ASSERT_EQ(w->enAlta(), c.alta);
            if (c.alta) completar(w);
            w->txtLogin->setText(" josefa ");
            w->txtPass->setText("clave1");
            std::unique_ptr<prueba::EscrituraRetenida> otro;
            if (c.retenida) {
                otro = std::make_unique<prueba::EscrituraRetenida>(delOtro);
                ASSERT_TRUE(otro->escrita()) << otro->error().toStdString();
            } else {
                ASSERT_TRUE(delOtro(cn()));
            }
            dialogos.limpiar();
            w->cmdGrabar->click();
            if (otro) EXPECT_TRUE(otro->terminar()) << "la grabación no esperó al otro puesto";
            EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("Ese LOGIN ya está en uso")});
            EXPECT_TRUE(w->cmdGrabar->isEnabled());
            EXPECT_EQ(w->txtLogin->text(), " josefa ");
        });
        EXPECT_FALSE(cerrada);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Nube WHERE Nube_Login LIKE 'josefa'").toInt(), 1);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Nube WHERE Nube_Cliente = 70002").toInt(), 1);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Nube WHERE Nube_Cliente = 70001").toInt(), c.alta ? 0 : 1);
        if (!c.alta) EXPECT_EQ(valor("SELECT Nube_Login FROM Nube WHERE Nube_Cliente = 70001").toString(), "viejo70001");
    }
}
