/*
 * Words a trapped error twice, as a message box and as a line of a text log, and sends it to one
 * or both. A label function supplies the text that says where the error arose, TextoCaja and
 * LineaLog put number and description around it, and CajaError and AnotoError deliver the result.
 * ReportoError ties them together and settles the order. It does not pass on whether the log could
 * be written.
 */
#include "reports/ErrorCtrl.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "shell/globales.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace errorctrl {

Etiqueta Formulario(const QString& ventana, const QString& procedimiento)
{
    return {" Proc.: Formulario - " + ventana + " - Sub - " + procedimiento + " Error: ",
            "Proc.: Formulario - " + ventana + " - Sub - " + procedimiento + " "};
}

Etiqueta FormularioAntiguo(const QString& ventana, const QString& procedimiento)
{
    return {" Proc.: " + procedimiento + " de Formulario " + ventana + " Error: ",
            "Proc.: " + procedimiento + " - Formulario - " + ventana};
}

Etiqueta Modulo(const QString& modulo, const QString& funcion)
{
    // The empty first text is what keeps ReportoError from writing to the log for this label.
    return {QString(), "Proc.: Módulo - " + modulo + " - Function - " + funcion + " "};
}

Etiqueta Clase(const QString& clase, const QString& funcion)
{
    return {QString(), "Proc.: Módulo de clase - " + clase + " - Function - " + funcion + " "};
}

QString TextoCaja(int numero, const QString& descripcion, const Etiqueta& donde)
{
    return "Error: " + QString::number(numero) + "\r\nDesc.: (" + descripcion + ") \r\n" + donde.caja;
}

QString LineaLog(const QDateTime& cuando, int numero, const QString& descripcion, const Etiqueta& donde)
{
    // a server's text comes in several lines (its message, the statement, a hint): the log keeps
    // one line per error
    static const QRegularExpression saltos("[\\r\\n]+");
    // The pattern swallows a whole run of breaks, and SkipEmptyParts drops the empty piece a
    // leading or trailing break leaves: "\r\nfalla\r\nHINT: x\r\n" becomes "falla HINT: x".
    const QString enUna = descripcion.split(saltos, Qt::SkipEmptyParts).join(' ');
    return cuando.toString("dd/MM/yyyy HH:mm:ss") + donde.log + QString::number(numero) + " (" + enUna + ") ";
}

QString RutaLog()
{
    const QString carpeta = RutaAplicacion.isEmpty() ? rutas::RutaPrograma() : RutaAplicacion;
    return QDir(carpeta).filePath("ErrorCtrl.gel");
}

void CajaError(int numero, const QString& descripcion, const Etiqueta& donde)
{
    ui::MsgBox(TextoCaja(numero, descripcion, donde), ui::vbCritical | ui::vbOKOnly, "Ruv Izivu");
}

bool AnotoError(int numero, const QString& descripcion, const Etiqueta& donde)
{
    // one write of the whole line on a file opened for appending: lines of several
    // workstations do not mix
    QFile f(RutaLog());
    // Append creates a missing file but not a missing folder; in that case the open fails and the
    // result is false.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray linea = codif::aWindows1252(LineaLog(reloj::ahora(), numero, descripcion, donde) + "\r\n");
    // The sizes compared are bytes of the converted line, so a short write or -1 gives false.
    const bool ok = f.write(linea) == linea.size();
    f.close();
    return ok;
}

void ReportoError(int numero, const QString& descripcion, const Etiqueta& donde, Orden orden)
{
    if (orden == Orden::CajaYLog) CajaError(numero, descripcion, donde);
    // AnotoError reads the clock itself, so under CajaYLog the logged time is the one after the
    // box call has returned.
    if (!donde.log.isEmpty()) AnotoError(numero, descripcion, donde);
    if (orden == Orden::LogYCaja) CajaError(numero, descripcion, donde);
}

} // namespace errorctrl
