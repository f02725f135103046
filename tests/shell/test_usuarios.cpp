/*
 * Tests the users table first through clsUsuario on its own and then through the frmUsuarios
 * window, whose buttons and boxes are driven by object name. A test seeds rows with usuAlta, acts,
 * and compares the stored columns, the grid and the message boxes gathered in dialogos. Another
 * workstation is mostly played by plain SQL run between opening an edit and pressing Ok. IdUsuario
 * is the shared global for who is logged in, so SetUp resets it and the tests about rights set it
 * before abrir.
 */
#include "common/bdprueba.h"
#include "common/ventanaprueba.h"
#include "shell/usuario_rapido.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/grilla.h"
#include "shell/ClaseDatos.h"
#include "shell/clsUsuario.h"
#include "shell/frmUsuarios.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <openssl/evp.h>

using namespace prueba;

namespace {

// A stored password "pbkdf2$<iterations>$<salt hex>$<hash hex>" split, and checked against the
// password by deriving it again (PBKDF2 with HMAC-SHA-256).
struct ClaveGuardada {
    // The defaults are the answer for text that is not in the stored form: no iterations, no
    // bytes, and valida false. Callers assert valida before deriving anything.
    int iteraciones = 0;
    QByteArray sal, hash;
    bool valida = false;
};

ClaveGuardada leerClaveGuardada(const QString& g)
{
    // The salt needs at least 32 hex digits, which is 16 bytes, and the hash exactly 64, which is
    // the 32 bytes of SHA-256. Because the pattern is anchored at both ends, a password stored as
    // typed, such as "secreta", does not match.
    static const QRegularExpression forma("^pbkdf2\\$([1-9][0-9]*)\\$([0-9a-f]{32,})\\$([0-9a-f]{64})$");
    ClaveGuardada c;
    const auto m = forma.match(g);
    if (!m.hasMatch()) return c;
    c.iteraciones = m.captured(1).toInt();
    c.sal = QByteArray::fromHex(m.captured(2).toLatin1());
    c.hash = QByteArray::fromHex(m.captured(3).toLatin1());
    // toInt gives 0 when the digits overflow an int, so a count that fits the pattern but not the
    // type is still reported as not valid.
    c.valida = c.iteraciones > 0;
    return c;
}

QByteArray derivarClave(const QByteArray& clave, const ClaveGuardada& c)
{
    // The length follows the stored hash, 32 bytes for a valid one, so the result can be compared
    // with it byte for byte.
    QByteArray out(int(c.hash.size()), 0);
    // The salt and the iteration count come from the stored text, so the tests keep working if the
    // cost used for new passwords changes.
    PKCS5_PBKDF2_HMAC(clave.constData(), int(clave.size()), reinterpret_cast<const unsigned char*>(c.sal.constData()),
                      int(c.sal.size()), c.iteraciones, EVP_sha256(), int(out.size()), reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

// Seeds a user over a connection of its own, as another workstation would, and returns the id the
// tests then use as User_Id. The 2 is read back later as Tipo 2. The check on abrir is an EXPECT
// because an ASSERT can only be used in a function that returns void.
int usuAlta(const QString& nombre, const QString& clave, bool fac = false, const QString& mail = QString())
{
    bd::Conexion c(CadenaConexion);
    EXPECT_TRUE(c.abrir());
    return usuarioRapido(c, nombre, clave, 2, false, fac, mail);
}

} // namespace

class Usuarios : public BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        // These globals outlive a test, so a user id left by the previous one would change the
        // rights seen here. With 0 the window tests can add, edit and delete.
        IdUsuario = 0;
        SeparadorCampos = "\t";
    }
};

TEST_F(Usuarios, AltaGuardaActivoCortaMailYNoGuardaLaClaveEnClaro)
{
    clsUsuario u;
    u.Nombre = "Ana";
    u.Password = "secreta";
    u.Tipo = 1;
    // Activo goes in as false to show that addUsuario overrides it, both in the object and in the
    // stored row.
    u.Activo = false;
    // Sixty characters go in and fifty are expected back: a mail that is too long is cut, and the
    // save is not refused. The update further down cuts it the same way.
    u.Mail = QString(60, 'm');
    ASSERT_TRUE(u.addUsuario());
    EXPECT_TRUE(u.Activo);
    EXPECT_EQ(valor("SELECT User_Activo FROM Usuarios").toInt(), 1);
    EXPECT_EQ(valor("SELECT User_Mail FROM Usuarios").toString(), QString(50, 'm'));
    // a salted hash of the password, never the password
    const ClaveGuardada guardada = leerClaveGuardada(valor("SELECT User_Pwd FROM Usuarios").toString());
    ASSERT_TRUE(guardada.valida) << valor("SELECT User_Pwd FROM Usuarios").toString().toStdString();
    EXPECT_EQ(derivarClave("secreta", guardada), guardada.hash);
    // A change of case in one letter is enough to miss, so the hash is taken over the password
    // exactly as typed.
    EXPECT_NE(derivarClave("secretA", guardada), guardada.hash);
    // another user with the same password: a salt of its own, so another hash
    clsUsuario beto;
    beto.Nombre = "Beto";
    beto.Password = "secreta";
    beto.Tipo = 2;
    ASSERT_TRUE(beto.addUsuario());
    const ClaveGuardada otra = leerClaveGuardada(valor("SELECT User_Pwd FROM Usuarios WHERE User_Nombre = 'Beto'").toString());
    ASSERT_TRUE(otra.valida);
    EXPECT_NE(otra.sal, guardada.sal);
    EXPECT_NE(otra.hash, guardada.hash);
    EXPECT_EQ(derivarClave("secreta", otra), otra.hash);

    int id = valor("SELECT User_Id FROM Usuarios WHERE User_Nombre = 'Ana'").toInt();
    // The same object now goes through the update. It needs the id looked up by name, and its
    // password is emptied to show what an update does with none.
    u.Id = id;
    u.Password.clear();
    u.Mail = QString(60, 'x');
    ASSERT_TRUE(u.updateUsuario());
    EXPECT_EQ(valor("SELECT User_Mail FROM Usuarios WHERE User_Id = " + QString::number(id)).toString(), QString(50, 'x'));
    // an empty password keeps the stored one
    EXPECT_TRUE(u.ValidarClave(id, "secreta"));

    // a user no row has (deleted by another workstation): refused, each in one box
    u.Id = id + 100;
    // Emptied first, so that the two boxes counted below belong to the failed update and the
    // failed delete, one each.
    dialogos.limpiar();
    EXPECT_FALSE(u.updateUsuario());
    EXPECT_FALSE(u.deleteUsuario());
    ASSERT_EQ(dialogos.mensajes().size(), 2);
    for (const QString& m : dialogos.mensajes()) EXPECT_TRUE(m.contains("ya no existe")) << m.toStdString();
}

