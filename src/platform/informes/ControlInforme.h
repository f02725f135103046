#pragma once
// The report control of a printing window: the settings of one run (template, title, the
// tables' locations, destination, copies) and the run itself, to the preview window or the
// printer chosen in the print dialog. It keeps its settings until the next Reset.
#include "platform/db/recordset.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace informes {

class ControlInforme {
public:
    enum Resultado { Hecho, Cancelado, Fallido };

    void Reset();
    // Loads the template and gives the number of its tables (their locations start as the
    // template's own names); -1 with the error set when the template cannot be read.
    int RetrieveDataFiles();

    QString WindowTitle;
    QString ReportFileName;       // full path of the template
    QString ReportTitle;          // empty: the template's own title
    QStringList DataFiles;        // where each table of the template reads its rows
    QStringList Formulas;         // entries 0 and 1 (no template uses them)
    int Destination = 0;          // 0 preview window, 1 printer
    int CopiesToPrinter = 1;
    QString PrinterName;          // empty: the print dialog's choice

    // Rows of a location (a table of the template or what DataFiles names); nullptr with the
    // error number and description set when they cannot be read.
    using Origen = std::function<bd::RS(const QString& ubicacion, int* numero, QString* descripcion)>;
    Origen origen;

    // Runs the report (the action 1): preview or print.
    Resultado Action(int accion = 1);

    int errorNumero() const { return errorNumero_; }
    const QString& errorDescripcion() const { return errorDescripcion_; }
    // What the run left out (barcodes that could not be drawn).
    const QStringList& avisos() const { return avisos_; }
    int paginas() const { return paginas_; }

private:
    Resultado fallar(int numero, const QString& descripcion);
    int errorNumero_ = 0;
    QString errorDescripcion_;
    QStringList avisos_;
    int paginas_ = 0;
};

} // namespace informes
