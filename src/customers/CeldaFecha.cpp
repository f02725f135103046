#include "customers/CeldaFecha.h"
#include <QDateTime>
#include <QMetaType>

namespace celdafecha {

namespace {

// n digits of s from i; -1 when one of them is no digit.
int digitos(QStringView s, qsizetype i, int n)
{
    int v = 0;
    for (int k = 0; k < n; ++k) {
        const char16_t c = s[i + k].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

void dos(QChar* p, int v)
{
    p[0] = QChar(u'0' + v / 10);
    p[1] = QChar(u'0' + v % 10);
}

} // namespace

bool partes(const bd::Valor& v, QDate* d, QTime* t)
{
    if (v.esNulo()) return false;
    const QVariant x = v.variant();
    if (x.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = x.toDateTime();
        if (!dt.isValid()) return false;
        *d = dt.date();
        *t = dt.time();
        return true;
    }
    if (x.typeId() == QMetaType::QDate) {
        *d = x.toDate();
        *t = QTime(0, 0);
        return d->isValid();
    }
    if (x.typeId() != QMetaType::QString) return false;
    const QString texto = v.texto();
    const QStringView s = QStringView(texto).trimmed();
    const qsizetype n = s.size();
    if (n < 10 || s[4] != u'-' || s[7] != u'-') return false;
    const int y = digitos(s, 0, 4), m = digitos(s, 5, 2), dia = digitos(s, 8, 2);
    if (y < 0 || m < 0 || dia < 0) return false;
    int h = 0, mi = 0, se = 0, ms = 0;
    if (n > 10) {
        if ((s[10] != u' ' && s[10] != u'T') || (n != 16 && n != 19 && n != 23) || s[13] != u':') return false;
        h = digitos(s, 11, 2);
        mi = digitos(s, 14, 2);
        if (n >= 19) {
            if (s[16] != u':') return false;
            se = digitos(s, 17, 2);
        }
        if (n == 23) {
            if (s[19] != u'.') return false;
            ms = digitos(s, 20, 3);
        }
        if (h < 0 || mi < 0 || se < 0 || ms < 0) return false;
    }
    *d = QDate(y, m, dia);
    *t = QTime(h, mi, se, ms);
    return d->isValid() && t->isValid();
}

QString texto(const QDate& d)
{
    const int y = d.year();
    if (y < 1000 || y > 9999) return d.toString("dd/MM/yyyy");
    QString r(10, Qt::Uninitialized);
    QChar* p = r.data();
    dos(p, d.day());
    p[2] = u'/';
    dos(p + 3, d.month());
    p[5] = u'/';
    dos(p + 6, y / 100);
    dos(p + 8, y % 100);
    return r;
}

QString textoConHora(const QDate& d, const QTime& t)
{
    if (t == QTime(0, 0)) return texto(d);
    QString r = texto(d);
    r.resize(19);
    QChar* p = r.data() + 10;
    p[0] = u' ';
    dos(p + 1, t.hour());
    p[3] = u':';
    dos(p + 4, t.minute());
    p[6] = u':';
    dos(p + 7, t.second());
    return r;
}

QString fecha(const bd::Valor& v)
{
    if (v.esNulo()) return {};
    QDate d;
    QTime t;
    if (partes(v, &d, &t)) return texto(d);
    const QDateTime dt = v.fechaHora();
    return dt.isValid() ? dt.toString("dd/MM/yyyy") : v.texto();
}

QString fechaHora(const bd::Valor& v)
{
    if (v.esNulo()) return {};
    QDate d;
    QTime t;
    if (partes(v, &d, &t)) return textoConHora(d, t);
    const QDateTime dt = v.fechaHora();
    if (!dt.isValid()) return v.texto();
    return dt.time() == QTime(0, 0) ? dt.toString("dd/MM/yyyy") : dt.toString("dd/MM/yyyy HH:mm:ss");
}

QString fecha(const bd::Recordset& rs, const char* campo) { return fecha(rs.campo(campo)); }

QString fechaHora(const bd::Recordset& rs, const char* campo) { return fechaHora(rs.campo(campo)); }

} // namespace celdafecha
