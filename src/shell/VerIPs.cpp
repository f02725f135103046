/*
 * Turns the workstation's addresses into dotted text and picks one, keeping the first unless
 * another falls outside three prefixes.
 */
#include "shell/VerIPs.h"
#include "platform/net/red.h"

QString ConvertirIP(const std::array<std::uint8_t, 4>& direccion)
{
    return QString("%1.%2.%3.%4").arg(direccion[0]).arg(direccion[1]).arg(direccion[2]).arg(direccion[3]);
}

QString ElegirIP(const QStringList& direcciones)
{
    // every address is looked at, however many the workstation has (VPNs, containers)
    if (direcciones.isEmpty()) return QString();
    QString r = direcciones.first();
    for (const QString& d : direcciones) {
        QString inicio = d.left(3);
        if (inicio != "127" && inicio != "169" && inicio != "192") r = d;
    }
    return r;
}

QString TraigoIP()
{
    QStringList textos;
    for (const auto& d : red::DireccionesIPv4()) textos.append(ConvertirIP(d));
    return ElegirIP(textos);
}
