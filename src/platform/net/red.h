#pragma once
// The workstation as the network sees it: its IPv4 addresses and its computer, domain and
// user names.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace red {

// The IPv4 addresses of the workstation's interfaces in the system's own order, each as
// its four bytes in network order (the first byte is the first number of the dotted text).
QList<std::array<std::uint8_t, 4>> DireccionesIPv4();

// The computer's name; the domain ("Equipo/Dominio" in the settings, else the host's DNS
// domain, else the computer's name, as a workstation outside a domain reports it); the
// user signed on to the desktop.
QString NombreEquipo();
QString DominioUsuario();
QString UsuarioSistema();

} // namespace red
