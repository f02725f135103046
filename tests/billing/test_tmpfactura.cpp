// The invoice work table and the company-9 batch that splits the day's vouchers by bands of
// amount and re-letters the unauthorised ones.
#include "billing/clstmpFactura.h"
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "shell/globales.h"

// Base of the batch tests: SetUp stores the customers, venta() adds one voucher and ventas() turns
// the Ventas table into text, so a test compares all the vouchers at once and an unexpected extra
// or altered row shows up.
class TmpFacturaLote : public prueba::BdPrueba {
protected:
    const QDate dia{2024, 10, 1};
    void SetUp() override
    {
        prueba::BdPrueba::SetUp();
        // Customer 5 gets Cli_Negro = 1 and the others 0; its voucher is the one left without a
        // new number when the batch runs.
        for (int c : {1, 2, 3, 4, 5, 9042})
            sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Negro) VALUES (%1, 'C%1', 1, %2)").arg(c).arg(c == 5 ? 1 : 0));
    }
    // The base is also stored as total and balance, with VAT 0, so a VAT other than zero in a
    // later listing was written by the batch. The default empty cae leaves the voucher
    // unauthorised.
    void venta(int cliente, const char* letra, const char* base, int nro = 0, const char* cae = "", int empresa = 9,
               const QDate& fecha = {2024, 10, 1}, const char* tasa = "21")
    {
        sql(QString("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Cliente, FVen_BaseImponible, FVen_TasaIva, FVen_Iva, "
                    "FVen_Total, FVen_Saldo, FVen_Empresa, FVen_PV, FVen_CAE, FVen_Leyenda) VALUES ('%1', %2, %3, %4, %5, %8, 0, %5, %5, %6, 3, "
                    "'%7', 'Leyenda %4')")
                .arg(letra).arg(nro).arg(bd::Fecha(fecha)).arg(cliente).arg(base).arg(empresa).arg(cae).arg(tasa));
    }
    QStringList ventas()
    {
        QStringList r;
        // Ordering by FVen_Id lists the vouchers as they were inserted, so the ones the batch adds
        // come after those the test stored.
        bd::RS rs = cn().consultar("SELECT FVen_Cliente, FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_BaseImponible, FVen_Iva, FVen_RapiP, "
                                   "FVen_Leyenda FROM Ventas ORDER BY FVen_Id");
        // Of the date just the day is kept, VAT is shown to four decimals so that an unrounded
        // amount is visible, and an empty FVen_RapiP leaves two spaces before the legend.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            r << QString("%1 %2%3 %4 %5 %6 %7 %8").arg(rs->campo(0).entero()).arg(rs->campo(1).texto()).arg(rs->campo(2).entero())
                     .arg(rs->campo(3).fechaHora().date().day()).arg(rs->campo(4).moneda().formato(2, false))
                     .arg(rs->campo(5).moneda().formato(4, false)).arg(rs->campo(6).texto(), rs->campo(7).texto());
        return r;
    }
};

TEST_F(TmpFacturaLote, FilasDeLaSesionPropia)
{
    sql("INSERT INTO tmpFactura (FacM_Sesion, FacM_Cliente, FacM_Importe, FacM_Ok) VALUES ('otra', 7, 10, 1)");
    clstmpFactura t;
    t.Cliente = 70000;   // beyond 16 bits
    t.Importe = Moneda::desdeCentavos(12345);
    t.Ok = true;
    ASSERT_TRUE(t.addFactura());
    ASSERT_GT(t.Id, 0);
    // The test never gives u an Id before updating: the update relies on the row that getFactura
    // loaded into the object.
    clstmpFactura u;
    ASSERT_NE(u.getFactura("", ""), nullptr);   // its own row only
    EXPECT_EQ(u.Cliente, 70000);
    EXPECT_EQ(u.Importe, Moneda::desdeCentavos(12345));
    EXPECT_TRUE(u.Ok);
    u.Importe = Moneda::desdeEntero(5);
    ASSERT_TRUE(u.updateFactura());
    EXPECT_EQ(valor("SELECT FacM_Importe FROM tmpFactura WHERE FacM_Cliente = 70000").toDouble(), 5.0);
    // another session's row is neither read, changed nor deleted
    EXPECT_EQ(u.getFactura("FacM_Cliente = 7", ""), nullptr);
    u.Id = valor("SELECT FacM_Id FROM tmpFactura WHERE FacM_Sesion = 'otra'").toInt();
    // Deleting by the Id of another session's row reports success but removes nothing, so both
    // rows are still counted.
    EXPECT_TRUE(u.deleteFactura());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM tmpFactura").toInt(), 2);
    u.Id = t.Id;
    EXPECT_TRUE(u.deleteFactura());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM tmpFactura WHERE FacM_Sesion = 'otra'").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM tmpFactura").toInt(), 1);
}

