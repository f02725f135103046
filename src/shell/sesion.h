#pragma once
#include "platform/db/conexion.h"

namespace sesion {

// Brings a new server session's caches up before the workstation's first work: the tables,
// indexes and operators the start-up recomputation and the first voucher and receipt use,
// planned (never run) or read. Nothing is written. SQLite: nothing to do.
void Calentar(bd::Conexion& cn);

} // namespace sesion
