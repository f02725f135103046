/*
 * Sets up what the channel tests talk to: a relay and a small web server, run as child processes,
 * and a private role with its own schema in two PostgreSQL databases. SetUp creates the role,
 * schemas and tables, then writes the configuration that sends edition connections through the
 * relay. Tests reach the data through the two sessions it leaves open. TearDown closes everything
 * that may hold a connection before it drops the schemas and, last, the role. Role names combine
 * the process id with a counter, so several test processes can share the server; the relay is
 * shared by all tests of one process.
 */
#include "canalesprueba.h"
#include "common/pares.h"
#include "platform/config.h"
#include "platform/db/pool.h"
#include "shell/cQueryReg.h"
#include "shell/globales.h"
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <unistd.h>

namespace canalesprueba_ {

Relevo::Relevo(int destino, int descartar, const QString& h, int escucha) : host(h)
{
    proceso_.setProgram("/usr/bin/python3");
    proceso_.setArguments({QStringLiteral(QEL_TEST_PEERS "/relay.py"), QString::number(destino), QString::number(descartar),
                           host, QString::number(escucha)});
    proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso_.start();
    proceso_.waitForStarted(prueba::PlazoPares);
    // its port is printed once it listens; a probe would count as a connection
    puerto = prueba::LineaDe(proceso_).toInt();
    // Text that is no number converts to 0, so a relay that died or printed nothing ends up here.
    // A constructor cannot hold a fatal assertion, so the failure is only recorded and SetUp
    // checks the port again.
    if (puerto <= 0) ADD_FAILURE() << "relay.py no escucha";
}

// The wait lets the process end before its QProcess object is destroyed.
Relevo::~Relevo()
{
    proceso_.kill();
    proceso_.waitForFinished(2000);
}

// Returns the total since the relay started, not the connections since the last call. It reads at
// least once even for a minimum of 0, and gives up when the time runs out or the relay ends, so
// the result may fall short of the minimum.
int Relevo::conexiones(int minimo)
{
    // the relay reports each connection when it takes it, a little after the client made it
    QElapsedTimer t;
    t.start();
    do {
        proceso_.waitForReadyRead(200);
        // Only whole lines are taken; half a line stays in the buffer for the next round.
        while (proceso_.canReadLine())
            if (proceso_.readLine().startsWith("conexion")) ++vistas_;
    } while (vistas_ < minimo && t.elapsed() < prueba::PlazoPares && proceso_.state() == QProcess::Running);
    return vistas_;
}

PaginaEco::PaginaEco(const QByteArray& texto)
{
    QFile f(dir_.path() + "/prueba2.php");
    f.open(QIODevice::WriteOnly);
    f.write(texto);
    // Closing writes the buffered text to disk before the server can be asked for the page.
    f.close();
    // the server takes a free port and says which ("Serving HTTP on 127.0.0.1 port N ...")
    proceso_.setProgram("/usr/bin/python3");
    // With -u Python does not buffer its output, so the line with the port comes through the pipe
    // at once.
    proceso_.setArguments({"-u", QStringLiteral(QEL_TEST_PEERS "/web_server.py"), dir_.path()});
    proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso_.start();
    proceso_.waitForStarted(prueba::PlazoPares);
    static const QRegularExpression re(" port (\\d+) ");
    // If the line does not match, the port becomes 0 and the check below reports the failure.
    puerto = re.match(QString::fromLatin1(prueba::LineaDe(proceso_, "Serving HTTP"))).captured(1).toInt();
    // ready once it serves the page
    if (!prueba::Responde(puerto, "GET /prueba2.php HTTP/1.0\r\n\r\n", "HTTP/1.0 200"))
        ADD_FAILURE() << "la página de eco no responde";
}

PaginaEco::~PaginaEco() { detener(); }

// A test may call this to take the page away midway; the destructor's later call then finds the
// process stopped and returns.
void PaginaEco::detener()
{
    if (proceso_.state() == QProcess::NotRunning) return;
    proceso_.kill();
    proceso_.waitForFinished(2000);
}

} // namespace canalesprueba_