// A user who is a visit's visitor is kept: the visits would show "No encuentro" for him.
TEST_F(Usuarios, ElVisitanteDeUnaVisitaNoSeBorra)
{
    const int ana = usuAlta("Ana", "a");
    const int beto = usuAlta("Beto", "b");
    // Beto gets two visits and Ana one, so the "2 visitas" in the refusal shows that only the
    // visits naming him are counted, not the three in the table.
    for (int quien : {beto, beto, ana})
        sql(QString("INSERT INTO Visitas (Vis_Cliente, Vis_Fecha, Vis_Visitante, Vis_Motivo, Vis_Estado) VALUES (4120, '2026-12-01 00:00:00', '%1', "
                    "'Instalación', 1)").arg(quien));
    clsUsuario u;
    u.Id = beto;
    QString enUso;
    // The reason comes back through enUso, and the row count afterwards shows that a refused
    // delete removed nobody.
    EXPECT_FALSE(u.deleteUsuario(&enUso));
    EXPECT_EQ(enUso, "No se puede borrar el Usuario 'Beto': lo usan 2 visitas.");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Usuarios").toInt(), 2);
    // once no visit names him, he goes
    sql(QString("DELETE FROM Visitas WHERE Vis_Visitante = '%1'").arg(beto));
    EXPECT_TRUE(u.deleteUsuario(&enUso)) << enUso.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Usuarios").toInt(), 1);
}

TEST_F(Usuarios, GetCargaSoloConUnaFila)
{
    int ana = usuAlta("Ana", "a", true, "  ana@x.com ");
    usuAlta("Beto", "b");
    sql("UPDATE Usuarios SET User_Recep = NULL WHERE User_Id = " + QString::number(ana));

    clsUsuario u;
    // A marker that must survive the next call. A filter of blanks counts as no filter and finds
    // two rows, and with more than one row the object's fields are left alone.
    u.Nombre = "previo";
    bd::RS rs = u.getUsuarios("   ", "");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(u.Nombre, "previo");
    // The list of users does not carry the password column, so what is bound to it cannot show the
    // hash.
    EXPECT_FALSE(rs->existe("User_Pwd"));

    rs = u.getUsuarios("User_Id = " + QString::number(ana), "");
    ASSERT_TRUE(rs);
    EXPECT_EQ(u.Id, ana);
    EXPECT_EQ(u.Nombre, "Ana");
    EXPECT_TRUE(u.Fac);
    EXPECT_TRUE(u.Recep);          // NULL reads as set
    EXPECT_EQ(u.Mail, "ana@x.com");
    EXPECT_TRUE(u.Password.isEmpty());
    EXPECT_EQ(u.traigoMail(ana), "  ana@x.com ");
    EXPECT_EQ(u.resolver(ana), "Ana");

    // With no match the result is a null pointer, not an empty recordset, so callers must test it
    // before use. The two lookups by id answer with the text "No encuentro" instead.
    EXPECT_EQ(u.getUsuarios("User_Id = 999", ""), nullptr);
    EXPECT_EQ(u.resolver(999), "No encuentro");
    EXPECT_EQ(u.traigoMail(999), "No encuentro");
}

TEST_F(Usuarios, ValidarClave)
{
    int id = usuAlta("Ana", "Clave1");
    clsUsuario u;
    // Spaces around what was typed are ignored, but case counts, and neither a prefix of the
    // password nor an empty text gets in.
    struct { const char* tecleada; bool ok; } casos[] = {
        {"Clave1", true}, {"  Clave1 ", true}, {"clave1", false}, {"CLAVE1", false}, {"Clave", false}, {"", false},
    };
    for (const auto& c : casos) EXPECT_EQ(u.ValidarClave(id, c.tecleada), c.ok) << c.tecleada;
    EXPECT_FALSE(u.ValidarClave(999, "Clave1"));

    // Loading the row first fills the other fields with what is stored, so the update that follows
    // changes just the password. A password set in the object replaces the old one, which then
    // stops working.
    u.getUsuarios("User_Id = " + QString::number(id), "");
    u.Password = "Nueva";
    ASSERT_TRUE(u.updateUsuario());
    EXPECT_TRUE(u.ValidarClave(id, "Nueva"));
    EXPECT_FALSE(u.ValidarClave(id, "Clave1"));
}

