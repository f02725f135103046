/*
 * Runs the single-value lookups of the catalog classes, giving the caller's fallback when there is
 * no answer.
 */
#include "catalogs/clsCatalogo.h"

int clsCatalogo::primeraClave(const QString& sql, int siNoHay)
{
    bd::RS rs = conexion().consultar(sql);
    if (!rs || rs->RecordCount() == 0) return siNoHay;
    rs->MoveFirst();
    bd::Valor v = rs->campo(0);
    // min() over an empty table still returns one row, holding null.
    return v.esNulo() ? siNoHay : v.entero();
}

QString clsCatalogo::resolverClave(const QString& sql, const QString& noHay, const QString& falla)
{
    bd::RS rs = conexion().consultar(sql);
    if (!rs) return falla;
    if (rs->RecordCount() == 0) return noHay;
    rs->MoveFirst();
    return rs->campo(0).texto();
}
