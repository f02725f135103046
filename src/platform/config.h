#pragma once
// The system's fixed values (servers, accounts, passwords, per-company constants) live in one
// settings file read at start-up, never in the code. The file is "qel.ini" in the program's
// folder, or the one named by the environment variable QEL_CONFIG. A key missing or left empty
// reads as the default the caller gives. The program never writes that file: what it keeps for
// itself between runs goes to a state file beside it ("qel.estado.ini" beside "qel.ini").
#include <QString>
#include <QVariant>

namespace config {

QString archivo();
void fijarArchivo(const QString& ruta);      // tests and tools
QString texto(const QString& clave, const QString& defecto = QString());
int entero(const QString& clave, int defecto = 0);
bool booleano(const QString& clave, bool defecto = false);
void escribir(const QString& clave, const QVariant& valor);   // tests and tools
void recargar();

// The state file beside the settings file: the settings file's name with ".estado.ini" for
// its ".ini".
QString archivoEstado();
QString estado(const QString& clave, const QString& defecto = QString());
// Writes a value into the state file; a file that cannot be written is left as it is.
void guardarEstado(const QString& clave, const QVariant& valor);

// The application's title, the caption of every message box that names none.
QString TituloAplicacion();

} // namespace config
