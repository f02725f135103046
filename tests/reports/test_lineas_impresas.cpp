// A voucher issued in the invoicing window and exported as PDF: each line prints the text the
// window stores for it, the legend of the line, and its description when the legend was left
// blank.
#include "common/factuprueba.h"
#include "comprobantes_prueba.h"
#include "customers/clsClientes.h"
#include "einvoice/SolicitudCAE.h"
#include "platform/reloj.h"
#include "reports/ExportoFacturaPDF.h"
#include "sales/clsVentas.h"
#include "sales/frmFactu.h"
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>

class LineasImpresas : public ComprobantesPrueba {
protected:
    void SetUp() override
    {
        ComprobantesPrueba::SetUp();
        if (HasFatalFailure()) return;
        // company 6 asks no CAE when a voucher is stored
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Localidad, Emp_CUIT, Emp_NRE) VALUES "
            "(6, 'Sexta Empresa SA', 'Calle 6', 'Rosario', '30-71234567-8', 0)");
        sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
            "(30, 'Abono mensual', 100, 0, 'Abono del mes de soporte', 1)");
        // the imputation the customer names
        sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (1, 'Abonos')");
        clsClientes k;
        k.Cod = 60;
        k.Nombre = "Cliente Sesenta";
        k.FacNombre = "Sesenta SA";
        k.FacDomicilio = "Mitre 60";
        k.FacLocalidad = "Rosario";
        k.FacCPA = "2000";
        k.FacProv = 91;
        k.CUIT = "30-11111111-2";
        k.TipoIva = 1;
        k.Empresa = 6;
        k.CondiPago = 1;
        k.Vendedor = 91;
        k.Imputacion = 1;
        ASSERT_TRUE(k.addCliente());
        QDir().mkpath(carpeta() + "/Facturacion");
    }

    // Types text into a cell through its editor and presses Enter.
    static void editar(frmFactu* w, int fila, const QString& col, const QString& texto)
    {
        ASSERT_TRUE(prueba::editarCeldaFactura(w, fila, col, texto)) << "la celda rechazó " << texto.toStdString();
    }
    // Picks the article of the list on a line.
    static void articulo(frmFactu* w, int fila)
    {
        QTableView* t = w->grd1->tabla();
        const QModelIndex art = t->model()->index(fila, 0);
        t->setCurrentIndex(art);
        t->edit(art);
        auto* lista = qobject_cast<QComboBox*>(t->indexWidget(art));
        ASSERT_TRUE(lista);
        lista->setCurrentIndex(0);
        emit lista->activated(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(LineasImpresas, CadaLineaImprimeSuTexto)
{
    cae::SolicitanteTemporal s([](int) { return QString("1"); });
    auto* w = dynamic_cast<frmFactu*>(abrir("frmFactu"));
    ASSERT_TRUE(w);
    ASSERT_TRUE(prueba::clienteFactura(w, 60));
    // the article: its description and its legend, which is the line's text
    articulo(w, 0);
    ASSERT_EQ(w->grd1->celda(0, "Descripción"), "Abono mensual");
    ASSERT_EQ(w->grd1->celda(0, "Leyenda"), "Abono del mes de soporte");
    editar(w, 0, "Cant", "3");
    // a line typed by hand whose legend was then emptied
    editar(w, 1, "Descripción", "Instalación en sucursal");
    editar(w, 1, "Precio", "50");
    editar(w, 1, "Leyenda", "");
    // a legend of its own
    editar(w, 2, "Descripción", "Visita");
    editar(w, 2, "Leyenda", "Visita técnica del 3 de marzo");
    editar(w, 2, "Precio", "20");
    dialogos.respuestas.push_back(ui::vbYes);
    w->cmdFacturar->click();
    ASSERT_EQ(dialogos.ultimo(), "Comprobante ingresado") << dialogos.mensajes().join(" | ").toStdString();

    const qint64 id = valor("SELECT MAX(FVen_Id) FROM Ventas").toLongLong();
    QStringList guardadas;
    for (bd::RS li = cn().consultar("SELECT Item_Desc FROM Items WHERE Item_Factura = " + QString::number(id)
                                    + " ORDER BY Item_Id");
         li && !li->Eof(); li->MoveNext())
        guardadas << li->campo("Item_Desc").texto().trimmed();
    EXPECT_EQ(guardadas, (QStringList{"Abono del mes de soporte", "Instalación en sucursal", "Visita técnica del 3 de marzo"}));

    exporto_pdf::Fila f;
    f.id = id;
    f.cte = "FC";
    f.tipo = "A";
    f.pv = valor("SELECT FVen_PV FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString();
    f.nro = valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString();
    f.fecha = reloj::hoy();
    f.cliente = "60";
    clsVentas ventas;
    exporto_pdf::ExportoFacturaPDF e(ventas);
    const auto r = e.Exportar({f}, QDate(2026, 2, 3));
    ASSERT_EQ(r.archivos.size(), 1) << dialogos.mensajes().join(" | ").toStdString();
    const QString t = prueba::textoPdf(r.archivos[0]);
    for (const char* linea : {"Abono del mes de soporte", "Instalación en sucursal", "Visita técnica del 3 de marzo"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(linea))) << linea << "\n" << t.toStdString();
    // class A prints each line's net, 3 x 100,00 for the first, and they add up to the net
    QStringList renglones;
    for (const QString& l : t.split('\n')) renglones << l.simplified();
    for (const char* linea : {"3 Abono del mes de soporte 100,00 300,00", "1 Instalación en sucursal 50,00 50,00",
                              "1 Visita técnica del 3 de marzo 20,00 20,00"})
        EXPECT_TRUE(renglones.contains(QString::fromUtf8(linea))) << linea << "\n" << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression("Neto:\\s+370,00\\n"))) << t.toStdString();
}
