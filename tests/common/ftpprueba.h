#pragma once
// The FTP test server (pyftpdlib) on loopback, for one user with a random password over a
// temporary home folder; stopped when the object goes.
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
        if (!proceso.waitForStarted(5000)) return false;
        QByteArray salida;
        for (int i = 0; i < 100 && !salida.contains('\n'); ++i) {
            proceso.waitForReadyRead(100);
            salida += proceso.readAllStandardOutput();
        }
        if (!salida.startsWith("PORT ")) return false;
        puerto = salida.mid(5).trimmed().toInt();
        return puerto > 0;
    }

    QString servidor() const { return QStringLiteral("127.0.0.1:%1").arg(puerto); }

    QTemporaryDir home;
    QProcess proceso;
    int puerto = 0;
    QString usuario;
    QString clave;
};

} // namespace prueba
