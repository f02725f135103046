#include "platform/db/recordset.h"

namespace bd {

QString Valor::texto() const
{
    if (esNulo()) return QString();
    if (v_.typeId() == QMetaType::QDateTime) return v_.toDateTime().toString("dd/MM/yyyy HH:mm:ss");
    if (v_.typeId() == QMetaType::QDate) return v_.toDate().toString("dd/MM/yyyy");
    return v_.toString();
}

int Valor::entero() const { return int(largo()); }

qint64 Valor::largo() const
{
    if (esNulo()) return 0;
    bool ok = false;
    qint64 n = v_.toLongLong(&ok);
    if (ok) return n;
    double d = v_.toDouble(&ok);
    return ok ? qint64(d) : 0;
}

double Valor::doble() const { return esNulo() ? 0.0 : v_.toDouble(); }
Moneda Valor::moneda() const { return Moneda::desdeVariant(v_); }
bool Valor::booleano() const
{
    if (esNulo()) return false;
    if (v_.typeId() == QMetaType::Bool) return v_.toBool();
    QString s = v_.toString().trimmed().toLower();
    if (s == "true" || s == "t") return true;
    return largo() != 0;
}

QDateTime Valor::fechaHora() const
{
    if (esNulo()) return {};
    if (v_.typeId() == QMetaType::QDateTime) return v_.toDateTime();
    if (v_.typeId() == QMetaType::QDate) return v_.toDate().startOfDay();
    QString s = v_.toString().trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                          "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime d = QDateTime::fromString(s, f);
        if (d.isValid()) return d;
    }
    return QDateTime::fromString(s, Qt::ISODate);
}

QDate Valor::fecha() const { return fechaHora().date(); }

int Recordset::indiceCampo(const QString& nombre) const
{
    auto it = indices_.constFind(nombre);
    if (it != indices_.cend()) return *it;
    int r = -1;
    for (int i = 0; i < campos_.size() && r < 0; ++i)
        if (campos_[i].compare(nombre, Qt::CaseInsensitive) == 0) r = i;
    indices_.insert(nombre, r);
    return r;
}

Valor Recordset::campo(int i) const { return en(pos_, i); }

Valor Recordset::en(int fila, int columna) const
{
    if (fila < 0 || fila >= RecordCount() || columna < 0 || columna >= campos_.size()) return Valor();
    return Valor(filas_[size_t(fila)][columna]);
}

} // namespace bd
