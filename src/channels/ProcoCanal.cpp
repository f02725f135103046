/*
 * Keeps producer codes in two tables with one set of statements, the table and column prefix
 * coming from each derived class. A get() of one row fills the fields and the cargado_ snapshot;
 * after the fields are edited, cambiar() compares them with the snapshot and builds an UPDATE that
 * matches only while the stored columns still hold the loaded values. When a conditional write
 * touches no row, porQueNo() reads the state back to tell why. darDeBaja() marks a row with state
 * 3 and keeps it, while deleteCodigo() removes it.
 */
#include "channels/ProcoCanal.h"
#include "platform/db/conexion.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"

ProcoCanal::ProcoCanal(std::unique_ptr<bd::Conexion> c, const char* tabla, const char* prefijo)
    : ConexionPropia(std::move(c)), ClaseDatos(conexionPropia()), tabla_(tabla), prefijo_(prefijo)
{
}

// For customer 1520 in BvCliQel this gives "BvCli_QelCod=1520 and BvCli_EsOrga!=3 ", ready to pass
// to get() as its condition.
QString ProcoCanal::condicionCliente(int cliente) const
{
    return col("QelCod") + "=" + QString::number(cliente) + " and " + col("EsOrga") + "!=3 ";
}

bool ProcoCanal::agregar()
{
    Falta = reloj::ahora();
    // Clears the change stamp an earlier load may have left in the object, so the new row does not
    // inherit it. The customer, name, code, Ualta and XAlta are the caller's to fill.
    FModi = FechaNula();
    UModi.clear();
    XModi.clear();
    EsOrga = 1;
    const QStringList cols = {col("QelCod"), col("QelNom"), col("Proco"), col("EsOrga"), col("FAlta"),
                              col("UAlta"),  col("XAlta"),  col("FModi"), col("UModi"),  col("XModi")};
    const QString sql = "INSERT INTO " + tabla_ + " (\r\n" + cols.join(",") + "\r\n) VALUES (\r\n?,?,?,?,?,?,?,?,?,?\r\n)";
    const QList<bd::Parametro> p = {
        bd::pEntero(cols[0], QelCod),      bd::pTexto(cols[1], 50, bd::primeros(QelNom, 50)),
        bd::pTexto(cols[2], 20, bd::primeros(Proco, 20)), bd::pEntero(cols[3], EsOrga),
        bd::pFecha(cols[4], Falta),        bd::pTexto(cols[5], 50, bd::primeros(Ualta, 50)),
        bd::pTexto(cols[6], 50, bd::primeros(XAlta, 50)), bd::pFecha(cols[7], FModi),
        bd::pTexto(cols[8], 50, UModi),    bd::pTexto(cols[9], 50, XModi)};
    qint64 clave = 0;
    if (!conexion().insertar(sql, p, col("Id"), &clave)) {
        decirFallo(sql);
        return false;
    }
    Id = int(clave);
    // The snapshot holds the texts as cut for storage. With a 60-character name kept whole here,
    // the next cambiar() would compare it with the 50 stored, see a difference and demand a value
    // the row does not hold.
    cargado_ = Cargado{QelCod, bd::primeros(QelNom, 50), bd::primeros(Proco, 20)};
    return true;
}

// Shows the failure itself, so callers only have to return Fallo. filas receives the number of
// rows written, and zero is not a failure here.
bool ProcoCanal::escribir(const QString& sql, const QList<bd::Parametro>& p, int* filas)
{
    if (!conexion().ejecutar(sql, p, filas)) {
        decirFallo();
        return false;
    }
    return true;
}

bool ProcoCanal::faltoLaBase() { return !conexion().abierta() || conexion().sinSaberSiSeGrabo(); }

void ProcoCanal::decirFallo(const QString& sql)
{
    // Tested first, so a lost database is told in one box and the numbered error and statement are
    // not shown as well.
    if (faltoLaBase()) {
        marco::decirFaltaDeLaBase(conexion());
        return;
    }
    ui::MsgBox(QString::number(conexion().error().numero) + " " + conexion().error().descripcion);
    if (!sql.isEmpty()) ui::MsgBox(sql);
}

// Pass the values as stored, within the column widths: cambiar() compares them with the cut texts
// and puts them in its WHERE.
void ProcoCanal::fijarCargado(int qelCod, const QString& qelNom, const QString& proco)
{
    cargado_ = Cargado{qelCod, qelNom, proco};
}

// siExiste is the answer for a row that is there and not in state 3: cambiar() passes Cambiada.
// The read comes after the write, so it reports the state at that moment, not the one the UPDATE
// met.
ProcoCanal::Escritura ProcoCanal::porQueNo(Escritura siExiste)
{
    bool ok = false;
    const QVariant e = conexion().valor("SELECT " + col("EsOrga") + " FROM " + tabla_ + " WHERE " + col("ID") + " = ?",
                                        {bd::pEntero(col("ID"), Id)}, &ok);
    if (!ok) {
        ui::MsgBox(QString::number(conexion().error().numero) + " " + conexion().error().descripcion);
        return Escritura::Fallo;
    }
    if (e.isNull()) return Escritura::NoExiste;
    return e.toInt() == 3 ? Escritura::DeBaja : siExiste;
}

