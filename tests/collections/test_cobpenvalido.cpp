/*
 * Drives the pending-receipts validation window through its grids, buttons and option buttons,
 * then compares the cells and labels shown, the boxes recorded in dialogos and the rows left in
 * the database. Receipts (PagosPendientes) fill grd1 and the instruments (Valores) of the selected
 * receipt fill grd2; the two are joined by the group number, PagP_Valores against Val_NumValor.
 * Edits in grd1 wait in the window until cmdAplicarCambios_Click, while edits in grd2 are written
 * at once. The window reads the tables when it opens and on a reload, so rows are seeded before
 * opening, and a change made afterwards plays another workstation.
 */
#include "collections/frmCobPenValido.h"
#include "common/ventanaprueba.h"
#include <QFile>
#include <QLabel>
#include <QRadioButton>

using namespace prueba;

namespace test_cobpenvalido {
// Stands in for the account statement: what it saw when it was shown.
class CuentaVista : public prueba::Receptora<> {
public:
    // The list is borrowed from the test that builds the window, so it has to outlive the window.
    explicit CuentaVista(QStringList* visto) : visto_(visto) { setObjectName("frmCuenta"); }
    // Adds one entry per activation, the Tag and the delivered name joined by a bar, such as
    // "11|Once SA". A window activated twice would leave two entries.
    void Form_Activate() override { *visto_ << Tag + "|" + entrega.nombre; }
private:
    QStringList* visto_;
};
} // namespace test_cobpenvalido

class CobPenValido : public VentanaPrueba {
protected:
    // Cli_Nombre and Cli_FacNombre differ on purpose for each customer: a cell that shows "Diez
    // SRL" or "Once SA" proves the grid takes its name from Cli_FacNombre. Customer 99, used
    // further down, is not created.
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Qel SA'), (2, 'Qel Servicios')");
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre) VALUES (10, 'Diez', 'Diez SRL'), (11, 'Once', 'Once SA'), "
            "(12, 'Doce', 'Doce SA')");
    }
    // Inserts a receipt of company 1 dated 01/06/2024 and returns its id. grupo goes to
    // PagP_Valores, the link to the instruments. importe is pasted into the SQL as it comes, so it
    // must be a plain number with a decimal point and no grouping. The id is read back as the
    // highest one, which holds while ids grow and nothing else inserts in between.
    int pendiente(int cli, int grupo, const QString& importe, int recibo, bool ok = false, bool autom = false)
    {
        sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_FechaRec, PagP_Dto, PagP_Importe, PagP_FPago, "
            "PagP_Empresa, PagP_Valores, PagP_Ok, PagP_Auto) VALUES ("
            + QString::number(cli) + ", " + QString::number(recibo) + ", 0, '2024-06-01 00:00:00', 0, " + importe + ", 0, 1, "
            + QString::number(grupo) + ", " + (ok ? "1" : "0") + ", " + (autom ? "1" : "0") + ")");
        return valor("SELECT MAX(PagP_Id) FROM PagosPendientes").toInt();
    }
    // Inserts an instrument dated 02/06/2024 with an empty Val_EnBanco and returns its id, again
    // as the highest one. tipo is stored in Val_CFP and grupo in Val_NumValor; as all three
    // arguments are numbers or text pasted into the SQL, swapping the first two would compile and
    // link the instrument to another group.
    int instrumento(int grupo, int tipo, const QString& importe)
    {
        sql("INSERT INTO Valores (Val_CFP, Val_FecPago, Val_Importe, Val_NumValor, Val_EnBanco) VALUES (" + QString::number(tipo)
            + ", '2024-06-02 00:00:00', " + importe + ", " + QString::number(grupo) + ", '')");
        return valor("SELECT MAX(Val_Id) FROM Valores").toInt();
    }
    frmCobPenValido* abrirVentana() { return requerir(dynamic_cast<frmCobPenValido*>(abrir("frmCobPenValido")), "frmCobPenValido"); }
    // Edits through the grid's model, the way a cell editor would. A check column takes
    // Qt::Checked or Qt::Unchecked under CheckStateRole, and any text other than "1" unchecks it;
    // other columns take the text under EditRole. The result of setData is dropped, so a refused
    // edit shows up only in the cell, the boxes or the database.
    static void editar(ui::Grilla* g, int fila, int col, const QString& v)
    {
        const bool check = g->esCheck(col);
        g->modelo()->setData(g->modelo()->index(fila, col), check ? QVariant(v == "1" ? Qt::Checked : Qt::Unchecked) : QVariant(v),
                             check ? Qt::CheckStateRole : Qt::EditRole);
    }
    static int col(ui::Grilla* g, const char* n) { return g->indiceColumna(n); }
};

