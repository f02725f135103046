#pragma once
// Who may open the windows the menu keeps for the administrators, checked by the windows
// themselves too, so no road but the menu's reaches them.
namespace ui { class Formulario; }

namespace derechos {

// The administrators: the first two users made (ids 1 and 2), and nobody logged in yet.
bool EsAdministrador();

// From the Form_Load of a window the user may not open: the window goes at once, before it
// is shown, and the road that asked for it gets nothing; no message, as the menu's disabled
// entry gives none.
void Retirar(ui::Formulario* f);

} // namespace derechos
