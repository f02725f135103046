// A full server that answers in Spanish: the login tells it by the refusal's code, not by its
// words, says so once, opens no settings window and keeps none of the server's places.
#include "common/pares.h"
#include "common/servidorcaido.h"
#include "common/ventanaprueba.h"
#include "platform/db/pool.h"
#include "platform/db/sqltexto.h"
#include "shell/ArchivoKRD.h"
#include "shell/frmLogin.h"
#include "shell/globales.h"
#include <QProcess>
#include <QPushButton>

using namespace prueba;

namespace test_servidor_lleno {

// A server of the test's own (tests/peers/pg_espanol.sh) with four places, two of them kept for
// superusers (the test's own connection takes one of the others); stopped at the end, or by
// tests/peers/restos.sh when the test program is ended first.
class ServidorEspanol {
public:
    ServidorEspanol()
    {
        // the script takes a free port, outside those the kernel hands to outgoing connections
        listo = correr({"start", "0", "4", "2"});
        if (!listo) return;
        const QString fin = salida.trimmed();
        carpeta_ = fin.section('\n', -1);
        puerto = fin.section('\n', -2, -2).section(' ', 1).toInt();
        listo = puerto > 0;
    }
    ~ServidorEspanol()
    {
        if (listo) correr({"stop", carpeta_});
    }
    // A connection to the database postgres as usuario.
    QString cadena(const QString& usuario) const
    {
        return krd::ArmarCadena("PostgreSQL", usuario, "", "127.0.0.1," + QString::number(puerto), "postgres");
    }
    int puerto = 0;
    bool listo = false;
    QString salida;

private:
    bool correr(const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("/bin/bash", QStringList{QStringLiteral(QEL_TEST_PEERS "/pg_espanol.sh")} + args);
        // the script waits for its server to take connections, and bounds that wait itself
        const bool ok = Terminado(p) && p.exitCode() == 0;
        salida += QString::fromLocal8Bit(p.readAll());
        return ok;
    }
    QString carpeta_;
};

class ServidorLleno : public VentanaConOtroServidor {
protected:
    void SetUp() override
    {
        VentanaConOtroServidor::SetUp();
        if (!usaPostgres()) GTEST_SKIP() << "solo un servidor limita las conexiones";
    }
};

} // namespace test_servidor_lleno

using namespace test_servidor_lleno;

// No place left for the workstation's first connection, or none for the second one its
// transactions take: one box with what to do, no settings window, nothing of the server kept.
TEST_F(ServidorLleno, EnCastellanoSeReconocePorSuCodigo)
{
    ServidorEspanol s;
    ASSERT_TRUE(s.listo) << s.salida.toStdString();
    bd::Conexion admin(s.cadena("postgres"));
    ASSERT_TRUE(admin.abrir()) << admin.error().descripcion.toStdString();
    ASSERT_TRUE(admin.ejecutar("CREATE ROLE estacion LOGIN"));
    ASSERT_TRUE(admin.ejecutar("CREATE ROLE otra LOGIN"));
    auto enElServidor = [&] {
        return admin.valor("SELECT COUNT(*) FROM pg_stat_activity WHERE usename = 'estacion'").toInt();
    };
    // the server's own words, not the ones the program knew before
    {
        bd::Conexion a(s.cadena("estacion")), b(s.cadena("estacion"));
        ASSERT_TRUE(a.abrir());
        ASSERT_FALSE(b.abrir());
        EXPECT_TRUE(b.error().descripcion.contains("las conexiones restantes están reservadas")) << b.error().descripcion.toStdString();
        EXPECT_TRUE(b.error().sinLugar);
        EXPECT_EQ(b.error().numero, bd::ERR_CONEXION);
    }
    ASSERT_TRUE(Esperar([&] { return enElServidor() == 0; }));

    const QString esperado =
        "El servidor de la base de datos no admite más conexiones en este momento.\n"
        "Cierre el programa en los equipos que no lo estén usando, o pida al administrador del servidor que amplíe "
        "su límite de conexiones, y luego pulse Reintentar.";
    const bd::DatosConexion d = bd::interpretarCadena(s.cadena("estacion"));
    ASSERT_TRUE(krd::Escribir({"PostgreSQL", "estacion", "", d.servidor, "postgres"}));
    for (bool ocupada : {false, true}) {
        SCOPED_TRACE(ocupada ? "sin lugar para la primera" : "sin lugar para la segunda");
        // another role holds the only place
        std::unique_ptr<bd::Conexion> otra;
        if (ocupada) {
            otra = std::make_unique<bd::Conexion>(s.cadena("otra"));
            ASSERT_TRUE(otra->abrir());
        }
        bd::pool::vaciar();
        {
            LoginAbierto abierto(dialogos);
            EXPECT_EQ(dialogos.mensajes(), QStringList{esperado});
            EXPECT_TRUE(abierto.modales.isEmpty()) << abierto.modales.join(",").toStdString();
            EXPECT_FALSE(abierto.login.cmdReintentar->isHidden());
            EXPECT_TRUE(Esperar([&] { return enElServidor() == 0; })) << "the refused workstation keeps no place";
        }
    }
}
