#include "common/corteconfirmar.h"
#include "common/pdfprueba.h"
#include "debtors/clsBalDeuda.h"
#include "debtors/clsBalDeuda2.h"
#include "debtors/frmLDeudores.h"
#include "deudores_prueba.h"
#include "platform/config.h"
#include "platform/ui/grilla.h"
#include <QDateEdit>
#include <QPushButton>

class ListadoDeudores : public DeudoresPrueba {
protected:
    frmLDeudores* abrirListado(int empresa, const QDate& desde, const QDate& hasta)
    {
        auto* w = prueba::requerir(dynamic_cast<frmLDeudores*>(ui::Mostrar("frmLDeudores", ui::Modo::Separada)),
                                   "frmLDeudores");
        w->cboEmpresa->setValue(QString::number(empresa));
        w->fecDesde->setDate(desde);
        w->fecHasta->setDate(hasta);
        return w;
    }
    // The run's document rows as "customer letter number amount balance", by id.
    QStringList documentos(const QString& corrida)
    {
        QStringList l;
        bd::RS rs = cn().consultar("SELECT BDeu_Cliente, BDeu_Tipo, BDeu_Nro, BDeu_Importe, BDeu_Saldo, BDeu_Anterior "
                                   "FROM BalDeuda WHERE BDeu_Corrida = " + bd::Texto(corrida) + " ORDER BY BDeu_Id");
        for (; rs && !rs->Eof(); rs->MoveNext())
            l << QString("%1 %2 %3 %4 %5").arg(rs->campo(0).entero()).arg(rs->campo(1).texto()).arg(rs->campo(2).entero())
                     .arg(rs->campo(3).moneda().formato(), rs->campo(4).moneda().formato())
                     + (rs->campo(5).booleano() ? " anterior" : "");
        return l;
    }
    QStringList balances(const QString& corrida)
    {
        QStringList l;
        bd::RS rs = cn().consultar("SELECT BD2_Cli, BD2_SaldoIni, BD2_SaldoFin FROM BalDeuda2 WHERE BD2_Corrida = "
                                   + bd::Texto(corrida) + " ORDER BY BD2_Cli");
        for (; rs && !rs->Eof(); rs->MoveNext())
            l << QString("%1 %2 %3").arg(rs->campo(0).entero()).arg(rs->campo(1).moneda().formato(), rs->campo(2).moneda().formato());
        return l;
    }
};

