// The invoice window's VAT as the authority checks it (the rate of the net, within a cent or
// 0,01 %), shown while typing as it is stored; lines stored with the signs they show, a credit
// note's discount line against the other lines; class A and M line totals as the header's;
// amounts typed in every form; the quantity cell that refuses a letter; and a VAT status that
// cannot be read at the issue.
#include "common/factuprueba.h"
#include "common/pares.h"
#include "common/ventanaprueba.h"
#include "einvoice/AutorizacionComun.h"
#include "einvoice/SolicitudCAE.h"
#include "platform/db/sqltexto.h"
#include "reports/DatosComprobante.h"
#include "sales/frmFactu.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <functional>

using namespace Qt::StringLiterals;

namespace test_factura_iva {

using Linea = prueba::LineaFactura;

// Stored as "259.1400": what the window must show as "$ 259,14".
QString comoSeMuestra(QString sql)
{
    bool ok = false;
    return Moneda::desdeTexto(sql.replace('.', ','), &ok).formatoMoneda();
}

} // namespace test_factura_iva

using namespace test_factura_iva;

class FacturaIva : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        if (HasFatalFailure()) return;
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Servicios Qel SA', '30-71234567-8'), "
            "(6, 'Qel Norte SRL', '30-70000000-1')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (5, 'Juan')");
        sql("INSERT INTO Imputacion (Impu_Id, Impu_Desc) VALUES (1, 'Abonos')");
        // 201 and 203 receive class A, 202 class B; 203 issues from company 1
        const struct { int cod, empresa, iva; } clientes[] = {{201, 6, 1}, {202, 6, 3}, {203, 1, 1}};
        for (const auto& c : clientes) {
            clsClientes k;
            k.Cod = c.cod;
            k.Nombre = "Cliente " + QString::number(c.cod);
            k.FacNombre = "Razón " + QString::number(c.cod);
            k.CUIT = "30-11111111-2";
            k.TipoIva = c.iva;
            k.Empresa = c.empresa;
            k.CondiPago = 1;
            k.Vendedor = 5;
            k.Imputacion = 1;
            ASSERT_TRUE(k.addCliente());
        }
    }

    frmFactu* abrirFactu() { return prueba::requerir(dynamic_cast<frmFactu*>(abrir("frmFactu")), "frmFactu"); }
    static void lineas(frmFactu* w, const QList<Linea>& ls) { prueba::tipearLineas(w, ls); }
    void emitir(frmFactu* w) { prueba::facturar(dialogos, w); }
    bd::RS ultima() { return cn().consultar("SELECT * FROM Ventas ORDER BY FVen_Id DESC LIMIT 1"); }
    // The last voucher stored is customer 203's first A at point of sale 3: 10 x 31,50 at 21 %.
    void laA0003Primera()
    {
        bd::RS v = ultima();
        ASSERT_TRUE(v) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(v->campo("FVen_Tipo").texto(), u"A"_s);
        EXPECT_EQ(v->campo("FVen_PV").entero(), 3);
        EXPECT_EQ(v->campo("FVen_Nro").entero(), 1);
        EXPECT_EQ(v->campo("FVen_TasaIva").doble(), 21.0);
        // 315,00 at 21 %
        EXPECT_EQ(v->campo("FVen_Iva").moneda().aTextoSQL(), u"66.1500"_s);
    }
    // What a voucher's page shows of each line and of its foot, as the printing works it out.
    QStringList impreso(qint64 id)
    {
        const bd::RS sel = cn().consultar(
            "SELECT FVen_Id, FVen_Tipo AS Tipo2, FVen_PV, FVen_Nro, FVen_Fecha, FVen_CUIT, FVen_BaseImponible, FVen_Iva, "
            "FVen_Total, Item_Factura, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad FROM Ventas "
            "JOIN Items ON Item_Factura = FVen_Id WHERE FVen_Id = " + QString::number(id) + " ORDER BY Item_Id");
        if (!sel) return {"la selección no se leyó"};
        QStringList r;
        const bd::RS rs = datos_comprobante::completar(sel);
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            r << QString("%1 x %2 = %3 | %4 + %5 = %6").arg(rs->campo("LinCantidad").texto(), rs->campo("LinUnitario").texto(),
                                                            rs->campo("LinImporte").texto(), rs->campo("ImpNeto").texto(),
                                                            rs->campo("ImpIva").texto(), rs->campo("ImpTotal").texto());
        return r;
    }
    QStringList items(qint64 id)
    {
        QStringList r;
        bd::RS rs = cn().consultar("SELECT Item_Precio, Item_Iva, Item_Total, Item_Cantidad FROM Items WHERE Item_Factura = "
                                   + QString::number(id) + " ORDER BY Item_Id");
        for (rs->MoveFirst(); rs && !rs->Eof(); rs->MoveNext())
            r << QString("%1 %2 %3 x%4").arg(rs->campo(0).moneda().aTextoSQL(), rs->campo(1).moneda().aTextoSQL(),
                                             rs->campo(2).moneda().aTextoSQL()).arg(rs->campo(3).entero());
        return r;
    }
};

