/*
 * These tests open the correction window on a stored receipt, type into its widgets, press
 * Modificar and then compare the message boxes and the Pagos row with what is expected. A fixture
 * supplies the companies, the receipt and the window. The cases cover a plain correction, deletion
 * through a zero or blank amount, refused input, numbers already taken, and rows another
 * workstation changed or deleted in the meantime. The test of the number lock leaves the window
 * out and drives clsPagos from a second thread while another connection holds an open transaction.
 */
#include "catalogs/puestos_concurrentes.h"
#include "collections/frmModiCob.h"
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/grilla.h"
#include "shell/globales.h"
#include "collections/clsPagos.h"
#include "shell/clsNegocios.h"
#include <future>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace prueba;

// Everything pago() does not take as an argument is fixed, so the literals in the tests (number
// 700, customer 55, company 2, amount 150, discount 5, batch 4) come from its INSERT. Changing one
// there means changing the expectations that quote it.
class CorreccionCobranza : public VentanaPrueba {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the INSERT below already goes through the database
        // connection.
        VentanaPrueba::SetUp();
        // Two companies exist so that a receipt of company 2 can also be moved to company 1.
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Uno'), (2, 'Dos')");
    }
    // Inserts receipt 700 straight into the table, past the checks of the entry windows, and
    // returns its key. The receipt date is 10 April and the payment date 9 April, one day earlier,
    // so the two dates can be told apart in the checks.
    int pago(const QString& tipo, int fpago, int valores = 0)
    {
        sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, Pag_FechaPago,"
            " Pag_Empresa, Pag_Valores, Pag_NRE, Pag_Lote) VALUES ("
            + bd::Fecha(QDate(2024, 4, 10)) + ", 55, 700, " + bd::Texto(tipo) + ", 150, 5, " + QString::number(fpago) + ", "
            + bd::Fecha(QDate(2024, 4, 9)) + ", 2, " + QString::number(valores) + ", 31, 4)");
        // The highest key is the row just inserted as long as nothing else inserts into Pagos in
        // between, so call this before other rows are added.
        return valor("SELECT max(Pag_Id) FROM Pagos").toInt();
    }
    // The receipt's key travels to the window as its text tag. The cast makes sure that what was
    // opened really is a frmModiCob before a test touches its fields.
    frmModiCob* abrirModi(int id)
    {
        auto* f = requerir(dynamic_cast<frmModiCob*>(ui::MostrarConTag("frmModiCob", QString::number(id))), "frmModiCob");
        return f;
    }
};

// Changes three fields (number, amount, payment form) and then checks both those and fields left
// alone, so a save that blanked or reset an untouched column would fail here.
TEST_F(CorreccionCobranza, LaCorreccionReescribeLoEditadoYConservaElResto)
{
    const int id = pago("A", 1);
    frmModiCob* f = abrirModi(id);
    EXPECT_EQ(f->Caption(), "Modificación de Cobranza");
    EXPECT_EQ(f->txtRecibo->text(), "700");
    EXPECT_EQ(f->cboEmpresa->Value(), "2");
    // The payment form is also the index of its button: the row was stored with form 1, so button
    // 1 must be checked, and clicking button 4 later must store 4.
    EXPECT_TRUE(f->optFPago[1]->isChecked());
    EXPECT_EQ(f->fecPago->date(), QDate(2024, 4, 9));
    f->txtRecibo->setText("701");
    // Typed with a point for thousands and a comma for decimals: 1.200,25 is 1200.25, which is the
    // 120025 cents expected from the row.
    f->mskImporte->setText("1.200,25");
    f->optFPago[4]->click();
    dialogos.limpiar();
    f->cmdModificar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pago modificado"});
    bd::RS rs = cn().consultar("SELECT * FROM Pagos WHERE Pag_Id = " + QString::number(id));
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    EXPECT_EQ(rs->campo("Pag_Recibo").entero(), 701);
    EXPECT_EQ(rs->campo("Pag_Importe").moneda(), Moneda::desdeCentavos(120025));
    EXPECT_EQ(rs->campo("Pag_Descuento").moneda(), Moneda::desdeEntero(5));
    EXPECT_EQ(rs->campo("Pag_FPago").entero(), 4);
    EXPECT_EQ(rs->campo("Pag_Cliente").entero(), 55);
    EXPECT_EQ(rs->campo("Pag_NRE").entero(), 31);
    EXPECT_EQ(rs->campo("Pag_Lote").entero(), 4);
    // Deferred deletes are only carried out when asked for or when an event loop runs, and the
    // test has none running here. Without this line the closed window could still be found by the
    // next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::Instancia("frmModiCob"), nullptr);
}

