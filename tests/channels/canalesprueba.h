#pragma once
// The fixture of the insurer channels' tests: the cloud and edition databases on the loopback
// server with scram-sha-256 logins (tests/peers/pg.sh scram), each test in a login and schema
// of its own loaded from the fixture script; the edition server reached through a relay at
// port 35053 of a loopback address of the process; the echo page and relays on demand.
#include "common/smtpprueba.h"   // PuertoCerrado
#include "common/ventanaprueba.h"
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

namespace canalesprueba_ {

// the port tests/peers/pg.sh scram listens on
inline const int PUERTO_SCRAM = [] {
    const int p = qEnvironmentVariableIntValue("QEL_TEST_PG_SCRAM_PORT");
    return p > 0 ? p : 25434;
}();

// tests/peers/relay.py in front of a port: drops the first n connections and counts them all.
class Relevo {
public:
    Relevo(int destino, int descartar, const QString& host = "127.0.0.1", int escucha = 0);
    ~Relevo();
    int puerto = 0;
    QString host;
    // Connections accepted so far, once at least `minimo` are (or the peers' deadline passed).
    int conexiones(int minimo);

private:
    QProcess proceso_;
    int vistas_ = 0;
};

// The test web server (peers/web_server.py) on loopback answering "/prueba2.php" with texto, on
// a port of its own choice; serving once built.
class PaginaEco {
public:
    explicit PaginaEco(const QByteArray& texto);
    ~PaginaEco();
    void detener();
    QString direccion() const { return QString("http://127.0.0.1:%1/prueba2.php").arg(puerto); }
    int puerto = 0;

private:
    QTemporaryDir dir_;
    QProcess proceso_;
};

} // namespace canalesprueba_

class CanalesPrueba : public prueba::VentanaPrueba {
protected:
    void SetUp() override;
    void TearDown() override;

    // The cloud connection string of the test's login, at a port (the server's by default).
    QString cadenaNube(int puerto = canalesprueba_::PUERTO_SCRAM, const QString& clave = QString()) const;
    // Statements and values on the test's schema of either database.
    void sqlNube(const QString& s);
    void sqlQuenta(const QString& s);
    QVariant valorNube(const QString& s);
    QVariant valorQuenta(const QString& s);
    // Ends the server sessions of the test's login.
    void cortarSesiones();
    // The registry and data-source files the retrying open writes.
    QString registro() const;
    QString odbc() const;

    QString rol, clave;
    static canalesprueba_::Relevo* edicion();   // the edition server's relay of this process

private:
    std::unique_ptr<bd::Conexion> nube_, quenta_;
};