// Every voucher's VAT is its rate of its net within the authority's margin, whatever the
// quantity and price: A and M take it from the net, B splits the total. Each figure by hand.
TEST_F(FacturaIva, ElIvaGrabadoEsLaTasaDelNetoYLaVentanaMuestraLoQueGraba)
{
    struct Caso {
        const char* nombre;
        int cliente;
        double tasa;
        QList<Linea> lineas;
        QString letra, base, iva, total;
        QStringList items;   // price, one unit's VAT, line total, quantity
    };
    const QList<Linea> variadas = {{"Abono de soporte", "10", "12,34"},
                                   {"Etiquetas", "100", "0.05"},
                                   {"Servidor en sucursal", "1000", "1.234,56"},
                                   {"Bonificación por pago", "1", "234,56"}};
    const Caso casos[] = {
        // 10 × 12,34: a unit's VAT 2,5914 → 2,59; 21 % of 123,40 is 25,914 → 25,91 (10 × 2,59 is
        // off): the line's total is the header's, 149,31, not 10 × 14,93
        {"10 x 12,34", 201, 21, {{"Abono", "10", "12,34"}}, "A", "123.4000", "25.9100", "149.3100",
         {"12.3400 2.5900 149.3100 x10"}},
        {"100 x 12,34", 201, 21, {{"Abono", "100", "12.34"}}, "A", "1234.0000", "259.1400", "1493.1400", {}},
        {"1.000 x 12,34", 201, 21, {{"Abono", "1000", "12,34"}}, "A", "12340.0000", "2591.4000", "14931.4000", {}},
        // 0,05: a unit's VAT 0,0105 → 0,01, a thousand of them 10,00; 21 % of 50,00 is 10,50
        {"1.000 x 0,05", 201, 21, {{"Etiquetas", "1000", "0,05"}}, "A", "50.0000", "10.5000", "60.5000",
         {"0.0500 0.0100 60.5000 x1000"}},
        {"100 x 1.234,56", 201, 21, {{"Servidor", "100", "1.234,56"}}, "A", "123456.0000", "25925.7600", "149381.7600", {}},
        // net 123,40 + 5,00 + 1.234.560,00 − 234,56 = 1.234.453,84; 21 % = 259.235,3064. Each
        // line is its net plus that net's VAT: 123,40 + 25,91; 5,00 + 1,05; 1.234.560,00 +
        // 259.257,60; −234,56 − 49,2576 → −49,26
        {"A con bonificación", 201, 21, variadas, "A", "1234453.8400", "259235.3100", "1493689.1500",
         {"12.3400 2.5900 149.3100 x10", "0.0500 0.0100 6.0500 x100", "1234.5600 259.2600 1493817.6000 x1000",
          "-234.5600 -49.2600 -283.8200 x1"}},
        // B: the lines with VAT add 149,30 + 6,00 + 1.493.820,00 − 283,82 = 1.493.691,48; its net
        // 1.493.691,48 / 1,21 = 1.234.455,7686 → 1.234.455,77, the VAT the rest
        {"B con bonificación", 202, 21, variadas, "X", "1234455.7700", "259235.7100", "1493691.4800",
         {"12.3400 2.5900 149.3000 x10", "0.0500 0.0100 6.0000 x100", "1234.5600 259.2600 1493820.0000 x1000",
          "-234.5600 -49.2600 -283.8200 x1"}},
        // 100 × 14,93 = 1.493,00; / 1,21 = 1.233,8843 → 1.233,88
        {"B 100 x 12,34", 202, 21, {{"Abono", "100", "12,34"}}, "X", "1233.8800", "259.1200", "1493.0000", {}},
        // at 10,5 %: a unit's VAT 1,2957 → 1,30 (130,00 for a hundred); 10,5 % of 1.234,00 = 129,57
        {"A al 10,5 %", 201, 10.5, {{"Abono", "100", "12,34"}}, "A", "1234.0000", "129.5700", "1363.5700", {}},
        // at 27 %: a unit's VAT 3,3318 → 3,33; 27 % of 123,40 = 33,318 → 33,32
        {"A al 27 %", 201, 27, {{"Abono", "10", "12,34"}}, "A", "123.4000", "33.3200", "156.7200", {}},
        // B at 10,5 %: 1.000 × 0,06 = 60,00; / 1,105 = 54,2986 → 54,30
        {"B al 10,5 %", 202, 10.5, {{"Etiquetas", "1000", "0,05"}}, "X", "54.3000", "5.7000", "60.0000", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("UPDATE Iva SET Iva_Tasa = " + QString::number(c.tasa) + " WHERE Iva_Id IN (1, 3)");
        frmFactu* w = abrirFactu();
        ASSERT_TRUE(prueba::clienteFactura(w, c.cliente));
        lineas(w, c.lineas);
        if (HasFatalFailure()) return;
        // what the window shows while typing
        EXPECT_EQ(w->lblBaseImpo->text(), comoSeMuestra(c.base));
        EXPECT_EQ(w->lblIVA->text(), comoSeMuestra(c.iva));
        EXPECT_EQ(w->lblTotFactura->text(), comoSeMuestra(c.total));
        emitir(w);
        EXPECT_EQ(dialogos.ultimo(), u"Comprobante ingresado"_s) << dialogos.mensajes().join(" | ").toStdString();
        bd::RS v = ultima();
        ASSERT_TRUE(v);
        EXPECT_EQ(v->campo("FVen_Tipo").texto(), c.letra);
        const Moneda base = v->campo("FVen_BaseImponible").moneda(), iva = v->campo("FVen_Iva").moneda(),
                     total = v->campo("FVen_Total").moneda();
        EXPECT_EQ(base.aTextoSQL(), c.base);
        EXPECT_EQ(iva.aTextoSQL(), c.iva);
        EXPECT_EQ(total.aTextoSQL(), c.total);
        // what the authority checks before it grants: net plus VAT is the total, VAT the rate of the net
        EXPECT_EQ(base + iva, total);
        EXPECT_TRUE(autorizacion::comun::IvaCorrespondeATasa(base, iva, v->campo("FVen_TasaIva").doble()));
        if (!c.items.isEmpty()) EXPECT_EQ(items(v->campo("FVen_Id").largo()), c.items);
        w->Unload();
        prueba::cerrarVentanas();
    }
}

// A credit note with a discount line: the items go negative like the header, the discount the
// other way, so the lines add up to what the note stores.
TEST_F(FacturaIva, NotaDeCreditoConBonificacionSumaSuCabecera)
{
    sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Total, FVen_Fecha) VALUES "
        "(6, 1, 'A', 40, 201, 2703.82, " + bd::Fecha(QDate(2026, 3, 2)) + ")");
    frmFactu* w = abrirFactu();
    prueba::tipoFactura(w, 3);
    ASSERT_TRUE(prueba::clienteFactura(w, 201));
    lineas(w, {{"Servidor en sucursal", "2", "1.234,56"}, {"Bonificación por pago", "1", "234,56"}});
    w->txtPV2->setText("1");
    w->txtNro2->setText("40");
    emitir(w);
    EXPECT_EQ(dialogos.ultimo(), u"Comprobante ingresado"_s) << dialogos.mensajes().join(" | ").toStdString();
    bd::RS v = ultima();
    ASSERT_TRUE(v);
    // net 2.469,12 − 234,56 = 2.234,56; 21 % = 469,2576 → 469,26
    EXPECT_EQ(v->campo("FVen_Tipo").texto(), u"C"_s);
    EXPECT_EQ(v->campo("FVen_BaseImponible").moneda().aTextoSQL(), u"-2234.5600"_s);
    EXPECT_EQ(v->campo("FVen_Iva").moneda().aTextoSQL(), u"-469.2600"_s);
    EXPECT_EQ(v->campo("FVen_Total").moneda().aTextoSQL(), u"-2703.8200"_s);
    EXPECT_EQ(items(v->campo("FVen_Id").largo()),
              (QStringList{"-1234.5600 -259.2600 -2987.6400 x2", "234.5600 49.2600 283.8200 x1"}));
}

