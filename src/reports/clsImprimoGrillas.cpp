/*
 * Copies a record set into a temporary table that a report can read, and can build such a record
 * set from a grid. AddTabla99 creates the table, then addCampos99 fills it; both work out names
 * and column types afresh, so they need the same record set and column count. Both go through
 * validar, which renews cn_ before it is used. Names of created tables wait in tablas_ until
 * DelTabla or the destructor drops them.
 */
#include "reports/clsImprimoGrillas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "reports/SesionInformes.h"
#include <vector>

namespace {

// What a column holds, read from its values: one kind for all of them, else text.
bd::TipoParam tipoColumna(const bd::Recordset& rs, int columna)
{
    std::optional<bd::TipoParam> tipo;
    for (int f = 0; f < rs.RecordCount(); ++f) {
        const bd::Valor v = rs.en(f, columna);
        if (v.esNulo()) continue;
        bd::TipoParam t;
        switch (v.variant().typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: t = bd::TipoParam::Entero64; break;
        case QMetaType::Double: case QMetaType::Float: t = bd::TipoParam::Doble; break;
        case QMetaType::Bool: t = bd::TipoParam::Booleano; break;
        case QMetaType::QDate: case QMetaType::QDateTime: t = bd::TipoParam::Fecha; break;
        default: return bd::TipoParam::Texto;
        }
        // Integers of different widths count as one kind, but an integer and a double do not: 3
        // and 2.5 make a text column.
        if (tipo && *tipo != t) return bd::TipoParam::Texto;
        tipo = t;
    }
    // No rows, or nulls alone, leave tipo unset and the column becomes text.
    return tipo.value_or(bd::TipoParam::Texto);
}

// Booleans go into SMALLINT, and off PostgreSQL dates are kept as text. Text ignores case through
// the citext type on PostgreSQL; the CITEXT collation of the other branch is not a built-in one,
// so the connection has to know it.
QString tipoSQL(bd::TipoParam t, bd::Motor m)
{
    const bool pg = m == bd::Motor::PostgreSQL;
    switch (t) {
    case bd::TipoParam::Entero64: return "BIGINT";
    case bd::TipoParam::Doble: return "DOUBLE PRECISION";
    case bd::TipoParam::Booleano: return "SMALLINT";
    case bd::TipoParam::Fecha: return pg ? "TIMESTAMP" : "TEXT";
    default: return pg ? "citext" : "TEXT COLLATE CITEXT";
    }
}

QString comillas(const QString& nombre) { return '"' + QString(nombre).replace('"', "\"\"") + '"'; }

// The schema prefix keeps the drop to temporary tables: without it, a permanent table of the same
// name could go when no temporary one exists.
QString borrarTemporal(const QString& tabla, bd::Motor m)
{
    return "DROP TABLE IF EXISTS " + QString(m == bd::Motor::PostgreSQL ? "pg_temp." : "temp.") + tabla;
}

} // namespace

clsImprimoGrillas::clsImprimoGrillas()
{
    sesion_ = &SesionInformes::actual();
    bd::ErrorBD e;
    cn_ = sesion_->conexion(&e);
    if (!cn_) ui::MsgBox(QString::number(e.numero) + "    " + e.descripcion);
}

clsImprimoGrillas::~clsImprimoGrillas()
{
    // a print cut short leaves no table behind on a connection the pool hands to others
    for (const QString& t : std::as_const(tablas_)) sesion_->borrarTemporal(t);
    sesion_->soltar();
}

// Asks the session again on each call instead of keeping the constructor's pointer, so cn_ may
// turn null here and callers test the result.
bd::Conexion* clsImprimoGrillas::conexion()
{
    cn_ = sesion_->conexion();
    return cn_;
}

// Serves both the CREATE and the INSERT, so the two agree on column names: "Imp. Neto %" becomes
// "ImpNeto" in each.
QString clsImprimoGrillas::LimpioNombreCampo(const QString& nombre)
{
    QString r;
    for (QChar c : nombre)
        if (c != '%' && c != ' ' && c != '/' && c != '-' && c != '.') r += c;
    return r;
}

