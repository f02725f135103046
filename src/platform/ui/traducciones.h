#pragma once
// Qt's own texts (standard buttons, the print and file dialogs) in Spanish.

namespace ui {

// Installs Qt's Spanish translations from the system's translations folder. Answers false
// when they are not there: the program still runs, with those texts in English.
bool CargarTraduccionesQt();

}  // namespace ui
