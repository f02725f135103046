#include "platform/db/versionesquema.h"
#include "platform/db/migraciones.h"
#include <QRegularExpression>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <atomic>

namespace bd {

namespace {

std::atomic<int> esperaMigracion{ESPERA_ACTUALIZACION_MS};

// SQLite: the file's user_version, which every migration run moves; -1 when unreadable.
qint64 marcaDelArchivo(Conexion& c)
{
    std::unique_ptr<QSqlQuery>& q = c.vistaVersion().leerMarca;
    if (!q) {
        auto nueva = std::make_unique<QSqlQuery>(c.db());
        nueva->setForwardOnly(true);
        if (!nueva->prepare(QStringLiteral("PRAGMA user_version"))) return -1;
        q = std::move(nueva);
    }
    qint64 marca = -1;
    if (q->exec() && q->next()) marca = q->value(0).toLongLong();
    q->finish();
    return marca;
}

// SQLite: the file's data version as the session last saw it, from the library (no statement):
// it moves with each change stored in the file, by this session or another. The session looks
// at the file when it takes its lock, so inside a transaction it is the file's as it stands.
std::optional<quint32> datosDelArchivo(Conexion& c)
{
    sqlite3* b = c.sesionSQLite();
    unsigned int v = 0;
    if (!b || sqlite3_file_control(b, "main", SQLITE_FCNTL_DATA_VERSION, &v) != SQLITE_OK) return std::nullopt;
    return quint32(v);
}

// PostgreSQL: whether another session's migration run notified since the last look. What the
// server sent is read from the socket without waiting; a round trip made since (a BEGIN) has
// brought in whatever came before it, so inside a transaction the socket is not read again.
bool avisoDeEsquema(Conexion& c)
{
    pg_conn* pg = c.sesionPG();
    if (!pg) return false;
    if (!c.enTransaccion()) PQconsumeInput(pg);
    const int propia = PQbackendPID(pg);
    bool hay = false;
    while (PGnotify* n = PQnotifies(pg)) {
        if (n->be_pid != propia && qstrcmp(n->relname, CANAL_ESQUEMA) == 0) hay = true;
        PQfreemem(n);
    }
    return hay;
}

// Reads the record: false when it could not be read (nothing is concluded then).
bool revisarRegistro(Conexion& c)
{
    QList<int> desconocidas;
    if (!migracionesDesconocidas(c, numerosRegistrados(), &desconocidas)) return false;
    if (!desconocidas.isEmpty()) c.vistaVersion().masNueva = true;
    return true;
}

} // namespace

QString textoBaseMasNueva(const QList<int>& desconocidas)
{
    QString t = "La base de datos fue actualizada por una versión más nueva del programa";
    if (!desconocidas.isEmpty()) {
        QStringList numeros;
        for (int n : desconocidas) numeros << QString::number(n);
        t += " (tiene las actualizaciones " + numeros.join(", ") + ", que esta versión no conoce)";
    }
    return t + ". Actualice esta estación a la versión nueva del programa: hasta entonces no puede grabar en la base "
               "de datos.";
}

ErrorBD errorBaseMasNueva() { return {ERR_BASE_MAS_NUEVA, textoBaseMasNueva() + " No se grabó nada."}; }

void versionAlAbrir(Conexion& c)
{
    VistaVersion& v = c.vistaVersion();
    v.masNueva = false;
    v.marca = -1;
    v.enDatos = false;
    v.leerMarca.reset();
    // the signal first, the record after: a run that commits in between is seen at the next write
    if (c.motor() == Motor::PostgreSQL) c.ejecutar(QStringLiteral("LISTEN ") + CANAL_ESQUEMA);
    else v.marca = marcaDelArchivo(c);
    revisarRegistro(c);
}

bool versionPermiteEscribir(Conexion& c)
{
    VistaVersion& v = c.vistaVersion();
    if (v.migrando) {
        v.enDatos = false;
        return true;
    }
    if (v.masNueva) return false;
    if (c.motor() == Motor::SQLite) {
        // under the transaction's lock: while nothing but this session's own commits changed the
        // file since user_version was read, it has not moved (outside one the session has not
        // looked at the file yet, and reads it)
        const std::optional<quint32> datos = c.enTransaccion() ? datosDelArchivo(c) : std::nullopt;
        if (datos && v.enDatos && *datos == v.datos) return true;
        const qint64 marca = marcaDelArchivo(c);
        // kept unchanged when the record cannot be read, so the next write reads it again
        if (marca >= 0 && marca != v.marca && revisarRegistro(c)) v.marca = marca;
        v.enDatos = datos && marca >= 0 && marca == v.marca;
        if (v.enDatos) v.datos = *datos;
    } else if (avisoDeEsquema(c)) {
        revisarRegistro(c);
    }
    return !v.masNueva;
}

void versionConfirmada(Conexion& c)
{
    // the lock was held from the BEGIN's look to this commit: no other program wrote meanwhile
    VistaVersion& v = c.vistaVersion();
    if (!v.enDatos) return;
    const std::optional<quint32> datos = datosDelArchivo(c);
    v.enDatos = datos.has_value();
    if (datos) v.datos = *datos;
}

bool escribeDatos(const QString& sql)
{
    // the statement's first word, past the notes that may open it
    static const QRegularExpression notas(R"(^(\s+|--[^\n]*(\n|$)|/\*.*?\*/)*)",
                                          QRegularExpression::DotMatchesEverythingOption);
    const QStringView t = QStringView(sql).mid(notas.match(sql).capturedLength());
    for (const char* orden : {"UPDATE", "INSERT", "DELETE", "REPLACE", "CREATE", "ALTER", "DROP", "TRUNCATE"})
        if (t.startsWith(QLatin1String(orden), Qt::CaseInsensitive)) return true;
    // a common table expression writes when a write follows it (a read taken for one is refused too)
    static const QRegularExpression escritura(R"(\b(INSERT|UPDATE|DELETE|REPLACE)\b)",
                                              QRegularExpression::CaseInsensitiveOption);
    return t.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive) && escritura.match(t).hasMatch();
}

