// An amount times a rate, worked exactly and rounded once to cents, and sums and products that
// report an overflow instead of wrapping around.
#include "platform/moneda.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace test_moneda_tasa {

using R = Moneda::Redondeo;

// num / den cents rounded to whole cents by integer arithmetic alone
int64_t redondear(int64_t num, int64_t den, bool mitadPar)
{
    // Rounding works on the magnitude and the sign goes back on at the end, so both signs round
    // alike. With num -12500 and den 1000, q is 12 and r is 500, an exact half: the result is -12
    // to even and -13 away from zero. den must be positive.
    const int64_t a = num < 0 ? -num : num;
    int64_t q = a / den;
    const int64_t r = a % den;
    // Doubling the remainder compares it with half of den without a fraction. On a tie to even
    // only an odd q goes up: 1500 / 1000 gives q 1 and r 500, so 2.
    if (2 * r > den || (2 * r == den && (!mitadPar || q % 2 != 0))) ++q;
    return num < 0 ? -q : q;
}

Moneda m(const char* texto)
{
    bool ok = false;
    const Moneda v = Moneda::desdeTexto(QString::fromUtf8(texto), &ok);
    // A non-fatal check, since gtest's ASSERT macros need a function returning void; the test goes
    // on with whatever v holds.
    EXPECT_TRUE(ok) << texto;
    return v;
}

