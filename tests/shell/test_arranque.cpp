/*
 * Exercises startup from the connection file to the open main menu: the connection text built from
 * the file's lines, the settings window, login by hand or from a file, and the visit surveys
 * mailed while a reception user logs in. A typical test creates users, writes the connection file
 * with escribirKRD, then runs the login's Form_Load and Form_Activate, chooses a user, presses
 * accept and asks menuAbierto for the outcome. The file has to be in place before Form_Load, which
 * reads it. The globals CadenaConexion and IdUsuario carry state between the windows and the
 * tests, while dialogos and terminado record the messages shown and the requests to end the
 * program.
 */
#include "common/ventanaprueba.h"
#include "common/smtpprueba.h"
#include "shell/usuario_rapido.h"
#include <QJsonArray>
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include <QApplication>
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "platform/ui/grilla.h"
#include "shell/ArchivoKRD.h"
#include "shell/Todo.h"
#include "shell/cQueryReg.h"
#include "shell/clsUsuario.h"
#include "shell/frmConfiguracion.h"
#include "shell/frmLogin.h"
#include "shell/globales.h"
#include "shell/mdiMenu.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

using namespace prueba;

namespace {

// KRD.txt lines that lead to the test's database.
void escribirKRD()
{
    // Takes the running test's own connection string apart and puts it back in the file's line
    // order: provider, user, password, server, catalogue. A failed ASSERT returns from this helper
    // only, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    bd::DatosConexion d = bd::interpretarCadena(CadenaConexion);
    ASSERT_TRUE(krd::Escribir({d.proveedor, d.usuario, d.clave, d.servidor, d.catalogo}));
}

// Returns the new user's code, which the tests compare with IdUsuario or write into the automatic
// login file. With recep set, that user's login also sends the pending visit surveys.
int crearUsuario(const QString& nombre, const QString& clave, bool recep = false)
{
    bd::Conexion c(CadenaConexion);
    EXPECT_TRUE(c.abrir());
    return usuarioRapido(c, nombre, clave, 1, recep);
}

// The tests hold no pointer to the menu, so it is looked for among the application's top-level
// windows. A hidden menu does not count; null means that the login did not get through.
mdiMenu* menuAbierto()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = dynamic_cast<mdiMenu*>(w); m && m->isVisible()) return m;
    return nullptr;
}

} // namespace

TEST(PuroArranque, CadenaDeConexionSegunLasLineas)
{
    struct Caso { QStringList l; QString esperado; };
    // Blank parts drop out, but kept ones are not trimmed: in the third row the two-space password
    // disappears like an empty one, while " qel " and " base " keep their spaces. The first row
    // has neither user nor password and carries "Persist Security Info=False" instead.
    const Caso casos[] = {
        {{"SQLite", "", "", "/datos", "qel"}, "Provider=SQLite;Data Source=/datos;Persist Security Info=False;Initial Catalog=qel"},
        {{"PostgreSQL", "qel", "x", "srv", ""}, "Provider=PostgreSQL;Data Source=srv;User Id=qel;Password=x"},
        {{"PostgreSQL", " qel ", "  ", " srv ", " base "}, "Provider=PostgreSQL;Data Source= srv ;User Id= qel ;Initial Catalog= base "},
    };
    for (const Caso& c : casos) EXPECT_EQ(krd::ArmarCadena(c.l[0], c.l[1], c.l[2], c.l[3], c.l[4]), c.esperado);
}

class Arranque : public VentanaPrueba {
protected:
    // Chooses the user of that code in the login's list.
    static void elegir(frmLogin& login, int id)
    {
        // Column 0 of the list holds the user's code, so the choice does not depend on the row
        // order. Changing the current row is what makes the login set IdUsuario.
        for (int i = 0; i < login.cboUsuario->Rows(); ++i)
            if (login.cboUsuario->columna(i, 0).toInt() == id) login.cboUsuario->setCurrentIndex(i);
        // Catches a code that is not in the list, since the loop would then leave the earlier
        // choice in place. It ends only this helper, hence the ASSERT_NO_FATAL_FAILURE around the
        // calls.
        ASSERT_EQ(IdUsuario, id);
    }
    // A visit of customer 7 some days ago, programmed or done, not surveyed yet.
    void visita(int diasAtras, const QString& hora)
    {
        // The date counts back from the program's own clock, so the visit stays within the
        // surveyed days whenever the test runs. The final 0 marks it as not surveyed.
        sql("INSERT INTO Visitas (Vis_Cliente, Vis_Fecha, Vis_Estado, Vis_Hora, Vis_Envio) VALUES (7, "
            + bd::Fecha(reloj::hoy().addDays(-diasAtras)) + ", 2, '" + hora + "', 0)");
    }
};

