// The moments of the call and case lists: the same text whether the field came as a stored
// text (SQLite) or as a date (PostgreSQL), and no closing moment for the null date.
#include "platform/ui/grilla.h"
#include "support/Soporte.h"
#include <QStyle>
#include <QTableView>
#include <memory>
#include <gtest/gtest.h>

TEST(PuroMomentos, DeUnCampoComoTextoOComoFecha)
{
    const struct {
        const char* texto;
        QDateTime fecha;
        const char* momento;        // MomentoDe(v)
        const char* soloFecha;      // MomentoDe(v, true)
        const char* cierre;         // MomentoCierreDe(v)
    } casos[] = {
        {"2024-03-05 09:05:07", QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)), "05/03/2024 09:05:07", "05/03/2024 09:05:07",
         "05/03/2024 09:05:07"},
        {"2024-03-05 00:00:00", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "05/03/2024 00:00:00", "05/03/2024", "05/03/2024"},
        {"2024-12-31", QDateTime(QDate(2024, 12, 31), QTime(0, 0)), "31/12/2024 00:00:00", "31/12/2024", "31/12/2024"},
        {"1900-01-01 00:00:00", QDateTime(QDate(1900, 1, 1), QTime(0, 0)), "01/01/1900 00:00:00", "01/01/1900", ""},
        {"1899-12-30 00:00:00", QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "30/12/1899 00:00:00", "30/12/1899", ""},
        {"1900-01-01 08:00:00", QDateTime(QDate(1900, 1, 1), QTime(8, 0)), "01/01/1900 08:00:00", "01/01/1900 08:00:00",
         "01/01/1900 08:00:00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        for (const bd::Valor& v : {bd::Valor(QVariant(QString::fromLatin1(c.texto))), bd::Valor(QVariant(c.fecha))}) {
            EXPECT_EQ(soporte::MomentoDe(v), QString::fromLatin1(c.momento));
            EXPECT_EQ(soporte::MomentoDe(v, true), QString::fromLatin1(c.soloFecha));
            EXPECT_EQ(soporte::MomentoCierreDe(v), QString::fromLatin1(c.cierre));
        }
        EXPECT_EQ(soporte::Momento(c.fecha), QString::fromLatin1(c.momento));
        EXPECT_EQ(soporte::Momento(c.fecha, true), QString::fromLatin1(c.soloFecha));
        EXPECT_EQ(soporte::MomentoCierre(c.fecha), QString::fromLatin1(c.cierre));
    }
    const bd::Valor nulo{QVariant()};
    EXPECT_EQ(soporte::MomentoDe(nulo), "");
    EXPECT_EQ(soporte::MomentoCierreDe(nulo), "");
    EXPECT_EQ(soporte::Momento(QDateTime()), "");
}

TEST(PuroMomentos, LasFechasDeLasListasDeLlamadosSeVenEnteras)
{
    QWidget padre;
    ui::Grilla* pendientes = soporte::GrillaPendientes(&padre);
    auto* pasos = new ui::Grilla(&padre);
    soporte::ColumnasPasos(pasos);
    const struct { ui::Grilla* grilla; const char* texto; } casos[] = {
        {pendientes, "16/12/2026"}, {pasos, "16/12/2026 10:30:00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        QTableView* t = c.grilla->tabla();
        // the view draws a cell's text inside its margins (Qt: the focus frame's margin plus one
        // on each side) and cuts what does not fit
        const int margen = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
        EXPECT_GE(t->columnWidth(0), t->fontMetrics().horizontalAdvance(QString::fromLatin1(c.texto)) + margen);
    }
}
