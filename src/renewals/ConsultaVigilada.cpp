/*
 * Runs a query so that failure leaves a flag and a non-empty error, while an empty result still
 * comes back as a recordset.
 */
#include "renewals/ConsultaVigilada.h"

bd::RS ConsultaVigilada::consultaVigilada(const QString& sql, const QList<bd::Parametro>& params)
{
    olvidarError();
    bd::RS rs = conexion().consultar(sql, params);
    if (!rs) {
        fallo_ = true;
        error_ = conexion().error();
        if (!error_.hay()) error_ = {bd::ERR_GENERAL, QStringLiteral("La consulta falló.")};
        return nullptr;
    }
    rs->MoveFirst();
    return rs;
}
