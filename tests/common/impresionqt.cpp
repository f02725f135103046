#include "common/impresionqt.h"

namespace {

// C-style quoting, so that a blank, a tab or a line break at the end is seen; bytes of a file
// (Windows-1252 and the like) are shown by their value
void citar(const QByteArray& utf8, std::ostream* os, bool bytesAltos)
{
    *os << '"';
    for (const char c : utf8) {
        switch (c) {
        case '"': *os << "\\\""; break;
        case '\\': *os << "\\\\"; break;
        case '\n': *os << "\\n"; break;
        case '\r': *os << "\\r"; break;
        case '\t': *os << "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || (bytesAltos && static_cast<unsigned char>(c) >= 0x80)) {
                static const char hex[] = "0123456789ABCDEF";
                *os << "\\x" << hex[(c >> 4) & 0xF] << hex[c & 0xF];
            } else {
                *os << c;
            }
        }
    }
    *os << '"';
}

} // namespace

void PrintTo(const QString& s, std::ostream* os)
{
    if (s.isNull()) {
        *os << "QString()";
        return;
    }
    citar(s.toUtf8(), os, false);
}

void PrintTo(const QByteArray& b, std::ostream* os)
{
    if (b.isNull()) {
        *os << "QByteArray()";
        return;
    }
    citar(b, os, true);
}

void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (i) *os << ", ";
        PrintTo(l[i], os);
    }
    *os << '}';
}

void PrintTo(const QDate& d, std::ostream* os)
{
    *os << (d.isValid() ? d.toString("dd/MM/yyyy").toStdString() : std::string("QDate()"));
}
