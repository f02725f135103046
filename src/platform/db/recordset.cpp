#include "platform/db/recordset.h"

namespace bd {

static bool esTexto(const QVariant& v) { return v.typeId() == QMetaType::QString && !v.isNull(); }

// the text is copied in the initialiser: one reference taken, no assignment
Valor::Valor(const QVariant& v)
    : s_(esTexto(v) ? *static_cast<const QString*>(v.constData()) : QString())
{
    if (esTexto(v)) {
        tipo_ = Texto;
        return;
    }
    if (v.isNull() || !v.isValid()) {
        if (v.isValid()) v_ = v;
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int: tipo_ = Entero; n_ = *static_cast<const int*>(v.constData()); break;
    case QMetaType::LongLong: tipo_ = Largo; n_ = *static_cast<const qlonglong*>(v.constData()); break;
    default: tipo_ = Otro; v_ = v; break;
    }
}

QVariant Valor::variant() const
{
    switch (tipo_) {
    case Texto: return s_;
    case Entero: return int(n_);
    case Largo: return qlonglong(n_);
    default: return v_;
    }
}

QString Valor::texto() const
{
    switch (tipo_) {
    case Nulo: return QString();
    case Texto: return s_;
    case Entero: case Largo: return QString::number(n_);
    default: break;
    }
    if (v_.typeId() == QMetaType::QDateTime) return v_.toDateTime().toString("dd/MM/yyyy HH:mm:ss");
    if (v_.typeId() == QMetaType::QDate) return v_.toDate().toString("dd/MM/yyyy");
    return v_.toString();
}

int Valor::entero() const { return int(largo()); }

qint64 Valor::largo() const
{
    if (tipo_ == Entero || tipo_ == Largo) return n_;
    if (tipo_ == Nulo) return 0;
    const QVariant v = variant();
    bool ok = false;
    qint64 n = v.toLongLong(&ok);
    if (ok) return n;
    double d = v.toDouble(&ok);
    return ok ? qint64(d) : 0;
}

double Valor::doble() const
{
    if (tipo_ == Entero || tipo_ == Largo) return double(n_);
    return tipo_ == Nulo ? 0.0 : variant().toDouble();
}
Moneda Valor::moneda() const { return Moneda::desdeVariant(tipo_ == Nulo ? v_ : variant()); }
bool Valor::booleano() const
{
    if (tipo_ == Nulo) return false;
    if (tipo_ == Entero || tipo_ == Largo) return n_ != 0;
    if (tipo_ == Otro && v_.typeId() == QMetaType::Bool) return v_.toBool();
    QString s = texto().trimmed().toLower();
    if (s == "true" || s == "t") return true;
    return largo() != 0;
}

QDateTime Valor::fechaHora() const
{
    if (esNulo()) return {};
    if (tipo_ == Otro && v_.typeId() == QMetaType::QDateTime) return v_.toDateTime();
    if (tipo_ == Otro && v_.typeId() == QMetaType::QDate) return v_.toDate().startOfDay();
    QString s = texto().trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                          "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime d = QDateTime::fromString(s, f);
        if (d.isValid()) return d;
    }
    return QDateTime::fromString(s, Qt::ISODate);
}

QDate Valor::fecha() const { return fechaHora().date(); }

Recordset::Recordset(QStringList campos, const std::vector<QVector<QVariant>>& filas)
    : Recordset(std::move(campos))
{
    for (const auto& f : filas)
        for (size_t i = 0; i < n_; ++i) agregar(i < size_t(f.size()) ? QVariant(f[qsizetype(i)]) : QVariant());
}

int Recordset::indiceCampo(const QString& nombre) const
{
    if (!ultimoNombre_.isNull() && nombre == ultimoNombre_) return ultimoIndice_;
    auto it = indices_.constFind(nombre);
    int r = -1;
    if (it != indices_.cend()) {
        r = *it;
    } else {
        for (int i = 0; i < campos_.size() && r < 0; ++i)
            if (campos_[i].compare(nombre, Qt::CaseInsensitive) == 0) r = i;
        indices_.insert(nombre, r);
    }
    ultimoNombre_ = nombre;
    ultimoIndice_ = r;
    return r;
}

int Recordset::indiceCampo(const char* nombre) const
{
    if (!nombre) return -1;
    // a loop over the rows asks the same names in the same order: try the one after the
    // last one asked first
    const size_t n = literales_.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (siguienteLiteral_ + k) % n;
        const Literal& l = literales_[i];
        if (l.direccion == nombre && qstrcmp(l.texto, nombre) == 0) {
            siguienteLiteral_ = i + 1;
            return l.indice;
        }
    }
    const int r = indiceCampo(QString::fromUtf8(nombre));
    if (n < 64) {
        literales_.push_back({nombre, QByteArray(nombre), r});
        siguienteLiteral_ = n + 1;
    }
    return r;
}

} // namespace bd