// Opens over empty tables first, so the buttons are seen disabled and the total at zero, then
// seeds rows behind the open window and reloads.
TEST_F(CobPenValido, AperturaOrdenesYValoresDelRecibo)
{
    frmCobPenValido* f = abrirVentana();
    EXPECT_EQ(f->Caption(), "Cobranza Pendiente - Validacion");
    EXPECT_EQ(f->grd1->Rows(), 0);
    EXPECT_FALSE(f->cmdConfirmar->isEnabled());
    EXPECT_FALSE(f->cmdCG->isEnabled());
    EXPECT_FALSE(f->cmdAplicarCambios->isEnabled());
    EXPECT_EQ(f->lblTotImpo->text(), "$ 0,00");

    pendiente(10, 1, "50", 300);
    pendiente(11, 2, "80", 200);
    pendiente(12, 3, "80", 100);
    pendiente(99, 4, "5", 1);   // its customer is gone: not listed
    // v2 is declared first and so inserted first: it has the lower id although its type, 8, is the
    // higher one. The check on the order of grd2 below can therefore tell entry order from order
    // by type.
    const int v2 = instrumento(1, 8, "30"), v1 = instrumento(1, 7, "20");
    // The option is chosen before the reload that brings in the new rows. The expected order is 80
    // (receipt 100), 80 (receipt 200), 50 (receipt 300), the reverse of the order of insertion.
    f->optOrden[5]->click();
    f->cmdRecargar->click();
    ASSERT_EQ(f->grd1->Rows(), 3);
    EXPECT_EQ(f->grd1->Caption(), "3 Recibos a Imputar");
    // largest amount first, equal amounts by receipt number
    EXPECT_EQ(f->grd1->celda(0, "Recibo"), "100");
    EXPECT_EQ(f->grd1->celda(1, "Recibo"), "200");
    EXPECT_EQ(f->grd1->celda(2, "Nombre"), "Diez SRL");
    // 50 + 80 + 80 = 210: the receipt of 5 whose customer does not exist is left out of the total
    // as well as of the rows.
    EXPECT_EQ(f->lblTotImpo->text(), "$ 210,00");
    EXPECT_TRUE(f->cmdConfirmar->isEnabled());
    EXPECT_TRUE(f->cmdCG->isEnabled());

    // Row 2 is the receipt of customer 10, group 1. Selecting it refills grd2 with that group, and
    // lblTotValores adds 30 + 20 = 50.
    f->grd1->setRow(2);
    ASSERT_EQ(f->grd2->Rows(), 2);
    EXPECT_EQ(f->grd2->celda(0, "Id"), QString::number(v2));   // in the order they were entered
    EXPECT_EQ(f->grd2->celda(1, "Id"), QString::number(v1));
    EXPECT_EQ(f->grd2->celda(1, "Orden"), "2");
    EXPECT_EQ(f->lblTotValores->text(), "$ 50,00");

    // Receipts are removed one at a time to pass from the plural caption to the singular one.
    sql("DELETE FROM PagosPendientes WHERE PagP_Cli = 10");
    f->cmdRecargar->click();
    EXPECT_EQ(f->grd1->Caption(), "2 Recibos a Imputar");
    sql("DELETE FROM PagosPendientes WHERE PagP_Cli = 11");
    f->cmdRecargar->click();
    EXPECT_EQ(f->grd1->Caption(), "1 Recibo a Imputar");
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

// Types good and bad values into one receipt, checks that the table still holds the old data, then
// applies and reads the row back.
TEST_F(CobPenValido, EdicionesDeRecibosSeAplicanJuntas)
{
    const int id = pendiente(10, 1, "50", 300);
    frmCobPenValido* f = abrirVentana();
    ui::Grilla* g = f->grd1;
    struct Caso { const char* columna; const char* tecleado; const char* queda; };
    // The cases run in order on the same row, so each one starts from what the previous one left:
    // "abc" is refused and the cell goes on showing 10,12. Both roundings go to the even cent:
    // 10.125 is 1012.5 cents and becomes 1012, -0.015 is -1.5 cents and becomes -2. 31/02/2024 is
    // not a date, so the stored 01/06/2024 comes back.
    const Caso casos[] = {
        {"Importe", "10.125", "10,12"},   // the point as the decimal separator, half to even
        {"Importe", "abc", "10,12"},       // refused
        {"Descuento", "-0.015", "-0,02"},
        {"Recibo", "12a", "300"},
        {"Recibo", "301", "301"},
        {"Fecha", "31/02/2024", "01/06/2024"},
        {"Cod", "1 OR 1=1", "10"},         // not a whole number: refused, nothing asked
        {"Cod", "77", "10"},               // no such customer
        {"Cod", "11", "11"},
    };
    for (const Caso& c : casos) {
        editar(g, 0, col(g, c.columna), c.tecleado);
        EXPECT_EQ(g->celda(0, c.columna), c.queda) << c.columna << " " << c.tecleado;
    }
    // One box for the whole table of cases: the unknown customer 77 is announced, while the
    // unreadable texts are put back without a word.
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No existe ese cliente"});
    // Accepting code 11 also changed the name beside it, which is not a cell the test typed in.
    EXPECT_EQ(g->celda(0, "Nombre"), "Once SA");
    EXPECT_TRUE(f->cmdAplicarCambios->isEnabled());
    EXPECT_EQ(valor("SELECT PagP_Cli FROM PagosPendientes").toInt(), 10);   // nothing written yet

    editar(g, 0, col(g, "Ok"), "1");
    editar(g, 0, col(g, "Auto"), "1");
    // Emptied here so that the list compared below holds just the boxes of the apply.
    dialogos.limpiar();
    EXPECT_TRUE(f->cmdAplicarCambios_Click());
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Cambios Aplicados"});
    EXPECT_FALSE(f->hayCambios());
    bd::RS rs = cn().consultar("SELECT * FROM PagosPendientes WHERE PagP_Id = " + QString::number(id));
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("PagP_Cli").entero(), 11);
    EXPECT_EQ(rs->campo("PagP_NroRec").entero(), 301);
    // The stored values are the rounded ones that the cells showed, 10,12 and -0,02, and not the
    // text typed.
    EXPECT_EQ(rs->campo("PagP_Importe").moneda(), Moneda::desdeCentavos(1012));
    EXPECT_EQ(rs->campo("PagP_Dto").moneda(), Moneda::desdeCentavos(-2));
    EXPECT_TRUE(rs->campo("PagP_Ok").booleano());
    EXPECT_TRUE(rs->campo("PagP_Auto").booleano());   // Auto is stored with the rest
    // and cleared again
    editar(g, 0, col(g, "Auto"), "0");
    EXPECT_TRUE(f->cmdAplicarCambios_Click());
    EXPECT_FALSE(valor("SELECT PagP_Auto FROM PagosPendientes WHERE PagP_Id = " + QString::number(id)).toBool());
}