TEST_F(ListadoDeudores, RecorridoDeLosComprobantesDelPeriodo)
{
    const QDate desde(2026, 3, 1), hasta(2026, 3, 31), antes(2026, 2, 10);
    struct Mov { char clase; const char* tipo; int nro; int dia; const char* importe; };
    struct Caso { int cliente; QList<Mov> movs; QStringList docs; QString balance; };
    // V voucher of the period, P receipt of the period, A voucher before it, B receipt before it
    const QList<Caso> casos = {
        // closing balance 0: no rows at all, whatever the opening balance
        {1, {{'A', "A", 1, 0, "100"}, {'P', "A", 2, 5, "100"}}, {}, {}},
        // balance and no movements in the period: balance row only
        {2, {{'A', "A", 1, 0, "100"}}, {}, "2 100,00 100,00"},
        // owes more than the period's invoices: each of them whole, the rest not itemised
        {3, {{'A', "A", 1, 0, "500"}, {'V', "A", 2, 3, "100"}, {'V', "X", 3, 4, "200"}},
         {"3 X 3 200,00 200,00", "3 A 2 100,00 100,00"}, "3 500,00 800,00"},
        // an invoice equal to the remaining balance ends the walk
        {4, {{'V', "A", 1, 3, "300"}, {'V', "A", 2, 4, "200"}, {'P', "A", 3, 5, "300"}}, {"4 A 2 200,00 200,00"},
         "4 0,00 200,00"},
        // a remainder: the latest invoice partly, nothing earlier; a credit note passed over
        {5, {{'V', "A", 1, 3, "300"}, {'V', "B", 2, 4, "200"}, {'V', "C", 3, 5, "-50"}, {'P', "A", 4, 6, "320"}},
         {"5 A 2 200,00 130,00"}, "5 0,00 130,00"},
        // a class C invoice is kept as "R"; class M as "M"
        {6, {{'V', "K", 1, 3, "70"}, {'V', "P", 2, 4, "30"}}, {"6 M 2 30,00 30,00", "6 R 1 70,00 70,00"}, "6 0,00 100,00"},
        // the period's only movement is a receipt
        {7, {{'A', "A", 1, 0, "500"}, {'P', "A", 9, 5, "200"}}, {"7 R 9 200,00 300,00"}, "7 500,00 300,00"},
        // owed money: the latest voucher, a credit note with its own amount
        {8, {{'V', "A", 1, 3, "100"}, {'V', "C", 2, 4, "-150"}}, {"8 A 2 150,00 -50,00"}, "8 0,00 -50,00"},
        {9, {{'V', "A", 1, 3, "100"}, {'P', "A", 2, 5, "150"}}, {"9 A 1 100,00 -50,00"}, "9 0,00 -50,00"},
        // owed money with receipts only: none
        {10, {{'P', "A", 1, 3, "50"}, {'P', "A", 2, 5, "50"}}, {}, "10 0,00 -100,00"},
        // non-fiscal vouchers and receipts are not the official account
        {11, {{'V', "F", 1, 3, "999"}, {'P', "F", 2, 4, "999"}}, {}, {}},
    };
    for (const Caso& c : casos) {
        cliente(c.cliente, "Cliente " + QString::number(c.cliente));
        for (const Mov& m : c.movs) {
            const QDate fecha = m.clase == 'A' || m.clase == 'B' ? antes : desde.addDays(m.dia);
            if (m.clase == 'V' || m.clase == 'A') venta(c.cliente, fecha, m.tipo, m.nro, m.importe, 2);
            else pago(c.cliente, fecha, m.importe, 2, m.tipo, 2, fecha, m.nro);
        }
    }
    cliente(12, "Otra empresa");
    venta(12, desde, "A", 1, "100", 1);

    frmLDeudores* w = abrirListado(2, desde, hasta);
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    w->cmdProcesar->click();
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_EQ(w->grd1->Caption(), "12 Clientes");
    QStringList docs, bals;
    for (const Caso& c : casos) {
        docs << c.docs;
        if (!c.balance.isEmpty()) bals << c.balance;
    }
    EXPECT_EQ(documentos(w->Corrida()), docs);
    EXPECT_EQ(balances(w->Corrida()), bals);
    EXPECT_EQ(w->grd1->celda(2, "Saldo Fin"), "$ 800,00");
}

