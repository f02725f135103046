#include "platform/db/migraciones.h"
#include <QRegularExpression>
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

bool aplicarMigraciones(Conexion& c, QString* error)
{
    auto falla = [&](const QString& que) {
        if (error) *error = que + ": " + c.error().descripcion;
        if (c.enTransaccion()) c.deshacer();
        return false;
    };
    const bool pg = c.motor() == Motor::PostgreSQL;
    if (pg) {
        if (!c.ejecutar("CREATE EXTENSION IF NOT EXISTS citext")) {
            // another workstation may be creating it right now
            RS rs = c.consultar("SELECT 1 FROM pg_extension WHERE extname = 'citext'");
            if (!rs || rs->RecordCount() == 0) return falla("No se pudo crear la extensión citext");
        }
    }
    if (!c.ejecutar(traducirDDL("CREATE TABLE IF NOT EXISTS qel_migraciones (Numero INTEGER PRIMARY KEY, "
                                "Descripcion {TEXTO}, Aplicada {FECHA})", c.motor()))) {
        // a concurrent first start may have just created it
        if (!c.consultar("SELECT Numero FROM qel_migraciones WHERE 1 = 0"))
            return falla("No se pudo crear la tabla de versiones del esquema");
    }
    if (!c.iniciarTransaccion()) return falla("No se pudo iniciar la actualización del esquema");
    if (pg && !c.ejecutar("SELECT pg_advisory_xact_lock(424242)")) return falla("No se pudo bloquear el esquema");
    QList<int> hechas = migracionesAplicadas(c);
    for (const auto& [numero, mig] : registro()) {
        if (hechas.contains(numero)) continue;
        for (QString s : sentencias(traducirDDL(mig.sql, c.motor()))) {
            QString t = s.trimmed();
            if (t.startsWith("--pg ")) { if (!pg) continue; t = t.mid(5); }
            else if (t.startsWith("--sqlite ")) { if (pg) continue; t = t.mid(9); }
            if (!c.ejecutar(t))
                return falla(QString("Error en la actualización %1 (%2)").arg(numero).arg(mig.descripcion));
        }
        if (!c.ejecutar("INSERT INTO qel_migraciones (Numero, Descripcion, Aplicada) VALUES (?,?,?)",
                        {pEntero("Numero", numero), pTexto("Descripcion", 0, mig.descripcion),
                         pFecha("Aplicada", QDateTime::currentDateTime())}))
            return falla("No se pudo registrar la actualización del esquema");
    }
    if (!c.confirmar()) return falla("No se pudo confirmar la actualización del esquema");
    return true;
}

} // namespace bd
