// The workstation's connection lost while windows are open (the server restarted, the sessions
// ended by an administrator, the server gone), and the workstation the server has no room for.
// A lost connection is replaced at the next call of any open window; a database that cannot be
// reached is said as such, never as "no data" or "no such customer".
#include "collections/frmCobranza.h"
#include "common/pares.h"
#include "common/servidorcaido.h"
#include "customers/fixture_consulta_clientes.h"
#include "customers/clsClientes.h"
#include "customers/frmClientes.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "shell/ArchivoKRD.h"
#include "shell/frmLogin.h"
#include "shell/globales.h"
#include "shell/usuario_rapido.h"
#include <QLabel>
#include <QProcess>

using namespace prueba;
using namespace fixture_consulta_clientes;

namespace test_conexion_perdida {

const QString NO_SE_PUDO_LEER = "No se pudo leer la base de datos: ";

class ConexionPerdida : public ConsultaClientesPrueba {
protected:
    void SetUp() override
    {
        ConsultaClientesPrueba::SetUp();
        if (!usaPostgres()) GTEST_SKIP() << "solo un servidor corta sesiones";
        cadena_ = CadenaConexion;
        // a customer whole enough for Cobranza to take
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Empresa, Cli_Estado, Cli_Prov, Cli_Imputacion,"
            " Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta,"
            " Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES (27, 'Ferretería Los Andes',"
            " 'Ferretería Los Andes SRL', 1, 1, 1, 10, 1, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1520350.75)");
        bd::pool::vaciar();
        IdUsuario = 1;
    }
    void TearDown() override
    {
        ConsultaClientesPrueba::TearDown();
        bd::pool::vaciar();
        CadenaConexion = cadena_;
    }

    // Ends every session of the test's database but the test's own, as a restart does.
    void cortarSesiones() { ASSERT_TRUE(CortarSesiones(cn())); }

    frmClientes* clientes() { return requerir(dynamic_cast<frmClientes*>(abrir("frmClientes")), "frmClientes"); }
    frmCobranza* cobranza() { return requerir(dynamic_cast<frmCobranza*>(abrir("frmCobranza")), "frmCobranza"); }
    // Filtrar by a name, pressed by the user: an action of its own.
    void filtrar(frmClientes* f, const QString& nombre)
    {
        dialogos.limpiar();
        f->txtFNombre->setText(nombre);
        Clic(f->cmdFiltro);
        ui::DoEvents();
    }
    // A customer's code typed in Cobranza (the user clicks in the box first) and the box left.
    void codigo(frmCobranza* f, int cod)
    {
        dialogos.limpiar();
        Clic(f->txtCodigo);
        f->txtCodigo->clear();
        f->txtCodigo->setText(QString::number(cod));
        emit f->txtCodigo->editingFinished();
        ui::DoEvents();
    }
    // One box, saying that the database could not be read.
    void soloLaFalla(const char* donde)
    {
        const QStringList m = dialogos.mensajes();
        ASSERT_EQ(m.size(), 1) << donde << ": " << m.join(" | ").toStdString();
        EXPECT_TRUE(m[0].startsWith(NO_SE_PUDO_LEER)) << donde << ": " << m[0].toStdString();
        EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbCritical) << donde;
    }

    QString cadena_;
};

} // namespace test_conexion_perdida

using namespace test_conexion_perdida;

// A read outside a transaction that meets the shared connection ended runs once more on a new
// one, and nothing is said; inside a transaction nothing runs twice and the transaction's work
// goes.
TEST_F(ConexionPerdida, LaLecturaQueEncuentraLaConexionCortadaSeLeeEnOtra)
{
    clsClientes c;
    ASSERT_TRUE(c.HayCli(4));
    cortarSesiones();
    EXPECT_TRUE(c.HayCli(4));
    EXPECT_FALSE(c.HayCli(40));
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();

    ASSERT_TRUE(c.conexion().iniciarTransaccion());
    ASSERT_TRUE(c.conexion().ejecutar("INSERT INTO Zonas (Zona_Id, Zona_Desc) VALUES (7, 'Norte')"));
    cortarSesiones();
    bool ok = true;
    c.conexion().valor("SELECT COUNT(*) FROM Zonas", {}, &ok);
    EXPECT_FALSE(ok);
    c.conexion().deshacer();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Zonas WHERE Zona_Id = 7").toInt(), 0);
    // and the object goes on reading
    EXPECT_TRUE(c.HayCli(4));
}