// ---- the window ----

class VentanaUsuarios : public Usuarios {
protected:
    void TearDown() override
    {
        // The window goes before the base fixture is taken down. If a test stopped before creating
        // it, f is still null and the delete does nothing.
        delete f;
        Usuarios::TearDown();
    }
    void abrir()
    {
        f = new frmUsuarios;
        f->cargar();
    }
    // Finds a control by its object name and its type together. findChild returns null when either
    // does not match, which is why the result goes through requerir before anyone uses it.
    template <class T> T* c(const char* nombre)
    {
        return requerir(requerir(f, "la ventana de usuarios")->findChild<T*>(nombre), nombre);
    }
    QPushButton* b(const char* nombre) { return c<QPushButton>(nombre); }
    ui::Grilla* grilla() { return c<ui::Grilla>("grdUsuarios"); }
    // Moves to the row with that name and then checks that the boxes followed the grid. An ASSERT
    // here leaves this helper but not the test, so a test that must stop wraps the call in
    // ASSERT_NO_FATAL_FAILURE. With repeated names the last row wins.
    void irA(const QString& nombre)
    {
        for (int r = 0; r < grilla()->Rows(); ++r)
            if (grilla()->celda(r, "Nombre") == nombre) grilla()->setRow(r);
        ASSERT_EQ(c<QLineEdit>("txtNombre")->text(), nombre);
    }
    frmUsuarios* f = nullptr;
};

