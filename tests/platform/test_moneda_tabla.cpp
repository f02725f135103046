// Money worked by hand: text read from people and from the database, the two ways of rounding
// to cents, and the es-AR texts, negatives and thousands included.
#include "platform/moneda.h"
#include <gtest/gtest.h>
#include <limits>

namespace test_moneda_tabla {

// Raw values are ten-thousandths: 12345000 is 1234,50.
struct Lectura { const char* texto; bool ok; int64_t crudo; };

TEST(PuroMonedaTabla, LeeTextoDePersonas)
{
    const Lectura casos[] = {
        {"1234.5", true, 12345000},
        {"1.234,50", true, 12345000},
        {"-12,3", true, -123000},
        {"+7", true, 70000},
        {"  3,5  ", true, 35000},
        {"0", true, 0},
        {",5", true, 5000},
        {"5,", true, 50000},
        {"10.5", true, 105000},                  // a lone point is the decimal one...
        {"0.125", true, 1250},
        {"1234.567", true, 12345670},
        {"10.125", true, 101250000},             // ...except where es-AR groups thousands
        {"1.500", true, 15000000},
        {"-1.500", true, -15000000},
        {"999.999", true, 9999990000},
        {"1.500.5", false, 0},                   // thousands only in groups of three
        {"1.50,00", false, 0},
        {"1234.567,89", false, 0},
        {"1,2,3", false, 0},
        {"1.234,5,6", false, 0},
        {"1.234.567", true, 12345670000},        // several points only group thousands
        {"1.234.567,89", true, 12345678900},
        {"-1.234.567,89", true, -12345678900},
        {"1,234.56", true, 12345600},            // both separators: the last one is the decimal one
        {"1,234,567", true, 12345670000},
        {"0,12344", true, 1234},                 // a fifth decimal rounds half away from zero
        {"0,12345", true, 1235},
        {"-0,12345", true, -1235},
        {"0,00005", true, 1},
        {"-0,00004", true, 0},
        {"99999999999999", true, 999999999999990000},  // fourteen whole digits fit
        {"999999999999999", false, 0},           // fifteen do not
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"abc", false, 0},
        {"12a", false, 0},
        {"1 234", false, 0},
        {"--5", false, 0},
        {"$ 10", false, 0},
        {"1,2e3", false, 0},
    };
    for (const Lectura& c : casos) {
        SCOPED_TRACE(c.texto);
        bool ok = !c.ok;
        const Moneda m = Moneda::desdeTexto(QString::fromUtf8(c.texto), &ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(m.crudo(), c.crudo);
    }
}

TEST(PuroMonedaTabla, LeeLoQueDaLaBase)
{
    struct Caso { QVariant v; int64_t crudo; };
    const Caso casos[] = {
        {QVariant(), 0},
        {QVariant(QMetaType(QMetaType::QString)), 0},
        {QVariant(5), 50000},
        {QVariant(qlonglong(-3)), -30000},
        {QVariant(2.34567), 23457},
        {QVariant(-2.34567), -23457},
        {QVariant(0.1 + 0.2), 3000},
        // database text is '.'-decimal without grouping, whatever its digits
        {QVariant(QString("1234.5000")), 12345000},
        {QVariant(QString("1.234")), 12340},
        {QVariant(QString("1.500")), 15000},
        // any other text is read as people write amounts
        {QVariant(QString("1.234.567,89")), 12345678900},
        {QVariant(QString("-1.500,00")), -15000000},
        {QVariant(QString("1.234.567")), 12345670000},
        {QVariant(QString("-0.1250")), -1250},
        {QVariant(QString("12")), 120000},
        {QVariant(QString("1e3")), 10000000},
        {QVariant(QString("nada")), 0},
        {QVariant::fromValue(Moneda::desdeCrudo(-98765)), -98765},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.v.toString().toStdString());
        EXPECT_EQ(Moneda::desdeVariant(c.v).crudo(), c.crudo);
    }
}

// Amounts round half away from zero; where a half must go to the even cent, the bank's way.
TEST(PuroMonedaTabla, RedondeoACentavos)
{
    struct Caso { int64_t crudo; int64_t comun; int64_t bancario; };   // both in cents
    const Caso casos[] = {
        {23450, 235, 234},       // 2,345
        {23550, 236, 236},       // 2,355
        {-23450, -235, -234},
        {-23550, -236, -236},
        {101250, 1013, 1012},    // 10,125
        {101350, 1014, 1014},    // 10,135
        {101251, 1013, 1013},    // just above the half
        {101249, 1012, 1012},    // just below it
        {-101251, -1013, -1013},
        {-101249, -1012, -1012},
        {50, 1, 0},              // 0,005
        {150, 2, 2},             // 0,015
        {-50, -1, 0},
        {-150, -2, -2},
        {49, 0, 0},
        {12345600, 123456, 123456},
        {0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.crudo);
        const Moneda m = Moneda::desdeCrudo(c.crudo);
        EXPECT_EQ(m.centavos(), c.comun);
        EXPECT_EQ(m.redondeoCentavos().crudo(), c.comun * 100);
        EXPECT_EQ(m.redondeoCentavosBancario().crudo(), c.bancario * 100);
    }
}

