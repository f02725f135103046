/*
 * Waits for peer processes and servers by blocking the calling thread in short steps and looking
 * again after each. No event loop runs in Esperar, so its condition cannot depend on a timer or
 * queued signal of the same thread.
 */
#include "common/pares.h"
#include <QElapsedTimer>
#include <QSslSocket>
#include <QThread>
#include <memory>

namespace prueba {

// Skipped lines are consumed, so a later call cannot find them.
QByteArray LineaDe(QProcess& p, const QByteArray& comienzo, int plazo)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        while (p.canReadLine()) {
            const QByteArray linea = p.readLine();
            if (linea.startsWith(comienzo)) return linea.trimmed();
        }
        // Checked after the buffered lines, so the last ones of an ended peer are still seen.
        if ((plazo >= 0 && t.elapsed() >= plazo) || p.state() == QProcess::NotRunning) return {};
        p.waitForReadyRead(plazo < 0 ? 200 : int(qMin<qint64>(200, plazo - t.elapsed())));
    }
}

bool Terminado(QProcess& p)
{
    // waitForFinished returns false for a process that has already ended, hence this branch. The
    // exit code is not judged: ending with code 3 still gives true.
    if (p.state() == QProcess::NotRunning) return p.exitStatus() == QProcess::NormalExit && p.error() != QProcess::FailedToStart;
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit;
}

bool Esperar(const std::function<bool()>& condicion, int plazo)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (condicion()) return true;
        if (plazo >= 0 && t.elapsed() >= plazo) return false;
        QThread::msleep(20);
    }
}

// plazo must be positive, as otherwise no attempt is made.
bool Responde(int puerto, const QByteArray& pedido, const QByteArray& respuesta, bool tls, int plazo, const QString& equipo)
{
    if (puerto <= 0) return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < plazo) {
        const int resto = int(plazo - t.elapsed());
        auto s = std::make_unique<QSslSocket>();
        if (tls) {
            s->setPeerVerifyMode(QSslSocket::VerifyNone);
            s->connectToHostEncrypted(equipo, quint16(puerto));
            if (!s->waitForEncrypted(resto)) {
                QThread::msleep(50);
                continue;
            }
        } else {
            s->connectToHost(equipo, quint16(puerto));
            if (!s->waitForConnected(resto)) {
                QThread::msleep(50);
                continue;
            }
        }
        if (!pedido.isEmpty()) {
            s->write(pedido);
            s->flush();
        }
        QByteArray leido;
        while (leido.size() < respuesta.size() && t.elapsed() < plazo && s->state() == QAbstractSocket::ConnectedState)
            if (s->waitForReadyRead(int(qMin<qint64>(500, plazo - t.elapsed())))) leido += s->readAll();
        // Picks up what arrived just before the server closed the connection, which ends the loop
        // above.
        leido += s->readAll();
        s->abort();
        if (leido.startsWith(respuesta)) return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace prueba
