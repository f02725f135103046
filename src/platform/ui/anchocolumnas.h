#pragma once
// A child window as wide as its grid's columns need, as far as the main window's area allows:
// a window opened narrower than the room around it would hide columns behind a scroll bar.
namespace ui {
class Formulario;
class Grilla;

// Once the window is shown (and its grid's columns sized), widens its frame by what the
// columns lack, up to the area's width, and keeps it wholly inside the area.
void AnchoParaColumnas(Formulario* f, Grilla* g);
} // namespace ui