TEST_F(ListadoDeudores, DosListadosNoSeMezclanYElInformeLeeElPropio)
{
    config::escribir("ListadoDeudores/Empresa2", "QEL DOS S.A. 'la empresa'");
    cliente(1, "Alfa");
    venta(1, QDate(2026, 3, 5), "A", 1, "100", 2);
    cliente(2, "Beta");
    venta(2, QDate(2026, 3, 5), "A", 2, "200", 4);

    frmLDeudores* a = abrirListado(2, QDate(2026, 3, 1), QDate(2026, 3, 31));
    a->cmdProcesar->click();
    auto* b = new frmLDeudores();
    b->Form_Load();
    b->cboEmpresa->setValue("4");
    b->fecDesde->setDate(QDate(2026, 3, 1));
    b->fecHasta->setDate(QDate(2026, 3, 31));
    b->cmdProcesar->click();
    EXPECT_EQ(balances(a->Corrida()), QStringList{"1 0,00 100,00"});
    EXPECT_EQ(balances(b->Corrida()), QStringList{"2 0,00 200,00"});
    // a new run of one empties only its own rows
    a->cmdProcesar->click();
    EXPECT_EQ(balances(b->Corrida()), QStringList{"2 0,00 200,00"});
    EXPECT_EQ(documentos(a->Corrida()), QStringList{"1 A 1 100,00 100,00"});

    // the customer's row and its unpaid invoice
    bd::RS rs = a->FilasInforme();
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("cli_nombre").texto(), "Alfa SA");
    EXPECT_EQ(rs->campo("NombreEmpre").texto(), "QEL DOS S.A. 'la empresa'");
    EXPECT_GT(rs->campo("esta").entero(), 0);
    EXPECT_EQ(frmLDeudores::NombreListado(7), "");

    const QString pdf = carpeta() + "/ldeuda.pdf";
    dialogos.respuestas.push_back(ui::vbNo);
    dialogos.archivosVistaPrevia.push_back(pdf);
    a->cmdImprimir->click();
    const QString texto = prueba::textoPdf(pdf);
    EXPECT_TRUE(texto.contains("QEL DOS S.A. 'la empresa'")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Alfa SA") && !texto.contains("Beta")) << texto.toStdString();

    // closing a window takes its rows away
    const QString corridaB = b->Corrida();
    b->Form_Unload();
    delete b;
    EXPECT_TRUE(balances(corridaB).isEmpty());
}

TEST_F(ListadoDeudores, ClasesDeLaTablaDeTrabajo)
{
    clsBalDeuda d;
    d.Corrida = "corrida-1";
    EXPECT_FALSE(d.getDeuda("", ""));
    EXPECT_EQ(d.CanFac(), 0);
    EXPECT_TRUE(d.BorroTabla());
    d.Cliente = 70000;
    d.Tipo = "A";
    d.Nro = 123456;
    d.Importe = Moneda::desdeTexto("10.5");
    d.Saldo = Moneda::desdeTexto("3");
    d.Fecha = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    ASSERT_TRUE(d.addDeuda());
    ASSERT_TRUE(d.addDeuda());
    EXPECT_EQ(d.CanFac(), 2);
    clsBalDeuda otra;
    otra.Corrida = "corrida-2";
    EXPECT_EQ(otra.CanFac(), 0);
    clsBalDeuda leida;
    leida.Corrida = "corrida-1";
    ASSERT_TRUE(leida.getDeuda("BDeu_Id = (SELECT Min(BDeu_Id) FROM BalDeuda)", ""));
    EXPECT_EQ(leida.Cliente, 70000);
    EXPECT_EQ(leida.Nro, 123456);
    EXPECT_EQ(leida.Importe.formato(), "10,50");
    EXPECT_EQ(leida.Fecha.date(), QDate(2026, 3, 1));
    EXPECT_EQ(leida.Corrida, "corrida-1");
    EXPECT_TRUE(otra.BorroTabla());
    EXPECT_EQ(d.CanFac(), 2);
    EXPECT_TRUE(d.BorroTabla());
    EXPECT_EQ(d.CanFac(), 0);

    clsBalDeuda2 b;
    b.Corrida = "corrida-1";
    b.Cli = 5;
    b.SaldoIni = Moneda::desdeTexto("1");
    b.SaldoFin = Moneda::desdeTexto("2");
    ASSERT_TRUE(b.addDeuda());
    clsBalDeuda2 l;
    l.Corrida = "corrida-1";
    ASSERT_TRUE(l.getDeuda("", ""));
    EXPECT_EQ(l.Cli, 5);
    EXPECT_EQ(l.SaldoFin.formato(), "2,00");
}

