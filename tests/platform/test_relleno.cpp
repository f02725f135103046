// A long fill runs the program's events only when its interval has passed, and notices when the
// window it fills is closed by one of those events.
#include "platform/ui/relleno.h"
#include <QApplication>
#include <QMetaObject>
#include <QWidget>
#include <gtest/gtest.h>

TEST(PuroRelleno, CedeSoloAlPasarElIntervalo)
{
    QWidget w;
    int corridos = 0;
    QMetaObject::invokeMethod(&w, [&] { ++corridos; }, Qt::QueuedConnection);

    ui::Relleno largo(&w, 3600 * 1000);
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(largo.seguir());
    EXPECT_EQ(corridos, 0) << "a row must not run the event loop before its interval";

    ui::Relleno enseguida(&w, 0);
    EXPECT_TRUE(enseguida.seguir());
    EXPECT_EQ(corridos, 1);

    QMetaObject::invokeMethod(&w, [&] { ++corridos; }, Qt::QueuedConnection);
    EXPECT_TRUE(largo.ceder());
    EXPECT_EQ(corridos, 2) << "ceder runs the events whatever the interval";
}

TEST(PuroRelleno, SeDetieneCuandoLaVentanaSeCierra)
{
    auto* w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    ui::Relleno r(w, 0);
    ASSERT_TRUE(r.seguir());
    // the user closes the window while its list fills
    QMetaObject::invokeMethod(w, [w] { w->close(); }, Qt::QueuedConnection);
    bool sigue = true;
    for (int i = 0; i < 100 && sigue; ++i) sigue = r.seguir();
    EXPECT_FALSE(sigue);
    EXPECT_FALSE(r.ceder());
}

TEST(PuroRelleno, IntervaloComun)
{
    QWidget w;
    int corridos = 0;
    const int antes = ui::Relleno::fijarIntervaloComun(0);
    EXPECT_EQ(antes, 50);
    QMetaObject::invokeMethod(&w, [&] { ++corridos; }, Qt::QueuedConnection);
    ui::Relleno cadaFila(&w);
    EXPECT_TRUE(cadaFila.seguir());
    EXPECT_EQ(corridos, 1) << "interval 0: every row lets the events in";
    EXPECT_EQ(ui::Relleno::fijarIntervaloComun(-1), 0);
    EXPECT_EQ(ui::Relleno::fijarIntervaloComun(-1), 50) << "-1 brings back the 50 ms";
}
