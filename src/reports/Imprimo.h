#pragma once
// The report kit every printing window shares: the report procedures (the SELECT kept in this
// workstation's memory under the procedure's name, which is what a run reads; the database is
// never changed by a print) and the report run.
#include "platform/db/recordset.h"
#include <QString>
#include <functional>

namespace informes { class ControlInforme; }

// Replace the procedure of the user's type (base name followed by NombreTipoUsuario) or the
// shared one (the base name alone).
void CreoProcedimiento(const QString& base, const QString& select);
void CreoProcedimientoComun(const QString& base, const QString& select);
void BorroProcedimiento(const QString& base);
void BorroProcedimientoComun(const QString& base);

// Runs the template of the report folder on the procedure of the user's type (or on the
// template's own tables when procedimiento is empty), to the printer (destino 1), the preview
// window (2) or, for any other value, where the user answers. True when the report was printed
// or shown; false when it failed (after its box) or the print dialog was cancelled.
// completar, when given, adds to the procedure's rows what the template prints besides.
bool LlamoReporte(const QString& tituloVentana, const QString& tituloInforme, const QString& plantilla,
                  const QString& procedimiento, informes::ControlInforme& control,
                  const QString& formula0 = QString(), const QString& formula1 = QString(),
                  const QString& formula2 = QString(), int destino = 0, int copias = 0,
                  const std::function<bd::RS(const bd::RS&)>& completar = {});
