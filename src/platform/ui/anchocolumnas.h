#pragma once
// A window as large as its grid needs to show its columns whole and some rows, as far as the
// main window's area (or, for a window of its own, the screen) allows: a window opened
// narrower than the room around it would hide columns behind a scroll bar.
class QWidget;

namespace ui {
class Grilla;

// Rows a grid with rows shows at least, when its window has room to grow.
inline constexpr int FILAS_A_LA_VISTA = 10;

// Grows the shown window that holds the grid by what its columns and rows lack, up to the
// room there is, and keeps it wholly inside it. A window the user resized himself (or, in the
// main window's area, moved), and one whose size was fixed as it was shown, is left as it
// is: its grid scrolls.
void VentanaParaGrilla(Grilla* g);

class Formulario;
// The window, laid out (shown, not yet painted or seen), grows now to the grids it holds as
// their rows stand.
void TamanoPorGrillas(Formulario* f);
// Laid out unseen first when it holds grids, so that the window of its own (a dialog too)
// shows at the size its lists ask.
void TamanoAntesDeMostrar(QWidget* ventana, Formulario* f);
// The window was shown: that is its size from then on. A fill after it (a search, a timer)
// never makes it jump; its grids scroll instead.
void FijarTamano(Formulario* f);
} // namespace ui
