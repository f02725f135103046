// Date cells written from the value's parts read as the long way through QDateTime reads them:
// the forms the databases give, a date at midnight without its time, and anything else as
// its own text.
#include "customers/CeldaFecha.h"
#include <QDateTime>
#include <QVariant>
#include <gtest/gtest.h>

TEST(PuroCeldaFecha, ComoLaLecturaLarga)
{
    struct Caso { QVariant valor; const char* fecha; const char* fechaHora; };
    const Caso casos[] = {
        {QString("2024-03-05 14:07:09"), "05/03/2024", "05/03/2024 14:07:09"},
        {QString("2024-03-05 00:00:00"), "05/03/2024", "05/03/2024"},
        {QString("2024-03-05"), "05/03/2024", "05/03/2024"},
        {QString("2024-03-05T08:30:00"), "05/03/2024", "05/03/2024 08:30:00"},
        {QString("2024-03-05 08:30"), "05/03/2024", "05/03/2024 08:30:00"},
        {QString("2024-03-05 08:30:00.250"), "05/03/2024", "05/03/2024 08:30:00"},
        {QString("  1999-12-31 23:59:59 "), "31/12/1999", "31/12/1999 23:59:59"},
        // no such day, no such hour, no date at all: the text as it stands
        {QString("2023-02-29"), "2023-02-29", "2023-02-29"},
        {QString("2024-03-05 25:00:00"), "2024-03-05 25:00:00", "2024-03-05 25:00:00"},
        {QString("19000101"), "19000101", "19000101"},
        {QString(""), "", ""},
        {QVariant(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))), "02/01/2025", "02/01/2025 03:04:05"},
        {QVariant(QDateTime(QDate(2025, 1, 2), QTime(0, 0))), "02/01/2025", "02/01/2025"},
        {QVariant(QDate(2025, 11, 30)), "30/11/2025", "30/11/2025"},
        {QVariant(QMetaType(QMetaType::QString)), "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor.toString().toStdString());
        const bd::Valor v(c.valor);
        EXPECT_EQ(celdafecha::fecha(v), QString(c.fecha));
        EXPECT_EQ(celdafecha::fechaHora(v), QString(c.fechaHora));
    }
}
