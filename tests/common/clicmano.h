#pragma once
// A click of a person's hand into a box, sent as the window system sends it (the press gives
// the focus): the event loop runs while the button is down, and the hand moves a pixel before
// it lets go.
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace prueba {

inline void ClicDeMano(QLineEdit* caja, int x)
{
    QPointer<QLineEdit> c(caja);
    const QPoint p(x, caja->height() / 2);
    QTest::mousePress(caja, Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
    if (c) QTest::mouseMove(c, p + QPoint(1, 0));
    QCoreApplication::processEvents();
    if (c) QTest::mouseRelease(c, Qt::LeftButton, {}, p + QPoint(1, 0));
    QCoreApplication::processEvents();
}

} // namespace prueba