TEST_F(VentanaUsuarios, TablaVaciaYPrimerAlta)
{
    abrir();
    // a new database: nothing to announce
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    // cmdFinalizar is visible while the list has no rows and hidden once it has one. The other
    // tests use it in the same way to recognise an empty list.
    EXPECT_FALSE(b("cmdFinalizar")->isHidden());
    EXPECT_FALSE(b("cmdEditar")->isEnabled());
    EXPECT_FALSE(b("cmdBorrar")->isEnabled());
    // An index of -1 means that the grid has no such column.
    EXPECT_EQ(grilla()->indiceColumna("Contraseña"), -1);
    EXPECT_EQ(c<QLineEdit>("txtPwd")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(ui::LargoCaracteres(c<QLineEdit>("txtPwd")), 10);

    b("cmdAgregar")->click();
    EXPECT_FALSE(b("cmdOk")->isHidden());
    EXPECT_FALSE(c<QLineEdit>("txtNombre")->isReadOnly());
    // The leading space is deliberate: the name is expected back from the table with it, so names
    // are not trimmed on saving.
    c<QLineEdit>("txtNombre")->setText(" Ana");
    c<QLineEdit>("txtPwd")->setText("clave");
    // Unticked on purpose, yet the grid must show the new user with Activo 1. The area ticked on
    // the next line comes back in the Recep column.
    c<QCheckBox>("chkActivo")->setChecked(false);
    c<QCheckBox>("chkArea_5")->setChecked(true);
    b("cmdOk")->click();

    EXPECT_TRUE(b("cmdFinalizar")->isHidden());
    EXPECT_TRUE(b("cmdOk")->isHidden());
    ASSERT_EQ(grilla()->Rows(), 1);
    EXPECT_EQ(grilla()->Caption(), "Cantidad de Usuarios: 1");
    // No type was chosen, so this is the one a new user gets by default.
    EXPECT_EQ(grilla()->texto("Tipo"), "Administrador");
    EXPECT_EQ(grilla()->texto("Activo"), "1");
    EXPECT_EQ(grilla()->texto("Recep"), "1");
    EXPECT_EQ(c<QLineEdit>("txtPwd")->text(), "");
    EXPECT_EQ(valor("SELECT User_Nombre FROM Usuarios").toString(), " Ana");
    clsUsuario u;
    EXPECT_TRUE(u.ValidarClave(grilla()->texto("Código").toInt(), "clave"));
}

TEST_F(VentanaUsuarios, NombreEnBlancoYEdicionSinClaveLaConserva)
{
    int ana = usuAlta("Ana", "vieja");
    abrir();
    b("cmdAgregar")->click();
    // A name made only of spaces is refused as blank. The window stays in its edit mode after the
    // box, so the test has to cancel before it can go on, and cancelling brings Ana back into the
    // boxes.
    c<QLineEdit>("txtNombre")->setText("   ");
    b("cmdOk")->click();
    EXPECT_EQ(dialogos.ultimo(), "El nombre no puede estar en blanco");
    EXPECT_FALSE(b("cmdOk")->isHidden());
    b("cmdCancelar")->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Usuarios").toInt(), 1);
    EXPECT_EQ(c<QLineEdit>("txtNombre")->text(), "Ana");

    b("cmdEditar")->click();
    c<QLineEdit>("txtNombre")->setText("Ana María");
    c<QCheckBox>("chkActivo")->setChecked(false);
    b("cmdOk")->click();
    // still listed under "Activos" until the next listing
    EXPECT_EQ(grilla()->texto("Nombre"), "Ana María");
    EXPECT_EQ(grilla()->texto("Activo"), "0");
    clsUsuario u;
    EXPECT_FALSE(u.ValidarClave(ana, "vieja")) << "an inactive user does not get in";
    EXPECT_EQ(valor("SELECT User_Activo FROM Usuarios").toInt(), 0);
    // the password was kept: it works again once the user is active
    sql("UPDATE Usuarios SET User_Activo = 1");
    EXPECT_TRUE(u.ValidarClave(ana, "vieja"));
    // Makes Ana inactive again, so that the filter for active users pressed next finds nobody.
    sql("UPDATE Usuarios SET User_Activo = 0");

    dialogos.limpiar();
    b("cmdUsuario_1")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay datos con esa selección"});
    EXPECT_FALSE(b("cmdFinalizar")->isHidden());
}

TEST_F(VentanaUsuarios, BorrarPreguntaYNoSeBorraASiMismo)
{
    IdUsuario = usuAlta("Ana", "a");
    usuAlta("Beto", "b");
    abrir();
    // The user's own row comes first: exactly one box appears, the refusal, and no question is
    // asked before it.
    ASSERT_NO_FATAL_FAILURE(irA("Ana"));
    b("cmdBorrar")->click();
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_EQ(dialogos.ultimo(), "No se puede borrar a si mismo");

    ASSERT_NO_FATAL_FAILURE(irA("Beto"));
    // Answers are queued before the click that opens the box. No must leave both rows in place,
    // and the style checked below makes the second button, No, the default.
    dialogos.respuestas = {ui::vbNo};
    b("cmdBorrar")->click();
    EXPECT_EQ(dialogos.ultimo(), "Esta seguro de borrar el Usuario 'Beto'");
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Usuarios").toInt(), 2);

    dialogos.respuestas = {ui::vbYes};
    b("cmdBorrar")->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Usuarios").toInt(), 1);
    EXPECT_EQ(grilla()->Rows(), 1);
    EXPECT_EQ(c<QLineEdit>("txtNombre")->text(), "Ana");
}

TEST_F(VentanaUsuarios, OtroUsuarioSoloCambiaSuClave)
{
    // Three users are added first so that Cuarto gets an id of at least 3, which the ASSERT turns
    // into a precondition. The first user added in the other tests can delete, while this one may
    // not.
    for (const char* n : {"Admin", "Segundo", "Tercero"}) usuAlta(n, "x");
    int yo = usuAlta("Cuarto", "mia", true);
    ASSERT_GE(yo, 3);
    IdUsuario = yo;
    abrir();
    EXPECT_EQ(grilla()->Rows(), 4);
    EXPECT_FALSE(b("cmdAgregar")->isEnabled());
    EXPECT_FALSE(b("cmdBorrar")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(irA("Segundo"));
    EXPECT_FALSE(b("cmdEditar")->isEnabled());
    // click() does nothing on a disabled button, so the handlers are called directly. This shows
    // that each one checks the rights itself and does not depend on the button being disabled.
    f->cmdEditar_Click();
    EXPECT_EQ(dialogos.ultimo(), "Solo puede cambiar su propia contraseña");
    EXPECT_TRUE(b("cmdOk")->isHidden());
    f->cmdAgregar_Click();
    EXPECT_TRUE(b("cmdOk")->isHidden());
    f->cmdBorrar_Click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Usuarios").toInt(), 4);

    ASSERT_NO_FATAL_FAILURE(irA("Cuarto"));
    ASSERT_TRUE(b("cmdEditar")->isEnabled());
    b("cmdEditar")->click();
    // For the user's own row the edit opens with only the password free: name, profiles and type
    // stay locked.
    EXPECT_FALSE(c<QLineEdit>("txtPwd")->isReadOnly());
    EXPECT_TRUE(c<QLineEdit>("txtNombre")->isReadOnly());
    EXPECT_FALSE(c<QCheckBox>("chkPerfiles_1")->isEnabled());
    EXPECT_FALSE(c<ui::ComboLista>("cboTipo")->isEnabled());
    // values pushed past the locked controls are not written
    c<QLineEdit>("txtNombre")->setText("Jefe");
    c<QCheckBox>("chkPerfiles_1")->setChecked(true);
    c<ui::ComboLista>("cboTipo")->setValue("1");
    // The password is the one permitted change among those made here. After Ok it must be stored
    // while the name stays "Cuarto", Cob stays false, and Tipo stays 2.
    c<QLineEdit>("txtPwd")->setText("nueva");
    b("cmdOk")->click();

    clsUsuario u;
    EXPECT_TRUE(u.ValidarClave(yo, "nueva"));
    ASSERT_TRUE(u.getUsuarios("User_Id = " + QString::number(yo), ""));
    EXPECT_EQ(u.Nombre, "Cuarto");
    EXPECT_FALSE(u.Cob);
    EXPECT_TRUE(u.Fac);
    EXPECT_EQ(u.Tipo, 2);
    EXPECT_EQ(grilla()->texto("Nombre"), "Cuarto");

    // another user's row forced into edit mode is refused at Ok
    ASSERT_NO_FATAL_FAILURE(irA("Segundo"));
    // These two calls put the window in edit mode without passing through cmdEditar_Click and its
    // check, so the refusal that follows can only come from cmdOk_Click. The old password "x" must
    // still work afterwards.
    f->BotonesEdicion();
    f->DesbloqueoCampos();
    c<QLineEdit>("txtPwd")->setText("robada");
    f->cmdOk_Click();
    EXPECT_EQ(dialogos.ultimo(), "Solo puede cambiar su propia contraseña");
    EXPECT_TRUE(u.ValidarClave(valor("SELECT User_Id FROM Usuarios WHERE User_Nombre = 'Segundo'").toInt(), "x"));
}

TEST_F(VentanaUsuarios, FiltrosYAltaQueHeredaLosPerfiles)
{
    int ana = usuAlta("Ana", "a", true);
    int beto = usuAlta("Beto", "b");
    // With Ana inactive, the list opens with Beto alone, because the window starts on the active
    // users.
    sql("UPDATE Usuarios SET User_Activo = 0 WHERE User_Id = " + QString::number(ana));
    abrir();
    ASSERT_EQ(grilla()->Rows(), 1);
    b("cmdUsuario_2")->click();   // "Todos": inactive and active, in id order
    ASSERT_EQ(grilla()->Rows(), 2);
    EXPECT_EQ(grilla()->celda(0, "Código").toInt(), ana);
    EXPECT_EQ(grilla()->celda(1, "Código").toInt(), beto);
    EXPECT_EQ(grilla()->Caption(), "Cantidad de Usuarios: 2");
    b("cmdUsuario_0")->click();   // " NO Activos"
    ASSERT_EQ(grilla()->Rows(), 1);
    EXPECT_EQ(grilla()->texto("Nombre"), "Ana");
    EXPECT_TRUE(b("cmdFinalizar")->isHidden());

    // Agregar clears the areas but keeps the profiles of the row shown
    c<QCheckBox>("chkArea_1")->setChecked(true);
    b("cmdAgregar")->click();
    EXPECT_TRUE(c<QLineEdit>("txtCodigo")->text().isEmpty());
    EXPECT_TRUE(c<QCheckBox>("chkPerfiles_0")->isChecked());
    EXPECT_FALSE(c<QCheckBox>("chkArea_1")->isChecked());
    // The way out and the grid are locked while a user is being added, so the row cannot change
    // under what is being typed.
    EXPECT_FALSE(b("cmdVolver")->isEnabled());
    EXPECT_FALSE(grilla()->isEnabled());
    c<QLineEdit>("txtNombre")->setText("Carla");
    b("cmdOk")->click();
    EXPECT_TRUE(b("cmdVolver")->isEnabled());
    clsUsuario u;
    ASSERT_TRUE(u.getUsuarios("User_Nombre = 'Carla'", ""));
    EXPECT_TRUE(u.Fac);
    EXPECT_TRUE(u.Activo);
    EXPECT_EQ(u.Tipo, 1);
    // the list under " NO Activos" does not show the new active user
    EXPECT_EQ(grilla()->Rows(), 1);

    dialogos.limpiar();
    // With everyone active, the filter for inactive users has nothing to list, which gives one
    // information box and disables editing.
    sql("UPDATE Usuarios SET User_Activo = 1");
    b("cmdUsuario_0")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay datos con esa selección"});
    EXPECT_EQ(dialogos.mostrados.last().estilo & ui::vbInformation, ui::vbInformation);
    EXPECT_FALSE(b("cmdFinalizar")->isHidden());
    EXPECT_FALSE(b("cmdEditar")->isEnabled());
}

// A new user is always stored active: the box shows it ticked and does not offer unticking it.
TEST_F(VentanaUsuarios, AltaMuestraActivoComoSeGuarda)
{
    usuAlta("Ana", "a");
    abrir();
    b("cmdUsuario_2")->click();   // every user
    // Changed behind the window, which still holds the earlier list. The second press of the
    // filter reads it again and brings the unticked box that this test starts from.
    sql("UPDATE Usuarios SET User_Activo = 0");
    b("cmdUsuario_2")->click();
    ASSERT_FALSE(c<QCheckBox>("chkActivo")->isChecked());   // the row shown is inactive
    b("cmdAgregar")->click();
    EXPECT_TRUE(c<QCheckBox>("chkActivo")->isChecked());
    EXPECT_FALSE(c<QCheckBox>("chkActivo")->isEnabled());
    c<QLineEdit>("txtNombre")->setText("Beto");
    c<QLineEdit>("txtPwd")->setText("b");
    b("cmdOk")->click();
    EXPECT_EQ(valor("SELECT User_Activo FROM Usuarios WHERE User_Nombre = 'Beto'").toInt(), 1);
    // an edit still offers it
    b("cmdEditar")->click();
    EXPECT_TRUE(c<QCheckBox>("chkActivo")->isEnabled());
    b("cmdCancelar")->click();
}

// A user whose code customers and calls carry is not deleted: one box says where it is used and
// offers to deactivate it instead; No leaves it as it was.
TEST_F(VentanaUsuarios, BorrarUnUsuarioEnUsoOfreceDesactivarlo)
{
    IdUsuario = usuAlta("Ana", "a");
    const int beto = usuAlta("Beto", "b");
    // Beto is named three times in these two customers, and twice in the one call below. The
    // expected text says 2 clientes and 1 llamado, so a row that names him in two columns counts
    // once.
    sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_UserAlta, Cli_UserModi) VALUES "
                "(4120, 'Ferretería Ñandú', %1, 0), (4121, 'Estudio Pérez', %1, %1)").arg(beto));
    sql(QString("INSERT INTO Llamados (Ll_Cliente, Ll_Fecha, Ll_Asunto, Ll_UserAlta, Ll_CierreUser) "
                "VALUES (4120, '2026-12-01 00:00:00', 'No emite facturas', %1, %1)").arg(beto));
    abrir();
    ASSERT_NO_FATAL_FAILURE(irA("Beto"));
    const QString enUso = "No se puede borrar el Usuario 'Beto': lo usan 2 clientes y 1 llamado.\r\n"
                          "¿Desea desactivarlo? No podrá ingresar al sistema.";
    // No goes first because it changes nothing, so the same user serves for the round with Yes.
    for (int respuesta : {ui::vbNo, ui::vbYes}) {
        dialogos.limpiar();
        // The first answer confirms the delete, and the second one replies to the offer to
        // deactivate. That makes two boxes in each round.
        dialogos.respuestas = {ui::vbYes, respuesta};
        b("cmdBorrar")->click();
        ASSERT_EQ(dialogos.mostrados.size(), 2) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(dialogos.ultimo().toStdString(), enUso.toStdString());
        EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2);
        EXPECT_EQ(valor(QString("SELECT User_Activo FROM Usuarios WHERE User_Id = %1").arg(beto)).toInt(),
                  respuesta == ui::vbYes ? 0 : 1);
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Usuarios").toInt(), 2);
    clsUsuario u;
    EXPECT_FALSE(u.ValidarClave(beto, "b")) << "a deactivated user does not get in";
    EXPECT_TRUE(u.ValidarClave(IdUsuario, "a"));
    // the list of active users no longer shows Beto
    EXPECT_EQ(grilla()->Rows(), 1);
    EXPECT_EQ(c<QLineEdit>("txtNombre")->text(), "Ana");
}

