#include "shell/ClaseDatos.h"
#include "platform/db/pool.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "shell/Todo.h"
#include "shell/cQueryReg.h"
#include "shell/globales.h"

ClaseDatos::ClaseDatos(bool nube) : nube_(nube)
{
    propia_ = bd::pool::tomar(nube ? CadenaConexionNube : CadenaConexion);
    cn_ = propia_.get();
    if (!cn_->abierta())
        ui::MsgBox(QString::number(cn_->error().numero) + (nube ? "  " : "    ") + cn_->error().descripcion);
}

std::unique_ptr<bd::Conexion> marco::abrirConReintento(const QString& cadena, const Reintento& r)
{
    constexpr int intentos = 5;
    for (int intento = 1;; ++intento) {
        std::unique_ptr<bd::Conexion> c = bd::pool::tomar(cadena);
        if (c->abierta()) return c;
        if (intento == intentos) {
            if (c->error().numero != bd::ERR_CONEXION)
                ui::MsgBox(QString::number(c->error().numero) + "    " + c->error().descripcion);
            return c;
        }
        if (intento == 1) {
            // their results do not matter to the open
            CrearDSN(r.dsn, r.servidor, r.dsn);
            cQueryReg reg;
            reg.SetReg("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\MSSQLServer\\Client\\ConnectTo", r.servidor,
                       "DBMSSOCN," + r.servidor + r.puertoAlias, cQueryReg::HKEY_LOCAL_MACHINE, cQueryReg::REG_SZ, true);
        }
        bd::pool::devolver(std::move(c));
        for (int i = 0; i < 4; ++i) ui::DoEvents();
    }
}

ConexionPropia::~ConexionPropia()
{
    if (cnPropia_) bd::pool::devolver(std::move(cnPropia_));
}

ClaseDatos::ClaseDatos(bd::Conexion& prestada) : cn_(&prestada) {}

ClaseDatos::~ClaseDatos()
{
    if (propia_) bd::pool::devolver(std::move(propia_));
}

bool marco::condicionDeClave(const QString& condicion, const QString& clave, qint64* valor)
{
    QStringView c = QStringView(condicion).trimmed();
    if (!c.startsWith(clave, Qt::CaseInsensitive)) return false;
    c = c.mid(clave.size()).trimmed();
    if (!c.startsWith(u'=')) return false;
    c = c.mid(1).trimmed();
    if (c.isEmpty() || c.size() > 18) return false;
    for (int i = 0; i < c.size(); ++i)
        if (!(c[i].isDigit() && c[i].unicode() < 128) && !(i == 0 && c[i] == u'-' && c.size() > 1)) return false;
    bool ok = false;
    *valor = c.toLongLong(&ok);
    return ok;
}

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
                                   const QString& colClave, qint64* clave, bool duplicadaEnSilencio)
{
    bool ok = colClave.isEmpty() ? cn_->ejecutar(sql, params) : cn_->insertar(sql, params, colClave, clave);
    if (!ok && !(duplicadaEnSilencio && cn_->ultimoFueClaveDuplicada())) mostrarError(sql, cajas);
    return ok;
}

bd::RS ClaseDatos::consultaONada(const QString& sql, const QList<bd::Parametro>& params)
{
    bd::RS rs = cn_->consultar(sql, params);
    if (!rs || rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    return rs;
}
