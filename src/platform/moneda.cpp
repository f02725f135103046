#include "platform/moneda.h"
#include <QRegularExpression>
#include <cmath>

namespace {
int64_t dividirRedondeando(int64_t a, int64_t b) // half away from zero
{
    int64_t q = a / b, r = a % b;
    if (2 * std::llabs(r) >= std::llabs(b)) q += ((a < 0) != (b < 0)) ? -1 : 1;
    return q;
}
}

Moneda Moneda::desdeDouble(double d)
{
    return desdeCrudo(int64_t(std::llround(d * ESCALA)));
}

Moneda Moneda::desdeTexto(const QString& entrada, bool* ok)
{
    QString s = entrada.trimmed();
    if (ok) *ok = false;
    if (s.isEmpty()) return {};
    bool neg = false;
    if (s.startsWith('-')) { neg = true; s = s.mid(1); }
    else if (s.startsWith('+')) s = s.mid(1);
    // With both separators the last one is the decimal one; a lone ',' is decimal (es-AR);
    // several of one kind group thousands ("1.234.567"). A lone '.' groups thousands where
    // es-AR puts one ("1.500" is fifteen hundred, as the grids show a whole amount) and is
    // the decimal point anywhere else ("10.5", "1234.5000", "0.125", as typed on the keypad).
    static const QRegularExpression puntoDeMiles(QStringLiteral("^[1-9][0-9]{0,2}\\.[0-9]{3}$"));
    const qsizetype nc = s.count(','), np = s.count('.');
    QChar dec, miles;
    if (nc > 0 && np > 0) {
        dec = s.lastIndexOf(',') > s.lastIndexOf('.') ? QChar(',') : QChar('.');
        miles = dec == ',' ? QChar('.') : QChar(',');
        if (s.count(dec) > 1) return {};
    } else if (nc == 1) dec = ',';
    else if (nc > 1) miles = ',';
    else if (np > 1) miles = '.';
    else if (np == 1) {
        if (puntoDeMiles.match(s).hasMatch()) miles = '.';
        else dec = '.';
    }
    const qsizetype pos = dec.isNull() ? -1 : s.lastIndexOf(dec);
    QString ent = pos >= 0 ? s.left(pos) : s;
    const QString fra = pos >= 0 ? s.mid(pos + 1) : QString();
    if (!miles.isNull() && ent.contains(miles)) {
        // thousands only in groups of three: "1.50" or "1.500.5" is no amount
        const QStringList grupos = ent.split(miles);
        if (grupos.first().isEmpty() || grupos.first().size() > 3) return {};
        for (qsizetype i = 1; i < grupos.size(); ++i)
            if (grupos[i].size() != 3) return {};
        ent.remove(miles);
    }
    if (ent.isEmpty() && fra.isEmpty()) return {};
    // only the digits 0-9: those of other scripts ("１２", "١٢٣") would convert to nothing
    auto digitos = [](const QString& t) {
        for (QChar c : t) if (c < u'0' || c > u'9') return false;
        return true;
    };
    if (!digitos(ent) || !digitos(fra)) return {};
    if (ent.size() > 14) return {};
    int64_t v = ent.isEmpty() ? 0 : ent.toLongLong();
    v *= ESCALA;
    QString f4 = (fra + "0000").left(4);
    v += f4.toLongLong();
    // a fifth decimal rounds half away from zero
    if (fra.size() > 4 && fra[4].digitValue() >= 5) v += 1;
    if (ok) *ok = true;
    return desdeCrudo(neg ? -v : v);
}

