/*
 * Drives the receipt-correction window from the outside, as a user would, and checks both the
 * boxes it shows and the rows left in Pagos, PagosPendientes and Valores. Helper methods insert an
 * instrument and a receipt that share a group number, and a tag then tells the window which
 * receipt to load. Answers to questions are queued in dialogos before the press that asks them,
 * and the log is cleared first so that each check sees one action. Another workstation is played
 * by plain SQL run after the window has loaded. The last test repeats changes and deletes with the
 * database connection cut at chosen moments.
 */
#include "collections/frmModiCob.h"
#include "collections/frmModiCobValor.h"
#include "common/cortesdegrabacion.h"
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace prueba;

// Shared ground for the tests below. Rows are tied together by the group number: Val_NumValor in
// Valores, Pag_Valores in Pagos and PagP_Valores in PagosPendientes. A test that reuses a group
// must delete the old rows first, or their amounts enter the new total.
class ModiCobValor : public VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        // The tests type and expect amounts with a decimal comma, such as "10,14", while the
        // amounts given to the SQL helpers use a dot.
        SeparadorDecimal = ",";
        // User 1 gets the delete button; CierreBorradoYPermisos switches to user 3 to see it
        // hidden.
        IdUsuario = 1;
        // Two companies are needed: pago() books in 1, pendiente() in 2, and some tests move a
        // receipt from one to the other.
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Uno'), (2, 'Dos')");
        // Bank 5 is the one instrumento() writes for an instrument that has a cheque number.
        sql("INSERT INTO Bancos (Banco_Id, Banco_Nombre) VALUES (5, 'Nación')");
    }
    void TearDown() override
    {
        // A test may leave another user here, as CierreBorradoYPermisos leaves 3, so the value is
        // put back before the base fixture goes down.
        IdUsuario = 0;
        VentanaPrueba::TearDown();
    }
    // Adds one instrument to the group and returns its key. The amount goes into the statement as
    // it stands, so it must be an SQL number with a dot ("1250.50"). Without a cheque number the
    // bank is 0, yet the cheque date is still 10/12/2026; a test that needs a missing date has to
    // insert its own row.
    int instrumento(int grupo, int cfp, const QString& importe, const QString& cheque = "")
    {
        sql("INSERT INTO Valores (Val_CFP, Val_FecPago, Val_Importe, Val_Banco, Val_NroCheque, Val_FecCheque, Val_NumValor, Val_EnBanco)"
            " VALUES (" + QString::number(cfp) + ", " + bd::Fecha(QDate(2026, 12, 1)) + ", " + importe + ", " + (cheque.isEmpty() ? "0" : "5")
            + ", " + bd::Texto(cheque) + ", " + bd::Fecha(QDate(2026, 12, 10)) + ", " + QString::number(grupo) + ", '')");
        // The highest key is the row just inserted, as long as keys grow and nothing else inserts
        // in between.
        return valor("SELECT max(Val_Id) FROM Valores").toInt();
    }
    // Adds one booked receipt for customer 55 in company 1 and returns its key. The number goes
    // either in recibo or in nre, with 0 in the other: an electronic receipt 125 is pago(3, "F",
    // 0, 125, ...), a typed one 4521 is pago(20, "A", 4521, 0, ...).
    int pago(int grupo, const QString& tipo, int recibo, int nre, const QString& importe, int fpago = 0)
    {
        sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, Pag_FechaPago,"
            " Pag_Empresa, Pag_Valores, Pag_NRE, Pag_Lote) VALUES (" + bd::Fecha(QDate(2026, 12, 2)) + ", 55, " + QString::number(recibo)
            + ", " + bd::Texto(tipo) + ", " + importe + ", 0, " + QString::number(fpago) + ", " + bd::Fecha(QDate(2026, 12, 1))
            + ", 1, " + QString::number(grupo) + ", " + QString::number(nre) + ", 0)");
        return valor("SELECT max(Pag_Id) FROM Pagos").toInt();
    }
    // Adds one receipt awaiting confirmation, in company 2, and returns its key. The payment date
    // is 30/12/1899, day zero of OLE dates. Nothing is written to Pagos, so the receipt is
    // reachable only through a "Q" tag.
    int pendiente(int grupo, int cli, int nro, const QString& importe, bool presup = false)
    {
        sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_FechaRec, PagP_FechaPag, PagP_Dto, PagP_Importe,"
            " PagP_FPago, PagP_Empresa, PagP_Valores, PagP_Ok, PagP_Auto) VALUES (" + QString::number(cli) + ", " + QString::number(nro)
            + ", " + (presup ? "1" : "0") + ", " + bd::Fecha(QDate(2026, 12, 2)) + ", " + bd::Fecha(QDate(1899, 12, 30)) + ", 0, "
            + importe + ", 0, 2, " + QString::number(grupo) + ", 0, 0)");
        return valor("SELECT max(PagP_Id) FROM PagosPendientes").toInt();
    }
    // Opens the window on the receipt the tag names: "P;key" for a row of Pagos, "Q;group" or
    // "Q;group;key" for one of PagosPendientes. The cast gives null if the window shown is of
    // another class, and requerir receives that result with the name expected.
    frmModiCobValor* abrirCon(const QString& tag)
    {
        return requerir(dynamic_cast<frmModiCobValor*>(ui::MostrarConTag("frmModiCobValor", tag)), "frmModiCobValor");
    }
};

