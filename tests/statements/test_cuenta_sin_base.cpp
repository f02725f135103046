// The account statement when the database cannot be reached: each Procesar says it once, and
// shows no rows nor balances without their customer, also when the server is back before the
// run's queries.
#include "common/servidorcaido.h"
#include "common/ventanaprueba.h"
#include "platform/db/pool.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include "statements/frmCuenta.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

using namespace prueba;

namespace test_cuenta_sin_base {

const QString SIN_BASE = "No se pudo conectar con la base de datos";

class CuentaSinBase : public VentanaConOtroServidor {
protected:
    void SetUp() override
    {
        VentanaConOtroServidor::SetUp();
        if (!usaPostgres()) GTEST_SKIP() << "solo un servidor se cae";
        IdUsuario = 1;
        const int y = reloj::hoy().year();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (2, 'Distribuidora Sur')");
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Empresa, Cli_Estado, Cli_Prov, Cli_Imputacion,"
            " Cli_CondiPago, Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta,"
            " Cli_UserModi, Cli_Despacho, Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES (1, 'Ferretería Los Andes',"
            " 'Ferretería Los Andes SRL', 2, 1, 1, 10, 1, 1, 1, 0, 4, 0, 0, 1, 1, 0, 0, 0, 0)");
        sql(QString("INSERT INTO Ventas (FVen_Cliente, FVen_Tipo, FVen_Nro, FVen_Total, FVen_Saldo, FVen_Empresa, FVen_Fecha,"
                    " FVen_PV) VALUES (1, 'A', 1234, 1250300.75, 0, 2, '%1-01-05', 4), (1, 'C', 77, -15000.10, 0, 2, '%1-01-09', 3)")
                .arg(y));
    }
    // Procesar pressed for the code typed: an action of the user's own.
    void procesar(frmCuenta* f, const QString& codigo)
    {
        dialogos.limpiar();
        f->txtCodigo->setText(codigo);
        Clic(f->cmdProcesar);
        ui::DoEvents();
    }
    // One box, the database's absence; nothing of the statement on display.
    void sinNada(frmCuenta* f, const char* donde)
    {
        SCOPED_TRACE(donde);
        const QStringList m = dialogos.mensajes();
        ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
        EXPECT_TRUE(m[0].contains(SIN_BASE)) << m[0].toStdString();
        EXPECT_EQ(f->grdCC->Rows(), 0);
        EXPECT_TRUE(f->lblNombre->text().isEmpty());
        EXPECT_TRUE(f->lblSaldoFin->text().isEmpty()) << "no balance of 0 stands for one not read";
        EXPECT_FALSE(f->cmdImprimir->isEnabled());
        EXPECT_TRUE(f->cmdProcesar->isEnabled());
    }
    void conCuenta(frmCuenta* f)
    {
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(f->lblNombre->text(), "Ferretería Los Andes SRL");
        EXPECT_EQ(f->grdCC->Rows(), 2);
        EXPECT_EQ(f->lblSaldoFin->text(), "$ 1.235.300,65");
    }
};

} // namespace test_cuenta_sin_base

using namespace test_cuenta_sin_base;

TEST_F(CuentaSinBase, CadaProcesarLoDiceUnaVezYNoMuestraFilasSinSuCliente)
{
    auto relevo = std::make_unique<Relevo>(pgPuerto());
    ASSERT_GT(relevo->puerto, 0);
    const int puerto = relevo->puerto;
    CadenaConexion = relevo->cadena(cadena_);
    auto* f = requerir(dynamic_cast<frmCuenta*>(ui::Mostrar("frmCuenta")), "frmCuenta");
    procesar(f, "1");
    conCuenta(f);

    relevo->detener();
    procesar(f, "1");
    sinNada(f, "primer Procesar");
    procesar(f, "1");
    sinNada(f, "segundo Procesar");

    // the server comes back while the run yields to the event loop, after the customer's read
    // failed: its movements are not shown under no name
    QTimer::singleShot(0, [&] { relevo = std::make_unique<Relevo>(pgPuerto(), puerto); });
    procesar(f, "1");
    ASSERT_EQ(relevo->puerto, puerto);
    sinNada(f, "vuelve durante Procesar");

    procesar(f, "1");
    conCuenta(f);
}

// Opened with a customer handed over while the server is gone: the opening says it once, and
// Procesar reads the customer once the server is back.
TEST_F(CuentaSinBase, ConCodigoDeOtraVentanaLeeElClienteAlProcesar)
{
    auto relevo = std::make_unique<Relevo>(pgPuerto());
    ASSERT_GT(relevo->puerto, 0);
    const int puerto = relevo->puerto;
    CadenaConexion = relevo->cadena(cadena_);
    relevo->detener();
    dialogos.limpiar();
    auto* f = requerir(dynamic_cast<frmCuenta*>(ui::MostrarConTag("frmCuenta", "1")), "frmCuenta");
    sinNada(f, "apertura");

    relevo = std::make_unique<Relevo>(pgPuerto(), puerto);
    ASSERT_EQ(relevo->puerto, puerto);
    dialogos.limpiar();
    Clic(f->cmdProcesar);
    ui::DoEvents();
    conCuenta(f);
}
