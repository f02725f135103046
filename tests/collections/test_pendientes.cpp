/*
 * Checks the store of pending receipts: saving, reading, marking as validated, listing by group
 * and deleting. The first test goes through the fields of clsPagosPendientes; the others plant
 * rows by SQL, which also lets them set the PagP_Ok mark that an insert through the class leaves
 * at 0. Rows sharing PagP_Valores form a group, and several of the list and delete methods work on
 * groups. A query gives null when nothing matches, and getPago loads the fields only from a single
 * row.
 */
#include "collections/clsPagosPendientes.h"
#include "common/bdprueba.h"

using namespace prueba;

class PendientesStore : public BdPrueba {
protected:
    // Only companies 1 and 2 and customers 10 and 11 exist, so a pending row with another code has
    // nothing to join to.
    void SetUp() override
    {
        BdPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA'), (2, 'Qel Servicios')");
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre) VALUES (10, 'Diez', 'Diez SRL'), (11, 'Once', 'Once SA')");
    }
    // A pending receipt written straight into the table; its key.
    int pendiente(int cli, int empresa, int grupo, int nroRec = 0, bool ok = false, const QString& fechaRec = "2024-05-31 00:00:00")
    {
        // Unlike addPago, this can store a row already marked. The payment date is fixed at 1 June
        // 2024. The key is read back as the highest PagP_Id, which holds while nothing else
        // inserts at the same time.
        sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_FechaRec, PagP_FechaPag, PagP_Dto, PagP_Importe, "
            "PagP_FPago, PagP_Empresa, PagP_Valores, PagP_Ok, PagP_Auto) VALUES ("
            + QString::number(cli) + ", " + QString::number(nroRec) + ", 0, '" + fechaRec + "', '2024-06-01 00:00:00', 0, 100, 0, "
            + QString::number(empresa) + ", " + QString::number(grupo) + ", " + (ok ? "1" : "0") + ", 1)");
        return valor("SELECT MAX(PagP_Id) FROM PagosPendientes").toInt();
    }
    int cuantos(const QString& condicion = "1 = 1")
    {
        return valor("SELECT COUNT(*) FROM PagosPendientes WHERE " + condicion).toInt();
    }
};

TEST_F(PendientesStore, AltaRelecturaCambioYBaja)
{
    clsPagosPendientes p;
    p.Cli = 10;
    p.NroRec = 2147000000;            // a 32-bit number survives
    p.Presup = true;
    p.FechaRec = QDateTime(QDate(2024, 5, 31), QTime(0, 0));
    p.FechaPag = QDateTime(QDate(2024, 6, 3), QTime(0, 0));
    p.Dto = Moneda::desdeCentavos(150);
    p.Importe = Moneda::desdeCentavos(1234567);
    p.FPago = 3;
    p.Empresa = 2;
    p.Valores = 70000;
    p.Ok = true;                      // an insert never stores the mark
    p.Auto = true;
    ASSERT_TRUE(p.addPago());
    EXPECT_FALSE(p.Ok);
    const int primero = p.Id;
    ASSERT_GT(primero, 0);
    // Saving the same object again makes a second row with a new key; changing a stored row takes
    // updatePago. Both rows end up unmarked, although Ok was true before the first save.
    ASSERT_TRUE(p.addPago());
    EXPECT_NE(p.Id, primero);
    EXPECT_EQ(cuantos("PagP_Ok = 0"), 2);

    clsPagosPendientes q;
    ASSERT_TRUE(q.getPago("PagP_Id = " + QString::number(primero), ""));
    EXPECT_EQ(q.Id, primero);
    EXPECT_EQ(q.Cli, 10);
    EXPECT_EQ(q.NroRec, 2147000000);
    EXPECT_TRUE(q.Presup);
    EXPECT_EQ(q.FechaRec, p.FechaRec);
    EXPECT_EQ(q.FechaPag, p.FechaPag);
    EXPECT_EQ(q.Dto, p.Dto);
    EXPECT_EQ(q.Importe, p.Importe);
    EXPECT_EQ(q.FPago, 3);
    EXPECT_EQ(q.Empresa, 2);
    EXPECT_EQ(q.Valores, 70000);
    EXPECT_FALSE(q.Ok);
    EXPECT_TRUE(q.Auto);

    // the validation marks it; an update of a row that is gone says so
    q.Ok = true;
    q.Importe = Moneda::desdeCentavos(1012);
    bool hallada = false;
    ASSERT_TRUE(q.updatePago(&hallada));
    EXPECT_TRUE(hallada);
    EXPECT_EQ(cuantos("PagP_Ok = 1 AND PagP_Importe = 10.12"), 1);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    // Id 0 matches no row, so the update returns false, turns hallada from true to false and tells
    // the user. The row marked before stays as it was.
    q.Id = 0;
    EXPECT_FALSE(q.updatePago(&hallada));
    EXPECT_FALSE(hallada);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El registro que modificaba ya no existe: otro puesto lo borró. No se grabó el cambio."});
    EXPECT_EQ(cuantos("PagP_Ok = 1"), 1);

    dialogos.limpiar();
    q.Id = primero;
    ASSERT_TRUE(q.deletePago());
    EXPECT_EQ(cuantos(), 1);
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(PendientesStore, GetPagoNulosYVariasFilas)
{
    // Leaves out PagP_FechaPag and PagP_Auto, which getPago accepts as null and replaces with
    // FechaNula() and true.
    sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_FechaRec, PagP_Dto, PagP_Importe, PagP_FPago, "
        "PagP_Empresa, PagP_Valores, PagP_Ok) VALUES (10, 5, 0, '2024-05-31 00:00:00', 0, 7, 0, 1, 3, 0)");
    clsPagosPendientes p;
    ASSERT_TRUE(p.getPago("   ", "   "));   // blanks: no WHERE, no ORDER BY
    EXPECT_TRUE(p.Auto);                    // a missing Auto reads as drawn
    EXPECT_EQ(p.FechaPag, FechaNula());
    EXPECT_EQ(p.NroRec, 5);

    pendiente(11, 1, 3);
    clsPagosPendientes q;
    bd::RS rs = q.getPago("PagP_Valores = 3", "PagP_Id");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(q.Id, 0);                     // two rows load nothing
    EXPECT_EQ(q.getPago("PagP_Valores = 4", ""), nullptr);
    // any other missing column is a failure
    sql("UPDATE PagosPendientes SET PagP_Importe = NULL WHERE PagP_Cli = 11");
    // The row exists, so null here means that the read failed and not that nothing matched.
    EXPECT_EQ(q.getPago("PagP_Cli = 11", ""), nullptr);
}

