// The voucher record and its lines: store and reload, the text cuts, the NULL rules, and the
// whole voucher written in one transaction with its number drawn inside it.
#include "common/bdprueba.h"
#include "common/zonaproceso.h"
#include "platform/db/sqltexto.h"
#include "sales/TipoComprobante.h"
#include "sales/clsItems.h"
#include "sales/clsVentas.h"

namespace test_comprobantes {

// A voucher of company 1, point of sale 3, letter A with every property set.
void llenar(clsVentas& v)
{
    v.Tipo = "A";
    v.Nro = 7;
    v.Fecha = QDateTime(QDate(2026, 3, 15), QTime(0, 0));
    v.Cliente = 40000;   // above 16 bits
    v.CondiPago = 2;
    v.RazSocial = "Ferretería Ñandú";
    v.CUIT = "30-12345678-9";
    v.SitIVA = 1;
    v.Imputacion = 3;
    v.Vendedor = 4;
    // The amounts agree with each other: 100 net at 10.5 percent gives 10.5 of VAT and a total of
    // 110.5.
    v.BaseImponible = Moneda::desdeTexto("100");
    v.TasaIva = 10.5;
    v.IVA = Moneda::desdeTexto("10.5");
    v.Total = Moneda::desdeTexto("110.5");
    // Automatica and Impresa hold opposite values, so a store or a load that crossed the two flags
    // would fail the checks on both.
    v.Automatica = true;
    v.Impresa = false;
    v.Leyenda = "Gracias";
    v.Banelco = "1234567890";
    v.Saldo = Moneda::desdeTexto("5.25");
    v.Empresa = 1;
    v.SaldoCli = Moneda::desdeTexto("9.75");
    v.RapiP = "123";
    v.CAE = "";
    // After a store and a load this date comes back as 1 January 1900, the same day a NULL
    // FVen_CAEVto is read as.
    v.CAEVto = FechaNula();
    v.BanelcoCB = "456";
    v.BanelcoNW = "(ab)";
    v.RapiPNW = "(cd)";
    v.Anexo = true;
    v.ImpresaD = true;
    v.PV = 3;
    v.AFIPCB = "";
    v.AFIPNW = "";
}

// Sets the price equal to the total whatever the quantity, so price times quantity need not match:
// linea("Tres", "-30", 2) has price -30, total -30 and quantity 2. The total is a text handed to
// Moneda::desdeTexto, which keeps binary fractions out of the amounts.
clsVentas::LineaComprobante linea(const QString& desc, const char* total, int cantidad = 1)
{
    clsVentas::LineaComprobante l;
    l.Desc = desc;
    l.Total = Moneda::desdeTexto(total);
    l.Precio = l.Total;
    l.Cantidad = cantidad;
    return l;
}

} // namespace test_comprobantes

// The tests rely on Ventas, Items and CompAsociados being empty when each one starts, since they
// check absolute row counts and read single values with no WHERE.
class Comprobantes : public prueba::BdPrueba {
protected:
    // Counts the whole table without a filter, so an expected figure covers every row the test has
    // stored up to that point. The name is joined into the statement as it stands and must be a
    // plain table name.
    int contar(const QString& tabla) { return valor("SELECT COUNT(*) FROM " + tabla).toInt(); }
};