// A run that cannot empty its rows or read a balance stops, says so, and leaves nothing to print.
TEST_F(ListadoDeudores, UnaCorridaQueFallaSeDetiene)
{
    cliente(1, "Alfa");
    venta(1, QDate(2026, 3, 5), "A", 1, "100", 2);
    struct Caso { const char* tabla; const char* aparte; const char* mensaje; };
    const Caso casos[] = {
        {"BalDeuda", "BalDeudaAparte", "Error borrando tabla BalDeuda"},
        {"BalDeuda2", "BalDeuda2Aparte", "Error borrando tabla BalDeuda2"},
        {"Pagos", "PagosAparte", "No se pudo leer el saldo del cliente 1"},
    };
    frmLDeudores* w = abrirListado(2, QDate(2026, 3, 1), QDate(2026, 3, 31));
    for (const Caso& c : casos) {
        sql(QString("ALTER TABLE ") + c.tabla + " RENAME TO " + c.aparte);
        dialogos.limpiar();
        w->cmdProcesar->click();
        EXPECT_TRUE(dialogos.ultimo().startsWith(c.mensaje)) << c.tabla << ": " << dialogos.ultimo().toStdString();
        EXPECT_FALSE(w->cmdImprimir->isEnabled()) << c.tabla;
        EXPECT_TRUE(w->cmdProcesar->isEnabled()) << c.tabla;
        sql(QString("ALTER TABLE ") + c.aparte + " RENAME TO " + c.tabla);
        EXPECT_TRUE(balances(w->Corrida()).isEmpty()) << c.tabla;
    }
    w->cmdProcesar->click();
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_EQ(balances(w->Corrida()), QStringList{"1 0,00 100,00"});
}

// A pending receipt is taken off once: the opening balance holds those received before the
// period, the walk those of the official account received within it. The print names the
// run's company, whatever the combo shows later.
TEST_F(ListadoDeudores, ReciboPendienteSeDescuentaUnaVezYSeImprimeLaEmpresaDeLaCorrida)
{
    config::escribir("ListadoDeudores/Empresa2", "QEL DOS");
    config::escribir("ListadoDeudores/Empresa4", "QEL CUATRO");
    cliente(1, "Alfa");
    venta(1, QDate(2026, 2, 10), "A", 1, "300", 2);
    pendiente(1, QDate(2026, 2, 20), "200", 2);
    venta(1, QDate(2026, 3, 10), "A", 2, "50", 2);
    pendiente(1, QDate(2026, 3, 15), "30", 2, 0, QDate(), 1);   // the non-fiscal account
    pendiente(1, QDate(2026, 4, 2), "40", 2);                   // after the period
    frmLDeudores* w = abrirListado(2, QDate(2026, 3, 1), QDate(2026, 3, 31));
    w->cmdProcesar->click();
    EXPECT_EQ(balances(w->Corrida()), QStringList{"1 100,00 150,00"});
    EXPECT_EQ(documentos(w->Corrida()), QStringList{"1 A 2 50,00 50,00"});
    EXPECT_EQ(w->grdFacturas->Rows(), 1);

    w->cboEmpresa->setValue("4");
    bd::RS rs = w->FilasInforme();
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->campo("NombreEmpre").texto(), "QEL DOS");
    const QString pdf = carpeta() + "/ldeuda.pdf";
    dialogos.respuestas.push_back(ui::vbNo);
    dialogos.archivosVistaPrevia.push_back(pdf);
    w->cmdImprimir->click();
    const QString texto = prueba::textoPdf(pdf);
    EXPECT_TRUE(texto.contains("QEL DOS") && !texto.contains("QEL CUATRO")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Empresa 2") && !texto.contains("Empresa 4")) << texto.toStdString();
}