// An administrator edits a user's mail while another workstation deactivates that user and
// grants a right: both are stored. A mail both changed is refused in one box, and what was
// typed stays in its mode.
TEST_F(VentanaUsuarios, OtroPuestoCambiaAlUsuarioMientrasSeEdita)
{
    const int ana = usuAlta("Ana", "clave", false, "ana@qel.com.ar");
    abrir();
    irA("Ana");
    b("cmdEditar")->click();
    ASSERT_FALSE(b("cmdOk")->isHidden());
    const QString donde = " FROM Usuarios WHERE User_Id = " + QString::number(ana);
    // The other workstation changes columns that this edit does not touch. If Ok wrote every box,
    // it would put back User_Activo 1 and User_Fac 0 from what was read when the edit began, so
    // the checks below show that only the mail is written.
    sql("UPDATE Usuarios SET User_Activo = 0, User_Fac = 1, User_Recep = 1 WHERE User_Id = " + QString::number(ana));
    c<QLineEdit>("txtMail")->setText("ana.perez@qel.com.ar");
    dialogos.limpiar();
    b("cmdOk")->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(b("cmdOk")->isHidden());
    EXPECT_EQ(valor("SELECT User_Mail" + donde).toString(), "ana.perez@qel.com.ar");
    EXPECT_EQ(valor("SELECT User_Activo" + donde).toInt(), 0);
    EXPECT_EQ(valor("SELECT User_Fac" + donde).toInt(), 1);
    EXPECT_EQ(valor("SELECT User_Recep" + donde).toInt(), 1);
    // the password was not touched
    sql("UPDATE Usuarios SET User_Activo = 1 WHERE User_Id = " + QString::number(ana));
    clsUsuario u;
    EXPECT_TRUE(u.ValidarClave(ana, "clave"));

    // A new edit reads the row again, so the ticks show the values just set by SQL and become the
    // base for the next comparison.
    b("cmdEditar")->click();
    EXPECT_TRUE(c<QCheckBox>("chkActivo")->isChecked()) << "Editar shows what is stored";
    EXPECT_TRUE(c<QCheckBox>("chkPerfiles_0")->isChecked());
    // Now both sides change the same column. The mail read when the edit began is no longer the
    // stored one, so Ok has to refuse, and the other workstation's value stays.
    sql("UPDATE Usuarios SET User_Mail = 'aperez@qel.com.ar' WHERE User_Id = " + QString::number(ana));
    c<QLineEdit>("txtMail")->setText("ana@lumbra.com.ar");
    dialogos.limpiar();
    b("cmdOk")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
    EXPECT_FALSE(b("cmdOk")->isHidden()) << "what was typed stays in its mode";
    EXPECT_EQ(c<QLineEdit>("txtMail")->text(), "ana@lumbra.com.ar");
    EXPECT_EQ(valor("SELECT User_Mail" + donde).toString(), "aperez@qel.com.ar");
    b("cmdCancelar")->click();
    EXPECT_TRUE(b("cmdOk")->isHidden());
}

