// The MariaDB test server as the customer web site's database: a Windows-1252 file with CR LF
// line ends runs through the command-line client and its texts come back as typed.
#include "common/mariadbprueba.h"
#include <QFile>
#include <QTemporaryDir>

namespace test_mariadb {

QString escribir(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString ruta = dir.filePath("NoveCli.sql");
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QString();
    return ruta;
}

} // namespace test_mariadb

TEST(PuroMariaDb, ArchivoWindows1252ConCRLF)
{
    prueba::BaseMariaDb base;
    QEL_MARIADB_O_SALTAR(base);
    QString error;
    ASSERT_TRUE(base.ejecutar("CREATE TABLE clientes (id INT PRIMARY KEY, nombre VARCHAR(60), nota VARCHAR(20))", &error))
        << error.toStdString();

    QTemporaryDir dir;
    // ñ is 0xF1 and € 0x80 in Windows-1252; a statement may also run over two lines
    const QString ruta = test_mariadb::escribir(dir,
        "INSERT INTO clientes (id, nombre, nota) VALUES (1, 'Mu\xF1oz', NULL);\r\n"
        "INSERT INTO clientes (id, nombre, nota)\r\n VALUES (2, 'Precio 5 \x80', '');\r\n");
    ASSERT_FALSE(ruta.isEmpty());
    ASSERT_TRUE(base.ejecutarArchivo(ruta, "latin1", &error)) << error.toStdString();

    const QList<QStringList> filas = base.filas("SELECT nombre, nota, LENGTH(nombre), CHAR_LENGTH(nombre) FROM clientes ORDER BY id", &error);
    ASSERT_EQ(filas.size(), 2) << error.toStdString();
    EXPECT_EQ(filas[0][0], QString::fromUtf8("Muñoz"));
    EXPECT_TRUE(filas[0][1].isNull());
    EXPECT_EQ(filas[0][3], "5");   // no carriage return kept in the text, no byte read twice
    EXPECT_EQ(filas[1][0], QString::fromUtf8("Precio 5 €"));
    EXPECT_FALSE(filas[1][1].isNull());
    EXPECT_TRUE(filas[1][1].isEmpty());
    EXPECT_EQ(base.valor("SELECT COUNT(*) FROM clientes"), "2");
}

TEST(PuroMariaDb, UnaSentenciaFallidaDetieneElArchivo)
{
    prueba::BaseMariaDb base;
    QEL_MARIADB_O_SALTAR(base);
    ASSERT_TRUE(base.ejecutar("CREATE TABLE clientes (id INT PRIMARY KEY, nombre VARCHAR(60))"));
    QTemporaryDir dir;
    const QString ruta = test_mariadb::escribir(dir,
        "INSERT INTO clientes VALUES (1, 'uno');\r\n"
        "INSERT INTO clientes VALUES (1, 'repetido');\r\n"
        "INSERT INTO clientes VALUES (3, 'tres');\r\n");
    QString error;
    EXPECT_FALSE(base.ejecutarArchivo(ruta, "latin1", &error));
    EXPECT_TRUE(error.contains("Duplicate")) << error.toStdString();
    EXPECT_EQ(base.valor("SELECT GROUP_CONCAT(id ORDER BY id) FROM clientes"), "1");
}

TEST(PuroMariaDb, CadaPruebaTieneSuBase)
{
    prueba::BaseMariaDb a;
    QEL_MARIADB_O_SALTAR(a);
    prueba::BaseMariaDb b;
    ASSERT_TRUE(b.disponible());
    EXPECT_NE(a.nombre(), b.nombre());
    ASSERT_TRUE(a.ejecutar("CREATE TABLE t (x INT)"));
    EXPECT_TRUE(b.ejecutar("CREATE TABLE t (x INT)"));
    QString error;
    EXPECT_TRUE(b.filas("SELECT * FROM no_existe", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}