// A voucher in the bands is cut into parts of 999 with the remainder last: 1500 gives 999 + 501,
// and 2500 gives 999 + 999 + 502. The stored row becomes the first part; the others are new rows,
// dated one day further on each time and marked Parcial, or Final for the last. VAT is worked out
// for each part, as 999 x 21 % = 209.79.
TEST_F(TmpFacturaLote, PartePorBandasYRenumera)
{
    venta(1, "A", "500");              // below the bands
    venta(2, "A", "1500");             // first band
    venta(3, "X", "2500");             // second band
    venta(4, "F", "1500");             // class N: left out of the bands
    venta(9042, "A", "1500");          // excluded customer
    venta(5, "A", "500");              // proforma account: not renumbered
    // Its CAE makes this voucher authorised, so it keeps P70 and the new numbers go on from 71,
    // although its date is a month before the batch's day.
    venta(1, "P", "10", 70, "123", 9, QDate(2024, 9, 1));   // the last authorised number
    sql("INSERT INTO tmpFactura (FacM_Sesion, FacM_Cliente, FacM_Importe, FacM_Ok) VALUES ('otra', 7, 10, 1)");
    clstmpFactura t;
    EXPECT_EQ(t.preparoFac(dia), 0) << t.Motivo.toStdString();
    EXPECT_EQ(ventas(), (QStringList{
        "1 P71 1 500,00 0,0000  Leyenda 1",
        "2 P72 1 999,00 209,7900 Parcial Leyenda 2",
        "3 P73 1 999,00 209,7900 Parcial Leyenda 3",
        "4 P74 1 1500,00 0,0000  Leyenda 4",
        "9042 P75 1 1500,00 0,0000  Leyenda 9042",
        "5 A0 1 500,00 0,0000  Leyenda 5",
        "1 P70 1 10,00 0,0000  Leyenda 1",
        "2 P76 2 501,00 105,2100 Final Leyenda 2",
        "3 P77 2 999,00 209,7900 Parcial Leyenda 3",
        "3 P78 3 502,00 105,4200 Final Leyenda 3",
    })) << ventas().join("\n").toStdString();
    // Three items for three added vouchers: the first parts, which reuse stored rows, add none to
    // the count.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items").toInt(), 3);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items WHERE Item_Desc = 'Parc' AND Item_Cliente = 3").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM tmpFactura WHERE FacM_Sesion = 'otra'").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM tmpFactura WHERE FacM_Sesion = " + bd::Texto(ClaveSesion)).toInt(), 4);

    // nothing in a band: nothing to split, still renumbered
    sql("DELETE FROM Ventas");
    venta(1, "A", "500");
    // The rows the first run left in tmpFactura are still there and must not cause a split now.
    // With no authorised voucher left in Ventas, numbering starts at 1.
    EXPECT_EQ(t.preparoFac(dia), 0) << t.Motivo.toStdString();
    EXPECT_EQ(ventas(), (QStringList{"1 P1 1 500,00 0,0000  Leyenda 1"}));
}

// The copy's VAT at 10,5 % is its base times the rate rounded once: 503,19 gives 52,83495, so
// 52,83; the partial voucher keeps 999 x 10,5 % to four decimals, 104,895.
TEST_F(TmpFacturaLote, IvaDeLaCopiaRedondeaUnaSolaVez)
{
    // 1502.19 less the 999 of the first part leaves 503.19, a base whose VAT does not come out in
    // whole cents.
    venta(2, "A", "1502.19", 0, "", 9, dia, "10.5");
    clstmpFactura t;
    EXPECT_EQ(t.preparoFac(dia), 0) << t.Motivo.toStdString();
    EXPECT_EQ(ventas(), (QStringList{"2 P1 1 999,00 104,8950 Parcial Leyenda 2", "2 P2 2 503,19 52,8300 Final Leyenda 2"}))
        << ventas().join("\n").toStdString();
}

// The check on repeated customers looks beyond company 9 and comes before any change: customer 3
// could be split without trouble, yet one offending customer stops the whole batch with -1 and a
// reason in Motivo.
TEST_F(TmpFacturaLote, ClienteConDosComprobantesDelDiaRechazaElLoteSinTocarNada)
{
    venta(2, "A", "1500");
    venta(2, "A", "300", 0, "", 4);    // another voucher of the customer that day, of another company
    venta(3, "A", "2500");
    const QStringList antes = ventas();
    clstmpFactura t;
    EXPECT_EQ(t.preparoFac(dia), -1);
    EXPECT_TRUE(t.Motivo.contains("más de un comprobante")) << t.Motivo.toStdString();
    EXPECT_TRUE(t.Motivo.contains("2"));
    EXPECT_EQ(ventas(), antes);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items").toInt(), 0);
}