// A line below zero that is not called a discount is stored with the sign the window shows, on
// an A, a B and a credit note, so that its lines, its header and its page agree; a discount
// typed before its quantity follows the quantity. Worked by hand: 10 x 100,00 (121,00 with
// VAT), a discount of −121,00 typed as the line's total (−100,00 net) and 2 x −50,00 (−60,50
// with VAT): net 1.000 − 100 − 100 = 800,00, VAT 168,00, total 968,00.
TEST_F(FacturaIva, LineaNegativaSeGrabaConElSignoQueMuestra)
{
    sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Total, FVen_Fecha) VALUES "
        "(6, 1, 'A', 40, 201, 968, " + bd::Fecha(QDate(2026, 3, 2)) + ")");
    struct Caso {
        const char* nombre;
        int cliente, tipo;
        QString letra, base, iva, total;
        QStringList items;     // price, one unit's VAT, line total, quantity
        QStringList pagina;    // quantity x unit = amount | net + VAT = total
    };
    const QStringList itemsFactura{"100.0000 21.0000 1210.0000 x10", "-100.0000 -21.0000 -121.0000 x1",
                                   "-50.0000 -10.5000 -121.0000 x2"};
    // A prints the nets, B the amounts with VAT; a credit note prints positive
    const QStringList paginaA{"10 x 100.0000 = 1000.0000 | 800.0000 + 168.0000 = 968.0000",
                              "1 x -100.0000 = -100.0000 | 800.0000 + 168.0000 = 968.0000",
                              "2 x -50.0000 = -100.0000 | 800.0000 + 168.0000 = 968.0000"};
    const Caso casos[] = {
        {"factura A", 201, 1, "A", "800.0000", "168.0000", "968.0000", itemsFactura, paginaA},
        {"factura B", 202, 1, "X", "800.0000", "168.0000", "968.0000", itemsFactura,
         {"10 x 121.0000 = 1210.0000 | 800.0000 + 168.0000 = 968.0000",
          "1 x -121.0000 = -121.0000 | 800.0000 + 168.0000 = 968.0000",
          "2 x -60.5000 = -121.0000 | 800.0000 + 168.0000 = 968.0000"}},
        {"nota de crédito A", 201, 3, "C", "-800.0000", "-168.0000", "-968.0000",
         {"-100.0000 -21.0000 -1210.0000 x10", "100.0000 21.0000 121.0000 x1", "50.0000 10.5000 121.0000 x2"}, paginaA},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        frmFactu* w = abrirFactu();
        prueba::tipoFactura(w, c.tipo);
        ASSERT_TRUE(prueba::clienteFactura(w, c.cliente));
        lineas(w, {{"Abono", "10", "100,00"}});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(prueba::editarCeldaFactura(w, 1, "Descripción", "Descuento"));
        ASSERT_TRUE(prueba::editarCeldaFactura(w, 1, "Precio Total", "-121"));
        ASSERT_TRUE(prueba::editarCeldaFactura(w, 2, "Descripción", "Descuento por volumen"));
        ASSERT_TRUE(prueba::editarCeldaFactura(w, 2, "Precio", "-50,00"));
        ASSERT_TRUE(prueba::editarCeldaFactura(w, 2, "Cant", "2"));
        EXPECT_EQ(w->grd1->celda(1, "Precio"), u"-$ 100,00"_s);
        EXPECT_EQ(w->grd1->celda(1, "Iva"), u"-$ 21,00"_s);
        EXPECT_EQ(w->grd1->celda(1, "Precio Total"), u"-$ 121,00"_s);
        EXPECT_EQ(w->grd1->celda(2, "Precio Total"), u"-$ 121,00"_s);
        EXPECT_EQ(w->lblBaseImpo->text(), u"$ 800,00"_s);
        EXPECT_EQ(w->lblIVA->text(), u"$ 168,00"_s);
        EXPECT_EQ(w->lblTotFactura->text(), u"$ 968,00"_s);
        if (c.tipo == 3) {
            w->txtPV2->setText("1");
            w->txtNro2->setText("40");
        }
        emitir(w);
        EXPECT_EQ(dialogos.ultimo(), u"Comprobante ingresado"_s) << dialogos.mensajes().join(" | ").toStdString();
        bd::RS v = ultima();
        ASSERT_TRUE(v);
        const qint64 id = v->campo("FVen_Id").largo();
        EXPECT_EQ(v->campo("FVen_Tipo").texto(), c.letra);
        EXPECT_EQ(v->campo("FVen_BaseImponible").moneda().aTextoSQL(), c.base);
        EXPECT_EQ(v->campo("FVen_Iva").moneda().aTextoSQL(), c.iva);
        EXPECT_EQ(v->campo("FVen_Total").moneda().aTextoSQL(), c.total);
        EXPECT_EQ(items(id), c.items);
        EXPECT_EQ(impreso(id), c.pagina);
        w->Unload();
        prueba::cerrarVentanas();
    }
}

