#include "platform/ui/anchocolumnas.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace ui {

void AnchoParaColumnas(Formulario* f, Grilla* g)
{
    QPointer<Formulario> fp(f);
    QPointer<Grilla> gp(g);
    // after the window's first layout and the grid's own column sizing, both queued
    QTimer::singleShot(0, f, [fp, gp] {
        if (!fp || !gp) return;
        auto* sub = qobject_cast<QMdiSubWindow*>(fp->marco());
        QMdiArea* area = sub ? sub->mdiArea() : nullptr;
        // a window that already scrolls inside its frame has no room to gain
        if (!area || sub->widget() != fp.data()) return;
        QTableView* t = gp->tabla();
        const int falta = t->horizontalHeader()->length() - t->viewport()->width();
        if (falta <= 0) return;
        const int sitio = area->viewport()->width();
        const int ancho = std::min(sitio, sub->width() + falta + t->verticalScrollBar()->sizeHint().width());
        if (ancho <= sub->width()) return;
        sub->resize(ancho, sub->height());
        const int x = std::max(0, std::min(sub->x(), sitio - sub->width()));
        if (x != sub->x()) sub->move(x, sub->y());
    });
}

} // namespace ui
