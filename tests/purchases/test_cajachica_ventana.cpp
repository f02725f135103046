// The petty-cash window through its controls: the running balance, the checks of a new
// movement, the amount typed after a click, the date question and the account lists.
#include "common/clicmano.h"
#include "common/ventanaprueba.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include "purchases/frmCajaChica.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>

// Each test seeds rows by SQL, opens the window, sets its controls and calls the click handlers,
// then reads the grid, the labels, the recorded message boxes and the table. A search needs its
// dates and filters set beforehand. A new movement goes from cmdAgregar through the fields to
// cmdOk or cmdCancelar, and the grid stays disabled in between. The boxes pile up in
// dialogos.mostrados, so a test that checks one step's messages clears that list first.
class CajaChicaVentana : public prueba::VentanaPrueba {
protected:
    void cuenta(int cod, const QString& nombre, int baja = 0)
    {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO Cuentas (Cue_Cod, Cue_Nombre, Cue_Baja) VALUES (?,?,?)",
                                  {bd::pEntero("c", cod), bd::pTexto("n", 30, nombre), bd::pEntero("b", baja)}));
    }
    // Detail and voucher number are left out of the insert, so the window also has to show rows
    // that lack them.
    void mov(const QDate& fecha, int cod, int eos, int importe)
    {
        const QDateTime f = fecha.startOfDay();
        ASSERT_TRUE(cn().ejecutar("INSERT INTO CajaChica (CC_Fecha, CC_Cod, CC_EoS, CC_Importe, CC_FechaIng) VALUES (?,?,?,?,?)",
                                  {bd::pFecha("f", f), bd::pEntero("c", cod), bd::pEntero("e", eos),
                                   bd::pMoneda("i", Moneda::desdeEntero(importe)), bd::pFecha("g", f)}));
    }
    frmCajaChica* ventana() { return static_cast<frmCajaChica*>(abrir("frmCajaChica")); }
    QStringList mensajes() const
    {
        QStringList m;
        for (const auto& d : dialogos.mostrados) m << d.texto;
        return m;
    }
    // Begins a movement of today with the amount typed, an entry of the first account.
    void alta(frmCajaChica* f, const QString& importe)
    {
        // This goes first because it starts the entry and resets the fields, the amount to 0;
        // values set before it would be lost. Today's date keeps the date question from appearing,
        // and the account stays at the one the window proposes.
        f->cmdAgregar_Click();
        f->fecMovim->setDate(reloj::hoy());
        f->mskImporte->setText(importe);
        f->cboTipo->setValue("1");
    }
};

