/*
 * Turns a customer's data into MySQL statements for the web database and appends them to a text
 * file. The Sentencia functions only build text: free texts are escaped by TextoMySQL and the tax
 * number is cut down by DigitosCUIT. AgregarNovedad writes whatever statement it is given, so the
 * empty one that SentenciaClave can return has to be skipped by its caller.
 */
#include "customers/NovedadesWeb.h"
#include "platform/config.h"
#include "platform/net/codificacion.h"
#include "platform/rutas.h"
#include <QDir>
#include <QFile>

namespace novedades {

QString TextoMySQL(const QString& texto)
{
    QString r;
    r.reserve(texto.size() + 8);
    for (QChar c : texto) {
        switch (c.unicode()) {
        case '\'': r += "''"; break;
        case '\\': r += "\\\\"; break;
        case '\0': r += "\\0"; break;
        case '\n': r += "\\n"; break;   // one statement, one line
        case '\r': r += "\\r"; break;
        case 0x1A: r += "\\Z"; break;  // end of file for the Windows client
        default: r += c;
        }
    }
    return r;
}

QString DigitosCUIT(const QString& cuit)
{
    QString r;
    // Compared with ASCII 0 to 9, so digits of other scripts are dropped too: 20-12345678-9 gives
    // 20123456789.
    for (QChar c : cuit)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

QString EmailWeb(const QString& email, const QString& emailFac)
{
    QString r = email.trimmed().isEmpty() ? emailFac : email;
    r.replace(';', ',');
    return r;
}

namespace {
QString comillas(const QString& t) { return "'" + TextoMySQL(t) + "'"; }
// Upper-casing comes before the escaping: done after it, \n would become \N, which MySQL does not
// read as a line break.
QString nombreWeb(const QString& t) { return comillas(t.trimmed().toUpper()); }
} // namespace

QString SentenciaAlta(const ClienteWeb& c)
{
    return "INSERT INTO clientes (cli_id, cli_nombre, cli_factura, cli_email, cli_cuit, cli_estado, cli_iva) VALUES ("
        + QString::number(c.Cod) + "," + nombreWeb(c.Nombre) + "," + nombreWeb(c.FacNombre) + ","
        + comillas(c.Email.trimmed()) + "," + comillas(DigitosCUIT(c.CUIT)) + ",0," + QString::number(c.TipoIva) + ");";
}

QString SentenciaClave(const ClienteWeb& c)
{
    // Only 0-9 can be left here, so the text goes between quotes below without TextoMySQL.
    const QString digitos = DigitosCUIT(c.CUIT);
    if (digitos.isEmpty()) return QString();
    // a null id is what the web's counter numbers on any server; an empty text is refused
    // by a server in strict mode
    return "insert into passwords (pass_id, pass_cli, pass_text, pass_tipo) values (NULL," + QString::number(c.Cod)
        + ",aes_encrypt('" + digitos + "',(select qelpw from datosqel limit 0,1)),0);";
}

QString SentenciaCambio(const ClienteWeb& c)
{
    // cli_estado is not named, so the web row keeps the state it has.
    return "update clientes set  cli_nombre = " + nombreWeb(c.Nombre) + " ,cli_factura = " + nombreWeb(c.FacNombre)
        + " ,cli_email = " + comillas(c.Email.trimmed()) + " ,cli_cuit = " + comillas(DigitosCUIT(c.CUIT))
        + " ,cli_iva = " + QString::number(c.TipoIva) + " where cli_id = " + QString::number(c.Cod) + ";";
}

QString ArchivoNovedades()
{
    const QString ajuste = config::texto("Archivos/NovedadesWeb").trimmed();
    if (ajuste.isEmpty()) return QDir(rutas::RutaPrograma()).filePath("NoveCli.sql");
    return rutas::Mapear(ajuste);
}

bool AgregarNovedad(const QString& sentencia)
{
    QFile f(ArchivoNovedades());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray linea = codif::aWindows1252(sentencia) + "\r\n";
    // A short write counts as a failure, and error() is read after close() so that a failed close
    // does too.
    const bool escrito = f.write(linea) == linea.size() && f.flush();
    f.close();
    return escrito && f.error() == QFileDevice::NoError;
}

} // namespace novedades