// The receipt edited in the grid is deleted from the table before the edits are applied. The apply
// must return false, name the customer in its box and keep the edit pending.
TEST_F(CobPenValido, AplicarSobreUnReciboQueYaNoEstaNoDiceAplicado)
{
    pendiente(10, 1, "50", 300);
    const int otro = pendiente(11, 2, "60", 301);
    frmCobPenValido* f = abrirVentana();
    // Row 1 is the receipt of customer 11, the one deleted next; the receipt of row 0 has no
    // edits.
    editar(f->grd1, 1, col(f->grd1, "Importe"), "61");
    sql("DELETE FROM PagosPendientes WHERE PagP_Id = " + QString::number(otro));
    dialogos.limpiar();
    EXPECT_FALSE(f->cmdAplicarCambios_Click());
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().startsWith("Cagamos"));
    EXPECT_TRUE(dialogos.ultimo().contains("Once SA"));
    EXPECT_TRUE(f->hayCambios());
    EXPECT_TRUE(f->cmdAplicarCambios->isEnabled());

    // closing with the edits pending asks; No keeps the window
    dialogos.limpiar();
    // The answer is queued before Unload, which asks during the call. With No, Unload returns
    // false and the window stays open.
    dialogos.respuestas = {ui::vbNo};
    EXPECT_FALSE(f->Unload());
    EXPECT_TRUE(dialogos.ultimo().startsWith("Hubo cambios que no fueron aplicados."));
}

// An edit in grd2 reaches Valores without cmdAplicarCambios, so each step reads the table straight
// after typing.
TEST_F(CobPenValido, InstrumentosSeEscribenAlInstante)
{
    pendiente(10, 1, "50", 300);
    const int a = instrumento(1, 7, "20"), b = instrumento(1, 7, "30");
    frmCobPenValido* f = abrirVentana();
    ui::Grilla* g = f->grd2;
    ASSERT_EQ(g->Rows(), 2);
    // The lone point is a decimal separator: 35.555 is 3555.5 cents, and the even neighbour is
    // 3556.
    editar(g, 1, col(g, "Importe"), "35.555");
    EXPECT_EQ(valor("SELECT Val_Importe FROM Valores WHERE Val_Id = " + QString::number(b)).toDouble(), 35.56);
    // An amount of zero deletes the instrument instead of storing a zero.
    editar(g, 0, col(g, "Importe"), "0");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Valores WHERE Val_Id = " + QString::number(a)).toInt(), 0);
    EXPECT_EQ(g->Rows(), 2);   // until the next refill
    // The deleted instrument still takes up row 0, so row 1 goes on meaning instrument b. The text
    // is not a date and the cell returns to the stored one.
    editar(g, 1, col(g, "FecPago"), "no");
    EXPECT_EQ(g->celda(1, "FecPago"), "02/06/2024");
    sql("DELETE FROM Valores");
    // The row this cell stands for is gone from the table, so the write finds nothing to change
    // and that is announced.
    editar(g, 1, col(g, "Importe"), "40");
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Cagamos Valores"});
    // hayCambios speaks of receipt edits waiting to be applied; instrument edits do not count, not
    // even one that failed.
    EXPECT_FALSE(f->hayCambios());
}

