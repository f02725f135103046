#pragma once
// Opens a widget's context menu as the right button does and chooses its "Pegar": the menu may
// wait for its choice or only show itself, either way the choice is made. False when no menu
// with "Pegar" showed.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace prueba {

inline bool pegarDesdeElMenu(QWidget* w)
{
    bool elegido = false;
    QTimer::singleShot(0, [&elegido] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            if (a->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste")) {
                a->trigger();
                elegido = true;
            }
        menu->close();
    });
    const QPoint p(4, w->height() / 2);
    QContextMenuEvent c(QContextMenuEvent::Mouse, p, w->mapToGlobal(p));
    QApplication::sendEvent(w, &c);
    QApplication::processEvents();
    return elegido;
}

} // namespace prueba
