/*
 * Appends each failure to a text file, opened and closed per entry, so no state is kept between
 * calls.
 */
#include "shell/RegistroErrores.h"
#include "platform/reloj.h"
#include "platform/rutas.h"
#include "shell/globales.h"
#include <QFile>

namespace registro {

QString RutaErrores() { return rutas::RutaPrograma() + "/Errores.log"; }

bool Error(const QString& donde, const QString& que)
{
    QFile f(RutaErrores());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
    // one line per entry, whatever the text holds
    QString linea = reloj::ahora().toString("yyyy-MM-dd hh:mm:ss") + "\t" + NombreUsuario + "\t" + donde + "\t" + que;
    // Done before the final newline is added, so that one alone ends the entry.
    linea.replace('\n', ' ').replace('\r', ' ');
    f.write((linea + "\n").toUtf8());
    return true;
}

} // namespace registro
