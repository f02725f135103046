// The servers outside the office (the cloud, the channels' edition server) are reached only
// over TLS with a verified certificate: a stand-in that offers no TLS learns nothing, an
// impostor's certificate is refused, and the office's authority admits the real one.
#include "common/bdprueba.h"
#include "common/pares.h"
#include "platform/config.h"
#include "platform/db/vida.h"
#include "shell/Alineacion.h"
#include "shell/ServidorExterno.h"
#include <QFile>
#include <QtEndian>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

// The TLS server of tests/peers/pg.sh tls and its authority's certificate.
const int PUERTO_TLS = [] {
    const int p = qEnvironmentVariableIntValue("QEL_TEST_PG_TLS_PORT");
    return p > 0 ? p : 25441;
}();
QString caDePrueba()
{
    const QString dir = qEnvironmentVariable("QEL_TEST_PG_TLS_DIR", "/tmp/qel-test-pg-tls");
    return dir + "-ca.crt";
}

// A PostgreSQL stand-in on loopback that speaks no TLS: it answers "N" to a request for TLS
// (or GSSAPI encryption), as such a server does, and keeps every byte it receives.
class SinTLS {
public:
    SinTLS()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        puerto = ntohs(a.sin_port);
        hilo_ = std::thread([this] { servir(); });
    }
    ~SinTLS()
    {
        fin_ = true;
        hilo_.join();
        ::close(fd_);
    }
    QByteArray recibido()
    {
        std::lock_guard l(m_);
        return recibido_;
    }
    int puerto = 0;

private:
    void servir()
    {
        while (!fin_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            QByteArray pedido;
            for (;;) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 5000) <= 0) break;
                char b[4096];
                const ssize_t r = ::read(c, b, sizeof b);
                if (r <= 0) break;
                {
                    std::lock_guard l(m_);
                    recibido_.append(b, r);
                }
                pedido.append(b, r);
                // SSLRequest (80877103) and GSSENCRequest (80877104): 8 bytes, then "N"
                if (pedido.size() == 8 && quint8(pedido[4]) == 0x04 && quint8(pedido[5]) == 0xd2) {
                    pedido.clear();
                    if (::write(c, "N", 1) != 1) break;
                    continue;
                }
                // any other message whole (its length first): kept, and the connection closed
                if (pedido.size() >= 4 && pedido.size() >= qFromBigEndian<qint32>(pedido.constData())) break;
            }
            ::close(c);
        }
    }
    int fd_ = -1;
    std::thread hilo_;
    std::atomic<bool> fin_{false};
    std::mutex m_;
    QByteArray recibido_;
};

const QByteArray PEDIDO_TLS = QByteArray::fromHex("0000000804d2162f");

} // namespace