TEST_F(Arranque, SinArchivoDeConfiguracionAbreLaVentanaDeConfiguracion)
{
    QStringList abiertas;
    // The script stands in for the person at a modal window. It only notes the window's name and
    // saves nothing, so the connection file is still missing when the login goes on.
    ui::fijarGuionModal([&](ui::Formulario* f) { abiertas << f->objectName(); });
    // Form_Load works on the global connection string, so the test's own is kept here and put back
    // at the end.
    QString cadena = CadenaConexion;
    frmLogin login;
    login.Form_Load();
    // the settings window first, again for the missing server, and after the failed test connection
    ASSERT_GE(abiertas.size(), 2);
    EXPECT_EQ(abiertas.first(), "frmConfiguracion");
    EXPECT_TRUE(dialogos.mensajes().contains("No se puede establecer una comunicacion con la Base de Datos"));
    EXPECT_FALSE(QFile::exists(krd::Ruta())); // Volver writes nothing
    CadenaConexion = cadena;
}

TEST_F(Arranque, ConfiguracionValidaEnOrdenYGrabaCincoLineasSoloParaElDueno)
{
    frmConfiguracion f;
    f.Form_Load();
    EXPECT_EQ(f.txtUsuario->text(), "qel");
    // A single space counts as empty. The user is empty too, so the message about the provider
    // also shows which field is checked first.
    f.txtProveedor->setText(" ");
    f.txtUsuario->clear();
    f.cmdGrabar_Click();
    EXPECT_EQ(dialogos.ultimo(), "Debe indicar un 'Proveedor'");
    f.txtProveedor->setText("SQLite");
    f.txtUsuario->setText(" qel ");
    f.txtPassword->clear();
    f.txtServidor->setText(carpeta());
    f.txtCatalogo->clear();
    f.cmdGrabar_Click();
    // The password was just emptied as well, yet the complaint is about the catalogue: a blank
    // password is accepted.
    EXPECT_EQ(dialogos.ultimo(), "Debe indicar un 'Catalogo'");
    f.txtCatalogo->setText("otra");
    f.cmdGrabar_Click();
    // Only the third press passes the checks, so the program has been asked to end exactly once.
    EXPECT_EQ(terminado, 1);
    QFile k(krd::Ruta());
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    // Values are saved as typed, spaces included. The empty password still takes a line of its
    // own, which keeps the server on the fourth line and the catalogue on the fifth.
    EXPECT_EQ(k.readAll(), QByteArray("SQLite\r\n qel \r\n\r\n" + carpeta().toLatin1() + "\r\notra\r\n"));
    // The file holds the database password as plain text, so neither the group nor other users may
    // read it.
    EXPECT_EQ(QFile::permissions(krd::Ruta()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

TEST_F(Arranque, LoginConClaveCorrectaAbreElMenuYConIncorrectaAvisa)
{
    // Having a master password in the settings is what adds the built-in entry to the login's
    // list: one user plus that entry gives the two rows expected below.
    config::escribir("Seguridad/ClaveMaestra", "maestra");
    int id = crearUsuario("Ana", "Secreto1");
    ASSERT_NO_FATAL_FAILURE(escribirKRD());
    frmLogin login;
    login.Form_Load();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    login.Form_Activate();
    ASSERT_EQ(login.cboUsuario->Rows(), 2);
    EXPECT_EQ(login.cboUsuario->columna(1, 1), "MasterQel");
    EXPECT_TRUE(login.cboUsuario->columna(0, 2).isEmpty()); // no password in the list

    // the built-in entry never logs in
    login.cboUsuario->setCurrentIndex(1);
    login.cmdAceptar_Click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty());

    login.cboUsuario->setCurrentIndex(0);
    EXPECT_EQ(IdUsuario, id);
    // Differs from the stored password only in the first letter's case, so the comparison has to
    // respect case.
    login.txtPassword->setText("secreto1");
    login.cmdAceptar_Click();
    EXPECT_EQ(dialogos.ultimo(), "La contraseña no coincide - Intentelo nuevamente");
    EXPECT_EQ(menuAbierto(), nullptr);

    // Spaces around the typed password are ignored: "  Secreto1 " matches "Secreto1".
    login.txtPassword->setText("  Secreto1 ");
    login.cmdAceptar_Click();
    ASSERT_NE(menuAbierto(), nullptr);
    EXPECT_EQ(NombreTipoUsuario, "Administrador");
    EXPECT_TRUE(RutaReportes.endsWith("/Report/"));
}

TEST_F(Arranque, ArchivoDeIngresoAutomaticoLlegaAlMenu)
{
    crearUsuario("Ana", "uno");
    int id = crearUsuario("Beto", "dos");
    ASSERT_NO_FATAL_FAILURE(escribirKRD());
    // Opening a file for writing does not create its folder, so the one standing for drive D is
    // made first.
    QDir().mkpath(rutas::CarpetaUnidad('D'));
    QFile a(rutas::Mapear("d:\\KRDUsuario.txt"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    // The user's code on the first line, the password on the second. Beto is the second user
    // created, so the code in the file must decide and not the first row of the list.
    a.write(QByteArray::number(id) + "\r\ndos\r\n");
    a.close();
    // Shown the way the program does it, without calling the form's events by hand. The automatic
    // login has already run when this returns.
    auto* login = static_cast<frmLogin*>(ui::Mostrar("frmLogin", ui::Modo::Separada));
    ASSERT_NE(login, nullptr);
    ASSERT_NE(menuAbierto(), nullptr) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(IdUsuario, id);
    EXPECT_EQ(NombreUsuario, "Beto");
    EXPECT_FALSE(login->isVisible());
}

TEST_F(Arranque, SinUsuariosActivosAbreUsuariosYLuegoLosLista)
{
    ASSERT_NO_FATAL_FAILURE(escribirKRD());
    QStringList abiertas;
    // Creating the user from the script plays the part of someone filling in the users window
    // while the login waits for it to close.
    ui::fijarGuionModal([&](ui::Formulario* f) {
        abiertas << f->objectName();
        crearUsuario("Primera", "clave");
    });
    frmLogin login;
    login.Form_Load();
    login.Form_Activate();
    EXPECT_EQ(abiertas, QStringList{"frmUsuarios"});
    EXPECT_TRUE(login.Cargado);
    EXPECT_EQ(login.cboUsuario->Rows(), 1); // no master password set: no built-in entry
}

// The first login of a new database: the users window made the first users, and the list then
// shows the first of them, the administrator, instead of a blank box.
TEST_F(Arranque, TrasCrearLosPrimerosUsuariosProponeElPrimero)
{
    ASSERT_NO_FATAL_FAILURE(escribirKRD());
    int primera = 0;
    ui::fijarGuionModal([&](ui::Formulario*) {
        primera = crearUsuario("Primera", "clave");
        crearUsuario("Segundo", "otra");
    });
    frmLogin login;
    login.Form_Load();
    login.Form_Activate();
    // The script would create both users again if another modal window opened during the login
    // below.
    ui::fijarGuionModal(nullptr);
    ASSERT_EQ(login.cboUsuario->Rows(), 2);
    EXPECT_EQ(login.cboUsuario->currentText(), "Primera");
    // Proposing the first user also sets IdUsuario, so the password alone is enough to go in.
    EXPECT_EQ(IdUsuario, primera);
    login.txtPassword->setText("clave");
    login.cmdAceptar_Click();
    EXPECT_NE(menuAbierto(), nullptr) << dialogos.mensajes().join("|").toStdString();
}

// A survey that cannot go out stops the login and leaves the visit unmarked.
TEST_F(Arranque, EncuestaQueFallaDetieneElIngresoYDejaLaVisitaSinMarcar)
{
    struct Caso { const char* nombre; const char* mails; const char* hora; const char* titulo; const char* final; };
    const Caso casos[] = {
        {"no mail server in the settings", "a@x.com;b@x.com", "3", "ERROR !!", "\n\nProceso abortado"},
    };
    ASSERT_NO_FATAL_FAILURE(escribirKRD());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Tables are emptied for each case so that the final query on Visitas reads this case's
        // single visit.
        sql("DELETE FROM Visitas");
        sql("DELETE FROM Clientes");
        sql("DELETE FROM Usuarios");
        dialogos.limpiar();
        int id = crearUsuario("Recepcion", "r", true);
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Email) VALUES (7, 'Cliente', '") + c.mails + "')");
        visita(2, c.hora);
        frmLogin login;
        login.Form_Load();
        login.Form_Activate();
        ASSERT_NO_FATAL_FAILURE(elegir(login, id));
        login.txtPassword->setText("r");
        login.cmdAceptar_Click();
        // Stops here if no message was shown, because last() must not be called on an empty list.
        ASSERT_FALSE(dialogos.mostrados.isEmpty());
        EXPECT_EQ(dialogos.mostrados.last().titulo, c.titulo);
        EXPECT_TRUE(dialogos.ultimo().endsWith(c.final)) << dialogos.ultimo().toStdString();
        EXPECT_EQ(menuAbierto(), nullptr);
        // The flag is still 0, so the visit remains pending for a later login.
        EXPECT_EQ(valor("SELECT Vis_Envio FROM Visitas").toInt(), 0);
    }
}

TEST_F(Arranque, EncuestaDeVisitasSaleUnMailPorVisitaYLasMarca)
{
    prueba::ServidorSmtp srv;
    ASSERT_TRUE(srv.iniciar(prueba::OpcionesTls("implicit") + QStringList{"--auth", "externa@qel.test:clave-ext"}));
    // Gives the mail client the test server's certificate as an accepted authority; the connection
    // is encrypted from its first byte and has to verify it.
    config::escribir("SMTP/CertificadosCA", prueba::CertificadoPrueba());
    config::escribir("SMTP/ServidorHosting", "localhost");
    config::escribir("SMTP/PuertoHosting", srv.puerto);
    config::escribir("SMTP/CasillaExterna", "externa@qel.test");
    config::escribir("SMTP/ClaveExterna", "clave-ext");
    // The sender the customer sees is not the account that signs in to the server: the From header
    // checked below is this address, not the external one.
    config::escribir("SMTP/CasillaCobranzas", "cobranzas@qel.test");
    config::escribir("Visitas/CopiaOculta", "calidad@qel.test");

    int id = crearUsuario("Recepcion", "r", true);
    ASSERT_NO_FATAL_FAILURE(escribirKRD());
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Email) VALUES (7, 'Cliente', 'a@x.test;b@x.test')");
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Email) VALUES (8, 'Sin mail', '')");
    const QDate ayer = reloj::hoy().addDays(-1);
    // Values are customer, date, state, hour code and surveyed flag. Only the first two rows
    // qualify: yesterday's visit in state 2 and the one four days ago in state 1. The others fail
    // for one reason each, as noted beside them; the one out of the week is thirteen days old.
    for (const QString& v : {"7, " + bd::Fecha(ayer) + ", 2, '3', 0", "7, " + bd::Fecha(ayer.addDays(-3)) + ", 1, '0', 0",
                             "7, " + bd::Fecha(ayer.addDays(-3)) + ", 4, '3', 0",      // cancelled
                             "8, " + bd::Fecha(ayer) + ", 2, '3', 0",                 // no mail
                             "7, " + bd::Fecha(ayer.addDays(-12)) + ", 2, '3', 0",   // out of the week
                             "7, " + bd::Fecha(ayer) + ", 2, '3', 1"})               // already surveyed
        sql("INSERT INTO Visitas (Vis_Cliente, Vis_Fecha, Vis_Estado, Vis_Hora, Vis_Envio) VALUES (" + v + ")");

    frmLogin login;
    login.Form_Load();
    login.Form_Activate();
    ASSERT_NO_FATAL_FAILURE(elegir(login, id));
    login.txtPassword->setText("r");
    login.cmdAceptar_Click();
    ASSERT_NE(menuAbierto(), nullptr) << dialogos.mensajes().join("|").toStdString();
    // One mail per visit, not per customer: both visits belong to customer 7.
    ASSERT_EQ(srv.recibidos(), 2);
    QStringList textos;
    for (int n = 1; n <= 2; ++n) {
        QJsonObject m = srv.mensaje(n);
        EXPECT_EQ(prueba::Cabecera(m, "Subject"), "Qel Rudodove - control de calidad de visitas de capacitación");
        // The customer's addresses, stored with ";" between them, share one header separated by a
        // comma. Spaces are removed so that the header's layout does not matter.
        EXPECT_EQ(prueba::Cabecera(m, "To").remove(' '), "a@x.test,b@x.test");
        EXPECT_EQ(prueba::Cabecera(m, "From"), "cobranzas@qel.test");
        QStringList rcpt;
        for (const auto& r : m["rcpt_tos"].toArray()) rcpt << r.toString();
        // The blind copy can be seen only among the recipients given to the server; the To header
        // above does not show it.
        EXPECT_TRUE(rcpt.contains("calidad@qel.test")) << rcpt.join(",").toStdString();
        textos << m["text"].toString();
    }
    // The texts are joined because the sending order is not part of the check. Hour code "3"
    // prints as 10:00, while code "0" prints nothing and leaves the two spaces expected in the
    // next check.
    EXPECT_TRUE(textos.join("").contains(" a las 10:00 horas usted tenia")) << textos.join("\n---\n").toStdString();
    EXPECT_TRUE(textos.join("").contains(" a las  horas usted tenia"));
    EXPECT_TRUE(textos.join("").contains("      6) Algún comentario adicional"));
    // The two visits mailed now plus the one inserted with its flag already at 1.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Visitas WHERE Vis_Envio = 1").toInt(), 3);
}

