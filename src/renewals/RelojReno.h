#pragma once
// The clock the renewal windows read; tests set their own.
#include <QDateTime>
#include <functional>

namespace relojreno {

QDateTime ahora();
// An empty function gives the machine's clock back.
void fijar(std::function<QDateTime()> reloj);

} // namespace relojreno