// Class A and M: a line's total is the header's rule for that line (its net plus the VAT of
// that net) whichever way the line gets it, so the cell, the header, the stored line and a
// total typed as the cell shows it all agree. One line each, worked by hand at 21 %:
// 1.000 x 0,83 = 830,00 + 174,30 = 1.004,30 (1.000 x 1,00 with VAT would be 1.000,00);
// 10 x 12,34 = 123,40 + 25,914 -> 25,91 = 149,31 (10 x 14,93 = 149,30); 1.000 x 0,05 = 50,00 +
// 10,50 = 60,50 (1.000 x 0,06 = 60,00); 12 x 1.111,10 (1.234,56 less 10 %, 1.111,104) =
// 13.333,20 + 2.799,972 -> 2.799,97 = 16.133,17 (12 x 1.344,43 = 16.133,16).
TEST_F(FacturaIva, TotalDeLineaEnClaseAEsElDeLaCabeceraPorCualquierCamino)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (9, 'Qel Sur SA', '30-70999888-5')");
    clsClientes m;
    m.Cod = 209;
    m.Nombre = "Cliente 209";
    m.FacNombre = "Razón 209";
    m.CUIT = "30711122233";
    m.TipoIva = 1;
    m.Empresa = 9;   // class M
    m.CondiPago = 1;
    m.Vendedor = 5;
    m.Imputacion = 1;
    ASSERT_TRUE(m.addCliente());
    cae::SolicitanteTemporal solicitante([](int) { return QString("*7"); });   // company 9 asks for a CAE
    sql("INSERT INTO Articulos (Art_Cod, Art_Desc, Art_Importe, Art_Dto, Art_Leyenda, Art_Activo) VALUES "
        "(31, 'Etiquetas térmicas', 0.83, 0, 'Etiquetas', 1), (32, 'Router de sucursal', 1234.56, 10, 'Router', 1)");
    sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Total, FVen_Fecha) VALUES "
        "(6, 1, 'A', 40, 201, 1004.30, " + bd::Fecha(QDate(2026, 3, 2)) + ")");
    auto celda = [](frmFactu* w, const char* col, const char* texto) {
        ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, col, texto));
    };
    auto articulo = [](frmFactu* w, const char* cod) {
        w->grd1->setRow(0);
        for (int r = 0; r < w->cboArticulo->Rows(); ++r)
            if (w->cboArticulo->columna(r, 0).trimmed() == cod) {
                w->cboArticulo->setCurrentIndex(r);
                w->cboArticulo_Click();
                return;
            }
        ADD_FAILURE() << "no article " << cod;
    };
    struct Caso {
        const char* nombre;
        int tipo;
        std::function<void(frmFactu*)> tipear;
        QString cant, precio, total, base, iva;
        int cliente = 201;
        QString caption = "Tipo A";
    };
    const Caso casos[] = {
        {"cantidad y precio", 1, [&](frmFactu* w) { celda(w, "Cant", "1000"); celda(w, "Precio", "0,83"); },
         "1000", "0.8300", "1004.3000", "830.0000", "174.3000"},
        {"precio y cantidad", 1, [&](frmFactu* w) { celda(w, "Precio", "12,34"); celda(w, "Cant", "10"); },
         "10", "12.3400", "149.3100", "123.4000", "25.9100"},
        // 0,06 with VAT is 0,0496 -> 0,05 net
        {"precio con IVA", 1, [&](frmFactu* w) { celda(w, "Cant", "1000"); celda(w, "Precio C/IVA", "0,06"); },
         "1000", "0.0500", "60.5000", "50.0000", "10.5000"},
        {"artículo", 1, [&](frmFactu* w) { celda(w, "Cant", "1000"); articulo(w, "31"); },
         "1000", "0.8300", "1004.3000", "830.0000", "174.3000"},
        {"artículo con descuento", 1, [&](frmFactu* w) { celda(w, "Cant", "12"); articulo(w, "32"); },
         "12", "1111.1000", "16133.1700", "13333.2000", "2799.9700"},
        // typed for a B customer (1.000 x 0,06 = 60,00), then the A customer
        {"otro cliente", 1,
         [&](frmFactu* w) {
             ASSERT_TRUE(prueba::clienteFactura(w, 202));
             celda(w, "Cant", "1000");
             celda(w, "Precio", "0,05");
             ASSERT_EQ(w->grd1->celda(0, "Precio Total"), u"$ 60,00"_s);
             ASSERT_TRUE(prueba::clienteFactura(w, 201));
         },
         "1000", "0.0500", "60.5000", "50.0000", "10.5000"},
        // a proforma adds up the lines with VAT (1.000 x 1,00); unchecked, the line is the A's again
        {"proforma y vuelta", 1,
         [&](frmFactu* w) {
             celda(w, "Cant", "1000");
             celda(w, "Precio", "0,83");
             w->chkNegro->setChecked(true);
             w->chkNegro_Click();
             ASSERT_EQ(w->lblComprobante->text(), u"Tipo N"_s);
             ASSERT_EQ(w->grd1->celda(0, "Precio Total"), u"$ 1.000,00"_s);
             ASSERT_EQ(w->lblTotFactura->text(), u"$ 1.000,00"_s);
             w->chkNegro->setChecked(false);
             w->chkNegro_Click();
         },
         "1000", "0.8300", "1004.3000", "830.0000", "174.3000"},
        {"nota de crédito", 3, [&](frmFactu* w) { celda(w, "Cant", "1000"); celda(w, "Precio", "0,83"); },
         "1000", "-0.8300", "-1004.3000", "-830.0000", "-174.3000"},
        {"clase M", 1, [&](frmFactu* w) { celda(w, "Precio", "12,34"); celda(w, "Cant", "10"); },
         "10", "12.3400", "149.3100", "123.4000", "25.9100", 209, "Tipo M"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        frmFactu* w = abrirFactu();
        prueba::tipoFactura(w, c.tipo);
        ASSERT_TRUE(prueba::clienteFactura(w, c.cliente));
        ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Descripción", "Insumos de la sucursal"));
        c.tipear(w);
        if (HasFatalFailure()) return;
        ASSERT_EQ(w->lblComprobante->text(), c.caption);
        bool ok = false;
        const QString total = Moneda::desdeTexto(c.total, &ok).formatoMoneda().remove('-');
        EXPECT_EQ(w->grd1->celda(0, "Precio Total"), total);
        EXPECT_EQ(w->lblTotFactura->text(), total);
        EXPECT_EQ(w->lblBaseImpo->text(), comoSeMuestra(c.base).remove('-'));
        // the total the cell shows, typed, is the line's own and changes nothing
        auto unidad = [&] {
            return QStringList{w->grd1->celda(0, "Precio"), w->grd1->celda(0, "Iva"), w->grd1->celda(0, "Precio C/IVA")};
        };
        const QStringList antes = unidad();
        dialogos.limpiar();
        EXPECT_TRUE(prueba::editarCeldaFactura(w, 0, "Precio Total", total))
            << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(w->grd1->celda(0, "Precio Total"), total);
        EXPECT_EQ(unidad(), antes);
        if (c.tipo == 3) {
            w->txtPV2->setText("1");
            w->txtNro2->setText("40");
        }
        emitir(w);
        // company 9 asks for a CAE, which the stand-in leaves pending
        if (c.cliente != 209)
            EXPECT_EQ(dialogos.ultimo(), u"Comprobante ingresado"_s) << dialogos.mensajes().join(" | ").toStdString();
        bd::RS v = ultima();
        ASSERT_TRUE(v) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(v->campo("FVen_Tipo").texto(), c.cliente == 209 ? u"P"_s : c.tipo == 3 ? u"C"_s : u"A"_s);
        EXPECT_EQ(v->campo("FVen_BaseImponible").moneda().aTextoSQL(), c.base);
        EXPECT_EQ(v->campo("FVen_Iva").moneda().aTextoSQL(), c.iva);
        EXPECT_EQ(v->campo("FVen_Total").moneda().aTextoSQL(), c.total);
        bd::RS it = cn().consultar("SELECT Item_Precio, Item_Total, Item_Cantidad FROM Items WHERE Item_Factura = "
                                   + QString::number(v->campo("FVen_Id").largo()));
        ASSERT_TRUE(it);
        ASSERT_EQ(it->RecordCount(), 1);
        EXPECT_EQ(it->campo("Item_Precio").moneda().aTextoSQL(), c.precio);
        EXPECT_EQ(it->campo("Item_Total").moneda().aTextoSQL(), c.total);
        EXPECT_EQ(it->campo("Item_Cantidad").texto(), c.cant);
        w->Unload();
        prueba::cerrarVentanas();
    }
}

