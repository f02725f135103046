#pragma once
// Fixed-point money: 4 decimals in 64 bits, exact arithmetic, es-AR text.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <compare>
#include <optional>

class Moneda {
public:
    static constexpr int64_t ESCALA = 10000;
    // How an exact half cent goes: to the even cent, or away from zero.
    enum class Redondeo { MitadPar, MitadLejosDeCero };

    constexpr Moneda() = default;
    static constexpr Moneda desdeCrudo(int64_t diezmilesimos) { Moneda m; m.v_ = diezmilesimos; return m; }
    static constexpr Moneda desdeCentavos(int64_t centavos) { return desdeCrudo(centavos * 100); }
    static constexpr Moneda desdeEntero(int64_t pesos) { return desdeCrudo(pesos * ESCALA); }
    // Nearest 4-decimal value, half away from zero.
    static Moneda desdeDouble(double d);
    // Parses "1234.5", "1.234,50" (es-AR), "1.500" (fifteen hundred) or "-12,3"; thousands
    // only in groups of three; ok=false on anything else.
    static Moneda desdeTexto(const QString& s, bool* ok = nullptr);
    // Exactly what the program shows: "$ 1.234,56", "-$ 1.234,56", "1.234,56", "1234,56",
    // "-1234,5", and "$ -1.234,56" as exported files write it (blanks around the text and after "$" allowed, dots only in groups of three,
    // up to 4 decimals); ok=false and zero on anything else.
    static Moneda leer(const QString& s, bool* ok = nullptr);
    // What a person types or pastes into an amount, price, rate or quantity box, the same in
    // every window: a number as desdeTexto reads it ("1.000,81", "1000,81", "1000.81",
    // "1,000.81": dots or commas group thousands only in threes, with both marks the last one
    // is the decimal), with one leading "-" or "+"; an amount as leer reads it ("$ 1.000,81",
    // "-$ 12,50"); either of them between parentheses, "(12,00)", is negative. ok=false and
    // zero on anything else ("1e3", "nan", "inf", "5-", "1,2,3", "1.00.0", "").
    static Moneda leerTecleado(const QString& s, bool* ok = nullptr);
    // Whatever a database driver hands back: numbers, numeric text ('.'-decimal: "1.500" is
    // one and a half), null (zero); other text as desdeTexto reads it.
    static Moneda desdeVariant(const QVariant& v);

    constexpr int64_t crudo() const { return v_; }
    double aDouble() const { return double(v_) / ESCALA; }
    // Cents, half away from zero.
    int64_t centavos() const;
    Moneda redondeoCentavos() const { return desdeCentavos(centavos()); }
    // Cents, half to even.
    Moneda redondeoCentavosBancario() const;

    // "1234.5000": plain text for SQL and exchanged files.
    QString aTextoSQL() const;
    // "1.234,50": es-AR with thousands and the given decimals (2 by default).
    QString formato(int decimales = 2, bool miles = true) const;
    // The program's currency format: "$ 1.234,50", negatives "-$ 1.234,50".
    QString formatoMoneda() const;

    constexpr Moneda operator+(Moneda o) const { return desdeCrudo(v_ + o.v_); }
    constexpr Moneda operator-(Moneda o) const { return desdeCrudo(v_ - o.v_); }
    constexpr Moneda operator-() const { return desdeCrudo(-v_); }
    Moneda& operator+=(Moneda o) { v_ += o.v_; return *this; }
    Moneda& operator-=(Moneda o) { v_ -= o.v_; return *this; }
    // Product by a whole number is exact; by a factor it rounds to 4 decimals, half away from zero.
    constexpr Moneda operator*(int64_t n) const { return desdeCrudo(v_ * n); }
    Moneda operator*(double f) const;
    Moneda operator/(int64_t n) const;
    // The amount times a rate in percent (10.5 is 10,5 %), worked exactly and rounded once to
    // cents by the rule given; the rate counts to four decimals. A result that does not fit, or a
    // rate that is no number, gives zero and ok=false.
    Moneda porTasa(double porcentaje, Redondeo r, bool* ok = nullptr) const;
    // The part of the amount before a rate was added to it, amount / (1 + rate / 100), worked
    // and rounded the same way.
    Moneda sinTasa(double porcentaje, Redondeo r, bool* ok = nullptr) const;
    // Sum and product that do not fit 64 bits give nothing instead of wrapping around.
    static std::optional<Moneda> suma(Moneda a, Moneda b);
    static std::optional<Moneda> producto(Moneda a, int64_t n);
    constexpr auto operator<=>(const Moneda&) const = default;
    constexpr bool esCero() const { return v_ == 0; }

private:
    int64_t v_ = 0;
};
Q_DECLARE_METATYPE(Moneda)