// "Total Valores" is the group as stored after each instrument edit: a corrected amount counts
// at its new value, a deleted instrument no more; an edit the store refused changes nothing.
TEST_F(CobPenValido, TotalValoresSigueALosValoresCorregidos)
{
    // The receipt equals its two instruments, 12.100 + 6.050 = 18.150, so the first total shown
    // matches it. The later edits move the total away from the receipt's amount.
    pendiente(10, 1, "18150", 4410);
    instrumento(1, 1, "12100");   // the transfer
    instrumento(1, 8, "6050");    // the cheque
    frmCobPenValido* f = abrirVentana();
    ui::Grilla* g = f->grd2;
    ASSERT_EQ(g->Rows(), 2);
    EXPECT_EQ(f->lblTotValores->text(), "$ 18.150,00");
    editar(g, 1, col(g, "Importe"), "6500");
    EXPECT_EQ(valor("SELECT SUM(Val_Importe) FROM Valores").toDouble(), 18600.0);
    EXPECT_EQ(f->lblTotValores->text(), "$ 18.600,00");   // 12.100,00 + 6.500,00
    editar(g, 0, col(g, "FecPago"), "03/06/2024");        // not an amount: the total stays
    EXPECT_EQ(f->lblTotValores->text(), "$ 18.600,00");
    // The transfer in row 0 is deleted by its zero amount, which leaves the cheque of 6.500,00
    // alone in the total.
    editar(g, 0, col(g, "Importe"), "0");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Valores").toInt(), 1);
    EXPECT_EQ(f->lblTotValores->text(), "$ 6.500,00");
    // refused by the store: the cell and the total keep what is stored
    sql("DELETE FROM Valores");   // another workstation, meanwhile
    // Row 1 is the cheque, already deleted from the table. The total stays at 6.500,00, neither
    // raised to 6.600,00 nor dropped to zero, because a failed write does not read the group
    // again.
    editar(g, 1, col(g, "Importe"), "6600");
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Cagamos Valores"});
    EXPECT_EQ(f->lblTotValores->text(), "$ 6.500,00");
    // the next refill reads the group again
    f->cmdRecargar->click();
    EXPECT_EQ(f->lblTotValores->text(), "$ 0,00");
}

