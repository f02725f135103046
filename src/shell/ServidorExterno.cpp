/*
 * Builds connection strings for outside servers from the settings, with the TLS parts appended
 * last.
 */
#include "shell/ServidorExterno.h"
#include "platform/config.h"
#include "platform/db/conexion.h"

QString PartesServidorExterno(const QString& grupo)
{
    // Returns before CertificadosCA is read, which therefore has no effect here.
    if (config::booleano(grupo + "/AceptarSinTLS")) return ";SSL Mode=prefer";
    QString ca = config::texto(grupo + "/CertificadosCA").trimmed();
    if (ca.isEmpty()) ca = QString::fromLatin1(CERTIFICADOS_SISTEMA);
    return ";SSL Mode=verify-full;Root Certificate=" + bd::valorDeCadena(ca);
}

QString CadenaNube()
{
    const QString nube = config::texto("Nube/Servidor");
    if (nube.isEmpty()) return {};
    // Server and port form one value: server x without a configured port gives "x,36063".
    return "Provider=" + config::texto("Nube/Proveedor", "PostgreSQL") + ";Data Source=" + bd::valorDeCadena(nube + "," + config::texto("Nube/Puerto", "36063"))
        + ";Persist Security Info=False;User Id="
        + bd::valorDeCadena(config::texto("Nube/Usuario", "qelnube")) + ";Password=" + bd::valorDeCadena(config::texto("Nube/Clave"))
        + ";Initial Catalog=QelNube" + PartesServidorExterno("Nube");
}
