// Dates kept as text are read by their stored forms without the general parser, and dates are
// written as dd/MM/yyyy digit by digit: the results are those of the stored digits, and any
// other text still goes the general way.
#include "platform/db/recordset.h"
#include "platform/textofecha.h"
#include <gtest/gtest.h>

TEST(PuroFechasGuardadas, TextoDeLaBaseAFechaYHora)
{
    const struct {
        const char* texto;
        QDate fecha;
        QTime hora;   // invalid with an invalid date
    } casos[] = {
        {"2024-03-05", QDate(2024, 3, 5), QTime(0, 0)},
        {"2024-03-05 14:30:15", QDate(2024, 3, 5), QTime(14, 30, 15)},
        {"2024-03-05T14:30:15", QDate(2024, 3, 5), QTime(14, 30, 15)},
        {" 2024-12-31 23:59:59 ", QDate(2024, 12, 31), QTime(23, 59, 59)},
        {"1900-01-01 00:00:00", QDate(1900, 1, 1), QTime(0, 0)},
        {"2024-03-05 14:30", QDate(2024, 3, 5), QTime(14, 30)},
        {"2024-03-05 14:30:15.250", QDate(2024, 3, 5), QTime(14, 30, 15, 250)},
        // no such day or time
        {"2024-02-30", QDate(), QTime()},
        {"2023-02-29 10:00:00", QDate(), QTime()},
        {"2024-03-05 25:00:00", QDate(), QTime()},
        {"fecha", QDate(), QTime()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const bd::Valor v{QVariant(QString::fromLatin1(c.texto))};
        EXPECT_EQ(v.fecha(), c.fecha);
        if (c.fecha.isValid()) EXPECT_EQ(v.fechaHora(), QDateTime(c.fecha, c.hora));
        else EXPECT_FALSE(v.fechaHora().isValid());
    }
    QDate d;
    QTime t;
    EXPECT_FALSE(bd::FormaGuardada(u"2024-03-05 14:30:1", &d, &t)) << "a form cut short";
    EXPECT_FALSE(bd::FormaGuardada(u"05/03/2024", &d, &t));
    EXPECT_TRUE(bd::FormaGuardada(u"2024-03-05 14:30:15", &d, &t));
    EXPECT_EQ(d, QDate(2024, 3, 5));
    EXPECT_EQ(t, QTime(14, 30, 15));
}

TEST(PuroFechasGuardadas, FechaComoDiaMesAno)
{
    EXPECT_EQ(TextoFecha(QDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(TextoFecha(QDate(1900, 1, 1)), "01/01/1900");
    EXPECT_EQ(TextoFecha(QDate(2024, 12, 31)), "31/12/2024");
    EXPECT_EQ(TextoFecha(QDate(9999, 12, 31)), "31/12/9999");
    EXPECT_EQ(TextoFecha(QDate()), "");
    EXPECT_EQ(TextoFecha(QDate(2024, 3, 5), "dd/MM/yyyy"), "05/03/2024");
    EXPECT_EQ(TextoFecha(QDate(2024, 3, 5), "yyyy-MM-dd"), "2024-03-05") << "another format is Qt's";
}
