#pragma once
// How the newer windows report a trapped error: the "Ruv Izivu" box naming the error and where
// it was trapped and, for some, one line appended to ErrorCtrl.gel in the program folder.
#include <QDateTime>
#include <QString>

namespace errorctrl {

// Where an error was trapped: the text the log line carries (empty for the shapes that only
// show the box) and the last line of the box.
struct Etiqueta {
    QString log;
    QString caja;
};
// A window's procedure: " Proc.: Formulario - frmX - Sub - cmdY_Click Error: " /
// "Proc.: Formulario - frmX - Sub - cmdY_Click ".
Etiqueta Formulario(const QString& ventana, const QString& procedimiento);
// The older shape: " Proc.: cmdY_Click de Formulario frmX Error: " /
// "Proc.: cmdY_Click - Formulario - frmX".
Etiqueta FormularioAntiguo(const QString& ventana, const QString& procedimiento);
// A shared module's or a class's function (box only).
Etiqueta Modulo(const QString& modulo, const QString& funcion);
Etiqueta Clase(const QString& clase, const QString& funcion);

// The box's text: "Error: n", "Desc.: (d) " and the label, on three lines.
QString TextoCaja(int numero, const QString& descripcion, const Etiqueta& donde);
// The log's line, without its line end; a description of several lines is joined with blanks.
QString LineaLog(const QDateTime& cuando, int numero, const QString& descripcion, const Etiqueta& donde);

void CajaError(int numero, const QString& descripcion, const Etiqueta& donde);
// Appends one line to ErrorCtrl.gel (Windows-1252, CR LF); false when the file could not be
// written (the caller's box still shows).
bool AnotoError(int numero, const QString& descripcion, const Etiqueta& donde);
// Both, in the order the trapping procedure uses.
enum class Orden { LogYCaja, CajaYLog };
void ReportoError(int numero, const QString& descripcion, const Etiqueta& donde, Orden orden = Orden::LogYCaja);

// The log's path: the program folder and "ErrorCtrl.gel".
QString RutaLog();

} // namespace errorctrl