TEST_F(CajaChicaVentana, SaldoCorridoDesdeElSaldoAnterior)
{
    cuenta(101, "Caja");
    cuenta(102, "Limpieza");
    mov(QDate(2024, 4, 20), 102, 1, 1000);
    mov(QDate(2024, 5, 2), 101, 1, 200);
    mov(QDate(2024, 5, 3), 101, 2, 50);
    frmCajaChica* f = ventana();
    EXPECT_TRUE(f->chkTipo->isChecked() && f->chkCuenta->isChecked());
    // Opening the window runs no search: the grid is empty although there are movements.
    EXPECT_EQ(f->grd1->Rows(), 0);
    f->fecDesde->setDate(QDate(2024, 5, 1));
    f->fecHasta->setDate(QDate(2024, 5, 31));

    f->cmdBuscar_Click();
    ASSERT_EQ(f->grd1->Rows(), 2);
    // The balance starts from April's 1.000,00, which belongs to another account: 1.000 + 200 =
    // 1.200, then 1.200 - 50 = 1.150, which is also the closing balance.
    EXPECT_EQ(f->grd1->celda(0, "SALDO"), "$ 1.200,00");
    EXPECT_EQ(f->grd1->celda(0, "ENTRADA"), "$ 200,00");
    EXPECT_EQ(f->grd1->celda(1, "SALDO"), "$ 1.150,00");
    EXPECT_EQ(f->grd1->celda(1, "SALIDA"), "$ 50,00");
    EXPECT_EQ(f->grd1->celda(1, "ENTRADA"), "");
    EXPECT_EQ(f->lblSaldoAnt->text(), "$ 1.000,00");
    EXPECT_EQ(f->lblEntradas->text(), "$ 200,00");
    EXPECT_EQ(f->lblSalidas->text(), "$ 50,00");
    EXPECT_EQ(f->lblSaldo->text(), "$ 1.150,00");
    EXPECT_EQ(f->Label1_3->text(), "Saldo anterior a 01/05/2024:");
    EXPECT_EQ(f->Label1_4->text(), "Saldo a 31/05/2024:");
    // the last row is shown in the detail fields
    EXPECT_EQ(f->grd1->Row(), 1);
    EXPECT_EQ(f->cboTipo->Value(), "2");
    // The edit field writes the amount without the blank after the sign that the grid and the
    // labels have.
    EXPECT_EQ(f->mskImporte->text(), "$50,00");
    EXPECT_EQ(f->fecMovim->date(), QDate(2024, 5, 3));

    // one account's exits: its rows, its own balance (nothing before May, the entry of 200,00
    // unlisted but counted)
    f->chkCuenta->click();
    EXPECT_TRUE(f->cboFCuenta->isEnabled());
    f->cboFCuenta->setValue("101");
    // The click unticks the box, which stands for both directions, so the choice in cboFTipo takes
    // effect.
    f->chkTipo->click();
    f->cboFTipo->setValue("2");
    f->cmdBuscar_Click();
    ASSERT_EQ(f->grd1->Rows(), 1);
    EXPECT_EQ(f->grd1->celda(0, "SALDO"), "$ 150,00");

    f->fecDesde->setDate(QDate(2024, 6, 1));
    f->fecHasta->setDate(QDate(2024, 6, 30));
    f->cmdBuscar_Click();
    EXPECT_EQ(f->grd1->Rows(), 0);
    // The boxes were not cleared since the window opened, so this also shows that the two earlier
    // searches gave no message.
    EXPECT_EQ(mensajes(), QStringList{"No hay movimientos"});
    // Account 101 is still chosen: with nothing in June, its opening 200 - 50 = 150 is also its
    // closing balance.
    EXPECT_EQ(f->lblSaldo->text(), "$ 150,00");
}

