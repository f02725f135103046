/*
 * Shows days as columns of 48 half-hour rows and turns mouse points back into events, moments and
 * selections. Painting and hit tests share one geometry: rectangulo maps a span of time to pixels
 * and momentoEn maps a point to its half hour, both in the widget's own coordinates, where
 * scrolling shows only as a negative y(). The visible days change through fijarDias, which
 * repaints and tells the listeners. A left press either names an event or anchors a drag, whose
 * moves go to setSeleccion until the release.
 */
#include "platform/ui/calendario.h"
#include "platform/reloj.h"
#include <QCalendarWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

// The quotes keep "de" as plain text; unquoted, its d would be read as the day number.
QString FechaLarga(const QDate& d) { return QLocale(QLocale::Spanish, QLocale::Argentina).toString(d, "dddd, d 'de' MMMM 'de' yyyy"); }

Calendario::Calendario(QWidget* padre) : QWidget(padre)
{
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    mostrarSemana(reloj::hoy());
}

void Calendario::setSemanaLaboral(int mascara)
{
    // Only the seven day bits count, and a mask without any falls back to 62, Monday to Friday
    // (2+4+8+16+32): 128 gives 62, 65 stays Saturday and Sunday.
    mascara_ = mascara & 127 ? mascara & 127 : 62;
    // More than one visible day means a week is on show, so it is rebuilt from its first day; a
    // single day stays as it is.
    if (dias_.size() > 1) mostrarSemana(dias_.first());
}

void Calendario::setJornada(QTime desde, QTime hasta)
{
    desde_ = desde;
    hasta_ = hasta;
    update();
}

void Calendario::fijarDias(const QList<QDate>& d)
{
    // The same days again cause no repaint and no signal, so a listener that shows the same days
    // in answer does not loop.
    if (d == dias_) return;
    dias_ = d;
    updateGeometry();
    update();
    emit diasVisiblesCambiados();
}

void Calendario::mostrarDia(const QDate& fecha) { fijarDias({fecha}); }

// Qt numbers Monday 1 to Sunday 7, so the remainder by 7 is the distance back to Sunday. Wednesday
// 5 June 2024 goes back 3 days to the 2nd, and mask 62 then picks bits 1 to 5: the 3rd to the 7th.
void Calendario::mostrarSemana(const QDate& fecha)
{
    // Sunday opens the week of the mask (Sunday 1 ... Saturday 64)
    const QDate domingo = fecha.addDays(-(fecha.dayOfWeek() % 7));
    QList<QDate> d;
    for (int i = 0; i < 7; ++i)
        if (mascara_ & (1 << i)) d << domingo.addDays(i);
    fijarDias(d);
}

void Calendario::adjuntar(QCalendarWidget* selector)
{
    connect(selector, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        if (dias_.size() > 1) mostrarSemana(d);
        else mostrarDia(d);
    });
}

void Calendario::setSeleccion(const QDateTime& inicio, const QDateTime& fin)
{
    selInicio_ = inicio;
    selFin_ = fin;
    update();
    emit seleccionCambiada();
}

int Calendario::agregarEvento(EventoCalendario e)
{
    if (e.id <= 0) e.id = proximoId_;
    // Keeps the next free id above each id given from outside: after an event with id 7 the next
    // one without id gets 8. Clearing the store does not turn this back.
    proximoId_ = std::max(proximoId_, e.id + 1);
    // An event already stored under this id is replaced, and the new one goes to the end of the
    // list, so it is drawn on top.
    quitarEvento(e.id);
    eventos_ << e;
    update();
    return e.id;
}

std::optional<EventoCalendario> Calendario::evento(int id) const
{
    for (const auto& e : eventos_)
        if (e.id == id) return e;
    return std::nullopt;
}

void Calendario::cambiarEvento(const EventoCalendario& e)
{
    // The event keeps its place in the list, and with it its drawing order; an unknown id changes
    // nothing.
    for (auto& x : eventos_)
        if (x.id == e.id) x = e;
    update();
}

void Calendario::quitarEvento(int id)
{
    eventos_.erase(std::remove_if(eventos_.begin(), eventos_.end(), [id](const EventoCalendario& e) { return e.id == id; }),
                   eventos_.end());
    update();
}

