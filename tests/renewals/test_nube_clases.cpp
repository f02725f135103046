// Cloud accounts (main database) and cloud renewal records (a second database, created from
// the fixture DDL), with the cloud open's fallback.
#include "common/bdprueba.h"
#include "platform/config.h"
#include "platform/db/pool.h"
#include "platform/fechas.h"
#include "renewals/clsNube.h"
#include "renewals/clsRenoNube.h"
#include "shell/cQueryReg.h"
#include "shell/globales.h"
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTimer>

class NubeCuentas : public prueba::BdPrueba {};

// Texts cut to their widths, credentials refused whole, blank port 0, key read back, an
// update that rewrites its own row, NULLs on loading, two rows leave the properties alone.
TEST_F(NubeCuentas, AltaCambioYLectura)
{
    clsNube n;
    EXPECT_EQ(n.fecInicio, FechaCero());
    n.Cliente = 70000;
    n.Catalogo = "Qel_70000";
    n.Servidor = "servidor.ejemplo.ar";  // 19 characters
    n.FTP = "ftp.ejemplo.com.ar";
    n.FTPUser = "usuario";
    n.FTPPass = "clave";
    n.PWDAdmin = "admin";
    n.Login = "o'brien";
    n.Pass = "secreta";
    n.fecCrea = QDateTime(QDate(2026, 1, 2), QTime(0, 0));
    ASSERT_TRUE(n.addNube());
    EXPECT_GT(n.Id, 0);
    const int id = n.Id;

    clsNube l;
    ASSERT_TRUE(l.getNube("Nube_Cliente = 70000", ""));
    EXPECT_EQ(l.Id, id);
    EXPECT_EQ(l.Servidor, "servidor.ejempl");
    EXPECT_EQ(l.FTP, "ftp.ejemplo.com");
    EXPECT_EQ(l.Login, "o'brien");
    EXPECT_EQ(l.puerto, 0);
    EXPECT_EQ(l.Obs, "");
    EXPECT_EQ(l.fecInicio, FechaCero());  // a new account's start date

    // credentials longer than their columns are refused, naming the field, never cut
    struct Caso { QString clsNube::* m; int largo; const char* campo; } casos[] = {
        {&clsNube::Login, 16, "El LOGIN WEB"}, {&clsNube::Pass, 11, "La clave WEB"},
        {&clsNube::PWDAdmin, 51, "La contraseña ADMIN"}, {&clsNube::FTPPass, 51, "La contraseña de FTP"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        dialogos.limpiar();
        clsNube x;
        x.Cliente = 9;
        x.*c.m = QString(c.largo, 'k');
        EXPECT_FALSE(x.addNube());
        ASSERT_EQ(dialogos.mostrados.size(), 1);
        EXPECT_TRUE(dialogos.ultimo().startsWith(QString::fromUtf8(c.campo)));
        EXPECT_FALSE(dialogos.ultimo().contains("kkkk"));
        EXPECT_EQ(x.Id, 0);
        l.*c.m = QString(c.largo, 'k');
        EXPECT_FALSE(l.updateNube());
        l.*c.m = QString();
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Nube").toInt(), 1);

    l.Obs = QString(5000, 'o');
    l.puerto = 2147483647;
    l.Login = "nuevo";
    ASSERT_TRUE(l.updateNube());
    EXPECT_EQ(valor("SELECT Nube_Puerto FROM Nube WHERE Nube_Id = " + QString::number(id)).toLongLong(), 2147483647);
    EXPECT_EQ(valor("SELECT Nube_Obs FROM Nube").toString().size(), 5000);

    // a second account; NULLs load as 0, empty text and FechaNula
    sql("INSERT INTO Nube (Nube_Cliente) VALUES (70000)");
    clsNube m;
    m.Catalogo = "antes";
    bd::RS dos = m.getNube("  ", " ");
    ASSERT_TRUE(dos);
    EXPECT_EQ(dos->RecordCount(), 2);
    EXPECT_EQ(m.Catalogo, "antes");
    ASSERT_TRUE(m.getNube("Nube_Login IS NULL", ""));
    EXPECT_EQ(m.puerto, 0);
    EXPECT_EQ(m.Login, "");
    EXPECT_EQ(m.fecInicio, FechaNula());

    // the login lookup is bound: an apostrophe is a character; a failure is told apart
    EXPECT_TRUE(m.getNubePorLogin("NUEVO"));
    EXPECT_FALSE(m.getNubePorLogin("o'brien"));
    EXPECT_FALSE(m.UltimaFallo());
    sql("ALTER TABLE Nube RENAME TO NubeVieja");
    EXPECT_FALSE(m.getNubePorLogin("x"));
    EXPECT_TRUE(m.UltimaFallo());
}

// Into service: every account of the customer gets the server's date and time; another
// customer's is untouched; a customer without account changes nothing.
TEST_F(NubeCuentas, PuestaEnServicioYBorrado)
{
    sql("INSERT INTO Nube (Nube_Cliente) VALUES (5)");
    sql("INSERT INTO Nube (Nube_Cliente) VALUES (5)");
    sql("INSERT INTO Nube (Nube_Cliente) VALUES (6)");
    clsNube n;
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-2);
    ASSERT_TRUE(n.PuestaEnServicio(5));
    EXPECT_TRUE(n.PuestaEnServicio(99));
    bd::RS rs = cn().consultar("SELECT Nube_FecInicio FROM Nube WHERE Nube_Cliente = 5");
    ASSERT_TRUE(rs);
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QDateTime f = rs->campo("Nube_FecInicio").fechaHora();
        EXPECT_GE(f, antes);
        EXPECT_LE(f, QDateTime::currentDateTime().addSecs(2));
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Nube WHERE Nube_FecInicio IS NULL").toInt(), 1);
    ASSERT_TRUE(n.getNube("Nube_Cliente = 6", ""));
    ASSERT_TRUE(n.deleteNube());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Nube").toInt(), 2);
}

class NubeRenovaciones : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        prueba::BdPrueba::SetUp();
        config::escribir("Nube/ServidorAlternativo", "10.20.30.40");
    }
    void TearDown() override
    {
        CadenaConexionNube.clear();
        bd::pool::vaciar();
        for (const QString& b : bases_) prueba::borrarBase(b);
        prueba::BdPrueba::TearDown();
    }
    // A second database holding the cloud's Renovaciones, made from the fixture DDL.
    QString baseNube()
    {
        QString nombre;
        const QString cadena = prueba::crearBaseVacia(&nombre);
        bases_ << nombre;
        bd::Conexion c(cadena);
        EXPECT_TRUE(c.abrir());
        QFile ddl(QString(QEL_TEST_FIXTURES) + "/nube/renovaciones_" + (prueba::usaPostgres() ? "postgres" : "sqlite") + ".sql");
        EXPECT_TRUE(ddl.open(QIODevice::ReadOnly));
        EXPECT_TRUE(c.ejecutar(QString::fromUtf8(ddl.readAll())));
        return cadena;
    }
    bool registrado() const
    {
        return QFile::exists(carpeta() + "/odbc.ini") || QFile::exists(cQueryReg::archivo());
    }
    // An open that fails while the file "bloqueo" stands where the database's folder must go.
    QString cadenaBloqueada() const
    {
        QFile f(carpeta() + "/bloqueo");
        f.open(QIODevice::WriteOnly);
        return "Provider=SQLite;Data Source=" + carpeta() + "/bloqueo/nube;Initial Catalog=nube";
    }

