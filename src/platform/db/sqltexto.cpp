#include "platform/db/sqltexto.h"

namespace bd {

QString Texto(const QString& s)
{
    QString t = s;
    t.replace('\'', "''");
    t.remove(QChar(0));
    return '\'' + t + '\'';
}

QString EscaparLike(const QString& s)
{
    QString r;
    r.reserve(s.size() + 4);
    for (QChar c : s) {
        if (c == '%' || c == '_' || c == '[' || c == '!') r += '!';
        r += c;
    }
    return r;
}

static QString patron(const QString& antes, const QString& s, const QString& despues)
{
    return Texto(antes + EscaparLike(s) + despues) + " ESCAPE '!'";
}

QString Contiene(const QString& s) { return patron("%", s, "%"); }
QString Empieza(const QString& s) { return patron("", s, "%"); }
QString Termina(const QString& s) { return patron("%", s, ""); }
QString Igual(const QString& s) { return patron("", s, ""); }

QString ConComodines(const QString& s)
{
    // Without an ESCAPE clause PostgreSQL would take a backslash as the escape character.
    QString t = s;
    t.replace('!', "!!");
    return Texto(t) + " ESCAPE '!'";
}

QString Fecha(const QDate& d) { return '\'' + d.toString("yyyy-MM-dd") + " 00:00:00'"; }
// by its parts: an hour the workstation's clock skipped has no text as a whole
QString FechaHora(const QDateTime& d)
{
    return '\'' + d.date().toString(u"yyyy-MM-dd") + d.time().toString(u" HH:mm:ss") + '\'';
}
// PostgreSQL keeps microseconds and SQLite's text at most milliseconds: nothing of the day is after this
QString FinDelDia(const QDate& d) { return '\'' + d.toString("yyyy-MM-dd") + " 23:59:59.999999'"; }

QString Numero(const QString& s)
{
    bool ok = false;
    qlonglong n = s.trimmed().toLongLong(&ok);
    return QString::number(ok ? n : 0);
}

} // namespace bd
