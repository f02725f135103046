#pragma once
// The connection settings file KRD.txt beside the program: five lines (provider, login,
// password, server, catalog), CR LF, values as typed.
#include <QString>
#include <QStringList>

namespace krd {

QString Ruta();
// The five lines; false when the file is missing or has fewer than five lines.
bool Leer(QStringList* lineas, QString* error = nullptr);
// Writes the five values readable by its owner only; false with the reason when it cannot.
bool Escribir(const QStringList& valores, QString* error = nullptr);
// "Provider=...;Data Source=...[;Persist Security Info=False|;User Id=...][;Password=...][;Initial Catalog=...]"
QString ArmarCadena(const QString& proveedor, const QString& usuario, const QString& clave,
                    const QString& servidor, const QString& catalogo);

} // namespace krd
