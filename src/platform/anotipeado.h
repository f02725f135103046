#pragma once
// How a year typed with two digits is read, the same in every window.
#include <QString>
#include <optional>

// A year written with two digits, as a date typed with a short year reads it: 00 to 29 of this
// century, 30 to 99 of the last one.
inline int AnoDeDosCifras(int ano) { return ano < 30 ? 2000 + ano : 1900 + ano; }

// A year typed on its own: one or two digits read as above, four as they stand. Nothing for any
// other text, or for a year before 1900, when no record is dated.
inline std::optional<int> AnoTipeado(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() == 3 || t.size() > 4) return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    const int ano = t.size() <= 2 ? AnoDeDosCifras(t.toInt()) : t.toInt();
    if (ano < 1900) return std::nullopt;
    return ano;
}
