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

// The office's shared folder on drive T:, as the windows name it. One spelling for all of them:
// on a case-sensitive disk "krd" and "KRD" are two folders.
inline const QString kCarpetaCompartida = QStringLiteral("T:\\KRD\\");
// A path inside the shared folder ("Banelco", "RenoIN\x.txt"), mapped; raiz names the share
// another way (a network path the workstations map as T:).
QString CarpetaCompartida(const QString& dentro = {}, const QString& raiz = QStringLiteral("T:"));

} // namespace rutas
