#pragma once
// The FTP test server (pyftpdlib) on loopback, for one user with a random password over a
// temporary home folder; stopped when the object goes.
#include "common/pares.h"
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace prueba {

class ServidorFtp {
public:
    explicit ServidorFtp(const QString& usuario = QStringLiteral("qeltest")) : usuario(usuario) {}
    ~ServidorFtp()
    {
        proceso.closeWriteChannel();
        proceso.terminate();
        if (!proceso.waitForFinished(3000)) proceso.kill();
        proceso.waitForFinished(1000);
    }
    ServidorFtp(const ServidorFtp&) = delete;
    ServidorFtp& operator=(const ServidorFtp&) = delete;

    bool iniciar()
    {
        clave = QString::number(QRandomGenerator::global()->generate64(), 36);
        proceso.setProgram(QStringLiteral("/usr/bin/python3"));
        proceso.setArguments({QStringLiteral(QEL_TEST_PEERS "/ftp_server.py"), QStringLiteral("--user"), usuario,
                              QStringLiteral("--password"), clave, QStringLiteral("--home"), home.path()});
        proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proceso.start();
        if (!proceso.waitForStarted(PlazoPares)) return false;
        puerto = LineaDe(proceso, "PORT ").mid(5).toInt();
        // listening is not enough: the server must greet
        return Responde(puerto, QByteArray(), "220 ");
    }

    // An order to the running server (see ftp_server.py); true once it confirmed it.
    bool orden(const QString& o)
    {
        proceso.write((o + "\n").toUtf8());
        return LineaDe(proceso, "OK") == "OK";
    }

    QString servidor() const { return QStringLiteral("127.0.0.1:%1").arg(puerto); }

    QTemporaryDir home;
    QProcess proceso;
    int puerto = 0;
    QString usuario;
    QString clave;
};

} // namespace prueba
