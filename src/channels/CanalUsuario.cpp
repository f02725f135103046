/*
 * Adds and looks up channel users in two tables with one set of statements. Each derived class
 * supplies its connection and a Forma, and col() puts the prefix before the shared column names.
 * Lookups load a row into the public fields, and addCliQel() writes from those same fields, so the
 * caller fills them first. Id ties the object to the row last loaded or added.
 */
#include "channels/CanalUsuario.h"
#include "channels/clsDvCliQelN.h"
#include "channels/clsQnCliQelN.h"
#include "platform/db/conexion.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"

// ConexionPropia is declared as the first base, so the connection exists before ClaseDatos
// receives it; swapping the bases would break that.
CanalUsuario::CanalUsuario(std::unique_ptr<bd::Conexion> c, const Forma& f)
    : ConexionPropia(std::move(c)), ClaseDatos(conexionPropia()), forma_(f)
{
}

bool CanalUsuario::addCliQel(const QList<int>& reemplazar)
{
    QStringList cols = {col("QelCod"), col("QelNom"), forma_.colUsuario, forma_.colClave, col("Falta"), col("Ualta")};
    if (forma_.periodo) cols << col("FDesde") << col("FHasta");
    // The markers are counted from cols, six or eight with the period, and p has to follow the
    // same order because values are matched by position.
    const QString sql = "INSERT INTO " + QString(forma_.tabla) + " (\r\n " + cols.join("\r\n,") + "\r\n) VALUES (\r\n"
        + QStringList(cols.size(), "?").join(",") + "\r\n)\r\n";
    Falta = reloj::ahora();
    QList<bd::Parametro> p = {bd::pEntero(cols[0], QelCod), bd::pTexto(cols[1], 50, bd::primeros(QelNom, 50)),
                              bd::pTexto(cols[2], 50, bd::primeros(UserQn, 50)),
                              bd::pTexto(cols[3], 50, bd::primeros(PassQn, 50)), bd::pFecha(cols[4], Falta),
                              bd::pTexto(cols[5], 100, bd::primeros(Ualta, 100))};
    if (forma_.periodo) p << bd::pFecha(cols[6], desde_.startOfDay()) << bd::pFecha(cols[7], hasta_.startOfDay());

    bd::Conexion& cn = conexion();
    bd::Transaccion t(cn);
    qint64 clave = 0;
    bool ok = t.ok() && cn.insertar(sql, p, col("ID"), &clave);
    // With {4, 9}, a failed delete of 9 leaves ok false and skips the commit, so neither the
    // delete of 4 nor the insert is confirmed.
    for (int id : reemplazar) {
        if (!ok) break;
        ok = cn.ejecutar("DELETE FROM " + QString(forma_.tabla) + " WHERE " + col("ID") + " = ?", {bd::pEntero(col("ID"), id)});
    }
    // its key comes from a sequence, never given twice: it tells whether the user is stored
    if (ok) ok = t.confirmar([&] { return marco::filaConClave(forma_.tabla, col("ID"), clave); });
    if (!ok && cn.faltoLaBase()) {
        // lost under the save: not stored, or not known, said once as the frame says it
        marco::decirFaltaDeLaBase(cn);
        return false;
    }
    if (!ok) {
        // the statement with its markers: the password never shows; told once the transaction
        // is undone
        marco::decir(QString::number(cn.error().numero) + " " + cn.error().descripcion);
        marco::decir(sql);
        return false;
    }
    // Id changes only after the commit. A failed add keeps the earlier Id, but Falta has already
    // moved to the current time.
    Id = int(clave);
    return true;
}

// rs must stand on a row. Without conPeriodo, desde_ and hasta_ keep whatever an earlier load
// left, which is what happens after get().
void CanalUsuario::cargar(const bd::Recordset& rs, bool conPeriodo)
{
    Id = rs[col("ID")].entero();
    const QDateTime f = rs[col("Falta")].fechaHora();
    Falta = FechaONula(f);
    QelCod = rs[col("QelCod")].entero();
    QelNom = rs[col("QelNom")].texto();
    UserQn = rs[QString(forma_.colUsuario)].texto();
    PassQn = rs[QString(forma_.colClave)].texto();
    Ualta = rs[col("Ualta")].texto();
    if (conPeriodo) {
        desde_ = rs[col("FDesde")].fecha();
        hasta_ = rs[col("FHasta")].fecha();
    }
}

// condicion and orden are SQL fragments without their WHERE and ORDER BY words. Null covers both a
// failed query and an empty result, and the fields are loaded only when exactly one row comes
// back.
bd::RS CanalUsuario::get(const QString& condicion, const QString& orden)
{
    QString sql = "SELECT * FROM " + QString(forma_.tabla) + " \r\n";
    if (!condicion.trimmed().isEmpty()) sql += "WHERE " + condicion + "\r\n";
    if (!orden.trimmed().isEmpty()) sql += "ORDER BY " + orden + "\r\n";
    bd::RS rs = conexion().consultar(sql);
    if (!rs || rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    if (rs->RecordCount() == 1) cargar(*rs, false);
    return rs;
}

// Fields change only on answers 0 and 2. If keys 12 and 30 both match, row 12 is loaded and 2
// returned.
int CanalUsuario::existe(const QString& columna, const bd::Parametro& valor)
{
    // the database's own order: the first row is the lowest key
    bd::RS rs = conexion().consultar("SELECT * FROM " + QString(forma_.tabla) + " \r\nWHERE " + columna + " = ? ORDER BY "
                                         + col("ID"),
                                     {valor});
    if (!rs) return 3;
    if (rs->RecordCount() == 0) return 1;
    rs->MoveFirst();
    cargar(*rs, forma_.periodo);
    return rs->RecordCount() == 1 ? 0 : 2;
}

int CanalUsuario::ExisteCanal(const QString& usuario)
{
    // a row keeps the user as typed: blanks around it make no other user
    return existe("TRIM(" + QString(forma_.colUsuario) + ")", bd::pTexto(forma_.colUsuario, 0, usuario.trimmed()));
}

clsQnCliQelN::clsQnCliQelN()
    : CanalUsuario(canales::AbrirQuenta(), {"QuentaCliQel", "QnCli_", "QnCli_UserQn", "QnCli_PassQn", false})
{
}

bd::RS clsQnCliQelN::getQuentaCliQel(const QString& condicion, const QString& orden) { return get(condicion, orden); }

int clsQnCliQelN::ExisteCliente(int cliente) { return existe("QnCli_QelCod", bd::pEntero("QnCli_QelCod", cliente)); }

// Deletes the row named by Id, so a lookup that loaded it, or an add, has to come first.
bool clsQnCliQelN::deleteCanal()
{
    return conexion().ejecutar("DELETE FROM QuentaCliQel  WHERE QnCli_ID = ?", {bd::pEntero("QnCli_ID", Id)});
}

clsDvCliQelN::clsDvCliQelN()
    : CanalUsuario(canales::AbrirNubeAlternativa(), {"DvCliQel", "DvCli_", "DvCli_User", "DvCli_Pass", true})
{
}

bd::RS clsDvCliQelN::getDvCliQel(const QString& condicion, const QString& orden) { return get(condicion, orden); }
