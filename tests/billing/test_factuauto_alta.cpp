// The automatic voucher of one family: lines, bonus and discounts, totals by class, payment
// codes, and the families it refuses without storing anything.
#include "factuauto_fixture.h"
#include "sales/clsVentas.h"
#include "shell/CodigosPago.h"
#include "shell/clsNegocios.h"

class FactuAutoAlta : public FactuAutoBase {
protected:
    // The header as the run fills it, for a family of that company and letter.
    static void cabecera(clsVentas& v, int familia, int empresa, const QString& letra, const QDate& fecha = {2024, 10, 5})
    {
        v.Automatica = true;
        v.Fecha = fecha.startOfDay();
        v.Cliente = familia;
        v.CondiPago = 2;
        v.RazSocial = "Razon";
        v.CUIT = "";
        v.SitIVA = 1;
        v.Imputacion = 3;
        v.Vendedor = 4;
        v.Empresa = empresa;
        v.Tipo = letra;
        v.TasaIva = 21;
        v.Impresa = false;
        v.Leyenda = "Leyenda";
        v.PV = 99;
        v.Banelco = (empresa == 4 || empresa == 6) ? CodigoPagoBanelco("123", familia) : QString();
        v.RapiP = "";
    }
    QStringList lineas(int id)
    {
        QStringList r;
        bd::RS rs = cn().consultar("SELECT Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad FROM Items "
                                   "WHERE Item_Factura = " + QString::number(id) + " ORDER BY Item_Id");
        if (!rs) return r;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            r << QString("%1|%2|%3|%4|%5|%6").arg(rs->campo(0).entero()).arg(rs->campo(1).texto())
                     .arg(rs->campo(2).moneda().formato(2, false), rs->campo(3).moneda().formato(2, false),
                          rs->campo(4).moneda().formato(2, false)).arg(rs->campo(5).entero());
        return r;
    }
};

