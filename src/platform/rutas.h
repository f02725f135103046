#pragma once
// The program's folder and the drive letters of the office (D:, T: the shared folder, C:),
// each mapped to a folder by the settings; backslashes become slashes.
#include <QString>

namespace rutas {

// The folder of the program (where KRD.txt and qel.ini live). QEL_HOME overrides it.
QString RutaPrograma();
void fijarRutaPrograma(const QString& ruta);
// "d:\KRDUsuario.txt" -> "<folder of D:>/KRDUsuario.txt"; a path without drive letter is
// taken relative to the program's folder unless absolute.
QString Mapear(const QString& rutaWindows);
// The folder a drive letter maps to ("Unidades/D" in the settings; by default a folder of the
// same letter beside the program).
QString CarpetaUnidad(QChar letra);

} // namespace rutas