// With Pag_Recibo at 0 the box shows Pag_NRE, and the edited number must go back to that same
// column. Type "F" shows as a ticked chkNegro, and unticking it stores "A".
TEST_F(ModiCobValor, ReciboElectronicoGuardaElNumeroComoNRE)
{
    // The instrument equals the receipt's 150, so saving raises no question about the sum and the
    // success box stands alone.
    instrumento(3, 7, "150");
    const int id = pago(3, "F", 0, 125, "150", 10);
    frmModiCobValor* f = abrirCon("P;" + QString::number(id));
    EXPECT_EQ(f->Caption(), "Modificacion de Cobranza");
    EXPECT_EQ(f->txtRecibo->text(), "125");
    EXPECT_TRUE(f->chkNegro->isChecked());
    EXPECT_EQ(f->cboPFP->Text(), "Mercadopago");   // payment-form codes, not instrument kinds
    EXPECT_TRUE(f->cmdEliminarRecibo->isVisible());
    f->txtRecibo->setText("126");
    f->chkNegro->setChecked(false);
    f->cboPFP->setValue("4");
    dialogos.limpiar();
    f->cmdGrabar_Click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pago modificado con exito"});
    bd::RS rs = cn().consultar("SELECT * FROM Pagos WHERE Pag_Id = " + QString::number(id));
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("Pag_NRE").entero(), 126);
    // Had 126 been written here as well, the receipt would carry two numbers.
    EXPECT_EQ(rs->campo("Pag_Recibo").entero(), 0);
    EXPECT_EQ(rs->campo("Pag_Tipo").texto(), "A");
    EXPECT_EQ(rs->campo("Pag_FPago").entero(), 4);
    // The link to the instruments must survive the save, or the receipt would lose them.
    EXPECT_EQ(rs->campo("Pag_Valores").entero(), 3);
    // saved: closing asks nothing
    dialogos.limpiar();
    // A save has to renew what the window compares against when closing; otherwise the edits just
    // stored would still count as unsaved and bring up the discard question.
    EXPECT_TRUE(f->Unload());
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

