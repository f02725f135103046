/*
 * Reads the workstation's identity from Qt, the settings and the system's user database afresh on
 * each call, keeping nothing in between.
 */
#include "platform/net/red.h"
#include "platform/config.h"
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace red {

QList<std::array<std::uint8_t, 4>> DireccionesIPv4()
{
    QList<std::array<std::uint8_t, 4>> r;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            QHostAddress a = e.ip();
            if (a.protocol() != QAbstractSocket::IPv4Protocol) continue;
            quint32 v = a.toIPv4Address();
            r.append({std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
        }
    }
    return r;
}

QString NombreEquipo()
{
    QString n = QSysInfo::machineHostName();
    int punto = n.indexOf('.');
    // "pc7.red.local" gives "pc7"; a name with no dot (-1) or a leading one (0) stays whole.
    return punto > 0 ? n.left(punto) : n;
}

QString DominioUsuario()
{
    QString d = config::texto("Equipo/Dominio");
    if (!d.isEmpty()) return d;
    d = QHostInfo::localDomainName();
    if (!d.isEmpty()) return d;
    return NombreEquipo();
}

QString UsuarioSistema()
{
    // getpwuid may reuse its storage on a later call, so the name is copied at once.
    if (const passwd* p = getpwuid(getuid()); p && p->pw_name && *p->pw_name)
        return QString::fromLocal8Bit(p->pw_name);
    QString u = qEnvironmentVariable("USER");
    return u.isEmpty() ? qEnvironmentVariable("LOGNAME") : u;
}

} // namespace red
