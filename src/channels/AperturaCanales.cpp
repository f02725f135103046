/*
 * Opens the channels' database connections through marco::abrirConReintento, giving it a
 * connection string plus recovery values: an alias, a server read from the settings and an alias
 * port. The cloud variants share CadenaConexionNube and differ only in the server setting and
 * port.
 */
#include "channels/AperturaCanales.h"
#include "platform/config.h"
#include "shell/Alineacion.h"
#include "shell/globales.h"

std::unique_ptr<bd::Conexion> canales::AbrirNube(const QString& claveServidor, const QString& puertoAlias)
{
    return marco::abrirConReintento(CadenaConexionNube, {"QelNube", config::texto(claveServidor), puertoAlias});
}

std::unique_ptr<bd::Conexion> canales::AbrirNubePropia() { return AbrirNube("Nube/Servidor", ",36063"); }

std::unique_ptr<bd::Conexion> canales::AbrirNubeAlternativa() { return AbrirNube("Nube/ServidorAlternativo", ",1433"); }

std::unique_ptr<bd::Conexion> canales::AbrirQuenta()
{
    // the edition server's text carries its port, and the alias adds it again
    const QString servidor = config::texto("CanalesEdicion/Servidor").trimmed() + ",35053";
    return marco::abrirConReintento(TraigoConexion19(1, "", ""), {"QelNube19", servidor, ",35053"});
}
