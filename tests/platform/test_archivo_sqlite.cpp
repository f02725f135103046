// The SQLite database file holds the users' password hashes and every customer: the program
// makes it, the folders it makes for it and the files SQLite keeps beside it for its user only.
#include "platform/db/conexion.h"
#include "platform/db/migraciones.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace test_archivo_sqlite {

// The permission bits of a path, as the system keeps them.
int modo(const QString& ruta)
{
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

class PuroArchivoSQLite : public ::testing::Test {
protected:
    void SetUp() override { umaskPrevia_ = ::umask(022); }
    void TearDown() override { ::umask(umaskPrevia_); }

private:
    mode_t umaskPrevia_ = 0;
};

} // namespace test_archivo_sqlite

using namespace test_archivo_sqlite;

TEST_F(PuroArchivoSQLite, LaBaseSusCarpetasNuevasYSusArchivosSonSoloDelUsuario)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // a folder that already exists keeps its mode; the two below it are made by the program
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const QString carpeta = dir.path() + "/Sistema/Datos";
    {
        bd::Conexion c("Provider=SQLite;Data Source=" + carpeta + ";Initial Catalog=oficina");
        ASSERT_TRUE(c.abrir()) << c.error().descripcion.toStdString();
        QString err;
        ASSERT_TRUE(bd::aplicarMigraciones(c, &err)) << err.toStdString();
        ASSERT_TRUE(c.iniciarTransaccion());
        ASSERT_TRUE(c.ejecutar("INSERT INTO Usuarios (User_Id, User_Nombre) VALUES (12, 'Marta Gómez')"));
        // while the transaction is open SQLite keeps its log beside the file
        const QStringList junto = QDir(carpeta).entryList({"oficina.db-*"}, QDir::Files);
        EXPECT_FALSE(junto.isEmpty());
        for (const QString& a : junto) EXPECT_EQ(modo(carpeta + "/" + a), 0600) << a.toStdString();
        ASSERT_TRUE(c.confirmar([] { return bd::sinClave(); }));
    }
    EXPECT_EQ(modo(carpeta + "/oficina.db"), 0600);
    EXPECT_EQ(modo(carpeta), 0700);
    EXPECT_EQ(modo(dir.path() + "/Sistema"), 0700);
    EXPECT_EQ(modo(dir.path()), 0755);

    // an existing database is opened as it is, its rows kept
    bd::Conexion otra("Provider=SQLite;Data Source=" + carpeta + ";Initial Catalog=oficina");
    ASSERT_TRUE(otra.abrir());
    EXPECT_EQ(otra.valor("SELECT User_Nombre FROM Usuarios WHERE User_Id = 12").toString(), "Marta Gómez");
}

// A value of a connection string holding ";" or a quote is quoted so that it reads back whole.
TEST(PuroCadenaConexion, LosValoresVuelvenEnterosDeLaCadena)
{
    struct Caso {
        const char* clave;
        const char* escrita;   // as it goes into the string
    };
    const Caso casos[] = {
        {"Oficina2024", "Oficina2024"},
        {"caja;fuerte", "\"caja;fuerte\""},
        {"dice \"hola\"", "\"dice \"\"hola\"\"\""},
        {"a=b;c=\"d\";", "\"a=b;c=\"\"d\"\";\""},
        {" con blancos ", " con blancos "},
        {"\"", "\"\"\"\""},
    };
    for (const Caso& k : casos) {
        const QString clave = QString::fromUtf8(k.clave);
        EXPECT_EQ(bd::valorDeCadena(clave), QString::fromUtf8(k.escrita)) << k.clave;
        const QString cadena = "Provider=PostgreSQL;Data Source=db.oficina.local,5433;User Id=cobranzas;Password="
            + bd::valorDeCadena(clave) + ";Initial Catalog=qel";
        const bd::DatosConexion d = bd::interpretarCadena(cadena);
        EXPECT_EQ(d.clave, clave) << cadena.toStdString();
        EXPECT_EQ(d.usuario, "cobranzas");
        EXPECT_EQ(d.catalogo, "qel");
        EXPECT_EQ(d.host, "db.oficina.local");
        EXPECT_EQ(d.puerto, 5433);
    }
}