// Amounts typed in the cells in every form a person writes them; one whose dots do not group
// thousands is refused at the cell, said, and never reaches the voucher.
TEST_F(FacturaIva, ImportesTecleadosEnLasCeldas)
{
    frmFactu* w = abrirFactu();
    ASSERT_TRUE(prueba::clienteFactura(w, 201));
    ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Descripción", "Abono"));
    struct Caso { const char* texto; QString precio; };
    const Caso buenos[] = {{"1.234,56", "$ 1.234,56"}, {"1234,56", "$ 1.234,56"}, {"1234.56", "$ 1.234,56"},
                           {"12.34", "$ 12,34"},       {"0.125", "$ 0,12"},         {",5", "$ 0,50"},
                           {"1.234.567,89", "$ 1.234.567,89"}, {"-15,50", "-$ 15,50"}, {"-34,00", "-$ 34,00"},
                           {" 250,10 ", "$ 250,10"}, {"$ 1.500,00", "$ 1.500,00"}};
    for (const Caso& c : buenos) {
        SCOPED_TRACE(c.texto);
        EXPECT_TRUE(prueba::editarCeldaFactura(w, 0, "Precio", c.texto));
        EXPECT_EQ(w->grd1->celda(0, "Precio"), c.precio);
    }
    ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Precio", "150"));
    // what is no amount is said as such, not as one too large
    const Caso malos[] = {{"1.50,00", "'1.50,00' no es un importe válido (Precio, fila 1)."},
                          {"1e3", "'1e3' no es un importe válido (Precio, fila 1)."},
                          {"1.2.3", "'1.2.3' no es un importe válido (Precio, fila 1)."},
                          {"12,3,4", "'12,3,4' no es un importe válido (Precio, fila 1)."},
                          {"1,234.5.6", "'1,234.5.6' no es un importe válido (Precio, fila 1)."},
                          {"--5", "'--5' no es un importe válido (Precio, fila 1)."},
                          {"", "Falta el importe (Precio, fila 1)."},
                          {"1.000.000.000", "El importe debe ser menor que 1.000.000.000 (Precio, fila 1)."}};
    for (const Caso& c : malos) {
        SCOPED_TRACE(c.texto);
        dialogos.limpiar();
        EXPECT_FALSE(prueba::editarCeldaFactura(w, 0, "Precio", c.texto));
        EXPECT_EQ(dialogos.mensajes(), QStringList{c.precio});
        EXPECT_EQ(w->grd1->celda(0, "Precio"), u"$ 150,00"_s);
    }
    emitir(w);
    bd::RS v = ultima();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->campo("FVen_BaseImponible").moneda().aTextoSQL(), u"150.0000"_s);
}

