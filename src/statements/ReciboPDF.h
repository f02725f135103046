#pragma once
// "Imp. RECIBO" of the account statement: the booked receipt of the current row, when it
// carries an electronic receipt number (NRE), becomes a PDF of the "ReciboX" template (one row
// per payment instrument of its group), handed to the voucher and receipt mail window in
// receipt mode and deleted once that window is closed.
#include "platform/reloj.h"
#include <QDate>
#include <QString>
#include <functional>

namespace ui { class Formulario; class Grilla; }
namespace bd { class Conexion; }

namespace recibo_pdf {

constexpr const char* PLANTILLA = "ReciboX";
constexpr const char* VENTANA_MAIL = "frmEnviarFact";
constexpr const char* TAG_RECIBO = "RECIBO";
// The mail window's text property that receives the PDF's full path before it is shown.
constexpr const char* PROPIEDAD_RESIBO = "Resibo";

// The program folder's "Recibos".
QString Carpeta();
// "RecDig_" + the month of the export (yyyyMM) + "_" + the NRE in at least eight digits + ".pdf".
QString NombreArchivo(qint64 nre, const QDate& hoy);
// The rows the template reads: the receipt :id (which must carry NRE :nre) with its customer,
// salesman, VAT situation, province, company and one row per instrument of its group.
QString Seleccion();

// The PDF of one receipt written at ruta. False when the receipt selects no row (*filas 0) or
// the engine fails (*numero, *descripcion set).
bool ExportarRecibo(bd::Conexion& cn, qint64 pagId, qint64 nre, const QString& ruta, int* filas, int* numero,
                    QString* descripcion);

// What a click did, for the caller and the tests.
enum class Resultado {
    Nada,          // not a booked receipt with an NRE: nothing shown
    SinDatos,      // the receipt selected no row: told, no PDF
    Error,         // the error box and the error log's line
    Enviado,       // the mail window was shown and closed, "Proceso finalizado"
};

// The click: reads the grid's current row ("Cpte.", "Nro.", "Auto" and the receipt's "Id").
// Each run writes into a folder of its own under Recibos, which is removed with the PDF
// after the mail window closed or after an error.
Resultado Command1_Click(const ui::Grilla& grdCC, ui::Formulario* abridor = nullptr, const QDate& hoy = reloj::hoy());

} // namespace recibo_pdf
