/*
 * Runs one report from the settings of a printing window. Action loads the template, asks origen
 * for the rows of a table, hands them with the title to an Informe and prints or previews through
 * a QPrinter. The Informe lives for a single call, so its error, warnings and page count are
 * copied into the control, where the window reads them afterwards.
 */
#include "platform/informes/ControlInforme.h"
#include "platform/informes/informe.h"
#include "platform/ui/dialogos.h"
#include <QPrinter>

namespace informes {

// Assigning a new object also drops origen, so the caller sets it again before a run that reads a
// table.
void ControlInforme::Reset()
{
    *this = ControlInforme();
}

ControlInforme::Resultado ControlInforme::fallar(int numero, const QString& descripcion)
{
    errorNumero_ = numero;
    errorDescripcion_ = descripcion;
    return Fallido;
}

int ControlInforme::RetrieveDataFiles()
{
    Informe inf;
    if (!inf.cargar(ReportFileName)) {
        fallar(inf.errorNumero(), inf.errorDescripcion());
        return -1;
    }
    DataFiles = inf.tablas();
    return int(DataFiles.size());
}

ControlInforme::Resultado ControlInforme::Action(int accion)
{
    errorNumero_ = 0;
    errorDescripcion_.clear();
    avisos_.clear();
    paginas_ = 0;
    if (accion != 1) return Cancelado;
    Informe inf;
    if (!inf.cargar(ReportFileName)) return fallar(inf.errorNumero(), inf.errorDescripcion());
    // One location is read: the first of DataFiles, or else the template's own first table. When
    // both are empty the report runs without rows.
    const QString tabla = !DataFiles.isEmpty() ? DataFiles.first() : inf.tablas().value(0);
    if (!tabla.isEmpty()) {
        if (!origen) return fallar(ERR_DATOS, "El informe no tiene de dónde leer " + tabla + ".");
        int numero = 0;
        QString descripcion;
        bd::RS rs = origen(tabla, &numero, &descripcion);
        if (!rs) return fallar(numero ? numero : ERR_DATOS, descripcion.isEmpty() ? "No se pudieron leer los datos de " + tabla + "." : descripcion);
        inf.fijarDatos(std::move(rs));
    }
    inf.fijarTitulo(ReportTitle);

    QPrinter impresora(QPrinter::HighResolution);
    inf.prepararImpresora(impresora);
    impresora.setDocName(WindowTitle.isEmpty() ? inf.titulo() : WindowTitle);
    impresora.setCopyCount(std::max(1, CopiesToPrinter));
    if (!PrinterName.isEmpty()) impresora.setPrinterName(PrinterName);
    bool ok = true;
    if (Destination == 1) {
        if (!ui::ConfigurarImpresora(impresora, WindowTitle)) return Cancelado;
        ok = inf.imprimir(impresora);
    } else {
        // the preview shows one copy; a print from it leaves the copies to the printer
        ui::VistaPrevia(impresora, WindowTitle, [&](QPrinter* p) { ok = inf.dibujar(*p); });
    }
    avisos_ = inf.avisos();
    paginas_ = inf.paginas();
    if (!ok) return fallar(inf.errorNumero(), inf.errorDescripcion());
    return Hecho;
}

} // namespace informes
