/*
 * Converts text between QString and the bytes of exchanged files, reads and writes those files
 * whole, and handles Base64. One table of the bytes 0x80 to 0x9F serves both directions of
 * Windows-1252. Writing goes through conCRLF and then aWindows1252; the line readers decode first,
 * cut at the DOS end mark and split with lineas. Files that people saved take a longer path that
 * tries UTF-16 by its mark, then UTF-8, then Windows-1252. The functions keep no state between
 * calls.
 */
#include "platform/net/codificacion.h"
#include <QFile>
#include <QStringDecoder>

namespace codif {

namespace {
// Windows-1252 bytes 0x80..0x9F; 0 marks the unassigned ones.
const char16_t kCp1252Alto[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Gives the Windows-1252 byte of a code point, or -1 when the page has none.
int codifByte1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252Alto[i] == c) return 0x80 + i;
        // An unassigned byte stands for its own code, so U+0081 goes back to 0x81 and survives a
        // round trip through desdeWindows1252.
        if (kCp1252Alto[i] == 0 && c == char32_t(0x80 + i)) return 0x80 + i;
    }
    return -1;
}
} // namespace

QByteArray aWindows1252(const QString& texto)
{
    QByteArray r;
    r.reserve(texto.size());
    // Going by code points makes a surrogate pair one character, which becomes one "?" and not
    // two.
    for (char32_t c : texto.toUcs4()) {
        int b = codifByte1252(c);
        r.append(b < 0 ? '?' : char(b));
    }
    return r;
}

QString desdeWindows1252(const QByteArray& bytes)
{
    QString r;
    r.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F && kCp1252Alto[b - 0x80] != 0)
            r.append(QChar(kCp1252Alto[b - 0x80]));
        else
            r.append(QChar(char16_t(b)));
    }
    return r;
}

QString desdeUtf8OWindows1252(const QByteArray& bytes)
{
    // the decoder drops a leading byte order mark; stateless, a character cut short at the end
    // is an error (a Windows-1252 text ending in "ñ"), not a part kept for more bytes
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = utf8.decode(bytes);
    if (!utf8.hasError()) return t;
    return desdeWindows1252(bytes);
}

QString desdeTextoGuardado(const QByteArray& bytes, bool* ok)
{
    if (ok) *ok = true;
    const bool le = bytes.startsWith("\xFF\xFE"), be = bytes.startsWith("\xFE\xFF");
    if (!le && !be) return desdeUtf8OWindows1252(bytes);
    QStringDecoder utf16(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
    const QString t = utf16.decode(bytes.mid(2));
    // The size is checked apart from the decoder: the mark takes two bytes, so a whole UTF-16 text
    // has an even count.
    if (utf16.hasError() || bytes.size() % 2 != 0) {
        if (ok) *ok = false;
        return {};
    }
    return t;
}

bool esWindows1252(const QString& texto)
{
    for (char32_t c : texto.toUcs4())
        if (codifByte1252(c) < 0) return false;
    return true;
}

QString conCRLF(const QString& texto)
{
    QString r;
    r.reserve(texto.size() + texto.size() / 16);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QChar c = texto[i];
        if (c == '\r') {
            r.append("\r\n");
            // The LF of a CR LF pair is skipped here, or one line end would come out as two.
            if (i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            r.append("\r\n");
        } else {
            r.append(c);
        }
    }
    return r;
}

QByteArray hastaFinDeArchivo(const QByteArray& bytes)
{
    const qsizetype fin = bytes.indexOf('\x1A');
    return fin >= 0 ? bytes.left(fin) : bytes;
}

QStringList lineas(const QString& texto)
{
    QString t = conCRLF(texto);
    QStringList r = t.split("\r\n");
    // Only one empty piece is dropped: "a\n" gives "a", while "a\n\n" gives "a" and an empty line.
    // An empty text gives no lines.
    if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
    return r;
}

bool escribirTexto(const QString& ruta, const QString& texto, bool agregar)
{
    QFile f(ruta);
    QIODevice::OpenMode modo = QIODevice::WriteOnly | (agregar ? QIODevice::Append : QIODevice::Truncate);
    if (!f.open(modo)) return false;
    QByteArray b = aWindows1252(conCRLF(texto));
    if (f.write(b) != b.size()) return false;
    // flush hands the buffered bytes to the system now, so a write that fails late still returns
    // false.
    return f.flush();
}

QString leerTexto(const QString& ruta, bool* ok)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return QString();
    }
    if (ok) *ok = true;
    return desdeWindows1252(f.readAll());
}

QStringList leerLineas(const QString& ruta, bool* ok)
{
    QFile f(ruta);
    const bool bien = f.open(QIODevice::ReadOnly);
    if (ok) *ok = bien;
    // a copy made by a DOS program ends at its end-of-file mark: what follows is no line
    return bien ? lineas(desdeWindows1252(hastaFinDeArchivo(f.readAll()))) : QStringList();
}

QStringList leerLineasGuardadas(const QString& ruta, QString* error)
{
    // error is written without a null check, so the caller must pass a string.
    error->clear();
    QFile f(ruta);
    if (!f.exists()) {
        *error = "No se encuentra el archivo " + ruta + ".";
        return {};
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *error = "El archivo " + ruta + " no se puede leer: " + f.errorString() + ".";
        return {};
    }
    bool ok = true;
    const QString texto = desdeTextoGuardado(f.readAll(), &ok);
    if (!ok) {
        *error = "El archivo " + ruta + " no se puede leer: está en UTF-16 y termina a mitad de un carácter.";
        return {};
    }
    // the end mark is looked for in the text, not the bytes: in UTF-16 a 0x1A byte is half a letter
    const qsizetype fin = texto.indexOf(QChar(0x1A));
    return lineas(fin >= 0 ? texto.left(fin) : texto);
}

QString aBase64(const QByteArray& datos)
{
    return QString::fromLatin1(datos.toBase64());
}

QByteArray desdeBase64(const QString& texto, bool* ok)
{
    QByteArray limpio;
    limpio.reserve(texto.size());
    for (QChar c : texto) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c.unicode() > 0x7F) {
            if (ok) *ok = false;
            return QByteArray();
        }
        limpio.append(char(c.unicode()));
    }
    auto r = QByteArray::fromBase64Encoding(limpio, QByteArray::AbortOnBase64DecodingErrors);
    // The length is checked after blanks are gone: "QQ==" decodes to "A", but "QQ" without its
    // padding is refused.
    bool bien = bool(r) && limpio.size() % 4 == 0;
    if (ok) *ok = bien;
    return bien ? *r : QByteArray();
}

} // namespace codif