// A line total typed by hand sets the line's price, and what the line stores agrees with the
// header its class works out of it: A from the net unit price (the next test goes through its
// cases), B from one unit's price with VAT, the total over the quantity. By hand.
TEST_F(FacturaIva, TotalTecleadoFijaElPrecioDeLaLinea)
{
    struct Caso {
        const char* nombre;
        int cliente;
        Linea linea;
        const char* total;
        QString pci, precio, iva;         // the cells as the window shows them
        QString letra, base, ivaCab, totalCab;
        QString item;                     // price, one unit's VAT, line total, quantity
    };
    const Caso casos[] = {
        // class A: a net of 16,53 gives 165,30 + 34,713 -> 34,71 = 200,01 (16,52 gives 199,89):
        // within a cent, the line takes the header's 200,01; one unit's VAT 3,4713 -> 3,47
        {"A 10 x 12,34 a 200", 201, {"Abono", "10", "12,34"}, "200", "$ 20,00", "$ 16,53", "$ 3,47", "A", "165.3000",
         "34.7100", "200.0100", "16.5300 3.4700 200.0100 x10"},
        // class B splits the total: 200 / 1,21 = 165,2893 -> 165,29
        {"B 10 x 12,34 a 200", 202, {"Abono", "10", "12,34"}, "200", "$ 20,00", "$ 16,53", "$ 3,47", "X", "165.2900",
         "34.7100", "200.0000", "16.5300 3.4700 200.0000 x10"},
        // no quantity: the total is one unit's; 1.234,56 / 1,21 = 1.020,2975 -> 1.020,30;
        // 21 % of it 214,263 -> 214,26
        {"A sin cantidad", 201, {"Servidor", "", "900"}, "1.234,56", "$ 1.234,56", "$ 1.020,30", "$ 214,26", "A",
         "1020.3000", "214.2600", "1234.5600", "1020.3000 214.2600 1234.5600 x1"},
        // 1.000 × 1.452,00 = 1.452.000,00; 1.452 / 1,21 = 1.200,00
        {"A en millones", 201, {"Licencias", "1000", "1.100,00"}, "1452000", "$ 1.452,00", "$ 1.200,00", "$ 252,00", "A",
         "1200000.0000", "252000.0000", "1452000.0000", "1200.0000 252.0000 1452000.0000 x1000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        frmFactu* w = abrirFactu();
        ASSERT_TRUE(prueba::clienteFactura(w, c.cliente));
        ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Descripción", c.linea.desc));
        if (*c.linea.cant) ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Cant", c.linea.cant));
        ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Precio", c.linea.precio));
        ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Precio Total", c.total));
        EXPECT_EQ(w->grd1->celda(0, "Precio C/IVA"), c.pci);
        EXPECT_EQ(w->grd1->celda(0, "Precio"), c.precio);
        EXPECT_EQ(w->grd1->celda(0, "Iva"), c.iva);
        EXPECT_EQ(w->grd1->celda(0, "Precio Total"), comoSeMuestra(c.totalCab));
        EXPECT_EQ(w->lblBaseImpo->text(), comoSeMuestra(c.base));
        EXPECT_EQ(w->lblTotFactura->text(), comoSeMuestra(c.totalCab));
        emitir(w);
        EXPECT_EQ(dialogos.ultimo(), u"Comprobante ingresado"_s) << dialogos.mensajes().join(" | ").toStdString();
        bd::RS v = ultima();
        ASSERT_TRUE(v);
        EXPECT_EQ(v->campo("FVen_Tipo").texto(), c.letra);
        EXPECT_EQ(v->campo("FVen_BaseImponible").moneda().aTextoSQL(), c.base);
        EXPECT_EQ(v->campo("FVen_Iva").moneda().aTextoSQL(), c.ivaCab);
        EXPECT_EQ(v->campo("FVen_Total").moneda().aTextoSQL(), c.totalCab);
        EXPECT_EQ(items(v->campo("FVen_Id").largo()), QStringList{c.item});
        w->Unload();
        prueba::cerrarVentanas();
    }

    // class B: 100 over 3 units is 33,333...: refused, the line as it was
    frmFactu* w = abrirFactu();
    ASSERT_TRUE(prueba::clienteFactura(w, 202));
    lineas(w, {{"Abono", "3", "25,00"}});
    const QString antes = w->grd1->celda(0, "Precio Total");
    dialogos.limpiar();
    EXPECT_FALSE(prueba::editarCeldaFactura(w, 0, "Precio Total", "100"));
    EXPECT_EQ(dialogos.mensajes(), QStringList{"$ 100,00 no se reparte en 3 unidades con precio en centavos (Precio Total, "
                                               "fila 1). Escriba $ 99,99 (3 x $ 33,33) o $ 100,02 (3 x $ 33,34)."});
    EXPECT_EQ(w->grd1->celda(0, "Precio Total"), antes);
    EXPECT_EQ(w->grd1->celda(0, "Precio"), u"$ 25,00"_s);
}

// Class A and M: a typed line total is taken when the header (the net unit price in cents times
// the quantity, plus the VAT of that net) gives it within a cent, and the line then shows and
// stores the header's total; any other is refused naming the two nearest totals the header
// gives, and each of those, typed, is stored and printed as it was named. Worked by hand.
TEST_F(FacturaIva, TotalTecleadoEnClaseAEsElQueDaLaCabecera)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (9, 'Qel Sur SA', '30-70999888-5')");
    clsClientes m;
    m.Cod = 209;
    m.Nombre = "Cliente 209";
    m.FacNombre = "Razón 209";
    m.CUIT = "30711122233";   // typed without dashes
    m.TipoIva = 1;
    m.Empresa = 9;            // class M
    m.CondiPago = 1;
    m.Vendedor = 5;
    m.Imputacion = 1;
    ASSERT_TRUE(m.addCliente());
    cae::SolicitanteTemporal s([](int) { return QString("*7"); });   // company 9 asks for a CAE

    struct Caso {
        const char* nombre;
        int cliente;
        double tasa;
        const char *cant, *tecleado;
        QString rehusado;                   // the box of a refused total; empty when taken
        QString precio, iva, pci, total;    // the cells: net, one unit's VAT, with VAT, the line
        QString base, ivaCab;               // the header (its total is the line's)
    };
    const Caso casos[] = {
        // 1.000.000 / 1,27 = 787.401,5748: 787.401,57 + 212.598,4239 -> ,42 = 999.999,99;
        // 787.401,58 + 212.598,4266 -> ,43 = 1.000.000,01; a cent either way: the lower
        {"1 al 27 % en millones", 201, 27, "1", "1.000.000,00", {}, "$ 787.401,57", "$ 212.598,42", "$ 999.999,99",
         "$ 999.999,99", "787401.5700", "212598.4200"},
        // 3 x 27,55 = 82,65 + 17,3565 -> 17,36 = 100,01 (27,54: 82,62 + 17,35 = 99,97): taken as 100,01
        {"3 al 21 % a 100", 201, 21, "3", "100", {}, "$ 27,55", "$ 5,79", "$ 33,34", "$ 100,01", "82.6500", "17.3600"},
        // 99,99 is two cents from 99,97 and from 100,01
        {"3 al 21 % a 99,99", 201, 21, "3", "99,99",
         "$ 99,99 no es el total de 3 unidades a un precio sin IVA en centavos más el 21 % de IVA (Precio Total, fila 1). "
         "Escriba $ 99,97 (3 x $ 27,54 más IVA) o $ 100,01 (3 x $ 27,55 más IVA)."},
        // 27,54 a unit: VAT 5,7834 -> 5,78
        {"3 al 21 % a 99,97", 201, 21, "3", "99.97", {}, "$ 27,54", "$ 5,78", "$ 33,32", "$ 99,97", "82.6200", "17.3500"},
        // 2.500.000 / 7 / 1,105 = 323.206,2055: 7 x 323.206,20 = 2.262.443,40 + 237.556,557 -> ,56
        // = 2.499.999,96; 7 x 323.206,21 = 2.262.443,47 + 237.556,5644 -> ,56 = 2.500.000,03
        {"7 al 10,5 % en millones", 201, 10.5, "7", "2.500.000",
         "$ 2.500.000,00 no es el total de 7 unidades a un precio sin IVA en centavos más el 10,5 % de IVA (Precio "
         "Total, fila 1). Escriba $ 2.499.999,96 (7 x $ 323.206,20 más IVA) o $ 2.500.000,03 (7 x $ 323.206,21 más IVA)."},
        // one unit's VAT 33.936,651 -> ,65 and 33.936,65205 -> ,65
        {"7 al 10,5 % a 2.499.999,96", 201, 10.5, "7", "2499999,96", {}, "$ 323.206,20", "$ 33.936,65", "$ 357.142,85",
         "$ 2.499.999,96", "2262443.4000", "237556.5600"},
        {"7 al 10,5 % a 2.500.000,03", 201, 10.5, "7", "$ 2.500.000,03", {}, "$ 323.206,21", "$ 33.936,65",
         "$ 357.142,86", "$ 2.500.000,03", "2262443.4700", "237556.5600"},
        // 10 x 118,11 = 1.181,10 + 318,897 -> 318,90 = 1.500,00 exactly; a unit's VAT 31,8897 -> 31,89
        {"10 al 27 %", 201, 27, "10", "1500", {}, "$ 118,11", "$ 31,89", "$ 150,00", "$ 1.500,00", "1181.1000",
         "318.9000"},
        // 12 x 97,98 = 1.175,76 + 58,788 -> 58,79 = 1.234,55, a cent below (97,99 gives 1.234,67)
        {"12 al 5 %", 201, 5, "12", "1.234,56", {}, "$ 97,98", "$ 4,90", "$ 102,88", "$ 1.234,55", "1175.7600",
         "58.7900"},
        // 100 x 97,56 = 9.756,00 + 243,90 = 9.999,90; 100 x 97,57 = 9.757,00 + 243,925 -> ,92 = 10.000,92
        {"100 al 2,5 %", 201, 2.5, "100", "10.000",
         "$ 10.000,00 no es el total de 100 unidades a un precio sin IVA en centavos más el 2,5 % de IVA (Precio Total, "
         "fila 1). Escriba $ 9.999,90 (100 x $ 97,56 más IVA) o $ 10.000,92 (100 x $ 97,57 más IVA)."},
        // the faults seen: 100 a 100 stored 100,43, 1.000 a 1.000 stored 1.004,30, 9.999 a 9.999 stored 10.042,00
        {"100 al 21 %", 201, 21, "100", "100",
         "$ 100,00 no es el total de 100 unidades a un precio sin IVA en centavos más el 21 % de IVA (Precio Total, "
         "fila 1). Escriba $ 99,22 (100 x $ 0,82 más IVA) o $ 100,43 (100 x $ 0,83 más IVA)."},
        {"1000 al 21 %", 201, 21, "1000", "1000",
         "$ 1.000,00 no es el total de 1000 unidades a un precio sin IVA en centavos más el 21 % de IVA (Precio Total, "
         "fila 1). Escriba $ 992,20 (1000 x $ 0,82 más IVA) o $ 1.004,30 (1000 x $ 0,83 más IVA)."},
        // 830,00 + 174,30; one unit's VAT 0,1743 -> 0,17
        {"1000 al 21 % a 1.004,30", 201, 21, "1000", "1004,30", {}, "$ 0,83", "$ 0,17", "$ 1,00", "$ 1.004,30",
         "830.0000", "174.3000"},
        // 9.999 x 0,82 = 8.199,18 + 1.721,8278 -> ,83 = 9.921,01; x 0,83 = 8.299,17 + 1.742,8257 -> ,83 = 10.042,00
        {"9999 al 21 %", 201, 21, "9999", "9.999,00",
         "$ 9.999,00 no es el total de 9999 unidades a un precio sin IVA en centavos más el 21 % de IVA (Precio Total, "
         "fila 1). Escriba $ 9.921,01 (9999 x $ 0,82 más IVA) o $ 10.042,00 (9999 x $ 0,83 más IVA)."},
        {"9999 al 21 % a 9.921,01", 201, 21, "9999", "9921.01", {}, "$ 0,82", "$ 0,17", "$ 0,99", "$ 9.921,01",
         "8199.1800", "1721.8300"},
        // class M, 1.000 at 10,5 %: 1.314.030,00 + 137.973,15 (1.452.000 itself lies between 1.451.992,10
        // and this); one unit's VAT 137,97315 -> 137,97
        {"M 1000 al 10,5 %", 209, 10.5, "1000", "1.452.003,15", {}, "$ 1.314,03", "$ 137,97", "$ 1.452,00",
         "$ 1.452.003,15", "1314030.0000", "137973.1500"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("UPDATE Iva SET Iva_Tasa = " + QString::number(c.tasa) + " WHERE Iva_Id = 1");
        frmFactu* w = abrirFactu();
        ASSERT_TRUE(prueba::clienteFactura(w, c.cliente));
        ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Descripción", "Licencia anual"));
        ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Cant", c.cant));
        dialogos.limpiar();
        const bool tomado = prueba::editarCeldaFactura(w, 0, "Precio Total", c.tecleado);
        if (!c.rehusado.isEmpty()) {
            EXPECT_FALSE(tomado);
            EXPECT_EQ(dialogos.mensajes(), QStringList{c.rehusado});
            EXPECT_EQ(w->grd1->celda(0, "Precio Total"), QString());
            EXPECT_EQ(w->grd1->celda(0, "Precio"), QString());
            w->Unload();
            prueba::cerrarVentanas();
            continue;
        }
        ASSERT_TRUE(tomado) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(w->grd1->celda(0, "Precio"), c.precio);
        EXPECT_EQ(w->grd1->celda(0, "Iva"), c.iva);
        EXPECT_EQ(w->grd1->celda(0, "Precio C/IVA"), c.pci);
        EXPECT_EQ(w->grd1->celda(0, "Precio Total"), c.total);
        EXPECT_EQ(w->lblBaseImpo->text(), comoSeMuestra(c.base));
        EXPECT_EQ(w->lblIVA->text(), comoSeMuestra(c.ivaCab));
        EXPECT_EQ(w->lblTotFactura->text(), c.total);
        emitir(w);
        bd::RS v = ultima();
        ASSERT_TRUE(v) << dialogos.mensajes().join(" | ").toStdString();
        const qint64 id = v->campo("FVen_Id").largo();
        bool ok = false;
        const QString total = Moneda::leer(c.total, &ok).aTextoSQL();
        const QString precio = Moneda::leer(c.precio, &ok).aTextoSQL();
        EXPECT_EQ(v->campo("FVen_Tipo").texto(), c.cliente == 209 ? u"P"_s : u"A"_s);
        EXPECT_EQ(v->campo("FVen_BaseImponible").moneda().aTextoSQL(), c.base);
        EXPECT_EQ(v->campo("FVen_Iva").moneda().aTextoSQL(), c.ivaCab);
        EXPECT_EQ(v->campo("FVen_Total").moneda().aTextoSQL(), total);
        EXPECT_EQ(items(id), QStringList{QString("%1 %2 %3 x%4").arg(precio, Moneda::leer(c.iva, &ok).aTextoSQL(), total,
                                                                    c.cant)});
        // the page: the net unit price, the quantity and the line net, then net, VAT and total
        EXPECT_EQ(impreso(id), QStringList{QString("%1 x %2 = %3 | %3 + %4 = %5").arg(c.cant, precio, c.base, c.ivaCab, total)});
        w->Unload();
        prueba::cerrarVentanas();
    }
}

// A letter in the quantity followed by Tab: one message, and the cell stays in editing with
// what was typed, the focus in it.
TEST_F(FacturaIva, CantidadConLetraQuedaEnLaCelda)
{
    frmFactu* w = abrirFactu();
    ASSERT_TRUE(prueba::clienteFactura(w, 201));
    ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Descripción", "Abono"));
    ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Cant", "10"));
    ASSERT_TRUE(prueba::editarCeldaFactura(w, 0, "Precio", "12,34"));
    QApplication::setActiveWindow(w->marco()->window());
    QTableView* t = w->grd1->tabla();
    const QModelIndex cant = t->model()->index(0, w->grd1->indiceColumna("Cant"));
    t->setFocus();
    t->setCurrentIndex(cant);
    t->edit(cant);
    auto* ed = qobject_cast<QLineEdit*>(t->indexWidget(cant));
    ASSERT_TRUE(ed);
    ed->setFocus();
    ed->clear();
    for (const QString c : {"1", "a"}) {   // typed: the box knows it was changed
        QKeyEvent k(QEvent::KeyPress, c == "a" ? Qt::Key_A : Qt::Key_1, Qt::NoModifier, c);
        QApplication::sendEvent(ed, &k);
    }
    ASSERT_EQ(ed->text(), u"1a"_s);
    for (const int k : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(k);
        dialogos.limpiar();
        QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Tab ? "\t" : "\r");
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : ed, &p);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"La cantidad debe ser un número entero de hasta 4 cifras (fila 1)"});
        ASSERT_EQ(t->indexWidget(cant), ed) << "the cell stays in editing";
        EXPECT_EQ(QApplication::focusWidget(), ed);
        EXPECT_EQ(ed->text(), u"1a"_s);
        EXPECT_EQ(w->grd1->celda(0, "Cant"), u"10"_s);
    }
    // corrected, it is taken
    ed->setText("100");
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
    QApplication::sendEvent(ed, &tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->grd1->celda(0, "Cant"), u"100"_s);
    EXPECT_EQ(w->lblTotFactura->text(), u"$ 1.493,14"_s);
    ui::instalarResponder(&dialogos);
}