namespace canalesprueba_ {

// The database is a parameter because a PostgreSQL session works in one database only: roles and
// databases are created from "postgres", schemas from the database that holds them.
QString cadenaAdmin(const QString& base)
{
    return QString("Provider=PostgreSQL;Data Source=127.0.0.1,%1;Persist Security Info=False;User Id=postgres;"
                   "Password=qelprueba;Initial Catalog=%2")
        .arg(PUERTO_SCRAM)
        .arg(base);
}

// A file that cannot be opened reads as empty text, the same as an empty file.
QString leer(const QString& archivo)
{
    QFile f(archivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace canalesprueba_

// The relay starts at the first call and lives until the process ends, so its connection count
// runs on from test to test.
canalesprueba_::Relevo* CanalesPrueba::edicion()
{
    // a loopback address of this process, so that port 35053 is ours
    static std::unique_ptr<canalesprueba_::Relevo> r = [] {
        const int pid = int(getpid());
        // Spreads the process id over the last three parts of the address, in base 250. For
        // process 70000 they are 1 + 1 = 2, 280 % 250 = 30 and 1 + 0 = 1. Ids less than 250 * 250
        // * 250 apart never share an address.
        const QString host = QString("127.%1.%2.%3").arg(1 + pid / 62500 % 250).arg(pid / 250 % 250).arg(1 + pid % 250);
        return std::make_unique<canalesprueba_::Relevo>(canalesprueba_::PUERTO_SCRAM, 0, host, 35053);
    }();
    return r.get();
}

void CanalesPrueba::SetUp()
{
    prueba::VentanaPrueba::SetUp();
    static int n = 0;
    rol = QString("qelc_%1_%2").arg(getpid()).arg(++n);
    // Base 36 gives only digits and letters, so the password needs no escaping in the SQL or in
    // the connection string.
    clave = QString::number(QRandomGenerator::global()->generate64(), 36);
    {
        bd::Conexion admin(canalesprueba_::cadenaAdmin("postgres"));
        ASSERT_TRUE(admin.abrir()) << "tests/peers/pg.sh scram start: " << admin.error().descripcion.toStdString();
        for (const char* base : {"QelNube", "QelQuenta"}) {
            const QString existe = QString("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(base);
            // The databases outlive the tests and are created only when missing; the query gives
            // null when no row names them.
            if (!admin.valor(existe).isNull()) continue;
            // another process may win the race: then its database is there a moment later
            admin.ejecutar(QString("CREATE DATABASE \"%1\"").arg(base));
            ASSERT_TRUE(prueba::Esperar([&] { return !admin.valor(existe).isNull(); })) << "no se creó " << base;
        }
        ASSERT_TRUE(admin.ejecutar(QString("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(rol, clave)));
    }
    QFile f(QString(QEL_TEST_FIXTURES) + "/canales/tablas.sql");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString ddl = QString::fromUtf8(f.readAll());
    for (const char* base : {"QelNube", "QelQuenta"}) {
        bd::Conexion admin(canalesprueba_::cadenaAdmin(base));
        ASSERT_TRUE(admin.abrir());
        // The schema has the role's own name. PostgreSQL's default search path looks there first,
        // so unqualified table names land in this test's schema and not in another's.
        ASSERT_TRUE(admin.ejecutar(QString("CREATE SCHEMA %1 AUTHORIZATION %1").arg(rol)));
    }
    const QString comun = QString("Provider=PostgreSQL;Data Source=127.0.0.1,%1;Persist Security Info=False;User Id=%2;"
                                  "Password=%3;Initial Catalog=")
                              .arg(canalesprueba_::PUERTO_SCRAM)
                              .arg(rol, clave);
    // These sessions log in as the new role, not as the administrator, so the tables created
    // through them belong to it.
    nube_ = std::make_unique<bd::Conexion>(comun + "QelNube");
    quenta_ = std::make_unique<bd::Conexion>(comun + "QelQuenta");
    ASSERT_TRUE(nube_->abrir());
    ASSERT_TRUE(quenta_->abrir());
    ASSERT_TRUE(nube_->ejecutar(ddl)) << nube_->error().descripcion.toStdString();
    ASSERT_TRUE(quenta_->ejecutar(ddl));

    ASSERT_GT(edicion()->puerto, 0);
    config::escribir("CanalesEdicion/Servidor", edicion()->host);
    config::escribir("CanalesEdicion/Usuario", rol);
    config::escribir("CanalesEdicion/Clave", clave);
    // the loopback server stands for the edition server but speaks no TLS
    config::escribir("CanalesEdicion/AceptarSinTLS", "1");
    config::escribir("Nube/Servidor", "127.0.0.1");
    config::escribir("Nube/ServidorAlternativo", "10.20.30.40");
    CadenaConexionNube = cadenaNube();
}

// Windows, the fixture's sessions and the pool are let go first, because an open transaction could
// hold locks that block the drops.
void CanalesPrueba::TearDown()
{
    prueba::cerrarVentanas();
    CadenaConexionNube.clear();
    nube_.reset();
    quenta_.reset();
    bd::pool::vaciar();
    // The name is still empty if SetUp failed before choosing it, and then there is nothing to
    // drop.
    if (!rol.isEmpty()) {
        for (const char* base : {"QelNube", "QelQuenta"}) {
            bd::Conexion admin(canalesprueba_::cadenaAdmin(base));
            if (!admin.abrir()) continue;
            // Ends whatever sessions the role still has, such as one left open by the code under
            // test.
            admin.valor(QString("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename = '%1'").arg(rol));
            admin.ejecutar(QString("DROP SCHEMA IF EXISTS %1 CASCADE").arg(rol));
        }
        bd::Conexion admin(canalesprueba_::cadenaAdmin("postgres"));
        // Comes after both databases are done, since PostgreSQL refuses to drop a role that still
        // owns objects in any of them.
        if (admin.abrir()) admin.ejecutar(QString("DROP ROLE IF EXISTS %1").arg(rol));
    }
    prueba::VentanaPrueba::TearDown();
}

// Another port leads through a different server or relay, and another password makes a login that
// can fail; an empty one means the role's own.
QString CanalesPrueba::cadenaNube(int puerto, const QString& otraClave) const
{
    return QString("Provider=PostgreSQL;Data Source=127.0.0.1,%1;Persist Security Info=False;User Id=%2;Password=%3;"
                   "Initial Catalog=QelNube")
        .arg(puerto)
        .arg(rol, otraClave.isEmpty() ? clave : otraClave);
}

// The assertion leaves only this helper: the test is marked as failed but goes on with its next
// line.
void CanalesPrueba::sqlNube(const QString& s) { ASSERT_TRUE(nube_->ejecutar(s)) << nube_->error().descripcion.toStdString(); }
void CanalesPrueba::sqlQuenta(const QString& s) { ASSERT_TRUE(quenta_->ejecutar(s)) << quenta_->error().descripcion.toStdString(); }
QVariant CanalesPrueba::valorNube(const QString& s) { return nube_->valor(s); }
QVariant CanalesPrueba::valorQuenta(const QString& s) { return quenta_->valor(s); }

// Cuts the connections of the code under test from the server's side, as a network or server
// failure would. The administrator's session has another user name, so the query does not end
// itself.
void CanalesPrueba::cortarSesiones()
{
    // the fixture's own sessions stay
    const QString propias = nube_->valor("SELECT pg_backend_pid()").toString() + ","
        + quenta_->valor("SELECT pg_backend_pid()").toString();
    for (const char* base : {"QelNube", "QelQuenta"}) {
        bd::Conexion admin(canalesprueba_::cadenaAdmin(base));
        ASSERT_TRUE(admin.abrir());
        admin.valor(QString("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE usename = '%1' "
                            "AND pid NOT IN (%2)")
                        .arg(rol, propias));
    }
}

// Reads the file again on each call, so a test sees what has been written up to that moment.
QString CanalesPrueba::registro() const { return canalesprueba_::leer(cQueryReg::archivo()); }
QString CanalesPrueba::odbc() const { return canalesprueba_::leer(carpeta() + "/odbc.ini"); }
