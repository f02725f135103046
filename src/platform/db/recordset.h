#pragma once
// Client-side, materialised result set with a known row count and a cursor.
// Fields are looked up by name without regard to letter case.
#include "platform/moneda.h"
#include <QDateTime>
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
    explicit Valor(const QVariant& v) : v_(v) {}
    bool esNulo() const { return v_.isNull() || !v_.isValid(); }
    const QVariant& variant() const { return v_; }
    QString texto() const;          // NULL -> ""
    int entero() const;             // NULL -> 0
    qint64 largo() const;
    double doble() const;
    Moneda moneda() const;
    bool booleano() const;          // any number but 0 is true
    QDateTime fechaHora() const;    // NULL -> invalid
    QDate fecha() const;
private:
    QVariant v_;
};

class Recordset {
public:
    Recordset(QStringList campos, std::vector<QVector<QVariant>> filas)
        : campos_(std::move(campos)), filas_(std::move(filas)) {}

    int RecordCount() const { return int(filas_.size()); }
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
    Valor campo(int i) const;
    // Any row, any field.
    Valor en(int fila, int columna) const;

private:
    QStringList campos_;
    std::vector<QVector<QVariant>> filas_;
    int pos_ = 0;
    mutable QHash<QString, int> indices_;   // names as asked, to their column
};

using RS = std::shared_ptr<Recordset>;

} // namespace bd
