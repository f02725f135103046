// The lines a class A or M voucher lists on the web page's file and in its printed annex add up
// to its total: each stored line carries the VAT of its own net, the header the VAT of the
// summed net, so the stored lines may part from it by rounding; the largest line takes that
// difference. Lines that part by more than rounding are listed as stored.
#include "comprobantes_prueba.h"
#include "einvoice/clsRece.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QHash>
#include <QPushButton>

namespace test_lineas_suman_cabecera {

struct LineaGuardada {
    const char* desc;
    int cantidad;
    const char *precio, *iva, *total;   // one unit's price and VAT, the line's total
};

} // namespace test_lineas_suman_cabecera



class LineasSumanCabecera : public ComprobantesPrueba {
protected:
    // An annexed voucher of 2 March with these header amounts and lines; its key.
    qint64 comprobante(const QString& letra, int nro, const char* base, const char* iva, const char* total,
                       const QList<test_lineas_suman_cabecera::LineaGuardada>& lineas)
    {
        const qint64 id = venta(letra, nro, 1);
        const QString sid = QString::number(id);
        sql(QString("UPDATE Ventas SET FVen_BaseImponible = %1, FVen_Iva = %2, FVen_Total = %3, FVen_Saldo = %3, "
                    "FVen_Anexo = 1 WHERE FVen_Id = %4").arg(base, iva, total, sid));
        sql("DELETE FROM Items WHERE Item_Factura = " + sid);
        for (const auto& l : lineas)
            sql(QString("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, "
                        "Item_Cantidad) VALUES (%1, 10, %2, %3, %4, %5, %6)")
                    .arg(sid, bd::Texto(l.desc), l.precio, l.iva, l.total).arg(l.cantidad));
        return id;
    }
    void SetUp() override
    {
        ComprobantesPrueba::SetUp();
        if (HasFatalFailure()) return;
        // typed in the invoice window at 21 %: net 123,40 + 5,00 + 1.234.560,00 − 234,56 =
        // 1.234.453,84, VAT 259.235,3064 → 259.235,31, total 1.493.689,15; the lines, each its net
        // and that net's VAT, add 149,31 + 6,05 + 1.493.817,60 − 283,82 = 1.493.689,14
        a900 = comprobante("A", 900, "1234453.84", "259235.31", "1493689.15",
                           {{"Abono de soporte", 10, "12.34", "2.59", "149.31"},
                            {"Etiquetas", 100, "0.05", "0.01", "6.05"},
                            {"Servidor en sucursal", 1000, "1234.56", "259.26", "1493817.60"},
                            {"Bonificación por pago", 1, "-234.56", "-49.26", "-283.82"}});
        // billed by the monthly run, a unit's VAT times the quantity: 12 x (12,34 + 2,59) =
        // 179,16 and 3 x (0,05 + 0,01) = 0,18 add 179,34; the header's net 148,23, VAT 31,1283 →
        // 31,13, total 179,36
        a901 = comprobante("A", 901, "148.23", "31.13", "179.36",
                           {{"Abono mensual", 12, "12.34", "2.59", "179.16"},
                            {"Etiquetas", 3, "0.05", "0.01", "0.18"},
                            {"Corresponde al mes 02/2026", 1, "0", "0", "0"}});
        // class B adds its lines with VAT: 10 x 14,93 = 149,30 is its total
        x902 = comprobante("X", 902, "123.39", "25.91", "149.30", {{"Abono", 10, "14.93", "0", "149.30"}});
        // a line 110,00 short of its header is no rounding: listed as stored
        a903 = comprobante("A", 903, "1000", "210", "1210", {{"Abono migrado", 1, "1000", "100", "1100"}});
    }
    qint64 a900 = 0, a901 = 0, x902 = 0, a903 = 0;
};

TEST_F(LineasSumanCabecera, ArchivoDeLaPaginaYAnexoSumanElTotal)
{
    clsRece rece;
    bd::RS rs = rece.getFacturas("", "", QDate(2026, 3, 1));
    ASSERT_TRUE(rs);
    QHash<qint64, QStringList> lineas;
    QHash<qint64, Moneda> sumas;
    QStringList archivo;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const qint64 id = rs->campo("FVen_Id").largo();
        lineas[id] << rs->campo("Item_Total").moneda().formato();
        sumas[id] += rs->campo("Item_Total").moneda();
        archivo << rece::LineaFactura(*rs, ",");
    }
    // the largest line takes the cent
    EXPECT_EQ(lineas[a900], (QStringList{"149,31", "6,05", "1.493.817,61", "-283,82"}));
    EXPECT_EQ(sumas[a900].formato(), "1.493.689,15");
    EXPECT_EQ(lineas[a901], (QStringList{"179,18", "0,18", "0,00"}));
    EXPECT_EQ(sumas[a901].formato(), "179,36");
    EXPECT_EQ(lineas[x902], (QStringList{"149,30"}));
    EXPECT_EQ(lineas[a903], (QStringList{"1.100,00"}));
    EXPECT_TRUE(archivo.filter("Servidor en sucursal").value(0).contains(",\"1234,56\",\"1493817,61\","))
        << archivo.join("\n").toStdString();

    // the annexes of March 2, printed
    ui::Formulario* w = abrir("frmImpreFacturaAnexo");
    for (const char* f : {"fecDesde", "fecHasta"}) de<QDateEdit>(w, f)->setDate(QDate(2026, 3, 2));
    boton(w, "cmdBuscar")->click();
    ASSERT_EQ(grilla(w)->Rows(), 3);
    const QString original = carpeta() + "/anexo.pdf", duplicado = carpeta() + "/anexo-dup.pdf";
    dialogos.archivosVistaPrevia = {original, duplicado};
    boton(w, "cmdImpreTodos")->click();
    ASSERT_EQ(dialogos.vistasPrevias.size(), 2) << dialogos.mensajes().join(" | ").toStdString();
    const QString t = prueba::textoPdf(original);
    EXPECT_TRUE(t.contains("1.493.817,61")) << t.toStdString();
    EXPECT_TRUE(t.contains("Total del anexo: 1.493.689,15")) << t.toStdString();
    EXPECT_TRUE(t.contains("Total del anexo: 179,36")) << t.toStdString();
    EXPECT_TRUE(t.contains("Total del anexo: 1.100,00")) << t.toStdString();
    EXPECT_FALSE(t.contains("1.493.689,14")) << t.toStdString();
}