// The filters wait while a user is added or edited: "Todos" pressed in the middle neither puts
// the first listed user into the boxes nor drops what was typed, and Ok stores what was typed.
TEST_F(VentanaUsuarios, LosFiltrosNoReemplazanLoQueSeEscribe)
{
    const int ana = usuAlta("Ana", "a", true, "ana@qel.com.ar");
    const int beto = usuAlta("Beto", "b", false, "beto@qel.com.ar");
    // Ana is the first user listed, and her values differ from the ones typed for Carla: type 1
    // against 3, and Fac and SopoSeg set against unset. If the filter loaded her row into the
    // boxes, the checks on Carla would notice.
    sql("UPDATE Usuarios SET User_Tipo = 1, User_Cob = 1, User_SopoSeg = 1 WHERE User_Id = " + QString::number(ana));
    abrir();
    ASSERT_NO_FATAL_FAILURE(irA("Beto"));

    // a new user, typed whole
    b("cmdAgregar")->click();
    c<QLineEdit>("txtNombre")->setText("Carla");
    c<QLineEdit>("txtPwd")->setText("c4rla");
    c<ui::ComboLista>("cboTipo")->setValue("3");
    c<QLineEdit>("txtMail")->setText("carla@qel.com.ar");
    c<QCheckBox>("chkPerfiles_0")->setChecked(false);
    c<QCheckBox>("chkPerfiles_1")->setChecked(true);
    c<QCheckBox>("chkArea_2")->setChecked(true);
    for (const char* ver : {"cmdUsuario_0", "cmdUsuario_1", "cmdUsuario_2"}) {
        EXPECT_FALSE(b(ver)->isEnabled()) << ver;
        // The button is disabled, so this click must have no effect. The direct call after the
        // loop reaches the handler all the same and must not touch the boxes either.
        b(ver)->click();
    }
    f->cmdUsuario_Click(2);
    EXPECT_EQ(c<QLineEdit>("txtNombre")->text(), "Carla");
    EXPECT_EQ(c<QLineEdit>("txtPwd")->text(), "c4rla");
    EXPECT_TRUE(c<QLineEdit>("txtCodigo")->text().isEmpty());
    b("cmdOk")->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Usuarios WHERE User_Nombre = 'Ana'").toInt(), 1) << "no second Ana";
    clsUsuario u;
    ASSERT_TRUE(u.getUsuarios("User_Nombre = 'Carla'", ""));
    EXPECT_EQ(u.Tipo, 3);
    EXPECT_EQ(u.Mail, "carla@qel.com.ar");
    EXPECT_FALSE(u.Fac);
    EXPECT_TRUE(u.Cob);
    EXPECT_TRUE(u.SopoHard);
    EXPECT_FALSE(u.SopoSeg);
    EXPECT_TRUE(u.ValidarClave(u.Id, "c4rla"));
    for (const char* ver : {"cmdUsuario_0", "cmdUsuario_1", "cmdUsuario_2"}) EXPECT_TRUE(b(ver)->isEnabled()) << ver;

    // Beto's new mail, with "Todos" pressed before Ok
    ASSERT_NO_FATAL_FAILURE(irA("Beto"));
    b("cmdEditar")->click();
    c<QLineEdit>("txtMail")->setText("beto.gomez@qel.com.ar");
    b("cmdUsuario_2")->click();
    f->cmdUsuario_Click(2);
    // The code box decides whose row is being edited. Had the filter moved it to Ana, Ok would
    // have written Beto's mail to her, which is why both mails are read afterwards.
    EXPECT_EQ(c<QLineEdit>("txtCodigo")->text().toInt(), beto);
    b("cmdOk")->click();
    EXPECT_EQ(valor("SELECT User_Mail FROM Usuarios WHERE User_Id = " + QString::number(beto)).toString(),
              "beto.gomez@qel.com.ar");
    EXPECT_EQ(valor("SELECT User_Mail FROM Usuarios WHERE User_Id = " + QString::number(ana)).toString(), "ana@qel.com.ar");

    // once the edit ends they list again
    b("cmdUsuario_2")->click();
    EXPECT_EQ(grilla()->Rows(), 3);
}