// An instrument the store refuses to change or delete: said, and the cell shows the stored value.
TEST_F(CobPenValido, UnInstrumentoQueNoSeGrabaVuelveASuValor)
{
    pendiente(10, 1, "50", 300);
    const int a = instrumento(1, 7, "20");
    instrumento(1, 7, "30");
    // Triggers make the database itself refuse the statements. PostgreSQL needs a function for its
    // triggers to call, so that is created first; the other syntax carries the refusal inside the
    // trigger. They fire on UPDATE and DELETE, so the inserts above are not affected, and the
    // window is opened once they are in place.
    if (usaPostgres()) {
        sql("CREATE FUNCTION rechazo_valor() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'rechazado'; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER rechazo_upd BEFORE UPDATE ON Valores FOR EACH ROW EXECUTE FUNCTION rechazo_valor()");
        sql("CREATE TRIGGER rechazo_del BEFORE DELETE ON Valores FOR EACH ROW EXECUTE FUNCTION rechazo_valor()");
    } else {
        sql("CREATE TRIGGER rechazo_upd BEFORE UPDATE ON Valores BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
        sql("CREATE TRIGGER rechazo_del BEFORE DELETE ON Valores BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
    }
    frmCobPenValido* f = abrirVentana();
    ui::Grilla* g = f->grd2;
    ASSERT_EQ(g->Rows(), 2);
    // One case for each road to the table: a new amount goes through the UPDATE and a zero through
    // the DELETE, each with its own message.
    const struct { int fila; const char* tecleado; const char* mensaje; } casos[] = {
        {1, "35", "No se pudo grabar el valor."},
        {0, "0", "No se pudo borrar el valor."},
    };
    for (const auto& c : casos) {
        // Taken before typing, since the cell must come back to exactly this text after the
        // refusal.
        const QString antes = g->celda(c.fila, "Importe");
        dialogos.limpiar();
        editar(g, c.fila, col(g, "Importe"), c.tecleado);
        // what was not done, and the database's reason
        EXPECT_TRUE(dialogos.mensajes().join(" | ").contains("rechazado")) << dialogos.mensajes().join(" | ").toStdString();
        // The last box opens with what was not done, while the database's reason is looked for in
        // all the boxes joined, whichever of them carries it.
        EXPECT_TRUE(dialogos.ultimo().startsWith(c.mensaje)) << dialogos.ultimo().toStdString();
        EXPECT_EQ(g->celda(c.fila, "Importe"), antes) << c.tecleado;
        // 20 + 30 = 50 after both refusals: neither the new amount nor the deletion got into the
        // total.
        EXPECT_EQ(f->lblTotValores->text(), "$ 50,00") << c.tecleado;
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Valores").toInt(), 2);
    EXPECT_EQ(valor("SELECT Val_Importe FROM Valores WHERE Val_Id = " + QString::number(a)).toDouble(), 20.0);
    // the same amount typed again is tried again, not taken as unchanged
    dialogos.limpiar();
    // 35 was refused in the loop above. If the cell had kept it as its current value, typing it
    // again would look like no change and no box would appear.
    editar(g, 1, col(g, "Importe"), "35");
    EXPECT_EQ(dialogos.ultimo(), "No se pudo grabar el valor.");
}

TEST_F(CobPenValido, ConfirmarAplicaLoPendienteYRecarga)
{
    // This booked payment carries Pag_NRE 41, which fixes the numbers expected further down: the
    // next two payments take 42 and 43.
    sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Empresa, Pag_NRE) VALUES "
        "('2024-01-01 00:00:00', 1, 0, 'A', 5, 1, 41)");
    instrumento(1, 2, "130");
    // Three receipts share group 1. The first is stored as marked, the second is marked later in
    // the grid and the third is left unmarked; the two marked ones add up to the instrument's 130.
    pendiente(10, 1, "50", 0, true, true);
    pendiente(11, 1, "80", 0, false, true);
    pendiente(12, 1, "9", 0, false, true);
    frmCobPenValido* f = abrirVentana();
    editar(f->grd1, 1, col(f->grd1, "Ok"), "1");
    dialogos.respuestas = {ui::vbYes};   // apply the pending mark first
    f->cmdConfirmar->click();
    // The order of the boxes is part of the check: question, apply, confirmation. The mark typed
    // in the grid has to be stored before confirming, or the receipt of customer 11 would not be
    // booked.
    EXPECT_EQ(dialogos.mensajes(), (QStringList{"Se hicieron cambios que no fueron aplicados. \r\n\r\nAplica los cambios?",
                                                "Cambios Aplicados", "Pagos confirmados"}));
    EXPECT_EQ(valor("SELECT Pag_NRE FROM Pagos WHERE Pag_Cliente = 10").toInt(), 42);
    EXPECT_EQ(valor("SELECT Pag_NRE FROM Pagos WHERE Pag_Cliente = 11").toInt(), 43);
    // The receipt was stored with PagP_FPago 0, yet the payment is booked with 2, the type of the
    // group's instrument.
    EXPECT_EQ(valor("SELECT Pag_FPago FROM Pagos WHERE Pag_Cliente = 11").toInt(), 2);
    ASSERT_EQ(f->grd1->Rows(), 1);   // the unmarked one stays
    EXPECT_EQ(f->grd1->celda(0, "Cod"), "12");
    EXPECT_TRUE(f->cmdConfirmar->isEnabled());

    // nothing marked: said, nothing booked
    dialogos.limpiar();
    f->cmdConfirmar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay pagos marcados para confirmar"});
    // The payment seeded at the start plus the two booked above; the second click added none.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos").toInt(), 3);
}

// Another workstation corrects receipts after this grid was loaded: applying writes only the
// cells edited here, and confirming refuses a marked receipt changed since, then books it as
// corrected once the grid shows it.
TEST_F(CobPenValido, LoQueOtroPuestoCorrigioNoSeVuelveAtras)
{
    instrumento(1, 7, "1573250.90");
    const int a = pendiente(10, 1, "1452000.50", 8842, true);
    const int b = pendiente(11, 1, "98750.40", 8850);
    const int c = pendiente(12, 1, "22500", 8860);
    frmCobPenValido* f = abrirVentana();
    ASSERT_EQ(f->grd1->Rows(), 3);
    // A connection apart from the window's own, so the corrections arrive as they would from
    // another program.
    bd::Conexion otro(CadenaConexion);
    ASSERT_TRUE(otro.abrir());
    // The ASSERT inside the lambda returns from the lambda alone: a failed correction marks the
    // test as failed, but the lines after the call still run.
    auto corregir = [&](const QString& set, int id) {
        ASSERT_TRUE(otro.ejecutar("UPDATE PagosPendientes SET " + set + " WHERE PagP_Id = " + QString::number(id)));
    };
    // Receipt b is changed elsewhere and not touched here. Receipt c has its amount and discount
    // changed elsewhere and only its number changed here, so the two sets of changes do not
    // overlap.
    corregir("PagP_NroRec = 8851", b);
    corregir("PagP_Importe = 22000, PagP_Dto = 500", c);
    editar(f->grd1, 2, col(f->grd1, "Recibo"), "8861");
    dialogos.limpiar();
    EXPECT_TRUE(f->cmdAplicarCambios_Click());
    EXPECT_EQ(valor("SELECT PagP_NroRec FROM PagosPendientes WHERE PagP_Id = " + QString::number(b)).toInt(), 8851);
    EXPECT_EQ(valor("SELECT PagP_NroRec FROM PagosPendientes WHERE PagP_Id = " + QString::number(c)).toInt(), 8861);
    // The grid still held 22.500 and no discount for this receipt. Writing the whole row back
    // would have undone the 22.000 and the 500 stored meanwhile.
    EXPECT_EQ(cn().consultar("SELECT PagP_Importe, PagP_Dto FROM PagosPendientes WHERE PagP_Id = " + QString::number(c))->campo(0).moneda(),
              Moneda::desdeEntero(22000));
    EXPECT_EQ(valor("SELECT PagP_Dto FROM PagosPendientes WHERE PagP_Id = " + QString::number(c)).toInt(), 500);

    // Receipt a is marked and was loaded as 8842, so this correction makes the grid out of date
    // for the one receipt that would be booked.
    corregir("PagP_NroRec = 8843", a);
    dialogos.limpiar();
    f->cmdConfirmar->click();
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("Recibo 8842 de Diez SRL (cliente 10, grupo de valores 1): otro usuario lo modificó "
                                           "después de cargada la grilla (recibo 8843 en lugar de 8842)"))
        << dialogos.ultimo().toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos").toInt(), 0);
    EXPECT_EQ(valor("SELECT PagP_NroRec FROM PagosPendientes WHERE PagP_Id = " + QString::number(a)).toInt(), 8843);
    ASSERT_EQ(f->grd1->Rows(), 3);   // loaded again, as stored
    EXPECT_EQ(f->grd1->celda(0, "Recibo"), "8843");

    dialogos.limpiar();
    // The refusal reloaded the grid, which now shows 8843, and the mark was stored with the
    // receipt, so the same click goes through.
    f->cmdConfirmar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pagos confirmados"});
    EXPECT_EQ(valor("SELECT Pag_Recibo FROM Pagos WHERE Pag_Cliente = 10 AND Pag_Empresa = 1 AND Pag_Tipo = 'A'").toInt(), 8843);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PagosPendientes").toInt(), 2);
}