// An electronic number held by another receipt of the company is refused as a typed number is,
// with that receipt's customer and date, and nothing is written; the first free number is taken.
TEST_F(ModiCobValor, NumeroElectronicoEnUsoSeRehusaComoElTipeado)
{
    instrumento(3, 7, "1250.50");
    const int id = pago(3, "A", 0, 125, "1250.50", 10);
    // Two numbers already taken: 126 in company 1 by customer 77, and 127 in company 2 by customer
    // 88.
    sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, Pag_FechaPago,"
        " Pag_Empresa, Pag_Valores, Pag_NRE, Pag_Lote) VALUES (" + bd::Fecha(QDate(2026, 11, 20)) + ", 77, 0, 'A', 830.25, 0, 4, "
        + bd::Fecha(QDate(2026, 11, 20)) + ", 1, 0, 126, 0), (" + bd::Fecha(QDate(2026, 10, 3)) + ", 88, 0, 'A', 99.99, 0, 4, "
        + bd::Fecha(QDate(2026, 10, 3)) + ", 2, 0, 127, 0)");
    frmModiCobValor* f = abrirCon("P;" + QString::number(id));
    // The cases run in order on one open window. 126 is taken in company 1 and 127 in company 2,
    // so both are refused; 127 in company 1 is free, because a number only clashes within its own
    // company.
    struct Caso { const char* numero; const char* empresa; QStringList mensajes; };
    const Caso casos[] = {
        {"126", "1", {QString::fromUtf8("Ese NUMERO DE RECIBO está cargado. \r\n\r\nCliente: 77\r\nFecha: 20/11/2026")}},
        {"127", "2", {QString::fromUtf8("Ese NUMERO DE RECIBO está cargado. \r\n\r\nCliente: 88\r\nFecha: 03/10/2026")}},
        {"127", "1", {"Pago modificado con exito"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        // The expected box tells whether the case saves: only the success text starts with "Pago".
        const bool grabar = c.mensajes.first().startsWith("Pago");
        f->txtRecibo->setText(c.numero);
        f->cboEmpresa->setValue(c.empresa);
        dialogos.limpiar();
        f->cmdGrabar_Click();
        EXPECT_EQ(dialogos.mensajes(), c.mensajes);
        EXPECT_EQ(valor("SELECT Pag_NRE FROM Pagos WHERE Pag_Id = " + QString::number(id)).toInt(), grabar ? 127 : 125);
        // Stays 1 even after the second case, where the combo stood at 2 when the save was
        // refused.
        EXPECT_EQ(valor("SELECT Pag_Empresa FROM Pagos WHERE Pag_Id = " + QString::number(id)).toInt(), 1);
    }
    // The edit updates its row in place: one receipt under correction plus the two holders of the
    // numbers.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos").toInt(), 3);
}

// The instruments add up to 100 + 50 = 150 against a receipt of 120. Answering yes stores 150 in
// the receipt, answering no keeps 120, and both answers go on to save.
TEST_F(ModiCobValor, InstrumentosQueNoSumanElImporteTraenLaPregunta)
{
    struct Caso { int respuesta; Moneda guardado; };
    const Caso casos[] = {{ui::vbYes, Moneda::desdeEntero(150)}, {ui::vbNo, Moneda::desdeEntero(120)}};
    int grupo = 10;
    for (const Caso& c : casos) {
        // Each pass gets its own group, 11 and then 12, so the instruments of the first do not add
        // to the total of the second.
        ++grupo;
        instrumento(grupo, 7, "100");
        instrumento(grupo, 8, "50", "777");
        const int id = pago(grupo, "A", 900 + grupo, 0, "120");
        frmModiCobValor* f = abrirCon("P;" + QString::number(id));
        EXPECT_EQ(f->grd2->Rows(), 2);
        EXPECT_EQ(f->lblTotValores->text(), "$ 150,00");
        EXPECT_EQ(f->grd2->celda(1, frmModiCobValor::cNroCheque), "777");
        dialogos.limpiar();
        dialogos.respuestas.push_back(c.respuesta);
        f->cmdGrabar_Click();
        // An assert, not an expect, because the next lines index into the list of boxes shown.
        ASSERT_EQ(dialogos.mostrados.size(), 2);
        EXPECT_EQ(dialogos.mostrados[0].texto, "La suma de valores no coincide con el importe del recibo.\r\n\r\nAjusta el importe del Recibo?");
        EXPECT_EQ(dialogos.mostrados[0].estilo & ui::vbDefaultButton2, 0);   // yes by default
        // The expected amount is also read through the database, as an expression over the same
        // row, so both texts are formatted by the same driver and a difference can only come from
        // the value.
        EXPECT_EQ(valor("SELECT Pag_Importe FROM Pagos WHERE Pag_Id = " + QString::number(id)).toString(),
                  valor("SELECT " + c.guardado.aTextoSQL() + " + 0 * Pag_Id FROM Pagos WHERE Pag_Id = " + QString::number(id)).toString());
        dialogos.limpiar();
        f->Unload();
        cerrarVentanas();
    }
}

// Instrument cells are checked and written as they are left.
TEST_F(ModiCobValor, CeldasDeValoresSeControlanYGrabanAlInstante)
{
    // The group adds up to 20 + 30 = 50, the same as the pending receipt, which is the group's
    // only one and so can be opened without its key.
    const int v1 = instrumento(4, 7, "20");
    instrumento(4, 8, "30", "111");
    const int idp = pendiente(4, 55, 0, "50");
    frmModiCobValor* f = abrirCon("Q;4");
    // The payment form cannot be edited on a pending receipt.
    EXPECT_FALSE(f->cboPFP->isEnabled());
    struct Caso { int fila; int col; const char* texto; const char* celda; };
    // The cases run in order on the same rows, so a refused text must leave what the earlier case
    // left: "diez" falls back to the 10,14 just accepted, not to the first 20. In this cell the
    // lone dot of "10.257" is a decimal mark, and the amount rounds to 10,26. 31/02/2026 is no
    // calendar day, so the cheque keeps the 10/12/2026 given by instrumento().
    const Caso casos[] = {
        {0, frmModiCobValor::cImporte, "10.257", "10,26"},
        {0, frmModiCobValor::cImporte, "10,125", "10,12"},   // a half goes to the even cent
        {0, frmModiCobValor::cImporte, "10,135", "10,14"},
        {0, frmModiCobValor::cImporte, "diez", "10,14"},
        {1, frmModiCobValor::cNroCheque, "abc", "111"},
        {1, frmModiCobValor::cFecCheque, "31/02/2026", "10/12/2026"},
        {1, frmModiCobValor::cFecCheque, "15/12/2026", "15/12/2026"},
        {0, frmModiCobValor::cFP, "x", "7"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // as the user leaves the cell: the grid holds the new text, the check answers
        f->grd2->modelo()->setData(f->grd2->modelo()->index(c.fila, c.col), QString(c.texto));
        EXPECT_EQ(f->grd2->celda(c.fila, c.col), c.celda);
    }
    // No save button has been pressed yet: the last accepted amount is in the table because each
    // accepted cell writes its own instrument.
    EXPECT_EQ(valor("SELECT Val_Importe FROM Valores WHERE Val_Id = " + QString::number(v1)).toString(),
              valor("SELECT 10.14 + 0 * Val_Id FROM Valores WHERE Val_Id = " + QString::number(v1)).toString());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Valores WHERE Val_NroCheque = '111' AND Val_FecCheque = "
                    + bd::Fecha(QDate(2026, 12, 15))).toInt(), 1);
    // The total follows the edits: 10,14 in the first row plus the untouched 30,00 in the second.
    EXPECT_EQ(f->lblTotValores->text(), "$ 40,14");
    // the instrument gone meanwhile
    sql("DELETE FROM Valores WHERE Val_Id = " + QString::number(v1));
    dialogos.limpiar();
    // Called directly to see the answer itself: false tells that the edit was not taken, here
    // because the row it would update has been deleted.
    EXPECT_FALSE(f->grd2_CambioCelda(0, frmModiCobValor::cImporte, "5"));
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Cagamos Valores"});

    // the pending receipt saved with its header; its other columns kept
    f->txtRecibo->setText("3001");
    f->cboEmpresa->setValue("1");
    f->mskImporte->setText("30");
    dialogos.limpiar();
    f->cmdGrabar_Click();
    // Only the last box is compared, so a question asked before the save does not fail the test.
    EXPECT_EQ(dialogos.mensajes().last(), "Pago modificado con exito");
    bd::RS rs = cn().consultar("SELECT * FROM PagosPendientes WHERE PagP_Id = " + QString::number(idp));
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("PagP_NroRec").entero(), 3001);
    EXPECT_EQ(rs->campo("PagP_Empresa").entero(), 1);
    // The customer and the group have no edit in this test, so they must come out as pendiente()
    // wrote them.
    EXPECT_EQ(rs->campo("PagP_Cli").entero(), 55);
    EXPECT_EQ(rs->campo("PagP_Valores").entero(), 4);
}

