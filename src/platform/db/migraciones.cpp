#include "platform/db/migraciones.h"
#include "platform/db/sqltexto.h"
#include "platform/db/versionesquema.h"
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace bd {

namespace {
struct Mig { QString descripcion; QString sql; };
std::map<int, Mig>& registro()
{
    static std::map<int, Mig> r;
    return r;
}

QStringList sentencias(const QString& sql)
{
    QStringList out;
    QString actual;
    for (const QString& linea : sql.split('\n')) {
        actual += linea + '\n';
        if (linea.trimmed().endsWith(';')) {
            QString s = actual.trimmed();
            s.chop(1);
            if (!s.trimmed().isEmpty()) out << s;
            actual.clear();
        }
    }
    if (!actual.trimmed().isEmpty()) out << actual.trimmed();
    return out;
}
} // namespace

bool registrarMigracion(int numero, const char* descripcion, const char* sql)
{
    auto& r = registro();
    Q_ASSERT_X(r.find(numero) == r.end(), "registrarMigracion", "número de migración repetido");
    r[numero] = {QString::fromUtf8(descripcion), QString::fromUtf8(sql)};
    return true;
}

QString traducirDDL(const QString& sql, Motor m)
{
    const bool pg = m == Motor::PostgreSQL;
    QString s = sql;
    s.replace("{ID}", pg ? "SERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT");
    s.replace("{TEXTO}", pg ? "citext" : "TEXT COLLATE CITEXT");
    s.replace("{MONEDA}", "NUMERIC(19,4)");
    s.replace("{FECHA}", pg ? "TIMESTAMP" : "TEXT");
    s.replace("{FLAG}", "SMALLINT");
    s.replace("{DOBLE}", pg ? "DOUBLE PRECISION" : "REAL");
    s.replace("{BLOB}", pg ? "BYTEA" : "BLOB");
    return s;
}

QList<int> migracionesAplicadas(Conexion& c)
{
    QList<int> out;
    RS rs = c.consultar("SELECT Numero FROM qel_migraciones ORDER BY Numero");
    if (!rs) return out;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) out << rs->campo(0).entero();
    return out;
}

QList<Migracion> migracionesRegistradas()
{
    QList<Migracion> out;
    for (const auto& [numero, mig] : registro()) out << Migracion{numero, mig.descripcion, mig.sql};
    return out;
}

const QSet<int>& numerosRegistrados()
{
    // the registry is complete once main runs: every one registers at static initialisation
    static const QSet<int> numeros = [] {
        QSet<int> n;
        for (const auto& par : registro()) n.insert(par.first);
        return n;
    }();
    return numeros;
}

namespace {

constexpr int CLAVE_BLOQUEO = 424242;   // PostgreSQL advisory lock of the schema upgrade

// 1 when the version table exists, 0 when not, -1 when the database could not be read.
int hayTablaVersiones(Conexion& c)
{
    bool ok = false;
    QVariant v = c.motor() == Motor::PostgreSQL
        ? c.valor("SELECT COUNT(*) FROM pg_catalog.pg_class WHERE oid = to_regclass('qel_migraciones')", {}, &ok)
        : c.valor("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'qel_migraciones' COLLATE NOCASE", {}, &ok);
    if (!ok) return -1;
    return v.toLongLong() > 0 ? 1 : 0;
}

// Tables of the database outside the engine's own system catalogs; -1 when unreadable.
qint64 tablasPropias(Conexion& c)
{
    bool ok = false;
    QVariant v = c.motor() == Motor::PostgreSQL
        ? c.valor("SELECT COUNT(*) FROM pg_catalog.pg_tables WHERE schemaname NOT IN ('pg_catalog', 'information_schema')", {}, &ok)
        : c.valor("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'", {}, &ok);
    return ok ? v.toLongLong() : -1;
}

// The numbers recorded; false when the record is unreadable.
bool hechas(Conexion& c, bool hayTabla, QList<int>* numeros)
{
    numeros->clear();
    if (!hayTabla) return true;
    RS rs = c.consultar("SELECT Numero FROM qel_migraciones ORDER BY Numero");
    if (!rs) return false;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) *numeros << rs->campo(0).entero();
    return true;
}