// Example: loaded code "4410", edited to "4411", customer and name untouched. The SET gets the
// code plus the state and stamp columns, and the WHERE asks for the Id, a state other than 3 and a
// stored code of "4410". If another workstation has stored "4420" meanwhile, no row matches and
// the answer is Cambiada.
ProcoCanal::Escritura ProcoCanal::cambiar()
{
    FModi = reloj::ahora();
    // The fields take the new state and time before the write, so after a result other than Hecha
    // they no longer mirror the stored row.
    EsOrga = 2;
    // Cut before comparing, so that text beyond the column width does not count as a change.
    const QString nom = bd::primeros(QelNom, 50), proco = bd::primeros(Proco, 20);
    QStringList sets;
    // p holds the SET values and pd the WHERE values. They grow separately because the SET markers
    // come first in the statement, and are joined as p + pd when it runs.
    QList<bd::Parametro> p;
    QString donde = " WHERE " + col("ID") + " = ? AND " + col("EsOrga") + " <> 3";
    QList<bd::Parametro> pd{bd::pEntero(col("ID"), Id)};
    // a column the user left as loaded is not written, so what another workstation stored
    // there stays; one he changed is written only while it still holds what was loaded
    const auto entero = [&](const char* c, int valor, std::optional<int> antes) {
        if (antes && *antes == valor) return;
        sets << col(c) + " = ?";
        p << bd::pEntero(col(c), valor);
        if (antes) {
            // An SQL equality does not match NULL; COALESCE makes a NULL number count as 0, and
            // below a NULL text as empty.
            donde += " AND COALESCE(" + col(c) + ", 0) = ?";
            pd << bd::pEntero(col(c), *antes);
        }
    };
    const auto texto = [&](const char* c, int tam, const QString& valor, std::optional<QString> antes) {
        if (antes && *antes == valor) return;
        sets << col(c) + " = ?";
        p << bd::pTexto(col(c), tam, valor);
        if (antes) {
            donde += " AND COALESCE(" + col(c) + ", '') = ?";
            pd << bd::pTexto(col(c), tam, *antes);
        }
    };
    // Without a snapshot no column gets an old-value condition, and only the Id and the state
    // guard the write.
    const bool hay = cargado_.has_value();
    entero("QelCod", QelCod, hay ? std::optional<int>(cargado_->qelCod) : std::nullopt);
    texto("QelNom", 50, nom, hay ? std::optional<QString>(cargado_->qelNom) : std::nullopt);
    texto("Proco", 20, proco, hay ? std::optional<QString>(cargado_->proco) : std::nullopt);
    // Added even when nothing else changed, so the SET list is not empty and such a save still
    // marks the row as modified.
    sets << col("EsOrga") + " = ?" << col("FModi") + " = ?" << col("UModi") + " = ?" << col("XModi") + " = ?";
    p << bd::pEntero(col("EsOrga"), EsOrga) << bd::pFecha(col("FModi"), FModi)
      << bd::pTexto(col("UModi"), 50, bd::primeros(UModi, 50)) << bd::pTexto(col("XModi"), 50, bd::primeros(XModi, 50));
    int filas = 0;
    if (!escribir("UPDATE " + tabla_ + " SET \r\n" + sets.join(",") + "\r\n" + donde, p + pd, &filas)) return Escritura::Fallo;
    if (filas > 0) {
        // Moves the snapshot to what is now stored; otherwise a second save of the same column
        // would look for the old value and end as Cambiada.
        cargado_ = Cargado{QelCod, nom, proco};
        return Escritura::Hecha;
    }
    return porQueNo(Escritura::Cambiada);
}

// The snapshot plays no part: the drop goes through even if another workstation changed the name
// or code. UModi and XModi have to be set by the caller beforehand.
ProcoCanal::Escritura ProcoCanal::darDeBaja()
{
    FModi = reloj::ahora();
    EsOrga = 3;
    // a row another workstation dropped keeps its own stamps
    const QString sql = "UPDATE " + tabla_ + " SET \r\n" + col("EsOrga") + " = ?," + col("FModi") + " = ?," + col("UModi")
        + " = ?," + col("XModi") + " = ?\r\n WHERE " + col("ID") + " = ? AND " + col("EsOrga") + " <> 3";
    int filas = 0;
    if (!escribir(sql, {bd::pEntero(col("EsOrga"), EsOrga), bd::pFecha(col("FModi"), FModi),
                        bd::pTexto(col("UModi"), 50, bd::primeros(UModi, 50)),
                        bd::pTexto(col("XModi"), 50, bd::primeros(XModi, 50)), bd::pEntero(col("ID"), Id)},
                  &filas))
        return Escritura::Fallo;
    return filas > 0 ? Escritura::Hecha : porQueNo(Escritura::DeBaja);
}