// A pending receipt is named by its group and key; a group of several receipts by the group
// alone names none, and a tag that is not made of whole numbers names nothing.
TEST_F(ModiCobValor, ElReciboPendienteQueSeCorrige)
{
    // One instrument of 100 covers both receipts, 60 and 40, so neither of them matches the
    // instruments' total by itself.
    instrumento(6, 7, "100");
    const int a = pendiente(6, 55, 0, "60");
    const int b = pendiente(6, 66, 0, "40", true);
    // The key picks the second receipt; the ticked box and the 40,00 below prove it was not the
    // first, which has 60 and no tick.
    frmModiCobValor* f = abrirCon("Q;6;" + QString::number(b));
    EXPECT_TRUE(f->chkNegro->isChecked());
    EXPECT_EQ(f->mskImporte->text(), "40,00");
    dialogos.respuestas.push_back(ui::vbNo);   // keep 40 against the instruments' 100
    f->cmdGrabar_Click();
    EXPECT_EQ(dialogos.mensajes().last(), "Pago modificado con exito");
    EXPECT_EQ(valor("SELECT PagP_Presup FROM PagosPendientes WHERE PagP_Id = " + QString::number(b)).toInt(), 1);
    f->Unload();
    cerrarVentanas();

    // Four tags that must find nothing: a group with two receipts and no key, a key with extra
    // text after the number, a group that is not a number, and a key higher than both existing
    // ones.
    for (const QString& tag : {QString("Q;6"), QString("Q;6;1 OR 1=1"), QString("Q;abc"), QString("Q;6;") + QString::number(a + 100)}) {
        SCOPED_TRACE(tag.toStdString());
        dialogos.limpiar();
        frmModiCobValor* g = abrirCon(tag);
        EXPECT_EQ(dialogos.mensajes(), QStringList{"No se encontró el recibo a modificar"});
        // With no receipt loaded there is nothing to write over, so saving has to be disabled and
        // not merely warned about.
        EXPECT_FALSE(g->cmdGrabar->isEnabled());
        g->Unload();
        cerrarVentanas();
    }
    // Neither the save nor the four failed openings may remove or add a pending receipt.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PagosPendientes").toInt(), 2);
}

// The receipt another workstation confirmed (a pending one) or deleted (a booked one) after the
// window opened: "Eliminar Recibo" says so in one box and keeps the window; nothing is
// reported as deleted.
TEST_F(ModiCobValor, EliminarUnReciboQueOtroPuestoYaQuitoNoSeDaPorHecho)
{
    instrumento(9, 7, "1452000.50");
    const int pend = pendiente(9, 55, 4410, "1452000.50");
    instrumento(10, 8, "98750.40", "00123456");
    const int id = pago(10, "A", 4521, 0, "98750.40");
    // tag opens the window, quitar is the other workstation's statement and dice is the box
    // expected after the question.
    struct Caso { QString tag; QString quitar; QString dice; };
    const Caso casos[] = {
        {"Q;9;" + QString::number(pend), "DELETE FROM PagosPendientes WHERE PagP_Valores = 9",
         "El recibo ya no está pendiente: otro puesto lo confirmó o lo borró."},
        {"P;" + QString::number(id), "DELETE FROM Pagos WHERE Pag_Valores = 10", "El recibo ya no existe: otro puesto lo borró antes."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tag.toStdString());
        frmModiCobValor* f = abrirCon(c.tag);
        // Must run after the window has loaded the receipt; before that, the opening itself would
        // fail with another message.
        sql(c.quitar);
        dialogos.limpiar();
        dialogos.respuestas.push_back(ui::vbYes);
        f->cmdEliminarRecibo_Click();
        // The question comes first and the missing row is noticed only on deleting. A "Pago
        // eliminado" here would claim a deletion this window did not make.
        EXPECT_EQ(dialogos.mensajes(), QStringList({"Esta seguro de eliminar el recibo?", c.dice}));
        // A Qt window closed through deleteLater goes away only when its deferred delete is
        // processed. Forcing that here makes the next check meaningful: without it, a closed
        // window could still be found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ui::Instancia("frmModiCobValor"), f) << "the window stays";
        f->Unload();
        cerrarVentanas();
    }
}

// One cheque of $ 30.000,00 paid two receipts of two customers (booked 4521 of customer 55 for
// $ 18.000,00 and 4522 of customer 61 for $ 12.000,00; pending 4411 and 4412 alike): deleting
// the one on show takes it alone. The other customer's receipt and the cheque stay as stored,
// so customer 61 owes nothing again.
TEST_F(ModiCobValor, EliminarReciboBorraSoloElQueSeMuestra)
{
    const int cheque = instrumento(21, 8, "30000.00", "00771234");
    const int r4521 = pago(21, "A", 4521, 0, "18000.00");
    const int r4522 = pago(21, "A", 4522, 0, "12000.00");
    // pago() writes customer 55 every time, so the second receipt is handed to customer 61
    // afterwards.
    sql("UPDATE Pagos SET Pag_Cliente = 61 WHERE Pag_Id = " + QString::number(r4522));
    instrumento(22, 8, "30000.00", "00771235");
    const int p4411 = pendiente(22, 55, 4411, "18000.00");
    const int p4412 = pendiente(22, 61, 4412, "12000.00");
    // borrado is the key that must disappear and queda the one of the same group that must stay;
    // tabla and clave let one count query serve both tables.
    struct Caso { QString tag; const char* tabla; const char* clave; int borrado, queda; };
    const Caso casos[] = {
        {"P;" + QString::number(r4521), "Pagos", "Pag_Id", r4521, r4522},
        {"Q;22;" + QString::number(p4411), "PagosPendientes", "PagP_Id", p4411, p4412},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tag.toStdString());
        frmModiCobValor* f = abrirCon(c.tag);
        dialogos.limpiar();
        dialogos.respuestas.push_back(ui::vbYes);
        f->cmdEliminarRecibo_Click();
        EXPECT_EQ(dialogos.mensajes(), QStringList({"Esta seguro de eliminar el recibo?", "Pago eliminado"}));
        const QString cuenta = QString("SELECT COUNT(*) FROM %1 WHERE %2 = ").arg(c.tabla, c.clave);
        EXPECT_EQ(valor(cuenta + QString::number(c.borrado)).toInt(), 0);
        EXPECT_EQ(valor(cuenta + QString::number(c.queda)).toInt(), 1);
        // Lets the window closed by the delete really go before the next case opens its own under
        // the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cerrarVentanas();
    }
    // Read after both cases: the pending deletion must not have touched Pagos either, so exactly
    // receipt 4522 is left.
    bd::RS rs = cn().consultar("SELECT Pag_Cliente, Pag_Recibo, Pag_Importe, Pag_Valores FROM Pagos");
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    EXPECT_EQ(rs->campo("Pag_Cliente").entero(), 61);
    EXPECT_EQ(rs->campo("Pag_Recibo").entero(), 4522);
    // Compared on the raw stored value, with no formatting in between: 1200000 cents are the
    // 12.000,00 of receipt 4522.
    EXPECT_EQ(rs->campo("Pag_Importe").moneda().crudo(), Moneda::desdeCentavos(1200000).crudo());
    EXPECT_EQ(rs->campo("Pag_Valores").entero(), 21);
    EXPECT_EQ(valor("SELECT PagP_Cli FROM PagosPendientes").toInt(), 61);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Valores").toInt(), 2) << "the cheques stay recorded";
    // The cheque must keep its group too; with another number, receipt 4522 would no longer find
    // it.
    EXPECT_EQ(valor("SELECT Val_NumValor FROM Valores WHERE Val_Id = " + QString::number(cheque)).toInt(), 21);
}