TEST_F(Comprobantes, AltaYLecturaPorClaveDevuelvenCadaColumna)
{
    clsVentas v;
    test_comprobantes::llenar(v);
    // Three texts go in longer than their columns: 60 characters against 50, 25 against 20 and 300
    // against 255. The store must succeed and cut them, not refuse the voucher.
    v.RazSocial = QString(60, u'r');
    v.CAE = QString(25, u'7');
    v.AFIPNW = QString(300, u'n');
    ASSERT_TRUE(v.addFactura());
    EXPECT_GT(v.Id, 0);
    EXPECT_EQ(v.RazSocial.size(), 50);   // the property is cut with the row
    EXPECT_EQ(v.CAE.size(), 25);         // the CAE only in the row
    EXPECT_EQ(valor("SELECT FVen_CAE FROM Ventas").toString(), QString(20, u'7'));
    EXPECT_EQ(valor("SELECT FVen_AFIPNW FROM Ventas").toString().size(), 255);
    // Read by SQL because getFactura leaves SaldoCli alone; through a loaded object this amount
    // would show as zero.
    EXPECT_EQ(valor("SELECT FVen_SaldoCli FROM Ventas").toDouble(), 9.75);

    // The load goes into a second object, so the comparisons below test what the database holds
    // and not what was left in v.
    clsVentas w;
    ASSERT_TRUE(w.getFactura("FVen_Id = " + QString::number(v.Id), ""));
    EXPECT_EQ(w.Id, v.Id);
    EXPECT_EQ(w.Tipo, "A");
    EXPECT_EQ(w.Nro, 7);
    EXPECT_EQ(w.Fecha.date(), QDate(2026, 3, 15));
    EXPECT_EQ(w.Cliente, 40000);
    EXPECT_EQ(w.CondiPago, 2);
    EXPECT_EQ(w.RazSocial, QString(50, u'r'));
    EXPECT_EQ(w.CUIT, "30-12345678-9");
    EXPECT_EQ(w.SitIVA, 1);
    EXPECT_EQ(w.Imputacion, 3);
    EXPECT_EQ(w.Vendedor, 4);
    EXPECT_EQ(w.BaseImponible, Moneda::desdeTexto("100"));
    EXPECT_DOUBLE_EQ(w.TasaIva, 10.5);
    EXPECT_EQ(w.IVA, Moneda::desdeTexto("10.5"));
    EXPECT_EQ(w.Total, Moneda::desdeTexto("110.5"));
    EXPECT_TRUE(w.Automatica);
    EXPECT_FALSE(w.Impresa);
    EXPECT_EQ(w.Leyenda, "Gracias");
    EXPECT_EQ(w.Banelco, "1234567890");
    EXPECT_EQ(w.Saldo, Moneda::desdeTexto("5.25"));
    EXPECT_EQ(w.Empresa, 1);
    EXPECT_TRUE(w.SaldoCli.esCero());   // never loaded
    EXPECT_EQ(w.RapiP, "123");
    EXPECT_EQ(w.CAE, QString(20, u'7'));
    EXPECT_EQ(w.CAEVto.date(), QDate(1900, 1, 1));
    EXPECT_EQ(w.BanelcoCB, "456");
    EXPECT_EQ(w.BanelcoNW, "(ab)");
    EXPECT_EQ(w.RapiPNW, "(cd)");
    EXPECT_TRUE(w.Anexo);
    EXPECT_TRUE(w.ImpresaD);
    EXPECT_EQ(w.PV, 3);
    EXPECT_EQ(w.AFIPNW.size(), 255);

    // a copy through the properties keeps every column; the update leaves FVen_SaldoCli alone
    w.SaldoCli = Moneda::desdeTexto("1");
    w.Leyenda = "Otra";
    ASSERT_TRUE(w.updateFactura());
    EXPECT_EQ(valor("SELECT FVen_SaldoCli FROM Ventas").toDouble(), 9.75);
    EXPECT_EQ(valor("SELECT FVen_Leyenda FROM Ventas").toString(), "Otra");
    // Adding an object that was loaded writes a second row and replaces its Id with the new key,
    // so w no longer points at the row it was read from.
    ASSERT_TRUE(w.addFactura());
    EXPECT_NE(w.Id, v.Id);
    // Two rows match: the original, whose legend the update changed to 'Otra', and the copy just
    // added from the same properties.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Cliente = 40000 AND FVen_Leyenda = 'Otra' AND FVen_PV = 3").toInt(), 2);

    // an update of a key without a row changes nothing and is refused in one box
    w.Id = 999999;
    // Clears the boxes seen so far, so the single message expected below can only come from the
    // refused update.
    dialogos.limpiar();
    EXPECT_FALSE(w.updateFactura());
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("ya no existe")) << dialogos.ultimo().toStdString();
}

// Only the letter is set. The conditions use =, which a NULL never satisfies, so a count of 1
// proves that untouched numbers, flags and texts are stored as zeros and empty strings and not as
// NULL.
TEST_F(Comprobantes, ObjetoNuevoGrabaCerosYFechaCero)
{
    clsVentas v;
    v.Tipo = "F";
    ASSERT_TRUE(v.addFactura());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Nro = 0 AND FVen_Cliente = 0 AND FVen_RazSocial = '' "
                    "AND FVen_Automatica = 0 AND FVen_Total = 0 AND FVen_CAE = ''").toInt(), 1);
    clsVentas w;
    ASSERT_TRUE(w.getFactura("FVen_Id = " + QString::number(v.Id), ""));
    EXPECT_EQ(w.Fecha, FechaCero());
    EXPECT_EQ(w.CAEVto, FechaCero());
}

