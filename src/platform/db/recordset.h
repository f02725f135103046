#pragma once
// Client-side, materialised result set with a known row count and a cursor.
// Fields are looked up by name without regard to letter case.
#include "platform/moneda.h"
#include <QDateTime>
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <bit>
#include <memory>
#include <optional>
#include <vector>

namespace bd {

// A date kept as text in one of the forms the databases give, "yyyy-MM-dd", then a blank or a T
// and "HH:mm", ":ss", ".zzz": its day and time, read without the general parser; false for any
// other text.
bool FormaGuardada(QStringView s, QDate* d, QTime* t);

// A text of n bytes of UTF-8, as QString::fromUtf8 reads it.
QString TextoUtf8(const char* t, qsizetype n);

class Valor {
public:
    Valor() = default;
    explicit Valor(const QVariant& v);
    bool esNulo() const { return tipo_ == Nulo; }
    QVariant variant() const;
    QString texto() const& { return tipo_ == Texto ? s_ : textoDeOtro(); }  // NULL -> ""
    // a field read and used at once (rs->campo("X").texto()) hands over its text
    QString texto() && { return tipo_ == Texto ? std::move(s_) : textoDeOtro(); }
    int entero() const { return int(largo()); }                              // NULL -> 0
    qint64 largo() const { return tipo_ == Entero || tipo_ == Largo ? n_ : largoDeOtro(); }
    double doble() const;
    Moneda moneda() const;
    bool booleano() const;          // any number but 0 is true
    QDateTime fechaHora() const;    // NULL -> invalid
    QDate fecha() const;
private:
    friend class Recordset;
    friend class Conexion;   // its read of one row (leerFila)
    // texts and integers, most of what a result holds, are kept as themselves: reading a
    // field then costs no trip through the variant's type machinery
    enum Tipo : unsigned char { Nulo, Texto, Entero, Largo, Otro };
    Valor(Tipo t, qint64 n) : tipo_(t), n_(n) {}
    explicit Valor(const QString& s) : tipo_(Texto), s_(s) {}
    explicit Valor(QString&& s) : tipo_(Texto), s_(std::move(s)) {}
    Valor(Tipo t, const QVariant& v) : tipo_(t), v_(v) {}
    QString textoDeOtro() const;
    qint64 largoDeOtro() const;
    const QVariant& otro() const;
    Tipo tipo_ = Nulo;
    qint64 n_ = 0;
    QString s_;
    std::optional<QVariant> v_;    // Otro, and a typed NULL
};

// The day and time of a value as the databases give it: a date or date-time, or a text in one of
// the forms FormaGuardada reads; false for anything else, which the caller reads the long way.
bool PartesFecha(const Valor& v, QDate* d, QTime* t);

// What a driver's value is, read without a call into the variant's type machinery.
struct ClaseValor {
    int tipo;       // its QMetaType id
    bool nulo;
};
inline ClaseValor claseDe(const QVariant& v)
{
#if QT_VERSION_MAJOR == 6
    // the variant's own type and NULL flag, as its inline accessors read them; a pointer type
    // (never a driver's) is asked the slow way, for a null pointer also reads as NULL
    const QVariant::DataPtr& d = v.data_ptr();
    const QMetaType t = d.type();
    const int id = t.id();
    if (id == QMetaType::UnknownType) return {id, true};
    if (d.is_null) return {id, true};
    if (!(t.flags() & QMetaType::IsPointer)) return {id, false};
#endif
    return {v.typeId(), v.isNull()};
}

class Recordset {
public:
    // An empty set of these fields; its rows come through agregar(), value by value.
    explicit Recordset(QStringList campos);
    Recordset(QStringList campos, const std::vector<QVector<QVariant>>& filas);
    // The next value, row after row.
    void agregar(QVariant&& v)
    {
        const ClaseValor c = claseDe(v);
        if (!c.nulo) {
            switch (c.tipo) {
            case QMetaType::QString: {
                // a driver's text is kept as it came, shared: copying its characters into the
                // blocks and making a text of them again at each read cost a PostgreSQL listing
                // more than the driver's own reading (SQLite's texts come through agregarTexto).
                // A text always lives in the variant's own room: taken from there, without the
                // detach that data() calls first
#if QT_VERSION_MAJOR == 6
                QVariant::Private& d = v.data_ptr();
                QString s;
                if (!d.is_shared) s.swap(*reinterpret_cast<QString*>(&d.data.data));
                else s = *static_cast<const QString*>(v.constData());
                poner(TextoLargo, ponerLargo(std::move(s)));
#else
                poner(TextoLargo, ponerLargo(std::move(*static_cast<QString*>(v.data()))));
#endif
                return;
            }
            case QMetaType::Int: poner(Entero, *static_cast<const int*>(v.constData())); return;
            case QMetaType::LongLong: poner(Largo, *static_cast<const qlonglong*>(v.constData())); return;
            case QMetaType::Double: poner(Doble, std::bit_cast<qint64>(*static_cast<const double*>(v.constData()))); return;
            case QMetaType::Bool: poner(Booleano, *static_cast<const bool*>(v.constData()) ? 1 : 0); return;
            default: break;
            }
        }
        ponerOtro(std::move(v), c.nulo);
    }
    // Values as a driver reads them, without a variant on the way: each is kept as agregar
    // keeps a variant of the same value (a 64-bit whole number, a double, a text).
    void agregarEntero(int v) { poner(Entero, v); }
    void agregarLargo(qint64 v) { poner(Largo, v); }
    // a text as UTF-8, kept as agregar keeps a driver's text
    void agregarTextoUtf8(const char* t, qsizetype n) { poner(TextoLargo, ponerLargo(TextoUtf8(t, n))); }
    void agregarDoble(double v) { poner(Doble, std::bit_cast<qint64>(v)); }
    void agregarTexto(const QChar* t, qsizetype n)
    {
        if (!t) return agregar(QVariant(QString()));
        if (enBloque(n)) poner(Texto, ponerCorto(t, size_t(n)));
        else poner(TextoLargo, ponerLargo(QString(t, n)));
    }
    // Room for this many rows (a hint: more can come).
    void reservar(int filas);
    // No rows, and these fields: the set is filled again in the room it has, as a get by key run
    // again and again does with the set its caller let go.
    void empezarDeNuevo(QStringList campos);

