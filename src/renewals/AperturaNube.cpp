/*
 * Opens the cloud connection with a second address to fall back on, and returns a holder's
 * connection to the pool on destruction.
 */
#include "renewals/AperturaNube.h"
#include "platform/config.h"
#include "platform/db/pool.h"
#include "shell/ClaseDatos.h"
#include "shell/globales.h"

std::unique_ptr<bd::Conexion> AbrirNube()
{
    const QString alternativo = config::texto("Nube/ServidorAlternativo");
    return marco::abrirConReintento(CadenaConexionNube, {"QelNube", alternativo, ",1433"});
}

ConexionNube::~ConexionNube() { bd::pool::devolver(std::move(cnNube_)); }