TEST_F(Comprobantes, TextosSeCortanSoloCuandoSinBlancosExcedenLaColumna)
{
    clsVentas v;
    test_comprobantes::llenar(v);
    // 2 + 48 + 3 makes 53 characters, over the 50 of the column, but the 48 left without the outer
    // blanks fit. The property therefore keeps its blanks, while the 51 solid characters of
    // Leyenda lose one.
    const QString conBlancos = "  " + QString(48, u'x') + "   ";   // 48 once trimmed
    v.RazSocial = conBlancos;
    v.Leyenda = QString(51, u'l');
    ASSERT_TRUE(v.addFactura());
    EXPECT_EQ(v.RazSocial, conBlancos);
    EXPECT_EQ(v.Leyenda, QString(50, u'l'));

    // an uncut column longer than its width is refused with the two boxes, and nothing stored
    v.Tipo = "AB";
    // A refused add must leave the key of the last stored voucher in the object, so the Id is kept
    // here to compare.
    const int antes = v.Id;
    EXPECT_FALSE(v.addFactura());
    EXPECT_EQ(v.Id, antes);
    // Nothing cleared the list since the test began, so two boxes in all also shows that the cut
    // texts of the first add were stored without a word.
    EXPECT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_EQ(contar("Ventas"), 1);
}

TEST_F(Comprobantes, NulosSeLeenSegunLaColumna)
{
    // PV, Anexo, CAEVto and BanelcoCB are among the columns left out, so the row holds NULL in
    // them.
    sql("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_CondiPago, FVen_SitIva, FVen_Imputacion, FVen_Vendedor, "
        "FVen_BaseImponible, FVen_TasaIva, FVen_Iva, FVen_Total, FVen_Automatica, FVen_Impresa, FVen_Saldo, FVen_Empresa) "
        "VALUES ('X', 5, 1, 1, 1, 1, 1, 0, 21, 0, 0, 0, 0, 0, 2)");
    clsVentas v;
    // PV and Anexo start with values that differ from the expected ones, so the 1 and the false
    // below must have been written by the load and are not leftovers.
    v.PV = 9;
    v.Anexo = true;
    // A condition made only of blanks counts as no condition. The table has one row, so that row
    // is loaded.
    ASSERT_TRUE(v.getFactura("  ", ""));
    EXPECT_EQ(v.PV, 1);
    EXPECT_FALSE(v.Anexo);
    EXPECT_EQ(v.CAEVto.date(), QDate(1900, 1, 1));
    EXPECT_EQ(v.BanelcoCB, "");
    // written back, the NULLs become those values
    ASSERT_TRUE(v.updateFactura());
    EXPECT_EQ(valor("SELECT FVen_PV FROM Ventas").toInt(), 1);

    // a NULL total ends the load: the record keeps the voucher read before, whole
    clsVentas buena;
    test_comprobantes::llenar(buena);
    ASSERT_TRUE(buena.addFactura());
    // The VAT of 3 is there to expose a half-done load: if the properties were assigned before the
    // NULL total was met, w.IVA would read 3 instead of 10.5.
    sql("UPDATE Ventas SET FVen_Total = NULL, FVen_IVA = 3 WHERE FVen_Tipo = 'X'");
    clsVentas w;
    // This good load gives w its known contents. The failed one that follows must leave every
    // property checked below as it is now.
    ASSERT_TRUE(w.getFactura("FVen_Id = " + QString::number(buena.Id), ""));
    EXPECT_FALSE(w.getFactura("FVen_Tipo = 'x'", "FVen_Nro"));
    EXPECT_EQ(w.Id, buena.Id);
    EXPECT_EQ(w.Tipo, "A");
    EXPECT_EQ(w.Nro, 7);
    EXPECT_EQ(w.Fecha.date(), QDate(2026, 3, 15));
    EXPECT_EQ(w.Cliente, 40000);
    EXPECT_EQ(w.CondiPago, 2);
    EXPECT_EQ(w.RazSocial, QString::fromUtf8("Ferretería Ñandú"));
    EXPECT_EQ(w.BaseImponible, Moneda::desdeTexto("100"));
    EXPECT_EQ(w.TasaIva, 10.5);
    EXPECT_EQ(w.IVA, Moneda::desdeTexto("10.5"));
    EXPECT_EQ(w.Total, Moneda::desdeTexto("110.5"));
    EXPECT_TRUE(w.Automatica);
    EXPECT_EQ(w.Saldo, Moneda::desdeTexto("5.25"));
    EXPECT_EQ(w.Empresa, 1);
    EXPECT_EQ(w.PV, 3);
    EXPECT_TRUE(w.Anexo);
    EXPECT_EQ(w.BanelcoNW, "(ab)");
    // Takes the good voucher away so that only the 'X' row is left for the next part.
    sql("DELETE FROM Ventas WHERE FVen_Id = " + QString::number(buena.Id));

    // two rows: both come back and the properties stay
    sql("UPDATE Ventas SET FVen_Total = 1");
    // Letter and number are given and the other columns in the statement are left out. That does
    // not end the call below, because with two rows nothing is loaded into the properties.
    sql("INSERT INTO Ventas (FVen_Tipo, FVen_Nro) VALUES ('X', 6)");
    clsVentas z;
    // The properties are filled when exactly one row matches. With more, the caller gets the
    // recordset to walk and z.Nro stays 0; with none, the result tests as false.
    bd::RS rs = z.getFactura("FVen_Tipo = 'X'", "FVen_Nro");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(z.Nro, 0);
    EXPECT_FALSE(z.getFactura("FVen_Nro = 99", ""));
}