TEST_F(FactuAutoAlta, ComprobantesPorCasoConSusLineasYTotales)
{
    // the families, each of a case below
    cliente(101, 1);
    linea(101, 7, "100.004", 4);
    cliente(102, 1);
    linea(102, 7, "1000");
    linea(102, 8, "0");
    linea(102, 20, "0");
    cliente(3555, 1);
    linea(3555, 7, "1000");
    linea(3555, 20, "0");
    cliente(104, 1);
    linea(104, 7, "123.45");
    linea(104, 25, "-1");
    cliente(105, 1);
    for (int i = 0; i < 9; ++i) linea(105, 9, "10");
    cliente(106, 1);
    for (int i = 0; i < 10; ++i) linea(106, 9, "10");
    cliente(107, 1);
    linea(107, 7, "100", -1);   // no quantity: 1

    struct Caso {
        int familia, empresa;
        const char* letra;
        QDate fecha;
        int pv;
        const char *base, *iva, *total;
        bool anexo;
        QString linea;   // one of the stored lines, as lineas() writes it
    };
    const QDate oct(2024, 10, 5);
    const Caso casos[] = {
        {101, 1, "A", oct, 3, "400.00", "84.00", "484.00", false, "101|Abono mensual - Cliente 101|100,00|21,00|484,00|4"},
        {102, 1, "A", oct, 3, "760.00", "159.60", "919.60", false, "102|Bonificacion especial - Cliente 102|-200,00|-42,00|-242,00|1"},
        {102, 10, "A", oct, 2, "760.00", "159.60", "919.60", false, "102|Descuento PE|-40,00|-8,40|-48,40|1"},
        {3555, 1, "A", oct, 3, "900.00", "189.00", "1089.00", false, "3555|Descuento PE|-100,00|-21,00|-121,00|1"},
        {104, 1, "A", oct, 3, "117.28", "24.63", "141.91", false, "104|Descuento Anterior|-6,17|-1,30|-7,47|1"},
        {105, 1, "A", oct, 3, "90.00", "18.90", "108.90", false, "105|Corresponde al mes 09/2024|0,00|0,00|0,00|1"},
        {106, 1, "A", oct, 3, "100.00", "21.00", "121.00", true, "106|Servicio extra - Cliente 106|10,00|2,10|12,10|1"},
        {101, 1, "X", QDate(2024, 1, 10), 3, "400.00", "84.00", "484.00", false, "101|Corresponde al mes 12/2023|0,00|0,00|0,00|1"},
        {107, 2, "K", oct, 4, "100.00", "21.00", "121.00", false, "107|Abono mensual - Cliente 107|100,00|21,00|121,00|1"},
        {101, 9, "F", oct, 3, "400.00", "0.00", "400.00", false, "101|Abono mensual - Cliente 101|100,00|21,00|484,00|4"},
        // credit notes negative, header and balance; their lines are the invoice's with the sign turned
        {101, 4, "C", oct, 1, "-400.00", "-84.00", "-484.00", false, "101|Abono mensual - Cliente 101|-100,00|-21,00|-484,00|4"},
        {102, 3, "M", oct, 4, "-760.00", "-159.60", "-919.60", false, "102|Bonificacion especial - Cliente 102|200,00|42,00|242,00|1"},
        {102, 9, "H", oct, 3, "-760.00", "0.00", "-760.00", false, "102|Descuento PE|40,00|8,40|48,40|1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.familia).arg(c.empresa).arg(c.letra).toStdString());
        clsVentas v;
        cabecera(v, c.familia, c.empresa, c.letra, c.fecha);
        ASSERT_TRUE(v.altaFactura());
        EXPECT_EQ(v.PV, c.pv);
        EXPECT_EQ(v.Nro, valor(QString("SELECT COUNT(*) FROM Ventas WHERE FVen_Empresa = %1 AND FVen_Tipo = '%2'")
                                   .arg(c.empresa).arg(c.letra)).toInt());
        bd::RS rs = cn().consultar("SELECT * FROM Ventas WHERE FVen_Id = " + QString::number(v.Id));
        ASSERT_TRUE(rs && rs->RecordCount() == 1);
        EXPECT_EQ(rs->campo("FVen_PV").entero(), c.pv);
        EXPECT_EQ(rs->campo("FVen_BaseImponible").moneda(), m(c.base));
        EXPECT_EQ(rs->campo("FVen_Iva").moneda(), m(c.iva));
        EXPECT_EQ(rs->campo("FVen_Total").moneda(), m(c.total));
        EXPECT_EQ(rs->campo("FVen_Saldo").moneda(), m(c.total));
        EXPECT_EQ(rs->campo("FVen_Anexo").booleano(), c.anexo);
        EXPECT_TRUE(lineas(v.Id).contains(c.linea)) << lineas(v.Id).join("\n").toStdString();
    }
    // rounding to cents afterwards finds nothing left to round
    const QString antes = valor("SELECT SUM(FVen_Total) FROM Ventas").toString();
    clsNegocios().AjustarCentavos();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items WHERE (Item_Precio - round(Item_Precio,2)) != 0").toInt(), 0);
    EXPECT_EQ(valor("SELECT SUM(FVen_Total) FROM Ventas").toString(), antes);
    EXPECT_EQ(verificarComprobantes(), int(std::size(casos)));
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// At 10,5 % a line's VAT is its price times the rate rounded once: 503,19 gives 52,83495, so
// 52,83, and 12,81 gives 1,34505, so 1,35; the class A header takes 10,5 % of the net,
// 6.312,90: 662,8545, so 662,85.
TEST_F(FactuAutoAlta, IvaAlDiezYMedioRedondeaUnaSolaVez)
{
    cliente(108, 1);
    linea(108, 7, "503.19", 10);
    linea(108, 7, "12.81", 100);
    clsVentas v;
    cabecera(v, 108, 1, "A");
    v.TasaIva = 10.5;
    ASSERT_TRUE(v.altaFactura());
    bd::RS rs = cn().consultar("SELECT * FROM Ventas WHERE FVen_Id = " + QString::number(v.Id));
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    EXPECT_EQ(rs->campo("FVen_BaseImponible").moneda(), m("6312.90"));
    EXPECT_EQ(rs->campo("FVen_Iva").moneda(), m("662.85"));
    EXPECT_EQ(rs->campo("FVen_Total").moneda(), m("6975.75"));
    const QStringList l = lineas(v.Id);
    EXPECT_TRUE(l.contains("108|Abono mensual - Cliente 108|503,19|52,83|5560,20|10")) << l.join("\n").toStdString();
    EXPECT_TRUE(l.contains("108|Abono mensual - Cliente 108|12,81|1,35|1416,00|100")) << l.join("\n").toStdString();
}

TEST_F(FactuAutoAlta, CodigosDePagoPorEmpresa)
{
    cliente(123, 1);
    linea(123, 7, "100");
    // the barcodes worked by hand for 05/10/2024, customer 123, Banelco prefix 123 (payment
    // code 123000123 and its check digit 4); credit notes are stored negative, their barcodes
    // carry the amount itself, RapiPago's with a minus for C, Z and H, whose pair the barcode
    // font draws as 0; class N carries no VAT
    const QString banelco121 = "123000123400001210020241005000", banelco100 = "123000123400001000020241005008";
    struct Caso { int empresa; const char* letra; const char* total; QString cb, cbNW; QString rapi, rapiNW; };
    const Caso casos[] = {
        {1, "A", "121.0000", "", "()", "", "()"},
        {9, "X", "121.0000", "", "()", "", "()"},
        {10, "A", "121.0000", "", "()", "", "()"},
        {2, "K", "121.0000", "", "()", "270100012100202410050000012306", "(K101E0DH:5001G6)"},
        {7, "K", "121.0000", "", "()", "270100012100202410050000012306", "(K101E0DH:5001G6)"},
        {3, "M", "-121.0000", "", "()", "380100012100202410050000012308", "(V101E0DH:5001G8)"},
        {8, "L", "121.0000", "", "()", "380100012100202410050000012308", "(V101E0DH:5001G8)"},
        {4, "A", "121.0000", banelco121, "(<N0<R00<:22Y0À0)", "460100012100202410050000012305", "(^101E0DH:5001G5)"},
        {6, "X", "121.0000", banelco121, "(<N0<R00<:22Y0À0)", "460100012100202410050000012305", "(^101E0DH:5001G5)"},
        {4, "C", "-121.0000", banelco121, "(<N0<R00<:22Y0À0)", "4601-00012100202410050000012309", "(^100<:22Y0À00<N9)"},
        {6, "Z", "-121.0000", banelco121, "(<N0<R00<:22Y0À0)", "4601-00012100202410050000012309", "(^100<:22Y0À00<N9)"},
        {6, "H", "-100.0000", banelco100, "(<N0<R00:022Y0À8)", "4601-00010000202410050000012304", "(^100:022Y0À00<N4)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("%1 %2").arg(c.empresa).arg(c.letra).toStdString());
        clsVentas v;
        cabecera(v, 123, c.empresa, c.letra);
        ASSERT_TRUE(v.altaFactura());
        bd::RS rs = cn().consultar("SELECT * FROM Ventas WHERE FVen_Id = " + QString::number(v.Id));
        ASSERT_TRUE(rs && rs->RecordCount() == 1);
        EXPECT_EQ(rs->campo("FVen_Total").moneda().aTextoSQL(), c.total);
        EXPECT_EQ(rs->campo("FVen_Banelco").texto(), c.cb.isEmpty() ? "" : "1230001234");
        EXPECT_EQ(rs->campo("FVen_BanelcoCB").texto(), c.cb);
        EXPECT_EQ(rs->campo("FVen_BanelcoNW").texto(), c.cbNW);
        EXPECT_EQ(rs->campo("FVen_RapiP").texto(), c.rapi);
        EXPECT_EQ(rs->campo("FVen_RapiPNW").texto(), c.rapiNW);
    }
}

TEST_F(FactuAutoAlta, FamiliaQueNoSePuedeFacturarEnteraNoGrabaNadaNiGastaNumero)
{
    cliente(201, 1);
    linea(201, 7, "100", 0);             // quantity 0
    cliente(202, 1);
    linea(202, 7, "100");
    linea(202, 8, "0");
    linea(202, 8, "0");                  // two bonus lines
    cliente(203, 1);
    linea(203, 7, "100");
    linea(203, 20, "0");
    linea(203, 20, "0");                 // two prompt-payment lines
    cliente(204, 1);
    linea(204, 7, "100");
    linea(204, 25, "0");
    linea(204, 25, "0");                 // two previous-period lines
    cliente(205, 1);                     // no lines
    cliente(207, 1);
    linea(207, 20, "0");                 // what the discount run leaves when the services are removed
    cliente(208, 1);
    linea(208, 20, "0");
    linea(208, 25, "-1250.40");          // discounts only
    struct Caso { int familia; const char* motivo; };
    const Caso casos[] = {{201, "cantidad 0"}, {202, "bonificación"}, {203, "pronto pago"}, {204, "descuento anterior"},
                          {205, "no tiene líneas"}, {207, "sólo tiene líneas de descuento"},
                          {208, "sólo tiene líneas de descuento"}};
    for (const Caso& c : casos) {
        clsVentas v;
        cabecera(v, c.familia, 1, "A");
        const clsVentas::AltaFamilia r = v.altaFacturaFamilia();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.motivo.contains(c.motivo)) << r.motivo.toStdString();
        EXPECT_EQ(v.Id, 0);
        EXPECT_EQ(v.PV, 99);
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items").toInt(), 0);

    // altaFactura tells the user
    clsVentas v;
    cabecera(v, 201, 1, "A");
    EXPECT_FALSE(v.altaFactura());
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("Familia 201")) << dialogos.ultimo().toStdString();

    // the next family takes number 1: none was used
    cliente(206, 1);
    linea(206, 7, "100");
    clsVentas w;
    cabecera(w, 206, 1, "A");
    ASSERT_TRUE(w.altaFactura());
    EXPECT_EQ(w.Nro, 1);
}

// A family whose voucher would add up to 0 or less is not billed and uses no number; the reason
// names the amount. Worked by hand at 21 %: a bonus line priced 150,50 alone is its own base, the
// bonus 20 % of it, −30,10 with VAT −6,32: A and B both −36,42; 250,00 of services with a bonus
// priced 1.500,00: base 1.750,00, bonus −350,00, net −100,00 + VAT −21,00 = −121,00. One cent of
// service is still billed: 0,01 with VAT 0,0021 → 0,00.
TEST_F(FactuAutoAlta, ComprobanteDeCeroOMenosNoSeFacturaNiGastaNumero)
{
    cliente(301, 1);
    linea(301, 8, "0");                  // the bonus line alone, priced 0
    cliente(302, 1);
    linea(302, 7, "0", 12);
    linea(302, 9, "0", 3);               // services priced 0
    cliente(303, 1);
    linea(303, 8, "150.50");             // a bonus with a price, alone
    cliente(304, 1);
    linea(304, 7, "250");
    linea(304, 8, "1500");               // a bonus that outweighs the services
    cliente(305, 1);
    linea(305, 7, "0");
    linea(305, 20, "0");                 // services priced 0 with the prompt-payment discount
    struct Caso { int familia; const char* letra; const char* suma; };
    const Caso casos[] = {{301, "A", "$ 0,00"},  {302, "A", "$ 0,00"},    {303, "A", "-$ 36,42"}, {303, "X", "-$ 36,42"},
                          {304, "A", "-$ 121,00"}, {304, "K", "-$ 121,00"},   {305, "A", "$ 0,00"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("%1 %2").arg(c.familia).arg(c.letra).toStdString());
        clsVentas v;
        cabecera(v, c.familia, 1, c.letra);
        const clsVentas::AltaFamilia r = v.altaFacturaFamilia();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.motivo.contains("0 o menos")) << r.motivo.toStdString();
        EXPECT_TRUE(r.motivo.contains(c.suma)) << r.motivo.toStdString();
        EXPECT_EQ(v.Id, 0);
        EXPECT_EQ(v.PV, 99);
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items").toInt(), 0);

    cliente(306, 1);
    linea(306, 7, "0.01");
    clsVentas w;
    cabecera(w, 306, 1, "A");
    ASSERT_TRUE(w.altaFactura());
    EXPECT_EQ(w.Nro, 1);
    EXPECT_EQ(valor("SELECT FVen_Total FROM Ventas").toString().toDouble(), 0.01);
}

TEST_F(FactuAutoAlta, FallaDeLaCabeceraOLineasDeshaceTodo)
{
    cliente(301, 1);
    linea(301, 7, "100");
    linea(301, 9, "10");
    // a line the database refuses: the header stored before it goes back too
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION rechazar_item() RETURNS trigger AS $$ BEGIN "
            "IF NEW.Item_Desc LIKE 'Servicio extra%' THEN RAISE EXCEPTION 'item rechazado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER tr_rechazar_item BEFORE INSERT ON Items FOR EACH ROW EXECUTE FUNCTION rechazar_item()");
    } else {
        sql("CREATE TRIGGER tr_rechazar_item BEFORE INSERT ON Items WHEN NEW.Item_Desc LIKE 'Servicio extra%' "
            "BEGIN SELECT RAISE(ABORT, 'item rechazado'); END");
    }
    clsVentas v;
    cabecera(v, 301, 1, "A");
    const clsVentas::AltaFamilia r = v.altaFacturaFamilia();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.conexionPerdida);
    EXPECT_TRUE(r.motivo.contains("item rechazado")) << r.motivo.toStdString();
    EXPECT_EQ(v.Id, 0);
    EXPECT_EQ(v.Nro, 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items").toInt(), 0);
}

TEST_F(FactuAutoAlta, ImporteQueNoCabeEnElCodigoDejaElCodigoVacioYAvisa)
{
    cliente(401, 2);
    linea(401, 7, "900000");   // 1.089.000,00 with VAT: nine digits of cents do not fit eight
    clsVentas v;
    cabecera(v, 401, 2, "K");
    const clsVentas::AltaFamilia r = v.altaFacturaFamilia();
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.aviso.isEmpty());
    EXPECT_EQ(valor("SELECT FVen_RapiP FROM Ventas").toString(), "");
    EXPECT_EQ(valor("SELECT FVen_RapiPNW FROM Ventas").toString(), "()");
    EXPECT_EQ(valor("SELECT FVen_Total FROM Ventas").toDouble(), 1089000.0);
}