    int RecordCount() const { return int(filas_); }
    bool Eof() const { return pos_ >= RecordCount(); }
    bool Bof() const { return pos_ < 0 || RecordCount() == 0; }
    void MoveFirst() { pos_ = 0; }
    void MoveNext() { if (pos_ < RecordCount()) ++pos_; }
    void MovePrevious() { if (pos_ >= 0) --pos_; }
    void MoveLast() { pos_ = RecordCount() - 1; }
    int posicion() const { return pos_; }
    void irA(int fila) { pos_ = fila; }

    int cantidadCampos() const { return int(campos_.size()); }
    const QStringList& campos() const { return campos_; }
    QString nombreCampo(int i) const { return campos_.value(i); }
    int indiceCampo(const QString& nombre) const;
    bool existe(const QString& nombre) const { return indiceCampo(nombre) >= 0; }

    // The current row's field; a missing field or a cursor off the rows reads as NULL.
    Valor operator[](const QString& nombre) const { return campo(nombre); }
    Valor operator[](int i) const { return campo(i); }
    Valor campo(const QString& nombre) const { return campo(indiceCampo(nombre)); }
    // A name written in the code: looked up once per literal, not once per row.
    Valor operator[](const char* nombre) const { return campo(indiceCampo(nombre)); }
    Valor campo(const char* nombre) const { return campo(indiceCampo(nombre)); }
    int indiceCampo(const char* nombre) const
    {
        // a loop over the rows asks the same names in the same order: the one after the last
        // one asked comes first
        if (siguienteLiteral_ < literales_.size()) {
            const Literal& l = literales_[siguienteLiteral_];
            if (l.direccion == nombre && mismoTexto(l.texto.constData(), nombre)) {
                siguienteLiteral_ = siguienteLiteral_ + 1 == literales_.size() ? 0 : siguienteLiteral_ + 1;
                return l.indice;
            }
        }
        return buscarLiteral(nombre);
    }
    Valor campo(int i) const { return en(pos_, i); }
    // Any row, any field.
    Valor en(int fila, int columna) const
    {
        Celda c;
        qint64 d;
        if (!celda(fila, columna, c, d)) return Valor();
        switch (c) {
        case Texto: return Valor(textoCorto(d));
        case Entero: return Valor(Valor::Entero, d);
        case Largo: return Valor(Valor::Largo, d);
        default: return otroValor(c, d, size_t(columna));
        }
    }
    // The current row's field i into destino when it holds a text, as campo(i).texto() gives
    // it, or a whole number, as campo(i).largo() does; false, destino untouched, for any other
    // value. A load into an object's members takes them this way without a Valor each.
    bool textoEn(int i, QString& destino) const
    {
        Celda c;
        qint64 d;
        if (!celda(pos_, i, c, d)) return false;
        if (c == TextoLargo) destino = largos_[size_t(d)];
        else if (c == Texto) destino = textoCorto(d);
        else return false;
        return true;
    }
    bool numeroEn(int i, qint64& destino) const
    {
        Celda c;
        qint64 d;
        if (!celda(pos_, i, c, d) || (c != Entero && c != Largo)) return false;
        destino = d;
        return true;
    }

private:
    // Values row after row, each kept by its own type: numbers in place, texts and anything
    // else in lists of their own, so there is no variant per value. What a value is, and what
    // its number means: the value itself, its place among the texts or the others, or
    // nothing (its column's usual NULL).
    enum Celda : unsigned char { Texto, TextoLargo, Entero, Largo, Doble, Booleano, Otro, NuloComun, NuloOtro };
    // A text of this length goes into the shared text blocks: a short one past the first row.
    bool enBloque(qsizetype n) const { return size_t(n) <= CORTO && filas_ > 0; }
    // inlined: a get by key puts a handful of values, each through here
    [[gnu::always_inline]] void poner(Celda c, qint64 d)
    {
        Bloque* b = resto_.empty() ? &primero_ : &resto_.back();
        if (b->n == b->cap) b = &crecer();
        b->datos[b->n] = d;
        b->tipos[b->n] = c;
        ++b->n;
        if (++columna_ == n_) { columna_ = 0; ++filas_; }
    }
    // A short text's characters go after the ones before, and the driver's text goes back to
    // the heap at once: the next one takes its place while it is still in the cache, as in a
    // loop that keeps nothing. Reading it back makes a text of its own.
    qint64 ponerCorto(const QChar* t, size_t n)
    {
        if (textos_.empty() || textos_.back().size() + n > std::min(textos_.back().capacity(), BLOQUE_TEXTOS)) crecerTextos(n);
        std::vector<char16_t>& b = textos_.back();
        const size_t desde = b.size();
        b.insert(b.end(), reinterpret_cast<const char16_t*>(t), reinterpret_cast<const char16_t*>(t) + n);
        return qint64((textos_.size() - 1) << 32 | desde << 16 | n);
    }
    // A long text (or a null one) is kept as it came: shared, not copied.
    [[gnu::always_inline]] qint64 ponerLargo(QString&& t)
    {
        // a row's worth at once: a get by key would otherwise grow the list at every text
        // a set filled again takes the places of the texts it held (see empezarDeNuevo)
        if (nLargos_ < largos_.size()) {
            largos_[nLargos_] = std::move(t);
        } else {
            if (largos_.empty()) largos_.reserve(n_);
            largos_.push_back(std::move(t));
        }
        return qint64(nLargos_++);
    }
    void ponerOtro(QVariant&& v, bool nulo);
    // What the cell of (fila, columna) is and its number; false outside the rows and fields.
    bool celda(int fila, int columna, Celda& c, qint64& d) const
    {
        if (fila < 0 || size_t(fila) >= filas_ || columna < 0 || size_t(columna) >= n_) return false;
        const size_t i = size_t(fila) * n_ + size_t(columna);
        const size_t k = i / BLOQUE;
        const Bloque& b = k == 0 ? primero_ : resto_[k - 1];
        d = b.datos[i % BLOQUE];
        c = Celda(b.tipos[i % BLOQUE]);
        return true;
    }
    QString textoCorto(qint64 d) const
    {
        const char16_t* t = textos_[size_t(d) >> 32].data() + ((d >> 16) & 0xFFFF);
        return QString(reinterpret_cast<const QChar*>(t), qsizetype(d & 0xFFFF));
    }
    Valor otroValor(Celda c, qint64 d, size_t columna) const;
    int buscarLiteral(const char* nombre) const;
    static bool mismoTexto(const char* a, const char* b)
    {
        while (*a && *a == *b) ++a, ++b;
        return *a == *b;
    }
    // Room for one more value: the last block grown, or a new one; the block to write in.
    struct Bloque;
    Bloque& crecer();
    void crecerTextos(size_t n);