TEST_F(Arranque, IngresoAutomaticoConCodigoInexistenteNoEntra)
{
    crearUsuario("Ana", "uno");
    ASSERT_NO_FATAL_FAILURE(escribirKRD());
    QDir().mkpath(rutas::CarpetaUnidad('D'));
    QFile a(rutas::Mapear("d:\\KRDUsuario.txt"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    // No user has code 999, while the password is a real one, so a match on the password alone
    // would show up here.
    a.write("999\r\nuno\r\n");
    a.close();
    frmLogin login;
    login.Form_Load();
    login.Form_Activate();
    EXPECT_EQ(login.cboUsuario->currentIndex(), -1); // nobody chosen, though the password is Ana's
    EXPECT_EQ(IdUsuario, 0);
    EXPECT_EQ(menuAbierto(), nullptr);
    // An automatic login that fails is silent; the window simply stays without a chosen user.
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

TEST_F(Arranque, ArchivoDeConfiguracionCortoMuestraElErrorYLaConfiguracion)
{
    QFile k(krd::Ruta());
    ASSERT_TRUE(k.open(QIODevice::WriteOnly));
    // Two lines where five are expected, so reading the file succeeds but its content cannot be
    // used.
    k.write("SQLite\r\nqel\r\n");
    k.close();
    QStringList abiertas;
    ui::fijarGuionModal([&](ui::Formulario* f) { abiertas << f->objectName(); });
    QString cadena = CadenaConexion;
    frmLogin login;
    login.Form_Load();
    // At least two messages are needed before indexing them below.
    ASSERT_GE(dialogos.mostrados.size(), 2);
    EXPECT_EQ(dialogos.mostrados[0].titulo, "Ruv Izivu");
    EXPECT_TRUE(dialogos.mostrados[0].texto.endsWith("Proc.: Formulario - frmLogin - Sub - Form_Load "));
    EXPECT_EQ(dialogos.mostrados[1].texto, "No se puede establecer una comunicacion con la Base de Datos");
    // The exact list shows that the settings window opens just once here, whereas a missing file
    // opens it at least twice.
    EXPECT_EQ(abiertas, QStringList{"frmConfiguracion"});
    CadenaConexion = cadena;
}

TEST_F(Arranque, ConfiguracionSinArchivoProponeYVolverNoEscribe)
{
    // a report password in the settings is never proposed as the database's
    config::escribir("Reportes/Clave", "abc");
    auto* f = static_cast<frmConfiguracion*>(ui::Mostrar("frmConfiguracion", ui::Modo::Separada));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->txtProveedor->text().isEmpty());
    EXPECT_EQ(f->txtUsuario->text(), "qel");
    EXPECT_EQ(f->txtCatalogo->text(), "qel");
    EXPECT_EQ(f->txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f->txtPassword->text(), "");
    EXPECT_TRUE(f->ArchivoConfiguracion.endsWith("/KRD.txt"));
    // Leaving with Volver must have no side effects: no connection file, no data source, no
    // registry alias and no request to end the program.
    f->cmdVolver_Click();
    EXPECT_FALSE(QFile::exists(krd::Ruta()));
    EXPECT_FALSE(QFile::exists(carpeta() + "/odbc.ini"));
    EXPECT_FALSE(QFile::exists(carpeta() + "/registro.ini"));
    EXPECT_EQ(terminado, 0);
}

TEST_F(Arranque, GrabarOtroServidorReconfiguraElOrigenYEscribeSuAlias)
{
    const QString clave = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo";
    ASSERT_TRUE(krd::Escribir({"SQLite", "qel", "", "viejo", "qel"}));
    {
        frmConfiguracion f;
        f.Form_Load();
        EXPECT_EQ(f.txtServidor->text(), "viejo");
        f.cmdGrabar_Click();
        // the data source "Qel" does not exist yet: it is created
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
        EXPECT_EQ(QSettings(carpeta() + "/odbc.ini", QSettings::IniFormat).value("Qel/SERVER").toString(), "viejo");
        EXPECT_EQ(terminado, 1);
        // Saving also registers a client alias under the server's name, made of the network
        // library, the server and the port.
        EXPECT_EQ(cQueryReg().GetRegString(clave, "viejo"), "DBMSSOCN,viejo,1433");
    }
    dialogos.limpiar();
    frmConfiguracion f;
    f.Form_Load();
    f.txtServidor->setText("nuevo");
    f.cmdGrabar_Click();
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
    // The counter runs through the whole test: one save in the block above and one here.
    EXPECT_EQ(terminado, 2);
    QStringList l;
    ASSERT_TRUE(krd::Leer(&l));
    // Index 3 is the server, the fourth line of the file.
    EXPECT_EQ(l[3], "nuevo");
    QSettings odbc(carpeta() + "/odbc.ini", QSettings::IniFormat);
    EXPECT_EQ(odbc.value("Qel/SERVER").toString(), "nuevo");
    cQueryReg reg;
    EXPECT_EQ(reg.GetRegString(clave, "nuevo"), "DBMSSOCN,nuevo,1433");
    EXPECT_EQ(reg.GetRegString(clave, "viejo"), "DBMSSOCN,viejo,1433"); // the old alias stays
}

TEST_F(Arranque, ServidorEnBlancoOInalcanzableAbreLaConfiguracion)
{
    QString cadena = CadenaConexion;
    // a blank server line: the settings window, then the failed test connection
    ASSERT_TRUE(krd::Escribir({"SQLite", "", "", "  ", "qel"}));
    {
        QStringList abiertas;
        ui::fijarGuionModal([&](ui::Formulario* f) { abiertas << f->objectName(); });
        frmLogin login;
        login.Form_Load();
        ASSERT_FALSE(abiertas.isEmpty());
        EXPECT_EQ(abiertas.first(), "frmConfiguracion");
        // The blank server goes into the connection string with its two spaces, untrimmed.
        EXPECT_EQ(CadenaConexion, "Provider=SQLite;Data Source=  ;Persist Security Info=False;Initial Catalog=qel");
    }
    // a server that cannot be reached: the error box, the message, then the settings window
    dialogos.limpiar();
    // The connection file just written is a regular file, so no path can exist beneath it or be
    // created there. That makes opening the SQLite database fail on any machine.
    ASSERT_TRUE(krd::Escribir({"SQLite", "", "", krd::Ruta() + "/no/hay", "qel"}));
    QStringList orden;
    // Puts the number of messages shown so far before the window's name. "2frmConfiguracion"
    // therefore proves that both messages came before the settings window.
    ui::fijarGuionModal([&](ui::Formulario* f) { orden << QString::number(dialogos.mostrados.size()) + f->objectName(); });
    frmLogin login;
    login.Form_Load();
    ASSERT_EQ(dialogos.mostrados.size(), 2) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(dialogos.mostrados[0].titulo, "Ruv Izivu");
    EXPECT_TRUE(dialogos.mostrados[0].texto.startsWith("Error: "));
    EXPECT_TRUE(dialogos.mostrados[0].texto.contains("\nDesc.: ("));
    EXPECT_EQ(dialogos.mostrados[1].texto, "No se puede establecer una comunicacion con la Base de Datos");
    // Only the critical bit is compared, since the style may carry other flags too.
    EXPECT_EQ(dialogos.mostrados[1].estilo & ui::vbCritical, ui::vbCritical);
    EXPECT_EQ(orden, QStringList{"2frmConfiguracion"});
    CadenaConexion = cadena;
}

TEST_F(Arranque, UsuarioLlamadoMasterqelNecesitaLaClaveMaestra)
{
    config::escribir("Seguridad/ClaveMaestra", "maestra");
    // Both names count as the master user, although one differs in case and the other has a
    // leading space. The first user's stored password equals the master password, the second's
    // does not.
    int conMaestra = crearUsuario("masterQEL", "maestra");
    int otraClave = crearUsuario(" MasterQel", "propia");
    ASSERT_NO_FATAL_FAILURE(escribirKRD());
    frmLogin login;
    login.Form_Load();
    login.Form_Activate();
    // the stored password alone is not enough, and the master password alone neither
    ASSERT_NO_FATAL_FAILURE(elegir(login, otraClave));
    // For this user "propia" matches only the stored password and "maestra" only the one in the
    // settings, so both must be refused.
    for (const char* c : {"propia", "maestra"}) {
        dialogos.limpiar();
        login.txtPassword->setText(c);
        login.cmdAceptar_Click();
        EXPECT_EQ(dialogos.ultimo(), "La contraseña no coincide - Intentelo nuevamente") << c;
        EXPECT_EQ(menuAbierto(), nullptr);
    }
    // Here the stored and the master password are the same text, so one entry satisfies both
    // checks, again with the surrounding spaces ignored.
    ASSERT_NO_FATAL_FAILURE(elegir(login, conMaestra));
    login.txtPassword->setText(" maestra ");
    login.cmdAceptar_Click();
    EXPECT_NE(menuAbierto(), nullptr) << dialogos.mensajes().join("|").toStdString();
}

// The master password as the office wrote it in qel.ini, with ";" and "#" in it: the whole text
// is the password, not what comes before the ";".
TEST_F(Arranque, ClaveMaestraConPuntoYComaEsLaQueSeEscribio)
{
    {
        // Written as raw bytes and not through config::escribir, so the line stands exactly as a
        // person would type it, with no quotes around the value.
        QFile f(config::archivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("; clave de soporte\r\n[Seguridad]\r\nClaveMaestra=k7#Qp;x!\r\n");
    }
    // Makes the settings take in the file that was just replaced by hand.
    config::recargar();
    // The stored password has to equal the master password, because a user of this name must
    // satisfy both.
    const int maestro = crearUsuario("MasterQel", "k7#Qp;x!");
    ASSERT_NO_FATAL_FAILURE(escribirKRD());
    frmLogin login;
    login.Form_Load();
    login.Form_Activate();
    ASSERT_NO_FATAL_FAILURE(elegir(login, maestro));
    // This is what would be left if ";" started a comment in the middle of the line; it must be
    // refused.
    login.txtPassword->setText("k7#Qp");
    login.cmdAceptar_Click();
    EXPECT_EQ(dialogos.ultimo(), "La contraseña no coincide - Intentelo nuevamente");
    EXPECT_EQ(menuAbierto(), nullptr);
    dialogos.limpiar();
    login.txtPassword->setText("k7#Qp;x!");
    login.cmdAceptar_Click();
    EXPECT_NE(menuAbierto(), nullptr) << dialogos.mensajes().join("|").toStdString();
}