// Editar whose fresh read of the user fails edits the user as listed: Ok writes nothing, neither
// to that user nor to the one edited before, says why in one box and keeps what was typed in its
// mode; a delete then is refused in one box too. Editar that reads again saves.
TEST_F(VentanaUsuarios, EditarConLecturaFallidaNoGrabaYConservaLoTecleado)
{
    const int ana = usuAlta("Ana", "a", false, "ana@qel.com.ar");
    const int beto = usuAlta("Beto", "b", false, "beto@qel.com.ar");
    // Both mails in one text, so a single comparison shows whether either user was written.
    auto mails = [&] {
        return valor("SELECT User_Mail FROM Usuarios WHERE User_Id = " + QString::number(ana)).toString() + " | "
            + valor("SELECT User_Mail FROM Usuarios WHERE User_Id = " + QString::number(beto)).toString();
    };
    const QString negativa = "No se grabó nada: no se pudo leer el registro";
    abrir();
    ASSERT_NO_FATAL_FAILURE(irA("Ana"));
    // Opening and cancelling an edit of Ana leaves a successful read behind. When the read of Beto
    // fails next, the window must not fall back on hers and save against it.
    b("cmdEditar")->click();
    b("cmdCancelar")->click();
    ASSERT_NO_FATAL_FAILURE(irA("Beto"));
    // With the table renamed, the read made by cmdEditar fails. The name is restored before Ok, so
    // the refusal comes from the missing read and not from a save that could not find the table.
    sql("ALTER TABLE Usuarios RENAME TO Usuarios_aparte");
    b("cmdEditar")->click();
    sql("ALTER TABLE Usuarios_aparte RENAME TO Usuarios");
    ASSERT_FALSE(b("cmdOk")->isHidden());
    c<QLineEdit>("txtMail")->setText("beto.gomez@qel.com.ar");
    dialogos.limpiar();
    b("cmdOk")->click();
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(dialogos.mensajes().first().startsWith(negativa)) << dialogos.mensajes().first().toStdString();
    EXPECT_FALSE(b("cmdOk")->isHidden()) << "what was typed stays in its mode";
    EXPECT_EQ(c<QLineEdit>("txtMail")->text(), "beto.gomez@qel.com.ar");
    EXPECT_EQ(mails(), "ana@qel.com.ar | beto@qel.com.ar");

    b("cmdCancelar")->click();
    dialogos.limpiar();
    // Yes to the delete question. Two boxes are then expected, the question and the refusal,
    // because cancelling the edit does not make up for the read that failed.
    dialogos.respuestas.push_back(ui::vbYes);
    b("cmdBorrar")->click();
    ASSERT_EQ(dialogos.mensajes().size(), 2) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(dialogos.mensajes().last().startsWith(negativa)) << dialogos.mensajes().last().toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Usuarios").toInt(), 2);

    // This time the read succeeds, so the same change that was refused before is stored without
    // any box.
    b("cmdEditar")->click();
    c<QLineEdit>("txtMail")->setText("beto.gomez@qel.com.ar");
    dialogos.limpiar();
    b("cmdOk")->click();
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_TRUE(b("cmdOk")->isHidden());
    EXPECT_EQ(mails(), "ana@qel.com.ar | beto.gomez@qel.com.ar");
}

