/*
 * Both directions go straight to the codif functions, so the class keeps no state.
 */
#include "shell/clsEcndo64.h"
#include "platform/net/codificacion.h"

QString clsEcndo64::EncodeBase64(const QByteArray& arrData) const { return codif::aBase64(arrData); }

QByteArray clsEcndo64::DecodeBase64(const QString& strData, bool* ok) const
{
    return codif::desdeBase64(strData, ok);
}