void Calendario::limpiarEventos()
{
    eventos_.clear();
    update();
}

QSize Calendario::sizeHint() const { return QSize(anchoHoras() + 5 * 120, altoCabecera() + 48 * altoFila()); }
QSize Calendario::minimumSizeHint() const { return QSize(anchoHoras() + 60, altoCabecera() + 48 * altoFila()); }

// At least one pixel while there are days, since momentoEn divides by it. The division drops the
// remainder: 660 wide with five days gives 120 each and leaves 4 pixels on the right that belong
// to no day.
int Calendario::anchoDia() const { return dias_.isEmpty() ? 0 : std::max(1, (width() - anchoHoras()) / int(dias_.size())); }

QRect Calendario::rectangulo(const QDate& dia, const QDateTime& desde, const QDateTime& hasta) const
{
    const int col = int(dias_.indexOf(dia));
    if (col < 0) return {};
    const QDateTime cero(dia, QTime(0, 0));
    // Clamped to this day's seconds, so an event over midnight gets a piece in each day: 22:00 to
    // 02:00 gives 79200 to 86400 on the first and 0 to 7200 on the second.
    const qint64 a = std::clamp<qint64>(cero.secsTo(desde), 0, 86400);
    const qint64 b = std::clamp<qint64>(cero.secsTo(hasta), 0, 86400);
    // an event without length still shows a half hour on the day it starts
    if (a >= 86400 || (b <= a && desde.date() != dia)) return {};
    // A row of 20 pixels stands for 1800 seconds: 09:15 is 33300 seconds, 370 pixels below the
    // header, so y1 is 394.
    const int y1 = altoCabecera() + int(a * altoFila() / 1800);
    const int y2 = altoCabecera() + int(std::max<qint64>(b, a + 1800) * altoFila() / 1800);
    return QRect(anchoHoras() + col * anchoDia(), y1, anchoDia(), y2 - y1);
}

QRect Calendario::rectanguloEvento(int id) const
{
    const auto e = evento(id);
    if (!e) return {};
    for (const QDate& d : dias_) {
        const QRect r = rectangulo(d, e->inicio, e->fin);
        if (r.isValid()) return r.adjusted(2, 1, -2, -1);
    }
    return {};
}

int Calendario::eventoEn(const QPoint& p) const
{
    // the day names are drawn over what scrolled under them
    if (p.y() < arriba() + altoCabecera()) return 0;
    // the one added last is drawn on top
    for (auto it = eventos_.crbegin(); it != eventos_.crend(); ++it)
        for (const QDate& d : dias_) {
            const QRect r = rectangulo(d, it->inicio, it->fin);
            if (r.isValid() && r.contains(p)) return it->id;
        }
    return 0;
}

QDateTime Calendario::momentoEn(const QPoint& p) const
{
    if (dias_.isEmpty() || p.x() < anchoHoras() || p.y() < arriba() + altoCabecera()) return {};
    // At 656 wide with five days, the point (180, 400) falls in column (180-56)/120 = 1 and row
    // (400-24)/20 = 18, which is 09:00 of the second visible day.
    const int col = (p.x() - anchoHoras()) / anchoDia();
    const int fila = (p.y() - altoCabecera()) / altoFila();
    if (col >= dias_.size() || fila >= 48) return {};
    return QDateTime(dias_[col], QTime(0, 0)).addSecs(fila * 1800);
}

QPoint Calendario::puntoDe(const QDateTime& momento) const
{
    const int col = int(dias_.indexOf(momento.date()));
    if (col < 0) return QPoint(-1, -1);
    const int fila = QTime(0, 0).secsTo(momento.time()) / 1800;
    return QPoint(anchoHoras() + col * anchoDia() + anchoDia() / 2, altoCabecera() + fila * altoFila() + altoFila() / 2);
}

