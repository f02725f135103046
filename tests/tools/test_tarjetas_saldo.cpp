// The panel's card-batch repairs: debits lowered to the balance for the batches typed (whole
// numbers only), batch 483 raised by the voucher totals only when every debit has its voucher,
// and the Visa file rewritten byte for byte.
#include "cards/ArchivosTarjetas.h"
#include "common/pares.h"
#include "cards/LiquidoTarjetas.h"
#include "common/ventanaprueba.h"
#include "platform/rutas.h"
#include "tools/frmControles.h"
#include <QDir>
#include "sales/clsVentas.h"
#include <QFile>
#include <QLineEdit>
#include <QProcess>

// Fixture for the card-batch and discount repairs. Its helpers build customers, debits, vouchers
// and input files, and the tests then click the panel's commands and compare amounts, dialogs and
// file bytes. Input goes to two places: archivo writes in carpeta(), while lista goes through
// rutas::Mapear to the d:\vbKRD folder that "Descuentos" reads.
class TarjetasSaldoPrueba : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        IdUsuario = 1;
    }
    // Customer cli's invoice F 4-100 of 01/08/2019 of company 3 (anchored at 7): what "Descuentos"
    // takes its 5 % of.
    void facturaParaDescuentos(int cli, const char* importe)
    {
        // Goes through clsVentas instead of a plain INSERT, so the discount starts from a voucher
        // stored the usual way. IVA is left unset, and base and total are the same amount.
        clsVentas v;
        v.Tipo = "F";
        v.Nro = 100;
        v.Fecha = QDateTime(QDate(2019, 8, 1), QTime(0, 0));
        v.Empresa = 3;
        v.PV = 4;
        v.Cliente = cli;
        v.BaseImponible = Moneda::desdeTexto(importe);
        v.Total = Moneda::desdeTexto(importe);
        // A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(v.addFactura());
        // Any anchor of company 3 is removed first, so that exactly one row, with 7, is left to
        // number from.
        sql("DELETE FROM Anclas WHERE Ancla_Empresa = 3");
        sql("INSERT INTO Anclas (Ancla_Empresa, Ancla_FacN) VALUES (3, 7)");
        // QFile does not create folders, so without this lista could not open its file.
        QDir().mkpath(rutas::Mapear("d:\\vbKRD"));
    }
    // descuentos.txt with exactly these bytes
    static void lista(const QByteArray& datos)
    {
        // f is closed by its destructor when the helper returns, so the bytes are on disk before
        // the command reads them. Truncating matters because a test may call this several times
        // with shorter contents.
        QFile f(rutas::Mapear("d:\\vbKRD\\descuentos.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(datos);
    }
    void cliente(int cod, int tarjeta)
    {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Tarjeta) VALUES (?, 'x', ?)",
                                  {bd::pEntero("c", cod), bd::pEntero("t", tarjeta)}));
    }
    // VenT_Cobrada is fixed at 0. A test that needs collected debits has to insert its own rows,
    // as the batch 477 one does.
    qint64 debito(int cli, int lote, const char* importe)
    {
        qint64 id = 0;
        EXPECT_TRUE(cn().insertar("INSERT INTO VenTarjetas (VenT_Cliente, VenT_NroLiq, VenT_Importe, VenT_Cobrada) VALUES (?, ?, ?, 0)",
                                  {bd::pEntero("c", cli), bd::pEntero("l", lote), bd::pMoneda("m", Moneda::desdeTexto(importe))},
                                  "VenT_Id", &id));
        return id;
    }
    // Point of sale 1 and 01/01/2020 are fixed; callers vary only what the repairs under test look
    // at.
    void venta(int cli, const char* tipo, int emp, int nro, const char* total)
    {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Empresa, FVen_PV, FVen_Total, FVen_Cliente) "
                                  "VALUES (?, ?, ?, ?, 1, ?, ?)",
                                  {bd::pTexto("t", 0, tipo), bd::pEntero("n", nro), bd::pFecha("f", QDateTime(QDate(2020, 1, 1), QTime(0, 0))),
                                   bd::pEntero("e", emp), bd::pMoneda("m", Moneda::desdeTexto(total)), bd::pEntero("c", cli)}));
    }
    // Returned as text with four decimals, so "1200.7500" is compared exactly, with no floating
    // point between.
    QString importe(qint64 id) { return Moneda::desdeVariant(valor("SELECT VenT_Importe FROM VenTarjetas WHERE VenT_Id = " + QString::number(id))).aTextoSQL(); }
    void archivo(const QString& nombre, const QByteArray& datos)
    {
        QFile f(carpeta() + "/" + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    // A missing file gives a marker text, which keeps it apart from a file that exists and is
    // empty.
    QByteArray leer(const QString& nombre)
    {
        QFile f(carpeta() + "/" + nombre);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }
    frmControles* panel() { return static_cast<frmControles*>(abrir("frmControles")); }
};

TEST_F(TarjetasSaldoPrueba, LotesSoloEnterosSeparadosPorComa)
{
    QList<int> l;
    EXPECT_TRUE(frmControles::LeerLotes("483,484", &l));
    EXPECT_EQ(l, QList<int>({483, 484}));
    EXPECT_TRUE(frmControles::LeerLotes(" 483 , 484 ", &l));
    // One bad item refuses the whole text, even when 483 alone would be readable. "483," fails on
    // the empty item after the comma.
    for (const char* malo : {"1 or 1=1", "483;484", "483,", "483) OR (1=1", "abc"})
        EXPECT_FALSE(frmControles::LeerLotes(malo, &l)) << malo;

    frmControles* f = panel();
    // No answer is queued for these three clicks: each must end in a message, without reaching a
    // confirmation.
    f->Command9_Click();
    EXPECT_EQ(dialogos.ultimo(), "No hay lotes");
    f->txtLotes->setText("1 or 1=1");
    f->Command9_Click();
    EXPECT_TRUE(dialogos.ultimo().contains("separados por coma")) << dialogos.ultimo().toStdString();
    f->txtLotes->setText("999");
    f->Command9_Click();
    EXPECT_EQ(dialogos.ultimo(), "No encuentro esos lotes");
}

TEST_F(TarjetasSaldoPrueba, DebitosBajadosAlSaldoNuncaBajoCero)
{
    // The last figure is Cli_Tarjeta. Customer 3 has 0 there and no vouchers: his debit must stay
    // as it is, not drop to a balance of zero.
    cliente(1, 1);
    cliente(2, 1);
    cliente(3, 0);
    cliente(4, 2);
    venta(1, "A", 6, 1, "1200.75");
    venta(1, "F", 6, 2, "5000");      // the non-fiscal account does not count
    venta(2, "A", 6, 3, "2000");
    venta(4, "C", 6, 4, "-100");      // a balance below nothing
    // Expected results: d1 falls from 1500 to the balance of 1200.75; d2 stays, as 800 is below
    // 2000; d3 stays because of its customer's card value; d4 stops at 0, since a balance of -100
    // must not make the debit negative.
    const qint64 d1 = debito(1, 483, "1500"), d2 = debito(2, 484, "800"), d3 = debito(3, 483, "1500"), d4 = debito(4, 483, "300");
    // Same customer and amount as d1 but in batch 485, which is not typed, so it must not move.
    const qint64 otroLote = debito(1, 485, "1500");
    // The unreadable third line is reported and the lines after it are still worked: customer 4
    // comes later and is lowered. "Descuentos" differs, as it refuses the whole list for one bad
    // line.
    archivo("descuentos.txt", "1\r\n2\r\nabc\r\n3\r\n4\r\n");
    frmControles* f = panel();
    f->txtLotes->setText("483,484");
    dialogos.respuestas = {ui::vbYes};
    f->Command9_Click();
    EXPECT_TRUE(dialogos.ultimo().startsWith("termine")) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(dialogos.ultimo().contains(QString::fromUtf8("línea 3: \"abc\""))) << dialogos.ultimo().toStdString();
    EXPECT_EQ(importe(d1), "1200.7500");
    EXPECT_EQ(importe(d2), "800.0000");
    EXPECT_EQ(importe(d3), "1500.0000");
    EXPECT_EQ(importe(d4), "0.0000");
    EXPECT_EQ(importe(otroLote), "1500.0000");
    // Every debit is now at or below what the balance allows, so the same run finds nothing to
    // write.
    dialogos.respuestas = {ui::vbYes};
    f->Command9_Click();
    EXPECT_TRUE(dialogos.ultimo().contains("Escritos: 0")) << dialogos.ultimo().toStdString();
}

TEST_F(TarjetasSaldoPrueba, Lote483SoloSiTodosTienenComprobante)
{
    const qint64 a = debito(1, 483, "100"), b = debito(2, 483, "50.5");
    // 17019 is the first number that counts. The 999 of voucher 17018 would show at once in the
    // amount if the limit slipped by one.
    venta(1, "X", 6, 17019, "20.25");
    venta(1, "X", 6, 17018, "999");
    frmControles* f = panel();
    // Customer 1 has his voucher, but customer 2 does not, so neither debit is raised. The refused
    // run does not spend the command either, as the next one goes through.
    dialogos.respuestas = {ui::vbYes};
    f->Command4_Click();
    EXPECT_TRUE(dialogos.ultimo().contains("sin comprobante de la empresa 6 desde el 17019: 2")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(importe(a), "100.0000");
    venta(2, "X", 6, 17100, "10");
    dialogos.respuestas = {ui::vbYes};
    f->Command4_Click();
    // 100 + 20.25, and for customer 2 50.5 + 10.
    EXPECT_EQ(importe(a), "120.2500");
    EXPECT_EQ(importe(b), "60.5000");
    // The repair adds to the stored amount, so it does not converge by itself: a repeat would make
    // this debit 140.50. That is why a second run is refused outright instead of finding nothing
    // to do.
    dialogos.respuestas = {ui::vbYes};
    f->Command4_Click();
    EXPECT_TRUE(dialogos.ultimo().startsWith(QString::fromUtf8("Ya se aplicó el Command4"))) << dialogos.ultimo().toStdString();
    EXPECT_EQ(importe(a), "120.2500");
}

TEST_F(TarjetasSaldoPrueba, ArchivoVisaConLosImportesDelLote)
{
    // One debit to be taken, one negative and one in batch 480. The file built below carries other
    // amounts for the same three customers, so a replaced amount can be told from a kept one.
    debito(7, 483, "1234.56");
    debito(8, 483, "-5");
    debito(9, 480, "99");
    // the presentation as the card window writes it: 1,00 + 2,00 + 3,00 = 600 cents
    const tarjetas::Armado a = tarjetas::ArmarPresentacion(tarjetas::kVisa, "0012345678", QDate(2024, 5, 2),
                                                           {{"4111111111111111", Moneda::desdeTexto("1"), "00007", false},
                                                            {"4222222222222222", Moneda::desdeTexto("2"), "00008", false},
                                                            {"4333333333333333", Moneda::desdeTexto("3"), "00009", false}});
    ASSERT_TRUE(a.ok()) << a.Error.toStdString();
    // Splitting at LF leaves the CR at the end of each piece, which chopped(1) takes off below.
    const QList<QByteArray> regs = a.Contenido.split('\n');
    ASSERT_EQ(regs.size(), 6);   // four records and the empty rest after the last CR LF
    const QByteArray cab = regs[0].chopped(1), r7 = regs[1].chopped(1), r8 = regs[2].chopped(1), r9 = regs[3].chopped(1),
                     pie = regs[4].chopped(1);
    // The trailer's total is fifteen digits of cents from offset 48. Checked before the rewrite,
    // because the expected bytes are built by replacing that same range.
    ASSERT_EQ(pie.mid(48, 15), "000000000000600");
    archivo("debliqc.txt", a.Contenido);
    panel()->Command5_Click();
    // customer 7 takes its batch-483 debit; 8's negative one and 9's of another batch stay;
    // the trailer adds 123456 + 200 + 300
    QByteArray r7n = r7, pien = pie;
    // A customer record holds its amount in fifteen digits from offset 40. Replacing fifteen
    // characters with fifteen keeps the record length and the fields after it in place.
    r7n.replace(40, 15, "000000000123456");
    pien.replace(48, 15, "000000000123956");
    EXPECT_EQ(leer("visa.txt"), cab + "\r\n" + r7n + "\r\n" + r8 + "\r\n" + r9 + "\r\n" + pien + "\r\n");
    // visa2.txt lists only the amounts that were replaced, so the two kept records do not appear.
    EXPECT_EQ(leer("visa2.txt"), QByteArray("000000000123456\r\n"));
    EXPECT_TRUE(dialogos.ultimo().contains("cliente 8: importe negativo")) << dialogos.ultimo().toStdString();

    // the processor takes the rewritten file and returns the new amount
    const QString ret = carpeta() + "/RD0502.txt";
    // The script gets the rewritten file and the path for its answer; its exit code may be read
    // only once the process has finished.
    QProcess proc;
    proc.start("python3", {QString(QEL_TEST_PEERS) + "/tarjetas_server.py", carpeta() + "/visa.txt", ret});
    ASSERT_TRUE(prueba::Terminado(proc));
    ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    QFile r(ret);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    const tarjetas::LecturaRetorno l = tarjetas::LeoRetorno(r.readAll());
    ASSERT_TRUE(l.ok()) << l.Error.toStdString();
    ASSERT_EQ(l.Registros.size(), 3);
    // The amount has gone from the database into the file and come back through LeoRetorno, still
    // 1234.56.
    EXPECT_EQ(l.Registros[0].Importe, Moneda::desdeTexto("1234.56"));

    // a trailer that does not add up is refused by the processor
    QByteArray malo = leer("visa.txt");
    // One cent too many in the trailer, with the record amounts untouched, so only the sum can be
    // the reason for exit code 2.
    malo.replace(malo.indexOf("000000000123956"), 15, "000000000123957");
    archivo("malo.txt", malo);
    proc.start("python3", {QString(QEL_TEST_PEERS) + "/tarjetas_server.py", carpeta() + "/malo.txt", ret});
    ASSERT_TRUE(prueba::Terminado(proc));
    EXPECT_EQ(proc.exitCode(), 2);
    EXPECT_TRUE(proc.readAllStandardError().contains("total del pie"));

    // The header counts as record 1, so the cut customer record is reported as number 2.
    archivo("debliqc.txt", cab + "\r\n" + r7.left(99) + "\r\n");
    panel()->Command5_Click();
    EXPECT_TRUE(dialogos.ultimo().contains("registro 2: tiene 99 caracteres")) << dialogos.ultimo().toStdString();
    // without a trailer there is no total to keep: nothing is written
    QFile::remove(carpeta() + "/visa.txt");
    // The visa.txt of the first run was removed just above; otherwise the last check would find
    // that old file.
    archivo("debliqc.txt", cab + "\r\n" + r7 + "\r\n");
    panel()->Command5_Click();
    EXPECT_TRUE(dialogos.ultimo().contains("no tiene registro de pie")) << dialogos.ultimo().toStdString();
    EXPECT_FALSE(QFile::exists(carpeta() + "/visa.txt"));
}

// A customer's second debit goes out as "9" and its code: the rebuild gives each record of the
// customer its own stored debit, in order.
TEST_F(TarjetasSaldoPrueba, ArchivoVisaConElDebitoDeCadaRegistro)
{
    // Two different amounts for customer 7, so that swapping them, or using one for both records,
    // changes the expected bytes.
    debito(7, 483, "1100");
    debito(7, 483, "600");
    debito(1234, 483, "2540.35");
    const tarjetas::Armado a = tarjetas::ArmarPresentacion(tarjetas::kVisa, "0012345678", QDate(2024, 5, 2),
                                                           {{"4111111111111111", Moneda::desdeTexto("1000"), "00007", false},
                                                            {"4111111111111111", Moneda::desdeTexto("500"), "90007", false},
                                                            {"4222222222222222", Moneda::desdeTexto("2500"), "01234", false}});
    ASSERT_TRUE(a.ok()) << a.Error.toStdString();
    const QList<QByteArray> regs = a.Contenido.split('\n');
    ASSERT_EQ(regs.size(), 6);
    QByteArray r1 = regs[1].chopped(1), r2 = regs[2].chopped(1), r3 = regs[3].chopped(1), pie = regs[4].chopped(1);
    // The customer code is fifteen digits from offset 55. The second record must really hold 90007
    // here, or the run would not test the match back to customer 7.
    ASSERT_EQ(r2.mid(55, 15), "000000000090007");
    archivo("debliqc.txt", a.Contenido);
    panel()->Command5_Click();
    // Compared whole, not by its beginning: with every record matched there is nothing to add
    // after "Listo".
    ASSERT_EQ(dialogos.ultimo(), "Listo");
    // 1.100,00 + 600,00 + 2.540,35 = 4.240,35
    r1.replace(40, 15, "000000000110000");
    r2.replace(40, 15, "000000000060000");
    r3.replace(40, 15, "000000000254035");
    pie.replace(48, 15, "000000000424035");
    EXPECT_EQ(leer("visa.txt"), regs[0].chopped(1) + "\r\n" + r1 + "\r\n" + r2 + "\r\n" + r3 + "\r\n" + pie + "\r\n");
    // One line for each replaced amount, in the order of the records in the file.
    EXPECT_EQ(leer("visa2.txt"), QByteArray("000000000110000\r\n000000000060000\r\n000000000254035\r\n"));
}

TEST_F(TarjetasSaldoPrueba, DescuentosDeUnaListaDeClientes)
{
    sql("DELETE FROM Anclas WHERE Ancla_Empresa = 3");
    sql("INSERT INTO Anclas (Ancla_Empresa, Ancla_FacN) VALUES (3, 7)");
    const QDateTime dia(QDate(2019, 8, 1), QTime(0, 0));
    // the sources as the voucher store writes them
    auto fuente = [&](int cli, const char* tipo, int emp, int pv, int nro, const char* base, const char* iva, const char* total) {
        clsVentas v;
        v.Tipo = tipo;
        v.Nro = nro;
        v.Fecha = dia;
        v.Empresa = emp;
        v.PV = pv;
        v.Cliente = cli;
        v.BaseImponible = Moneda::desdeTexto(base);
        v.IVA = Moneda::desdeTexto(iva);
        v.Total = Moneda::desdeTexto(total);
        v.TasaIva = 21;
        // The sources carry a CAE so that the empty one expected in the discount shows it was not
        // copied. RazSocial, by contrast, must be carried over.
        v.CAE = "123";
        v.RazSocial = "Razon";
        ASSERT_TRUE(v.addFactura());
    };
    // Of the customers listed, 1 and 2 have one voucher each, 3 has none and 4 has two, so only
    // two discounts can come out.
    fuente(1, "F", 3, 4, 100, "1000", "0", "1000");
    fuente(2, "A", 9, 5, 200, "1000.10", "210.02", "1210.12");
    fuente(99, "C", 9, 2, 40, "0", "0", "0");          // the last class C number of company 9, point of sale 2
    fuente(4, "A", 6, 1, 300, "10", "2.1", "12.1");
    fuente(4, "B", 6, 1, 301, "10", "2.1", "12.1");    // two vouchers that day: listed, not guessed
    // An empty file of the same name in carpeta(), while the real list goes to the mapped folder
    // below.
    archivo("descuentos.txt", "");
    QDir().mkpath(rutas::Mapear("d:\\vbKRD"));
    QFile f(rutas::Mapear("d:\\vbKRD\\descuentos.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1\r\n3\r\nx2\r\n2\r\n4\r\n");
    // f lives until the end of the test, so it has to be closed here for the bytes to be on disk
    // before the click.
    f.close();
    frmControles* w = panel();
    // a line that is no customer code: the list is told to be corrected, nothing is kept and
    // the command is not spent
    dialogos.respuestas = {ui::vbYes};
    w->Command8_Click();
    EXPECT_TRUE(dialogos.ultimo().startsWith(QString::fromUtf8(
        "No se pudo leer 1 línea de d:\\vbKRD\\descuentos.txt, 01/08/2019: el Descuentos no se aplicó.")))
        << dialogos.ultimo().toStdString();
    EXPECT_TRUE(dialogos.ultimo().contains(QString::fromUtf8("línea 3: \"x2\""))) << dialogos.ultimo().toStdString();
    // Customers 1 and 2 were readable in that same list, and still nothing was written for them.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Leyenda = 'Descuento PE'").toInt(), 0);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("1\r\n3\r\n2\r\n4\r\n");
    f.close();
    dialogos.respuestas = {ui::vbYes};
    w->Command8_Click();
    const QString fin = dialogos.ultimo();
    EXPECT_TRUE(fin.startsWith("Termine")) << fin.toStdString();
    EXPECT_TRUE(fin.contains("Cliente 4: tiene 2 comprobantes")) << fin.toStdString();
    // Sorted by customer, so the first row is customer 1's discount and the second customer 2's.
    bd::RS rs = cn().consultar("SELECT * FROM Ventas WHERE FVen_Leyenda = 'Descuento PE' ORDER BY FVen_Cliente");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    // An F source gives an H, numbered from company 3's anchor: 7 + 1 = 8. The amount is 5 % of
    // 1000.
    EXPECT_EQ(rs->campo("FVen_Tipo").texto().trimmed(), "H");
    EXPECT_EQ(rs->campo("FVen_Nro").entero(), 8);
    EXPECT_EQ(rs->campo("FVen_BaseImponible").moneda(), Moneda::desdeTexto("-50"));
    EXPECT_EQ(rs->campo("FVen_Total").moneda(), Moneda::desdeTexto("-50"));
    EXPECT_EQ(rs->campo("FVen_Iva").moneda(), Moneda());
    EXPECT_EQ(rs->campo("FVen_CAE").texto().trimmed(), "");
    EXPECT_EQ(rs->campo("FVen_CAEVto").fecha(), QDate(1900, 1, 1));
    EXPECT_EQ(rs->campo("FVen_RapiPNW").texto().trimmed(), "DTO1");
    rs->MoveNext();
    EXPECT_EQ(rs->campo("FVen_Tipo").texto().trimmed(), "C");
    // An A source gives a C, one after the 40 stored for company 9. That series belongs to point
    // of sale 2, although the source was issued at 5.
    EXPECT_EQ(rs->campo("FVen_Nro").entero(), 41);
    EXPECT_EQ(rs->campo("FVen_PV").entero(), 2);   // the point of sale whose series numbered it
    EXPECT_EQ(rs->campo("FVen_BaseImponible").moneda(), Moneda::desdeTexto("-50"));      // -50.005 to the even cent
    EXPECT_EQ(rs->campo("FVen_Iva").moneda(), Moneda::desdeTexto("-10.5"));              // -10.501
    // Base, IVA and total are each taken at 5 % and rounded separately, so they need not add up:
    // -50.00 and -10.50 make -60.50, but the total is -60.51.
    EXPECT_EQ(rs->campo("FVen_Total").moneda(), Moneda::desdeTexto("-60.51"));           // -60.506
    EXPECT_EQ(rs->campo("FVen_RazSocial").texto().trimmed(), "Razon");
    // The anchor moves on with the H voucher just numbered, so the next one would start from 8.
    EXPECT_EQ(valor("SELECT Ancla_FacN FROM Anclas WHERE Ancla_Empresa = 3").toInt(), 8);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Items WHERE Item_Desc = 'Descuento PE' AND Item_Cantidad = 1").toInt(), 2);
    // A third click, now after a run that wrote: this is the one that must be refused as already
    // applied.
    dialogos.respuestas = {ui::vbYes};
    w->Command8_Click();
    EXPECT_TRUE(dialogos.ultimo().startsWith(QString::fromUtf8("Ya se aplicó el Descuentos"))) << dialogos.ultimo().toStdString();
}

// An empty list of customers does not spend "Descuentos": it is refused in words, nothing is
// written, and the run with the real list goes through afterwards.
TEST_F(TarjetasSaldoPrueba, DescuentosConLaListaVaciaNoSeDanPorAplicados)
{
    facturaParaDescuentos(1, "1250.50");
    frmControles* w = panel();
    // Four forms of an empty list: no bytes, blank lines, the DOS end-of-file character 0x1A
    // alone, and the same after a blank line.
    for (const QByteArray& vacia : {QByteArray(), QByteArray("\r\n  \r\n"), QByteArray("\x1A"), QByteArray("\r\n\x1A\r\n")}) {
        lista(vacia);
        dialogos.respuestas = {ui::vbYes};
        w->Command8_Click();
        EXPECT_TRUE(dialogos.ultimo().startsWith(QString::fromUtf8(
            "No se leyó ningún registro de d:\\vbKRD\\descuentos.txt, 01/08/2019: el Descuentos no se aplicó.")))
            << dialogos.ultimo().toStdString();
    }
    // The one row is the invoice stored at the start.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM LogMantenimiento WHERE Log_Comando = 'Descuentos' AND Log_Resultado = 'OK'").toInt(), 0);
    lista("1\r\n");
    dialogos.respuestas = {ui::vbYes};
    w->Command8_Click();
    EXPECT_TRUE(dialogos.ultimo().startsWith("Termine")) << dialogos.ultimo().toStdString();
    // 5 % of 1.250,50 is 62,525: -62,52 to the even cent
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT FVen_Total FROM Ventas WHERE FVen_Leyenda = 'Descuento PE'")), Moneda::desdeTexto("-62.52"));
    // Only the run that wrote a discount leaves an OK row; the four refused ones before it left
    // none.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM LogMantenimiento WHERE Log_Comando = 'Descuentos' AND Log_Resultado = 'OK'").toInt(), 1);
}

// descuentos.txt as Notepad or Excel save it: UTF-8 with its mark, UTF-16 ("Texto Unicode"),
// Windows-1252: the codes read as written. A list of which nothing could be read or written
// does not spend the command; a UTF-16 file cut short is refused in words.
TEST_F(TarjetasSaldoPrueba, DescuentosConLaListaEnCadaCodificacion)
{
    facturaParaDescuentos(4130, "12500");
    // Both counts are queried afresh at each call, so they can be compared after every run.
    auto notas = [&] { return valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Leyenda = 'Descuento PE'").toInt(); };
    auto aplicados = [&] { return valor("SELECT COUNT(*) FROM LogMantenimiento WHERE Log_Comando = 'Descuentos' AND Log_Resultado = 'OK'").toInt(); };
    frmControles* w = panel();

    // nothing written (no voucher of 01/08/2019 for 5001), or cut short: not spent
    const QByteArray sinEscribir[] = {"5001\r\n", QByteArray("\xFF\xFE" "4\x00" "1\x00" "3", 7)};
    // Paired by index with the lists above. The second list is seven bytes long: the mark, two
    // whole characters and half of the third. Its length is given because the text contains zero
    // bytes, where a plain C string would end.
    const char* motivos[] = {"No se escribió ningún registro de d:\\vbKRD\\descuentos.txt",
                             "está en UTF-16 y termina a mitad de un carácter"};
    for (int i = 0; i < 2; ++i) {
        lista(sinEscribir[i]);
        dialogos.respuestas = {ui::vbYes};
        w->Command8_Click();
        EXPECT_TRUE(dialogos.ultimo().contains(QString::fromUtf8(motivos[i]))) << dialogos.ultimo().toStdString();
        EXPECT_EQ(notas(), 0);
        EXPECT_EQ(aplicados(), 0);
    }

    // The literals are split after the escapes because a hexadecimal escape would swallow the
    // digit that follows it. The lengths count the zero bytes: 14 is the mark, four digits, CR and
    // LF; 10 is the mark and four digits, so the last case also covers a line with no line end.
    const struct { const char* que; QByteArray bytes; } casos[] = {
        {"UTF-8 with mark (Notepad, Excel's CSV UTF-8)", "\xEF\xBB\xBF" "4130\r\n"},
        {"UTF-16 LE with mark (Excel's Texto Unicode)", QByteArray("\xFF\xFE" "4\x00" "1\x00" "3\x00" "0\x00" "\r\x00\n\x00", 14)},
        {"UTF-16 BE with mark", QByteArray("\xFE\xFF" "\x00" "4\x00" "1\x00" "3\x00" "0", 10)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        lista(c.bytes);
        dialogos.respuestas = {ui::vbYes};
        w->Command8_Click();
        EXPECT_TRUE(dialogos.ultimo().startsWith("Termine")) << dialogos.ultimo().toStdString();
        EXPECT_TRUE(dialogos.ultimo().contains("Escritos: 1")) << dialogos.ultimo().toStdString();
        // 5 % of 12.500,00
        EXPECT_EQ(Moneda::desdeVariant(valor("SELECT FVen_Total FROM Ventas WHERE FVen_Leyenda = 'Descuento PE' AND FVen_Cliente = 4130")),
                  Moneda::desdeTexto("-625"));
        EXPECT_EQ(aplicados(), 1);
        // the next encoding starts again from the list's voucher alone
        sql("DELETE FROM Items WHERE Item_Desc = 'Descuento PE'");
        sql("DELETE FROM Ventas WHERE FVen_Leyenda = 'Descuento PE'");
        // The log goes too, or aplicados() would count the earlier cases as well. The anchor is
        // not put back to 7, which is why no voucher number is checked in this loop.
        sql("DELETE FROM LogMantenimientoD");
        sql("DELETE FROM LogMantenimiento");
    }
}

TEST_F(TarjetasSaldoPrueba, DescuentosDelLote477)
{
    const QDateTime dia(QDate(2014, 3, 5), QTime(0, 0));
    // Unlike the other discount test, every source here has the same amounts, a CAE and an expiry
    // date; only customer, type, company and number change.
    auto fuente = [&](int cli, const char* tipo, int emp, int nro) {
        clsVentas v;
        v.Tipo = tipo;
        v.Nro = nro;
        v.Fecha = dia;
        v.Empresa = emp;
        v.PV = 3;
        v.Cliente = cli;
        v.BaseImponible = Moneda::desdeTexto("1000");
        v.IVA = Moneda::desdeTexto("210");
        v.Total = Moneda::desdeTexto("1210");
        v.TasaIva = 21;
        v.CAE = "71234567890123";
        v.CAEVto = QDateTime(QDate(2014, 3, 15), QTime(0, 0));
        ASSERT_TRUE(v.addFactura());
    };
    // Inserted directly because debito stores debits as not collected, and customers 1 and 2 need
    // theirs collected.
    ASSERT_TRUE(cn().ejecutar("INSERT INTO VenTarjetas (VenT_Cliente, VenT_NroLiq, VenT_Importe, VenT_Cobrada) VALUES (1, 477, 10, 1), (2, 477, 10, 1), (3, 477, 10, 0)"));
    // Customer 1 is the only one who meets every condition: a collected debit in batch 477 and a
    // type A voucher. Customer 2's X is reported in the closing message.
    fuente(1, "A", 2, 10);
    fuente(2, "X", 2, 11);
    fuente(3, "A", 2, 12);      // its debit was not collected
    fuente(9, "B", 6, 500);     // company 6's largest class A number
    frmControles* w = panel();
    dialogos.respuestas = {ui::vbYes};
    w->Command3_Click();
    EXPECT_TRUE(dialogos.ultimo().contains("Cliente 2: comprobante X 11 no es de tipo A")) << dialogos.ultimo().toStdString();
    // The sources belong to company 2, but the credit note is issued by company 6 and takes the
    // number after its 500, here 501.
    bd::RS rs = cn().consultar("SELECT * FROM Ventas WHERE FVen_Empresa = 6 AND FVen_Tipo = 'C'");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->campo("FVen_Nro").entero(), 501);
    EXPECT_EQ(rs->campo("FVen_Cliente").entero(), 1);
    // 5 % of 1000, 210 and 1210, all exact to the cent, so rounding plays no part.
    EXPECT_EQ(rs->campo("FVen_BaseImponible").moneda(), Moneda::desdeTexto("-50"));
    EXPECT_EQ(rs->campo("FVen_Iva").moneda(), Moneda::desdeTexto("-10.5"));
    EXPECT_EQ(rs->campo("FVen_Total").moneda(), Moneda::desdeTexto("-60.5"));
    // The source's CAE and its expiry are not carried over: the code is empty and the date goes
    // back to 01/01/1900. The voucher date is the source's own.
    EXPECT_EQ(rs->campo("FVen_CAE").texto().trimmed(), "");
    EXPECT_EQ(rs->campo("FVen_CAEVto").fecha(), QDate(1900, 1, 1));
    EXPECT_EQ(rs->campo("FVen_Fecha").fecha(), QDate(2014, 3, 5));
    const qint64 id = rs->campo("FVen_Id").largo();
    bd::RS it = cn().consultar("SELECT * FROM Items WHERE Item_Factura = " + QString::number(id));
    ASSERT_TRUE(it);
    ASSERT_EQ(it->RecordCount(), 1);
    EXPECT_EQ(it->campo("Item_Desc").texto().trimmed(), "Descuento PE");
    // This command stores its item with quantity 0 and customer 0, while the discounts from the
    // list store quantity 1.
    EXPECT_EQ(it->campo("Item_Cantidad").entero(), 0);
    EXPECT_EQ(it->campo("Item_Cliente").entero(), 0);
    // The first run wrote one note and reported customer 2, and that is enough to spend the
    // command: the repeat is refused.
    dialogos.respuestas = {ui::vbYes};
    w->Command3_Click();
    EXPECT_TRUE(dialogos.ultimo().startsWith(QString::fromUtf8("Ya se aplicó el Command3"))) << dialogos.ultimo().toStdString();
}
