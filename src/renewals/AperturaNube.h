#pragma once
// The open of the cloud database (CadenaConexionNube) with its fallback, for every class that
// works on it: up to five attempts with four turns of the event loop between them; at the
// first failure the cloud server is registered as the data source "QelNube" and as a client
// alias, both at the fallback address (setting "Nube/ServidorAlternativo"); after the fifth
// failure the open gives up, silently on an unreachable server (bd::ERR_CONEXION), with the
// box "number    description" on any other failure (marco::abrirConReintento). The connection
// comes back open, or closed with error() saying why; give it back with bd::pool::devolver.
#include "platform/db/conexion.h"
#include <memory>

std::unique_ptr<bd::Conexion> AbrirNube();

// Holds a cloud connection opened by AbrirNube for a data class that works on it: put it
// before the data-class frame among the bases, so that it opens first and closes last.
class ConexionNube {
protected:
    ConexionNube() : cnNube_(AbrirNube()) {}
    ~ConexionNube();
    bd::Conexion& conexionNube() { return *cnNube_; }

private:
    std::unique_ptr<bd::Conexion> cnNube_;
};