// The set's migrations the database has not recorded, and the recorded ones the set lacks (a
// newer program's); false when the record is unreadable.
bool pendientes(Conexion& c, const QList<Migracion>& conjunto, bool hayTabla, QList<Migracion>* faltan,
                QList<int>* desconocidas)
{
    faltan->clear();
    desconocidas->clear();
    QList<int> registradas;
    if (!hechas(c, hayTabla, &registradas)) return false;
    QSet<int> delConjunto;
    for (const Migracion& m : conjunto) {
        delConjunto.insert(m.numero);
        if (!registradas.contains(m.numero)) *faltan << m;
    }
    for (int n : registradas)
        if (!delConjunto.contains(n)) *desconocidas << n;
    std::sort(faltan->begin(), faltan->end(), [](const Migracion& a, const Migracion& b) { return a.numero < b.numero; });
    return true;
}

// The workstations (their names, as their sessions give them) inside a transaction on this
// database now, apart from this session; empty when the server does not show them.
QString estacionesEnTransaccion(Conexion& c)
{
    return c.valor("SELECT string_agg(DISTINCT COALESCE(NULLIF(application_name, ''), host(client_addr), 'sin nombre'), ', ') "
                   "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
                   "AND xact_start IS NOT NULL AND backend_type = 'client backend'")
        .toString();
}

// Marks the run on c as the program's own upgrade while it lasts.
struct Migrando {
    Conexion& c;
    explicit Migrando(Conexion& c) : c(c) { versionMigrando(c, true); }
    ~Migrando() { versionMigrando(c, false); }
};

// A name as PostgreSQL reads it in a statement to be copied: bare when it already reads so,
// else in double quotes.
QString identificador(QString nombre)
{
    if (QRegularExpression("^[a-z_][a-z0-9_]*$").match(nombre).hasMatch()) return nombre;
    return '"' + nombre.replace('"', "\"\"") + '"';
}

// The role the session logged in as (the login line may be empty and the server pick it).
QString rolDeLaSesion(Conexion& c)
{
    bool ok = false;
    const QString rol = c.valor("SELECT current_user", {}, &ok).toString();
    return ok && !rol.isEmpty() ? rol : c.datos().usuario.trimmed();
}

} // namespace

bool aplicarMigraciones(Conexion& c, QString* error)
{
    return aplicarMigraciones(c, migracionesRegistradas(), error);
}

bool migracionesDesconocidas(Conexion& c, const QSet<int>& conocidas, QList<int>* desconocidas)
{
    desconocidas->clear();
    const int tabla = hayTablaVersiones(c);
    QList<int> numeros;
    if (tabla < 0 || !hechas(c, tabla == 1, &numeros)) return false;
    for (int n : numeros)
        if (!conocidas.contains(n)) *desconocidas << n;
    return true;
}

