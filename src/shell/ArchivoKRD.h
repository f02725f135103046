#pragma once
// The connection settings file KRD.txt beside the program: five lines (provider, login,
// password, server, catalog), CR LF, values as typed. Read as UTF-8 when its bytes are UTF-8
// (as printf writes it on today's terminals; a byte order mark dropped) or UTF-16 with its
// mark, else as Windows-1252, the code page the settings window writes it in.
#include <QString>
#include <QStringList>

namespace krd {

QString Ruta();
// The five lines; false (with the reason) when the file is missing, empty or has fewer than five lines.
bool Leer(QStringList* lineas, QString* error = nullptr);
// Writes the five values readable by its owner only; false with the reason when it cannot,
// a value it could not hold included (nothing is written then).
bool Escribir(const QStringList& valores, QString* error = nullptr);
// "Provider=...;Data Source=...[;Persist Security Info=False|;User Id=...][;Password=...][;Initial Catalog=...]",
// a value holding ";" or a quote in double quotes
QString ArmarCadena(const QString& proveedor, const QString& usuario, const QString& clave,
                    const QString& servidor, const QString& catalogo);

bool EsSQLite(const QString& proveedor);
// The server line as the connection takes it: an SQLite folder given relative is taken from
// the program's folder, never from the current one; anything else stays as typed.
QString ServidorConexion(const QString& proveedor, const QString& servidor);
// The main database's connection string from the five lines.
QString CadenaDesdeLineas(const QStringList& lineas);
// The first character of the value that the file cannot hold: a line break, or one outside
// its code page (Windows-1252); an empty text when there is none.
QString CaracterNoGuardable(const QString& valor);

} // namespace krd