// A receipt number corrected in the grid to one of its company already booked or pending is not
// applied; a number of the non-fiscal account is not checked, and an edit that leaves the
// number as it was does not look at it.
TEST_F(CobPenValido, UnNumeroCorregidoQueYaEstaCargadoNoSeAplica)
{
    // Number 8842 is booked in company 1 by customer 11; the first two cases below run into this
    // payment and into the pending 8845.
    sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Empresa) VALUES "
        "('2026-11-20 00:00:00', 11, 8842, 'A', 1452000.50, 1)");
    const int x = pendiente(10, 1, "98750.40", 8840);
    const int y = pendiente(12, 2, "22000", 8845);   // a duplicate from before: left as it is
    pendiente(11, 3, "363", 8845);
    frmCobPenValido* f = abrirVentana();
    ui::Grilla* g = f->grd1;
    const QString ya = "Recibo pendiente de Diez SRL: ese NUMERO DE RECIBO está cargado. \r\n\r\nCliente: ";
    struct Caso { const char* recibo; QString dice; int queda; };
    // 8842 is found among the booked payments and 8845 among the pending receipts; of the two
    // pending ones with that number, the box names customer 12. 8846 is free. In the refused cases
    // the stored number remains 8840.
    const Caso casos[] = {
        {"8842", ya + "11\r\nFecha: 20/11/2026", 8840},
        {"8845", ya + "12\r\nFecha: 01/06/2024", 8840},
        {"8846", "Cambios Aplicados", 8846},
    };
    for (const Caso& c : casos) {
        // A refused number stays as an edit in the grid, and the next case types over it in the
        // same cell.
        editar(g, 0, col(g, "Recibo"), c.recibo);
        dialogos.limpiar();
        EXPECT_EQ(f->cmdAplicarCambios_Click(), c.dice == "Cambios Aplicados") << c.recibo;
        EXPECT_EQ(dialogos.mensajes(), QStringList{c.dice}) << c.recibo;
        EXPECT_EQ(valor("SELECT PagP_NroRec FROM PagosPendientes WHERE PagP_Id = " + QString::number(x)).toInt(), c.queda) << c.recibo;
    }
    // With Presup marked, 8842 is accepted although it was refused above for the same company. The
    // receipt in row 1 shares its 8845 with another one, but its edit is to the amount, so a
    // single apply writes both rows.
    editar(g, 0, col(g, "Presup"), "1");
    editar(g, 0, col(g, "Recibo"), "8842");
    editar(g, 1, col(g, "Importe"), "22500");
    dialogos.limpiar();
    EXPECT_TRUE(f->cmdAplicarCambios_Click());
    EXPECT_EQ(valor("SELECT PagP_NroRec FROM PagosPendientes WHERE PagP_Id = " + QString::number(x)).toInt(), 8842);
    EXPECT_EQ(valor("SELECT PagP_Importe FROM PagosPendientes WHERE PagP_Id = " + QString::number(y)).toInt(), 22500);
}