// Follows one window through a refused close, a delete and its disappearance, then opens another
// as a user without the delete button. The group holds 60 + 40 against one instrument of 100.
TEST_F(ModiCobValor, CierreBorradoYPermisos)
{
    instrumento(8, 7, "100");
    const int id = pago(8, "A", 501, 0, "60");
    pago(8, "A", 502, 0, "40");
    frmModiCobValor* f = abrirCon("P;" + QString::number(id));
    f->cboEmpresa->setValue("2");            // the company is not part of the question
    dialogos.limpiar();
    f->mskImporte->setText("61");
    // Answering no to discarding the change must make Unload return false and leave the window
    // open with the edit.
    dialogos.respuestas.push_back(ui::vbNo);
    EXPECT_FALSE(f->Unload());
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Se cambió el pago. Descarta el cambio?"});
    // Typing back the original amount undoes the change, so what follows starts with no pending
    // edit of the amount.
    f->mskImporte->setText("60,00");
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbYes);
    f->cmdEliminarRecibo_Click();
    // Exactly two boxes: closing after the delete must not ask about discarding changes, though
    // the company combo still stands at 2.
    EXPECT_EQ(dialogos.mensajes(), QStringList({"Esta seguro de eliminar el recibo?", "Pago eliminado"}));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos").toInt(), 1);
    EXPECT_EQ(valor("SELECT Pag_Recibo FROM Pagos").toInt(), 502) << "the group's other receipt stays";
    // The instrument also pays receipt 502, so deleting 501 must leave it.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Valores").toInt(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After a successful delete the window closes itself, unlike the case where the receipt was
    // already gone.
    EXPECT_EQ(ui::Instancia("frmModiCobValor"), nullptr);

    // Set before opening, so the window is built for this user.
    IdUsuario = 3;
    const int otro = pago(8, "A", 503, 0, "100");
    frmModiCobValor* g = abrirCon("P;" + QString::number(otro));
    EXPECT_FALSE(g->cmdEliminarRecibo->isVisible());
}

// A cheque without its cheque date takes no edit until the date is given; a year typed whole
// is kept, two digits below 30 are of this century.
TEST_F(ModiCobValor, UnChequeSinFechaYLosAniosEscritosEnteros)
{
    // Inserted by hand because instrumento() always gives a cheque date, and this cheque needs
    // NULL there.
    sql("INSERT INTO Valores (Val_CFP, Val_FecPago, Val_Importe, Val_Banco, Val_NroCheque, Val_FecCheque, Val_NumValor, Val_EnBanco)"
        " VALUES (8, " + bd::Fecha(QDate(2026, 12, 1)) + ", 30, 5, '111', NULL, 4, '')");
    const int v = valor("SELECT max(Val_Id) FROM Valores").toInt();
    pendiente(4, 55, 0, "30");
    frmModiCobValor* f = abrirCon("Q;4");
    ASSERT_EQ(f->grd2->Rows(), 1);
    dialogos.limpiar();
    // The amount itself is valid; the edit is refused because the row lacks its date, and the
    // stored 30 must not move.
    EXPECT_FALSE(f->grd2_CambioCelda(0, frmModiCobValor::cImporte, "25"));
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Falta la FECHA CHEQUE del valor"});
    EXPECT_EQ(valor("SELECT Val_Importe FROM Valores WHERE Val_Id = " + QString::number(v)).toDouble(), 30.0);

    // The same day and month in two spellings show the rule: 1/2/1929 typed whole stays 1929,
    // while 01/02/29 becomes 2029. Single digits for day and month are accepted and shown padded,
    // as 01/02/1929.
    const struct { const char* texto; QDate guardada; } casos[] = {
        {"01/01/1900", {1900, 1, 1}},
        {"15/03/1925", {1925, 3, 15}},
        {"15/03/25", {2025, 3, 15}},
        {"1/2/1929", {1929, 2, 1}},
        {"01/02/29", {2029, 2, 1}},
    };
    // Each case overwrites the date of the same row, so finding one row with the new date proves
    // that this edit was stored.
    for (const auto& c : casos) {
        EXPECT_TRUE(f->grd2_CambioCelda(0, frmModiCobValor::cFecCheque, c.texto)) << c.texto;
        EXPECT_EQ(f->grd2->celda(0, frmModiCobValor::cFecCheque), c.guardada.toString("dd/MM/yyyy")) << c.texto;
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Valores WHERE Val_FecCheque = " + bd::Fecha(c.guardada)).toInt(), 1) << c.texto;
    }
    // with its date the amount goes in
    EXPECT_TRUE(f->grd2_CambioCelda(0, frmModiCobValor::cImporte, "25"));
    EXPECT_EQ(valor("SELECT Val_Importe FROM Valores WHERE Val_Id = " + QString::number(v)).toDouble(), 25.0);
}

