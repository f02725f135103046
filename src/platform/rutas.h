#pragma once
// The program's folder and the drive letters of the office (D:, T: the shared folder, C:),
// each mapped to a folder by the settings; backslashes become slashes.
#include <QString>

namespace rutas {

// The folder of the program (where KRD.txt and qel.ini live). QEL_HOME overrides it.
QString RutaPrograma();
void fijarRutaPrograma(const QString& ruta);
// "d:\KRDUsuario.txt" -> "<folder of D:>/KRDUsuario.txt"; a path without drive letter is
// taken relative to the program's folder unless absolute. On the shared drive T: each part is
// found whatever its case (see EnDisco).
QString Mapear(const QString& rutaWindows);
// The folder a drive letter maps to ("Unidades/D" in the settings; by default a folder of the
// same letter beside the program).
QString CarpetaUnidad(QChar letra);

// The office's shared folder on drive T:, as the windows name it.
inline const QString kCarpetaCompartida = QStringLiteral("T:\\KRD\\");
// A path inside the shared folder ("Banelco", "RenoIN\x.txt"), mapped, each part found whatever
// its case; raiz names the share another way (a network path the workstations map as T:).
QString CarpetaCompartida(const QString& dentro = {}, const QString& raiz = QStringLiteral("T:"));

// The path "relativa" under the folder "base" as the office's Windows disk finds it on a disk
// where case matters: each part that exists in any case is taken as the disk spells it (its own
// spelling when it exists as written); from the first part that exists in no case on, the parts
// keep the spelling given, so a folder made there is made once, and then found. base is taken as is.
QString EnDisco(const QString& base, const QString& relativa);
// The outermost folder of the path that is not there (what to name when a path cannot be
// found); empty when its folder exists.
QString CarpetaQueFalta(const QString& ruta);

} // namespace rutas
