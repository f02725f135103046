/*
 * Reads a request by searching the decoded text for each label separately, so the items may come
 * in any order and a missing one is simply left empty. NumeroInicial is a separate helper that
 * gets a leading number out of free text such as a version.
 */
#include "renewals/SolicitudReno.h"
#include "platform/net/codificacion.h"
#include <limits>

bool SolicitudReno::vacia() const
{
    return SolLicencia.trimmed().isEmpty() && SolDomicilio.trimmed().isEmpty() && SolTelefono.trimmed().isEmpty();
}

namespace solicitudreno {

namespace {

// Takes what lies between the label and the next CR, or the end of the text when no CR follows.
// Labels match exactly, accents and capitals included.
QString valorDe(const QString& texto, const QString& etiqueta)
{
    const qsizetype i = texto.indexOf(etiqueta);
    if (i < 0) return QString();
    const qsizetype desde = i + etiqueta.size();
    qsizetype hasta = texto.indexOf(QChar('\r'), desde);
    if (hasta < 0) hasta = texto.size();
    QString v = texto.mid(desde, hasta - desde);
    v.replace(QChar(0xA0), QChar(' '));
    return v.trimmed();
}

} // namespace

SolicitudReno Leer(const QByteArray& bytes)
{
    // the DOS end-of-file mark some copies carry ends the text
    const QString texto = codif::desdeWindows1252(codif::hastaFinDeArchivo(bytes));
    SolicitudReno s;
    s.SolLicencia = valorDe(texto, QStringLiteral("Licencia:"));
    s.SolDomicilio = valorDe(texto, QStringLiteral("Domicilio:"));
    s.SolCPA = valorDe(texto, QStringLiteral("C.P.A.:"));
    s.SolLocalidad = valorDe(texto, QStringLiteral("Localidad:"));
    s.SolProvincia = valorDe(texto, QStringLiteral("Provincia:"));
    s.SolTelefono = valorDe(texto, QStringLiteral("Teléfono:"));
    s.SolCliente = valorDe(texto, QStringLiteral("Cliente:"));
    s.SolVersion = valorDe(texto, QStringLiteral("Versión:"));
    return s;
}

qint64 NumeroInicial(const QString& texto)
{
    const QString t = texto.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negativo = t[i++] == '-';
    qint64 n = 0;
    qsizetype digitos = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value, hence the ASCII limit. "-12b" gives -12 and "3.5" gives 3.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digitos) {
        // Stops while n * 10 + 9 still fits in 64 bits; the digits read so far are kept and the
        // rest ignored.
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10) break;
        n = n * 10 + (t[i].unicode() - '0');
    }
    return digitos ? (negativo ? -n : n) : 0;
}

} // namespace solicitudreno
