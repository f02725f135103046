/*
 * Builds fixed-width text fields and the connection string for a channel's edition database. The
 * two padding functions work on their arguments alone. The connection function chooses between the
 * port and server it is given and the configured or built-in ones, and returns an empty text after
 * a message when a required setting is missing.
 */
#include "shell/Alineacion.h"
#include "platform/db/conexion.h"
#include "platform/config.h"
#include "platform/ui/dialogos.h"
#include "shell/ServidorExterno.h"

QString AlinearTexto(QString& texto, int largo, int modo)
{
    // A negative width counts as 0, which gives an empty result.
    if (largo < 0) largo = 0;
    // The parameter is a reference, so the caller's own text is left trimmed and cut, though
    // without the padding.
    texto = texto.trimmed();
    texto = bd::primeros(texto, largo);
    const int faltan = largo - bd::caracteres(texto);
    // A full field needs no padding, so modo does not matter here. Otherwise "AB" with largo 5
    // gives "AB" plus three blanks in modo 1.
    if (faltan == 0) return texto;
    const QString blancos(faltan, u' ');
    if (modo == 1) return texto + blancos;
    if (modo == 2) return blancos + texto;
    return {};
}

QString CerosIzquierda(const QString& valor, int largo, bool* cabe)
{
    if (largo < 0) largo = 0;
    if (cabe) *cabe = valor.size() <= largo;
    // Puts largo zeros in front and keeps the right end: "42" in 5 goes through "0000042" to
    // "00042", while "123456" in 4 is cut to "3456" and *cabe is false.
    return (QString(largo, u'0') + valor).right(largo);
}

namespace {

// The leading number of a text (blanks skipped), 0 when there is none.
qint64 alineacionValorInicial(const QString& s)
{
    qint64 v = 0;
    for (QChar c : s) {
        if (c == u' ' || c == u'\t') continue;
        if (c < u'0' || c > u'9') break;
        // Stopping here also keeps the next multiplication well inside 64 bits, however long the
        // text is.
        if (v > 1000000000LL) break; // already far above any port
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

} // namespace

QString TraigoConexion19(int canal, const QString& puerto, const QString& servidor)
{
    const QString p = puerto.trimmed();
    // The limit is exclusive: "3000" falls back to the default port and "3001" is used.
    const QString puertoUsado = (!p.isEmpty() && alineacionValorInicial(p) > 3000) ? p : QString("35053");
    const QString s = servidor.trimmed();
    QString servidorUsado = s.size() > 12 ? s : config::texto("CanalesEdicion/Servidor").trimmed();
    const QString usuario = config::texto("CanalesEdicion/Usuario");
    const QString clave = config::texto("CanalesEdicion/Clave");
    QString falta;
    // Only the first missing setting is named, in the order server, login, password.
    if (servidorUsado.isEmpty()) falta = "CanalesEdicion/Servidor";
    else if (usuario.isEmpty()) falta = "CanalesEdicion/Usuario";
    else if (clave.isEmpty()) falta = "CanalesEdicion/Clave";
    if (!falta.isEmpty()) {
        ui::MsgBox(QString("Error en: TraigoConexion19 %1 - %2")
                       .arg(0)
                       .arg(QString("Falta el valor \"%1\" en la configuración del sistema.").arg(falta)),
                   ui::vbOKOnly);
        return {};
    }
    QString base;
    switch (canal) {
    case 1: base = "QelQuenta"; break;
    case 2: base = "QelPirsa"; break;
    default: base = "QelOlmar"; break;
    }
    // the edition databases are served by the same engine as the office database
    return "Provider=PostgreSQL ;Data Source=" + servidorUsado + "," + puertoUsado
        + ";Persist Security Info=False" + ";User Id=" + bd::valorDeCadena(usuario) + ";Password=" + bd::valorDeCadena(clave)
        + ";Initial Catalog=" + base + PartesServidorExterno("CanalesEdicion");
}
