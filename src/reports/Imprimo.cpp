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

// The view under the procedure's name is the database's copy of the SELECT (for a look from
// outside the program); runs read the SELECT kept in memory. The server may refuse the view
// (a SELECT it cannot keep as one, another workstation replacing it at the same moment): the
// run then still reads this workstation's own SELECT.
void Crear(const QString& nombre, const QString& select)
{
    if (!EsNombreSQL(nombre)) {
        CajaKit(bd::ERR_GENERAL, "El nombre de procedimiento \"" + nombre + "\" no es válido.", "Creo Procedimiento");
        return;
    }
    SesionInformes& s = SesionInformes::actual();
    bd::ErrorBD e;
    bd::Conexion* cn = s.conexion(&e);
    s.guardarConsulta(nombre, select);
    if (!cn) {
        CajaKit(e.numero, e.descripcion, "Creo Procedimiento");
        return;
    }
    if (cn->ejecutar("DROP VIEW IF EXISTS " + nombre)) cn->ejecutar("CREATE VIEW " + nombre + " AS " + select);
}

void Borrar(const QString& nombre)
{
    if (!EsNombreSQL(nombre)) {
        CajaKit(bd::ERR_GENERAL, "El nombre de procedimiento \"" + nombre + "\" no es válido.", "Creo Procedimiento");
        return;
    }
    SesionInformes& s = SesionInformes::actual();
    bd::ErrorBD e;
    bd::Conexion* cn = s.conexion(&e);
    s.olvidarConsulta(nombre);
    if (!cn) {
        CajaKit(e.numero, e.descripcion, "Creo Procedimiento");
        return;
    }
    if (!cn->ejecutar("DROP VIEW IF EXISTS " + nombre)) CajaKit(cn->error().numero, cn->error().descripcion, "Creo Procedimiento");
}

} // namespace

void CreoProcedimiento(const QString& base, const QString& select) { Crear(base + NombreTipoUsuario, select); }
void CreoProcedimientoComun(const QString& base, const QString& select) { Crear(base, select); }
void BorroProcedimiento(const QString& base) { Borrar(base + NombreTipoUsuario); }
void BorroProcedimientoComun(const QString& base) { Borrar(base); }

bool LlamoReporte(const QString& tituloVentana, const QString& tituloInforme, const QString& plantilla,
                  const QString& procedimiento, informes::ControlInforme& control,
                  const QString& formula0, const QString& formula1, const QString& formula2, int destino, int copias)
{
    control.Reset();
    control.WindowTitle = tituloVentana;
    const QString carpeta = RutaReportes.isEmpty() ? rutas::RutaPrograma() + "/Report/" : RutaReportes;
    control.ReportFileName = carpeta + plantilla;
    SesionInformes& s = SesionInformes::actual();
    if (!procedimiento.isEmpty()) {
        const int n = control.RetrieveDataFiles();
        if (n < 0) {
            CajaKit(control.errorNumero(), control.errorDescripcion(), "Llamo Reporte");
            return false;
        }
        const QString nombre = procedimiento + NombreTipoUsuario;
        for (int i = 0; i < n; ++i) control.DataFiles[i] = nombre;
        if (n == 0) control.DataFiles << nombre;
        control.origen = [&s](const QString& u, int* numero, QString* d) { return s.leerProcedimiento(u, numero, d); };
    } else {
        control.origen = [&s](const QString& u, int* numero, QString* d) { return s.leerTabla(u, numero, d); };
    }
    if (!tituloInforme.isEmpty()) control.ReportTitle = tituloInforme;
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
    if (!control.avisos().isEmpty()) ui::MsgBox(control.avisos().join("\n"), ui::vbExclamation, tituloVentana);
    return true;
}