// The running balance, the sums and "Saldo a" are of one set of movements: the whole cash box,
// or with one account chosen that account's own, said in the labels; a direction chosen lists
// its rows but the balances count both. Worked by hand: April, 101 in 200.000,00 and 510 out
// 10.000,00 (box 190.000,00, account 510 -10.000,00); May, 510 out 12.500,00, 101 in
// 35.000,00, 510 out 10.000,00: box 202.500,00, account 510 -32.500,00.
TEST_F(CajaChicaVentana, LosSaldosSonDeLaCajaODeLaCuentaElegida)
{
    cuenta(101, "Caja");
    cuenta(510, "Librería");
    mov(QDate(2026, 4, 10), 101, 1, 200000);
    mov(QDate(2026, 4, 15), 510, 2, 10000);
    mov(QDate(2026, 5, 5), 510, 2, 12500);
    mov(QDate(2026, 5, 10), 101, 1, 35000);
    mov(QDate(2026, 5, 20), 510, 2, 10000);
    frmCajaChica* f = ventana();
    f->fecDesde->setDate(QDate(2026, 5, 1));
    f->fecHasta->setDate(QDate(2026, 5, 31));
    struct Caso {
        const char* cuenta;   // empty: every account
        const char* tipo;     // empty: both directions
        QStringList saldos;   // SALDO of the rows listed
        const char *anterior, *entradas, *salidas, *saldo, *rotuloAnterior, *rotulo;
    };
    // In the third case the entry of 35.000,00 is not listed but still moves the balance: 190.000
    // - 12.500 = 177.500, then 177.500 + 35.000 - 10.000 = 202.500. In the fourth, account 101
    // goes from 200.000 to 235.000. The totals of entries and exits ignore the direction filter
    // too, so listing only exits still shows 35.000,00 of entries.
    const Caso casos[] = {
        {"", "", {"$ 177.500,00", "$ 212.500,00", "$ 202.500,00"}, "$ 190.000,00", "$ 35.000,00", "$ 22.500,00",
         "$ 202.500,00", "Saldo anterior a 01/05/2026:", "Saldo a 31/05/2026:"},
        {"510", "", {"-$ 22.500,00", "-$ 32.500,00"}, "-$ 10.000,00", "$ 0,00", "$ 22.500,00", "-$ 32.500,00",
         "Saldo anterior de la cuenta a 01/05/2026:", "Saldo de la cuenta a 31/05/2026:"},
        {"", "2", {"$ 177.500,00", "$ 202.500,00"}, "$ 190.000,00", "$ 35.000,00", "$ 22.500,00", "$ 202.500,00",
         "Saldo anterior a 01/05/2026:", "Saldo a 31/05/2026:"},
        {"101", "1", {"$ 235.000,00"}, "$ 200.000,00", "$ 35.000,00", "$ 0,00", "$ 235.000,00",
         "Saldo anterior de la cuenta a 01/05/2026:", "Saldo de la cuenta a 31/05/2026:"},
        // none of that direction: nothing listed, the account's balances all the same
        {"510", "1", {}, "-$ 10.000,00", "$ 0,00", "$ 22.500,00", "-$ 32.500,00",
         "Saldo anterior de la cuenta a 01/05/2026:", "Saldo de la cuenta a 31/05/2026:"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cuenta) + "/" + c.tipo);
        dialogos.mostrados.clear();
        // An empty C string starts with a zero character, so the box is ticked for every account
        // and unticked when a code is given. Unticking comes before the choice because it is what
        // enables the list.
        f->chkCuenta->setChecked(!*c.cuenta);
        if (*c.cuenta) f->cboFCuenta->setValue(c.cuenta);
        f->chkTipo->setChecked(!*c.tipo);
        if (*c.tipo) f->cboFTipo->setValue(c.tipo);
        f->cmdBuscar_Click();
        QStringList saldos;
        for (int i = 0; i < f->grd1->Rows(); ++i) saldos << f->grd1->celda(i, "SALDO");
        EXPECT_EQ(saldos, c.saldos);
        EXPECT_EQ(mensajes(), c.saldos.isEmpty() ? QStringList{"No hay movimientos"} : QStringList());
        EXPECT_EQ(f->lblSaldoAnt->text(), c.anterior);
        EXPECT_EQ(f->lblEntradas->text(), c.entradas);
        EXPECT_EQ(f->lblSalidas->text(), c.salidas);
        EXPECT_EQ(f->lblSaldo->text(), c.saldo);
        EXPECT_EQ(f->Label1_3->text(), c.rotuloAnterior);
        EXPECT_EQ(f->Label1_4->text(), c.rotulo);
        // This holds because the last movement of each balance in the table is a listed one. A
        // case with every account and entries only would end its list at 212.500,00 while the box
        // closes at 202.500,00, so it could not use this check.
        if (!c.saldos.isEmpty()) EXPECT_EQ(f->grd1->celda(f->grd1->Rows() - 1, "SALDO"), c.saldo);
    }
    // listed with the direction of each row: the exit's amount under SALIDA
    f->chkCuenta->setChecked(true);
    f->chkTipo->setChecked(false);
    f->cboFTipo->setValue("2");
    f->cmdBuscar_Click();
    // Both rows are exits of account 510; the entry of account 101 on the 10th is filtered out.
    ASSERT_EQ(f->grd1->Rows(), 2);
    EXPECT_EQ(f->grd1->celda(1, "SALIDA"), "$ 10.000,00");
    EXPECT_EQ(f->grd1->celda(1, "ENTRADA"), "");
    EXPECT_EQ(f->grd1->celda(1, "Fecha"), "20/05/2026");
}

