#pragma once
// A day/week calendar of the program's own on Qt Widgets: the visible days in columns, the day
// in half-hour rows, the working hours shaded, a time range chosen by dragging, and a store of
// events (start, end, a type tag and a text) drawn over their days. It tells its window of a
// changed selection, a double-click, a change of the visible days and an event named by a
// click. QCalendarWidget is its date picker (attach()).
#include <QDateTime>
#include <QList>
#include <QWidget>
#include <algorithm>
#include <optional>

class QCalendarWidget;

namespace ui {

struct EventoCalendario {
    int id = 0;
    QDateTime inicio;
    QDateTime fin;
    int tipo = 0;      // the type tag
    QString texto;
};

class Calendario : public QWidget {
    Q_OBJECT
public:
    explicit Calendario(QWidget* padre = nullptr);

    // The work week as a mask of days: Sunday 1, Monday 2, ... Saturday 64.
    void setSemanaLaboral(int mascara);
    int semanaLaboral() const { return mascara_; }
    void setJornada(QTime desde, QTime hasta);
    QTime jornadaDesde() const { return desde_; }
    QTime jornadaHasta() const { return hasta_; }

    // One day, or the work-week days of the week of fecha.
    void mostrarDia(const QDate& fecha);
    void mostrarSemana(const QDate& fecha);
    QList<QDate> diasVisibles() const { return dias_; }
    // The date picker moves the visible days (to the week of the date picked).
    void adjuntar(QCalendarWidget* selector);

    // The selection: a range of half hours of one day.
    bool seleccionValida() const { return selInicio_.isValid() && selFin_ > selInicio_; }
    QDateTime seleccionInicio() const { return selInicio_; }
    QDateTime seleccionFin() const { return selFin_; }
    void setSeleccion(const QDateTime& inicio, const QDateTime& fin);

    // The event store. An event without id takes the next free one; the id is returned.
    int agregarEvento(EventoCalendario e);
    std::optional<EventoCalendario> evento(int id) const;
    void cambiarEvento(const EventoCalendario& e);
    void quitarEvento(int id);
    void limpiarEventos();
    QList<EventoCalendario> eventos() const { return eventos_; }

    // Hit test: the event drawn at the point (0 when none) and the moment of the half hour there.
    int eventoEn(const QPoint& p) const;
    QDateTime momentoEn(const QPoint& p) const;
    // The centre of the half hour that starts at the moment (a point outside when not visible).
    QPoint puntoDe(const QDateTime& momento) const;
    QRect rectanguloEvento(int id) const;

    QSize sizeHint() const override;
    // The whole day's height: in a scroll area the day scrolls instead of being squeezed into
    // the window (the hours past its bottom out of reach).
    QSize minimumSizeHint() const override;
    // The height of the day names' row, which stays in sight when the day scrolls.
    int altoCabecera() const { return 24; }

signals:
    void seleccionCambiada();
    void dobleClick(const QPoint& punto);
    void diasVisiblesCambiados();
    void eventoNombrado(int id);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    int anchoHoras() const { return 56; }
    int altoFila() const { return 20; }
    // The top of what a scroll area shows of the day (0 outside one).
    int arriba() const { return std::max(0, -y()); }
    int anchoDia() const;
    QRect rectangulo(const QDate& dia, const QDateTime& desde, const QDateTime& hasta) const;
    void fijarDias(const QList<QDate>& d);

    int mascara_ = 62;
    QTime desde_ = QTime(9, 0), hasta_ = QTime(18, 0);
    QList<QDate> dias_;
    QDateTime selInicio_, selFin_, ancla_;
    bool arrastrando_ = false;
    QList<EventoCalendario> eventos_;
    int proximoId_ = 1;
};

// The long date as es-AR writes it: "lunes, 3 de junio de 2024".
QString FechaLarga(const QDate& d);

} // namespace ui
