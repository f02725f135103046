// What a voucher prints is whole: a receiver's name as long as the voucher keeps it and a line
// text of 100 characters are read in full inside their column on the paper templates (A4 and
// A5) and on the PDF that is mailed, and push down what follows instead of running under it;
// short texts stay where they always were. Read back with pdftotext -bbox.
#include "comprobantes_prueba.h"
#include "common/pares.h"
#include "platform/informes/ControlInforme.h"
#include "reports/DatosComprobante.h"
#include "reports/ExportoFacturaPDF.h"
#include "reports/Imprimo.h"
#include "reports/frmImpreFacturas.h"
#include "sales/clsVentas.h"
#include <QDir>

namespace test_textos_enteros {

using prueba::PalabraPdf;

double mmAPuntos(double mm) { return mm * 72 / 25.4; }

const QString RAZON = QString::fromUtf8("ELECTROMECÁNICA PATAGÓNICA ÑANDÚ WÜRTH MONTAJES SA");
const QString LINEA = QString::fromUtf8(
    "Servicio de mantenimiento preventivo y correctivo de equipos de refrigeración en planta Neuquén 2026");

// A template's columns, read off its file (millimetres): left margin, the name's box (top,
// left, width) and the line text's box (left, width), and the box of the address below the name.
struct Columnas {
    const char* plantilla;
    double izq, sup, yRazon, xRazon, anchoRazon, xDesc, anchoDesc, yDomicilio, altoDomicilio;
};

} // namespace test_textos_enteros

using namespace test_textos_enteros;

class TextosEnteros : public ComprobantesPrueba {
protected:
    void SetUp() override
    {
        ComprobantesPrueba::SetUp();
        if (HasFatalFailure()) return;
        QDir().mkpath(carpeta() + "/Facturacion");
    }
    // A voucher of two lines (726,00 and 484,00: the header's 1.210,00), the first one's text given.
    qint64 comprobante(int nro, const QString& razon, const QString& texto)
    {
        const qint64 id = venta("A", nro, 0, 3, 10, 1, razon, "7123456789" + QString::number(1000 + nro));
        sql("UPDATE Items SET Item_Desc = " + bd::Texto(texto) + ", Item_Precio = 600, Item_Iva = 126, Item_Total = 726 "
            "WHERE Item_Factura = " + QString::number(id));
        sql("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) VALUES ("
            + QString::number(id) + ", 10, 'Abono mensual', 400, 84, 484, 1)");
        return id;
    }
    // The page of the long texts beside the page of the short ones, on one template.
    void comprobar(const Columnas& c, const QList<PalabraPdf>& larga, const QList<PalabraPdf>& corta)
    {
        SCOPED_TRACE(c.plantilla);
        const double derechaPagina = mmAPuntos(c.plantilla == QString("Factura2sr6") ? 148 : 210);
        const double abajoPagina = mmAPuntos(c.plantilla == QString("Factura2sr6") ? 210 : 297);
        // every word of the name and of the line, in order, inside its own column and the page
        struct Texto { QStringList palabras; double x, ancho; };
        const Texto textos[] = {{(QString::fromUtf8("Señor(es): ") + RAZON).split(' '), c.xRazon, c.anchoRazon},
                                {LINEA.split(' '), c.xDesc, c.anchoDesc}};
        qsizetype ultima = -1;   // the name's last word
        for (const Texto& t : textos) {
            const QList<qsizetype> donde = prueba::buscarPalabras(larga, t.palabras);
            if (ultima < 0 && !donde.isEmpty()) ultima = donde.last();
            ASSERT_FALSE(donde.isEmpty()) << t.palabras.join(' ').toStdString();
            const double izq = mmAPuntos(c.izq + t.x), der = mmAPuntos(c.izq + t.x + t.ancho);
            for (qsizetype k : donde) {
                const QRectF& r = larga[k].caja;
                EXPECT_TRUE(r.left() >= izq - 0.5 && r.right() <= der + 0.5 && r.right() <= derechaPagina && r.bottom() <= abajoPagina)
                    << larga[k].texto.toStdString() << " en " << r.left() << ".." << r.right() << " fuera de " << izq << ".." << der;
            }
        }
        // no word of the page runs under another one
        for (qsizetype a = 0; a < larga.size(); ++a)
            for (qsizetype b = a + 1; b < larga.size(); ++b) {
                const QRectF comun = larga[a].caja.intersected(larga[b].caja);
                EXPECT_FALSE(comun.width() > 0.5 && comun.height() > 0.5)
                    << larga[a].texto.toStdString() << " y " << larga[b].texto.toStdString() << " se pisan";
            }
        // the short name and the address below it sit in their own boxes, as always; the long
        // name starts where the short one does, in the same letters, and the address moves
        // down below its second line
        const qsizetype sr = prueba::buscarPalabras(corta, {QString::fromUtf8("Señor(es):"), "Cliente", "Diez", "SA"}).value(0, -1);
        const qsizetype dom = prueba::buscarPalabras(corta, {"Domicilio:", "Florida", "550"}).value(0, -1);
        const qsizetype srL = prueba::buscarPalabras(larga, {QString::fromUtf8("Señor(es):")}).value(0, -1);
        const qsizetype domL = prueba::buscarPalabras(larga, {"Domicilio:", "Florida", "550"}).value(0, -1);
        ASSERT_TRUE(sr >= 0 && dom >= 0 && srL >= 0 && domL >= 0);
        const double arriba = mmAPuntos(c.sup + c.yRazon), medio = mmAPuntos(c.sup + c.yDomicilio);
        EXPECT_GE(corta[sr].caja.top(), arriba);
        EXPECT_LE(corta[sr].caja.bottom(), medio + 0.5);
        EXPECT_GE(corta[dom].caja.top(), medio - 0.5);
        EXPECT_LE(corta[dom].caja.bottom(), mmAPuntos(c.sup + c.yDomicilio + c.altoDomicilio) + 0.5);
        EXPECT_EQ(larga[srL].caja, corta[sr].caja);
        EXPECT_GT(larga[ultima].caja.top(), larga[srL].caja.bottom() - 0.5);   // a second line
        EXPECT_GE(larga[domL].caja.top(), larga[ultima].caja.bottom() - 0.5);
        // the short line text prints in the detail row, in its column
        const qsizetype abono = prueba::buscarPalabras(corta, {"Abono", "mensual"}).value(0, -1);
        ASSERT_GE(abono, 0);
        EXPECT_GE(corta[abono].caja.left(), mmAPuntos(c.izq + c.xDesc) - 0.5);
    }
    exporto_pdf::Fila fila(qint64 id)
    {
        exporto_pdf::Fila f;
        f.id = id;
        f.cte = "FC";
        f.tipo = "A";
        f.pv = "3";
        f.nro = valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString();
        f.fecha = QDate(2026, 3, 1);
        f.cliente = "10";
        return f;
    }
};