void Calendario::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const int ad = anchoDia();
    const QLocale es(QLocale::Spanish, QLocale::Argentina);
    for (int c = 0; c < dias_.size(); ++c) {
        const int x = anchoHoras() + c * ad;
        // the working day shaded
        const int y1 = altoCabecera() + QTime(0, 0).secsTo(desde_) * altoFila() / 1800;
        const int y2 = altoCabecera() + QTime(0, 0).secsTo(hasta_) * altoFila() / 1800;
        p.fillRect(QRect(x, y1, ad, y2 - y1), QColor(255, 250, 220));
    }
    // Painted after the working hours and before lines and events, so that it covers the shading
    // but hides no text.
    if (seleccionValida())
        for (const QDate& d : dias_) {
            const QRect r = rectangulo(d, selInicio_, selFin_);
            if (r.isValid()) p.fillRect(r, palette().highlight().color().lighter(160));
        }
    p.setPen(QColor(210, 210, 210));
    for (int f = 0; f <= 48; ++f) {
        const int y = altoCabecera() + f * altoFila();
        p.drawLine(anchoHoras(), y, width(), y);
        if (f < 48 && f % 2 == 0) {
            p.setPen(palette().text().color());
            p.drawText(QRect(0, y, anchoHoras() - 4, altoFila()), Qt::AlignRight | Qt::AlignVCenter,
                       QTime(0, 0).addSecs(f * 1800).toString("HH:mm"));
            p.setPen(QColor(210, 210, 210));
        }
    }
    for (int c = 0; c <= dias_.size(); ++c) p.drawLine(anchoHoras() + c * ad, 0, anchoHoras() + c * ad, height());
    // In list order, the last one on top; eventoEn searches backwards to agree with it.
    for (const auto& e : eventos_) {
        for (const QDate& d : dias_) {
            const QRect r = rectangulo(d, e.inicio, e.fin);
            if (!r.isValid()) continue;
            const QRect q = r.adjusted(2, 1, -2, -1);
            p.fillRect(q, QColor(180, 205, 240));
            p.setPen(QColor(60, 90, 140));
            p.drawRect(q);
            p.setPen(palette().text().color());
            p.drawText(q.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, e.texto);
        }
    }
    // the day names at the top of what is in sight, over the hours scrolled under them
    const int y0 = arriba();
    p.fillRect(QRect(0, y0, width(), altoCabecera()), palette().base());
    p.setPen(QColor(210, 210, 210));
    p.drawLine(0, y0 + altoCabecera(), width(), y0 + altoCabecera());
    for (int c = 0; c <= dias_.size(); ++c) p.drawLine(anchoHoras() + c * ad, y0, anchoHoras() + c * ad, y0 + altoCabecera());
    p.setPen(palette().text().color());
    for (int c = 0; c < dias_.size(); ++c)
        p.drawText(QRect(anchoHoras() + c * ad, y0, ad, altoCabecera()), Qt::AlignCenter, es.toString(dias_[c], "ddd d/M"));
}

void Calendario::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    // scrolled: the day names move with the top of what is in sight
    update();
}

void Calendario::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    if (const int id = eventoEn(e->pos())) {
        emit eventoNombrado(id);
        return;
    }
    const QDateTime m = momentoEn(e->pos());
    if (!m.isValid()) return;
    arrastrando_ = true;
    ancla_ = m;
    setSeleccion(m, m.addSecs(1800));
}

void Calendario::mouseMoveEvent(QMouseEvent* e)
{
    if (!arrastrando_) return;
    QDateTime m = momentoEn(e->pos());
    if (!m.isValid()) return;
    // a range stays within the day it started on
    if (m.date() != ancla_.date()) m = QDateTime(ancla_.date(), m.time());
    // The half hour under the pointer is included at either end: a drag from 10:00 up to 09:00
    // selects 09:00 to 10:30.
    const QDateTime a = std::min(ancla_, m), b = std::max(ancla_, m).addSecs(1800);
    // setSeleccion signals at each call, so moves within the same half hour are held back here.
    if (a != selInicio_ || b != selFin_) setSeleccion(a, b);
}

void Calendario::mouseReleaseEvent(QMouseEvent*) { arrastrando_ = false; }

void Calendario::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    // a double-click on a free half hour outside the selection selects it first
    const QDateTime m = momentoEn(e->pos());
    if (!eventoEn(e->pos()) && m.isValid() && !(seleccionValida() && m >= selInicio_ && m < selFin_)) setSeleccion(m, m.addSecs(1800));
    // Sent after the selection is settled, so a listener can read it at once.
    emit dobleClick(e->pos());
}

} // namespace ui
