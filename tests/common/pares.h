#pragma once
// Waiting for the test peers (the servers and relays the tests start on loopback). Every wait
// polls and ends as soon as the answer is there; its deadline is generous, for a loaded machine.
#include <QByteArray>
#include <QString>
#include <QProcess>
#include <functional>

namespace prueba {

// A wait that fails only when the peer hangs: a loaded machine (CI runs on two busy cores) can
// take tenfold what an idle one does.
constexpr int PlazoPares = 120000;   // milliseconds

// A deadline that never passes: for a peer or helper program whose work is bounded (a reader, a
// converter, a workstation child that ends by itself), a loaded machine only makes it slower,
// and CTest's own limit bounds the run.
constexpr int SinPlazo = -1;

// Waits until `p` ends, however long its bounded work takes; false when it never started or
// crashed.
bool Terminado(QProcess& p);

// The next line of the peer's standard output that starts with `comienzo`, without its line
// end; earlier lines are skipped. Empty when none came before the deadline or the peer ended.
// By default it waits as long as the peer runs: starting and answering is bounded work.
QByteArray LineaDe(QProcess& p, const QByteArray& comienzo = QByteArray(), int plazo = SinPlazo);

// Polls `condicion` until it holds or the deadline passes (with SinPlazo, until it holds: for a
// condition that some bounded event makes true, such as a process ending); its last value.
bool Esperar(const std::function<bool()>& condicion, int plazo = PlazoPares);

// Whether the server on that loopback port answers: connects (over TLS, certificate unchecked,
// when `tls`), sends `pedido` and reads until the answer starts with `respuesta`. Refused or
// silent connections are retried until the deadline.
bool Responde(int puerto, const QByteArray& pedido, const QByteArray& respuesta, bool tls = false,
              int plazo = PlazoPares, const QString& equipo = QStringLiteral("127.0.0.1"));

} // namespace prueba