private:
    QStringList bases_;
};

// A cloud that answers at once registers nothing; texts are cut, Log goes whole, the key is
// read back, NULLs load as 0.
TEST_F(NubeRenovaciones, AltaYLectura)
{
    CadenaConexionNube = baseNube();
    clsRenoNube r;
    ASSERT_TRUE(r.conectado());
    EXPECT_FALSE(registrado());
    r.Fecha = QDateTime(QDate(2026, 12, 1), QTime(10, 30));
    r.Cli = 70000;
    r.Version = "3.1.7-beta-2";
    r.Archivo = "renovacion.lic";
    r.ClaveCli = "ABCDEFGHIJKL";
    r.Vto = "122026";
    r.Log = "";
    ASSERT_TRUE(r.addRenovaciones());
    EXPECT_GT(r.Id, 0);
    r.Log = QString(3000, 'l');
    r.Cli = 2;
    ASSERT_TRUE(r.addRenovaciones());

    clsRenoNube l;
    ASSERT_TRUE(l.getRenovaciones("Reno_Cli = 70000", ""));
    EXPECT_EQ(l.Vto, "1220");
    EXPECT_EQ(l.Version, "3.1.7-beta");
    EXPECT_EQ(l.ClaveCli, "ABCDEFGHIJ");
    EXPECT_EQ(l.Log, "");
    EXPECT_EQ(l.Fecha, QDateTime(QDate(2026, 12, 1), QTime(10, 30)));
    bd::RS todas = l.getRenovaciones(" ", " ");
    ASSERT_TRUE(todas);
    EXPECT_EQ(todas->RecordCount(), 2);
    EXPECT_EQ(l.Cli, 70000);
    ASSERT_TRUE(l.getRenovaciones("Reno_Cli = 2", ""));
    EXPECT_EQ(l.Log.size(), 3000);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// One failed open, then success: the data source and the alias are registered once, at the
// fallback address, and the object works.
TEST_F(NubeRenovaciones, FallaUnaVezYAbre)
{
    CadenaConexionNube = cadenaBloqueada();
    // runs in the first turns of the event loop after the first failure
    QTimer::singleShot(0, [this] { QFile::remove(carpeta() + "/bloqueo"); });
    clsRenoNube r;
    EXPECT_TRUE(r.conectado());
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    QSettings odbc(carpeta() + "/odbc.ini", QSettings::IniFormat);
    EXPECT_EQ(odbc.value("QelNube/SERVER").toString(), "10.20.30.40");
    EXPECT_EQ(odbc.value("QelNube/DATABASE").toString(), "QelNube");
    cQueryReg reg;
    EXPECT_EQ(reg.GetReg("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo", "10.20.30.40",
                         cQueryReg::HKEY_LOCAL_MACHINE).toString(),
              "DBMSSOCN,10.20.30.40,1433");
}

// Five failures end silently with no connection, registering only at the first; the object's
// operations then fail as theirs do. An unreachable server (a closed loopback port) as well.
TEST_F(NubeRenovaciones, CincoFallasEnSilencio)
{
    struct Caso { const char* nombre; QString cadena; } casos[] = {
        {"carpeta bloqueada", cadenaBloqueada()},
        {"puerto cerrado", "Provider=PostgreSQL;Data Source=127.0.0.1,1;User Id=x;Password=y;Initial Catalog=QelNube"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogos.limpiar();
        QFile::remove(carpeta() + "/odbc.ini");
        QFile::remove(cQueryReg::archivo());
        CadenaConexionNube = c.cadena;
        int vueltas = 0;
        // after the first registration the files go: a second one would bring them back
        QTimer::singleShot(0, [&] {
            ++vueltas;
            QFile::remove(carpeta() + "/odbc.ini");
            QFile::remove(cQueryReg::archivo());
        });
        clsRenoNube r;
        EXPECT_EQ(vueltas, 1);
        EXPECT_FALSE(r.conectado());
        EXPECT_FALSE(registrado());
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.mensajes().join("|").toStdString();
        r.Cli = 1;
        EXPECT_FALSE(r.addRenovaciones());
        EXPECT_EQ(dialogos.mostrados.size(), 2);
        EXPECT_FALSE(r.getRenovaciones("", ""));
        EXPECT_EQ(r.Id, 0);
    }
}