TEST(PuroMonedaTasa, CasosTrabajadosAMano)
{
    struct Caso { const char* base; double tasa; const char* par; const char* lejos; };
    const Caso casos[] = {
        {"1.000,81", 10.5, "105,09", "105,09"},      // 105,08505, not 105,0851 and then 105,08
        {"0,81", 10.5, "0,09", "0,09"},              // 0,08505
        {"1,21", 9.5, "0,11", "0,11"},               // 0,11495, not 0,1150 and then 0,12
        {"-1,21", 9.5, "-0,11", "-0,11"},
        {"153,45", 0.5, "0,77", "0,77"},             // 0,76725
        {"10,10", 3.5, "0,35", "0,35"},              // 0,3535
        {"190,10", 1.5, "2,85", "2,85"},             // 2,8515
        {"12,50", 1, "0,12", "0,13"},                // an exact half cent
        {"-12,50", 1, "-0,12", "-0,13"},
        {"0,10", 5, "0,00", "0,01"},
        {"0,30", 5, "0,02", "0,02"},                 // 0,015: the even cent is above
        {"2.500.001,50", 27, "675.000,40", "675.000,41"},   // 675.000,405
        {"1.234.567,89", 21, "259.259,26", "259.259,26"},   // 259.259,2569
        {"3.333,30", 10.5, "350,00", "350,00"},      // 349,9965
        {"1.000", 21, "210,00", "210,00"},
        {"99.999.999.999.999,99", 21, "21.000.000.000.000,00", "21.000.000.000.000,00"},
        {"0", 21, "0,00", "0,00"},
        {"1.500", 0, "0,00", "0,00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.base) + " al " + std::to_string(c.tasa));
        bool ok = false;
        // Four decimals on both sides make a result left unrounded below the cent differ from the
        // expected amount.
        EXPECT_EQ(m(c.base).porTasa(c.tasa, R::MitadPar, &ok).formato(4), m(c.par).formato(4));
        EXPECT_TRUE(ok);
        EXPECT_EQ(m(c.base).porTasa(c.tasa, R::MitadLejosDeCero).formato(4), m(c.lejos).formato(4));
    }
}

TEST(PuroMonedaTasa, TablaDeBasesATodasLasTasas)
{
    // the rates in use, in tenths of a percent
    const int64_t tasas[] = {5, 10, 15, 25, 35, 50, 95, 105, 190, 210, 270, 285, 315};
    int errores = 0;
    auto comparar = [&](const char* que, int64_t base, int64_t t, Moneda dio, int64_t esperado) {
        // The count goes up on every mismatch, but only the first five print, so a broken rounding
        // does not flood the output.
        if (dio != Moneda::desdeCentavos(esperado) && ++errores <= 5)
            ADD_FAILURE() << que << ": base " << base << " centavos al " << t / 10.0 << " %: dio "
                          << dio.formato(4).toStdString() << ", es " << esperado << " centavos";
    };
    for (int64_t t : tasas)
        for (int64_t c = -60000; c <= 60000; ++c)
            for (const int64_t base : {int64_t(c), int64_t(c + 123456789000LL)}) {   // and the same cents over a million
                const Moneda b = Moneda::desdeCentavos(base);
                // Every t is a multiple of 5, so the rate is a whole or half number, which a
                // double holds exactly.
                const double tasa = double(t) / 10.0;
                // t tenths of a percent is t / 1000 of the base: 121 cents at 95 is 11495 / 1000,
                // which rounds to 11.
                comparar("par", base, t, b.porTasa(tasa, R::MitadPar), redondear(base * t, 1000, true));
                comparar("lejos", base, t, b.porTasa(tasa, R::MitadLejosDeCero), redondear(base * t, 1000, false));
                // Dividing by 1 + t / 1000 is the same as base * 1000 / (1000 + t): 12100 cents at
                // 105 gives 12100000 / 1105, or 10950.
                comparar("sin tasa", base, t, b.sinTasa(tasa, R::MitadPar), redondear(base * 1000, 1000 + t, true));
            }
    EXPECT_EQ(errores, 0);
}

TEST(PuroMonedaTasa, SinTasa)
{
    EXPECT_EQ(m("1.210").sinTasa(21, R::MitadPar).formato(4), "1.000,0000");
    EXPECT_EQ(m("-1.210").sinTasa(21, R::MitadPar).formato(4), "-1.000,0000");
    EXPECT_EQ(m("1.105,90").sinTasa(10.5, R::MitadPar).formato(4), "1.000,8100");  // 1.000,81447
    EXPECT_EQ(m("121").sinTasa(10.5, R::MitadPar).formato(4), "109,5000");        // 109,50226
}

TEST(PuroMonedaTasa, LoQueNoCabeNoDaUnImporte)
{
    const Moneda tope = Moneda::desdeCrudo(std::numeric_limits<int64_t>::max());
    const Moneda piso = Moneda::desdeCrudo(std::numeric_limits<int64_t>::min());
    // Its raw value is 999999999999999900, in ten-thousandths: nine times that fits in an int64_t
    // and ten times does not.
    const Moneda grande = m("99.999.999.999.999,99");
    struct Caso { Moneda base; double tasa; };
    const Caso casos[] = {
        {grande, 1000},                                     // 999.999.999.999.999,9
        {-grande, 1000},
        {m("100"), std::nan("")},
        {m("100"), std::numeric_limits<double>::infinity()},
        {m("100"), 1e300},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tasa);
        // Starts true, so a false afterwards can only come from the call.
        bool ok = true;
        EXPECT_TRUE(c.base.porTasa(c.tasa, R::MitadPar, &ok).esCero());
        EXPECT_FALSE(ok);
    }
    bool ok = true;
    // A rate of -100 makes the divisor 1 + rate / 100 zero.
    EXPECT_TRUE(m("100").sinTasa(-100, R::MitadPar, &ok).esCero());
    EXPECT_FALSE(ok);

    EXPECT_FALSE(Moneda::suma(tope, Moneda::desdeCrudo(1)));
    EXPECT_FALSE(Moneda::suma(piso, Moneda::desdeCrudo(-1)));
    // Near the limit, operands of opposite sign must still add up exactly.
    EXPECT_EQ(Moneda::suma(tope, -grande), Moneda::desdeCrudo(std::numeric_limits<int64_t>::max() - grande.crudo()));
    // ten receipts of 99.999.999.999.999,99: the tenth does not fit
    std::optional<Moneda> s = Moneda();
    int sumados = 0;
    // s is tested before it is dereferenced, and the failing sum is counted too, so an empty s
    // with sumados at 10 means that nine sums fitted.
    for (; sumados < 10 && s; ++sumados) s = Moneda::suma(*s, grande);
    EXPECT_FALSE(s);
    EXPECT_EQ(sumados, 10);
    EXPECT_EQ(Moneda::producto(grande, 9), Moneda::desdeCrudo(8999999999999999100LL));
    EXPECT_FALSE(Moneda::producto(grande, 10));
    // The lowest int64_t has no positive counterpart, so even a change of sign overflows.
    EXPECT_FALSE(Moneda::producto(piso, -1));
}

} // namespace test_moneda_tasa