// "Grabar" writes over the receipt as the window showed it only what its boxes changed: what
// another workstation stored meanwhile in the rest (date, company, kind, payment form) stays;
// on a pending receipt a number both changed is refused in one box, nothing written.
TEST_F(ModiCobValor, GrabarEscribeSoloLoCambiadoSobreLoQueOtroPuestoGrabo)
{
    instrumento(20, 7, "98750.40");
    const int id = pago(20, "A", 4521, 0, "98750.40", 1);
    frmModiCobValor* f = abrirCon("P;" + QString::number(id));
    // The other workstation changes five columns after the window has read them. Only the number
    // is typed here, so the window's old copies of company, type, payment form and date must not
    // be written back.
    sql("UPDATE Pagos SET Pag_Fecha = " + bd::Fecha(QDate(2026, 12, 3)) + ", Pag_Empresa = 2, Pag_Tipo = 'F', Pag_FPago = 4, "
        "Pag_Cliente = 10 WHERE Pag_Id = " + QString::number(id));
    f->txtRecibo->setText("4522");
    dialogos.limpiar();
    f->cmdGrabar_Click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pago modificado con exito"});
    bd::RS rs = cn().consultar("SELECT * FROM Pagos WHERE Pag_Id = " + QString::number(id));
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    // The typed number and the other workstation's five values must now stand together in one row.
    EXPECT_EQ(rs->campo("Pag_Recibo").entero(), 4522);
    EXPECT_EQ(rs->campo("Pag_Fecha").fechaHora().date(), QDate(2026, 12, 3));
    EXPECT_EQ(rs->campo("Pag_Empresa").entero(), 2);
    EXPECT_EQ(rs->campo("Pag_Tipo").texto().trimmed().toUpper(), "F");
    EXPECT_EQ(rs->campo("Pag_FPago").entero(), 4);
    EXPECT_EQ(rs->campo("Pag_Cliente").entero(), 10);
    cerrarVentanas();

    // otro is the SET list run as the other workstation, graba tells whether the save must go
    // through, and queda is the row expected afterwards.
    struct Caso {
        const char* nombre;
        const char* otro;
        bool graba;
        const char* queda;   // NroRec|Empresa|Presup|FechaRec|Importe afterwards
    };
    // 4411 is typed over 4410 in both cases. In the first the other workstation touched different
    // columns, so both sets of changes end up in the row; in the second it had put 5000 in the
    // number, and that 5000 must stay.
    const Caso casos[] = {
        {"empresa, cuenta y fecha ajenas", "PagP_Empresa = 1, PagP_Presup = 1, PagP_FechaRec = '2026-12-04 00:00:00'", true,
         "4411|1|1|2026-12-04|1452000.50"},
        {"el número en ambos", "PagP_NroRec = 5000", false, "5000|2|0|2026-12-02|1452000.50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Both cases use group 21, so the rows of the previous one are cleared to keep its receipt
        // and instrument out of the group.
        sql("DELETE FROM PagosPendientes");
        sql("DELETE FROM Valores");
        instrumento(21, 7, "1452000.50");
        const int pend = pendiente(21, 55, 4410, "1452000.50");
        frmModiCobValor* g = abrirCon("Q;21;" + QString::number(pend));
        sql(QString("UPDATE PagosPendientes SET ") + c.otro + " WHERE PagP_Id = " + QString::number(pend));
        g->txtRecibo->setText("4411");
        dialogos.limpiar();
        g->cmdGrabar_Click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{c.graba ? QString("Pago modificado con exito") : QString(marco::textoCambiadaPorOtro)});
        bd::RS p = cn().consultar("SELECT * FROM PagosPendientes WHERE PagP_Id = " + QString::number(pend));
        ASSERT_TRUE(p && p->RecordCount() == 1);
        // The columns are joined into one text so that a mismatch shows the whole row at once; the
        // amount's decimal comma becomes a dot to match queda.
        EXPECT_EQ(QString::number(p->campo("PagP_NroRec").entero()) + "|" + QString::number(p->campo("PagP_Empresa").entero()) + "|"
                      + (p->campo("PagP_Presup").booleano() ? "1" : "0") + "|"
                      + p->campo("PagP_FechaRec").fechaHora().date().toString(Qt::ISODate) + "|"
                      + p->campo("PagP_Importe").moneda().formato(2, false).replace(',', '.'),
                  QString(c.queda));
        if (!c.graba) EXPECT_EQ(g->txtRecibo->text(), "4411") << "what was typed stays";
        cerrarVentanas();
    }
}

