/*
 * Remembers which renewal requests were already handled and finds the customers a request may
 * belong to. A request is identified by name, server time, size and content hash together; the
 * lookup and the record use the same four values, so both must get an identity built the same way.
 * Lookups return nullopt when the query fails, apart from an empty answer.
 */
#include "renewals/clsSolicitudesReno.h"
#include "platform/reloj.h"
#include <QCryptographicHash>

// Drops the milliseconds, so 10:15:30.750 becomes 10:15:30; otherwise the equality test in
// Resultado would miss the stored row. An invalid date passes through unchanged.
IdentidadSolicitud IdentidadSolicitud::DeArchivo(const QString& nombre, const QDateTime& fecha, const QByteArray& bytes)
{
    // the database keeps whole seconds
    const QDateTime f = fecha.isValid() ? QDateTime(fecha.date(), QTime(fecha.time().hour(), fecha.time().minute(), fecha.time().second())) : fecha;
    return {nombre, f, bytes.size(), QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())};
}

std::optional<QString> clsSolicitudesReno::Resultado(const IdentidadSolicitud& s)
{
    bd::RS rs = conexion().consultar(
        "SELECT Sol_Resultado FROM RenoSolicitudes WHERE Sol_Hash = ? AND Sol_Tamano = ? AND Sol_Nombre = ? AND Sol_FechaServidor = ?",
        {bd::pTexto("Sol_Hash", 64, s.hash), bd::pEntero("Sol_Tamano", s.tamano), bd::pTexto("Sol_Nombre", 0, s.nombre),
         bd::pFecha("Sol_FechaServidor", s.fechaServidor)});
    if (!rs) return std::nullopt;
    // An empty string means the request is not recorded yet; nullopt above means it could not be
    // told.
    if (rs->RecordCount() == 0) return QString();
    rs->MoveFirst();
    return rs->campo("Sol_Resultado").texto();
}

bool clsSolicitudesReno::Registrar(const IdentidadSolicitud& s, int cliente, const QString& resultado)
{
    // Both are reset first so that Duplicada and Registrada speak of this call and not of an
    // earlier one.
    duplicada_ = false;
    id_ = 0;
    const bool ok = conexion().insertar(
        "INSERT INTO RenoSolicitudes (Sol_Nombre, Sol_FechaServidor, Sol_Tamano, Sol_Hash, Sol_Cliente, Sol_Resultado, Sol_FechaAlta) "
        "VALUES (?,?,?,?,?,?,?)",
        {bd::pTexto("Sol_Nombre", 0, s.nombre), bd::pFecha("Sol_FechaServidor", s.fechaServidor), bd::pEntero("Sol_Tamano", s.tamano),
         bd::pTexto("Sol_Hash", 64, s.hash), bd::pEntero("Sol_Cliente", cliente), bd::pTexto("Sol_Resultado", 1, resultado),
         bd::pFecha("Sol_FechaAlta", reloj::ahora())},
        "Sol_Id", &id_);
    if (!ok) duplicada_ = conexion().ultimoFueClaveDuplicada();
    return ok;
}

std::optional<QList<ClienteHallado>> clsSolicitudesReno::BuscarClientes(const QString& columna, const QString& valor, int estado)
{
    // A column name cannot be bound and is joined into the SQL text, so only these two are
    // accepted; any other returns nullopt, as a failed query does.
    if (columna != QLatin1String("Cli_Licencia") && columna != QLatin1String("Cli_Domicilio")) return std::nullopt;
    // a blank value names nobody, and the value is searched as written: its own "%" and "_" are
    // letters, not patterns
    if (valor.trimmed().isEmpty()) return QList<ClienteHallado>();
    QString patron = valor;
    // The escape character is doubled first, or the ones added for % and _ would be doubled too:
    // "5%!" becomes "5%!!" and then "5!%!!".
    patron.replace('!', "!!").replace('%', "!%").replace('_', "!_");
    bd::RS rs = conexion().consultar("SELECT Cli_Cod, Cli_Empresa, Cli_Nombre FROM Clientes WHERE " + columna
                                         + " LIKE ? ESCAPE '!' AND Cli_Version = 2 AND Cli_Estado = ? ORDER BY Cli_Cod",
                                     {bd::pTexto(columna, 0, "%" + patron + "%"), bd::pEntero("Cli_Estado", estado)});
    if (!rs) return std::nullopt;
    QList<ClienteHallado> lista;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        lista.append({rs->campo("Cli_Cod").entero(), rs->campo("Cli_Empresa").entero(), rs->campo("Cli_Nombre").texto()});
    return lista;
}