TEST_F(Comprobantes, LineasCantidadYCarga)
{
    clsItems it;
    it.Factura = 5;
    it.Desc = "Abono";
    it.Precio = Moneda::desdeTexto("10");
    it.Total = Moneda::desdeTexto("12.1");
    // The add turns a quantity of 0 into 1, in the property as well as in the row. A negative
    // quantity is kept, as the -3 further down shows.
    it.Cantidad = 0;
    ASSERT_TRUE(it.addItem());
    EXPECT_EQ(it.Cantidad, 1);
    it.Cantidad = -3;
    // A second add on the same object makes a second row; it does not overwrite the first. Both
    // lines belong to voucher 5.
    ASSERT_TRUE(it.addItem());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items WHERE Item_Cantidad = -3").toInt(), 1);

    clsItems l;
    ASSERT_TRUE(l.getItem("Item_Cantidad = 1", ""));
    EXPECT_EQ(l.Desc, "Abono");
    EXPECT_EQ(l.Total, Moneda::desdeTexto("12.1"));
    l.Cantidad = 0;
    ASSERT_TRUE(l.updateItem());   // stored 0, read back as 1
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items WHERE Item_Cantidad = 0").toInt(), 1);
    clsItems m;
    ASSERT_TRUE(m.getItem("Item_Cantidad = 0", ""));
    EXPECT_EQ(m.Cantidad, 1);

    // Two lines match, so this returns the recordset, just as getFactura does with several
    // vouchers.
    bd::RS rs = m.getItem("Item_Factura = 5", "");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    // leoItems answers whether the voucher has lines: 5 has two, 6 has none.
    EXPECT_TRUE(m.leoItems(5));
    EXPECT_FALSE(m.leoItems(6));

    // The price is a column that may not be NULL, so a line without one is not loaded, much as a
    // voucher without its total is not.
    sql("UPDATE Items SET Item_Precio = NULL WHERE Item_Cantidad = 0");
    EXPECT_FALSE(m.getItem("Item_Cantidad = 0", ""));
    m.Id = 12345;
    dialogos.limpiar();
    EXPECT_FALSE(m.deleteItem()) << "a line that is gone is not reported as deleted";
    EXPECT_EQ(dialogos.mensajes().size(), 1);
}