// The sessions end while Clientes and Cobranza are open: each window reads again at its next
// call, every time, and says nothing.
TEST_F(ConexionPerdida, LasVentanasAbiertasVuelvenALeerTrasCortarseLasSesiones)
{
    frmClientes* cli = clientes();
    frmCobranza* cob = cobranza();
    filtrar(cli, "Juan");
    ASSERT_EQ(cli->grd1->Rows(), 1);

    cortarSesiones();
    for (int vez = 1; vez <= 2; ++vez) {
        filtrar(cli, "Juan");
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << vez << ": " << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(cli->grd1->Rows(), 1) << vez;
    }
    cortarSesiones();
    for (int vez = 1; vez <= 3; ++vez) {
        codigo(cob, 27);
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << vez << ": " << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(cob->lblNombre->text(), "Ferretería Los Andes SRL") << vez;
    }
}

// The server is gone: Filtrar and the customer's code say that the database could not be read,
// once each, not that there is nothing; once it is back the same windows read again.
TEST_F(ConexionPerdida, ServidorCaidoSeDiceComoFallaYAlVolverSeLeeOtraVez)
{
    auto relevo = std::make_unique<Relevo>(pgPuerto());
    ASSERT_GT(relevo->puerto, 0);
    CadenaConexion = relevo->cadena(cadena_);
    frmClientes* cli = clientes();
    frmCobranza* cob = cobranza();
    filtrar(cli, "Juan");
    ASSERT_EQ(cli->grd1->Rows(), 1);
    codigo(cob, 27);
    ASSERT_EQ(cob->lblNombre->text(), "Ferretería Los Andes SRL");

    const int puerto = relevo->puerto;
    relevo->detener();
    for (int vez = 1; vez <= 2; ++vez) {
        filtrar(cli, "Juan");
        soloLaFalla("Filtrar");
        EXPECT_EQ(cli->grd1->Rows(), 0);
        codigo(cob, 27);
        soloLaFalla("Cobranza");
        EXPECT_TRUE(cob->lblNombre->text().isEmpty() || cob->lblNombre->text() == "Ferretería Los Andes SRL");
    }

    // a catalog window opened meanwhile (the user goes to the menu) says the failure, not that
    // its table is empty
    dialogos.limpiar();
    Clic(cli);
    ui::Formulario* vendedores = abrir("frmVendedor");
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.mensajes()[0].startsWith(QString::number(bd::ERR_CONEXION) + "    ")
                || dialogos.mensajes()[0].startsWith(NO_SE_PUDO_LEER))
        << dialogos.mensajes()[0].toStdString();
    vendedores->Unload();
    ui::DoEvents();

    // a window opened meanwhile makes its many data objects and reads its lists: the frame says
    // the database's absence once, not once for each object
    dialogos.limpiar();
    Clic(cli);
    ui::Formulario* factu = abrir("frmFactu");
    int delMarco = 0;
    for (const QString& m : dialogos.mensajes())
        delMarco += m.startsWith(QString::number(bd::ERR_CONEXION) + "    ") || m.startsWith(NO_SE_PUDO_LEER);
    EXPECT_EQ(delMarco, 1) << dialogos.mensajes().join(" | ").toStdString();
    factu->Unload();

    relevo = std::make_unique<Relevo>(pgPuerto(), puerto);
    ASSERT_EQ(relevo->puerto, puerto);
    filtrar(cli, "Juan");
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(cli->grd1->Rows(), 1);
    codigo(cob, 27);
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(cob->lblNombre->text(), "Ferretería Los Andes SRL");
}

namespace test_conexion_perdida {

// A login role of the test's own, with a limit of connections; its sessions ended and the role
// dropped at the end, whatever the test did.
class RolLimitado {
public:
    RolLimitado(bd::Conexion& c, const QString& nombre) : c_(c), nombre(nombre)
    {
        c_.ejecutar("DROP ROLE IF EXISTS " + nombre);
        creado = c_.ejecutar("CREATE ROLE " + nombre + " LOGIN CONNECTION LIMIT 0")
            && c_.ejecutar("GRANT " + c_.datos().usuario + " TO " + nombre);
    }
    ~RolLimitado()
    {
        bd::pool::vaciar();
        c_.ejecutar("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename = " + bd::Texto(nombre));
        Esperar([&] { return c_.valor("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = " + bd::Texto(nombre)).toInt() == 0; });
        c_.ejecutar("DROP ROLE IF EXISTS " + nombre);
    }
    bool limite(int n) { return c_.ejecutar("ALTER ROLE " + nombre + " CONNECTION LIMIT " + QString::number(n)); }

    bd::Conexion& c_;
    QString nombre;
    bool creado = false;
};

class LoginSinLugar : public VentanaConOtroServidor {
protected:
    void SetUp() override
    {
        VentanaConOtroServidor::SetUp();
        if (!usaPostgres()) GTEST_SKIP() << "solo un servidor limita las conexiones";
    }
};

} // namespace test_conexion_perdida

