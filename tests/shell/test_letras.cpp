/*
 * Pins the exact Spanish wording that clsNumLetra gives for amounts, and the results of the small
 * text helpers in mod_Sahred. An amount goes from text to Moneda and then to
 * ConvertCurrencyToSpanish, which writes pesos and cents. The gender passed to that call stays in
 * the object and also rules later direct calls to IntNumToSpanish, so the order of calls matters.
 * The Reemplazar helpers change the string they are given, which is why the tests set it anew
 * before each call.
 */
#include "shell/clsNumLetra.h"
#include "shell/mod_Sahred.h"
#include <gtest/gtest.h>

TEST(PuroNumLetra, ImportesEnPesos)
{
    // The rows sit at the points where the wording changes: 100 is "Cien" but 101 "Ciento Un",
    // 1000 has no "Un" before "Mil", and "de" comes before the currency at 1000000 but not at
    // 1001000.
    struct { const char* importe; const char* letras; } casos[] = {
        {"0", "Cero pesos con Cero Centavos"},
        {"0.05", "Cero pesos con Cinco Centavos"},
        {"1", "Un peso con Cero Centavos"},
        {"1.01", "Un peso con Un Centavos"},
        {"11", "Once pesos con Cero Centavos"},
        {"21", "Veintiun pesos con Cero Centavos"},
        {"26", "Veintiseís pesos con Cero Centavos"},
        {"31", "Treinta y Un pesos con Cero Centavos"},
        {"100", "Cien pesos con Cero Centavos"},
        {"101", "Ciento Un pesos con Cero Centavos"},
        {"111", "Ciento Once pesos con Cero Centavos"},
        {"1000", "Mil pesos con Cero Centavos"},
        {"1100", "Mil Cien pesos con Cero Centavos"},
        {"1234.56", "Mil Doscientos Treinta y Cuatro pesos con Cincuenta y Seis Centavos"},
        {"21000", "Veintiun Mil pesos con Cero Centavos"},
        {"71000", "Setenta y Un Mil pesos con Cero Centavos"},
        {"100000", "Cien Mil pesos con Cero Centavos"},
        {"150000", "Ciento Cincuenta Mil pesos con Cero Centavos"},
        {"1000000", "Un Millón de pesos con Cero Centavos"},
        {"1001000", "Un Millón Mil pesos con Cero Centavos"},
        {"1500000", "Un Millón Quinientos Mil pesos con Cero Centavos"},
        {"2500000", "Dos Millones Quinientos Mil pesos con Cero Centavos"},
        {"12000000", "Doce Millones de pesos con Cero Centavos"},
        {"21000000", "Veintiun Millones de pesos con Cero Centavos"},
        {"123456789.99", "Ciento Veintitres Millones Cuatrocientos Cincuenta y Seis Mil Setecientos Ochenta y Nueve pesos con Noventa y Nueve Centavos"},
        // cents to the cent, a half away from zero
        {"0.005", "Cero pesos con Un Centavos"},
        {"99.995", "Cien pesos con Cero Centavos"},
        {"345", "Trescientos Cuarenta y Cinco pesos con Cero Centavos"},
        {"11000", "Once Mil pesos con Cero Centavos"},
        {"999999", "Novecientos Noventa y Nueve Mil Novecientos Noventa y Nueve pesos con Cero Centavos"},
        // the sign is not written
        {"-31", "Treinta y Un pesos con Cero Centavos"},
        {"-1000000", "Un Millón de pesos con Cero Centavos"},
    };
    // One converter serves all rows, so a conversion must leave nothing behind that alters the
    // next.
    clsNumLetra n;
    for (const auto& c : casos) {
        bool ok = false;
        // written with a decimal point
        const Moneda m = Moneda::desdeTexto(QString(c.importe).replace('.', ','), &ok);
        // Stops at an amount that was not read, as its words would mean nothing.
        ASSERT_TRUE(ok) << c.importe;
        EXPECT_EQ(n.ConvertCurrencyToSpanish(m, "pesos", false), QString::fromUtf8(c.letras)) << c.importe;
    }
}

TEST(PuroNumLetra, FemeninoYNumerosSueltos)
{
    clsNumLetra n;
    EXPECT_EQ(n.ConvertCurrencyToSpanish(Moneda::desdeEntero(201), "pesos", true), "Doscientas Una pesos con Cero Centavos");
    EXPECT_EQ(n.ConvertCurrencyToSpanish(Moneda::desdeEntero(21), "pesos", true), "Veintiuna pesos con Cero Centavos");
    EXPECT_EQ(n.ConvertCurrencyToSpanish(Moneda::desdeEntero(1), "pesos", true), "Una peso con Cero Centavos");
    // the flag of the last conversion stays for direct calls
    EXPECT_EQ(n.IntNumToSpanish(300), "Trescientas ");
    // Converts zero only to set the gender back to masculine for the calls below; otherwise
    // 9999999 would keep the feminine hundreds.
    n.ConvertCurrencyToSpanish(Moneda(), "pesos", false);
    // Zero gives no words here; the "Cero" of the amounts above appears only through
    // ConvertCurrencyToSpanish.
    EXPECT_EQ(n.IntNumToSpanish(0), "");
    EXPECT_EQ(n.IntNumToSpanish(45), "Cuarenta y Cinco ");
    EXPECT_EQ(n.IntNumToSpanish(9999999), "Nueve Millones Novecientos Noventa y Nueve Mil Novecientos Noventa y Nueve ");
    EXPECT_EQ(n.IntNumToSpanish(1016), "Mil Dieciseis ");
}

TEST(PuroModSahred, ReemplazosYSingular)
{
    EXPECT_EQ(Singular("s"), "");
    EXPECT_EQ(Singular(""), "");
    EXPECT_EQ(Singular("pesos"), "peso");
    // Here "es" is dropped whole, while "pesos" loses just its "s"; a capital "S" is left alone.
    EXPECT_EQ(Singular("dolares"), "dolar");
    EXPECT_EQ(Singular("euro"), "euro");
    EXPECT_EQ(Singular("PESOS"), "PESOS");

    QString t = "abc";
    ReemplazarTodo(t, "x", "y");
    EXPECT_EQ(t, "abc");
    // Goes from "aaab" to "aab", "ab" and at last "b".
    t = "aaab";
    ReemplazarTodo(t, "ab", "b");   // each replacement makes a new occurrence
    EXPECT_EQ(t, "b");
    t = "xa";
    ReemplazarTodo(t, "a", "aa");   // would never end: replaced once
    EXPECT_EQ(t, "xaa");
    t = "abc";
    ReemplazarTodo(t, "", "z");
    EXPECT_EQ(t, "abc");

    t = "Cien Dos";
    // Positions count from 1, so this starts at the first letter.
    ReemplazarEn(t, "Cien", "Ciento", 1);
    EXPECT_EQ(t, "Ciento Dos");
    t = "abcdef";
    // The text at the position is not compared: "cd" goes out although "xy" was given, because
    // only its length of 2 counts.
    ReemplazarEn(t, "xy", "Z", 3);  // replaces as many characters as buscado has
    EXPECT_EQ(t, "abZef");
}
