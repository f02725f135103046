// The channel classes' retrying open, through relays, a closed port and a wrong password.
#include "canalesprueba.h"
#include "channels/ProcoCanal.h"
#include "channels/clsBvErrLog.h"
#include "channels/clsDvCliQelN.h"
#include "channels/clsLogUserN.h"
#include "channels/clsQnCliQelN.h"
#include "platform/config.h"
#include "shell/globales.h"
#include <unistd.h>

using canalesprueba_::PUERTO_SCRAM;
using canalesprueba_::Relevo;

TEST_F(CanalesPrueba, LaPrimeraAperturaNoRegistraNada)
{
    clsBvCliqel b;
    clsQnProcoN q;
    clsDvCliQelN d;
    clsQnCliQelN u;
    clsBvErrLog e;
    clsLogUserN l;
    for (ClaseDatos* c : std::initializer_list<ClaseDatos*>{&b, &q, &d, &u, &e, &l}) EXPECT_TRUE(c->conectado());
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    EXPECT_TRUE(odbc().isEmpty());
    EXPECT_TRUE(registro().isEmpty());
}

// One dropped connection: the second open serves, the data source and the alias are written
// once, with the server and port of each class, and no box shows.
TEST_F(CanalesPrueba, UnaCaidaRegistraFuenteYAliasUnaVez)
{
    {
        Relevo r(PUERTO_SCRAM, 1);
        CadenaConexionNube = cadenaNube(r.puerto);
        clsBvCliqel b;
        EXPECT_TRUE(b.conectado());
        EXPECT_EQ(r.conexiones(2), 2);
        b.QelCod = 3;
        EXPECT_TRUE(b.addCliQel());
        EXPECT_EQ(registro().count("DBMSSOCN"), 1);
        EXPECT_TRUE(registro().contains("DBMSSOCN,127.0.0.1,36063")) << registro().toStdString();
        EXPECT_TRUE(odbc().contains("QelNube"));
    }
    {
        Relevo r(PUERTO_SCRAM, 1);
        CadenaConexionNube = cadenaNube(r.puerto);
        clsDvCliQelN d;
        EXPECT_TRUE(d.conectado());
        EXPECT_TRUE(registro().contains("DBMSSOCN,10.20.30.40,1433")) << "the second cloud server";
    }
    {
        const int pid = int(getpid());
        Relevo r(PUERTO_SCRAM, 1, QString("127.%1.%2.%3").arg(251).arg(pid / 250 % 250).arg(1 + pid % 250), 35053);
        config::escribir("CanalesEdicion/Servidor", r.host);
        clsQnCliQelN u;
        EXPECT_TRUE(u.conectado());
        EXPECT_EQ(r.conexiones(2), 2);
        EXPECT_TRUE(registro().contains("DBMSSOCN," + r.host + ",35053,35053")) << "the port stands twice";
        EXPECT_TRUE(odbc().contains("QelNube19"));
    }
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// A server that never answers: five opens, no box, and the operations answer their failures
// (an add says in one box that the database is out of reach, never a password).
TEST_F(CanalesPrueba, ServidorInalcanzableCincoIntentosEnSilencio)
{
    const prueba::PuertoCerrado cerrado;
    Relevo r(cerrado.puerto(), 100);
    CadenaConexionNube = cadenaNube(r.puerto);
    clsBvCliqel b;
    EXPECT_FALSE(b.conectado());
    EXPECT_EQ(r.conexiones(5), 5);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    EXPECT_FALSE(b.getBvCliQel("", ""));
    EXPECT_FALSE(b.getPol("100"));
    EXPECT_FALSE(b.deleteCodigo());
    b.Proco = "777";
    EXPECT_FALSE(b.addCliQel());
    ASSERT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo llegar a la base de datos: no se grabó nada.\n"))
        << dialogos.ultimo().toStdString();
    EXPECT_FALSE(dialogos.ultimo().contains(clave)) << "never the password";

    dialogos.limpiar();
    CadenaConexionNube = cadenaNube(cerrado.puerto());
    clsBvErrLog e;
    clsDvCliQelN d;
    EXPECT_FALSE(e.conectado());
    EXPECT_EQ(d.ExisteCanal("20123456789"), 3);
    EXPECT_FALSE(d.getDvCliQel("", ""));
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// A refused login is the server's own failure: one box, its number, four blanks and its text;
// the inspection class shows its single failure with two blanks and never retries.
TEST_F(CanalesPrueba, LoginRechazadoYInspeccionSinReintento)
{
    CadenaConexionNube = cadenaNube(PUERTO_SCRAM, "equivocada");
    {
        clsBvCliqel b;
        EXPECT_FALSE(b.conectado());
        ASSERT_EQ(dialogos.mensajes().size(), 1);
        EXPECT_TRUE(dialogos.ultimo().startsWith(QString::number(bd::ERR_LOGIN) + "    ")) << dialogos.ultimo().toStdString();
        EXPECT_TRUE(dialogos.ultimo().contains("password authentication failed"));
        EXPECT_FALSE(dialogos.ultimo().contains("equivocada"));
    }
    dialogos.limpiar();
    Relevo r(PUERTO_SCRAM, 100);
    CadenaConexionNube = cadenaNube(r.puerto);
    clsLogUserN l;
    EXPECT_EQ(r.conexiones(1), 1);
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().startsWith(QString::number(bd::ERR_CONEXION) + "  "));
    EXPECT_FALSE(dialogos.ultimo().startsWith(QString::number(bd::ERR_CONEXION) + "   "));
}
