// Server connections that the start-up to the main window costs on PostgreSQL, where each one
// is a server process and the server has a limit for all the workstations together.
#include "common/pares.h"
#include "common/ventanaprueba.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "shell/ArchivoKRD.h"
#include "shell/globales.h"
#include "shell/usuario_rapido.h"
#include <QApplication>
#include <QDir>
#include <QFile>

using namespace prueba;

class ConexionesArranque : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (!usaPostgres()) GTEST_SKIP() << "solo PostgreSQL abre conexiones de servidor";
        // at rest as soon as the program waits for the user
        bd::pool::fijarEsperaOciosas(0);
    }
    void TearDown() override
    {
        bd::pool::fijarEsperaOciosas(bd::pool::ESPERA_OCIOSAS_MS);
        VentanaPrueba::TearDown();
    }

    // Server connections to the test's database, the test's own checking one apart.
    int enElServidor()
    {
        return valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()").toInt();
    }
    // The same once the server has finished ending the connections the program closed: a
    // backend goes on showing for a moment after its client left, longer on a loaded machine.
    int enElServidorAsentado(int hasta)
    {
        int n = 0;
        Esperar([&] { return (n = enElServidor()) <= hasta; });
        return n;
    }

    static bool menuAbierto()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "mdiMenu" && w->isVisible()) return true;
        return false;
    }
};

// Automatic login as a receptionist, so that the login's visit survey runs too, with a visit
// waiting for the reminder's count and a voucher without its CAE.
TEST_F(ConexionesArranque, ArranqueHastaLaVentanaPrincipalAbreALoSumoDos)
{
    int id = 0;
    {
        bd::Conexion c(CadenaConexion);
        ASSERT_TRUE(c.abrir());
        id = usuarioRapido(c, "Recepcion", "r", 1, true, true);
    }
    sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Email) VALUES (7, 'Cliente', '')");
    sql("INSERT INTO Visitas (Vis_Cliente, Vis_Fecha, Vis_Estado, Vis_Hora, Vis_Envio) VALUES (7, "
        + bd::Fecha(reloj::hoy()) + ", 1, '3', 0)");
    bd::DatosConexion d = bd::interpretarCadena(CadenaConexion);
    ASSERT_TRUE(krd::Escribir({d.proveedor, d.usuario, d.clave, d.servidor, d.catalogo}));
    QDir().mkpath(rutas::CarpetaUnidad('D'));
    QFile a(rutas::Mapear("d:\\KRDUsuario.txt"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write(QByteArray::number(id) + "\r\nr\r\n");
    a.close();

    ASSERT_EQ(enElServidorAsentado(0), 0);
    const qint64 antes = bd::pool::abiertas();
    ui::Mostrar("frmLogin", ui::Modo::Separada);
    ASSERT_TRUE(menuAbierto()) << dialogos.mensajes().join("|").toStdString();
    bool recordatorio = false;
    for (ui::Formulario* f : ui::VentanasCargadas()) recordatorio |= f->objectName() == "frmRecordatorio";
    EXPECT_TRUE(recordatorio);   // the first user's start-up counts the vouchers without CAE too

    // every connection of the program comes from the pool, so its count is what the start-up opened
    EXPECT_LE(bd::pool::abiertas() - antes, 2);
    const int abiertasAlFinal = enElServidorAsentado(2);
    EXPECT_GE(abiertasAlFinal, 1);
    EXPECT_LE(abiertasAlFinal, 2);
    // and at rest, waiting for the user, it holds one
    int enReposo = 0;
    EXPECT_TRUE(Esperar([&] {
        QCoreApplication::processEvents();
        return (enReposo = enElServidor()) == 1;
    })) << enReposo;

    // a second start-up on the same workstation reuses the connection the first left; it
    // opens only the login's check that the server has room for a second one, closed at once
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "mdiMenu") { w->hide(); w->deleteLater(); }
    for (ui::Formulario* f : ui::VentanasCargadas()) { f->hide(); f->deleteLater(); }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qint64 antesSegundo = bd::pool::abiertas();
    ui::Mostrar("frmLogin", ui::Modo::Separada);
    ASSERT_TRUE(menuAbierto()) << dialogos.mensajes().join("|").toStdString();
    EXPECT_EQ(bd::pool::abiertas(), antesSegundo + 1);
    EXPECT_LE(enElServidorAsentado(2), 2);
    EXPECT_LE(bd::pool::ociosas(CadenaConexion), bd::pool::MAX_OCIOSAS_POR_CADENA);
}