TEST_F(PendientesStore, ListaGruposYBorrados)
{
    // Group 5 mixes a marked and an unmarked row, 8 and 12 have no mark, and both rows of 9 are
    // marked: six rows in four groups.
    const int a = pendiente(10, 1, 5, 0, true);
    pendiente(11, 2, 5);
    pendiente(11, 1, 8);
    pendiente(10, 1, 9, 0, true);
    pendiente(99, 1, 9, 0, true);   // no such customer: not listed, still a group
    pendiente(10, 7, 12);           // no such company

    clsPagosPendientes p;
    bd::RS rs = p.LeoPendientes("  ", "PagP_Id");
    ASSERT_TRUE(rs);
    // The list needs both the customer and the company, so the rows of customer 99 and company 7
    // drop out and four of the six remain.
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(rs->campo("PagP_Id").entero(), a);
    EXPECT_EQ(rs->campo("Cli_FacNombre").texto(), "Diez SRL");
    EXPECT_EQ(rs->campo("Emp_Nombre").texto(), "Qel SA");
    EXPECT_EQ(p.LeoPendientes("PagP_Valores = 77", ""), nullptr);

    // One marked row is enough for a group to count, so 5 is in although only half validated,
    // together with 9. LeoCG has to give the same groups.
    EXPECT_EQ(p.CuantosCG(), 2);
    rs = p.LeoCG();
    ASSERT_TRUE(rs);
    QList<int> grupos;
    for (; !rs->Eof(); rs->MoveNext()) grupos << rs->campo(0).entero();
    EXPECT_EQ(grupos, (QList<int>{5, 9}));
    // KRD2CG ignores the mark and gives each group once, so 8 and 12 appear as well.
    rs = p.KRD2CG();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 4);   // 5, 8, 9, 12

    // Two instruments of group 5. BorrarRecibo(5) removes the pending rows of the group but must
    // leave these in place, and group 0 is refused with nothing deleted.
    sql("INSERT INTO Valores (Val_CFP, Val_Importe, Val_NumValor) VALUES (7, 100, 5), (8, 100, 5)");
    EXPECT_FALSE(p.BorrarRecibo(0));
    EXPECT_EQ(cuantos(), 6);
    EXPECT_TRUE(p.BorrarRecibo(5));
    EXPECT_EQ(cuantos("PagP_Valores = 5"), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Valores WHERE Val_NumValor = 5").toInt(), 2);
    EXPECT_TRUE(p.BorrarPendientes());
    EXPECT_EQ(cuantos(), 0);
    EXPECT_EQ(p.CuantosCG(), 0);
    EXPECT_EQ(p.LeoCG(), nullptr);
}

TEST_F(PendientesStore, ControlIngresoPorClaseDeFecha)
{
    pendiente(10, 1, 1, 30, false, "2024-05-31 00:00:00");
    pendiente(10, 1, 1, 20, false, "2024-05-31 18:30:00");
    pendiente(11, 2, 2, 10, false, "2024-05-01 00:00:00");
    pendiente(11, 2, 2, 40, false, "2024-06-01 00:00:00");
    // With queFecha 0 the range ends at midnight of 31 May, so receipt 20, at 18:30 that day, is
    // out. With 2 the whole day counts, and only 40, dated 1 June, is left out.
    struct Caso { int queFecha, empresa; QList<int> recibos; };
    const Caso casos[] = {
        {0, 0, {10, 30}},         // the last day at midnight only
        {2, 0, {10, 20, 30}},     // the whole last day
        {2, 1, {20, 30}},
        {1, 0, {10, 20, 30, 40}}, // by payment date, all on 1 June
    };
    clsPagosPendientes p;
    for (const Caso& c : casos) {
        // The planted rows are paid on 1 June, so the payment-date case needs a range that reaches
        // that day or it would find nothing.
        const QDate hasta = c.queFecha == 1 ? QDate(2024, 6, 1) : QDate(2024, 5, 31);
        bd::RS rs = p.ControlIngreso(QDate(2024, 5, 1), hasta, c.queFecha, c.empresa);
        ASSERT_TRUE(rs) << c.queFecha << "/" << c.empresa;
        QList<int> recibos;
        for (; !rs->Eof(); rs->MoveNext()) recibos << rs->campo("PagP_NroRec").entero();
        // Rows were planted as 30, 20, 10, 40 and are expected in rising order, so the query
        // itself has to sort by receipt number.
        EXPECT_EQ(recibos, c.recibos) << c.queFecha << "/" << c.empresa;
    }
    EXPECT_EQ(p.ControlIngreso(QDate(2023, 1, 1), QDate(2023, 1, 31), 0, 0), nullptr);
}
