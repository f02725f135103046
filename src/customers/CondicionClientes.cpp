#include "customers/CondicionClientes.h"
#include "platform/db/sqltexto.h"
#include <QStringList>
#include <QUrl>

namespace condcli {

namespace {

// col LIKE '%text%' for each column, joined by OR.
QString terminoTexto(const QString& texto, std::initializer_list<const char*> columnas)
{
    const QString patron = bd::Contiene(texto.trimmed());
    QStringList t;
    for (const char* c : columnas) t << QString::fromLatin1(c) + " like " + patron;
    return t.join(" OR ");
}

void agregarTexto(QStringList& terminos, const QString& texto, std::initializer_list<const char*> columnas)
{
    if (!texto.isEmpty()) terminos << terminoTexto(texto, columnas);
}

void agregarCodigo(QStringList& terminos, const std::optional<int>& codigo, const char* columna)
{
    if (codigo) terminos << QString::fromLatin1(columna) + " = " + QString::number(*codigo);
}

QString unir(const QStringList& terminos)
{
    QString c;
    for (const QString& t : terminos) c += (c.isEmpty() ? "(" : " AND (") + t + ")";
    return c;
}

} // namespace

QString CondicionConsulta(const FiltroConsulta& f)
{
    QStringList t;
    agregarTexto(t, f.Nombre, {"Cli_Nombre", "Cli_FacNombre", "Cli_Licencia"});
    if (f.Codigo) t << "Cli_Cod = " + QString::number(*f.Codigo);
    agregarTexto(t, f.Domicilio, {"Cli_Domicilio", "Cli_FacDomicilio"});
    agregarTexto(t, f.Localidad, {"Cli_Localidad", "Cli_FacLocalidad"});
    agregarTexto(t, f.Telefono, {"Cli_Tel", "Cli_Fax", "Cli_Celular"});
    agregarTexto(t, f.Email, {"Cli_Email", "Cli_EmailFac"});
    agregarTexto(t, f.NroTarjeta, {"Cli_NroTarjeta"});
    agregarTexto(t, f.CUIT, {"Cli_CUIT"});
    agregarTexto(t, f.Interfaces, {"Cli_Interfaces"});
    agregarCodigo(t, f.Iva, "Cli_TipoIva");
    if (f.Prov) t << QString("Cli_Prov = %1 OR Cli_FacProv = %1").arg(*f.Prov);
    agregarCodigo(t, f.Estado, "Cli_Estado");
    agregarCodigo(t, f.Vendedor, "Cli_Vendedor");
    agregarCodigo(t, f.Imputacion, "Cli_Imputacion");
    agregarCodigo(t, f.Zona, "Cli_Zona");
    agregarCodigo(t, f.Tarjeta, "Cli_Tarjeta");
    agregarCodigo(t, f.CondiPago, "Cli_CondiPago");
    agregarCodigo(t, f.Version, "Cli_Version");
    agregarCodigo(t, f.Despacho, "Cli_Despacho");
    agregarCodigo(t, f.Empresa, "Cli_Empresa");
    return unir(t);
}

namespace {

// A text shorter than a trigram: no trigram index serves it.
bool corto(const QString& texto) { return texto.toUcs4().size() < 3; }

// LIKE over the three names as they are. citext's LIKE is ILIKE over the text (PostgreSQL): the
// same comparison, in the form the trigram indexes on the names as text serve.
QString comoTexto(const QString& texto, bd::Motor motor)
{
    const QString p = bd::Contiene(texto);
    if (motor == bd::Motor::PostgreSQL)
        return "(Cli_Nombre::text ILIKE " + p + " OR Cli_FacNombre::text ILIKE " + p + " OR Cli_Licencia::text ILIKE " + p
               + ")";
    return "(Cli_Nombre LIKE " + p + " OR Cli_FacNombre LIKE " + p + " OR Cli_Licencia LIKE " + p + ")";
}

// A short text is looked for in the names lowered beforehand, one a line: the same customers as
// LIKE without lowering each of them. Nothing typed on one line spans two of them; an empty
// text (which finds every name) keeps the plain form.
bool enMinusculas(const QString& texto) { return corto(texto) && !texto.isEmpty() && !texto.contains(u'\n'); }

// The condition on Clientes_Minusculas for such a text: the text lowered as the names were,
// found byte by byte (SQLite's LIKE is the program's, slower than instr).
// With `letras`, a short text is first looked up among the letters and pairs of letters of the
// names (PostgreSQL), which finds a rare one at once; without, each name is only compared,
// which costs less on a few thousand names than making their letters.
QString comoMinusculas(const QString& texto, bd::Motor motor, bool letras = true)
{
    if (motor != bd::Motor::PostgreSQL) return "instr(Texto, lower(" + bd::Texto(texto) + ")) > 0";
    const QString como = "Texto LIKE minusculas_nombre(" + bd::Texto("%" + bd::EscaparLike(texto) + "%") + ") ESCAPE '!'";
    if (!letras || !corto(texto)) return como;
    // Lowering may lengthen the text (some capitals lower to two letters): then nothing is
    // looked up, the first comparison being true, and the planner drops the constant part.
    const QString minusculas = "minusculas_nombre(" + bd::Texto(texto) + ")";
    return "(length(" + minusculas + ") > 2 OR letras_nombre(Texto) @> ARRAY[" + minusculas + "]) AND " + como;
}

// SQLite: the customers whose lowered names hold a short text, through the letters and pairs
// of letters of those names (each one a word, in hexadecimal). Lowering keeps the number of
// characters there, so the text lowered is one of those words. The lowered names still decide.
QString conLetras(const QString& texto)
{
    return "SELECT rowid FROM Clientes_Letras WHERE Clientes_Letras MATCH '\"' || hex(lower(" + bd::Texto(texto)
           + ")) || '\"'";
}

} // namespace

QString CondicionNombres(const QString& texto, bd::Motor motor)
{
    if (enMinusculas(texto))
        return "Cli_Cod IN (SELECT Cli_Cod FROM Clientes_Minusculas WHERE " + comoMinusculas(texto, motor) + ")";
    if (motor == bd::Motor::PostgreSQL || corto(texto)) return comoTexto(texto, motor);
    // the trigram table narrows the rows, and LIKE still decides each one
    QString frase = texto;
    frase.replace('"', "\"\"");
    return "(Cli_Cod IN (SELECT rowid FROM Clientes_Busqueda WHERE Clientes_Busqueda MATCH lower("
           + bd::Texto('"' + frase + '"') + ")) AND " + comoTexto(texto, motor) + ")";
}

namespace {

// The rows after `despues` in the order of the name search, as a condition and an order.
std::pair<QString, QString> tramoNombres(const PosicionNombres& despues)
{
    if (despues.sinNombre)
        return {"Cli_Nombre IS NULL" + (despues.hay ? " AND Cli_Cod > " + QString::number(despues.cod) : QString()), "Cli_Cod"};
    QString donde = "Cli_Nombre IS NOT NULL";
    if (despues.hay) {
        const QString n = bd::Texto(despues.nombre);
        // the first comparison alone lets the index start at the name
        donde += " AND Cli_Nombre >= " + n + " AND (Cli_Nombre > " + n + " OR Cli_Cod > " + QString::number(despues.cod) + ")";
    }
    return {donde, "Cli_Nombre, Cli_Cod"};
}

const char* const COLUMNAS_PAGINA = "Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Licencia";

// SQLite: how many customers hold a short text by the letters of their names, counted up to
// `tope` (counting stops there); -1 when the count fails.
qint64 conLetrasHasta(bd::Conexion& c, const QString& texto, qint64 tope)
{
    bd::RS rs = c.consultar("SELECT COUNT(*) AS n FROM (" + conLetras(texto) + " LIMIT " + QString::number(tope) + ")");
    if (!rs) return -1;
    rs->MoveFirst();
    return rs->campo("n").largo();
}

// SQLite: the page of a short text among the customers the letters of the names give.
bd::RS paginaConLetras(bd::Conexion& c, const QString& texto, const QString& donde, const QString& orden, int filas)
{
    const QString limite = " LIMIT " + QString::number(filas);
    return c.consultar(QString("SELECT ") + COLUMNAS_PAGINA + " FROM Clientes WHERE Cli_Cod IN (SELECT Cli_Cod FROM "
                       + "Clientes_Minusculas WHERE Cli_Cod IN (" + conLetras(texto) + ") AND " + donde + " AND "
                       + comoMinusculas(texto, bd::Motor::SQLite) + " ORDER BY " + orden + limite + ") ORDER BY " + orden + limite);
}
} // namespace

QString PaginaNombres(const QString& texto, bd::Motor motor, const PosicionNombres& despues, int filas)
{
    const auto [donde, orden] = tramoNombres(despues);
    return QString("SELECT ") + COLUMNAS_PAGINA + " FROM Clientes WHERE " + donde + " AND " + CondicionNombres(texto, motor)
           + " ORDER BY " + orden + " LIMIT " + QString::number(filas);
}

bd::RS LeerPaginaNombres(bd::Conexion& c, const QString& texto, const PosicionNombres& despues, int filas, int tramo)
{
    const bd::Motor motor = c.motor();
    const bool pg = motor == bd::Motor::PostgreSQL;
    // SQLite walks the names in order and looks each one up in its trigram table
    if (!pg && !enMinusculas(texto)) return c.consultar(PaginaNombres(texto, motor, despues, filas));
    // The database cannot tell where in the name order the matches lie: walking the names in
    // order finds a common text at once, but reads half the table for one whose matches all
    // sort late ("gonzál" after every "Gómez"), and the trigram indexes (or the lowered names)
    // find a rare text at once but read every match of a common one. So the next few thousand
    // names are looked at first, and only when they hold less than a page are all the matches
    // read and sorted.
    const auto [donde, orden] = tramoNombres(despues);
    const QString limite = " LIMIT " + QString::number(filas);
    // SQLite: the customers without a name are few, and its index on the name gives them
    if (!pg && despues.sinNombre)
        return c.consultar(QString("SELECT ") + COLUMNAS_PAGINA + " FROM Clientes WHERE " + donde + " AND "
                           + comoTexto(texto, motor) + " ORDER BY " + orden + limite);
    // SQLite: the letters of the names tell at once how many customers hold a short text.
    // Reading their lowered names one by one costs about what walking as many names costs. So a
    // text that fewer than half a walk's worth hold is read through them at once, as the walk
    // would likely end without a page; one that more hold is walked first, and only what more
    // than three walks' worth hold is looked for in every lowered name. Counting stops at each
    // bound, so a common text costs no count of its holders.
    if (!pg) {
        const qint64 pocos = conLetrasHasta(c, texto, tramo / 2);
        if (pocos < 0) return nullptr;
        if (pocos < tramo / 2) return paginaConLetras(c, texto, donde, orden, filas);
    }
    bd::RS rs;
    if (pg) {
        // PostgreSQL: the names are walked in the lowered names' own index, which holds the
        // code, the name and the three names lowered: no customer is read, and none lowered,
        // until the page's rows are known. A name costs there a fraction of what reading its
        // customer did, so five times as many are looked at. A text holding a line break is
        // looked for in the names themselves: the lowered ones are joined by line breaks.
        if (!despues.sinNombre && !texto.isEmpty() && !texto.contains(u'\n'))
            rs = c.consultar(QString("SELECT ") + COLUMNAS_PAGINA + " FROM Clientes WHERE Cli_Cod IN (SELECT Cli_Cod FROM "
                             + "(SELECT Cli_Cod, Cli_Nombre, Texto FROM Clientes_Minusculas WHERE " + donde + " ORDER BY " + orden
                             + " LIMIT " + QString::number(qint64(tramo) * 5) + ") AS tramo WHERE " + comoMinusculas(texto, motor, false)
                             + " ORDER BY " + orden + limite + ") ORDER BY " + orden + limite);
        else
            rs = c.consultar(QString("SELECT * FROM (SELECT ") + COLUMNAS_PAGINA + " FROM Clientes WHERE " + donde + " ORDER BY "
                             + orden + " LIMIT " + QString::number(tramo) + ") AS tramo WHERE " + comoTexto(texto, motor)
                             + " ORDER BY " + orden + limite);
        if (!rs || rs->RecordCount() >= filas) return rs;
    } else {
        // SQLite would read all of them to sort them again: the last of them, found in the
        // index, bounds the walk instead; when fewer are left, the walk reads them all
        bd::RS ultimo = c.consultar("SELECT Cli_Nombre, Cli_Cod FROM Clientes WHERE " + donde + " ORDER BY " + orden
                                    + " LIMIT 1 OFFSET " + QString::number(tramo - 1));
        if (!ultimo) return ultimo;
        QString hasta;
        if (ultimo->RecordCount() > 0) {
            ultimo->MoveFirst();
            const QString n = bd::Texto(ultimo->campo("Cli_Nombre").texto());
            hasta = " AND (Cli_Nombre < " + n + " OR Cli_Nombre = " + n + " AND Cli_Cod <= "
                    + QString::number(ultimo->campo("Cli_Cod").entero()) + ")";
        }
        rs = c.consultar(QString("SELECT ") + COLUMNAS_PAGINA + " FROM Clientes WHERE " + donde + hasta + " AND "
                         + comoTexto(texto, motor) + " ORDER BY " + orden + limite);
        if (!rs || rs->RecordCount() >= filas || hasta.isEmpty()) return rs;
    }
    // Every match is read now. On a server whose cores are all busy, parallel workers wait for
    // a core each and the leader for them: one process alone answers sooner, and takes no core
    // from the other users.
    if (pg) c.ejecutar("SET max_parallel_workers_per_gather = 0");
    // The lowered names carry the code and the name too: the matches of a short text are found,
    // ordered and cut to the page there, and only the page's customers are read. The customers
    // without a name are found through the index on the name, and their lowered names by code.
    if (enMinusculas(texto) && !despues.sinNombre && pg) {
        // all the matches first, through the letters of the names, then their order: walking
        // the names in order would make the letters of every name it passes
        rs = c.consultar("WITH hallados AS MATERIALIZED (SELECT Cli_Cod, Cli_Nombre FROM Clientes_Minusculas WHERE " + donde
                         + " AND " + comoMinusculas(texto, motor) + ") SELECT " + COLUMNAS_PAGINA
                         + " FROM Clientes WHERE Cli_Cod IN (SELECT Cli_Cod FROM hallados ORDER BY " + orden + limite + ") ORDER BY "
                         + orden + limite);
    } else if (enMinusculas(texto) && !despues.sinNombre) {
        // SQLite: through the letters of the names while they give few enough to read one by
        // one, else in every lowered name
        const qint64 tope = qint64(tramo) * 3;
        const qint64 tienen = conLetrasHasta(c, texto, tope);
        if (tienen < 0)
            rs = nullptr;
        else if (tienen < tope)
            rs = paginaConLetras(c, texto, donde, orden, filas);
        else
            rs = c.consultar(QString("SELECT ") + COLUMNAS_PAGINA + " FROM Clientes WHERE Cli_Cod IN (SELECT Cli_Cod FROM "
                             + "Clientes_Minusculas WHERE " + donde + " AND " + comoMinusculas(texto, motor) + " ORDER BY "
                             + orden + limite + ") ORDER BY " + orden + limite);
    } else {
        // The planner prices LIKE over a name as cheap as comparing two numbers and reads the
        // whole table for a text that a few thousand customers hold; the trigram indexes find
        // them ten times sooner. A text shorter than a trigram has nothing for them to look up.
        const bool porIndice = !corto(texto);
        if (porIndice) c.ejecutar("SET enable_seqscan = off");
        rs = c.consultar(QString("WITH hallados AS MATERIALIZED (SELECT ") + COLUMNAS_PAGINA + " FROM Clientes WHERE " + donde
                         + " AND " + CondicionNombres(texto, motor) + ") SELECT * FROM hallados ORDER BY " + orden + limite);
        if (porIndice) c.ejecutar("RESET enable_seqscan");
    }
    if (pg) c.ejecutar("RESET max_parallel_workers_per_gather");
    return rs;
}

QString CondicionLista(const FiltroLista& f)
{
    QStringList t;
    agregarTexto(t, f.Nombre, {"Cli_Nombre", "Cli_FacNombre", "Cli_Licencia"});
    agregarTexto(t, f.Domicilio, {"Cli_Domicilio", "Cli_FacDomicilio"});
    agregarTexto(t, f.Telefono, {"Cli_Tel", "Cli_Fax", "Cli_Celular"});
    if (f.Codigo) {
        static const char* const comparaciones[] = {"= ", ">= ", "<= "};
        t << QString("Cli_Cod ") + comparaciones[f.ComparaCodigo] + QString::number(*f.Codigo);
    }
    agregarCodigo(t, f.Vendedor, "Cli_Vendedor");
    agregarCodigo(t, f.Estado, "Cli_Estado");
    agregarCodigo(t, f.Empresa, "Cli_Empresa");
    QString c = unir(t);

    // served by a billing line: being only the billed family does not count here
    QString abono;
    if (f.TipoAbono == FiltroLista::Abonados)
        abono = "(Select Count(Pre_Id) From Prefacturas Where Pre_Cliente = Cli_Cod) > 0 ";
    else if (f.TipoAbono == FiltroLista::NoAbonados)
        abono = "(Select Count(Pre_Id) From Prefacturas Where Pre_Cliente = Cli_Cod)  = 0 ";
    if (!abono.isEmpty()) c = c.isEmpty() ? abono : c + " AND " + abono;
    return c;
}

std::optional<qint64> CodigoTecleado(const QString& texto, bool* ok)
{
    const QString t = texto.trimmed();
    *ok = true;
    if (t.isEmpty()) return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9') { *ok = false; return std::nullopt; }
    const qint64 n = t.toLongLong(ok);
    if (!*ok) return std::nullopt;
    return n;
}

QString texto(const bd::Recordset& rs, const char* campo) { return rs.campo(campo).texto(); }

QString check(const bd::Recordset& rs, const char* campo) { return rs.campo(campo).booleano() ? "1" : "0"; }

QString fecha(const bd::Recordset& rs, const char* campo)
{
    const bd::Valor v = rs.campo(campo);
    if (v.esNulo()) return {};
    const QDateTime d = v.fechaHora();
    return d.isValid() ? d.toString("dd/MM/yyyy") : v.texto();
}

QString fechaHora(const bd::Recordset& rs, const char* campo)
{
    const bd::Valor v = rs.campo(campo);
    if (v.esNulo()) return {};
    const QDateTime d = v.fechaHora();
    if (!d.isValid()) return v.texto();
    return d.time() == QTime(0, 0) ? d.toString("dd/MM/yyyy") : d.toString("dd/MM/yyyy HH:mm:ss");
}

QString FilaLista(const QStringList& celdas)
{
    QStringList l;
    for (QString c : celdas) l << c.replace(u'\t', u' ');
    return l.join(u'\t');
}

QString UrlCorreo(const QString& direccion)
{
    return "mailto:" + QString::fromLatin1(QUrl::toPercentEncoding(direccion.trimmed(), "@"));
}

} // namespace condcli