TEST(PuroMonedaTabla, Textos)
{
    struct Caso { int64_t crudo; const char* dos; const char* sinMiles; const char* cero; const char* cuatro;
                  const char* moneda; const char* sql; };
    const Caso casos[] = {
        {0, "0,00", "0,00", "0", "0,0000", "$ 0,00", "0.0000"},
        {12345000, "1.234,50", "1234,50", "1.235", "1.234,5000", "$ 1.234,50", "1234.5000"},
        {-12345000, "-1.234,50", "-1234,50", "-1.235", "-1.234,5000", "-$ 1.234,50", "-1234.5000"},
        {9999999900, "999.999,99", "999999,99", "1.000.000", "999.999,9900", "$ 999.999,99", "999999.9900"},
        {9999999999, "1.000.000,00", "1000000,00", "1.000.000", "999.999,9999", "$ 1.000.000,00", "999999.9999"},
        {9999999950, "1.000.000,00", "1000000,00", "1.000.000", "999.999,9950", "$ 1.000.000,00", "999999.9950"},
        {1234567891234, "123.456.789,12", "123456789,12", "123.456.789", "123.456.789,1234", "$ 123.456.789,12",
         "123456789.1234"},
        {1000000, "100,00", "100,00", "100", "100,0000", "$ 100,00", "100.0000"},
        {23450, "2,35", "2,35", "2", "2,3450", "$ 2,35", "2.3450"},
        {-23450, "-2,35", "-2,35", "-2", "-2,3450", "-$ 2,35", "-2.3450"},
        {5000, "0,50", "0,50", "1", "0,5000", "$ 0,50", "0.5000"},
        {-5000, "-0,50", "-0,50", "-1", "-0,5000", "-$ 0,50", "-0.5000"},
        {-49, "0,00", "0,00", "0", "-0,0049", "$ 0,00", "-0.0049"},   // rounds to zero: no sign
        {-50, "-0,01", "-0,01", "0", "-0,0050", "-$ 0,01", "-0.0050"},
        {-1, "0,00", "0,00", "0", "-0,0001", "$ 0,00", "-0.0001"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.crudo);
        const Moneda m = Moneda::desdeCrudo(c.crudo);
        EXPECT_EQ(m.formato(), QString(c.dos));
        EXPECT_EQ(m.formato(2, false), QString(c.sinMiles));
        EXPECT_EQ(m.formato(0), QString(c.cero));
        EXPECT_EQ(m.formato(4), QString(c.cuatro));
        EXPECT_EQ(m.formatoMoneda(), QString(c.moneda));
        EXPECT_EQ(m.aTextoSQL(), QString(c.sql));
    }
    // one and three decimals round the same way
    EXPECT_EQ(Moneda::desdeCrudo(12345000).formato(1), QString("1.234,5"));
    EXPECT_EQ(Moneda::desdeCrudo(12345).formato(3), QString("1,235"));
    EXPECT_EQ(Moneda::desdeCrudo(-12345).formato(3), QString("-1,235"));
}

TEST(PuroMonedaTabla, Cuentas)
{
    const Moneda diez = Moneda::desdeEntero(10);
    EXPECT_EQ((diez / 3).crudo(), 33333);
    EXPECT_EQ((Moneda::desdeEntero(20) / 3).crudo(), 66667);
    EXPECT_EQ((Moneda::desdeEntero(-20) / 3).crudo(), -66667);
    EXPECT_EQ((Moneda::desdeCrudo(1) / 2).crudo(), 1);     // half a ten-thousandth, away from zero
    EXPECT_EQ((Moneda::desdeCrudo(-1) / 2).crudo(), -1);
    EXPECT_EQ((diez * 0.21).crudo(), 21000);
    EXPECT_EQ((Moneda::desdeCrudo(1) * 0.5).crudo(), 1);
    EXPECT_EQ((Moneda::desdeCrudo(-1) * 0.5).crudo(), -1);
    EXPECT_EQ((Moneda::desdeCrudo(125000) * 0.01).crudo(), 1250);   // 12,50 at 1 %: 0,125
    EXPECT_EQ((Moneda::desdeCrudo(125000) * 0.01).redondeoCentavosBancario().crudo(), 1200);
    EXPECT_EQ((Moneda::desdeCentavos(1012) * int64_t(3)).crudo(), 303600);
    // ten cents a thousand times is a hundred exactly, where doubles drift
    Moneda suma;
    for (int i = 0; i < 1000; ++i) suma += Moneda::desdeTexto("0,10");
    EXPECT_EQ(suma, Moneda::desdeEntero(100));
    EXPECT_EQ(Moneda::desdeCentavos(-1234), -Moneda::desdeCentavos(1234));
    EXPECT_LT(Moneda::desdeCentavos(-1), Moneda());
    EXPECT_TRUE((diez - diez).esCero());
}

} // namespace test_moneda_tabla
