/*
 * Turns a failed service call into a log entry and, unless the caller words it itself, a message
 * box. Both public paths leave at once on an empty Excepcion, then mask the secrets before the
 * texts go anywhere, so log and box get the same masked wording.
 */
#include "einvoice/ControlarExcepcion.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "shell/ClaseDatos.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace autorizacion {

namespace {

QString ocultar(QString texto, const FalloServicio& f)
{
    if (texto.isEmpty()) return texto;
    // Values under 8 characters are skipped: replacing an empty or very short one would scatter
    // asterisks through unrelated text.
    for (const QString& secreto : {f.Token.trimmed(), f.Sign.trimmed()})
        if (secreto.size() >= 8) texto.replace(secreto, QStringLiteral("***"));
    // token, sign (ticket, Auth of every voucher call) and in0 (the signed request of loginCms),
    // with or without a namespace prefix; element text only, escaped or not
    static const QRegularExpression elementos(
        QStringLiteral("(<(?:[\\w.-]+:)?(token|sign|in0)(?:\\s[^>]*)?>)([^<]*)(</(?:[\\w.-]+:)?\\2\\s*>)"),
        QRegularExpression::CaseInsensitiveOption);
    // In escaped XML the closing delimiter is several characters, so lookaheads stop at the next
    // entity where a negated class would do above; content may span lines.
    static const QRegularExpression escapados(
        QStringLiteral("(&lt;(?:[\\w.-]+:)?(token|sign|in0)(?:\\s(?:(?!&gt;).)*)?&gt;)((?:(?!&lt;).)*)(&lt;/(?:[\\w.-]+:)?\\2\\s*&gt;)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpression* re : {&elementos, &escapados})
        texto.replace(*re, QStringLiteral("\\1***\\4"));
    return texto;
}

bool anotar(const FalloServicio& f)
{
    const QString ruta = rutas::Mapear(QStringLiteral("d:\\excepcion.txt"));
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::Append)) return false;
    const QString crlf = QStringLiteral("\r\n");
    const QByteArray lineas =
        (f.Excepcion + crlf + f.Traceback + crlf + f.XmlRequest + crlf + f.XmlResponse + crlf).toUtf8();
    // The write is buffered, so a full disk may only show at the flush; both must succeed.
    return archivo.write(lineas) == lineas.size() && archivo.flush();
}

} // namespace

FalloServicio Ocultar(const FalloServicio& f)
{
    // Token and Sign come back empty, so the copy carries no secret onward.
    return {ocultar(f.Excepcion, f), ocultar(f.Traceback, f), ocultar(f.XmlRequest, f), ocultar(f.XmlResponse, f), {}, {}};
}

bool ControlarExcepcion(const FalloServicio& fallo)
{
    if (fallo.Excepcion.isEmpty()) return false;
    const FalloServicio limpio = Ocultar(fallo);
    QString texto = limpio.Excepcion;
    if (!anotar(limpio))
        texto += QStringLiteral("\r\n\r\nNo se pudo anotar en ") + rutas::Mapear(QStringLiteral("d:\\excepcion.txt"));
    // after the company's turn is let go, when it is held
    marco::decir(texto, ui::vbExclamation, QStringLiteral("Excepción"));
    return true;
}

bool AnotarExcepcion(const FalloServicio& fallo)
{
    if (fallo.Excepcion.isEmpty()) return false;
    // The result is dropped: true means there was a failure, not that it was logged.
    anotar(Ocultar(fallo));
    return true;
}

bool DetenerCorrida(const QString& mensaje)
{
    FalloServicio f;
    f.Excepcion = mensaje;
    return ControlarExcepcion(f);
}

} // namespace autorizacion