bool aplicarMigraciones(Conexion& c, const QList<Migracion>& conjunto, QString* error)
{
    const Migrando migrando(c);
    auto falla = [&](const QString& que, bool conDetalle = true) {
        QString detalle = c.error().descripcion;
        if (c.enTransaccion()) c.deshacer();
        if (error) *error = conDetalle && !detalle.isEmpty() ? que + ": " + detalle : que;
        return false;
    };
    const bool pg = c.motor() == Motor::PostgreSQL;
    // PostgreSQL refused a statement for lack of rights (insufficient_privilege): nothing
    // about the connection is wrong; the server's administrator gives them, and the box says
    // how. Since version 15 only a database's owner may create in it.
    auto sinDerechos = [&] {
        if (!pg || c.error().numero != 42501) return false;
        const QString detalle = c.error().descripcion;
        c.deshacer();
        const QString rol = rolDeLaSesion(c);
        if (error)
            *error = "El usuario \"" + rol + "\" no puede crear las tablas del sistema en la base de datos \""
                     + c.datos().catalogo + "\": PostgreSQL (desde la versión 15) solo deja crear en una base de datos a "
                     "su dueño, salvo permiso aparte. No se modificó nada. El administrador del servidor se la entrega, "
                     "como superusuario (en el servidor: su - postgres -c psql), con\nALTER DATABASE "
                     + identificador(c.datos().catalogo) + " OWNER TO " + identificador(rol) + ";\nHecho eso, pulse Reintentar."
                     "\nDetalle: " + detalle;
        return true;
    };
    // a statement of the first build that failed
    auto fallaAlCrear = [&](const QString& que) { return sinDerechos() ? false : falla(que); };

    // Nothing to upgrade, the usual start: two reads and no lock.
    int tabla = hayTablaVersiones(c);
    if (tabla < 0) return falla("No se pudo leer la versión del esquema de la base de datos");
    if (tabla == 0) {
        // A database with tables of its own and no version record belongs to another program:
        // it is left exactly as it was.
        qint64 propias = tablasPropias(c);
        if (propias < 0) return falla("No se pudo leer la versión del esquema de la base de datos");
        if (propias > 0) {
            const QString cual = pg ? "La base de datos \"" + c.datos().catalogo + "\"" : "El archivo \"" + c.datos().archivo + "\"";
            return falla(cual + " no es una base de datos de este sistema: tiene tablas propias y ningún registro de "
                         "versiones del esquema. No se modificó nada; revise la configuración de la base de datos.", false);
        }
    }
    if (!pg) {
        // Persists in the file: set once, on a file known to be ours.
        bool ok = false;
        QVariant modo = c.valor("PRAGMA journal_mode", {}, &ok);
        if (ok && modo.toString().compare("wal", Qt::CaseInsensitive) != 0) c.ejecutar("PRAGMA journal_mode=WAL");
    }
    QList<Migracion> faltan;
    QList<int> desconocidas;
    auto masNueva = [&] { return falla(textoBaseMasNueva(desconocidas) + " No se modificó nada.", false); };
    if (!pendientes(c, conjunto, tabla == 1, &faltan, &desconocidas))
        return falla("No se pudo leer la versión del esquema de la base de datos");
    if (!desconocidas.isEmpty()) return masNueva();
    if (faltan.isEmpty()) return true;

    // An upgrade: one workstation at a time (SQLite: the write lock of BEGIN IMMEDIATE), and
    // what to do is decided again under the lock, since another may have just done it.
    // Waited for a few seconds at most, then said: meanwhile every other workstation's reads of
    // the tables it alters queue behind it (PostgreSQL), and a person waits at the login.
    const QString espera = QString::number(esperaActualizacion());
    // the other one's open transaction, seen as a wait that ran out
    auto ocupada = [](const ErrorBD& e) { return e.numero > 0 && (e.numero & 0xff) == 5; };   // SQLITE_BUSY
    auto vencida = [&] { return pg ? c.estado() == QLatin1String("55P03") : ocupada(c.error()); };
    auto esperaVencida = [&](bool actualizando) {
        if (c.enTransaccion()) c.deshacer();
        QString quien = pg ? estacionesEnTransaccion(c) : QString();
        if (error)
            *error = QString(actualizando ? "Otra estación está actualizando la base de datos en este momento."
                                          : "La actualización de la base de datos espera a otra estación que tiene una "
                                            "transacción abierta sobre sus tablas (una operación de la versión anterior sin "
                                            "terminar).")
                     + (quien.isEmpty() ? QString() : "\nEstaciones con una transacción abierta: " + quien + ".")
                     + "\nNo se modificó nada. Espere a que termine, o cierre el programa en las demás estaciones, y pulse "
                       "Reintentar.";
        return false;
    };
    QString antes;
    if (!pg) {
        antes = c.valor("PRAGMA busy_timeout").toString();
        c.ejecutar("PRAGMA busy_timeout = " + espera);
    }
    const bool empezada = c.iniciarTransaccion();
    if (!pg) {
        // BEGIN IMMEDIATE's error is the one told
        const ErrorBD e = c.error();
        if (!antes.isEmpty()) c.ejecutar("PRAGMA busy_timeout = " + antes);
        if (!empezada && ocupada(e)) return esperaVencida(false);
        if (!empezada && error) *error = "No se pudo iniciar la actualización del esquema: " + e.descripcion;
        if (!empezada) return false;
    }
    if (!empezada) return falla("No se pudo iniciar la actualización del esquema");
    if (pg && !c.ejecutar("SET LOCAL lock_timeout = '" + espera + "ms'")) return falla("No se pudo iniciar la actualización del esquema");
    if (pg && !c.ejecutar("SELECT pg_advisory_xact_lock(" + QString::number(CLAVE_BLOQUEO) + ")"))
        return vencida() ? esperaVencida(true) : falla("No se pudo bloquear el esquema");
    tabla = hayTablaVersiones(c);
    if (tabla < 0 || !pendientes(c, conjunto, tabla == 1, &faltan, &desconocidas))
        return falla("No se pudo leer la versión del esquema de la base de datos");
    if (!desconocidas.isEmpty()) return masNueva();
    if (faltan.isEmpty()) {
        c.deshacer();
        return true;
    }
    if (tabla == 0) {
        if (pg) {
            // citext takes two texts as equal (comparisons, grouping, unique keys) by lowering
            // them with the database's own character type, never a column's collation: on one
            // made with the C locale "Álvarez" and "álvarez" would be two names. And every text
            // the program sorts outside a column of its own (an expression, a union, a server
            // without the Spanish ICU collation) sorts by the database's default collation: on
            // one made with C.UTF-8 "Zoe" comes before "alba" and "Álvarez" after both. A new
            // database is built only where both are as on SQLite.
            bool ok = false;
            const QVariant pliega = c.valor("SELECT lower('ÁÉÍÓÚÜÑ') = 'áéíóúüñ'", {}, &ok);
            if (!ok) return falla("No se pudo leer la configuración regional de la base de datos");
            QString problema;
            if (!pliega.toBool()) {
                problema = "una configuración regional que no distingue las mayúsculas acentuadas de sus minúsculas "
                           "(LC_CTYPE C o sin UTF-8): en ella \"Álvarez\" y \"álvarez\" serían dos nombres";
            } else {
                const QVariant ordena = c.valor("SELECT 'alba' < 'Álvarez' AND 'Álvarez' < 'Ana' AND 'Ana' < 'nora' "
                                                "AND 'nora' < 'Nuñez' AND 'Nuñez' < 'Ñandú' AND 'Ñandú' < 'Zoe'", {}, &ok);
                if (!ok) return falla("No se pudo leer la configuración regional de la base de datos");
                if (!ordena.toBool())
                    problema = "una intercalación que no ordena los nombres en castellano (LOCALE 'C.UTF-8' u otra "
                               "que no es la española): en ella las listas saldrían en otro orden que \"alba, Álvarez, "
                               "Ana, nora, Nuñez, Ñandú, Zoe\"";
            }
            if (!problema.isEmpty()) {
                // it has no table (see above): dropped and made again, owned by the program's
                // role, which then may build in it
                const QString base = identificador(c.datos().catalogo);
                return falla("La base de datos \"" + c.datos().catalogo + "\" se creó con " + problema + ". No se "
                             "modificó nada. Está vacía: el administrador del servidor, como superusuario (en el "
                             "servidor: su - postgres -c psql), la borra y la crea de nuevo con\nDROP DATABASE " + base
                             + ";\nCREATE DATABASE " + base + " OWNER " + identificador(rolDeLaSesion(c))
                             + " TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'es-AR';\n(En un servidor "
                             "sin ICU: LOCALE 'es_AR.UTF-8' en lugar de LOCALE_PROVIDER icu ICU_LOCALE 'es-AR', generada "
                             "antes esa configuración regional en el servidor.)\nHecho eso, pulse Reintentar.", false);
            }
        }
        if (pg && !c.ejecutar("CREATE EXTENSION IF NOT EXISTS citext"))
            return fallaAlCrear("No se pudo crear la extensión citext");
        if (!c.ejecutar(traducirDDL("CREATE TABLE qel_migraciones (Numero INTEGER PRIMARY KEY, "
                                    "Descripcion {TEXTO}, Aplicada {FECHA})", c.motor())))
            return fallaAlCrear("No se pudo crear la tabla de versiones del esquema");
    }
    for (const Migracion& mig : faltan) {
        for (const QString& s : sentencias(traducirDDL(mig.sql, c.motor()))) {
            QString t = s.trimmed();
            if (t.startsWith("--pg ")) { if (!pg) continue; t = t.mid(5); }
            else if (t.startsWith("--sqlite ")) { if (pg) continue; t = t.mid(9); }
            if (!c.ejecutar(t)) {
                if (vencida()) return esperaVencida(false);
                const QString que = QString("Error en la actualización %1 (%2)").arg(mig.numero).arg(mig.descripcion);
                return tabla == 0 ? fallaAlCrear(que) : falla(que);
            }
        }
        // not a prepared statement: one that outlives a rolled-back run may point at types
        // that run created (PostgreSQL's citext) and are gone
        if (!c.ejecutar("INSERT INTO qel_migraciones (Numero, Descripcion, Aplicada) VALUES (" + QString::number(mig.numero)
                        + ", " + Texto(mig.descripcion) + ", " + FechaHora(QDateTime::currentDateTime()) + ")"))
            return falla("No se pudo registrar la actualización del esquema");
    }
    // the other workstations learn of it: PostgreSQL's notice goes out at the commit, SQLite's
    // mark is read by each write
    if (pg ? !c.ejecutar(QStringLiteral("NOTIFY ") + CANAL_ESQUEMA)
           : !c.ejecutar("PRAGMA user_version = " + QString::number(c.valor("PRAGMA user_version").toLongLong() + 1)))
        return falla("No se pudo registrar la actualización del esquema");
    // the last one recorded tells whether the whole upgrade was stored
    const int ultima = faltan.back().numero;
    if (!c.confirmar([&] { return filaGrabada("SELECT COUNT(*) FROM qel_migraciones WHERE Numero = ?", {pEntero("Numero", ultima)}); }))
        return falla("No se pudo confirmar la actualización del esquema");
    return true;
}

} // namespace bd
