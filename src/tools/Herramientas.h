#pragma once
// What the administrator tools share.
namespace ui { class Formulario; }

namespace herramientas {
// The tools are for administrators (IdUsuario below 3), whatever road opened them: for anyone
// else the window says so, disables its buttons and closes. True when the user may go on.
bool soloAdministradores(ui::Formulario* f);
} // namespace herramientas
