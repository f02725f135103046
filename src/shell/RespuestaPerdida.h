#pragma once
// Writes whose answer may be lost with the connection (PostgreSQL): how a delete is asked
// afterwards.
#include "platform/db/conexion.h"
#include <QString>

namespace marco {

// Whether a delete is stored: no row of tabla holds valor in columna any more.
bd::SiSeGrabo sinFilas(const QString& tabla, const QString& columna, qint64 valor);

// Deletes the rows of tabla whose columna holds valor; *filas gets their count. Outside a
// transaction on PostgreSQL, where a statement is stored as it runs and its answer may be lost,
// in a transaction of its own (a row another workstation holds waited for as briefly as a
// delete of the frame waits), whose commit is asked by sinFilas when its answer is lost. False
// on failure, told by nobody: c says why.
bool borrarFilas(bd::Conexion& c, const QString& tabla, const QString& columna, qint64 valor, int* filas);

} // namespace marco