// The server has no room for the workstation: no place at all, or one but not the second that
// its transactions take. The login says so once, with what to do, opens nothing else, and lets
// the user in at Reintentar once there is room.
TEST_F(LoginSinLugar, LoDiceUnaVezConQueHacerYNoSigue)
{
    const int ana = usuarioRapido(cn(), "Ana", "a", 1);
    RolLimitado rol(cn(), "conex_sinlugar_" + QString::number(QCoreApplication::applicationPid()));
    ASSERT_TRUE(rol.creado) << cn().error().descripcion.toStdString();
    const bd::DatosConexion d = bd::interpretarCadena(cadena_);
    ASSERT_TRUE(krd::Escribir({"PostgreSQL", rol.nombre, "", d.servidor, d.catalogo}));
    const QString esperado =
        "El servidor de la base de datos no admite más conexiones en este momento.\n"
        "Cierre el programa en los equipos que no lo estén usando, o pida al administrador del servidor que amplíe "
        "su límite de conexiones, y luego pulse Reintentar.";
    for (int limite : {0, 1}) {
        SCOPED_TRACE(limite);
        ASSERT_TRUE(rol.limite(limite));
        bd::pool::vaciar();
        LoginAbierto abierto(dialogos);
        frmLogin& login = abierto.login;
        const QStringList& modales = abierto.modales;
        EXPECT_EQ(dialogos.mensajes(), QStringList{esperado});
        EXPECT_TRUE(modales.isEmpty()) << modales.join(",").toStdString();
        EXPECT_FALSE(login.lblSinBase->isHidden());
        EXPECT_FALSE(login.cmdReintentar->isHidden());
        EXPECT_FALSE(login.cmdAceptar->isEnabled());
        EXPECT_FALSE(login.Cargado);
        // the refused workstation keeps no place of the server while it waits
        EXPECT_TRUE(Esperar([&] {
            return valor("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = " + bd::Texto(rol.nombre)).toInt() == 0;
        }));

        // room again: Reintentar lists the users
        ASSERT_TRUE(rol.limite(2));
        dialogos.limpiar();
        login.cmdReintentar->click();
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(login.lblSinBase->isHidden());
        EXPECT_TRUE(login.Cargado);
        bool hallada = false;
        for (int i = 0; i < login.cboUsuario->Rows(); ++i) hallada |= login.cboUsuario->columna(i, 0).toInt() == ana;
        EXPECT_TRUE(hallada);
    }
}

namespace test_conexion_perdida {

// The server goes after the users were listed: Aceptar with the right password says that the
// database could not be read, never that the password is wrong, and lets the user in once the
// server is back.
TEST_F(LoginSinLugar, ServidorCaidoAlAceptarNoSeDiceClaveIncorrecta)
{
    const int ana = usuarioRapido(cn(), "Ana", "Marzo.2024", 1);
    auto relevo = std::make_unique<Relevo>(pgPuerto());
    ASSERT_GT(relevo->puerto, 0);
    const bd::DatosConexion d = bd::interpretarCadena(cadena_);
    ASSERT_TRUE(krd::Escribir({d.proveedor, d.usuario, d.clave, "127.0.0.1," + QString::number(relevo->puerto), d.catalogo}));
    LoginAbierto abierto(dialogos);
    frmLogin& login = abierto.login;
    ASSERT_TRUE(login.Cargado) << dialogos.mensajes().join(" | ").toStdString();
    for (int i = 0; i < login.cboUsuario->Rows(); ++i)
        if (login.cboUsuario->columna(i, 0).toInt() == ana) login.cboUsuario->setCurrentIndex(i);
    ASSERT_EQ(IdUsuario, ana);
    login.txtPassword->setText("Marzo.2024");

    const int puerto = relevo->puerto;
    relevo->detener();
    dialogos.limpiar();
    login.cmdAceptar_Click();
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.mensajes()[0].startsWith(NO_SE_PUDO_LEER)) << dialogos.mensajes()[0].toStdString();
    EXPECT_FALSE(dialogos.mensajes().contains("La contraseña no coincide - Intentelo nuevamente"));
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->objectName() == "mdiMenu" && w->isVisible());

    relevo = std::make_unique<Relevo>(pgPuerto(), puerto);
    ASSERT_EQ(relevo->puerto, puerto);
    dialogos.limpiar();
    login.cmdAceptar_Click();
    EXPECT_FALSE(dialogos.mensajes().contains("La contraseña no coincide - Intentelo nuevamente"))
        << dialogos.mensajes().join(" | ").toStdString();
    bool menu = false;
    for (QWidget* w : QApplication::topLevelWidgets()) menu |= w->objectName() == "mdiMenu" && w->isVisible();
    EXPECT_TRUE(menu) << dialogos.mensajes().join(" | ").toStdString();
}

} // namespace test_conexion_perdida
