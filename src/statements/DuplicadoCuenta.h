#pragma once
// "Imp. Duplicado Factura" of the account statement: the voucher of the statement's current row
// is mailed again, as the PDF the digital voucher printing left in its month folder, through
// the voucher mail window. Only the electronic points of sale have such a PDF.
#include <QString>

namespace ui { class Formulario; class Grilla; }

namespace duplicado_cuenta {

// The mail window the duplicate opens, in voucher mode (its Tag left empty).
constexpr const char* VENTANA_MAIL = "frmEnviarFact";

// Whether the vouchers of that company and point of sale have a PDF to send again.
bool PuntoElectronico(int empresa, int pv);
// The same from the grid's "CodEmp" and "PV" texts; a cell that is not a whole number names
// no electronic point of sale.
bool PuntoElectronico(const QString& codEmp, const QString& pv);

// The click: reads the current row of the statement grid and, for a voucher of an electronic
// point of sale, opens the mail window modally and returns once it is closed. True when the
// window was opened. An empty grid, a receipt row or any other point of sale does nothing,
// without a message; nothing is changed in the database.
bool cmdImpreDupli_Click(const ui::Grilla& grdCC, ui::Formulario* abridor = nullptr);

} // namespace duplicado_cuenta
