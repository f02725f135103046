#pragma once
// The system's fixed values (servers, accounts, passwords, per-company constants) live in one
// settings file read at start-up, never in the code. The file is "qel.ini" in the program's
// folder, or the one named by the environment variable QEL_CONFIG.
#include <QString>
#include <QVariant>

namespace config {

QString archivo();
void fijarArchivo(const QString& ruta);      // tests and tools
QString texto(const QString& clave, const QString& defecto = QString());
int entero(const QString& clave, int defecto = 0);
bool booleano(const QString& clave, bool defecto = false);
void escribir(const QString& clave, const QVariant& valor);
void recargar();

// The application's title, the caption of every message box that names none.
QString TituloAplicacion();

} // namespace config
