#pragma once
// The connections of the insurer channels' data classes: the cloud database
// (CadenaConexionNube) and the Quenta edition database (TraigoConexion19 channel 1), each
// opened by the frame's retrying open with the recovery values of its class.
#include "shell/ClaseDatos.h"

namespace canales {

// The cloud database; the recovery names servidor (a setting's value) with the alias port.
std::unique_ptr<bd::Conexion> AbrirNube(const QString& claveServidor, const QString& puertoAlias);
// The cloud database with the recovery of the cloud server itself (port 36063).
std::unique_ptr<bd::Conexion> AbrirNubePropia();
// The cloud database with the recovery of the second cloud server (port 1433).
std::unique_ptr<bd::Conexion> AbrirNubeAlternativa();
// The Quenta edition database, recovery "QelNube19" at the edition server.
std::unique_ptr<bd::Conexion> AbrirQuenta();

} // namespace canales