// A receipt another workstation deleted after the window opened: Modificar says so in one box,
// writes nothing and keeps what was typed; a zero amount (its delete) says so too.
TEST_F(CorreccionCobranza, UnReciboQueOtroPuestoBorroNoSeDaPorModificado)
{
    const int id = pago("A", 1);
    frmModiCob* f = abrirModi(id);
    f->mskImporte->setText("1.200,25");
    // The row goes after the window has loaded it, so the window still holds a key that no longer
    // matches anything.
    sql("DELETE FROM Pagos WHERE Pag_Id = " + QString::number(id));
    dialogos.limpiar();
    f->cmdModificar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"El registro que modificaba ya no existe: otro puesto lo borró. No se grabó el cambio."});
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos").toInt(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::Instancia("frmModiCob"), f) << "the window stays with what was typed";
    EXPECT_EQ(f->mskImporte->text(), "1.200,25");

    // Same window and same missing row, now by the deletion path: the question is still asked, and
    // only after the Yes does the missing row come to light.
    f->mskImporte->setText("0");
    dialogos.limpiar();
    // The answer has to be queued before the click, because the question is raised while the click
    // is being handled.
    dialogos.respuestas = {ui::vbYes};
    f->cmdModificar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList({"Esta seguro de dar de baja el recibo ?",
                                                "El registro que quería borrar ya no existe: otro puesto lo borró antes."}));
}

// One receipt goes through three steps in order: deletion declined, amount corrected with a blank
// number, and deletion accepted. Each step relies on the row the previous one left.
TEST_F(CorreccionCobranza, BajaConImporteCeroYControles)
{
    const int id = pago("F", 11);   // a debit form, which has no button
    // Set before the window opens, since the box is expected to be hidden as soon as it is shown.
    IdUsuario = 5;                  // the book box hidden
    frmModiCob* f = abrirModi(id);
    EXPECT_TRUE(f->chkNegro->isHidden());
    f->mskImporte->setText("0");
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbNo);
    f->cmdModificar->click();
    EXPECT_EQ(dialogos.mensajes(), (QStringList{"Esta seguro de dar de baja el recibo ?", "No se da de baja el pago"}));
    EXPECT_EQ(valor("SELECT count(*) FROM Pagos").toInt(), 1);
    // Declining leaves the window open, and the next step goes on using this same pointer.
    ASSERT_EQ(ui::Instancia("frmModiCob"), f);

    // blank number with a form that needs none, the form and the book kept
    f->txtRecibo->clear();
    f->mskImporte->setText("80");
    dialogos.limpiar();
    f->cmdModificar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pago modificado"});
    // No button stands for form 11, so none is checked; the save must keep the stored 11 instead
    // of taking the lack of a choice as a new value.
    EXPECT_EQ(valor("SELECT Pag_FPago FROM Pagos").toInt(), 11);
    // A blank number is stored as 0, replacing the 700.
    EXPECT_EQ(valor("SELECT Pag_Recibo FROM Pagos").toInt(), 0);
    EXPECT_EQ(valor("SELECT Pag_Tipo FROM Pagos").toString().toUpper(), "F");

    // the window closed itself; it is gone by the time the user opens it again
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f = abrirModi(id);
    // An empty amount counts as zero: it leads to the deletion just as the typed 0 did above.
    f->mskImporte->setText("");
    dialogos.limpiar();
    dialogos.respuestas.push_back(ui::vbYes);
    f->cmdModificar->click();
    EXPECT_EQ(dialogos.ultimo(), "Pago dado de baja correctamente");
    EXPECT_EQ(valor("SELECT count(*) FROM Pagos").toInt(), 0);
}

