/*
 * Compares the text gtest prints for Qt strings, byte arrays, lists and dates with literal
 * expectations.
 */
#include <QString>
#include <gtest/gtest.h>

// A failed comparison shows the toolkit's values as text.
TEST(PuroImpresionQt, ValoresLegiblesEnUnaFalla)
{
    // A null QString must print differently from an empty one, and QByteArray's byte D1 is escaped
    // while a QString keeps its Ñ.
    struct Caso {
        std::string obtenido, esperado;
    } casos[] = {
        {testing::PrintToString(QString("Ñandú")), "\"Ñandú\""},
        {testing::PrintToString(QString("Total\t1.234,56\r\n")), "\"Total\\t1.234,56\\r\\n\""},
        {testing::PrintToString(QString()), "QString()"},
        {testing::PrintToString(QString("")), "\"\""},
        {testing::PrintToString(QByteArray("Pe\xD1" "a \"SA\"")), "\"Pe\\xD1a \\\"SA\\\"\""},
        {testing::PrintToString(QStringList{"20-12345678-6", "alba"}), "{\"20-12345678-6\", \"alba\"}"},
        {testing::PrintToString(QDate(2026, 12, 15)), "15/12/2026"},
    };
    for (const Caso& c : casos) EXPECT_EQ(c.obtenido, c.esperado);
}
