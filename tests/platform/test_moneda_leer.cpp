// The one reader of the amounts the program shows and the one currency format, worked by hand.
#include "platform/moneda.h"
#include <gtest/gtest.h>

namespace test_moneda_leer {

// Raw values are ten-thousandths: 12345600 is 1234,56.
struct Caso { const char* texto; bool ok; int64_t crudo; };

TEST(PuroMonedaLeer, AceptaLoQueElProgramaMuestraYNadaMas)
{
    const Caso casos[] = {
        {"$ 1.234,56", true, 12345600},
        {"-$ 1.234,56", true, -12345600},
        {"$1.234,56", true, 12345600},            // the old collections and mail texts
        {"-$3.550,82", true, -35508200},
        {"1234,56", true, 12345600},
        {"-1.234,56", true, -12345600},
        {"  $ 0,00  ", true, 0},
        {"$ 1.234.567,89", true, 12345678900},
        {"12", true, 120000},
        {"0,5", true, 5000},
        {"7,1234", true, 71234},                  // four decimals, as the store keeps them
        {"1.000", true, 10000000},                // a dot groups thousands, as shown
        {"99.999.999.999.999", true, 999999999999990000},
        {"abc", false, 0},
        {"", false, 0},
        {"$", false, 0},
        {"-", false, 0},
        {"$ -1.234,56", true, -12345600},         // as exported files write it
        {"-$ -1,00", false, 0},                   // one sign only
        {"$ - 1,00", false, 0},
        {"--1", false, 0},
        {"1.23,4", false, 0},                     // dots only in groups of three
        {"12.34", false, 0},
        {"1,2,3", false, 0},
        {"1,23456", false, 0},                    // more decimals than the store keeps
        {",5", false, 0},
        {"1 234,56", false, 0},
        {"($ 1,00)", false, 0},
        {"1.234,56 $", false, 0},
        {"999.999.999.999.999", false, 0},        // fifteen whole digits do not fit
    };
    for (const Caso& c : casos) {
        bool ok = !c.ok;
        const Moneda m = Moneda::leer(QString::fromUtf8(c.texto), &ok);
        EXPECT_EQ(ok, c.ok) << c.texto;
        EXPECT_EQ(m.crudo(), c.crudo) << c.texto;
    }
}

TEST(PuroMonedaLeer, ElFormatoDeMonedaSeLeeDeVuelta)
{
    struct F { int64_t crudo; const char* texto; };
    const F casos[] = {
        {12345600, "$ 1.234,56"},
        {-12345600, "-$ 1.234,56"},
        {35508200, "$ 3.550,82"},
        {0, "$ 0,00"},
        {50, "$ 0,01"},                           // half a cent rounds away from zero
        {-49, "$ 0,00"},                          // less than half a cent below zero
        {12345678900, "$ 1.234.567,89"},
        {9990000, "$ 999,00"},
    };
    for (const F& c : casos) {
        const QString t = Moneda::desdeCrudo(c.crudo).formatoMoneda();
        EXPECT_EQ(t, QString::fromUtf8(c.texto));
        bool ok = false;
        EXPECT_EQ(Moneda::leer(t, &ok), Moneda::desdeCrudo(c.crudo).redondeoCentavos()) << c.texto;
        EXPECT_TRUE(ok) << c.texto;
    }
}

} // namespace test_moneda_leer

// What a person types or pastes into a box: the same text gives the same amount in every
// window, or a refusal; nothing is read as some other number.
TEST(PuroMonedaLeer, LoTecleadoOPegado)
{
    const test_moneda_leer::Caso casos[] = {
        {"1.000,81", true, 10008100},
        {"1000,81", true, 10008100},
        {"1000.81", true, 10008100},              // pasted from a mail or a PDF
        {"1,000.81", true, 10008100},             // both marks: the last one is the decimal
        {"$ 1.000,81", true, 10008100},
        {"$1.000,81", true, 10008100},
        {"-$ 1.000,81", true, -10008100},
        {"$ -1.000,81", true, -10008100},
        {"(12,00)", true, -120000},
        {"($1.234,50)", true, -12345000},
        {"( 12,5 )", true, -125000},
        {"-12,5", true, -125000},
        {"- 12,5", true, -125000},
        {"+7", true, 70000},
        {"1.5", true, 15000},                     // one dot not grouping three: the decimal
        {"1.000", true, 10000000},                // three after it: thousands
        {"0.125", true, 1250},
        {"10.5", true, 105000},
        {"21", true, 210000},
        {"1.234.567,89", true, 12345678900},
        {"1,234,567.89", true, 12345678900},
        {"1.000.000", true, 10000000000},
        {",5", true, 5000},
        {"  250,75  ", true, 2507500},
        {"1e3", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"-inf", false, 0},
        {"5-", false, 0},
        {"1,2,3", false, 0},
        {"1.00.0", false, 0},
        {"1.50,00", false, 0},
        {"1,5.3", false, 0},                      // the comma groups no three digits
        {"1.000,5,5", false, 0},
        {"1 000,81", false, 0},
        {"0x10", false, 0},
        {"12a", false, 0},
        {"--5", false, 0},
        {"-+5", false, 0},
        {"(-12)", false, 0},                      // two signs
        {"-(12)", false, 0},
        {"(-$ 1,00)", false, 0},
        {"$ 12.34", false, 0},                    // after "$" only the form the program shows
        {"$", false, 0},
        {"()", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {"１２", false, 0},                        // digits of another script
        {"999999999999999", false, 0},            // fifteen whole digits do not fit
    };
    for (const test_moneda_leer::Caso& c : casos) {
        bool ok = !c.ok;
        const Moneda m = Moneda::leerTecleado(QString::fromUtf8(c.texto), &ok);
        EXPECT_EQ(ok, c.ok) << c.texto;
        EXPECT_EQ(m.crudo(), c.crudo) << c.texto;
    }
}
