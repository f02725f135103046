#include "customers/CeldaFecha.h"
#include "platform/textofecha.h"
#include <QDateTime>
#include <QMetaType>

namespace celdafecha {

namespace {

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
    return bd::FormaGuardada(QStringView(texto).trimmed(), d, t);
}

QString texto(const QDate& d) { return TextoFecha(d); }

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
