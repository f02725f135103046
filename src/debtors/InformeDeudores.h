#pragma once
// The debtor windows print through a report template fed with rows of their own query (run
// on the window's own connection, its values bound), never through a statement or work-table
// rows another window or user can replace.
#include "platform/db/recordset.h"
#include <QString>
#include <functional>

namespace informes { class ControlInforme; }

namespace informedeudores {

// Runs the template of the report folder over the rows filas gives, asking first whether to
// print directly (yes: the printer, no: the preview). True when printed or shown; a failure
// shows the report kit's box and gives false.
bool Imprimir(const QString& tituloVentana, const QString& tituloInforme, const QString& plantilla,
              informes::ControlInforme& control, const std::function<bd::RS(int*, QString*)>& filas);

} // namespace informedeudores