Moneda Moneda::leer(const QString& entrada, bool* ok)
{
    static const QRegularExpression forma(
        QStringLiteral("^(-?)(?:\\$ *(-?))?([0-9]{1,3}(?:\\.[0-9]{3})+|[0-9]{1,14})(?:,([0-9]{1,4}))?$"));
    if (ok) *ok = false;
    const QRegularExpressionMatch m = forma.match(entrada.trimmed());
    // one sign, before the "$" or after it
    if (!m.hasMatch() || (!m.captured(1).isEmpty() && !m.captured(2).isEmpty())) return {};
    const bool negativo = !m.captured(1).isEmpty() || !m.captured(2).isEmpty();
    QString ent = m.captured(3);
    ent.remove('.');
    if (ent.size() > 14) return {};
    int64_t v = ent.toLongLong() * ESCALA + (m.captured(4) + "0000").left(4).toLongLong();
    if (ok) *ok = true;
    return desdeCrudo(negativo ? -v : v);
}

Moneda Moneda::leerTecleado(const QString& entrada, bool* ok)
{
    if (ok) *ok = false;
    QString t = entrada.trimmed();
    const bool parentesis = t.startsWith('(') && t.endsWith(')');
    if (parentesis) t = t.mid(1, t.size() - 2).trimmed();
    bool bien = false;
    Moneda m;
    if (t.contains('$')) {
        // as the program shows it; a sign inside the parentheses would be a second one
        m = leer(t, &bien);
        if (bien && parentesis && t.startsWith('-')) bien = false;
    } else {
        bool negativo = false;
        if (!parentesis && (t.startsWith('-') || t.startsWith('+'))) {
            negativo = t.startsWith('-');
            t = t.mid(1).trimmed();
        }
        // desdeTexto takes a sign of its own: one is all a number has
        if (!t.isEmpty() && t[0] != '-' && t[0] != '+') m = desdeTexto(t, &bien);
        if (negativo) m = -m;
    }
    if (!bien) return {};
    if (ok) *ok = true;
    return parentesis ? -m : m;
}

Moneda Moneda::desdeVariant(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::UInt: case QMetaType::ULongLong:
        return desdeEntero(v.toLongLong());
    case QMetaType::Double: case QMetaType::Float:
        return desdeDouble(v.toDouble());
    default:
        if (v.canConvert<Moneda>() && v.typeId() == qMetaTypeId<Moneda>()) return v.value<Moneda>();
        {
            QString s = v.toString().trimmed();
            // database text is always '.'-decimal without grouping: "1.500" from a column is
            // one and a half; any other text is read as people write amounts
            static const QRegularExpression textoSQL(QStringLiteral("^[-+]?[0-9]+\\.[0-9]+$"));
            bool ok = false;
            if (textoSQL.match(s).hasMatch()) {
                Moneda m = desdeTexto(QString(s).replace('.', ','), &ok);
                if (ok) return m;
            }
            Moneda m = desdeTexto(s, &ok);
            if (ok) return m;
            if (s.contains('e', Qt::CaseInsensitive)) return desdeDouble(s.toDouble());
            return {};
        }
    }
}

int64_t Moneda::centavos() const { return dividirRedondeando(v_, 100); }

Moneda Moneda::redondeoCentavosBancario() const
{
    int64_t q = v_ / 100, r = v_ % 100;
    int64_t ar = std::llabs(r);
    if (ar > 50 || (ar == 50 && (q % 2 != 0))) q += v_ < 0 ? -1 : 1;
    return desdeCentavos(q);
}

QString Moneda::aTextoSQL() const
{
    int64_t a = std::llabs(v_);
    return QString("%1%2.%3").arg(v_ < 0 ? "-" : "").arg(a / ESCALA).arg(a % ESCALA, 4, 10, QChar('0'));
}

namespace {
// r (already rounded to its decimals) with them after a comma, thousands marked when miles, the
// minus first and then prefijo; written right to left into a buffer: long lists format amounts
// on every row
QString escribirImporte(int64_t r, int decimales, bool miles, QLatin1String prefijo)
{
    int64_t pot = 1;
    for (int i = 0; i < decimales; ++i) pot *= 10;
    const uint64_t a = r < 0 ? uint64_t(0) - uint64_t(r) : uint64_t(r);
    char t[48];
    int p = int(sizeof t);
    uint64_t frac = a % uint64_t(pot), ent = a / uint64_t(pot);
    for (int i = 0; i < decimales; ++i, frac /= 10) t[--p] = char('0' + frac % 10);
    if (decimales > 0) t[--p] = ',';
    int enGrupo = 0;
    do {
        if (miles && enGrupo == 3) {
            t[--p] = '.';
            enGrupo = 0;
        }
        t[--p] = char('0' + ent % 10);
        ent /= 10;
        ++enGrupo;
    } while (ent > 0);
    for (qsizetype i = prefijo.size() - 1; i >= 0; --i) t[--p] = prefijo[i].toLatin1();
    if (r < 0) t[--p] = '-';
    return QString::fromLatin1(t + p, int(sizeof t) - p);
}
} // namespace

