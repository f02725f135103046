#include "shell/ClaseDatos.h"
#include "platform/ui/dialogos.h"
#include "shell/globales.h"

ClaseDatos::ClaseDatos(bool nube) : nube_(nube)
{
    cn_ = std::make_unique<bd::Conexion>(nube ? CadenaConexionNube : CadenaConexion);
    if (!cn_->abrir())
        ui::MsgBox(QString::number(cn_->error().numero) + (nube ? "  " : "    ") + cn_->error().descripcion);
}

ClaseDatos::~ClaseDatos() { cn_->cerrar(); }

QString ClaseDatos::textoSelect(const QString& tabla, const QString& condicion, const QString& orden)
{
    QString sql = condicion.trimmed().isEmpty() ? "SELECT * FROM " + tabla + " " : "SELECT * FROM " + tabla + " WHERE " + condicion;
    if (!orden.trimmed().isEmpty()) sql += " ORDER BY " + orden;
    return sql;
}

void ClaseDatos::mostrarError(const QString& sql, marco::Cajas cajas)
{
    const bd::ErrorBD& e = cn_->error();
    if (cajas == marco::Cajas::DosBlancosSinSql) {
        ui::MsgBox(QString::number(e.numero) + "  " + e.descripcion);
        return;
    }
    ui::MsgBox(QString::number(e.numero) + " " + e.descripcion);
    ui::MsgBox(sql);
}

bool ClaseDatos::ejecutarEscritura(const QString& sql, const QList<bd::Parametro>& params, marco::Cajas cajas,
                                   const QString& colClave, qint64* clave)
{
    bool ok = colClave.isEmpty() ? cn_->ejecutar(sql, params) : cn_->insertar(sql, params, colClave, clave);
    if (!ok) mostrarError(sql, cajas);
    return ok;
}

bd::RS ClaseDatos::consultaONada(const QString& sql)
{
    bd::RS rs = cn_->consultar(sql);
    if (!rs || rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    return rs;
}