namespace {

// The users window with another workstation that adds a user of its own right after this one's
// add, before the list is read again.
class UsuariosConOtroPuesto : public frmUsuarios {
public:
    QString otro;   // the user the other workstation adds; none when empty

protected:
    // Calls the real add first and then adds the other user over a separate connection, only if
    // the add worked and a name is set. The second user therefore gets the later id and is already
    // stored when the list is read.
    bool alta(clsUsuario& u) override
    {
        const bool ok = frmUsuarios::alta(u);
        if (ok && !otro.isEmpty()) usuAlta(otro, "x");
        return ok;
    }
};

} // namespace

// After an add the user shown is the new one, by the key the database gave it: none when the
// filter leaves it out, and never a user another workstation added meanwhile.
TEST_F(VentanaUsuarios, AltaMuestraElUsuarioNuevoONinguno)
{
    const int ana = usuAlta("Ana", "a");
    sql("UPDATE Usuarios SET User_Activo = 0 WHERE User_Id = " + QString::number(ana));
    // w keeps the derived type so that otro can be set later. f points to the same window, so the
    // helpers work on it and TearDown deletes it.
    auto* w = new UsuariosConOtroPuesto;
    f = w;
    f->cargar();
    // Adds a user through the window and returns the stored id, looked up by name in the table and
    // not taken from the boxes, so it can be compared with what they show.
    auto nuevo = [&](const QString& nombre) {
        b("cmdAgregar")->click();
        c<QLineEdit>("txtNombre")->setText(nombre);
        c<QLineEdit>("txtPwd")->setText("clave1");
        b("cmdOk")->click();
        return valor("SELECT User_Id FROM Usuarios WHERE User_Nombre = " + bd::Texto(nombre)).toInt();
    };

    // " NO Activos": the new user is stored active, so it is not listed
    b("cmdUsuario_0")->click();
    ASSERT_NO_FATAL_FAILURE(irA("Ana"));
    ASSERT_GT(nuevo("Carla"), 0);
    ASSERT_EQ(grilla()->Rows(), 1);
    // Row -1 means that no row is selected. Ana is still listed, but she must not appear in the
    // boxes, or an edit made right after the add would go to her instead of to Carla.
    EXPECT_EQ(grilla()->Row(), -1);
    EXPECT_TRUE(c<QLineEdit>("txtCodigo")->text().isEmpty());
    EXPECT_TRUE(c<QLineEdit>("txtNombre")->text().isEmpty());
    EXPECT_FALSE(b("cmdEditar")->isEnabled());
    EXPECT_FALSE(b("cmdBorrar")->isEnabled());

    // "Todos", with Dario added at another workstation between the add and the reload
    b("cmdUsuario_2")->click();
    w->otro = "Dario";
    const int elena = nuevo("Elena");
    w->otro.clear();
    // Ana, Carla, Elena and Dario. The list is in id order and Dario was added after Elena, so he
    // is at index 3. Selecting the last row after an add would show him instead of her.
    ASSERT_EQ(grilla()->Rows(), 4);
    EXPECT_EQ(grilla()->celda(3, "Nombre"), "Dario") << "the other workstation's user is listed last";
    EXPECT_EQ(c<QLineEdit>("txtCodigo")->text().toInt(), elena);
    EXPECT_EQ(c<QLineEdit>("txtNombre")->text(), "Elena");
    // Editing straight after the add shows that the window really holds Elena's row, beyond
    // displaying her name: the mail must reach her and leave Dario's empty.
    b("cmdEditar")->click();
    c<QLineEdit>("txtMail")->setText("elena@qel.com.ar");
    b("cmdOk")->click();
    EXPECT_EQ(valor("SELECT User_Mail FROM Usuarios WHERE User_Id = " + QString::number(elena)).toString(), "elena@qel.com.ar");
    // COALESCE makes a mail stored as NULL and one stored as empty text compare alike.
    EXPECT_EQ(valor("SELECT COALESCE(User_Mail, '') FROM Usuarios WHERE User_Nombre = 'Dario'").toString(), "");
}