    // Blocks of a fixed size: a large result grows without moving what it holds, and each
    // block stays small enough to be reused from the heap. The first ones grow as needed
    // (most results are small).
    static constexpr size_t BLOQUE = 2048;
    // A block's numbers and kinds share one allocation; the first block lives in the record
    // set itself, so a one-row result allocates once for its values.
    struct Bloque {
        std::unique_ptr<qint64[]> memoria;   // cap numbers, then cap kinds
        qint64* datos = nullptr;
        unsigned char* tipos = nullptr;
        size_t n = 0, cap = 0;
    };
    QStringList campos_;
    size_t n_ = 0;
    Bloque primero_;
    std::vector<Bloque> resto_;
    // short texts' characters, in blocks that never move once full (a value knows its block,
    // where its characters start in it and how many they are)
    static constexpr size_t CORTO = 1024, BLOQUE_TEXTOS = 32768;
    std::vector<std::vector<char16_t>> textos_;
    std::vector<QString> largos_;
    size_t nLargos_ = 0;                // those of largos_ in use: the rest are a set's earlier texts, to be replaced
    std::vector<QVariant> otros_;
    std::vector<QVariant> nulos_;       // each column's NULL as the driver gives it (it carries a type), from the first NULL on
    std::vector<unsigned char> hayNulo_;
    size_t reserva_ = 0;                // values expected
    size_t filas_ = 0, columna_ = 0;
    int pos_ = 0;
    // the last name asked and its column: a loop over the rows asks the same few names
    mutable QString ultimoNombre_;
    mutable int ultimoIndice_ = -1;
    // each field's name folded to lower case and hashed (NOMBRE_RARO when it holds a letter
    // outside ASCII): a lookup compares numbers and checks only the name that matched
    static constexpr quint32 NOMBRE_RARO = 0;
    static quint32 huella(QStringView nombre);
    mutable std::vector<quint32> huellas_;   // made at the first lookup by name
    // literals as asked: their address, their text (an address can be reused by another
    // text) and their column
    struct Literal { const char* direccion; QByteArray texto; int indice; };
    mutable std::vector<Literal> literales_;
    mutable size_t siguienteLiteral_ = 0;
};

using RS = std::shared_ptr<Recordset>;

} // namespace bd