// The order of the checks matters: rs is tested for null before its field count is read. A true
// result means that cn_ is not null and that the table name passed EsNombreSQL, which the callers
// need because they put it unquoted into their SQL.
bool clsImprimoGrillas::validar(const QString& tabla, int columnas, const bd::RS& rs, const QString& titulo)
{
    QString error;
    if (!conexion()) error = "La conexión con la base de datos no está abierta";
    else if (!EsNombreSQL(tabla)) error = "El nombre de tabla \"" + tabla + "\" no es válido.";
    else if (!rs) error = "No hay datos para copiar a " + tabla + ".";
    else if (columnas < 1 || columnas > rs->cantidadCampos())
        error = QString("La tabla %1 pide %2 columnas y los datos tienen %3.").arg(tabla).arg(columnas).arg(rs->cantidadCampos());
    if (error.isEmpty()) return true;
    ui::MsgBox(QString::number(cn_ ? bd::ERR_GENERAL : bd::ERR_CONEXION) + "  " + error,
               titulo.isEmpty() ? ui::vbOKOnly : ui::vbCritical, titulo);
    return false;
}

bool clsImprimoGrillas::AddTabla99(const QString& tabla, int columnas, const bd::RS& rs, long)
{
    if (!validar(tabla, columnas, rs, "Creando Tabla Impre")) return false;
    QStringList cols;
    for (int i = 0; i < columnas; ++i)
        cols << comillas(LimpioNombreCampo(rs->nombreCampo(i))) + " " + tipoSQL(tipoColumna(*rs, i), cn_->motor()) + " NULL";
    // The drop comes first so that a table left by an earlier print under this name does not make
    // the CREATE fail; if the drop fails, the CREATE is not attempted.
    if (!cn_->ejecutar(borrarTemporal(tabla, cn_->motor()))
        || !cn_->ejecutar("CREATE TEMP TABLE " + tabla + " (" + cols.join(", ") + ")")) {
        ui::MsgBox(QString::number(cn_->error().numero) + "  " + cn_->error().descripcion, ui::vbCritical, "Creando Tabla Impre");
        return false;
    }
    // the connection stays with the print until the table is dropped
    sesion_->anotarTemporal(tabla);
    tablas_.insert(tabla.toLower());
    return true;
}

bool clsImprimoGrillas::addCampos99(const QString& tabla, int columnas, const bd::RS& rs, long)
{
    // Reset before the checks, so copiadas() gives 0 and not the previous count when validar
    // refuses.
    copiadas_ = 0;
    if (!validar(tabla, columnas, rs, QString())) return false;
    QStringList nombres, marcas;
    std::vector<bd::TipoParam> tipos;
    for (int i = 0; i < columnas; ++i) {
        nombres << comillas(LimpioNombreCampo(rs->nombreCampo(i)));
        marcas << "?";
        tipos.push_back(tipoColumna(*rs, i));
    }
    const QString sql = "INSERT INTO " + tabla + " (" + nombres.join(",") + ") VALUES (" + marcas.join(",") + ")";
    const int total = rs->RecordCount();
    bool avisado = false;
    QList<bd::Parametro> params;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        params.clear();
        for (int i = 0; i < columnas; ++i) {
            const bd::Valor v = rs->campo(i);
            // The value starts as an invalid QVariant and stays so for a null field, which still
            // carries its column's type.
            bd::Parametro p{nombres[i], tipos[size_t(i)], 0, QVariant()};
            if (!v.esNulo()) {
                switch (p.tipo) {
                case bd::TipoParam::Entero64: p.valor = v.largo(); break;
                case bd::TipoParam::Doble: p.valor = v.doble(); break;
                case bd::TipoParam::Booleano: p.valor = v.booleano(); break;
                case bd::TipoParam::Fecha: p.valor = v.fechaHora(); break;
                default: p.valor = v.texto(); break;
                }
            }
            params << p;
        }
        if (cn_->ejecutar(sql, params)) {
            ++copiadas_;
        } else if (!avisado) {
            // one box for the first failure; the count of the rows left out comes at the end
            avisado = true;
            ui::MsgBox(QString::number(cn_->error().numero) + "  " + cn_->error().descripcion);
        }
    }
    // With 10 rows and 2 failed inserts copiadas_ is 8: the message says 2 of 10 and the result is
    // false, though the 8 copied rows are not taken out.
    if (copiadas_ < total) {
        ui::MsgBox(QString("No se copiaron %1 de las %2 filas a %3: el informe no las mostrará.")
                       .arg(total - copiadas_).arg(total).arg(tabla),
                   ui::vbExclamation);
        return false;
    }
    return true;
}

