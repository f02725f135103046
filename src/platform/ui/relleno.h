#pragma once
// A long fill (rows into a grid, lines into a list) lets the program's events run now and then,
// so the window paints and its buttons answer, without paying for the event loop on every row.
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace ui {

class Formulario;

class Relleno {
public:
    // ventana: the window being filled; when it goes, the fill stops. Without an interval, the
    // common one (50 ms).
    explicit Relleno(QWidget* ventana, int intervaloMs = -1);

    // The common interval from now on (-1: back to 50 ms); the one it replaces. A window test
    // sets 0 to reach a fill at its first rows whatever the machine's speed.
    static int fijarIntervaloComun(int ms);

    // Call once per row: runs the pending events when the interval has passed since the last
    // time. False once the window is gone or has agreed to close; the caller then stops at once,
    // touching nothing of it.
    bool seguir()
    {
        if (reloj_.elapsed() >= intervalo_) return ceder();
        return !cerrada_ && !ventana_.isNull();
    }

    // Runs the pending events now (before the first row, after the last).
    bool ceder();

    // Runs f before every yield: a fill that writes commits what it wrote, so that no
    // transaction stays open while the user acts.
    void antesDeCeder(std::function<void()> f) { antes_ = std::move(f); }

private:
    QPointer<QWidget> ventana_;
    // the window the filled widget belongs to, alive while ventana_ is
    Formulario* formulario_ = nullptr;
    bool cerrada_ = false;
    QElapsedTimer reloj_;
    int intervalo_;
    std::function<void()> antes_;
};

} // namespace ui
