#pragma once
// A window as large as its grid needs to show its columns whole and some rows, as far as the
// main window's area (or, for a window of its own, the screen) allows: a window opened
// narrower than the room around it would hide columns behind a scroll bar.
namespace ui {
class Grilla;

// Rows a grid with rows shows at least, when its window has room to grow.
inline constexpr int FILAS_A_LA_VISTA = 10;

// Grows the shown window that holds the grid by what its columns and rows lack, up to the
// room there is, and keeps it wholly inside it. A window the user resized himself (or, in the
// main window's area, moved) is left as he made it: its grid scrolls.
void VentanaParaGrilla(Grilla* g);
} // namespace ui
