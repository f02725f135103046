#include "statements/ReciboPDF.h"
#include "platform/db/conexion.h"
#include "platform/informes/informe.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "platform/ui/grilla.h"
#include "reports/ErrorCtrl.h"
#include "reports/SesionInformes.h"
#include "shell/globales.h"
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

namespace recibo_pdf {

QString Carpeta()
{
    const QString raiz = RutaAplicacion.isEmpty() ? rutas::RutaPrograma() : RutaAplicacion;
    return QDir::cleanPath(raiz + "/Recibos");
}

QString NombreArchivo(qint64 nre, const QDate& hoy)
{
    return "RecDig_" + hoy.toString("yyyyMM") + "_" + QString("%1").arg(nre, 8, 10, QChar('0')) + ".pdf";
}

QString Seleccion()
{
    // The receipt by its key: NREs are counted per company, so two companies can share one.
    const QString fin = "\r\n";
    QString s;
    s += "SELECT  " + fin;
    s += "A.Cli_FacNombre, A.Cli_Imputacion, A.Cli_CondiPago, " + fin;
    s += "A.Cli_FacDomicilio, A.Cli_FacCPA, A.Cli_FacLocalidad, B.Prov_Nombre, " + fin;
    s += "A.Cli_Tarjeta, A.Cli_CUIT, " + fin;
    s += "FP_Desc, Banco_Nombre, " + fin;
    s += "Pagos.*, " + fin;
    s += "Ven_Desc, " + fin;
    s += "IVA_Desc, IVA_Tasa, IVA_TipoFac, IVA_Desc2, " + fin;
    s += "E.Emp_Nombre, E.Emp_Domicilio, E.Emp_Localidad, E.Emp_CUIT, " + fin;
    s += "Valores.* " + fin;
    s += "From Pagos " + fin;
    s += "INNER JOIN Clientes A on Pag_Cliente = A.Cli_Cod " + fin;
    s += "INNER JOIN Vendedor on A.Cli_Vendedor = Ven_ID " + fin;
    s += "INNER JOIN Iva on A.Cli_TipoIva = Iva_Id " + fin;
    s += "INNER JOIN Provincias B on A.Cli_FacProv = B.Prov_Id " + fin;
    s += "INNER JOIN Valores on Val_NumValor = Pag_Valores " + fin;
    s += "LEFT JOIN formadepago on Val_CFP = FP_Id " + fin;
    s += "LEFT JOIN bancos on Banco_Id = Val_Banco " + fin;
    s += "LEFT JOIN empresa E on Pag_Empresa = E.Emp_Id " + fin;
    s += "Where Pag_Id = ? AND Pag_NRE = ? " + fin;
    s += "ORDER BY Val_Id";
    return s;
}

bool ExportarRecibo(bd::Conexion& cn, qint64 pagId, qint64 nre, const QString& ruta, int* filas, int* numero,
                    QString* descripcion)
{
    *filas = 0;
    bd::RS rs = cn.consultar(Seleccion(), {bd::pEntero("Pag_Id", pagId), bd::pEntero("Pag_NRE", nre)});
    if (!rs) {
        *numero = cn.error().numero ? cn.error().numero : informes::ERR_DATOS;
        *descripcion = cn.error().descripcion;
        return false;
    }
    *filas = rs->RecordCount();
    if (*filas == 0) return false;

    const QString carpetaReportes = RutaReportes.isEmpty() ? rutas::RutaPrograma() + "/Report/" : RutaReportes;
    informes::Informe informe;
    rs->MoveFirst();
    if (!informe.cargar(carpetaReportes + PLANTILLA)) {
        *numero = informe.errorNumero();
        *descripcion = informe.errorDescripcion();
        return false;
    }
    informe.fijarDatos(rs);
    if (!informe.exportarPdf(ruta)) {
        *numero = informe.errorNumero();
        *descripcion = informe.errorDescripcion();
        return false;
    }
    return true;
}

Resultado Command1_Click(const ui::Grilla& grdCC, ui::Formulario* abridor, const QDate& hoy)
{
    if (grdCC.Rows() == 0 || grdCC.Row() < 0) return Resultado::Nada;
    if (!grdCC.texto("Cpte.").startsWith('R')) return Resultado::Nada;
    bool ok = false;
    const qint64 nre = grdCC.texto("Nro.").trimmed().toLongLong(&ok);
    if (!ok || nre <= 0) return Resultado::Nada;
    // pending receipts and receipts without an electronic number carry no "Auto"
    if (grdCC.texto("Auto") != "1") return Resultado::Nada;

    const qint64 pagId = grdCC.texto("Id").trimmed().toLongLong(&ok);
    if (!ok || pagId <= 0) {
        ui::MsgBox("No se pudo identificar el recibo de la fila elegida.", ui::vbExclamation);
        return Resultado::Nada;
    }

    const errorctrl::Etiqueta donde = errorctrl::Formulario("frmCuenta", "Command1_Click");
    auto fallar = [&](int numero, const QString& descripcion) {
        errorctrl::ReportoError(numero, descripcion, donde, errorctrl::Orden::CajaYLog);
        return Resultado::Error;
    };

    // A folder of this run only: two users mailing the same receipt in the same month write
    // the same file name, and neither may delete the other's file.
    QDir().mkpath(Carpeta());
    QTemporaryDir propia(Carpeta() + "/Envio_XXXXXX");
    if (!propia.isValid())
        return fallar(75, "No se pudo crear una carpeta en " + QDir::toNativeSeparators(Carpeta()) + ".");
    const QString ruta = propia.path() + "/" + NombreArchivo(nre, hoy);

    ui::DoEvents();
    bd::ErrorBD e;
    bd::Conexion* cn = SesionInformes::actual().conexion(&e);
    if (!cn) return fallar(e.numero, e.descripcion);
    int filas = 0, numero = 0;
    QString descripcion;
    const bool exportado = ExportarRecibo(*cn, pagId, nre, ruta, &filas, &numero, &descripcion);
    // nothing to print: the receipt itself may be gone since the statement was read
    bool borrado = false;
    if (!exportado && filas == 0 && numero == 0) {
        bool leido = false;
        const QVariant hay = cn->valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Id = ?", {bd::pEntero("Pag_Id", pagId)}, &leido);
        if (!leido) {
            numero = cn->error().numero ? cn->error().numero : informes::ERR_DATOS;
            descripcion = cn->error().descripcion;
        }
        borrado = leido && hay.toLongLong() == 0;
    }
    SesionInformes::actual().soltar();
    if (!exportado) {
        if (borrado) {
            ui::MsgBox(QString::fromUtf8("El recibo %1 ya no existe: otro puesto lo borró.").arg(nre), ui::vbExclamation);
            return Resultado::SinDatos;
        }
        if (filas == 0 && numero == 0) {
            // its instrument group is empty, or its customer lacks a catalog row the receipt shows
            ui::MsgBox(QString::fromUtf8("El recibo %1 no tiene valores ni datos del cliente para imprimir.").arg(nre),
                       ui::vbExclamation);
            return Resultado::SinDatos;
        }
        return fallar(numero, descripcion);
    }
    ui::DoEvents();

    if (ui::Formulario* f = ui::crearVentana(VENTANA_MAIL)) {
        f->setTagAlCargar(TAG_RECIBO);
        f->setProperty(PROPIEDAD_RESIBO, QDir::toNativeSeparators(ruta));
        ui::MostrarVentana(f, ui::Modo::Modal, abridor);
    } else {
        ui::Mostrar(VENTANA_MAIL, ui::Modo::Modal, abridor);   // tells that the window is missing
    }

    // sent or not, the file goes with its folder
    QFile::remove(ruta);
    propia.remove();
    ui::DoEvents();
    ui::MsgBox("Proceso finalizado", ui::vbInformation);
    return Resultado::Enviado;
}

} // namespace recibo_pdf