// A movement neither entry nor exit (a row not written by this program) moves no balance: the
// next period's opening balance is this one's closing one.
TEST_F(CajaChicaVentana, MovimientoNiEntradaNiSalidaNoMueveElSaldo)
{
    cuenta(101, "Caja");
    mov(QDate(2024, 4, 20), 101, 1, 1000);
    mov(QDate(2024, 5, 2), 101, 1, 200);
    // Type 3 with an amount large enough to show in any sum: 1.000 + 200 = 1.200 stays 1.200 on
    // this row, and the exit then gives 1.150. The row is still listed, with both amount columns
    // blank.
    mov(QDate(2024, 5, 3), 101, 3, 300);
    mov(QDate(2024, 5, 4), 101, 2, 50);
    frmCajaChica* f = ventana();
    f->fecDesde->setDate(QDate(2024, 5, 1));
    f->fecHasta->setDate(QDate(2024, 5, 31));
    f->cmdBuscar_Click();
    ASSERT_EQ(f->grd1->Rows(), 3);
    EXPECT_EQ(f->grd1->celda(1, "ENTRADA"), "");
    EXPECT_EQ(f->grd1->celda(1, "SALIDA"), "");
    EXPECT_EQ(f->grd1->celda(1, "SALDO"), "$ 1.200,00");
    EXPECT_EQ(f->grd1->celda(2, "SALDO"), "$ 1.150,00");
    EXPECT_EQ(f->lblSalidas->text(), "$ 50,00");
    EXPECT_EQ(f->lblSaldo->text(), "$ 1.150,00");
    f->fecDesde->setDate(QDate(2024, 6, 1));
    f->fecHasta->setDate(QDate(2024, 6, 30));
    f->cmdBuscar_Click();
    // The opening balance has to skip the same row that the running balance skipped. If only one
    // of them did, June would open 300,00 away from May's close.
    EXPECT_EQ(f->lblSaldoAnt->text(), "$ 1.150,00");
}

TEST_F(CajaChicaVentana, AltaRechazaLoQueFaltaYGuardaLoDemas)
{
    // Inserted from the highest code to the lowest, so key order and code order disagree and a
    // list sorted by key would propose the wrong account. Code 300 is inactive and must not be
    // offered.
    cuenta(300, "Inactiva", 1);
    cuenta(200, "Viáticos");
    cuenta(150, "Librería");
    frmCajaChica* f = ventana();
    // the lowest active code, whatever the keys
    EXPECT_EQ(f->cboFCuenta->Value(), "150");
    EXPECT_EQ(f->cboCuenta->count(), 2);

    struct Caso { QString importe; bool conTipo; QString mensaje; };
    // Blank text counts as zero, while letters get a message of their own. The last case has a
    // good amount, so the missing direction is what stops it.
    const QList<Caso> rechazos{
        {"0", true, "No puede ser importe CERO"},
        {"  ", true, "No puede ser importe CERO"},
        {"abc", true, "El IMPORTE no es un importe válido"},
        {"0,00", true, "No puede ser importe CERO"},
        {"5", false, "Falta definir TIPO DE MOVIMIENTO"},
    };
    for (const Caso& c : rechazos) {
        dialogos.mostrados.clear();
        alta(f, c.importe);
        // Index -1 undoes the choice made by alta().
        if (!c.conTipo) f->cboTipo->setCurrentIndex(-1);
        f->cmdOk_Click();
        EXPECT_EQ(mensajes(), QStringList{c.mensaje}) << c.importe.toStdString();
        EXPECT_TRUE(f->cmdOk->isEnabled()) << "sigue en alta";
        EXPECT_FALSE(f->grd1->isEnabled());
        // A refusal leaves the entry open with its fields, so each pass has to cancel before the
        // next can begin one.
        f->cmdCancelar_Click();
    }
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CajaChica").toInt(), 0);

    dialogos.mostrados.clear();
    alta(f, "0,50");
    EXPECT_EQ(f->cboCuenta->Value(), "150");
    f->cboCuenta->setValue("200");
    f->txtDetalle->setText("Taxi a AFIP");
    f->txtCompro->setText("45");
    f->cmdOk_Click();
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
    EXPECT_FALSE(f->cmdOk->isEnabled());
    EXPECT_TRUE(f->cmdAgregar->isEnabled() && f->grd1->isEnabled());
    // No search is run here: saving refreshes the list by itself, and the new movement of today is
    // in it.
    ASSERT_EQ(f->grd1->Rows(), 1);
    EXPECT_EQ(f->grd1->celda(0, "Cuenta"), "Viáticos");
    // A number typed as 45 is filled with zeros on the left to ten digits.
    EXPECT_EQ(valor("SELECT CC_Comprobante FROM CajaChica").toString(), "0000000045");
    EXPECT_EQ(valor("SELECT CC_Cod FROM CajaChica").toInt(), 200);
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT CC_Importe FROM CajaChica")), Moneda::desdeTexto("0,5"));

    // no account to choose
    sql("DELETE FROM Cuentas");
    // The account lists are read again after the delete and end up empty. The amount and direction
    // that follow are valid, so the check reached is the one for the account.
    f->cmdActualizarCuentas_Click();
    dialogos.mostrados.clear();
    alta(f, "5");
    f->cmdOk_Click();
    EXPECT_EQ(mensajes(), QStringList{"Falta definir CUENTA"});
    // Still the one row saved earlier: the refused entry added nothing.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CajaChica").toInt(), 1);
}