// The grids show amounts grouped ("1.234.567,89") and read them back as shown: applying an edit
// of another row, changing an instrument's date and confirming keep every amount as it is.
TEST_F(CobPenValido, LosImportesAgrupadosSeLeenComoSeMuestran)
{
    // Each group holds one instrument with the amount of its receipt: a thousand, over a million
    // and a negative one. That covers no point, two points and a sign in the texts the grids show.
    instrumento(1, 7, "1000");
    const int grande = instrumento(2, 2, "1234567.89");
    instrumento(3, 7, "-1500");
    const int mil = pendiente(10, 1, "1000", 500);
    const int millon = pendiente(11, 2, "1234567.89", 501);
    const int negativo = pendiente(12, 3, "-1500", 501);
    // Done before the window opens, so the grid loads it. Two receipts have the number 501, and
    // this leaves them in different companies, 2 and 1.
    sql("UPDATE PagosPendientes SET PagP_Dto = 1500, PagP_Empresa = 2 WHERE PagP_Id = " + QString::number(millon));
    frmCobPenValido* f = abrirVentana();
    ui::Grilla* g = f->grd1;
    ASSERT_EQ(g->Rows(), 3);
    EXPECT_EQ(g->celda(1, "Importe"), "1.234.567,89");
    EXPECT_EQ(g->celda(1, "Descuento"), "1.500,00");
    // typed as the cells show it
    editar(g, 2, col(g, "Importe"), "-1.500,50");
    // With a comma present the points group thousands, so -1.500,50 is -150050 cents. A lone
    // point, as in the 10.125 of an earlier test, is taken as the decimal separator.
    EXPECT_EQ(g->celda(2, "Importe"), "-1.500,50");
    EXPECT_TRUE(f->cmdAplicarCambios_Click());
    // Reads the column as Moneda, so the comparisons below are in whole cents and not between
    // floating-point numbers.
    auto guardado = [this](const char* campo, int id) {
        return Moneda::desdeVariant(valor(QString("SELECT %1 FROM PagosPendientes WHERE PagP_Id = %2").arg(campo).arg(id)));
    };
    EXPECT_EQ(guardado("PagP_Importe", mil), Moneda::desdeCentavos(100000));
    // This row was not edited. A reader that lost the grouping of "1.234.567,89" while applying
    // the other row would show here.
    EXPECT_EQ(guardado("PagP_Importe", millon), Moneda::desdeCentavos(123456789));
    EXPECT_EQ(guardado("PagP_Dto", millon), Moneda::desdeCentavos(150000));
    EXPECT_EQ(guardado("PagP_Importe", negativo), Moneda::desdeCentavos(-150050));

    // another date for the instrument of 1.234.567,89: its amount stays
    g->setRow(1);
    // Row 1 of grd1 selects group 2, whose single instrument is the one of 1.234.567,89.
    ASSERT_EQ(f->grd2->Rows(), 1);
    EXPECT_EQ(f->grd2->celda(0, "Importe"), "1.234.567,89");
    editar(f->grd2, 0, col(f->grd2, "FecPago"), "03/06/2024");
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT Val_Importe FROM Valores WHERE Val_Id = " + QString::number(grande))),
              Moneda::desdeCentavos(123456789));
    bd::RS rs = cn().consultar("SELECT Val_FecPago FROM Valores WHERE Val_Id = " + QString::number(grande));
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("Val_FecPago").fecha(), QDate(2024, 6, 3));

    // the receipts of 1.000,00 and 1.234.567,89 are booked with those amounts
    editar(g, 0, col(g, "Ok"), "1");
    editar(g, 1, col(g, "Ok"), "1");
    // The two marks just typed are not applied yet, so confirming asks first; Yes stores them and
    // the booking follows.
    dialogos.respuestas = {ui::vbYes};
    f->cmdConfirmar->click();
    EXPECT_EQ(dialogos.ultimo(), "Pagos confirmados");
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT Pag_Importe FROM Pagos WHERE Pag_Cliente = 10")), Moneda::desdeCentavos(100000));
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT Pag_Importe FROM Pagos WHERE Pag_Cliente = 11")), Moneda::desdeCentavos(123456789));
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT Pag_Descuento FROM Pagos WHERE Pag_Cliente = 11")), Moneda::desdeCentavos(150000));
    EXPECT_EQ(valor("SELECT Pag_Empresa FROM Pagos WHERE Pag_Cliente = 11").toInt(), 2);
}

TEST_F(CobPenValido, DobleClickAbreLaCuentaDelCliente)
{
    pendiente(11, 1, "50", 300);
    frmCobPenValido* f = abrirVentana();
    QStringList visto;
    VentanaTemporal cuenta("frmCuenta", [&visto] { return new test_cobpenvalido::CuentaVista(&visto); });
    // The single receipt is the current row. The window opened must receive its customer code in
    // Tag and the name through entrega.
    f->grd1_DblClick();
    EXPECT_EQ(visto.value(0), "11|Once SA");
    // The name travelled in the delivery: the global NombreCliente is empty afterwards, so nothing
    // is left behind for the next window.
    EXPECT_EQ(NombreCliente, "");
}

TEST_F(CobPenValido, ArchivoCGAplicaRecargaEnOrdenDeIngresoYEscribe)
{
    instrumento(1, 7, "50");
    pendiente(10, 1, "50", 300);
    frmCobPenValido* f = abrirVentana();
    // Another order is chosen first, so that the return to order 0 asserted after the click is a
    // real change.
    f->optOrden[5]->click();
    editar(f->grd1, 0, col(f->grd1, "Ok"), "1");
    const QString ruta = carpeta() + "/CobCG - prueba";
    // Both answers are queued before the click: Yes to applying the pending mark, then the path
    // for the file dialog.
    dialogos.respuestas = {ui::vbYes};
    dialogos.archivos = {ruta};
    f->cmdCG->click();
    EXPECT_EQ(f->orden(), 0);
    EXPECT_TRUE(f->optOrden[0]->isChecked());
    const QStringList m = dialogos.mensajes();
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[1], "Cambios Aplicados");
    EXPECT_TRUE(m[2].startsWith("Archivo " + ruta + " generado"));
    // Opened without the Text flag, so the bytes come as written and the "\r\n" can be compared.
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(archivo.readAll().startsWith("Comienzo\r\n"));

    // answering No to the pending-changes question does nothing at all
    editar(f->grd1, 0, col(f->grd1, "Importe"), "51");
    dialogos.limpiar();
    dialogos.respuestas = {ui::vbNo};
    f->cmdCG->click();
    EXPECT_EQ(dialogos.mensajes().size(), 1);
    // The edit is still pending, so No neither applied it nor dropped it.
    EXPECT_TRUE(f->hayCambios());
}

