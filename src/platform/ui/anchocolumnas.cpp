#include "platform/ui/anchocolumnas.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"
#include <QCoreApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QPointer>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace ui {

namespace {
// The size this code last gave the window: another size since then is the user's. So is
// another place of a child window (the main window's area is the program's own; where a
// window of its own lands is the window manager's doing too).
const char* const kTamPuesto = "qelTamPorGrilla";
const char* const kLugarPuesto = "qelLugarPorGrilla";
// The window took its size as it was shown.
const char* const kTamFijo = "qelTamFijo";

// (a class without a meta-object of its own: findChildren would take any widget)
QList<QPointer<Grilla>> grillasDe(const QWidget* w)
{
    QList<QPointer<Grilla>> r;
    for (QWidget* h : w->findChildren<QWidget*>())
        if (auto* g = dynamic_cast<Grilla*>(h)) r << g;
    return r;
}
} // namespace

void VentanaParaGrilla(Grilla* g)
{
    if (!g || !g->isVisible()) return;
    Formulario* f = nullptr;
    for (QWidget* p = g->parentWidget(); p && !f; p = p->parentWidget()) f = dynamic_cast<Formulario*>(p);
    if (!f || f->descargado()) return;
    QWidget* m = f->marco();
    if (!m->isVisible() || m->isMaximized() || m->isMinimized() || m->isFullScreen() || m->property(kTamFijo).toBool()) return;
    const QVariant puesto = m->property(kTamPuesto);
    if (puesto.isValid() && puesto.toSize() != m->size()) return;
    auto* sub = qobject_cast<QMdiSubWindow*>(m);
    // a reload (a timer's too) never makes the window jump away from where the user put it
    const QVariant lugar = m->property(kLugarPuesto);
    if (sub && lugar.isValid() && lugar.toPoint() != m->pos()) return;
    // the room: the main window's area for a child, the screen for a window of its own
    QRect sitio;
    QSize marcos(0, 0);
    if (sub) {
        // a window that already scrolls inside its frame has no room to gain
        if (!sub->mdiArea() || sub->widget() != f) return;
        sitio = QRect(QPoint(0, 0), sub->mdiArea()->viewport()->size());
    } else if (m->isWindow() && m->screen()) {
        sitio = m->screen()->availableGeometry();
        marcos = m->frameGeometry().size() - m->size();
    } else {
        return;
    }
    QTableView* t = g->tabla();
    int falta = std::max(0, t->horizontalHeader()->length() - t->viewport()->width());
    if (falta > 0 && !t->verticalScrollBar()->isVisible()) falta += t->verticalScrollBar()->sizeHint().width();
    const int alto = t->verticalHeader()->defaultSectionSize();
    const int filas = std::min(g->Rows(), FILAS_A_LA_VISTA);
    int faltaAlto = alto > 0 ? std::max(0, filas * alto - t->viewport()->height()) : 0;
    if (faltaAlto > 0 && falta > 0 && !t->horizontalScrollBar()->isVisible()) faltaAlto += t->horizontalScrollBar()->sizeHint().height();
    // a grid held to its size gains nothing from a larger window
    if (g->maximumWidth() < QWIDGETSIZE_MAX || t->maximumWidth() < QWIDGETSIZE_MAX) falta = 0;
    if (g->maximumHeight() < QWIDGETSIZE_MAX || t->maximumHeight() < QWIDGETSIZE_MAX) faltaAlto = 0;
    const QSize antes = m->size();
    const QSize tope = sitio.size() - marcos;
    const QSize nuevo(std::max(antes.width(), std::min(tope.width(), antes.width() + falta)),
                      std::max(antes.height(), std::min(tope.height(), antes.height() + faltaAlto)));
    if (nuevo != antes) {
        m->resize(nuevo);
        // wholly inside the room, the title bar first
        const QRect r = m->isWindow() ? m->frameGeometry() : m->geometry();
        const int x = std::max(sitio.left(), std::min(r.x(), sitio.right() + 1 - r.width()));
        const int y = std::max(sitio.top(), std::min(r.y(), sitio.bottom() + 1 - r.height()));
        if (x != r.x() || y != r.y()) m->move(x, y);
    }
    m->setProperty(kTamPuesto, m->size());
    if (sub) m->setProperty(kLugarPuesto, m->pos());
}

void TamanoPorGrillas(Formulario* f)
{
    if (!f) return;
    QList<QPointer<Grilla>> grillas = grillasDe(f);
    for (Grilla* g : grillas)
        if (g) g->asentar();
    for (Grilla* g : grillas) {
        if (!g) continue;
        // the window as the grids before this one left it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        g->tabla()->doItemsLayout();
        VentanaParaGrilla(g);
    }
}

void TamanoAntesDeMostrar(QWidget* ventana, Formulario* f)
{
    if (!ventana || !f || ventana->isVisible() || grillasDe(f).isEmpty()) return;
    ventana->setAttribute(Qt::WA_DontShowOnScreen);
    ventana->show();
    TamanoPorGrillas(f);
    ventana->hide();
    ventana->setAttribute(Qt::WA_DontShowOnScreen, false);
}

void FijarTamano(Formulario* f)
{
    if (f) f->marco()->setProperty(kTamFijo, true);
}

} // namespace ui
