// The day/week calendar widget on its own: the days a work-week mask shows, and which event a
// point hits.
#include "agenda/agendaprueba.h"
#include "platform/ui/calendario.h"
#include <gtest/gtest.h>

TEST(PuroCalendario, DiasDeLaMascara)
{
    struct Caso { int mascara; QList<int> dias; } casos[] = {
        {62, {3, 4, 5, 6, 7}},                // Monday to Friday
        {127, {2, 3, 4, 5, 6, 7, 8}},         // Sunday opens the week
        {65, {2, 8}},                         // Sunday and Saturday
        {0, {3, 4, 5, 6, 7}},                 // no day: the work week
    };
    for (const auto& c : casos) {
        ui::Calendario cal;
        cal.setSemanaLaboral(c.mascara);
        cal.mostrarSemana(QDate(2024, 6, 5));
        QList<int> dias;
        for (const QDate& d : cal.diasVisibles()) dias << d.day();
        EXPECT_EQ(dias, c.dias) << c.mascara;
    }
}

TEST(PuroCalendario, AciertoSobreEventos)
{
    ui::Calendario cal;
    cal.resize(56 + 5 * 100, 24 + 48 * 20);
    cal.mostrarSemana(QDate(2024, 6, 5));
    const auto momento = [](int dia, int h, int m) { return QDateTime(QDate(2024, 6, dia), QTime(h, m)); };
    const int largo = cal.agregarEvento({0, momento(4, 9, 0), momento(4, 12, 0), 8, "largo"});
    const int encima = cal.agregarEvento({0, momento(4, 10, 0), momento(4, 10, 30), 3, "encima"});
    const int noche = cal.agregarEvento({40, momento(5, 23, 0), momento(6, 1, 0), 1, "noche"});
    EXPECT_EQ(noche, 40);
    EXPECT_EQ(cal.agregarEvento({0, momento(7, 9, 0), momento(7, 9, 30), 9, ""}), 41);   // ids after the highest

    struct Caso { QDateTime en; int id; } casos[] = {
        {momento(4, 9, 0), largo}, {momento(4, 11, 30), largo}, {momento(4, 10, 0), encima},   // the last added on top
        {momento(4, 12, 0), 0}, {momento(3, 10, 0), 0},
        {momento(5, 23, 30), noche}, {momento(6, 0, 30), noche}, {momento(6, 1, 0), 0},         // across midnight
    };
    for (const auto& c : casos) EXPECT_EQ(cal.eventoEn(cal.puntoDe(c.en)), c.id) << c.en.toString().toStdString();
    EXPECT_EQ(cal.momentoEn(cal.puntoDe(momento(6, 14, 30))), momento(6, 14, 30));
    EXPECT_FALSE(cal.momentoEn(QPoint(5, 5)).isValid());

    cal.quitarEvento(encima);
    EXPECT_EQ(cal.eventoEn(cal.puntoDe(momento(4, 10, 0))), largo);
    EXPECT_FALSE(cal.evento(encima).has_value());
    EXPECT_EQ(cal.evento(largo)->texto, "largo");
}
