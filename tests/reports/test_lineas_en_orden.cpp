// The selections that hand a voucher's lines to a page or a file keep each voucher's lines
// together and in the order they were entered, also when two vouchers share date, letter and
// number at different points of sale and their lines were entered at the same time.
#include "comprobantes_prueba.h"
#include "einvoice/clsRece.h"
#include "sales/clsVentas.h"
#include <functional>

class LineasEnOrden : public ComprobantesPrueba {};

TEST_F(LineasEnOrden, CadaComprobanteConSusLineasSeguidas)
{
    // two annexed invoices A 900 of 2 March, points of sale 3 and 4, their lines entered in turns
    QList<qint64> ids;
    for (const int pv : {3, 4}) {
        ids << venta("A", 900, 1, pv);
        sql("DELETE FROM Items WHERE Item_Factura = " + QString::number(ids.last()));
        sql("UPDATE Ventas SET FVen_Anexo = 1 WHERE FVen_Id = " + QString::number(ids.last()));
    }
    const QStringList textos{"Abono sede central", "Enlace de respaldo", "Bonificación por pago"};
    const QStringList precios{"1234.56", "450.10", "-34.00"};
    for (int i = 0; i < textos.size(); ++i)
        for (int v = 0; v < 2; ++v)
            sql("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) "
                "VALUES (" + QString::number(ids[v]) + ", 10, " + bd::Texto(textos[i] + (v ? " Sur" : " Norte")) + ", "
                + precios[i] + ", 0, " + precios[i] + ", 1)");
    // the first line corrected afterwards sits last on PostgreSQL's disk
    sql("UPDATE Items SET Item_Desc = Item_Desc || '' WHERE Item_Id IN (SELECT MIN(Item_Id) FROM Items GROUP BY Item_Factura)");

    clsVentas ventas;
    clsRece rece;
    const QDate dia(2026, 3, 2);
    struct Seleccion {
        const char* nombre;
        std::function<bd::RS()> leer;
    };
    const Seleccion selecciones[] = {
        {"anexos", [&] { return ventas.ImprimirFacturasAnexo(false, 0, dia, dia, 0, 0); }},
        {"facturas de la página web", [&] { return rece.getFacturas("", "", dia); }},
    };
    for (const Seleccion& s : selecciones) {
        SCOPED_TRACE(s.nombre);
        bd::RS rs = s.leer();
        ASSERT_TRUE(rs);
        QStringList leidas;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) leidas << rs->campo("Item_Desc").texto().trimmed();
        const QString norte = textos.join(" Norte|") + " Norte", sur = textos.join(" Sur|") + " Sur";
        EXPECT_EQ(leidas.join('|').toStdString(), (norte + "|" + sur).toStdString());
    }
}
