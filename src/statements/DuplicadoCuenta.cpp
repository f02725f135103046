#include "statements/DuplicadoCuenta.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"

namespace duplicado_cuenta {

bool PuntoElectronico(int empresa, int pv)
{
    switch (empresa) {
    case 6: return pv == 1;
    case 2:
    case 3:
    case 7:
    case 8: return pv >= 3;
    default: return false;
    }
}

bool PuntoElectronico(const QString& codEmp, const QString& pv)
{
    bool okEmp = false, okPv = false;
    const int e = codEmp.trimmed().toInt(&okEmp);
    const int p = pv.trimmed().toInt(&okPv);
    return okEmp && okPv && PuntoElectronico(e, p);
}

bool cmdImpreDupli_Click(const ui::Grilla& grdCC, ui::Formulario* abridor)
{
    if (grdCC.Rows() == 0 || grdCC.Row() < 0) return false;
    // booked ("Recibo") and pending ("R.Pend") receipts have no voucher PDF
    if (grdCC.texto("Cpte.").startsWith('R')) return false;
    if (!PuntoElectronico(grdCC.texto("CodEmp"), grdCC.texto("PV"))) return false;
    ui::MostrarConTag(VENTANA_MAIL, QString(), ui::Modo::Modal, abridor);
    return true;
}

} // namespace duplicado_cuenta
