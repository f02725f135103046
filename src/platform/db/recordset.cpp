#include "platform/db/recordset.h"
#include <cstring>

namespace bd {

Valor::Valor(const QVariant& v)
{
    const ClaseValor c = claseDe(v);
    if (c.nulo) {
        if (v.isValid()) v_ = v;
        return;
    }
    switch (c.tipo) {
    case QMetaType::QString: tipo_ = Texto; s_ = *static_cast<const QString*>(v.constData()); break;
    case QMetaType::Int: tipo_ = Entero; n_ = *static_cast<const int*>(v.constData()); break;
    case QMetaType::LongLong: tipo_ = Largo; n_ = *static_cast<const qlonglong*>(v.constData()); break;
    default: tipo_ = Otro; v_ = v; break;
    }
}

const QVariant& Valor::otro() const
{
    static const QVariant nada;
    return v_ ? *v_ : nada;
}

QVariant Valor::variant() const
{
    switch (tipo_) {
    case Texto: return s_;
    case Entero: return int(n_);
    case Largo: return qlonglong(n_);
    default: return otro();
    }
}

QString Valor::textoDeOtro() const
{
    switch (tipo_) {
    case Nulo: return QString();
    case Texto: return s_;
    case Entero: case Largo: return QString::number(n_);
    default: break;
    }
    const QVariant& v = otro();
    if (v.typeId() == QMetaType::QDateTime) {
        // by its parts: an hour the workstation's clock skipped has no text as a whole
        const QDateTime dt = v.toDateTime();
        return dt.date().toString(u"dd/MM/yyyy") + dt.time().toString(u" HH:mm:ss");
    }
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString("dd/MM/yyyy");
    return v.toString();
}

qint64 Valor::largoDeOtro() const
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
Moneda Valor::moneda() const { return Moneda::desdeVariant(tipo_ == Nulo ? otro() : variant()); }
bool Valor::booleano() const
{
    if (tipo_ == Nulo) return false;
    if (tipo_ == Entero || tipo_ == Largo) return n_ != 0;
    if (tipo_ == Otro && otro().typeId() == QMetaType::Bool) return otro().toBool();
    QString s = texto().trimmed().toLower();
    if (s == "true" || s == "t") return true;
    return largo() != 0;
}

namespace {
// n decimal digits of s from desde
bool cifras(QStringView s, int desde, int n, int* v)
{
    int r = 0;
    for (int i = desde; i < desde + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return false;
        r = r * 10 + (c - u'0');
    }
    *v = r;
    return true;
}
} // namespace

QString TextoUtf8(const char* t, qsizetype n)
{
    // most stored texts are ASCII, which reads the same as Latin-1: widened without the UTF-8
    // decoder's work, eight bytes checked at a time
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, t + i, sizeof w);
        if (w & 0x8080808080808080ULL) return QString::fromUtf8(t, n);
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(t[i]) >= 0x80) return QString::fromUtf8(t, n);
    return QString::fromLatin1(t, n);
}

// a long list reads one or two dates on every row
bool FormaGuardada(QStringView s, QDate* d, QTime* t)
{
    const qsizetype n = s.size();
    if (n != 10 && n != 16 && n != 19 && n != 23) return false;
    int a = 0, m = 0, dia = 0, h = 0, mi = 0, se = 0, ms = 0;
    if (!cifras(s, 0, 4, &a) || s[4] != u'-' || !cifras(s, 5, 2, &m) || s[7] != u'-' || !cifras(s, 8, 2, &dia)) return false;
    if (n > 10 && ((s[10] != u' ' && s[10] != u'T') || !cifras(s, 11, 2, &h) || s[13] != u':' || !cifras(s, 14, 2, &mi)))
        return false;
    if (n > 16 && (s[16] != u':' || !cifras(s, 17, 2, &se))) return false;
    if (n > 19 && (s[19] != u'.' || !cifras(s, 20, 3, &ms))) return false;
    *d = QDate(a, m, dia);
    *t = QTime(h, mi, se, ms);
    return d->isValid() && t->isValid();
}

