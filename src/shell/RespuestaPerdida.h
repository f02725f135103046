#pragma once
// Writes whose answer may be lost with the connection (PostgreSQL): how a delete is asked
// afterwards, and how a failure is told when nobody could tell whether it was stored.
#include "platform/db/conexion.h"
#include <QString>

namespace marco {

// As decirFallaDeEscritura(c, queNo), and when nobody could tell whether the write was stored,
// queVerificar after that: what the user should look at before doing it again.
void decirFallaDeEscritura(const bd::Conexion& c, const QString& queNo, const QString& queVerificar);

// Whether a delete is stored: no row of tabla holds valor in columna any more.
bd::SiSeGrabo sinFilas(const QString& tabla, const QString& columna, qint64 valor);

// Deletes the rows of tabla whose columna holds valor; *filas gets their count. Outside a
// transaction on PostgreSQL, where a statement is stored as it runs and its answer may be lost,
// in a transaction of its own (a row another workstation holds waited for as briefly as a
// delete of the frame waits), whose commit is asked by sinFilas when its answer is lost. False
// on failure, told by nobody: c says why.
bool borrarFilas(bd::Conexion& c, const QString& tabla, const QString& columna, qint64 valor, int* filas);

} // namespace marco