// An instrument cell edited while another workstation corrected the instrument: the other's
// change of another cell is kept, of the same cell refused in one box (the cell shows its old
// value again).
TEST_F(ModiCobValor, CeldaDeValorSobreLoQueOtroPuestoCambio)
{
    // otro is the other workstation's change, col and texto the edit made here, and queda the
    // instrument expected once both are done.
    struct Caso {
        const char* nombre;
        const char* otro;
        int col;
        const char* texto;
        bool graba;
        const char* queda;   // CFP|FecPago|Importe|NroCheque afterwards
    };
    // With 1250.00 in the row, changes to different cells merge: 1200.10 from there plus
    // 05/12/2026 from here. When both change the amount, the one stored first, 1200.10, wins and
    // 1300,25 is refused.
    const Caso casos[] = {
        {"importe ajeno, fecha aquí", "Val_Importe = 1200.10", frmModiCobValor::cFecPago, "05/12/2026", true,
         "8|2026-12-05|1200.10|00123456"},
        {"número de cheque ajeno, importe aquí", "Val_NroCheque = '00999999'", frmModiCobValor::cImporte, "1300,25", true,
         "8|2026-12-01|1300.25|00999999"},
        {"importe en ambos", "Val_Importe = 1200.10", frmModiCobValor::cImporte, "1300,25", false, "8|2026-12-01|1200.10|00123456"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Group 30 is used again by each case, and a leftover instrument would break the check for
        // a single grid row.
        sql("DELETE FROM Valores");
        sql("DELETE FROM Pagos");
        const int v = instrumento(30, 8, "1250.00", "00123456");
        const int id = pago(30, "A", 4600, 0, "1250");
        frmModiCobValor* f = abrirCon("P;" + QString::number(id));
        ASSERT_EQ(f->grd2->Rows(), 1);
        sql(QString("UPDATE Valores SET ") + c.otro + " WHERE Val_Id = " + QString::number(v));
        dialogos.limpiar();
        // Setting the model's data takes the same road as a user leaving the cell, so the check
        // and the write both run.
        f->grd2->modelo()->setData(f->grd2->modelo()->index(0, c.col), QString(c.texto));
        if (c.graba) {
            EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join("|").toStdString();
        } else {
            EXPECT_EQ(dialogos.mensajes(), QStringList{marco::textoCambiadaPorOtro});
            // The cell returns to the 1250,00 read on opening, not to the 1200.10 now stored.
            EXPECT_EQ(f->grd2->celda(0, c.col), "1250,00");
        }
        bd::RS rs = cn().consultar("SELECT * FROM Valores WHERE Val_Id = " + QString::number(v));
        ASSERT_TRUE(rs && rs->RecordCount() == 1);
        EXPECT_EQ(QString::number(rs->campo("Val_CFP").entero()) + "|" + rs->campo("Val_FecPago").fechaHora().date().toString(Qt::ISODate)
                      + "|" + rs->campo("Val_Importe").moneda().formato(2, false).replace(',', '.') + "|"
                      + rs->campo("Val_NroCheque").texto().trimmed(),
                  QString(c.queda));
        cerrarVentanas();
    }
}

// A receipt's change or delete whose answer is lost with the connection (PostgreSQL, through
// the tests' relay), on every road of the correction windows: stored and its answer lost (told
// done); cut before it reached the server, or the statement's own answer lost inside the
// transaction (one box: nothing was stored; the window kept as typed; the next press does it);
// the answer lost with the server then out of reach (one box: not known, and what to look at;
// the window kept; once back, the next press does nothing twice).
TEST_F(ModiCobValor, RespuestaPerdidaAlCorregirOEliminar)
{
    // The cut is made on a PostgreSQL connection, so with another engine there is nothing to run.
    if (!usaPostgres()) GTEST_SKIP() << "an SQLite statement returns its outcome";
    // One way of changing or deleting a receipt: how to open it, what to press and what each
    // outcome must say. The loop below runs each of these against each kind of cut.
    struct Camino {
        const char* nombre;
        // the receipt of group g made, the window opened on it and the change typed
        std::function<QWidget*(int g)> abrir;
        // Takes a plain QWidget because the entries use two window classes; each lambda casts back
        // to the class its own abrir opened.
        std::function<void(QWidget*)> pulsar;
        bool pregunta;            // the press asks "Esta seguro...?" first
        // The query must give 1 when the action is stored and 0 when it is not. A change counts
        // rows with the new amount, while a delete uses 1 - COUNT(*), which turns a missing row
        // into 1.
        const char* hecho;        // 1 once stored ({g}: the group)
        const char* dicho;        // the box once stored
        // Left empty for the pending receipt's change, in which case only the common opening of
        // the box is checked.
        const char* verificar;    // what the box of an unknown outcome tells to look at
        // A repeated change finds its amount already there and reports success again, but a
        // repeated delete finds no row and says the receipt is gone.
        const char* otraVez;      // the box of the press after an unknown outcome that stored
    };
    // The receipt starts at 1250000.00 under an instrument of 1452000.50. The amount typed later
    // equals the instrument, so saving raises no question about the sum to mix with the boxes
    // under test.
    const auto conValor = [this](int g) {
        instrumento(g, 8, "1452000.50", "00123456");
        return pago(g, "A", 4500 + g, 0, "1250000.00");
    };
    // The static cast is valid only for windows opened by abrirCon(); frmModiCob windows have
    // their amount typed in their own entries.
    const auto tipear = [](QWidget* w) {
        auto* f = static_cast<frmModiCobValor*>(w);
        f->mskImporte->setText("1.452.000,50");
        return w;
    };
    const Camino caminos[] = {
        {"cambio de un recibo cobrado",
         [&](int g) { return tipear(abrirCon("P;" + QString::number(conValor(g)))); },
         [](QWidget* w) { static_cast<frmModiCobValor*>(w)->cmdGrabar_Click(); }, false,
         "SELECT COUNT(*) FROM Pagos WHERE Pag_Valores = {g} AND Pag_Importe = 1452000.50", "Pago modificado con exito",
         "Vuelva a abrir el recibo para ver si tiene el cambio.", "Pago modificado con exito"},
        {"cambio de un recibo pendiente",
         [&](int g) {
             instrumento(g, 8, "1452000.50", "00123456");
             return tipear(abrirCon("Q;" + QString::number(g) + ";" + QString::number(pendiente(g, 55, 4500 + g, "1250000.00"))));
         },
         [](QWidget* w) { static_cast<frmModiCobValor*>(w)->cmdGrabar_Click(); }, false,
         "SELECT COUNT(*) FROM PagosPendientes WHERE PagP_Valores = {g} AND PagP_Importe = 1452000.50", "Pago modificado con exito",
         "", "Pago modificado con exito"},
        {"baja de un recibo cobrado", [&](int g) { return abrirCon("P;" + QString::number(conValor(g))); },
         [](QWidget* w) { static_cast<frmModiCobValor*>(w)->cmdEliminarRecibo_Click(); }, true,
         "SELECT 1 - COUNT(*) FROM Pagos WHERE Pag_Valores = {g}", "Pago eliminado",
         "Vuelva a abrir el estado de cuenta del cliente para ver si el recibo sigue.",
         "El recibo ya no existe: otro puesto lo borró antes."},
        {"baja de un recibo pendiente",
         [&](int g) {
             // Here the receipt matches its instrument from the start, since nothing is typed
             // before deleting.
             instrumento(g, 7, "1452000.50");
             return abrirCon("Q;" + QString::number(g) + ";" + QString::number(pendiente(g, 55, 4500 + g, "1452000.50")));
         },
         [](QWidget* w) { static_cast<frmModiCobValor*>(w)->cmdEliminarRecibo_Click(); }, true,
         "SELECT 1 - COUNT(*) FROM PagosPendientes WHERE PagP_Valores = {g}", "Pago eliminado",
         "Vuelva a abrir el estado de cuenta del cliente para ver si el recibo sigue pendiente.",
         "El recibo ya no está pendiente: otro puesto lo confirmó o lo borró."},
        // the single receipt's correction shares the booked receipt's change
        {"corrección de un recibo",
         [&](int g) {
             // This window takes the bare key as its tag, without the "P;" prefix.
             auto* f = requerir(dynamic_cast<frmModiCob*>(ui::MostrarConTag("frmModiCob", QString::number(conValor(g)))), "frmModiCob");
             f->mskImporte->setText("1.452.000,50");
             return static_cast<QWidget*>(f);
         },
         [](QWidget* w) { static_cast<frmModiCob*>(w)->cmdModificar->click(); }, false,
         "SELECT COUNT(*) FROM Pagos WHERE Pag_Valores = {g} AND Pag_Importe = 1452000.50", "Pago modificado",
         "Vuelva a abrir el recibo para ver si tiene el cambio.", "Pago modificado"},
        // an amount of 0 there deletes it
        {"baja de un recibo por importe cero",
         [&](int g) {
             auto* f = requerir(dynamic_cast<frmModiCob*>(ui::MostrarConTag("frmModiCob", QString::number(conValor(g)))), "frmModiCob");
             f->mskImporte->setText("0");
             return static_cast<QWidget*>(f);
         },
         [](QWidget* w) { static_cast<frmModiCob*>(w)->cmdModificar->click(); }, true,
         "SELECT 1 - COUNT(*) FROM Pagos WHERE Pag_Valores = {g}", "Pago dado de baja correctamente",
         "Vuelva a abrir el estado de cuenta del cliente para ver si el recibo sigue.",
         "El registro que quería borrar ya no existe: otro puesto lo borró antes."},
    };
    // Raised before every pass, so each pairing of action and cut works on a fresh group and its
    // query cannot count rows left by an earlier pass.
    int g = 600;
    for (const Camino& k : caminos) {
        for (const CorteDeGrabacion& c : kCortesDeGrabacion) {
            SCOPED_TRACE(std::string(k.nombre) + ", " + c.nombre);
            ++g;
            const QString hecho = QString(k.hecho).replace("{g}", QString::number(g));
            CorteAlConfirmar corte;
            ASSERT_TRUE(corte.corta());
            // A QPointer turns null when its widget is destroyed, which lets the check further
            // down see whether the window closed by itself.
            const QPointer<QWidget> w = k.abrir(g);
            // Found by object name because both window classes have a box called mskImporte. Kept
            // now to compare with the box after the failed press.
            const QString importe = w->findChild<QLineEdit*>("mskImporte")->text();
            // Ordered only once the rows are inserted and the window is loaded, so that the cut
            // falls on the press and not on the preparation.
            ASSERT_TRUE(c.ordenar(corte));
            // One press with a clean log. The yes is queued only for actions that ask, and the
            // question is then dropped from the result, so callers compare just the boxes that
            // tell the outcome.
            auto pulsar = [&] {
                dialogos.limpiar();
                if (k.pregunta) dialogos.respuestas.push_back(ui::vbYes);
                k.pulsar(w);
                QStringList m = dialogos.mensajes();
                if (k.pregunta && !m.isEmpty() && m.first().startsWith("Esta seguro de")) m.removeFirst();
                return m;
            };
            const QStringList m = pulsar();
            // If the connection was never cut, the rest of the pass would only be testing an
            // ordinary save.
            EXPECT_TRUE(corte.cortado());
            ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
            // Looks at the table itself, whatever the box said: stored when the order reached the
            // server, untouched otherwise.
            EXPECT_EQ(valor(hecho).toInt(), c.llega ? 1 : 0);
            // Where the outcome can still be established, the lost answer must not show: the user
            // gets the normal success box.
            if (c.sabido()) {
                EXPECT_EQ(m[0], k.dicho);
            } else {
                if (c.caer) {
                    // With the server out of reach the box may not claim either result; it has to
                    // warn against saving again blindly and name what to look at.
                    EXPECT_TRUE(m[0].startsWith("Se perdió la conexión con la base de datos al grabar y no se pudo saber si quedó grabado: "
                                                "verifíquelo antes de grabar otra vez.\n" + QString(k.verificar)))
                        << m[0].toStdString();
                } else {
                    EXPECT_TRUE(m[0].startsWith("No se pudo llegar a la base de datos: no se grabó nada.\n")) << m[0].toStdString();
                }
                // the window stays, as typed
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ASSERT_TRUE(w) << "the window closed";
                EXPECT_EQ(static_cast<QWidget*>(ui::Instancia(w->objectName())), w.data());
                EXPECT_EQ(w->findChild<QLineEdit*>("mskImporte")->text(), importe);
                ASSERT_TRUE(corte.volver());
                // After an unknown outcome the action had already been stored, so the second press
                // gets the repeat text; after a plain failure it does the work for the first time
                // and gets the normal one.
                EXPECT_EQ(pulsar(), QStringList{c.caer ? k.otraVez : k.dicho});
                // Still 1 after the second press: the action is stored once, whichever of the two
                // presses did it.
                EXPECT_EQ(valor(hecho).toInt(), 1);
            }
            // Closes this pass's window, so the next one opens its own and not the one left here.
            cerrarVentanas();
        }
    }
}
