// Amounts are typed in the digits 0-9 only: digits of other scripts, which a pasted text or
// another keyboard may bring, are refused as any malformed amount is, never read as zero.
#include "platform/moneda.h"
#include <gtest/gtest.h>

namespace test_moneda_digitos {

TEST(PuroMonedaDigitos, DigitosDeOtrasEscriturasSeRechazan)
{
    const char* casos[] = {
        "１２",          // fullwidth
        "１.２３４,５０",
        "١٢٣",           // Arabic-Indic
        "۱۲",            // extended Arabic-Indic
        "१२,५०",         // Devanagari
        "1２",           // one of them among ASCII digits
        "12,5０",        // in the decimals
        "-১০",           // Bengali, negative
        "1.２34",        // in a thousands group
    };
    for (const char* c : casos) {
        SCOPED_TRACE(c);
        bool ok = true;
        const Moneda m = Moneda::desdeTexto(QString::fromUtf8(c), &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(m.crudo(), 0);
        ok = true;
        Moneda::leer(QString::fromUtf8(c), &ok);
        EXPECT_FALSE(ok);
    }
    // the same amounts in ASCII digits still read
    bool ok = false;
    EXPECT_EQ(Moneda::desdeTexto("1.234,50", &ok).crudo(), 12345000);
    EXPECT_TRUE(ok);
}

} // namespace test_moneda_digitos