// Removes the row itself, whatever its state, and shows no message on failure, unlike the writes
// that go through escribir().
bool ProcoCanal::deleteCodigo()
{
    return conexion().ejecutar("DELETE FROM " + tabla_ + "  WHERE " + col("Id") + " = ?", {bd::pEntero(col("Id"), Id)});
}

bd::RS ProcoCanal::get(const QString& condicion, const QString& orden)
{
    QString sql = "SELECT * FROM " + tabla_ + " \r\n";
    if (!condicion.trimmed().isEmpty()) sql += "WHERE " + condicion + "\r\n";
    if (!orden.trimmed().isEmpty()) sql += "ORDER BY " + orden + "\r\n";
    bd::RS rs = conexion().consultar(sql);
    if (!rs || rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    // With several rows the fields and cargado_ keep their earlier contents, so a row picked from
    // a list needs its Id and fields set and fijarCargado() called before cambiar().
    if (rs->RecordCount() == 1) {
        const bd::Recordset& r = *rs;
        auto fecha = [](const QDateTime& f) { return FechaONula(f); };
        Id = r[col("Id")].entero();
        QelCod = r[col("QelCod")].entero();
        QelNom = r[col("QelNom")].texto();
        Proco = r[col("Proco")].texto();
        EsOrga = r[col("EsOrga")].entero();
        Falta = fecha(r[col("FAlta")].fechaHora());
        Ualta = r[col("UAlta")].texto();
        XAlta = r[col("XAlta")].texto();
        FModi = fecha(r[col("FModi")].fechaHora());
        UModi = r[col("UModi")].texto();
        XModi = r[col("XModi")].texto();
        cargado_ = Cargado{QelCod, QelNom, Proco};
    }
    return rs;
}

clsBvCliqel::clsBvCliqel() : ProcoCanal(canales::AbrirNubePropia(), "BvCliQel", "BvCli_") {}

// " 004512 " gives 4512; "45-12", "+45" and an empty text give nothing.
std::optional<qint64> clsBvCliqel::numeroPoliza(const QString& texto)
{
    const QString t = texto.trimmed();
    // Twelve digits are far below the limit of a 64-bit integer, so the conversion at the end
    // cannot overflow.
    if (t.isEmpty() || t.size() > 12) return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    return t.toLongLong();
}

// An invalid number returns before any query. Null also stands for a failed query or a policy
// without operations, and the object's own fields stay as they were.
bd::RS clsBvCliqel::getPol(const QString& poliza)
{
    const std::optional<qint64> n = numeroPoliza(poliza);
    if (!n) return nullptr;
    bd::RS rs = conexion().consultar(
        "SELECT bvo_proco,bvo_poliza,bvo_endoso,bvo_producto,bvo_tipoorden \r\n"
        ",bvo_descmotivoendoso,bvo_fecemision,bvo_fecvigdesde,bvo_fecvighasta,bvo_comOprod \r\n"
        "FROM BvOperaciones \r\nWHERE bvo_poliza = ? \r\nORDER BY bvo_poliza, bvo_endoso LIMIT 1000",
        {bd::pEntero("bvo_poliza", *n)});
    if (!rs || rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    return rs;
}

clsQnProcoN::clsQnProcoN() : ProcoCanal(canales::AbrirQuenta(), "QuentaProco", "QnP_") {}

// Null means no codes or a failed query. The rows carry the code alone, so a dropped one cannot be
// told apart here; condicionCliente() with get() lists the live ones.
bd::RS clsQnProcoN::getCliProco(int cliente)
{
    bd::RS rs = conexion().consultar("SELECT QnP_Proco FROM QuentaProco \r\nWHERE QnP_QelCod = ?\r\nORDER BY QnP_Proco ",
                                     {bd::pEntero("QnP_QelCod", cliente)});
    if (!rs || rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    return rs;
}

// Grouping is by code and name together, so a customer stored under two spellings of the name
// comes back as two rows.
bd::RS clsQnProcoN::getQuentaProcoCli(const QString& codigo)
{
    bd::RS rs = conexion().consultar("SELECT QnP_QelCod, QnP_QelNom FROM QuentaProco \r\n"
                                     "WHERE QnP_EsOrga!=3 and QnP_Proco = ?\r\n"
                                     "Group By QnP_QelCod , QnP_QelNom \r\nORDER BY QnP_QelCod ",
                                     {bd::pTexto("QnP_Proco", 0, codigo)});
    if (!rs || rs->RecordCount() == 0) return nullptr;
    rs->MoveFirst();
    return rs;
}