// Each case is wrong in one respect only, so the single message expected shows which check stopped
// it. The receipt has payment form 0, for which a number is required, unlike form 11 in the test
// above.
TEST_F(CorreccionCobranza, EntradasRechazadas)
{
    const int id = pago("A", 0);
    // The second amount has two decimal commas and the third a group of two digits after the
    // thousands point. The last case has a valid number and amount but a payment date one day
    // after the receipt date.
    struct { const char* recibo; const char* importe; int diasPago; QString mensaje; } casos[] = {
        {"", "10", 0, "El NRO DE RECIBO no puede estar en blanco"},
        {"7", "1,2,3", 0, "El IMPORTE PAGADO no es un importe válido"},
        {"7", "1.50,00", 0, "El IMPORTE PAGADO no es un importe válido"},
        {"7", "10", 1, "Fechas incorrectas"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        frmModiCob* f = abrirModi(id);
        f->txtRecibo->setText(c.recibo);
        f->mskImporte->setText(c.importe);
        // The payment date is set relative to the receipt date, 10 April: 0 days gives the same
        // day, which passes, and 1 day gives 11 April, which is refused.
        f->fecPago->setDate(f->fecRecibo->date().addDays(c.diasPago));
        dialogos.limpiar();
        f->cmdModificar->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{c.mensaje});
        EXPECT_EQ(valor("SELECT Pag_Recibo FROM Pagos").toInt(), 700);
        // A refusal leaves the window open, so it is closed by hand, and its deferred delete run,
        // before the next case opens another.
        f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // a key that names no receipt
    dialogos.limpiar();
    // Only one receipt exists, so its key plus 100 matches none. The window still opens, but with
    // Modificar disabled so that nothing can be saved from it.
    frmModiCob* f = abrirModi(id + 100);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Ese recibo no existe"});
    EXPECT_FALSE(f->cmdModificar->isEnabled());
}

// A booked receipt renumbered, or moved to another company, onto a number that company's book
// already holds (booked or pending) is refused as the entry windows refuse it; another
// company's or the other book's number is no obstacle.
TEST_F(CorreccionCobranza, RenumerarSobreUnNumeroCargadoSeRehusa)
{
    const int id = pago("A", 1);   // 700 of company 2
    // Adds a booked receipt whose customer and date differ from call to call. The refusal message
    // quotes both, so the test can tell which row was found to be the obstacle.
    auto otro = [&](int recibo, int empresa, const char* tipo, const QDate& dia, int cliente) {
        sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, Pag_FechaPago,"
            " Pag_Empresa, Pag_Valores, Pag_NRE, Pag_Lote) VALUES (" + bd::Fecha(dia) + ", " + QString::number(cliente) + ", "
            + QString::number(recibo) + ", " + bd::Texto(tipo) + ", 1250.40, 0, 1, " + bd::Fecha(dia) + ", " + QString::number(empresa)
            + ", 0, 0, 0)");
    };
    otro(701, 2, "A", QDate(2024, 3, 15), 88);
    otro(700, 1, "A", QDate(2024, 3, 20), 91);
    otro(702, 1, "A", QDate(2024, 3, 21), 92);
    otro(703, 2, "F", QDate(2024, 3, 22), 93);
    // This one is pending rather than booked: number 704 of company 2 appears only in
    // PagosPendientes, so a search of Pagos alone would miss it.
    sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_FechaRec, PagP_FechaPag, PagP_Dto, PagP_Importe,"
        " PagP_FPago, PagP_Empresa, PagP_Valores, PagP_Ok, PagP_Auto) VALUES (94, 704, 0, " + bd::Fecha(QDate(2024, 4, 12)) + ", "
        + bd::Fecha(QDate(2024, 4, 12)) + ", 0, 310.15, 1, 2, 0, 0, 0)");
    struct Caso { const char* que; const char* recibo; const char* empresa; const char* cliente; const char* fecha; };
    // In the second case the number stays 700 and only the company changes, from 2 to 1, where
    // customer 91 already has a 700. A check made only when the number is edited would let it
    // through.
    const Caso rehusados[] = {
        {"booked in its company", "701", "2", "88", "15/03/2024"},
        {"moved to a company that holds its number", "700", "1", "91", "20/03/2024"},
        {"pending in the daily batch", "704", "2", "94", "12/04/2024"},
    };
    for (const Caso& c : rehusados) {
        SCOPED_TRACE(c.que);
        frmModiCob* f = abrirModi(id);
        f->txtRecibo->setText(c.recibo);
        f->cboEmpresa->setValue(c.empresa);
        f->mskImporte->setText("1.200,25");
        dialogos.limpiar();
        f->cmdModificar->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{QString::fromUtf8("Ese NUMERO DE RECIBO está cargado. \r\n\r\nCliente: ") + c.cliente
                                                   + "\r\nFecha: " + c.fecha});
        // Number and company are both read back, since either one could have been written before
        // the refusal.
        EXPECT_EQ(valor("SELECT Pag_Recibo FROM Pagos WHERE Pag_Id = " + QString::number(id)).toInt(), 700);
        EXPECT_EQ(valor("SELECT Pag_Empresa FROM Pagos WHERE Pag_Id = " + QString::number(id)).toInt(), 2);
        EXPECT_EQ(f->mskImporte->text(), "1.200,25") << "what was typed stays";
        EXPECT_TRUE(f->Unload());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // 702 is company 1's and 703 the other book's: 703 is free for company 2's official book
    frmModiCob* f = abrirModi(id);
    f->txtRecibo->setText("703");
    dialogos.limpiar();
    f->cmdModificar->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pago modificado"});
    EXPECT_EQ(valor("SELECT Pag_Recibo FROM Pagos WHERE Pag_Id = " + QString::number(id)).toInt(), 703);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Another workstation books 705 for company 2 while this one renumbers receipt 700 onto 705:
// the renumbering waits for the company's receipt lock and then sees 705 booked.
TEST_F(CorreccionCobranza, RenumerarMientrasOtroPuestoCargaElNumero)
{
    const int id = pago("A", 1);
    bd::Conexion otroPuesto(CadenaConexion);
    ASSERT_TRUE(otroPuesto.abrir() && otroPuesto.iniciarTransaccion());
    // The insert is not committed yet, so 705 is not visible to the renumbering when it starts;
    // only a check made after this transaction ends can find it.
    ASSERT_TRUE(otroPuesto.ejecutar("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, "
                                    "Pag_FechaPago, Pag_Empresa, Pag_Valores, Pag_NRE, Pag_Lote) VALUES ("
                                    + bd::Fecha(QDate(2024, 4, 11)) + ", 77, 705, 'A', 980.35, 0, 1, " + bd::Fecha(QDate(2024, 4, 11))
                                    + ", 2, 0, 0, 0)"));
    // Takes the lock on company 2's numbers inside the open transaction, which keeps it until the
    // commit below.
    ASSERT_TRUE(clsNegocios::BloquearNumeros(otroPuesto, 2));
    // Runs on its own thread because the call is expected to block until this thread commits. It
    // uses clsPagos directly, as Qt widgets may only be used from the main thread.
    std::future<std::pair<bool, bool>> fut = std::async(std::launch::async, [&] {
        clsPagos p;
        p.getPago("Pag_Id = " + QString::number(id), "");
        p.Recibo = 705;
        bool duplicado = false;
        // The flag separates a refusal for a taken number from other failures, so both results go
        // back to the main thread.
        const bool hecho = p.updatePagoRecibo(true, &duplicado);
        return std::make_pair(hecho, duplicado);
    });
    // the other workstation commits only once the renumbering waits for it
    EXPECT_TRUE(prueba::otroPuestoEspera(cn())) << "the renumbering did not wait for the other workstation";
    ASSERT_TRUE(otroPuesto.confirmar([] { return bd::sinClave(); }));
    const auto [hecho, duplicado] = fut.get();
    EXPECT_FALSE(hecho);
    EXPECT_TRUE(duplicado);
    // Just the other workstation's 705 is there, and the next check shows that this receipt kept
    // its 700.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Recibo = 705").toInt(), 1);
    EXPECT_EQ(valor("SELECT Pag_Recibo FROM Pagos WHERE Pag_Id = " + QString::number(id)).toInt(), 700);
}