bool escribeSoloTemporales(Conexion& c, const QString& sql)
{
    static const QRegularExpression notas(R"(^(\s+|--[^\n]*(\n|$)|/\*.*?\*/)*)",
                                          QRegularExpression::DotMatchesEverythingOption);
    const QString t = sql.mid(notas.match(sql).capturedLength());
    static const QRegularExpression crea(R"(^CREATE\s+(LOCAL\s+|GLOBAL\s+)?TEMP(ORARY)?\s+TABLE\b)",
                                         QRegularExpression::CaseInsensitiveOption);
    if (crea.match(t).hasMatch()) return true;
    // the one table the statement writes, as written (a schema before it kept)
    static const QRegularExpression escribe(
        R"re(^(INSERT\s+(OR\s+\w+\s+)?INTO|DELETE\s+FROM|UPDATE(\s+OR\s+\w+)?|DROP\s+TABLE(\s+IF\s+EXISTS)?)\s+((("[^"]+")|\w+)(\.(("[^"]+")|\w+))?))re",
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = escribe.match(t);
    if (!m.hasMatch()) return false;
    const QString tabla = m.captured(5);
    if (!m.captured(8).isEmpty()) {
        // qualified: only the session's own schema of scratch tables
        const QString esquema = m.captured(6).remove(u'"');
        return esquema.compare(QLatin1String(c.motor() == Motor::PostgreSQL ? "pg_temp" : "temp"), Qt::CaseInsensitive) == 0;
    }
    // unqualified, the name is the session's scratch table when it has one of that name (both
    // databases look there first)
    bool ok = false;
    const QVariant v = c.motor() == Motor::PostgreSQL
        ? c.valor("SELECT COUNT(*) FROM pg_catalog.pg_class WHERE oid = to_regclass(?) AND relpersistence = 't'",
                  {pTexto("tabla", 0, tabla)}, &ok)
        : c.valor("SELECT COUNT(*) FROM temp.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                  {pTexto("tabla", 0, QString(tabla).remove(u'"'))}, &ok);
    return ok && v.toLongLong() > 0;
}

void versionMigrando(Conexion& c, bool migrando)
{
    VistaVersion& v = c.vistaVersion();
    v.migrando = migrando;
    // the run's own mark is no news to it
    if (!migrando && c.motor() == Motor::SQLite && c.abierta() && !c.enTransaccion()) v.marca = marcaDelArchivo(c);
}

void fijarEsperaActualizacion(int ms) { esperaMigracion = ms > 0 ? ms : ESPERA_ACTUALIZACION_MS; }
int esperaActualizacion() { return esperaMigracion.load(); }

} // namespace bd
