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
    // The rows one after another in one block: fila r, campo c is valores[r * campos + c].
    Recordset(QStringList campos, std::vector<QVariant> valores)
        : campos_(std::move(campos)), valores_(std::move(valores)),
          filas_(campos_.isEmpty() ? 0 : int(valores_.size() / size_t(campos_.size()))) {}
    Recordset(QStringList campos, const std::vector<QVector<QVariant>>& filas);

    int RecordCount() const { return filas_; }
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
        if (fila < 0 || fila >= filas_ || columna < 0 || columna >= campos_.size()) return Valor();
        return Valor(valores_[size_t(fila) * size_t(campos_.size()) + size_t(columna)]);
    }

private:
    QStringList campos_;
    std::vector<QVariant> valores_;
    int filas_ = 0;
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