bool clsImprimoGrillas::DelTabla(const QString& tabla)
{
    if (!conexion() || !EsNombreSQL(tabla)) {
        ui::MsgBox(QString::number(cn_ ? bd::ERR_GENERAL : bd::ERR_CONEXION) + "  "
                       + (cn_ ? "El nombre de tabla \"" + tabla + "\" no es válido." : QString("La conexión con la base de datos no está abierta")),
                   ui::vbCritical, "Creando Tabla Impre");
        return false;
    }
    tablas_.remove(tabla.toLower());
    bd::ErrorBD e;
    if (!sesion_->borrarTemporal(tabla, &e)) {
        ui::MsgBox(QString::number(e.numero) + "  " + e.descripcion, ui::vbCritical, "Creando Tabla Impre");
        return false;
    }
    return true;
}

bd::RS RecordsetDeGrilla(const ui::Grilla& grilla, const QList<int>& tiposColumnas)
{
    QStringList campos;
    QList<int> columnas, tipos;
    for (int c = 0; c < grilla.Cols() && c < tiposColumnas.size(); ++c) {
        const int t = tiposColumnas[c];
        if (t != 2 && t != 3 && t != 4 && t != 5 && t != 6 && t != 7 && t != 8 && t != 11 && t != 17) continue;
        campos << grilla.captionColumna(c);
        // Remembers the grid column behind each field: types 8, 99 and 3 give two fields, read
        // from grid columns 0 and 2.
        columnas << c;
        tipos << t;
    }
    auto rs = std::make_shared<bd::Recordset>(campos);
    rs->reservar(grilla.Rows());
    for (int f = 0; f < grilla.Rows(); ++f) {
        for (int k = 0; k < columnas.size(); ++k) {
            const QString texto = grilla.celda(f, columnas[k]);
            const QString t = texto.trimmed();
            QVariant v;
            if (t.isEmpty() && tipos[k] != 8) {
                // Each cell has to append one value, nulls included, because the record set is
                // filled in sequence; a skipped cell would shift the ones after it.
                rs->agregar(QVariant());
                continue;
            }
            bool ok = false;
            switch (tipos[k]) {
            case 2: case 3: case 17: {
                // Dots are taken as thousands separators: "1.234" reads as 1234, while "12,5"
                // fails and keeps its text.
                const qlonglong n = QString(t).remove('.').toLongLong(&ok);
                if (ok) v = n;
                break;
            }
            case 4: case 5: case 6: {
                const Moneda m = t.contains('$') ? Moneda::leer(t, &ok) : Moneda::desdeTexto(t, &ok);
                if (ok) v = tipos[k] == 6 ? QVariant(m.aTextoSQL()) : QVariant(m.aDouble());
                break;
            }
            case 7: {
                // The first format that fits wins; "5/3/2024" fails those that ask for two digits
                // and is read by the last.
                for (const char* formato : {"dd/MM/yyyy", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "d/M/yyyy"}) {
                    const QDateTime d = QDateTime::fromString(t, formato);
                    if (d.isValid()) { v = d; ok = true; break; }
                }
                break;
            }
            case 11: {
                const QString b = t.toLower();
                if (b == "1" || b == "-1" || b == "sí" || b == "si" || b == "verdadero" || b == "true") { v = true; ok = true; }
                else if (b == "0" || b == "no" || b == "falso" || b == "false") { v = false; ok = true; }
                break;
            }
            default: v = texto; ok = true; break;
            }
            // One unreadable cell stays as text, and that is enough for tipoColumna to make the
            // whole column text.
            rs->agregar(ok ? std::move(v) : QVariant(texto));
        }
    }
    return rs;
}