class PuroServidorExterno : public prueba::CarpetaPrueba {
protected:
    // The connection string each outside server is reached with, from its settings.
    struct Servidor {
        const char* grupo;
        std::function<QString(int puerto, const QString& host, const QString& usuario, const QString& clave)> cadena;
    };
    static std::vector<Servidor> servidores()
    {
        return {
            {"Nube",
             [](int puerto, const QString& host, const QString& usuario, const QString& clave) {
                 config::escribir("Nube/Servidor", host);
                 config::escribir("Nube/Puerto", QString::number(puerto));
                 config::escribir("Nube/Usuario", usuario);
                 config::escribir("Nube/Clave", clave);
                 return CadenaNube();
             }},
            {"CanalesEdicion",
             [](int puerto, const QString& host, const QString& usuario, const QString& clave) {
                 config::escribir("CanalesEdicion/Servidor", host);
                 config::escribir("CanalesEdicion/Usuario", usuario);
                 config::escribir("CanalesEdicion/Clave", clave);
                 return TraigoConexion19(1, QString::number(puerto), "");
             }},
        };
    }
    // The database the connection strings name, on the TLS server.
    void crearBases()
    {
        bd::Conexion admin("Provider=PostgreSQL;Data Source=127.0.0.1," + QString::number(PUERTO_TLS)
                           + ";User Id=postgres;Password=qelprueba;Initial Catalog=postgres;SSL Mode=verify-full;Root Certificate="
                           + caDePrueba());
        ASSERT_TRUE(admin.abrir()) << "tests/peers/pg.sh tls start: " << admin.error().descripcion.toStdString();
        for (const char* base : {"QelNube", "QelQuenta"}) {
            const QString existe = QString("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(base);
            if (!admin.valor(existe).isNull()) continue;
            admin.ejecutar(QString("CREATE DATABASE \"%1\"").arg(base));
            ASSERT_TRUE(prueba::Esperar([&] { return !admin.valor(existe).isNull(); })) << base;
        }
    }
};

// A server that answers "no TLS" gets the request for TLS and nothing more: no user, no
// password, no startup packet; the refusal says why in Spanish. With AceptarSinTLS the
// conversation goes on in clear, as that setting says.
TEST_F(PuroServidorExterno, ServidorSinTLSNoRecibeNadaMasQueElPedido)
{
    for (const Servidor& s : servidores()) {
        SCOPED_TRACE(s.grupo);
        {
            SinTLS falso;
            bd::Conexion c(s.cadena(falso.puerto, "127.0.0.1", "qelnube_usuario", "Clave;Secreta\"9"));
            EXPECT_FALSE(c.abrir());
            EXPECT_EQ(c.error().numero, bd::ERR_TLS);
            EXPECT_TRUE(c.error().descripcion.startsWith("El servidor 127.0.0.1," + QString::number(falso.puerto)
                                                         + " no ofrece una conexión cifrada (TLS)"))
                << c.error().descripcion.toStdString();
            EXPECT_FALSE(c.error().descripcion.contains("Secreta"));
            EXPECT_EQ(falso.recibido(), PEDIDO_TLS) << falso.recibido().toHex().toStdString();
        }
        config::escribir(QString(s.grupo) + "/AceptarSinTLS", "1");
        {
            SinTLS falso;
            bd::Conexion c(s.cadena(falso.puerto, "127.0.0.1", "qelnube_usuario", "Clave;Secreta\"9"));
            EXPECT_FALSE(c.abrir());
            EXPECT_TRUE(falso.recibido().contains("qelnube_usuario")) << "the setting lets the server go without TLS";
        }
        config::escribir(QString(s.grupo) + "/AceptarSinTLS", "0");
    }
}

// A server with TLS whose certificate no trusted authority signed (the system's, by default)
// is refused before the login; the authority configured admits it, over TLS; a name the
// certificate does not carry, or an authorities' file that is not there, is refused too.
TEST_F(PuroServidorExterno, CertificadoVerificadoContraLaAutoridadConfigurada)
{
    ASSERT_TRUE(QFile::exists(caDePrueba())) << "tests/peers/pg.sh tls start";
    crearBases();
    for (const Servidor& s : servidores()) {
        SCOPED_TRACE(s.grupo);
        const QString grupo = s.grupo;
        config::escribir(grupo + "/CertificadosCA", "");
        {
            bd::Conexion c(s.cadena(PUERTO_TLS, "127.0.0.1", "postgres", "qelprueba"));
            EXPECT_FALSE(c.abrir());
            EXPECT_EQ(c.error().numero, bd::ERR_TLS);
            EXPECT_TRUE(c.error().descripcion.startsWith("No se pudo verificar el certificado del servidor 127.0.0.1,"
                                                         + QString::number(PUERTO_TLS) + " con los certificados de autoridad de "
                                                         + CERTIFICADOS_SISTEMA))
                << c.error().descripcion.toStdString();
        }
        config::escribir(grupo + "/CertificadosCA", caDePrueba());
        {
            bd::Conexion c(s.cadena(PUERTO_TLS, "127.0.0.1", "postgres", "qelprueba"));
            ASSERT_TRUE(c.abrir()) << c.error().descripcion.toStdString();
            EXPECT_EQ(c.valor("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()").toBool(), true);
        }
        {
            // the certificate names 127.0.0.1 only
            bd::Conexion c(s.cadena(PUERTO_TLS, "localhost", "postgres", "qelprueba"));
            EXPECT_FALSE(c.abrir());
            EXPECT_EQ(c.error().numero, bd::ERR_TLS);
            EXPECT_TRUE(c.error().descripcion.startsWith("El certificado del servidor localhost," + QString::number(PUERTO_TLS)
                                                         + " no es de ese nombre"))
                << c.error().descripcion.toStdString();
        }
        config::escribir(grupo + "/CertificadosCA", carpeta() + "/no-esta.crt");
        {
            bd::Conexion c(s.cadena(PUERTO_TLS, "127.0.0.1", "postgres", "qelprueba"));
            EXPECT_FALSE(c.abrir());
            EXPECT_EQ(c.error().numero, bd::ERR_TLS);
            EXPECT_TRUE(c.error().descripcion.startsWith("No se encuentra el archivo de certificados de autoridad"))
                << c.error().descripcion.toStdString();
        }
        config::escribir(grupo + "/CertificadosCA", "");
    }
}
