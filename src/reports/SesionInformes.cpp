/*
 * Holds named SELECTs and at most one connection borrowed from the pool, and reads report rows
 * through them. Both public read methods end in leer, which uses the connection a print already
 * holds or borrows one for the single read. Code that makes a temporary table takes conexion(),
 * lists the table with anotarTemporal and ends with borrarTemporal; while a name is listed, soltar
 * keeps the connection.
 */
#include "reports/SesionInformes.h"
#include "platform/db/pool.h"
#include "platform/informes/informe.h"
#include "shell/globales.h"
#include <QRegularExpression>

namespace {
SesionInformes* instalada = nullptr;

QString borrarTemporalSQL(const QString& tabla, bd::Motor m)
{
    // The schema prefix confines the drop to the session's own temporary table, so a permanent one
    // of the same name is not touched.
    return "DROP TABLE IF EXISTS " + QString(m == bd::Motor::PostgreSQL ? "pg_temp." : "temp.") + tabla;
}
} // namespace

SesionInformes::SesionInformes() = default;

SesionInformes::~SesionInformes() = default;

SesionInformes& SesionInformes::actual()
{
    static SesionInformes propia;
    return instalada ? *instalada : propia;
}

// The pointer is not owned: whoever installs a session must call this with nullptr before
// destroying it, and actual() then falls back to the built-in one.
void SesionInformes::usar(SesionInformes* s) { instalada = s; }

bd::Conexion* SesionInformes::conexion(bd::ErrorBD* error)
{
    if (cn_ && (cn_->cadena() != CadenaConexion || !cn_->abierta())) {
        // its scratch tables went with it (or belong to another database)
        temporales_.clear();
        // The list must be empty by now, or soltar would keep the old connection and the test
        // below would not take a new one.
        soltar();
    }
    if (!cn_) {
        std::unique_ptr<bd::Conexion> cn = bd::pool::tomar(CadenaConexion);
        if (!cn->abierta()) {
            if (error) *error = cn->error();
            return nullptr;
        }
        cn_ = std::move(cn);
    }
    return cn_.get();
}

void SesionInformes::soltar()
{
    if (cn_ && temporales_.isEmpty()) bd::pool::devolver(std::move(cn_));
}

void SesionInformes::anotarTemporal(const QString& tabla)
{
    if (cn_) temporales_.insert(tabla.toLower());
}

bool SesionInformes::borrarTemporal(const QString& tabla, bd::ErrorBD* error)
{
    bool ok = true;
    // Without a connection there is no session table to drop, and the result is true.
    if (cn_) {
        ok = cn_->ejecutar(borrarTemporalSQL(tabla, cn_->motor()));
        if (!ok && error) *error = cn_->error();
        // a drop that failed on a lost session lost the table with it
        if (ok || !cn_->abierta()) temporales_.remove(tabla.toLower());
    }
    // After a failed drop on a live session the table is still listed, so this call leaves the
    // connection held.
    soltar();
    return ok;
}

void SesionInformes::guardarConsulta(const QString& nombre, const QString& select) { consultas_.insert(nombre.toLower(), select); }
void SesionInformes::olvidarConsulta(const QString& nombre) { consultas_.remove(nombre.toLower()); }

std::optional<QString> SesionInformes::consulta(const QString& nombre) const
{
    auto it = consultas_.constFind(nombre.toLower());
    if (it == consultas_.constEnd()) return std::nullopt;
    return *it;
}

bd::RS SesionInformes::leer(const QString& sql, int* numero, QString* descripcion)
{
    // inside a print its connection stays for the print; a read of its own gives it back
    const bool deLaImpresion = bool(cn_);
    bd::ErrorBD e;
    // This call sets cn_, so whether a print already held it had to be noted before.
    bd::Conexion* cn = conexion(&e);
    if (!cn) {
        *numero = e.numero;
        *descripcion = e.descripcion;
        return nullptr;
    }
    bd::RS rs = cn->consultar(sql);
    if (!rs) {
        *numero = informes::ERR_DATOS;
        *descripcion = cn->error().descripcion;
    }
    if (!deLaImpresion) soltar();
    return rs;
}

bd::RS SesionInformes::leerProcedimiento(const QString& nombre, int* numero, QString* descripcion)
{
    const std::optional<QString> select = consulta(nombre);
    if (!select) {
        *numero = informes::ERR_DATOS;
        *descripcion = "No se preparó la consulta " + nombre + " para este informe.";
        return nullptr;
    }
    return leer(*select, numero, descripcion);
}

bd::RS SesionInformes::leerTabla(const QString& tabla, int* numero, QString* descripcion)
{
    // A table name cannot be a bound parameter, so it is checked before it is joined to the SQL. A
    // qualified name such as "temp.x" is refused too, because of its dot.
    if (!EsNombreSQL(tabla)) {
        *numero = informes::ERR_DATOS;
        *descripcion = "El nombre de tabla \"" + tabla + "\" no es válido.";
        return nullptr;
    }
    return leer("SELECT * FROM " + tabla, numero, descripcion);
}

bool EsNombreSQL(const QString& nombre)
{
    static const QRegularExpression re("^[A-Za-z_][A-Za-z0-9_]*$");
    return re.match(nombre).hasMatch();
}