// The VAT status read again at the issue fails on the database: nothing is stored, it is said,
// and the class shown stays; read again once the table answers, the voucher is the one shown.
TEST_F(FacturaIva, SituacionDeIvaIlegibleAlEmitirNoGrabaNada)
{
    int pedidos = 0;
    cae::SolicitanteTemporal s([&](int) { ++pedidos; return QString("*7"); });
    frmFactu* w = abrirFactu();
    ASSERT_TRUE(prueba::clienteFactura(w, 203));   // company 1: point of sale 3, class A
    EXPECT_EQ(w->lblComprobante->text(), u"Tipo A"_s);
    EXPECT_EQ(w->txtPV->text(), u"3"_s);
    EXPECT_EQ(w->txtFactura->text(), u"1"_s);
    lineas(w, {{"Abono de soporte", "10", "31,50"}});
    sql("ALTER TABLE Iva RENAME TO Iva_fuera");
    emitir(w);
    EXPECT_EQ(valor("SELECT count(*) FROM Ventas").toInt(), 0);
    EXPECT_EQ(valor("SELECT count(*) FROM Items").toInt(), 0);
    EXPECT_EQ(pedidos, 0);
    ASSERT_EQ(dialogos.mensajes().size(), 2) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo leer la situación de IVA del cliente: no se grabó el comprobante."))
        << dialogos.ultimo().toStdString();
    EXPECT_EQ(w->lblComprobante->text(), u"Tipo A"_s);
    EXPECT_EQ(w->FilasLineas(), 1);
    EXPECT_EQ(w->txtCliente->text(), u"203"_s);

    // a customer validated while the table cannot be read tells no class, and cannot be issued
    dialogos.limpiar();
    EXPECT_TRUE(prueba::clienteFactura(w, 203));
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo leer la situación de IVA del cliente")) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(w->lblComprobante->text().isEmpty());
    emitir(w);
    EXPECT_TRUE(dialogos.ultimo().startsWith("No se pudo leer la situación de IVA del cliente: no se emite")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(valor("SELECT count(*) FROM Ventas").toInt(), 0);

    // back: the voucher stored is the A the window shows, at its rate
    sql("ALTER TABLE Iva_fuera RENAME TO Iva");
    ASSERT_TRUE(prueba::clienteFactura(w, 203));
    EXPECT_EQ(w->lblComprobante->text(), u"Tipo A"_s);
    emitir(w);
    laA0003Primera();
    EXPECT_EQ(pedidos, 1);

    // the status changed between the question and the store: the class the user confirmed is
    // not silently replaced by another
    ASSERT_TRUE(prueba::clienteFactura(w, 203));
    lineas(w, {{"Abono de soporte", "10", "31,50"}});
    EXPECT_EQ(w->lblComprobante->text(), u"Tipo A"_s);
    sql("UPDATE Iva SET Iva_TipoFac = '2' WHERE Iva_Id = 1");
    emitir(w);
    EXPECT_TRUE(dialogos.ultimo().startsWith("La situación de IVA del cliente cambió")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(valor("SELECT count(*) FROM Ventas").toInt(), 1);
    EXPECT_EQ(w->lblComprobante->text(), u"Tipo B"_s);
    EXPECT_EQ(w->FilasLineas(), 1);
}

// The server ends every session of the workstation while the window shows an A: the issue reads
// the customer's situation again on a new connection and stores the A it showed, at its rate.
TEST_F(FacturaIva, SesionesCortadasAntesDeEmitirGrabaLaQueSeMostro)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "the server's sessions are ended on PostgreSQL";
    int pedidos = 0;
    cae::SolicitanteTemporal s([&](int) { ++pedidos; return QString("*7"); });
    frmFactu* w = abrirFactu();
    ASSERT_TRUE(prueba::clienteFactura(w, 203));
    ASSERT_EQ(w->lblComprobante->text(), u"Tipo A"_s);
    lineas(w, {{"Abono de soporte", "10", "31,50"}});
    const QString otras = "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()";
    valor("SELECT COUNT(pg_terminate_backend(pid)) " + otras);
    ASSERT_TRUE(prueba::Esperar([&] { return valor("SELECT COUNT(*) " + otras).toInt() == 0; }));
    dialogos.limpiar();
    emitir(w);
    laA0003Primera();
    EXPECT_EQ(valor("SELECT count(*) FROM Ventas").toInt(), 1);
    EXPECT_EQ(pedidos, 1);
}