bool PartesFecha(const Valor& v, QDate* d, QTime* t)
{
    if (v.esNulo()) return false;
    const QVariant x = v.variant();
    if (x.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = x.toDateTime();
        // an hour the workstation's clock skipped makes no valid QDateTime but keeps its day
        // and hour
        if (!dt.date().isValid() || !dt.time().isValid()) return false;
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
    return FormaGuardada(QStringView(texto).trimmed(), d, t);
}

QDateTime Valor::fechaHora() const
{
    if (esNulo()) return {};
    if (tipo_ == Otro && otro().typeId() == QMetaType::QDateTime) return otro().toDateTime();
    if (tipo_ == Otro && otro().typeId() == QMetaType::QDate) return otro().toDate().startOfDay();
    QString s = texto().trimmed();
    QDate d;
    QTime t;
    if (FormaGuardada(s, &d, &t)) {
        // a local time the clock skipped goes the long way, as before
        QDateTime r(d, t);
        if (r.isValid() && r.date() == d && r.time() == t) return r;
    }
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                          "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime d = QDateTime::fromString(s, f);
        if (d.isValid()) return d;
    }
    return QDateTime::fromString(s, Qt::ISODate);
}

QDate Valor::fecha() const
{
    // the day a stored form names, without making a local time of it: a day whose midnight the
    // clock skipped is still that day
    QDate d;
    QTime t;
    if (tipo_ == Texto && FormaGuardada(QStringView(s_).trimmed(), &d, &t)) return d;
    return fechaHora().date();
}

Recordset::Recordset(QStringList campos)
    : campos_(std::move(campos)), n_(size_t(campos_.size()))
{
}

namespace {
// Two names of ASCII letters alike but for case.
bool mismoAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'A' && x <= u'Z') x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z') y = char16_t(y + 32);
        if (x != y) return false;
    }
    return true;
}
} // namespace

quint32 Recordset::huella(QStringView nombre)
{
    quint32 h = 2166136261u;
    for (QChar q : nombre) {
        char16_t c = q.unicode();
        if (c >= 128) return NOMBRE_RARO;
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
        h = (h ^ c) * 16777619u;
    }
    return h == NOMBRE_RARO ? 1 : h;
}

Recordset::Recordset(QStringList campos, const std::vector<QVector<QVariant>>& filas)
    : Recordset(std::move(campos))
{
    reservar(int(filas.size()));
    for (const auto& f : filas)
        for (size_t i = 0; i < n_; ++i) agregar(i < size_t(f.size()) ? QVariant(f[qsizetype(i)]) : QVariant());
}

void Recordset::reservar(int filas)
{
    if (filas > 0) reserva_ = size_t(filas) * n_;
}

void Recordset::empezarDeNuevo(QStringList campos)
{
    if (campos_.constData() != campos.constData() || campos_.size() != campos.size()) {
        // the names' lookups belong to the old fields
        campos_ = std::move(campos);
        n_ = size_t(campos_.size());
        ultimoNombre_.clear();
        ultimoIndice_ = -1;
        huellas_.clear();
        literales_.clear();
    }
    siguienteLiteral_ = 0;
    primero_.n = 0;
    resto_.clear();
    textos_.clear();
    // a row's worth of texts stays, each let go when the next fill takes its place (the
    // object loaded from them shares them anyway); more than that goes at once
    if (largos_.size() > n_) largos_.clear();
    nLargos_ = 0;
    otros_.clear();
    nulos_.clear();
    hayNulo_.clear();
    reserva_ = 0;
    filas_ = columna_ = 0;
    pos_ = 0;
}

Recordset::Bloque& Recordset::crecer()
{
    auto dar = [](Bloque& b, size_t cap) {
        // the kinds, a byte each, after the numbers
        auto m = std::make_unique_for_overwrite<qint64[]>(cap + (cap + sizeof(qint64) - 1) / sizeof(qint64));
        qint64* datos = m.get();
        unsigned char* tipos = reinterpret_cast<unsigned char*>(datos + cap);
        if (b.n) {
            std::copy_n(b.datos, b.n, datos);
            std::copy_n(b.tipos, b.n, tipos);
        }
        b.memoria = std::move(m);
        b.datos = datos;
        b.tipos = tipos;
        b.cap = cap;
    };
    // the first block grows as needed unless the size is known, the next ones are full size
    if (resto_.empty() && primero_.cap < BLOQUE) {
        dar(primero_, primero_.cap == 0 ? std::clamp<size_t>(reserva_, std::max<size_t>(n_, 8), BLOQUE)
                                        : std::min(BLOQUE, primero_.cap * 2));
        return primero_;
    }
    resto_.emplace_back();
    dar(resto_.back(), BLOQUE);
    return resto_.back();
}