// Another workstation corrects an instrument of the group shown, or the pending receipt, while
// the validation is open: an edit of another cell keeps what it stored; an edit of the same
// cell is refused in one box and the cell shows what it showed before.
TEST_F(CobPenValido, UnaCeldaEditadaSobreLoQueOtroPuestoCambio)
{
    struct Caso {
        const char* nombre;
        const char* otro;     // on Valores, after the grid was filled
        const char* celda;    // the cell edited here, to 1.250,75
        bool graba;
        const char* queda;    // CFP|FecPago|Importe|EnBanco afterwards
    };
    // The instrument starts as 7|2024-06-02|1250|blank. In the first case the date and amount from
    // outside and the account typed here all survive. In the last, the amount shown was 1250, the
    // stored one is 980.40 and 1250.75 was typed: the write is refused and 980.40 stays.
    const Caso casos[] = {
        {"fecha e importe ajenos, cuenta aquí", "Val_FecPago = '2024-06-05 00:00:00', Val_Importe = 980.40", "En Banco", true,
         "7|2024-06-05|980.40|Galicia 3312"},
        {"forma ajena, importe aquí", "Val_CFP = 9", "Importe", true, "9|2024-06-02|1250.75|"},
        {"importe en ambos", "Val_Importe = 980.40", "Importe", false, "7|2024-06-02|980.40|"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The tables are emptied and seeded again for each case, so the group holds one instrument
        // and row 0 is the one under test.
        sql("DELETE FROM Valores");
        sql("DELETE FROM PagosPendientes");
        pendiente(10, 1, "1250.75", 300);
        const int v = instrumento(1, 7, "1250");
        frmCobPenValido* f = abrirVentana();
        ui::Grilla* g = f->grd2;
        ASSERT_EQ(g->Rows(), 1);
        // Run after the window has filled its grid, so the cells show values older than the
        // table's.
        sql(QString("UPDATE Valores SET ") + c.otro + " WHERE Val_Id = " + QString::number(v));
        dialogos.limpiar();
        const bool cuenta = QString(c.celda) == "En Banco";
        editar(g, 0, col(g, c.celda), cuenta ? "Galicia 3312" : "1.250,75");
        if (c.graba) EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        else EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
        // The cell returns to the amount it showed before typing, 1.250,00, and not to the 980,40
        // now stored.
        if (!c.graba) EXPECT_EQ(g->celda(0, c.celda), "1.250,00");
        bd::RS rs = cn().consultar("SELECT * FROM Valores WHERE Val_Id = " + QString::number(v));
        ASSERT_TRUE(rs && rs->RecordCount() == 1);
        // The row is flattened into one text to compare with queda. The amount is written without
        // grouping and its comma turned into a point: 1250,75 reads 1250.75.
        EXPECT_EQ(QString::number(rs->campo("Val_CFP").entero()) + "|" + rs->campo("Val_FecPago").fechaHora().date().toString(Qt::ISODate)
                      + "|" + rs->campo("Val_Importe").moneda().formato(2, false).replace(',', '.') + "|"
                      + rs->campo("Val_EnBanco").texto().trimmed(),
                  QString(c.queda));
        cerrarVentanas();
    }
}

// "Aplicar Cambios" writes the cells edited over the pending receipt as the grid showed them:
// a cell only the other workstation changed is kept, one both changed is refused in one box,
// nothing written and the edit kept to apply again or drop.
TEST_F(CobPenValido, AplicarSobreLoQueOtroPuestoCambio)
{
    struct Caso {
        const char* nombre;
        const char* otro;   // on PagosPendientes, after the grid was filled
        bool graba;
        const char* queda;  // Importe|NroRec|Empresa|Cli afterwards
    };
    // The receipt starts as 50|300|1|10 and 61,20 is typed here. With 55.50 stored meanwhile the
    // amount shown, 50, is no longer the stored one and the apply is refused. With 61.20 stored
    // meanwhile both sides agree, so it counts as applied.
    const Caso casos[] = {
        {"número y empresa ajenos", "PagP_NroRec = 301, PagP_Empresa = 2", true, "61.20|301|2|10"},
        {"importe en ambos", "PagP_Importe = 55.50", false, "55.50|300|1|10"},
        {"el mismo importe", "PagP_Importe = 61.20", true, "61.20|300|1|10"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sql("DELETE FROM PagosPendientes");
        const int id = pendiente(10, 1, "50", 300);
        frmCobPenValido* f = abrirVentana();
        ASSERT_EQ(f->grd1->Rows(), 1);
        sql(QString("UPDATE PagosPendientes SET ") + c.otro + " WHERE PagP_Id = " + QString::number(id));
        editar(f->grd1, 0, col(f->grd1, "Importe"), "61,20");
        dialogos.limpiar();
        EXPECT_EQ(f->cmdAplicarCambios_Click(), c.graba);
        if (c.graba) EXPECT_EQ(dialogos.mensajes(), QStringList{"Cambios Aplicados"});
        else EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
        // Applied edits leave nothing pending; a refused one is still there for the user to retry.
        EXPECT_EQ(f->hayCambios(), !c.graba);
        bd::RS rs = cn().consultar("SELECT * FROM PagosPendientes WHERE PagP_Id = " + QString::number(id));
        ASSERT_TRUE(rs && rs->RecordCount() == 1);
        EXPECT_EQ(rs->campo("PagP_Importe").moneda().formato(2, false).replace(',', '.') + "|" + QString::number(rs->campo("PagP_NroRec").entero())
                      + "|" + QString::number(rs->campo("PagP_Empresa").entero()) + "|" + QString::number(rs->campo("PagP_Cli").entero()),
                  QString(c.queda));
        // Closes the window so the next case opens one that reads its own receipt.
        cerrarVentanas();
    }
}
