/*
 * Exercises how a password becomes a stored hash, how a typed one is checked against it, and when
 * the stored one is renewed. The first two tests call the clave functions directly; those on the
 * Claves fixture go through clsUsuario and frmLogin and then read User_Pwd back from the database.
 * A stored value has four fields joined by "$": the scheme, the iteration count, the salt and the
 * hash. Two tests swap OpenSSL's random source, which the whole process shares, so they must put
 * the old one back before anything else needs random bytes.
 */
#define OPENSSL_SUPPRESS_DEPRECATED
#include "common/ventanaprueba.h"
#include "shell/ArchivoKRD.h"
#include "shell/Clave.h"
#include "shell/clsUsuario.h"
#include "shell/frmLogin.h"
#include "shell/globales.h"
#include "shell/usuario_rapido.h"
#include <QRegularExpression>
#include <openssl/rand.h>

using namespace prueba;

TEST(PuroClaves, VerificarSegunElHashGuardado)
{
    const QString viejo = clave::Hash("Clave1", 1000);
    ASSERT_TRUE(viejo.startsWith("pbkdf2$1000$"));
    struct Caso { QString tecleada; QString guardado; bool ok; bool anticuado; };
    const Caso casos[] = {
        {"Clave1", viejo, true, true},    // matches, made with fewer iterations: to be renewed
        {"clave1", viejo, false, false},
        {"", viejo, false, false},
        {"Clave1", "Clave1", false, false},                      // a clear-text value never matches
        {"Clave1", "pbkdf2$0$00$00", false, false},
        {"Clave1", "pbkdf2$x$00$00", false, false},
        {"Clave1", viejo.section('$', 0, 2), false, false},      // cut short
    };
    for (const Caso& c : casos) {
        // The flag starts as the opposite of what is expected, so a row passes only if Verificar
        // writes it, also when it rejects: for "clave1" it goes in true and must come out false.
        bool anticuado = !c.anticuado;
        EXPECT_EQ(clave::Verificar(c.tecleada, c.guardado, &anticuado), c.ok) << c.guardado.toStdString();
        EXPECT_EQ(anticuado, c.anticuado) << c.guardado.toStdString();
    }
}

TEST(PuroClaves, SinAzarNoHayHash)
{
    // a random source that fails
    static RAND_METHOD falla = {};
    // In OpenSSL a return of 0 means no bytes were given. The table is static because OpenSSL
    // keeps the pointer to it.
    falla.bytes = [](unsigned char*, int) { return 0; };
    falla.status = [] { return 0; };
    const RAND_METHOD* anterior = RAND_get_rand_method();
    ASSERT_EQ(RAND_set_rand_method(&falla), 1);
    QString h = clave::Hash("Clave1", 1000);
    // Put back before the checks, as the last one needs a hash made with the working source.
    RAND_set_rand_method(anterior);
    EXPECT_TRUE(h.isEmpty()) << h.toStdString();
    EXPECT_FALSE(clave::Hash("Clave1", 1000).isEmpty());
}

class Claves : public VentanaPrueba {};

TEST_F(Claves, AltaGuardaElHashConSuCuentaYSalDistinta)
{
    clsUsuario u;
    u.Tipo = 1;
    for (const char* n : {"Ana", "Beto"}) {
        u.Nombre = n;
        // Both users get the same password, so only the salt can make their stored hashes differ.
        u.Password = "igual";
        ASSERT_TRUE(u.addUsuario());
    }
    bd::RS rs = cn().consultar("SELECT User_Pwd FROM Usuarios ORDER BY User_Id");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    QStringList guardados;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) guardados << rs->campo(0).texto();
    // The salt is 16 bytes and the hash 32, each byte written as two hex digits.
    static const QRegularExpression forma("^pbkdf2\\$600000\\$[0-9a-f]{32}\\$[0-9a-f]{64}$");
    for (const QString& g : guardados) EXPECT_TRUE(forma.match(g).hasMatch()) << g.toStdString();
    EXPECT_NE(guardados[0].section('$', 2, 2), guardados[1].section('$', 2, 2));
    EXPECT_NE(guardados[0].section('$', 3, 3), guardados[1].section('$', 3, 3));
}

TEST_F(Claves, SinAzarElAltaNoGuardaNadaYLoDice)
{
    static RAND_METHOD falla = {};
    falla.bytes = [](unsigned char*, int) { return 0; };
    falla.status = [] { return 0; };
    const RAND_METHOD* anterior = RAND_get_rand_method();
    ASSERT_EQ(RAND_set_rand_method(&falla), 1);
    clsUsuario u;
    u.Nombre = "Ana";
    u.Password = "clave";
    u.Tipo = 1;
    bool ok = u.addUsuario();
    // Restored before any ASSERT, which would leave the test at once and keep the failing source
    // for the tests after it.
    RAND_set_rand_method(anterior);
    EXPECT_FALSE(ok);
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().endsWith(clave::ERROR_SAL)) << dialogos.ultimo().toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Usuarios").toInt(), 0);
}

TEST_F(Claves, IngresoRenuevaUnHashAnterior)
{
    int id = usuarioRapido(cn(), "Ana", "Secreto1");
    bd::DatosConexion d = bd::interpretarCadena(CadenaConexion);
    ASSERT_TRUE(krd::Escribir({d.proveedor, d.usuario, d.clave, d.servidor, d.catalogo}));
    const QString viejo = valor("SELECT User_Pwd FROM Usuarios").toString();
    frmLogin login;
    login.Form_Load();
    login.Form_Activate();
    login.cboUsuario->setCurrentIndex(0);
    ASSERT_EQ(IdUsuario, id);

    // a wrong password leaves the stored hash as it was
    login.txtPassword->setText("otra");
    login.cmdAceptar_Click();
    EXPECT_EQ(valor("SELECT User_Pwd FROM Usuarios").toString(), viejo);

    EXPECT_EQ(dialogos.ultimo(), "La contraseña no coincide - Intentelo nuevamente");
    // Without this the box of the failed try would still be there when the next check asks for
    // none.
    dialogos.limpiar();
    // The blanks around the password must not count: the renewed hash is checked below against
    // "Secreto1" without them.
    login.txtPassword->setText(" Secreto1 ");
    login.cmdAceptar_Click();
    EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
    const QString nuevo = valor("SELECT User_Pwd FROM Usuarios").toString();
    EXPECT_EQ(clave::Iteraciones(nuevo), clave::ITERACIONES);
    EXPECT_NE(nuevo.section('$', 2, 2), viejo.section('$', 2, 2)); // a new salt
    bool anticuado = true;
    EXPECT_TRUE(clave::Verificar("Secreto1", nuevo, &anticuado));
    EXPECT_FALSE(anticuado);
}
