#pragma once
// The workstation's local IPv4 address as text.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The four bytes of an address in memory (network) order as dotted decimal text.
QString ConvertirIP(const std::array<std::uint8_t, 4>& direccion);
// The chosen local address, or the empty text (no address, or more than six).
QString TraigoIP();
// The choice among the addresses in the system's order: the first, replaced by the last one
// that does not begin with "127", "169" or "192"; the empty text when there are none or more
// than six.
QString ElegirIP(const QStringList& direcciones);
