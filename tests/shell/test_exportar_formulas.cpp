// The grid exports never hand a spreadsheet a formula: a text that would begin one is written
// after an apostrophe, while amounts, numbers and dates keep their form.
#include "platform/ui/grilla.h"
#include "shell/Exportar.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace test_exportar_formulas_ {

// Latin-1 keeps one character for each byte, so the comparisons below are byte by byte; a file
// that does not open gives an empty text.
QString leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

class PuroExportarFormulas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // the amount as text, as some grids show it, beside the typed one
        g.definirColumnas({{"Cod"}, {"Cliente"}, {"Telefono"}, {"Saldo"}, {"SaldoTexto"}, {"Alta"}});
        // Saldo and SaldoTexto often hold the same amount, but only Saldo is typed Currency: it is
        // reformatted, while the String one is written as it came.
        FijarTiposColumnas(g, {TipoDato::Long, TipoDato::String, TipoDato::String, TipoDato::Currency, TipoDato::String, TipoDato::Date});
        g.agregarFila({"1201", "=HYPERLINK(\"http://x\",\"y\")", "+54 11 4321-8765", "-1.234,56", "-1.234,56", "03/02/2025"});
        g.agregarFila({"1202", "@SUM(A1)", "-5", "1.250.000", "$ -1.250.000,00", "14/11/2024"});
        // A leading blank or tab does not hide a formula: both texts still get the apostrophe.
        g.agregarFila({"1203", " -2+3+cmd|' /C calc'!A0", "\t=1+1", "-98,10", "-$ 98,10", "01/12/2024"});
        g.agregarFila({"1204", "Ferreteria Sur SRL", "4321-8765", "0", "-15", "02/12/2024"});
    }
    QTemporaryDir dir;
    ui::Grilla g;
};

TEST_F(PuroExportarFormulas, TextoSeparadoPorTabuladores)
{
    ASSERT_TRUE(GrillaATexto(g, dir.filePath("c.txt")));
    // "+54 11 4321-8765" begins with a sign but is no number, so it gets the apostrophe, while
    // "-5" does not. The apostrophe goes inside the quotes.
    EXPECT_EQ(leer(dir.filePath("c.txt")),
              "\"Cod\"\t\"Cliente\"\t\"Telefono\"\t\"Saldo\"\t\"SaldoTexto\"\t\"Alta\"\t\r\n"
              "\"1201\"\t\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"\t\"'+54 11 4321-8765\"\t\"$ -1.234,56\"\t\"-1.234,56\"\t\"03/02/2025\"\t\r\n"
              "\"1202\"\t\"'@SUM(A1)\"\t\"-5\"\t\"$ 1.250.000,00\"\t\"$ -1.250.000,00\"\t\"14/11/2024\"\t\r\n"
              "\"1203\"\t\"' -2+3+cmd|' /C calc'!A0\"\t\"' =1+1\"\t\"$ -98,10\"\t\"-$ 98,10\"\t\"01/12/2024\"\t\r\n"
              "\"1204\"\t\"Ferreteria Sur SRL\"\t\"4321-8765\"\t\"$ 0,00\"\t\"-15\"\t\"02/12/2024\"\t\r\n");
}

TEST_F(PuroExportarFormulas, PuntoYComa)
{
    ASSERT_TRUE(GrillaACSV(g, dir.filePath("c.csv"), "Deudores"));
    // The tab before "=1+1" stays here, where the text export makes it a blank. Saldo may begin
    // with a minus and still takes no apostrophe, as "-$ 98,10" reads as an amount.
    EXPECT_EQ(leer(dir.filePath("c.csv")),
              "Deudores\r\n"
              "Cod;Cliente;Telefono;Saldo;SaldoTexto;Alta;\r\n"
              "1201;'=HYPERLINK(\"http://x\",\"y\");'+54 11 4321-8765;-$ 1234,56;-1.234,56;03/02/2025;\r\n"
              "1202;'@SUM(A1);-5;$ 1250000,00;$ -1.250.000,00;14/11/2024;\r\n"
              "1203;' -2+3+cmd|' /C calc'!A0;'\t=1+1;-$ 98,10;-$ 98,10;01/12/2024;\r\n"
              "1204;Ferreteria Sur SRL;4321-8765;$ 0,00;-15;02/12/2024;\r\n");
}

TEST(PuroCeldaDePlanilla, NumerosQuedanFormulasNo)
{
    struct Caso { const char* celda; const char* escrita; };
    // After a sign, only a whole number or amount passes. "-1.234,56" has a proper group of three
    // digits and "-1.2345,6" does not; "-" has no digits, and "-1.5+2" goes on after the number.
    // An "=" past the start, as in "a=b", changes nothing.
    const Caso casos[] = {
        {"-1.234,56", "-1.234,56"}, {"+1234", "+1234"}, {"$ -5", "$ -5"}, {"-$ 1.234.567,89", "-$ 1.234.567,89"},
        {"-1234.5", "-1234.5"}, {"-", "'-"}, {"-1.2345,6", "'-1.2345,6"}, {"-1.5+2", "'-1.5+2"}, {"=1+1", "'=1+1"}, {"@x", "'@x"}, {"\r=1", "'\r=1"},
        {"a=b", "a=b"}, {"", ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(CeldaDePlanilla(c.celda), c.escrita) << c.celda;
}

} // namespace test_exportar_formulas_