// Another workstation changes receipt 700 while it is open here (moves it to customer 10 as a
// customer code change does, or its company, payment date, discount or batch); here only the
// amount is corrected: only the amount is written, and a correction of the amount made there
// meanwhile gives way to this one (the last writer wins for what this user changed).
TEST_F(CorreccionCobranza, SoloElImporteCorregidoSeEscribeSobreLoQueOtroPuestoGrabo)
{
    sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (3, 'Tres')");
    struct Caso {
        const char* nombre;
        // The text goes unchanged into the SET part of an UPDATE, so one case can alter several
        // columns.
        QString otro;        // the other workstation's change, after the window showed the receipt
        const char* queda;   // Cliente|Empresa|FechaPago|Descuento|Lote|Importe afterwards
    };
    // Read each expected row against the untouched 55|2|2024-04-09|5.00|4: the second case turns
    // company 2 into 3 and batch 4 into 9, and the rest stays. The amount is always the one typed
    // here, even in the last case, where 999.99 was stored in between.
    const Caso casos[] = {
        {"otro cliente", "Pag_Cliente = 10", "10|2|2024-04-09|5.00|4|1452000.50"},
        {"otra empresa y lote", "Pag_Empresa = 3, Pag_Lote = 9", "55|3|2024-04-09|5.00|9|1452000.50"},
        {"fecha de pago y descuento", "Pag_FechaPago = " + bd::Fecha(QDate(2024, 4, 2)) + ", Pag_Descuento = -12.75",
         "55|2|2024-04-02|-12.75|4|1452000.50"},
        {"el importe también", "Pag_Importe = 999.99", "55|2|2024-04-09|5.00|4|1452000.50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Leaves the new receipt as the only row, free of the previous case's changes.
        sql("DELETE FROM Pagos");
        const int id = pago("A", 1);
        frmModiCob* f = abrirModi(id);
        ASSERT_EQ(f->mskImporte->text(), "150,00");
        // Runs after the window has read the receipt, so its fields now hold values older than the
        // row. Writing them all back would undo this change.
        sql("UPDATE Pagos SET " + c.otro + " WHERE Pag_Id = " + QString::number(id));
        f->mskImporte->setText("1.452.000,50");
        dialogos.limpiar();
        f->cmdModificar->click();
        EXPECT_EQ(dialogos.mensajes(), QStringList{"Pago modificado"});
        bd::RS rs = cn().consultar("SELECT * FROM Pagos WHERE Pag_Id = " + QString::number(id));
        ASSERT_TRUE(rs && rs->RecordCount() == 1);
        // Joins the six columns into one text, so a mismatch shows the whole row at once. The
        // decimal comma is turned into a point to match the expected text, as in 5.00.
        const QString queda = QString::number(rs->campo("Pag_Cliente").entero()) + "|" + QString::number(rs->campo("Pag_Empresa").entero())
            + "|" + rs->campo("Pag_FechaPago").fechaHora().date().toString(Qt::ISODate) + "|"
            + rs->campo("Pag_Descuento").moneda().formato(2, false).replace(',', '.') + "|"
            + QString::number(rs->campo("Pag_Lote").entero()) + "|" + rs->campo("Pag_Importe").moneda().formato(2, false).replace(',', '.');
        EXPECT_EQ(queda, QString(c.queda));
        EXPECT_EQ(rs->campo("Pag_Recibo").entero(), 700);
        EXPECT_EQ(rs->campo("Pag_Fecha").fechaHora().date(), QDate(2024, 4, 10));
        cerrarVentanas();
    }
}