TEST_F(CajaChicaVentana, PreguntaLaFechaQueNoEsHoy)
{
    cuenta(101, "Caja");
    const QDate hoy = reloj::hoy(), ayer = hoy.addDays(-1);
    frmCajaChica* f = ventana();
    // The period takes in both possible dates, so the saved movement lies inside it whichever
    // answer is given.
    f->fecDesde->setDate(ayer);
    f->fecHasta->setDate(hoy);
    struct Caso { int respuesta; QDate guardada; };
    for (const Caso& c : {Caso{ui::vbYes, hoy}, Caso{ui::vbNo, ayer}}) {
        // Each pass starts from an empty table, so the single values read below can only come from
        // its own movement.
        sql("DELETE FROM CajaChica");
        dialogos.mostrados.clear();
        // The answer is set before the click that raises the box. Yes replaces the typed date with
        // today's, No keeps yesterday's.
        dialogos.respuestas = {c.respuesta};
        alta(f, "10");
        // It has to follow alta(), which sets today's date and would cancel the case being tried.
        f->fecMovim->setDate(ayer);
        f->cmdOk_Click();
        ASSERT_EQ(dialogos.mostrados.size(), 1);
        EXPECT_EQ(dialogos.mostrados[0].texto, "Fecha de movimiento : " + ayer.toString("dd/MM/yyyy")
                                                   + "\nIngresa fecha de hoy = SI\nNO para cambiar fecha manual");
        // The second button is the default, so accepting the box without choosing keeps the typed
        // date.
        EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
        EXPECT_EQ(valor("SELECT CC_Fecha FROM CajaChica").toDateTime().date(), c.guardada);
        // With no number typed the window stores ten zeros, whereas clsCajaChica used directly
        // stores ten blanks.
        EXPECT_EQ(valor("SELECT CC_Comprobante FROM CajaChica").toString(), "0000000000");
    }
}

TEST_F(CajaChicaVentana, OrdenPorFechaDeIngresoYCancelar)
{
    cuenta(101, "Caja");
    // Hides the fixture's alta() within this test. It takes the entry time apart from the
    // movement's date, which mov() cannot do.
    const auto alta = [&](const QDate& fecha, const QDateTime& ingreso, int importe) {
        ASSERT_TRUE(cn().ejecutar("INSERT INTO CajaChica (CC_Fecha, CC_Cod, CC_EoS, CC_Importe, CC_FechaIng) VALUES (?,?,?,?,?)",
                                  {bd::pFecha("f", fecha.startOfDay()), bd::pEntero("c", 101), bd::pEntero("e", 1),
                                   bd::pMoneda("i", Moneda::desdeEntero(importe)), bd::pFecha("g", ingreso)}));
    };
    alta(QDate(2024, 5, 2), QDateTime(QDate(2024, 5, 2), QTime(9, 0)), 1);
    alta(QDate(2024, 5, 5), QDateTime(QDate(2024, 5, 5), QTime(9, 0)), 2);
    alta(QDate(2024, 5, 1), QDateTime(QDate(2024, 5, 6), QTime(9, 0)), 4);   // typed late with an earlier date
    frmCajaChica* f = ventana();
    f->fecDesde->setDate(QDate(2024, 5, 1));
    f->fecHasta->setDate(QDate(2024, 5, 31));
    struct Caso { QRadioButton* opcion; QStringList saldos; };
    // With amounts 1, 2 and 4 each partial sum tells which rows came before. By date the late one
    // leads: 4, 4 + 1 = 5, 5 + 2 = 7. By entry time it comes last: 1, 1 + 2 = 3, 3 + 4 = 7.
    for (const Caso& c : {Caso{f->optOrden0, {"$ 4,00", "$ 5,00", "$ 7,00"}}, Caso{f->optOrden1, {"$ 1,00", "$ 3,00", "$ 7,00"}}}) {
        c.opcion->click();
        f->cmdBuscar_Click();
        QStringList saldos;
        for (int r = 0; r < f->grd1->Rows(); ++r) saldos << f->grd1->celda(r, "SALDO");
        EXPECT_EQ(saldos, c.saldos);
    }
    // what was typed is dropped: the current row shows again
    f->cmdAgregar_Click();
    f->mskImporte->setText("99");
    f->txtDetalle->setText("no va");
    f->cmdCancelar_Click();
    // The last search was by entry time, so the current row is the movement of 4,00. It has no
    // detail, which shows as empty text.
    EXPECT_EQ(f->mskImporte->text(), "$4,00");
    EXPECT_EQ(f->txtDetalle->text(), "");
    EXPECT_TRUE(f->cmdAgregar->isEnabled() && f->grd1->isEnabled() && !f->cmdOk->isEnabled());
}

