#pragma once
// Fixed-width fields and the connection string of an insurer channel's edition database.
#include <QString>

// Trims the caller's text and cuts it to largo characters, then pads it with blanks:
// modo 1 left-aligned, 2 right-aligned; any other modo gives "" unless the text fills the field.
QString AlinearTexto(QString& texto, int largo, int modo);

// The value's text zero-filled on the left to exactly largo characters. A longer text keeps its
// last largo characters; *cabe (when given) says whether the whole value fitted (a negative
// number never does), so that a fixed-width record can be refused instead of carrying a cut number.
QString CerosIzquierda(const QString& valor, int largo, bool* cabe = nullptr);
inline QString CerosIzquierda(qint64 valor, int largo, bool* cabe = nullptr)
{
    // a negative number would come out as "000-42"
    const QString r = CerosIzquierda(QString::number(valor), largo, cabe);
    if (cabe && valor < 0) *cabe = false;
    return r;
}

// Connection string of the channel's edition database (canal 1 "QelQuenta", 2 "QelPirsa",
// others "QelOlmar"). Port above 3000 or "35053"; a server of 13 or more characters or the one
// of the settings. Login, password and default server come from the settings
// (CanalesEdicion/Servidor, CanalesEdicion/Usuario, CanalesEdicion/Clave). "" after an error box.
QString TraigoConexion19(int canal, const QString& puerto, const QString& servidor);
