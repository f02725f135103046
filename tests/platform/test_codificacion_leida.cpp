// The code page of a text a person saved: UTF-8 (with or without its mark) when the bytes read
// as UTF-8, Windows-1252 otherwise.
#include "platform/net/codificacion.h"
#include <gtest/gtest.h>

TEST(PuroCodificacionLeida, Utf8CuandoLoEsYSinoWindows1252)
{
    const struct { const char* que; QByteArray bytes; const char* texto; } casos[] = {
        {"UTF-8", "llam\xC3\xB3 Pe\xC3\xB1" "a", "llamó Peña"},
        {"UTF-8 with mark", "\xEF\xBB\xBF" "Pe\xC3\xB1" "a", "Peña"},
        {"Windows-1252", "llam\xF3 Pe\xF1" "a", "llamó Peña"},
        {"Windows-1252 quotes and euro", "\x93pag\xF3\x94 \x80 10", "“pagó” € 10"},
        // a high byte closing the text is a Windows-1252 letter, not half a UTF-8 one
        {"Windows-1252 ending high", "Acu\xF1", "Acuñ"},
        {"UTF-8 cut at the end", "caf\xC3", "cafÃ"},
        {"plain", "Cliente 123", "Cliente 123"},
        {"empty", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(codif::desdeUtf8OWindows1252(c.bytes), QString::fromUtf8(c.texto)) << c.que;
}