TEST_F(TextosEnteros, RazonSocialYLineaLargasEnterasEnPapelYEnElPdf)
{
    ASSERT_EQ(RAZON.size(), 50);
    ASSERT_EQ(LINEA.size(), 100);
    const qint64 larga = comprobante(501, RAZON, LINEA);
    const qint64 corta = comprobante(502, "Cliente Diez SA", "Abono mensual de soporte");

    // the paper templates, A4 and A5, as the print previews them
    CreoProcedimiento("Rep_ImpreFactura", impre_facturas::SeleccionFacturas(false, "Where FVen_Id IN ("
        + QString::number(larga) + ", " + QString::number(corta) + ")\r\norder by FVen_Nro "));
    informes::ControlInforme control;
    const Columnas papel[] = {{"Factura2sr4", 10, 10, 27, 0, 120, 16.4, 103.6, 32, 5},
                              {"Factura2sr6", 10, 8, 18.2, 0, 80.8, 11.7, 69.1, 21.6, 3.4}};
    for (const Columnas& c : papel) {
        dialogos.limpiar();
        dialogos.vistasPrevias.clear();
        ASSERT_TRUE(LlamoReporte("Facturas", "", c.plantilla, "Rep_ImpreFactura", control, "", "", "", 2, 0,
                                 datos_comprobante::completar));
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        ASSERT_EQ(dialogos.vistasPrevias.size(), 1);
        const auto paginas = prueba::palabrasPdf(dialogos.vistasPrevias[0]);
        ASSERT_EQ(paginas.size(), 2) << c.plantilla;
        comprobar(c, paginas[0], paginas[1]);
    }

    // the PDF that is mailed, on the company's own template
    clsVentas ventas;
    exporto_pdf::ExportoFacturaPDF e(ventas);
    e.estado = [](const QString&) {};
    const auto r = e.Exportar({fila(larga), fila(corta)}, QDate(2026, 3, 2));
    ASSERT_EQ(r.archivos.size(), 2) << dialogos.mensajes().join("|").toStdString();
    const auto pdfLargo = prueba::palabrasPdf(r.archivos[0]), pdfCorto = prueba::palabrasPdf(r.archivos[1]);
    ASSERT_TRUE(pdfLargo.size() == 1 && pdfCorto.size() == 1);
    comprobar({"Factura2sr11Velmo", 10, 10, 27, 0, 120, 16, 104, 32, 5}, pdfLargo[0], pdfCorto[0]);
}