TEST_F(Comprobantes, GrabarComprobanteDejaCabeceraLineasYAsociado)
{
    clsVentas v;
    test_comprobantes::llenar(v);
    v.Tipo = "C";
    v.Nro = 1;   // the proposal
    // The middle line has quantity 0 and is stored as 1, the same rule addItem follows.
    const std::vector<clsVentas::LineaComprobante> ls{test_comprobantes::linea("Uno", "-10"),
                                                      test_comprobantes::linea("Dos", "-20", 0),
                                                      test_comprobantes::linea("Tres", "-30", 2)};
    clsVentas::AsociadoComprobante a;
    a.Tipo = 1;
    a.PV = 3;
    a.Nro = 44;
    a.AsocID = 77;
    // With Sorteado the number is drawn while saving and v.Nro is only compared with it. The
    // series is empty, so the draw gives 1, equal to the proposal, and numeroCambio stays false.
    clsVentas::Grabacion g = v.GrabarComprobante(ls, a, clsVentas::Numeracion::Sorteado);
    ASSERT_TRUE(g.ok()) << g.mensaje.toStdString();
    EXPECT_EQ(g.numero, 1);
    EXPECT_FALSE(g.numeroCambio);
    EXPECT_GT(v.Id, 0);

    clsItems it;
    // Item_Id grows with each insert, so ordering by it gives the lines back in the order they
    // were passed.
    bd::RS rs = it.getItem("Item_Factura = " + QString::number(v.Id), "Item_Id");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->campo("Item_Desc").texto(), "Uno");
    rs->MoveNext();
    EXPECT_EQ(rs->campo("Item_Cantidad").entero(), 1);
    // CAsoc_Factura is the key of the voucher just stored and CAsoc_AsocId that of the one it
    // refers to. No voucher 77 exists here, and the save does not require it.
    EXPECT_EQ(valor("SELECT CAsoc_AsocId FROM CompAsociados WHERE CAsoc_Factura = " + QString::number(v.Id)).toInt(), 77);

    clsVentas w;
    ASSERT_TRUE(w.getFactura("FVen_Id = " + QString::number(v.Id), ""));
    EXPECT_EQ(w.Tipo, "C");
    EXPECT_EQ(w.Nro, 1);
    EXPECT_EQ(w.Cliente, 40000);

    // the next draw of the same sequence moves on and says so; another letter starts at 1
    v.Nro = 1;
    // Saving the same object again makes a new voucher with its own key. Letter C at this point of
    // sale already has number 1, so the draw gives 2, which differs from the proposed 1 and sets
    // numeroCambio.
    g = v.GrabarComprobante(ls, std::nullopt, clsVentas::Numeracion::Sorteado);
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(g.numero, 2);
    EXPECT_TRUE(g.numeroCambio);
    v.Tipo = "a";
    v.Nro = 1;
    // The lower-case letter is turned into its capital before storing, so 'a' belongs to the
    // series of 'A', still empty, and draws 1.
    g = v.GrabarComprobante(ls, std::nullopt, clsVentas::Numeracion::Sorteado);
    EXPECT_EQ(g.numero, 1);
    EXPECT_EQ(v.Tipo, "A");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Tipo = 'A'").toInt(), 1);
    // Three saves of three lines each make 9. Only the first save passed an association, hence the
    // single row in CompAsociados.
    EXPECT_EQ(contar("Items"), 9);
    EXPECT_EQ(contar("CompAsociados"), 1);

    // a long voucher keeps every line, in order
    std::vector<clsVentas::LineaComprobante> muchas;
    // The lines run from L0 to L94, so the highest Item_Id of the voucher must carry L94 if the
    // order was kept.
    for (int i = 0; i < 95; ++i) muchas.push_back(test_comprobantes::linea(QString("L%1").arg(i), "1"));
    g = v.GrabarComprobante(muchas, std::nullopt, clsVentas::Numeracion::Sorteado);
    ASSERT_TRUE(g.ok()) << g.mensaje.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items WHERE Item_Factura = " + QString::number(v.Id)).toInt(), 95);
    EXPECT_EQ(valor("SELECT Item_Desc FROM Items WHERE Item_Factura = " + QString::number(v.Id) + " ORDER BY Item_Id DESC LIMIT 1")
                  .toString(),
              "L94");
}

