#pragma once
// The program's error log: one line per failure that the program steps over instead of
// stopping (a bad row skipped, a mark that could not be written), in the program's folder.
#include <QString>

namespace registro {

// The log file: the program's folder followed by "/Errores.log".
QString RutaErrores();
// Appends "date time<TAB>user<TAB>where<TAB>what"; false when the file cannot be written.
bool Error(const QString& donde, const QString& que);

} // namespace registro