// The print names what makes up each balance: A 1234 of 45.678,90 less a receipt of 7.654,33,
// then X 88 of 8.264,46, owe 46.289,03: X 88 whole and 38.024,57 of A 1234. A customer whose
// debt comes from before the period prints its balance alone; the total adds each balance once.
TEST_F(ListadoDeudores, ElInformeDetallaLosComprobantesImpagos)
{
    config::escribir("ListadoDeudores/Empresa6", "QEL NORTE");
    cliente(77, "Ferretería Alvear", 1, 6);
    venta(77, QDate(2026, 3, 3), "A", 1234, "45678.90", 6);
    pago(77, QDate(2026, 3, 12), "7654.33", 6, "A", 2, QDate(), 15);
    venta(77, QDate(2026, 3, 20), "X", 88, "8264.46", 6);
    cliente(78, "Librería Sur", 1, 6);
    venta(78, QDate(2026, 2, 10), "A", 5, "1500.50", 6);
    frmLDeudores* w = abrirListado(6, QDate(2026, 3, 1), QDate(2026, 3, 31));
    w->cmdProcesar->click();
    const QString pdf = carpeta() + "/ldeuda.pdf";
    dialogos.respuestas.push_back(ui::vbNo);
    dialogos.archivosVistaPrevia.push_back(pdf);
    w->cmdImprimir->click();
    QStringList lineas;
    for (const QString& l : prueba::textoPdf(pdf).split('\n'))
        if (!l.simplified().isEmpty()) lineas << l.simplified();
    const QStringList esperadas = {"77 Ferretería Alvear SA $ 46.289,03", "A 1234 03/03/2026 45.678,90 38.024,57",
                                   "X 88 20/03/2026 8.264,46 8.264,46", "78 Librería Sur SA $ 1.500,50",
                                   "Total: $ 47.789,53"};
    qsizetype desde = 0;
    for (const QString& e : esperadas) {
        const qsizetype i = lineas.indexOf(e, desde);
        EXPECT_GE(i, 0) << e.toStdString() << "\n" << lineas.join("\n").toStdString();
        if (i >= 0) desde = i + 1;
    }
}

// The heading names the run's period whatever the boxes show at the press, and a debtor whose
// vouchers go on to a new page opens it with a line naming the debtor: Alvear's 20 invoices of
// 1.210,50 and the first 30 of Belgrano's 60 of 605,25 fill the first page (52 lines), the other
// 30 follow on the second under "102 Belgrano SA (continuación)". Total 24.210,00 + 36.315,00.
TEST_F(ListadoDeudores, CadaHojaNombraElPeriodoYElDeudorQueSigue)
{
    config::escribir("ListadoDeudores/Empresa2", "QEL DOS");
    cliente(101, "Alvear");
    for (int i = 1; i <= 20; ++i) venta(101, QDate(2026, 3, i), "A", i, "1210.50", 2);
    cliente(102, "Belgrano");
    for (int i = 1; i <= 60; ++i) venta(102, QDate(2026, 3, 1 + (i - 1) / 2), "A", 100 + i, "605.25", 2);
    frmLDeudores* w = abrirListado(2, QDate(2026, 3, 1), QDate(2026, 3, 31));
    w->cmdProcesar->click();
    ASSERT_TRUE(w->cmdImprimir->isEnabled()) << dialogos.mensajes().join("|").toStdString();
    w->fecDesde->setDate(QDate(2026, 4, 1));
    w->fecHasta->setDate(QDate(2026, 4, 30));

    const QString pdf = carpeta() + "/ldeuda.pdf";
    dialogos.respuestas.push_back(ui::vbNo);
    dialogos.archivosVistaPrevia.push_back(pdf);
    w->cmdImprimir->click();
    const QStringList paginas = prueba::textoPdf(pdf).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 2) << prueba::textoPdf(pdf).toStdString();
    QList<QStringList> lineas;
    for (const QString& p : paginas) {
        QStringList l;
        for (const QString& x : p.split('\n'))
            if (!x.simplified().isEmpty()) l << x.simplified();
        lineas << l;
    }
    for (const QStringList& l : lineas) {
        EXPECT_TRUE(l.contains("Fecha Desde: 01/03/2026 Hasata: 31/03/2026")) << l.join("\n").toStdString();
        EXPECT_FALSE(l.join(" ").contains("/04/2026")) << l.join("\n").toStdString();
    }
    // the first page: both debtors' rows, no continuation line
    EXPECT_TRUE(lineas[0].contains("101 Alvear SA $ 24.210,00")) << lineas[0].join("\n").toStdString();
    EXPECT_TRUE(lineas[0].contains("102 Belgrano SA $ 36.315,00")) << lineas[0].join("\n").toStdString();
    EXPECT_FALSE(paginas[0].contains(QString::fromUtf8("continuación")));
    // the second: under the column captions, whose vouchers these are, then the 30 vouchers left
    const qsizetype captions = lineas[1].indexOf("Comprobante Fecha Importe Impago");
    ASSERT_GE(captions, 0) << lineas[1].join("\n").toStdString();
    ASSERT_GT(lineas[1].size(), captions + 2);
    EXPECT_EQ(lineas[1][captions + 1], QString::fromUtf8("102 Belgrano SA (continuación)")) << lineas[1].join("\n").toStdString();
    EXPECT_TRUE(lineas[1][captions + 2].startsWith("A 1")) << lineas[1].join("\n").toStdString();
    int vouchers = 0;
    for (const QString& l : lineas[1])
        if (l.endsWith(" 605,25 605,25")) ++vouchers;
    EXPECT_EQ(vouchers, 30) << lineas[1].join("\n").toStdString();
    EXPECT_TRUE(lineas[1].contains("Total: $ 60.525,00")) << lineas[1].join("\n").toStdString();
}