void Recordset::crecerTextos(size_t n)
{
    // the first block grows as needed (most results are small), the next ones are full size
    if (!textos_.empty()) {
        std::vector<char16_t>& b = textos_.back();
        if (b.size() + n <= BLOQUE_TEXTOS) {
            b.reserve(std::min(BLOQUE_TEXTOS, std::max(b.capacity() * 2, b.size() + n)));
            return;
        }
    }
    textos_.emplace_back();
    textos_.back().reserve(textos_.size() > 1 ? BLOQUE_TEXTOS : std::clamp<size_t>(reserva_ * 8, 256, BLOQUE_TEXTOS));
}

void Recordset::ponerOtro(QVariant&& v, bool nulo)
{
    const size_t columna = columna_;
    if (!nulo) {
        poner(Otro, qint64(otros_.size()));
        otros_.push_back(std::move(v));
        return;
    }
    // a column's NULLs are all alike: one kept for all of them
    if (nulos_.empty()) {
        nulos_.resize(n_);
        hayNulo_.resize(n_);
    }
    if (!hayNulo_[columna]) {
        nulos_[columna] = std::move(v);
        hayNulo_[columna] = 1;
        poner(NuloComun, 0);
    } else if (nulos_[columna].metaType() == v.metaType()) {
        poner(NuloComun, 0);
    } else {
        poner(NuloOtro, qint64(otros_.size()));
        otros_.push_back(std::move(v));
    }
}

int Recordset::indiceCampo(const QString& nombre) const
{
    if (!ultimoNombre_.isNull() && nombre == ultimoNombre_) return ultimoIndice_;
    // the first field whose name matches, as a scan comparing without regard to case finds it
    if (huellas_.size() != n_) {
        huellas_.reserve(n_);
        for (const QString& c : campos_) huellas_.push_back(huella(c));
    }
    const quint32 h = huella(nombre);
    int r = -1;
    for (size_t i = 0; i < n_ && r < 0; ++i) {
        const quint32 hi = huellas_[i];
        if (hi == h && h != NOMBRE_RARO) {
            if (mismoAscii(campos_[qsizetype(i)], nombre)) r = int(i);
        } else if ((hi == NOMBRE_RARO || h == NOMBRE_RARO) && campos_[qsizetype(i)].compare(nombre, Qt::CaseInsensitive) == 0) {
            r = int(i);
        }
    }
    ultimoNombre_ = nombre;
    ultimoIndice_ = r;
    return r;
}

Valor Recordset::otroValor(Celda c, qint64 d, size_t columna) const
{
    switch (c) {
    case Texto: case Entero: case Largo: break;     // read in place
    case TextoLargo: return Valor(largos_[size_t(d)]);
    case Doble: return Valor(Valor::Otro, QVariant(std::bit_cast<double>(d)));
    case Booleano: return Valor(Valor::Otro, QVariant(d != 0));
    case Otro: return Valor(Valor::Otro, otros_[size_t(d)]);
    case NuloComun: return Valor(Valor::Nulo, nulos_[columna]);
    case NuloOtro: return Valor(Valor::Nulo, otros_[size_t(d)]);
    }
    return Valor();
}

int Recordset::buscarLiteral(const char* nombre) const
{
    if (!nombre) return -1;
    const size_t n = literales_.size();
    for (size_t i = 0; i < n; ++i) {
        const Literal& l = literales_[i];
        if (l.direccion == nombre && mismoTexto(l.texto.constData(), nombre)) {
            siguienteLiteral_ = i + 1 == n ? 0 : i + 1;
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