QString Moneda::formatoMoneda() const
{
    // the sign of the value shown: less than half a cent below zero reads "$ 0,00"
    return escribirImporte(dividirRedondeando(v_, 100), 2, true, QLatin1String("$ "));
}

QString Moneda::formato(int decimales, bool miles) const
{
    if (decimales < 0) decimales = 0;
    if (decimales > 4) decimales = 4;
    int64_t div = 1;
    for (int i = decimales; i < 4; ++i) div *= 10;
    return escribirImporte(dividirRedondeando(v_, div), decimales, miles, QLatin1String());
}

Moneda Moneda::operator*(double f) const
{
    long double x = (long double)v_ * f;
    return desdeCrudo(int64_t(std::llroundl(x)));
}

Moneda Moneda::operator/(int64_t n) const { return desdeCrudo(dividirRedondeando(v_, n)); }

namespace {
// A rate in percent as millionths of a unit (21 -> 210000, 10.5 -> 105000); false when it is no
// number or out of any sensible range.
bool tasaEnMillonesimos(double porcentaje, __int128* t)
{
    if (!std::isfinite(porcentaje) || std::fabs(porcentaje) > 1e9) return false;
    *t = __int128(std::llround(porcentaje * 10000.0));
    return true;
}

// num / den ten-thousandths of a peso, rounded once to cents.
bool centavosDe(__int128 num, __int128 den, Moneda::Redondeo regla, Moneda* m)
{
    if (den == 0) return false;
    if (den < 0) { num = -num; den = -den; }
    const __int128 d = den * 100;
    __int128 q = num / d, r = num % d;
    if (r < 0) r = -r;
    const bool mitadOMas = regla == Moneda::Redondeo::MitadPar ? (2 * r > d || (2 * r == d && q % 2 != 0)) : 2 * r >= d;
    if (mitadOMas) q += num < 0 ? -1 : 1;
    // the cents must fit the amount's ten-thousandths
    constexpr __int128 maximo = INT64_MAX / 100;
    if (q > maximo || q < -maximo) return false;
    *m = Moneda::desdeCentavos(int64_t(q));
    return true;
}
} // namespace

Moneda Moneda::porTasa(double porcentaje, Redondeo r, bool* ok) const
{
    __int128 t = 0;
    Moneda m;
    const bool bien = tasaEnMillonesimos(porcentaje, &t) && centavosDe(__int128(v_) * t, 1000000, r, &m);
    if (ok) *ok = bien;
    return bien ? m : Moneda();
}

Moneda Moneda::sinTasa(double porcentaje, Redondeo r, bool* ok) const
{
    __int128 t = 0;
    Moneda m;
    const bool bien = tasaEnMillonesimos(porcentaje, &t) && centavosDe(__int128(v_) * 1000000, 1000000 + t, r, &m);
    if (ok) *ok = bien;
    return bien ? m : Moneda();
}

std::optional<Moneda> Moneda::suma(Moneda a, Moneda b)
{
    int64_t r = 0;
    if (__builtin_add_overflow(a.v_, b.v_, &r)) return std::nullopt;
    return desdeCrudo(r);
}

std::optional<Moneda> Moneda::producto(Moneda a, int64_t n)
{
    int64_t r = 0;
    if (__builtin_mul_overflow(a.v_, n, &r)) return std::nullopt;
    return desdeCrudo(r);
}