// Static functions only, so this needs neither the window nor the database.
TEST(PuroCajaChicaVentana, ImporteYComprobante)
{
    struct Caso { const char* texto; bool ok; const char* valor; };
    // The currency sign and thousands dots are dropped, and parentheses mean a negative amount.
    // Unreadable and empty texts both give zero with ok false, so callers must look at ok to tell
    // them from a typed 0.
    for (const Caso& c : {Caso{"1234,5", true, "1234,5"}, Caso{"$1.234,50", true, "1234,5"}, Caso{"($1,00)", true, "-1"},
                          Caso{"-2", true, "-2"}, Caso{"abc", false, "0"}, Caso{"", false, "0"}}) {
        bool ok = false;
        EXPECT_EQ(frmCajaChica::LeerImporte(c.texto, &ok), Moneda::desdeTexto(c.valor)) << c.texto;
        EXPECT_EQ(ok, c.ok) << c.texto;
    }
    EXPECT_EQ(frmCajaChica::FormatoImporte(Moneda::desdeTexto("-1234,5")), "($1.234,50)");
    EXPECT_EQ(frmCajaChica::FormatoComprobante("123"), "0000000123");
    // Only a number made of digits is filled with zeros; a text with other characters passes
    // unchanged.
    EXPECT_EQ(frmCajaChica::FormatoComprobante("A-12"), "A-12");
}

// Before any search the balances name no date; a new movement's amount, clicked into as it
// shows 0,00 and typed as 12345,67, is stored as 12.345,67.
TEST_F(CajaChicaVentana, ImporteTecleadoTrasUnClicSeGuardaComoSeTecleo)
{
    cuenta(150, "Librería");
    frmCajaChica* f = ventana();
    EXPECT_EQ(f->Label1_3->text(), "Saldo anterior:");
    EXPECT_EQ(f->Label1_4->text(), "Saldo:");
    QWidget* ventana = f->marco()->window();
    // Qt gives keyboard focus only within the active window. Without these two lines the focus
    // check further down would not hold and the field would not react as it does to a user.
    ventana->activateWindow();
    QApplication::setActiveWindow(ventana);
    f->cmdAgregar->click();
    QCoreApplication::processEvents();
    f->fecMovim->setDate(reloj::hoy());
    f->cboTipo->setValue("2");
    ASSERT_EQ(f->mskImporte->text(), "0");
    // at the box's left, away from the amount it shows at its right
    prueba::ClicDeMano(f->mskImporte, 3);
    ASSERT_EQ(QApplication::focusWidget(), f->mskImporte);
    // Gaining the focus rewrites 0 as 0,00 and selects it all, so the first key replaces it.
    // Without the selection the digits would be mixed into the zeros.
    EXPECT_EQ(f->mskImporte->text(), "0,00");
    EXPECT_EQ(f->mskImporte->selectedText(), "0,00");
    QTest::keyClicks(f->mskImporte, "12345,67");
    EXPECT_EQ(f->mskImporte->text(), "12345,67");
    f->txtDetalle->setText("Resmas y toner");
    dialogos.mostrados.clear();
    f->cmdOk->click();
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
    // Compared in cents, 12345,67 being 1.234.567 of them, so a decimal comma lost or moved on the
    // way would show.
    EXPECT_EQ(Moneda::desdeVariant(valor("SELECT CC_Importe FROM CajaChica WHERE CC_EoS = 2")), Moneda::desdeCentavos(1234567));
}
