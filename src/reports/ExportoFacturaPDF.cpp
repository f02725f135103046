/*
 * Turns a list of vouchers into PDF files in a month folder and marks them as printed. Exportar
 * recalculates balances, makes the folder, stores one SELECT for the whole list under a procedure
 * name and reads it back once through the report session. The rows are grouped by voucher id, and
 * each group is drawn with the template of its company; the mark follows only when the file is on
 * disk and not empty. The naming and folder functions stand apart from the run, so a PDF can be
 * located later from its name and date.
 */
#include "reports/ExportoFacturaPDF.h"
#include "platform/db/sqltexto.h"
#include "platform/informes/informe.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "reports/DatosComprobante.h"
#include "reports/ErrorCtrl.h"
#include "reports/Imprimo.h"
#include "reports/SesionInformes.h"
#include "sales/clsVentas.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <map>

namespace exporto_pdf {

namespace {

// Pads with zeros and never cuts: 3 in four digits gives "0003", while 12345 stays "12345".
QString relleno(qint64 n, int cifras) { return QString("%1").arg(n, cifras, 10, QChar('0')); }

// The columns both selections share up to the voucher's lines; clase is the CASE of the class.
QString columnas(const QString& clase)
{
    const QString fin = "\r\n";
    QString s;
    // The class letter takes over the name FVen_Tipo, and the stored letter goes on as Tipo2. A
    // stored 'Y' comes out as 'B' in the first and 'Y' in the second, so the kind of voucher can
    // still be told from Tipo2.
    s += "SELECT FVen_Id, " + clase + " AS FVen_Tipo, FVen_Tipo AS Tipo2, " + fin;
    s += "FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_CondiPago, FVen_RazSocial, FVen_CUIT, CP_Desc, " + fin;
    s += "FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, FVen_Iva, FVen_Total, " + fin;
    s += "Fven_Leyenda, A.Cli_Imputacion, A.Cli_CondiPago, IVA_Desc, A.Cli_FacDomicilio, A.Cli_FacCPA, " + fin;
    s += "A.Cli_FacLocalidad, B.Prov_Nombre, A.Cli_Tarjeta, Tarj_Desc, " + fin;
    // only the card's last four characters leave the database
    s += "CASE WHEN COALESCE(A.Cli_NroTarjeta, '') = '' THEN '' "
         "WHEN length(A.Cli_NroTarjeta) <= 4 THEN 'XXXX-XXXX-XXXX-' || A.Cli_NroTarjeta "
         "ELSE 'XXXX-XXXX-XXXX-' || substr(A.Cli_NroTarjeta, length(A.Cli_NroTarjeta) - 3) END AS Cli_NroTarjeta, " + fin;
    s += "Ven_Desc, Item_Factura, Item_Cliente, G.Cli_Nombre AS CliItem, Item_Desc, Item_Precio, Item_Total, " + fin;
    s += "Fven_Banelco, A.Cli_Saldo, fven_rapip, Fven_Empresa, FVen_BanelcoCB, FVen_BanelcoNW, FVen_RapiPNW, Fven_Anexo, " + fin;
    // The text ends in a comma, so the caller must add at least one more column before the FROM
    // part.
    s += "COALESCE(Fven_CAE, '0') AS Fven_CAE, FVen_CAEVto, ";
    return s;
}

// What a voucher shows besides: its issuer and the authority's code and name of its kind.
QString columnasComprobante()
{
    const QString fin = "\r\n";
    QString s;
    s += "E.Emp_Nombre, E.Emp_Domicilio, E.Emp_Localidad, E.Emp_CUIT, " + fin;
    // FVen_Tipo here is the table's column, not the alias of the same name that columnas gives,
    // because a select list does not see its own aliases. A stored 'Y' therefore yields '07' and
    // NOTA DE DÉBITO although the row's FVen_Tipo reads 'B'.
    s += "CASE FVen_Tipo WHEN 'A' THEN '01' WHEN 'B' THEN '02' WHEN 'C' THEN '03' WHEN 'X' THEN '06' "
         "WHEN 'Y' THEN '07' WHEN 'Z' THEN '08' WHEN 'K' THEN '11' WHEN 'L' THEN '12' WHEN 'M' THEN '13' "
         "WHEN 'P' THEN '51' WHEN 'Q' THEN '52' WHEN 'R' THEN '53' ELSE '' END AS CodAfip, " + fin;
    s += QString::fromUtf8("CASE WHEN FVen_Tipo IN ('A','X','K','P') THEN 'FACTURA' WHEN FVen_Tipo IN ('B','Y','L','Q') "
                           "THEN 'NOTA DE DÉBITO' WHEN FVen_Tipo IN ('C','Z','M','R') THEN 'NOTA DE CRÉDITO' "
                           "ELSE 'COMPROBANTE' END AS TipoCpte ") + fin;
    return s;
}

QString origenes()
{
    const QString fin = "\r\n";
    QString s;
    // The inner joins to salesman, VAT status and province hang on columns of customer A, so a
    // voucher without its customer drops out in spite of the left join. A voucher without lines
    // stays as one row with null item columns, and one without a company row stays with null
    // issuer columns.
    s += "From Ventas " + fin;
    s += "left join Clientes A on Fven_Cliente = A.Cli_Cod " + fin;
    s += "inner join Vendedor on A.Cli_Vendedor = Ven_ID " + fin;
    s += "inner join Iva on A.Cli_TipoIva = Iva_Id " + fin;
    s += "inner join Provincias B on A.Cli_FacProv = B.Prov_Id " + fin;
    s += "left join items on FVen_Id = Item_Factura " + fin;
    s += "inner join Condipago on FVen_Condipago = Cp_Id " + fin;
    s += "left join Tarjetas on A.Cli_tarjeta = Tarj_Id " + fin;
    s += "left join Clientes G on Item_Cliente = G.Cli_Cod " + fin;
    s += "left join empresa E on Fven_Empresa = E.Emp_Id " + fin;
    return s;
}

// The voucher as the messages name it: "FC A 0003-00012345".
QString Comprobante(const Fila& f)
{
    return f.cte + " " + f.tipo + " " + relleno(f.pv.toLongLong(), 4) + "-" + relleno(f.nro.toLongLong(), 8);
}

} // namespace

QString NombreArchivo(const QString& cte, const QString& tipo, int pv, qint64 nro, qint64 cliente, const QDate& fecha)
{
    // The month follows the customer with no separator, and the customer may have more than four
    // digits. A reader must cut from the right: in "12345201702" the last six digits are the month
    // and 12345 is the customer.
    return cte + "_" + tipo + "_" + relleno(pv, 4) + relleno(nro, 8) + "_" + relleno(cliente, 4) + fecha.toString("yyyyMM")
           + ".pdf";
}

QString CarpetaFacturacion()
{
    const QString raiz = RutaAplicacion.isEmpty() ? rutas::RutaPrograma() : RutaAplicacion;
    return QDir::cleanPath(raiz + "/Facturacion");
}

QString CarpetaMes(const QDate& dia) { return CarpetaFacturacion() + "/FacDig_" + dia.toString("yyyyMM"); }

QString UbicarPdf(const QString& nombre, const QDate& fecha)
{
    // The export writes into the folder of the month it runs, which is the voucher's month or a
    // later one: the file name carries the voucher's month, so the first later folder holding
    // that name holds this voucher's PDF.
    const QString propio = CarpetaMes(fecha) + "/" + nombre;
    if (QFileInfo::exists(propio)) return propio;
    const QString desde = "FacDig_" + fecha.toString("yyyyMM");
    // With the year first and six characters after the prefix, name order is date order, and the
    // plain text comparison below works as a date comparison. For a voucher of 201701,
    // FacDig_201612 is skipped and FacDig_201702 is tried before FacDig_201703.
    QStringList carpetas = QDir(CarpetaFacturacion()).entryList({"FacDig_??????"}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& c : carpetas) {
        if (c <= desde) continue;
        const QString ruta = CarpetaFacturacion() + "/" + c + "/" + nombre;
        if (QFileInfo::exists(ruta)) return ruta;
    }
    // This path is returned although no file was found there, so the caller still has to test that
    // it exists.
    return propio;
}

QString PlantillaEmpresa(int empresa)
{
    // Exportar takes the empty answer as a reason to end the run, so a new company needs its case
    // here before its vouchers can be exported. Company 4 has none; its old vouchers are selected
    // by SeleccionA4.
    switch (empresa) {
    case 1: return "Factura2sr11Velmo";
    case 2: return "factura2sr11Ruvelo";
    case 3: return "factura2sr11Tobrin";
    case 6: return "factura2sr11";
    case 7: return "factura2sr11Fensa";
    case 8: return "Factura2sr11Yorla";
    case 9: return "Factura2sr11dremo";
    case 10: return "Factura2sr11quirdo";
    default: return QString();
    }
}

QString SeleccionDigital(const QString& filtro)
{
    // The stored letters go in threes, invoice, debit note and credit note of one class: 'L' gives
    // 'C', 'R' gives 'M', and a letter outside the four groups gives 'X'. filtro is the bare
    // condition, without the word WHERE.
    const QString clase = "CASE WHEN FVen_Tipo IN ('A','B','C') THEN 'A' WHEN FVen_Tipo IN ('X','Y','Z') THEN 'B' "
                          "WHEN FVen_Tipo IN ('K','L','M') THEN 'C' WHEN FVen_Tipo IN ('P','Q','R') THEN 'M' ELSE 'X' END";
    return columnas(clase) + "Item_Cantidad, Item_Iva, FVen_PV, FVen_AFIPCB, FVen_AFIPNW, \r\n" + columnasComprobante()
           + origenes() + "Where " + filtro + "\r\n" + datos_comprobante::ORDEN;
}

QString SeleccionA4()
{
    // Two classes are enough because the WHERE below admits just these six letters; widening that
    // list means widening this CASE as well, or the new letters come out as 'X'. The date limit is
    // exclusive: 30 November 2014 is in, 1 December is not.
    const QString clase = "CASE WHEN FVen_Tipo IN ('A','B','C') THEN 'A' WHEN FVen_Tipo IN ('X','Y','Z') THEN 'B' ELSE 'X' END";
    // the quantity: a line prints its amount as its class adds it up (net times quantity on A)
    return columnas(clase) + "Item_Cantidad, Item_Iva, A.Cli_email, \r\n" + columnasComprobante() + origenes()
           + "Where Fven_Empresa = 4 and FVen_Impresa = 1 and Fven_Cae > '' and fven_fecha < " + bd::Fecha(QDate(2014, 12, 1))
           + " and FVen_Tipo IN ('A','B','C','X','Y','Z') \r\n" + datos_comprobante::ORDEN;
}

ExportoFacturaPDF::ExportoFacturaPDF(clsVentas& ventas) : ventas_(ventas) {}
ExportoFacturaPDF::~ExportoFacturaPDF() = default;

void ExportoFacturaPDF::decir(const QString& t)
{
    // The text is set before the pending events run, so they can already show it. Either function
    // may be left unset.
    if (estado) estado(t);
    if (eventos) eventos();
}

ExportoFacturaPDF::Resultado ExportoFacturaPDF::Exportar(const QList<Fila>& filas, const QDate& dia)
{
    Resultado r;
    const errorctrl::Etiqueta donde = errorctrl::Formulario("frmImpreFacturaDigi", "cmdImprimir_Click");
    // Returns a copy of r as it stands, with completo still false, so a failure halfway tells the
    // caller which files and marks were already made. The label carries a log text and the default
    // order applies, so the line is logged before the box shows.
    auto fallar = [&](int numero, const QString& descripcion) {
        PunteroNormal();
        errorctrl::ReportoError(numero, descripcion, donde);
        return r;
    };

    PunteroEspera();
    decir("Recalculo Saldos...");
    const bool saldos = ventas_.RecalculoSaldos();
    decir("Saldos Calculados");
    PunteroNormal();
    // A failed recalculation is told to the user but does not stop the export.
    if (!saldos) ui::MsgBox("Error Recalculando Saldos", ui::vbExclamation);

    // one level only: the "Facturacion" folder is where the mail run reads, it must be there
    const QString carpeta = CarpetaMes(dia);
    if (!QFileInfo(carpeta).isDir() && !QDir().mkdir(carpeta))
        return fallar(75, "No se pudo crear la carpeta " + QDir::toNativeSeparators(carpeta) + ".");

    // The report procedures hold the selection of the whole run, read once; each PDF is drawn
    // from its own voucher's rows.
    QStringList ids;
    for (const Fila& f : filas) ids << QString::number(f.id);
    // An empty list gets a condition that is false for all rows, because "IN ()" is not valid SQL
    // in PostgreSQL. The run then reads nothing, skips the loop and still ends as complete.
    const QString seleccion = SeleccionDigital(ids.isEmpty() ? "1 = 0" : "Fven_ID IN (" + ids.join(", ") + ")");
    // The SELECT is stored under two names, with and without the user's type; the read below uses
    // the one with it. Storing has to come before that read, which fails for a name the session
    // does not hold.
    BorroProcedimiento(PROCEDIMIENTO);
    BorroProcedimientoComun(PROCEDIMIENTO);
    CreoProcedimiento(PROCEDIMIENTO, seleccion);
    CreoProcedimientoComun(PROCEDIMIENTO, seleccion);
    int numero = 0;
    QString descripcion;
    bd::RS todas = SesionInformes::actual().leerProcedimiento(QString(PROCEDIMIENTO) + NombreTipoUsuario, &numero, &descripcion);
    if (!todas) return fallar(numero, descripcion);
    QHash<qint64, std::vector<QVector<QVariant>>> porComprobante;
    const int nCampos = todas->cantidadCampos();
    const int cId = todas->indiceCampo(QString("FVen_Id"));
    // The rows are copied out in the order read, so the selection's order holds within each
    // voucher: one with three lines gets a list of three rows, each repeating the header columns.
    for (todas->MoveFirst(); !todas->Eof(); todas->MoveNext()) {
        QVector<QVariant> fila(nCampos);
        for (int i = 0; i < nCampos; ++i) fila[i] = todas->campo(i).variant();
        porComprobante[todas->campo(cId).largo()].push_back(std::move(fila));
    }

    QStringList avisos;   // what the drawing left out (barcodes that could not be drawn)
    std::map<QString, std::unique_ptr<informes::Informe>> plantillas;
    const QString carpetaReportes = RutaReportes.isEmpty() ? rutas::RutaPrograma() + "/Report/" : RutaReportes;
    for (const Fila& f : filas) {
        const auto datos = porComprobante.constFind(f.id);
        if (datos == porComprobante.constEnd()) {
            // its customer, salesman, VAT status, province or terms are missing
            r.sinFilas << Comprobante(f);
            decir(Comprobante(f));
            continue;
        }
        bd::RS rs = datos_comprobante::completar(std::make_shared<bd::Recordset>(todas->campos(), *datos));
        const int pv = f.pv.trimmed().isEmpty() ? rs->campo("FVen_PV").entero() : f.pv.toInt();
        const QString nombre = NombreArchivo(f.cte, f.tipo, pv, f.nro.toLongLong(), f.cliente.toLongLong(), f.fecha);
        decir(nombre);

        // the template of the company that issued the voucher
        const QString plantilla = PlantillaEmpresa(rs->campo("Fven_Empresa").entero());
        // This exit bypasses fallar, so nothing goes to the log. Vouchers handled before this one
        // keep their files and marks, and completo stays false.
        if (plantilla.isEmpty()) {
            PunteroNormal();
            ui::MsgBox("error en la seleccion de empresa", ui::vbOKOnly);
            return r;
        }
        // The first use of a name puts an empty pointer in the map, so a template is loaded once
        // per run and then given the rows of one voucher after another.
        auto& informe = plantillas[plantilla];
        if (!informe) {
            informe = std::make_unique<informes::Informe>();
            if (!informe->cargar(carpetaReportes + plantilla))
                return fallar(informe->errorNumero(), informe->errorDescripcion());
        }
        informe->fijarDatos(rs);
        const QString ruta = carpeta + "/" + nombre;
        // With the file of an earlier export out of the way, the check below speaks of the one
        // just written.
        QFile::remove(ruta);
        if (!informe->exportarPdf(ruta)) return fallar(informe->errorNumero(), informe->errorDescripcion());
        // Built after the export because QFileInfo may cache what it reads. A missing or empty
        // file ends the run before the voucher is marked.
        const QFileInfo escrito(ruta);
        if (!escrito.isFile() || escrito.size() <= 0)
            return fallar(informes::ERR_SALIDA, "No se pudo escribir el archivo " + QDir::toNativeSeparators(ruta) + ".");
        r.archivos << ruta;
        for (const QString& a : informe->avisos()) avisos << nombre + ": " + a;

        // updateFacturaImpre takes no arguments, so the voucher and the flag are set on the object
        // first. It is the caller's own object and is left holding the values of the last voucher.
        ventas_.Id = int(f.id);
        ventas_.Impresa = true;
        // a lost connection the frame told already, as what is known of the mark
        const marco::YaDicho dicho;
        // A failed mark does not end the run: the PDF stays listed in archivos, the id is missing
        // from exportados, and the next voucher follows.
        if (ventas_.updateFacturaImpre()) r.exportados << f.id;
        else if (!dicho()) ui::MsgBox("Error en update de factura impresa.", ui::vbCritical);
        if (eventos) eventos();
    }
    if (!r.sinFilas.isEmpty())
        ui::MsgBox(QString::fromUtf8("Estas facturas no se exportaron (les falta el cliente, su vendedor, su situación "
                                     "de IVA, su provincia o la condición de pago) y quedan sin marcar:\r\n")
                       + r.sinFilas.join("\r\n"),
                   ui::vbExclamation);
    if (!avisos.isEmpty()) ui::MsgBox(avisos.join("\r\n"), ui::vbExclamation);
    // Says that the loop reached its end, not that all vouchers were exported: those in sinFilas
    // and those whose mark failed do not clear it.
    r.completo = true;
    ui::MsgBox("Proceso finalizado", ui::vbInformation);
    return r;
}

} // namespace exporto_pdf