TEST_F(Comprobantes, NumeroTipeadoSoloSiEstaLibre)
{
    clsVentas v;
    test_comprobantes::llenar(v);
    v.Nro = 10;
    // A typed number need not be the next one: 10 is accepted in an empty series.
    ASSERT_TRUE(v.GrabarComprobante({test_comprobantes::linea("L", "1")}, std::nullopt, clsVentas::Numeracion::Tipeado).ok());
    const int id = v.Id;
    // The number is now taken, so nothing is stored and the object keeps the key of the first
    // save. The reason comes back in g.mensaje.
    clsVentas::Grabacion g = v.GrabarComprobante({test_comprobantes::linea("L", "1")}, std::nullopt, clsVentas::Numeracion::Tipeado);
    EXPECT_EQ(g.resultado, clsVentas::ResultadoGrabacion::NumeroOcupado);
    EXPECT_FALSE(g.mensaje.isEmpty());
    EXPECT_EQ(v.Id, id);
    EXPECT_EQ(contar("Ventas"), 1);
    // the same number is free at another point of sale, and a gap may be filled
    v.PV = 4;
    EXPECT_TRUE(v.GrabarComprobante({}, std::nullopt, clsVentas::Numeracion::Tipeado).ok());
    v.PV = 3;
    v.Nro = 3;
    EXPECT_TRUE(v.GrabarComprobante({}, std::nullopt, clsVentas::Numeracion::Tipeado).ok());
    // the draw takes the highest plus one, not the gap
    EXPECT_EQ(v.GrabarComprobante({}, std::nullopt, clsVentas::Numeracion::Sorteado).numero, 11);

    // Zero is no number for a typed save, and 'W' below is a letter that TipoComprobante::buscar
    // does not find. Both are refused before a row is left behind.
    v.Nro = 0;
    EXPECT_EQ(v.GrabarComprobante({}, std::nullopt, clsVentas::Numeracion::Tipeado).resultado,
              clsVentas::ResultadoGrabacion::NumeroInvalido);
    v.Tipo = "W";
    EXPECT_EQ(v.GrabarComprobante({}, std::nullopt, clsVentas::Numeracion::Sorteado).resultado,
              clsVentas::ResultadoGrabacion::LetraInvalida);
    // The four are number 10 at point of sale 3, 10 at point of sale 4, 3 at point of sale 3, and
    // the drawn 11.
    EXPECT_EQ(contar("Ventas"), 4);
    // GrabarComprobante reports its refusals through the returned Grabacion and shows no box;
    // telling the user is up to the caller.
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// A voucher dated at an hour the workstation's clock skipped (Buenos Aires, midnight of
// 19/10/2008) keeps its date: stored as typed, never empty.
TEST_F(Comprobantes, FechaDeUnaHoraSalteadaSeGuardaComoSeEscribio)
{
    // Puts the process in the Buenos Aires zone, where the date below falls in a gap. In a zone
    // without that gap the test would prove nothing.
    prueba::ZonaDelProceso zona("America/Argentina/Buenos_Aires");
    clsVentas v;
    test_comprobantes::llenar(v);
    v.Fecha = QDateTime(QDate(2008, 10, 19), QTime(0, 0));
    const clsVentas::Grabacion g = v.GrabarComprobante({test_comprobantes::linea("L", "1")}, std::nullopt,
                                                       clsVentas::Numeracion::Sorteado);
    ASSERT_TRUE(g.ok()) << g.mensaje.toStdString();
    // SQLite hands back the stored text itself, while PostgreSQL returns a timestamp, so there the
    // database formats it. That way the check does not pass through a local QDateTime, which is
    // the very thing under test.
    const QString texto = prueba::usaPostgres() ? "to_char(FVen_Fecha, 'YYYY-MM-DD HH24:MI:SS')" : "FVen_Fecha";
    EXPECT_EQ(valor("SELECT " + texto + " FROM Ventas WHERE FVen_Id = " + QString::number(v.Id)).toString(),
              "2008-10-19 00:00:00");
}

TEST_F(Comprobantes, UnaLineaFallidaNoDejaNadaGrabado)
{
    clsVentas v;
    test_comprobantes::llenar(v);
    v.Nro = 5;
    // The first line is good and the second has 101 characters, more than its column takes. The
    // header and the first line must not survive the failure of the second.
    const std::vector<clsVentas::LineaComprobante> ls{test_comprobantes::linea("Bien", "1"),
                                                      test_comprobantes::linea(QString(101, u'd'), "2")};
    clsVentas::Grabacion g = v.GrabarComprobante(ls, std::nullopt, clsVentas::Numeracion::Sorteado);
    EXPECT_EQ(g.resultado, clsVentas::ResultadoGrabacion::ErrorBase);
    EXPECT_TRUE(g.mensaje.contains("Error en alta de item"));
    // A failed save leaves the object as it was: no key, and the proposed 5 still in Nro although
    // the empty series would have drawn 1.
    EXPECT_EQ(v.Id, 0);
    EXPECT_EQ(v.Nro, 5);
    EXPECT_EQ(contar("Ventas"), 0);
    EXPECT_EQ(contar("Items"), 0);

    // the database refusing the last write (the association's table is gone) undoes the rest
    sql("DROP TABLE CompAsociados");
    clsVentas::AsociadoComprobante a;
    a.AsocID = 1;
    g = v.GrabarComprobante({test_comprobantes::linea("Bien", "1")}, a, clsVentas::Numeracion::Sorteado);
    EXPECT_EQ(g.resultado, clsVentas::ResultadoGrabacion::ErrorBase);
    EXPECT_TRUE(g.error.hay());
    EXPECT_EQ(contar("Ventas"), 0);
    EXPECT_EQ(contar("Items"), 0);
    // and the object's connection is fit for the next voucher
    g = v.GrabarComprobante({test_comprobantes::linea("Bien", "1")}, std::nullopt, clsVentas::Numeracion::Sorteado);
    EXPECT_TRUE(g.ok()) << g.mensaje.toStdString();
    // The two failed saves used up no number: the draw looks at the stored vouchers, and there are
    // none.
    EXPECT_EQ(g.numero, 1);
}

// Needs no database. It checks the letter table both ways: from a letter to its class, kind, code
// and sign, and from class and kind back to the letter.
TEST(PuroTipoComprobante, LetrasClasesCodigosYSignos)
{
    using E = TipoComprobante::Especie;
    struct Caso { const char* letra; char clase; E tipo; int codigo; int signo; const char* tres; };
    const Caso casos[] = {
        {"A", 'A', E::Factura, 1, 1, "001"},      {"B", 'A', E::NotaDebito, 2, 1, "002"},  {"C", 'A', E::NotaCredito, 3, -1, "003"},
        {"X", 'B', E::Factura, 6, 1, "006"},      {"Y", 'B', E::NotaDebito, 7, 1, "007"},  {"Z", 'B', E::NotaCredito, 8, -1, "008"},
        {"K", 'C', E::Factura, 11, 1, "011"},     {"L", 'C', E::NotaDebito, 12, 1, "012"}, {"M", 'C', E::NotaCredito, 13, -1, "013"},
        {"P", 'M', E::Factura, 51, 1, "051"},     {"Q", 'M', E::NotaDebito, 52, 1, "052"}, {"R", 'M', E::NotaCredito, 53, -1, "053"},
        {"F", 'N', E::Factura, 0, 1, ""},         {"G", 'N', E::NotaDebito, 0, 1, ""},     {"H", 'N', E::NotaCredito, 0, -1, ""},
    };
    // Equal sizes mean that a letter added to the table without a case here makes the test fail.
    ASSERT_EQ(TipoComprobante::todos().size(), std::size(casos));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.letra);
        // Each letter is looked up as a capital and in lower case, and both must give the entry
        // that holds the capital.
        for (const QString& l : {QString(c.letra), QString(c.letra).toLower()}) {
            const TipoComprobante* t = TipoComprobante::buscar(l);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->Letra, QChar(c.letra[0]));
            EXPECT_EQ(t->Clase, QChar(c.clase));
            EXPECT_EQ(t->Tipo, c.tipo);
            EXPECT_EQ(t->CodigoAFIP, c.codigo);
            EXPECT_EQ(t->Signo, c.signo);
            EXPECT_EQ(t->codigoAFIP3(), c.tres);
            // The class N letters F, G and H have code 0, an empty three-digit text and are not
            // fiscal. Their sign still counts: H subtracts like any other credit note.
            EXPECT_EQ(t->fiscal(), c.codigo != 0);
        }
        EXPECT_EQ(TipoComprobante::letra(QChar(c.clase).toLower(), c.tipo), c.letra);
    }
    for (const char* no : {"", "W", "AA", " "}) EXPECT_FALSE(TipoComprobante::buscar(no)) << no;
    // 'D' is not a class in the table, so the answer is an empty text and not some nearby letter.
    EXPECT_TRUE(TipoComprobante::letra(u'D', E::Factura).isEmpty());
}
