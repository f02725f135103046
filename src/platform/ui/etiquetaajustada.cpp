/*
 * Measures and paints plain text with the same line-breaking pass, so the height reported for a
 * width matches the lines drawn at it. heightForWidth, sizeHint and paintEvent each run disponer
 * on a fresh QTextLayout, and no result is kept between calls. Widths passed to heightForWidth
 * include frame and margin, which bordes supplies to be taken off first.
 */
#include "platform/ui/etiquetaajustada.h"
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace ui {

EtiquetaAjustada::EtiquetaAjustada(QWidget* padre) : QLabel(padre)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy p = sizePolicy();
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

QSize EtiquetaAjustada::bordes() const
{
    const QMargins m = contentsMargins();
    return {m.left() + m.right() + 2 * margin(), m.top() + m.bottom() + 2 * margin()};
}

qreal EtiquetaAjustada::disponer(QTextLayout& l, qreal ancho) const
{
    QString t = text();
    // QTextLayout breaks at a line separator, not at a newline. The pair goes first, or its
    // carriage return would stay in the text.
    t.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    l.setText(t);
    l.setFont(font());
    QTextOption o(alignment() & Qt::AlignHorizontal_Mask);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    l.setTextOption(o);
    l.beginLayout();
    qreal y = 0;
    for (QTextLine linea = l.createLine(); linea.isValid(); linea = l.createLine()) {
        // A label narrower than its borders gives zero or less here; 1 keeps the line width
        // positive.
        linea.setLineWidth(std::max<qreal>(ancho, 1));
        linea.setPosition(QPointF(0, y));
        y += linea.height();
    }
    l.endLayout();
    return y;
}

int EtiquetaAjustada::heightForWidth(int ancho) const
{
    QTextLayout l;
    const QSize b = bordes();
    return int(std::ceil(disponer(l, ancho - b.width()))) + b.height();
}

QSize EtiquetaAjustada::sizeHint() const
{
    // the whole text in one line, up to some eighty characters a line
    QTextLayout l;
    disponer(l, 1e6);
    const qreal natural = l.boundingRect().width();
    // With 7-pixel characters, 900 pixels of text and 8 of borders: min(900, 560) + 8 = 568.
    const int ancho = int(std::ceil(std::min<qreal>(natural, 80 * fontMetrics().averageCharWidth()))) + bordes().width();
    return {ancho, heightForWidth(ancho)};
}

QSize EtiquetaAjustada::minimumSizeHint() const
{
    // any width holds the text: a word wider than the label goes on in the next line
    const int ancho = 4 * fontMetrics().averageCharWidth() + bordes().width();
    return {ancho, fontMetrics().height() + bordes().height()};
}

void EtiquetaAjustada::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawFrame(&p);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout l;
    const qreal alto = disponer(l, r.width());
    qreal y = r.top();
    // QRect::bottom() is top + height - 1: top 0, height 50, text 20 gives 49 + 1 - 20 = 30.
    if (alignment() & Qt::AlignBottom) y = r.bottom() + 1 - alto;
    else if (alignment() & Qt::AlignVCenter) y = r.top() + (r.height() - alto) / 2;
    const QPalette::ColorGroup grupo = !isEnabled() ? QPalette::Disabled : isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    p.setPen(palette().color(grupo, foregroundRole()));
    l.draw(&p, QPointF(r.left(), y));
}

} // namespace ui
