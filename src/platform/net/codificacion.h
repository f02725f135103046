#pragma once
// Text as the Windows peers exchange it: Windows-1252 bytes with CR LF line ends, and Base64.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace codif {

// Windows-1252 bytes of a text; a character the code page lacks becomes "?".
QByteArray aWindows1252(const QString& texto);
// Text of Windows-1252 bytes; the five unassigned bytes keep their own code (0x81 -> U+0081).
QString desdeWindows1252(const QByteArray& bytes);
// Text of a file a person saved: UTF-8, with or without its byte order mark, when the bytes
// are UTF-8; Windows-1252 otherwise.
QString desdeUtf8OWindows1252(const QByteArray& bytes);
// The same, and UTF-16 (little or big endian) when the text starts with its byte order mark, as
// Excel's "Texto Unicode" saves it; the mark is dropped. ok false when such a UTF-16 text does
// not decode (an odd number of bytes, half a character): the result is then empty.
QString desdeTextoGuardado(const QByteArray& bytes, bool* ok = nullptr);
// The bytes before the DOS end-of-file mark (0x1A) that some copies of exchanged files carry;
// all of them when there is none.
QByteArray hastaFinDeArchivo(const QByteArray& bytes);
// True when every character of the text has a Windows-1252 byte.
bool esWindows1252(const QString& texto);

// Every line end (LF, CR, CR LF) as CR LF.
QString conCRLF(const QString& texto);
// Lines of a text split at CR LF, LF or CR; a last line end does not add an empty line.
QStringList lineas(const QString& texto);

// Files: written as Windows-1252 with CR LF; false when the file could not be written.
bool escribirTexto(const QString& ruta, const QString& texto, bool agregar = false);
// Whole file as text (line ends untouched); ok false when it could not be read.
QString leerTexto(const QString& ruta, bool* ok = nullptr);
// Its lines, up to a DOS end-of-file mark (0x1A) if it has one.
QStringList leerLineas(const QString& ruta, bool* ok = nullptr);
// Lines of a file a person saved (desdeTextoGuardado), up to a DOS end-of-file mark. error empty
// when it was read; otherwise why not ("No se encuentra el archivo ...", "... no se puede leer:
// ...").
QStringList leerLineasGuardadas(const QString& ruta, QString* error);

// MIME-style Base64 (RFC 2045) on one line.
QString aBase64(const QByteArray& datos);
// Accepts line breaks and blanks between the groups; ok false (and an empty result) on any
// other character, a wrong length or padding in the middle.
QByteArray desdeBase64(const QString& texto, bool* ok = nullptr);

} // namespace codif
