#include "debtors/InformeDeudores.h"
#include "platform/informes/ControlInforme.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "shell/globales.h"

namespace informedeudores {

namespace informedeudores_ {

void caja(int numero, const QString& descripcion)
{
    ui::MsgBox("Comuníquese con Qel Rudodove. Error Cod.: " + QString::number(numero) + " Descripción: " + descripcion,
               ui::vbInformation, "Llamo Reporte");
}

} // namespace informedeudores_

bool Imprimir(const QString& tituloVentana, const QString& tituloInforme, const QString& plantilla,
              informes::ControlInforme& control, const std::function<bd::RS(int*, QString*)>& filas)
{
    control.Reset();
    control.WindowTitle = tituloVentana;
    const QString carpeta = RutaReportes.isEmpty() ? rutas::RutaPrograma() + "/Report/" : RutaReportes;
    control.ReportFileName = carpeta + plantilla;
    const int n = control.RetrieveDataFiles();
    if (n < 0) {
        informedeudores_::caja(control.errorNumero(), control.errorDescripcion());
        return false;
    }
    if (n == 0) control.DataFiles << plantilla;
    control.origen = [&filas](const QString&, int* numero, QString* descripcion) { return filas(numero, descripcion); };
    if (!tituloInforme.isEmpty()) control.ReportTitle = tituloInforme;
    const bool directo = ui::MsgBox("¿ Desea imprimir directamente el informe ? ",
                                    ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1) == ui::vbYes;
    control.Destination = directo ? 1 : 0;
    control.CopiesToPrinter = 1;
    switch (control.Action(1)) {
    case informes::ControlInforme::Fallido:
        informedeudores_::caja(control.errorNumero(), control.errorDescripcion());
        return false;
    case informes::ControlInforme::Cancelado:
        return false;
    case informes::ControlInforme::Hecho:
        break;
    }
    return true;
}

} // namespace informedeudores
