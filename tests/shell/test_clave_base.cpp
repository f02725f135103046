// A database password as the settings file keeps it, with any character a person may choose:
// saved, read back and turned into the connection string, it still opens the server.
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "shell/ArchivoKRD.h"
#include <QFile>

using namespace prueba;

namespace test_clave_base {

// the server of tests/peers/pg.sh scram, which checks every login's password
int puertoScram()
{
    const int p = qEnvironmentVariableIntValue("QEL_TEST_PG_SCRAM_PORT");
    return p > 0 ? p : 25434;
}

class PuroClaveDeLaBase : public CarpetaPrueba {
protected:
    void SetUp() override
    {
        CarpetaPrueba::SetUp();
        adm_ = std::make_unique<bd::Conexion>("Provider=PostgreSQL;Data Source=127.0.0.1," + QString::number(puertoScram())
                                              + ";User Id=postgres;Password=qelprueba;Initial Catalog=postgres");
        ASSERT_TRUE(adm_->abrir()) << adm_->error().descripcion.toStdString();
        rol_ = "conex_clave_" + QString::number(QCoreApplication::applicationPid());
        adm_->ejecutar("DROP ROLE IF EXISTS " + rol_);
    }
    void TearDown() override
    {
        if (adm_ && adm_->abierta()) adm_->ejecutar("DROP ROLE IF EXISTS " + rol_);
        adm_.reset();
        CarpetaPrueba::TearDown();
    }
    std::unique_ptr<bd::Conexion> adm_;
    QString rol_;
};

} // namespace test_clave_base

using namespace test_clave_base;

TEST_F(PuroClaveDeLaBase, ConPuntoYComaYComillasAbreElServidor)
{
    for (const char* clave : {"Caja;Sur2024", "dice\"hola\";x=1", "\"entre comillas\"", ";"}) {
        SCOPED_TRACE(clave);
        const QString c = QString::fromUtf8(clave);
        ASSERT_TRUE(adm_->ejecutar("DROP ROLE IF EXISTS " + rol_));
        ASSERT_TRUE(adm_->ejecutar("CREATE ROLE " + rol_ + " LOGIN PASSWORD " + bd::Texto(c)))
            << adm_->error().descripcion.toStdString();
        ASSERT_TRUE(krd::Escribir({"PostgreSQL", rol_, c, "127.0.0.1," + QString::number(puertoScram()), "postgres"}));
        QStringList l;
        ASSERT_TRUE(krd::Leer(&l));
        EXPECT_EQ(l[2], c);
        bd::Conexion cn(krd::CadenaDesdeLineas(l));
        ASSERT_TRUE(cn.abrir()) << cn.error().descripcion.toStdString();
        EXPECT_EQ(cn.valor("SELECT current_user").toString(), rol_);
    }
    // a wrong one is still refused
    bd::Conexion mal(krd::ArmarCadena("PostgreSQL", rol_, "Caja", "127.0.0.1," + QString::number(puertoScram()), "postgres"));
    EXPECT_FALSE(mal.abrir());
    EXPECT_EQ(mal.error().numero, bd::ERR_LOGIN);
}

// The role's password with an "ñ", in a KRD.txt written by printf on a UTF-8 terminal, as the
// README shows: read as typed, the server takes it.
TEST_F(PuroClaveDeLaBase, ConEnieEnKRDEscritoEnUtf8AbreElServidor)
{
    const QString clave = QString::fromUtf8("contraseña");
    ASSERT_TRUE(adm_->ejecutar("CREATE ROLE " + rol_ + " LOGIN PASSWORD " + bd::Texto(clave)))
        << adm_->error().descripcion.toStdString();
    QFile f(krd::Ruta());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("PostgreSQL\r\n" + rol_.toUtf8() + "\r\ncontrase\xC3\xB1" "a\r\n127.0.0.1," + QByteArray::number(puertoScram())
            + "\r\npostgres\r\n");
    f.close();
    QStringList l;
    ASSERT_TRUE(krd::Leer(&l));
    EXPECT_EQ(l[2], clave);
    bd::Conexion cn(krd::CadenaDesdeLineas(l));
    ASSERT_TRUE(cn.abrir()) << cn.error().descripcion.toStdString();
    EXPECT_EQ(cn.valor("SELECT current_user").toString(), rol_);
}
