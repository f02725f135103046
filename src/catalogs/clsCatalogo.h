#pragma once
// What the catalog classes share beyond the data-class frame: the first key and the
// description of a key.
#include "shell/ClaseDatos.h"

class clsCatalogo : public ClaseDatos {
public:
    using ClaseDatos::ClaseDatos;

protected:
    // The first column of the first row as a key; siNoHay when the table is empty (a null
    // minimum) or the query fails.
    int primeraClave(const QString& sql, int siNoHay = 0);
    // The first column of the first row (null reads as empty text); noHay when no row comes
    // back; falla when the query fails.
    QString resolverClave(const QString& sql, const QString& noHay, const QString& falla);
    // The usual failure answer of a lookup: the key followed by " - Desconocido".
    static QString desconocido(int clave) { return QString::number(clave) + " - Desconocido"; }
};
