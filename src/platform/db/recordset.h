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
#include <memory>
#include <vector>

namespace bd {

class Valor {
public:
    Valor() = default;
    explicit Valor(const QVariant& v);
    bool esNulo() const { return tipo_ == Nulo; }
    QVariant variant() const;
    QString texto() const;          // NULL -> ""
    int entero() const;             // NULL -> 0
    qint64 largo() const;
    double doble() const;
    Moneda moneda() const;
    bool booleano() const;          // any number but 0 is true
    QDateTime fechaHora() const;    // NULL -> invalid
    QDate fecha() const;
private:
    // texts and integers, most of what a result holds, are kept as themselves: reading a
    // field then costs no trip through the variant's type machinery
    enum Tipo : unsigned char { Nulo, Texto, Entero, Largo, Otro };
    Tipo tipo_ = Nulo;
    qint64 n_ = 0;
    QString s_;
    QVariant v_;    // Otro, and a typed NULL
};

class Recordset {
public:
    // An empty set of these fields; its rows come through agregar(), value by value.
    explicit Recordset(QStringList campos) : campos_(std::move(campos)), n_(size_t(campos_.size())) {}
    Recordset(QStringList campos, const std::vector<QVector<QVariant>>& filas);
    // The next value, row after row.
    void agregar(QVariant&& v)
    {
        if (bloques_.empty() || bloques_.back().size() == BLOQUE) {
            // the first block grows as needed (most results are small), the next ones are full size
            bloques_.emplace_back();
            bloques_.back().reserve(bloques_.size() == 1 ? std::max<size_t>(n_, 8) : BLOQUE);
        }
        bloques_.back().push_back(std::move(v));
        ++total_;
        if (++columna_ == n_) { columna_ = 0; ++filas_; }
    }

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
    int indiceCampo(const char* nombre) const;
    Valor campo(int i) const { return en(pos_, i); }
    // Any row, any field.
    Valor en(int fila, int columna) const
    {
        if (fila < 0 || size_t(fila) >= filas_ || columna < 0 || size_t(columna) >= n_) return Valor();
        const size_t i = size_t(fila) * n_ + size_t(columna);
        return Valor(bloques_[i / BLOQUE][i % BLOQUE]);
    }

private:
    // Values row after row in blocks of a fixed size: a large result grows without moving
    // what it holds, and each block stays small enough to be reused from the heap.
    static constexpr size_t BLOQUE = 2048;
    QStringList campos_;
    size_t n_ = 0;
    std::vector<std::vector<QVariant>> bloques_;
    size_t total_ = 0, filas_ = 0, columna_ = 0;
    int pos_ = 0;
    // the last name asked and its column: a loop over the rows asks the same few names
    mutable QString ultimoNombre_;
    mutable int ultimoIndice_ = -1;
    mutable QHash<QString, int> indices_;   // names as asked, to their column
    // literals as asked: their address, their text (an address can be reused by another
    // text) and their column
    struct Literal { const char* direccion; QByteArray texto; int indice; };
    mutable std::vector<Literal> literales_;
    mutable size_t siguienteLiteral_ = 0;
};

using RS = std::shared_ptr<Recordset>;

} // namespace bd