// The batch of work rows whose COMMIT meets its connection cut: after the server stored it, its
// answer lost (asked, found stored, not written again); before the COMMIT reached it (written
// again, once); either one with the server then out of reach (the run stops in one box saying it
// cannot be known, nothing written again and nothing to print; run again once the server is back,
// each row is there once). The print never lists a debtor twice.
TEST_F(ListadoDeudores, CorteEnElCommitDelLoteNoGrabaDosVeces)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "un COMMIT de SQLite devuelve su resultado";
    const char* importes[] = {"18150.00", "2345678.91", "999.99", "45678.90"};
    for (int i = 0; i < 4; ++i) {
        cliente(101 + i, "Deudor " + QString::number(101 + i), 1, 2);
        venta(101 + i, QDate(2026, 3, 5 + i), "A", 5001 + i, importes[i], 2);
    }
    const QStringList docs{"101 A 5001 18.150,00 18.150,00", "102 A 5002 2.345.678,91 2.345.678,91", "103 A 5003 999,99 999,99",
                           "104 A 5004 45.678,90 45.678,90"};
    const QStringList bals{"101 0,00 18.150,00", "102 0,00 2.345.678,91", "103 0,00 999,99", "104 0,00 45.678,90"};
    for (const prueba::Corte& c : prueba::cortesDelCommit) {
        SCOPED_TRACE(c.nombre);
        prueba::CorteAlConfirmar corte;
        ASSERT_TRUE(corte.corta());
        frmLDeudores* w = abrirListado(2, QDate(2026, 3, 1), QDate(2026, 3, 31));
        ASSERT_TRUE(corte.cortarElCommit(c.llega, c.caer));
        dialogos.limpiar();
        w->cmdProcesar->click();
        EXPECT_TRUE(corte.cortado());
        if (c.caer) {
            EXPECT_EQ(dialogos.mensajes().size(), 1) << dialogos.mensajes().join(" | ").toStdString();
            EXPECT_TRUE(dialogos.ultimo().startsWith(prueba::textoSinSaber))
                << dialogos.ultimo().toStdString();
            EXPECT_FALSE(w->cmdImprimir->isEnabled());
            EXPECT_TRUE(w->cmdProcesar->isEnabled());
            ASSERT_TRUE(corte.volver());
            // what the server stored is there once at most
            EXPECT_EQ(balances(w->Corrida()), c.llega ? bals : QStringList());
            dialogos.limpiar();
            w->cmdProcesar->click();
        }
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_TRUE(w->cmdImprimir->isEnabled());
        EXPECT_EQ(balances(w->Corrida()), bals);
        EXPECT_EQ(documentos(w->Corrida()), docs);
        bd::RS rs = w->FilasInforme();
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->RecordCount(), 8);
        w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
