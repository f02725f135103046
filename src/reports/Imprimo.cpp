/*
 * Stores SELECT texts under procedure names and runs report templates on them. The Creo and Borro
 * functions check the name and pass it to the report session. LlamoReporte sets up the control,
 * gives it a function that fetches rows from that same session, chooses printer or preview and
 * starts the run. A window must store its SELECT first and use the same base name, with the user's
 * type unchanged in between, since the type is part of the name looked up.
 */
#include "reports/Imprimo.h"
#include "platform/informes/ControlInforme.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "reports/SesionInformes.h"
#include "shell/globales.h"

namespace {

void CajaKit(int numero, const QString& descripcion, const QString& titulo)
{
    ui::MsgBox("Comuníquese con Qel Rudodove. Error Cod.: " + QString::number(numero) + " Descripción: " + descripcion,
               ui::vbInformation, titulo);
}

// A procedure is the SELECT kept in this workstation's memory under its name; runs read it
// there. Nothing is created in the shared database: a print needs no right to change its
// objects, and no workstation's print replaces or drops another's.
bool NombreValido(const QString& nombre)
{
    // The check covers the full name, the user's type included. A refused name shows a box and
    // stores nothing; the Creo functions return nothing, so a later run on that name fails for
    // lack of its SELECT.
    if (EsNombreSQL(nombre)) return true;
    CajaKit(bd::ERR_GENERAL, "El nombre de procedimiento \"" + nombre + "\" no es válido.", "Creo Procedimiento");
    return false;
}

void Crear(const QString& nombre, const QString& select)
{
    if (NombreValido(nombre)) SesionInformes::actual().guardarConsulta(nombre, select);
}

void Borrar(const QString& nombre)
{
    if (NombreValido(nombre)) SesionInformes::actual().olvidarConsulta(nombre);
}

} // namespace

void CreoProcedimiento(const QString& base, const QString& select) { Crear(base + NombreTipoUsuario, select); }
void CreoProcedimientoComun(const QString& base, const QString& select) { Crear(base, select); }
void BorroProcedimiento(const QString& base) { Borrar(base + NombreTipoUsuario); }
void BorroProcedimientoComun(const QString& base) { Borrar(base); }

bool LlamoReporte(const QString& tituloVentana, const QString& tituloInforme, const QString& plantilla,
                  const QString& procedimiento, informes::ControlInforme& control,
                  const QString& formula0, const QString& formula1, const QString& formula2, int destino, int copias,
                  const std::function<bd::RS(const bd::RS&)>& completar)
{
    control.Reset();
    control.WindowTitle = tituloVentana;
    const QString carpeta = RutaReportes.isEmpty() ? rutas::RutaPrograma() + "/Report/" : RutaReportes;
    control.ReportFileName = carpeta + plantilla;
    SesionInformes& s = SesionInformes::actual();
    if (!procedimiento.isEmpty()) {
        // Has to follow ReportFileName, since the count is that of the chosen template; a negative
        // one means failure.
        const int n = control.RetrieveDataFiles();
        if (n < 0) {
            CajaKit(control.errorNumero(), control.errorDescripcion(), "Llamo Reporte");
            return false;
        }
        const QString nombre = procedimiento + NombreTipoUsuario;
        // All tables of the template read the same rows: with two entries both get this name, and
        // with none a single entry is added.
        for (int i = 0; i < n; ++i) control.DataFiles[i] = nombre;
        if (n == 0) control.DataFiles << nombre;
        // The control keeps this function after the call returns, so completar is captured by
        // copy; the session is captured by reference and must outlive its use. Null rows skip
        // completar, and the error already set stays as it is.
        control.origen = [&s, completar](const QString& u, int* numero, QString* d) {
            bd::RS rs = s.leerProcedimiento(u, numero, d);
            return rs && completar ? completar(rs) : rs;
        };
    } else {
        control.origen = [&s](const QString& u, int* numero, QString* d) { return s.leerTabla(u, numero, d); };
    }
    if (!tituloInforme.isEmpty()) control.ReportTitle = tituloInforme;
    // Both places are filled even if one text is empty, so formula1 given alone keeps its index 1.
    if (!formula0.isEmpty() || !formula1.isEmpty()) control.Formulas = QStringList{formula0, formula1};
    (void)formula2;
    switch (destino) {
    case 1:
        control.Destination = 1;
        control.CopiesToPrinter = 1;
        break;
    case 2:
        control.Destination = 0;
        break;
    default:
        if (ui::MsgBox("¿ Desea imprimir directamente el informe ? ", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1) == ui::vbYes) {
            control.Destination = 1;
            control.CopiesToPrinter = 1;
        } else {
            control.Destination = 0;
        }
        break;
    }
    // A count above 0 replaces the single copy set above; 0 leaves it alone.
    if (copias > 0) control.CopiesToPrinter = copias;
    switch (control.Action(1)) {
    case informes::ControlInforme::Fallido:
        CajaKit(control.errorNumero(), control.errorDescripcion(), "Llamo Reporte");
        return false;
    case informes::ControlInforme::Cancelado:
        return false;
    case informes::ControlInforme::Hecho:
        break;
    }
    // Warnings do not change the result: the report counts as done.
    if (!control.avisos().isEmpty()) ui::MsgBox(control.avisos().join("\n"), ui::vbExclamation, tituloVentana);
    return true;
}
