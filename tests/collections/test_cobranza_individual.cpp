/*
 * Types single receipts into the customer collection window and checks the boxes shown, the
 * payment stored in Pagos and what the window keeps or clears afterwards. A test finds the
 * customer first, by typing the code or by opening the window with it as Tag, and that brings the
 * name, company and balance. It then fills in the receipt and clicks cmdAplicar. Since finding the
 * customer changes the company, tests that need another one set it after that step. Reading and
 * formatting of amounts is checked apart, without a window or a database.
 */
#include "collections/frmCobranza.h"
#include "common/bloqueoretenido.h"
#include "common/ventanaprueba.h"
#include "common/versionnueva.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "platform/ui/grilla.h"
#include "shell/ClaseDatos.h"
#include "shell/globales.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace prueba;

namespace test_cobranza_individual {
const QString CRLF = "\r\n";
} // namespace test_cobranza_individual

using namespace test_cobranza_individual;

class CobranzaIndividual : public VentanaPrueba {
protected:
    // The two customers differ in what the window must pick up from them: 7 belongs to company 2
    // and has Cli_Negro 0, 8 belongs to company 1 and has Cli_Negro 1. The window opens on company
    // 1, so finding customer 7 visibly moves the company.
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        IdUsuario = 1;
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Uno'), (2, 'Dos'), (4, 'Cuatro')");
        clienteNuevo(7, "Siete SA", 2, 0);
        clienteNuevo(8, "Ocho SRL", 1, 1);
    }
    // Stores the same text in Cli_Nombre and Cli_FacNombre, so these tests do not tell which of
    // the two the window shows. The remaining columns get fixed values.
    void clienteNuevo(int cod, const QString& nombre, int empresa, int negro)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Empresa, Cli_Estado, Cli_Prov, Cli_Imputacion, Cli_CondiPago,"
            " Cli_TipoIva, Cli_FacProv, Cli_Tarjeta, Cli_Vendedor, Cli_Zona, Cli_Version, Cli_UserAlta, Cli_UserModi, Cli_Despacho,"
            " Cli_Etiqueta, Cli_Negro, Cli_Saldo) VALUES (" + QString::number(cod) + ", " + bd::Texto(nombre) + ", " + bd::Texto(nombre)
            + ", " + QString::number(empresa) + ", 1, 1, 10, 1, 1, 1, 0, 4, 0, 0, 1, 1, 0, 0, " + QString::number(negro) + ", 0)");
    }

    // Puts an already booked payment of 10 straight into the table, with the same day for both
    // dates. By default it belongs to customer 9, whom SetUp does not create: such rows are there
    // to occupy receipt numbers.
    void pago(int empresa, const QString& tipo, int recibo, const QDate& fecha, int cliente = 9)
    {
        sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, Pag_FechaPago,"
            " Pag_Empresa, Pag_Valores, Pag_Lote) VALUES ("
            + bd::Fecha(fecha) + ", " + QString::number(cliente) + ", " + QString::number(recibo) + ", " + bd::Texto(tipo) + ", 10, 0, 0, "
            + bd::Fecha(fecha) + ", " + QString::number(empresa) + ", 0, 0)");
    }
    int pagos() { return valor("SELECT count(*) FROM Pagos").toInt(); }

    // Boxes recorded while the window was opening are dropped, so a test sees just those its own
    // steps cause.
    frmCobranza* abrirCobranza()
    {
        auto* f = requerir(dynamic_cast<frmCobranza*>(abrir("frmCobranza")), "frmCobranza");
        dialogos.limpiar();
        return f;
    }
    // The customer typed and the box left.
    void cliente(frmCobranza* f, int cod)
    {
        f->txtCodigo->setText(QString::number(cod));
        // setText does not emit editingFinished, which a QLineEdit sends on Enter or on losing the
        // focus. It is emitted by hand so that the customer is looked up as if the box had been
        // left.
        emit f->txtCodigo->editingFinished();
    }
    // Clears the recorded boxes first, so that mensajes() afterwards holds the outcome of this
    // click alone.
    void aplicar(frmCobranza* f)
    {
        dialogos.limpiar();
        f->cmdAplicar->click();
    }
};

// Saves one complete receipt, compares every field typed with its column and then checks which
// fields the window clears for the next one.
TEST_F(CobranzaIndividual, UnReciboSeGuardaConSusDatosYLaVentanaQuedaParaElSiguiente)
{
    frmCobranza* f = abrirCobranza();
    EXPECT_EQ(f->Caption(), "Cobranza de Clientes");
    EXPECT_EQ(f->cboEmpresa->Value(), "1");
    cliente(f, 7);
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    EXPECT_EQ(f->lblNombre->text(), "Siete SA");
    // Finding the customer moved the company from 1 to the customer's own, 2.
    EXPECT_EQ(f->cboEmpresa->Value(), "2");
    EXPECT_FALSE(f->chkNegro->isChecked());

    // Set back after the lookup, so the company stored below shows that the window's choice is
    // booked and not the customer's company.
    f->cboEmpresa->setValue("1");
    f->txtRecibo->setText("15");
    f->mskDescuento->setText("10,5");
    f->mskImporte->setText("$1.234,50");
    // The index of the option is the value stored in Pag_FPago.
    f->optFPago[1]->click();
    f->fecRecibo->setDate(QDate(2024, 3, 5));
    // A payment one day before its receipt is accepted; the table of checks further down has the
    // opposite case, which is refused.
    f->fecPago->setDate(QDate(2024, 3, 4));
    aplicar(f);
    ASSERT_EQ(dialogos.mensajes(), QStringList{"Pago guardado"});
    EXPECT_EQ(dialogos.mostrados[0].estilo, ui::vbInformation);

    bd::RS rs = cn().consultar("SELECT * FROM Pagos");
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    EXPECT_EQ(rs->campo("Pag_Cliente").entero(), 7);
    EXPECT_EQ(rs->campo("Pag_Recibo").entero(), 15);
    EXPECT_EQ(rs->campo("Pag_Tipo").texto(), "A");
    EXPECT_EQ(rs->campo("Pag_Importe").moneda(), Moneda::desdeCentavos(123450));
    EXPECT_EQ(rs->campo("Pag_Descuento").moneda(), Moneda::desdeCentavos(1050));
    EXPECT_EQ(rs->campo("Pag_FPago").entero(), 1);
    EXPECT_EQ(rs->campo("Pag_Empresa").entero(), 1);
    EXPECT_EQ(rs->campo("Pag_Fecha").fecha(), QDate(2024, 3, 5));
    EXPECT_EQ(rs->campo("Pag_FechaPago").fecha(), QDate(2024, 3, 4));
    // A receipt typed here has no group of instruments, so Pag_Valores is 0.
    EXPECT_EQ(rs->campo("Pag_Valores").entero(), 0);

    // the customer stays, the receipt's fields are cleared
    EXPECT_EQ(f->txtCodigo->text(), "7");
    EXPECT_EQ(f->lblNombre->text(), "Siete SA");
    EXPECT_TRUE(f->txtRecibo->text().isEmpty());
    EXPECT_EQ(f->mskImporte->text(), "0");
    EXPECT_TRUE(f->optFPago[0]->isChecked());
    EXPECT_EQ(f->lblSaldo->text(), "$ 0,00");
}

TEST_F(CobranzaIndividual, UnNumeroYaCargadoSeRechazaSoloEnSuLibroYEmpresa)
{
    // Today as reloj gives it, so the date quoted in the refusal is compared with the one seeded.
    const QDate hoy = reloj::hoy();
    // Four booked numbers, of which 20 alone clashes with a receipt of company 1 in book A: 21 is
    // in company 2, 22 in book F, and 3 is dated 1 July 2005.
    pago(1, "A", 20, hoy);
    pago(2, "A", 21, hoy);
    pago(1, "F", 22, hoy);
    pago(1, "a", 3, QDate(2005, 7, 1));
    frmCobranza* f = abrirCobranza();
    cliente(f, 7);
    f->cboEmpresa->setValue("1");
    f->txtRecibo->setText("20");
    f->mskImporte->setText("100");
    aplicar(f);
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    // The box names the customer and date of the payment that holds the number, not those of the
    // receipt being typed.
    EXPECT_EQ(dialogos.ultimo(), "Ese NUMERO DE RECIBO está cargado. " + CRLF + CRLF + "Cliente: 9" + CRLF + "Fecha: " + hoy.toString("dd/MM/yyyy"));
    EXPECT_EQ(pagos(), 4);
    // The refused receipt stays in the boxes, so the user can correct just the number.
    EXPECT_EQ(f->txtRecibo->text(), "20");
    EXPECT_EQ(f->mskImporte->text(), "100");

    // another company's number, the other book's, one of before July 2005: none is a duplicate
    for (int n : {21, 22, 3}) {
        // The receipt is typed again in every round, because a save clears its number and amount.
        f->cboEmpresa->setValue("1");
        f->txtRecibo->setText(QString::number(n));
        f->mskImporte->setText("100");
        aplicar(f);
        EXPECT_EQ(dialogos.ultimo(), "Pago guardado") << n;
    }
    // The four seeded payments plus the three just saved.
    EXPECT_EQ(pagos(), 7);
    // a card payment is never checked
    f->cboEmpresa->setValue("1");
    f->txtRecibo->setText("20");
    f->mskImporte->setText("100");
    // The same number 20 in the same company was refused at the start of the test; with this form
    // of payment it is saved.
    f->optFPago[3]->click();
    aplicar(f);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pago guardado"});
}

// A number pending in the daily batch is as taken as a booked one, in the official account of
// its company only.
TEST_F(CobranzaIndividual, UnNumeroPendienteEnElLoteDiarioSeRechaza)
{
    // Both pending receipts are of company 1 and customer 8. They differ in PagP_Presup, 0 for
    // 8842 and 1 for 8843, and that is what makes the first number taken and the second free.
    sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_FechaRec, PagP_Dto, PagP_Importe, PagP_FPago, "
        "PagP_Empresa, PagP_Valores, PagP_Ok, PagP_Auto) VALUES (8, 8842, 0, '2026-11-25 00:00:00', 0, 1452000, 0, 1, 900, 0, 0), "
        "(8, 8843, 1, '2026-11-25 00:00:00', 0, 22000, 0, 1, 901, 0, 0)");
    frmCobranza* f = abrirCobranza();
    cliente(f, 7);
    struct Caso { int empresa; int numero; QString dice; };
    const Caso casos[] = {
        {1, 8842, "Ese NUMERO DE RECIBO está cargado. " + CRLF + CRLF + "Cliente: 8" + CRLF + "Fecha: 25/11/2026"},
        {1, 8843, "Pago guardado"},   // pending in the non-fiscal account
        {4, 8842, "Pago guardado"},   // another company
    };
    for (const Caso& c : casos) {
        f->cboEmpresa->setValue(QString::number(c.empresa));
        f->txtRecibo->setText(QString::number(c.numero));
        f->mskImporte->setText("1500000,25");
        aplicar(f);
        EXPECT_EQ(dialogos.mensajes(), QStringList{c.dice}) << c.empresa << " " << c.numero;
    }
    // Of the two attempts with 8842, the one in company 1 was refused and the one in company 4 was
    // booked, so a single payment has that number.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Recibo = 8842").toInt(), 1);
    EXPECT_EQ(valor("SELECT Pag_Empresa FROM Pagos WHERE Pag_Recibo = 8842").toInt(), 4);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Recibo = 8843 AND Pag_Empresa = 1 AND Pag_Tipo = 'A'").toInt(), 1);
}

TEST_F(CobranzaIndividual, ControlesAntesDeGuardar)
{
    // One row per attempt. respuestas are the answers queued for the questions, mensajes the boxes
    // expected in order, guardados the number of payments left in the table and reciboGuardado the
    // number stored when there is one.
    struct Caso {
        const char* nombre;
        QString codigo;
        QString empresa;
        QString recibo;
        QString importe;
        int forma;
        int diasPago;         // fecPago after fecRecibo
        QList<int> respuestas;
        QStringList mensajes;
        int guardados;
        int reciboGuardado;
    };
    const QString pregunta = "El NUMERO DE RECIBO es correcto ?";
    // A blank number depends on company and form: refused in company 1, saved as 0 with form 6,
    // and asked about in company 2. "($5,00)" and "-5" are both negative amounts and lead to the
    // same question. "1.50,00" is refused because a point must be followed by three digits to
    // group thousands.
    const QList<Caso> casos = {
        {"cliente inexistente", "999", "1", "5", "10", 0, 0, {}, {"Ese cliente no existe"}, 0, 0},
        {"sin cliente", "", "1", "5", "10", 0, 0, {}, {"Ingrese el código del CLIENTE"}, 0, 0},
        {"número en blanco, empresa 1", "7", "1", "", "10", 0, 0, {}, {"El NRO DE RECIBO no puede estar en blanco"}, 0, 0},
        {"número en blanco, Rapipago", "7", "1", "", "10", 6, 0, {}, {"Pago guardado"}, 1, 0},
        {"número en blanco, empresa 2", "7", "2", "", "10", 0, 0, {ui::vbYes}, {pregunta, "Pago guardado"}, 1, 0},
        {"número en blanco, empresa 2, no", "7", "2", "", "10", 0, 0, {ui::vbNo}, {pregunta}, 0, 0},
        {"número 1 sin años anteriores", "7", "1", "1", "10", 0, 0, {}, {"Pago guardado"}, 1, 1},
        {"número ilegible", "7", "1", "12a", "10", 0, 0, {}, {"El NRO DE RECIBO debe ser un número entero"}, 0, 0},
        {"importe cero", "7", "1", "5", "0,00", 0, 0, {}, {"IMPORTE PAGADO no puede ser cero"}, 0, 0},
        {"importe ilegible", "7", "1", "5", "12,3,4", 0, 0, {}, {"El IMPORTE PAGADO no es un importe válido"}, 0, 0},
        {"puntos que no agrupan miles", "7", "1", "5", "1.50,00", 0, 0, {}, {"El IMPORTE PAGADO no es un importe válido"}, 0, 0},
        {"importe negativo, no", "7", "1", "5", "($5,00)", 0, 0, {ui::vbNo},
         {"El IMPORTE del pago es negativo." + CRLF + CRLF + "Es correcto ?"}, 0, 0},
        {"importe negativo, sí", "7", "1", "5", "-5", 0, 0, {ui::vbYes},
         {"El IMPORTE del pago es negativo." + CRLF + CRLF + "Es correcto ?", "Pago guardado"}, 1, 5},
        {"pago un día después", "7", "1", "5", "10", 0, 1, {}, {"Fechas incorrectas"}, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts with no payments, so a low number such as 1 has no earlier years to be
        // compared with and is saved without a question.
        sql("DELETE FROM Pagos");
        frmCobranza* f = abrirCobranza();
        // An unknown code already shows a box when it is looked up; that one is cleared before the
        // click, so the message expected is that of the save itself. The blank code is set without
        // leaving the box.
        if (!c.codigo.isEmpty()) cliente(f, c.codigo.toInt());
        else f->txtCodigo->clear();
        // Set after the customer, because the lookup puts the customer's own company here.
        f->cboEmpresa->setValue(c.empresa);
        f->txtRecibo->setText(c.recibo);
        f->mskImporte->setText(c.importe);
        f->optFPago[c.forma]->click();
        f->fecRecibo->setDate(QDate(2024, 5, 10));
        f->fecPago->setDate(QDate(2024, 5, 10).addDays(c.diasPago));
        dialogos.limpiar();
        // The answers are queued after limpiar(), and the button is clicked directly because
        // aplicar() would call limpiar() once more in between.
        for (int r : c.respuestas) dialogos.respuestas.push_back(r);
        f->cmdAplicar->click();
        EXPECT_EQ(dialogos.mensajes(), c.mensajes) << dialogos.mensajes().join(" | ").toStdString();
        EXPECT_EQ(pagos(), c.guardados);
        // guardados is 0 or 1, so the number can be read without a filter when a payment exists.
        if (c.guardados) EXPECT_EQ(valor("SELECT Pag_Recibo FROM Pagos").toInt(), c.reciboGuardado);
        // a refusal keeps the amount typed
        else EXPECT_EQ(f->mskImporte->text(), c.importe);
        f->Unload();
        // gone before the next is opened, as the event loop takes it between a user's clicks
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CobranzaIndividual, NumeroMenorQueElDeAnosAnterioresSePregunta)
{
    const int ano = reloj::hoy().year();
    // The seeded payments have to fall in years before the current one, or there would be no
    // earlier number to compare with.
    ASSERT_GT(ano, 2005);
    pago(1, "A", 50, QDate(2005, 6, 30));   // too old to be a duplicate
    // If this 90 counted, the receipt 50 below would be asked about as well.
    pago(1, "F", 90, QDate(ano - 1, 12, 30));  // the other book's numbers do not count
    frmCobranza* f = abrirCobranza();
    cliente(f, 7);
    // 49 is below the 50 of an earlier year and is asked about; 50 equals it and is saved without
    // a question. It is not refused as a duplicate either, because the payment that holds it is
    // from June 2005.
    for (int n : {49, 50}) {
        f->cboEmpresa->setValue("1");
        f->txtRecibo->setText(QString::number(n));
        f->mskImporte->setText("10");
        aplicar(f);
        // No answer was queued for the question, and the save goes on as if it had been Yes.
        if (n == 49) EXPECT_EQ(dialogos.mensajes(), (QStringList{"El NUMERO DE RECIBO es correcto ?", "Pago guardado"}));
        else EXPECT_EQ(dialogos.mensajes(), QStringList{"Pago guardado"});
    }
}

TEST_F(CobranzaIndividual, UnaEscrituraFallidaNoGuardaNadaYConservaLosDatos)
{
    // A trigger makes the database refuse the INSERT, in the syntax of each engine, so the failure
    // comes at the very last step, after all the window's own checks have passed.
    if (cn().motor() == bd::Motor::PostgreSQL) {
        sql("CREATE FUNCTION pagos_no() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no'; END $$");
        sql("CREATE TRIGGER pagos_no BEFORE INSERT ON Pagos FOR EACH ROW EXECUTE FUNCTION pagos_no()");
    } else {
        sql("CREATE TRIGGER pagos_no BEFORE INSERT ON Pagos BEGIN SELECT RAISE(ABORT, 'no'); END");
    }
    frmCobranza* f = abrirCobranza();
    cliente(f, 7);
    f->cboEmpresa->setValue("1");
    f->txtRecibo->setText("30");
    f->mskImporte->setText("99,90");
    aplicar(f);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Error en alta de pagos"});
    // Nothing stored and everything still typed: the user can press the button again without
    // filling in the receipt a second time.
    EXPECT_EQ(pagos(), 0);
    EXPECT_EQ(f->txtRecibo->text(), "30");
    EXPECT_EQ(f->mskImporte->text(), "99,90");
    EXPECT_EQ(f->txtCodigo->text(), "7");
}

// A database a newer version of the program upgraded, and another workstation writing past the
// wait: one box says so in words, nothing is stored and the receipt stays typed, official or not.
TEST_F(CobranzaIndividual, BaseMasNuevaOOtroPuestoLoDiceEnPalabras)
{
    frmCobranza* f = abrirCobranza();
    // Types the whole receipt again for each round. The customer goes first, since the lookup sets
    // the company and the check box that the next lines override.
    auto tipear = [&](bool negro) {
        cliente(f, 7);
        f->cboEmpresa->setValue("1");
        f->chkNegro->setChecked(negro);
        f->txtRecibo->setText(negro ? "0" : "1520");
        f->mskImporte->setText("1.234.567,89");
    };
    // (the questions on the way, a number below earlier years', are answered yes)
    auto unaCaja = [&](const QString& motivo) {
        // Counts the boxes that are not yes/no questions. The low bits of estilo hold the set of
        // buttons, so the mask removes the icon before comparing. The ASSERT leaves the lambda
        // alone, not the test.
        QStringList m;
        for (const auto& d : dialogos.mostrados)
            if ((d.estilo & 0x7) != ui::vbYesNo) m << d.texto;
        ASSERT_EQ(m.size(), 1) << m.join(" | ").toStdString();
        EXPECT_TRUE(m[0].startsWith("No se grabó el recibo.\n")) << m[0].toStdString();
        EXPECT_TRUE(m[0].contains(motivo)) << m[0].toStdString();
        EXPECT_EQ(pagos(), 0);
        EXPECT_EQ(f->txtCodigo->text(), "7");
        EXPECT_EQ(f->mskImporte->text(), "1.234.567,89");
    };
    // Run on the engine other than PostgreSQL, and before the upgrade below, after which no
    // receipt can be saved whoever holds the database.
    if (!usaPostgres()) {
        const EsperaCorta corta(300);
        for (const bool negro : {false, true}) {
            SCOPED_TRACE(negro ? "no fiscal" : "oficial");
            tipear(negro);
            // Taken after typing, so the customer lookup runs before the lock and the save is what
            // meets it. It is local to the loop and so ends with each round, before the next
            // customer is typed.
            BloqueoRetenido otroPuesto;
            ASSERT_TRUE(otroPuesto.tomado());
            aplicar(f);
            unaCaja(QString::fromUtf8(marco::textoOtroPuestoGraba));
        }
    }
    // The helper may fail through its own assertions, which would leave just the helper; the macro
    // stops the test as well. The window was opened before this, so it meets the newer database
    // when it saves.
    ASSERT_NO_FATAL_FAILURE(prueba::OtraVersionActualiza(cn().cadena()));
    for (const bool negro : {false, true}) {
        SCOPED_TRACE(negro ? "no fiscal" : "oficial");
        tipear(negro);
        aplicar(f);
        unaCaja("actualizada por una versión más nueva del programa");
    }
}

TEST_F(CobranzaIndividual, ElPresupuestadoGuardaElProximoNumeroAlGuardar)
{
    // The payment is in company 4 while customer 8 belongs to company 1. The 41 shown next is 40 +
    // 1, so this numbering runs across companies.
    pago(4, "F", 40, QDate(2024, 1, 2));
    frmCobranza* f = abrirCobranza();
    cliente(f, 8);
    EXPECT_TRUE(f->chkNegro->isChecked());
    EXPECT_EQ(f->txtRecibo->text(), "41");
    pago(2, "f", 41, QDate(2024, 1, 3));   // another workstation took the number shown
    // The typed 99 is ignored. The number is worked out again when saving: 41 is now taken, in
    // another company and with a lower-case type, so 42 is stored and not the 41 the window
    // showed.
    f->txtRecibo->setText("99");
    f->mskImporte->setText("10");
    aplicar(f);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Pago guardado"});
    EXPECT_EQ(valor("SELECT Pag_Recibo FROM Pagos WHERE Pag_Cliente = 8").toInt(), 42);
    EXPECT_EQ(valor("SELECT Pag_Tipo FROM Pagos WHERE Pag_Cliente = 8").toString().toUpper(), "F");
    // The box is cleared after the save even though the customer's own setting had ticked it.
    EXPECT_FALSE(f->chkNegro->isChecked());
    EXPECT_TRUE(f->txtRecibo->text().isEmpty());
}

TEST_F(CobranzaIndividual, AbiertaConElClienteDeLaCuenta)
{
    // The Tag carries the customer code. A known code is looked up at once and locked, so the
    // receipt cannot be moved to someone else.
    auto* f = dynamic_cast<frmCobranza*>(ui::MostrarConTag("frmCobranza", "7"));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->txtCodigo->isReadOnly());
    EXPECT_EQ(f->lblNombre->text(), "Siete SA");
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    // Closed so that the second opening gets its own window; f points to the old one until it is
    // assigned again.
    cerrarVentanas();

    dialogos.limpiar();
    f = dynamic_cast<frmCobranza*>(ui::MostrarConTag("frmCobranza", "555"));
    ASSERT_TRUE(f);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"Ese cliente no existe"});
    // An unknown code is announced and left in the box, which stays editable so it can be
    // corrected.
    EXPECT_FALSE(f->txtCodigo->isReadOnly());
    EXPECT_EQ(f->txtCodigo->text(), "555");
}

// Coming back to the window (from the statement, from any other window) keeps the receipt
// being typed and its customer, whether the customer was handed over or typed; a customer
// handed over again starts the window for that one.
TEST_F(CobranzaIndividual, VolverALaVentanaConservaElReciboTipeado)
{
    auto* f = dynamic_cast<frmCobranza*>(ui::MostrarConTag("frmCobranza", "7"));
    ASSERT_TRUE(f);
    ASSERT_EQ(f->lblNombre->text(), "Siete SA");
    // Company 1 replaces the customer's own, 2. If an activation looked the customer up again, it
    // would put 2 back, and the check below would show it.
    f->cboEmpresa->setValue("1");
    f->txtRecibo->setText("4815");
    f->mskDescuento->setText("12,75");
    f->mskImporte->setText("$1.234.567,89");
    f->fecRecibo->setDate(QDate(2024, 3, 5));
    f->fecPago->setDate(QDate(2024, 3, 5));
    // Activated twice in a row: neither the first return nor a later one may take the Tag as a new
    // delivery.
    f->activar();
    f->activar();
    EXPECT_EQ(f->txtCodigo->text(), "7");
    EXPECT_TRUE(f->txtCodigo->isReadOnly());
    EXPECT_EQ(f->lblNombre->text(), "Siete SA");
    EXPECT_EQ(f->cboEmpresa->Value(), "1");
    EXPECT_EQ(f->txtRecibo->text(), "4815");
    EXPECT_EQ(f->mskImporte->text(), "$1.234.567,89");
    EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    // Saving after the activations shows that the window's inner state was kept too, and not just
    // the texts on screen.
    aplicar(f);
    ASSERT_EQ(dialogos.mensajes(), QStringList{"Pago guardado"});
    bd::RS rs = cn().consultar("SELECT Pag_Cliente, Pag_Empresa, Pag_Recibo, Pag_Importe, Pag_Descuento FROM Pagos");
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    EXPECT_EQ(rs->campo("Pag_Cliente").entero(), 7);
    EXPECT_EQ(rs->campo("Pag_Empresa").entero(), 1);
    EXPECT_EQ(rs->campo("Pag_Recibo").entero(), 4815);
    EXPECT_EQ(rs->campo("Pag_Importe").moneda(), Moneda::desdeCentavos(123456789));
    EXPECT_EQ(rs->campo("Pag_Descuento").moneda(), Moneda::desdeCentavos(1275));

    // the statement hands over another customer: the window starts for that one
    f->mskImporte->setText("500");
    // The same pointer comes back, so the open window is reused and not replaced. The 500 typed
    // for the previous customer has to go, and the amount reads "0" again.
    ASSERT_EQ(ui::MostrarConTag("frmCobranza", "8"), f);
    f->activar(); // the switch from the statement's window
    EXPECT_EQ(f->txtCodigo->text(), "8");
    EXPECT_TRUE(f->txtCodigo->isReadOnly());
    EXPECT_EQ(f->lblNombre->text(), "Ocho SRL");
    EXPECT_EQ(f->mskImporte->text(), "0");
    EXPECT_TRUE(f->chkNegro->isChecked());
    cerrarVentanas();

    // typed by hand: the name stays beside its code
    f = abrirCobranza();
    // Here the window was opened without a Tag, so the customer comes from the typed code alone
    // and an activation must not clear the name found for it.
    cliente(f, 7);
    f->mskImporte->setText("250,50");
    f->activar();
    EXPECT_EQ(f->txtCodigo->text(), "7");
    EXPECT_EQ(f->lblNombre->text(), "Siete SA");
    EXPECT_EQ(f->mskImporte->text(), "250,50");
    EXPECT_EQ(f->cboEmpresa->Value(), "2");
}

// LeerImporte and FormatoImporte are static and need no window, so this test does without the
// fixture.
TEST(PuroCobranzaIndividual, ImportesLeidos)
{
    // An empty text is zero, not an error. A lone point is decimal, so 12.5 is 1250 cents, while
    // with a comma the points group thousands. Parentheses or a minus sign make an amount
    // negative, but both together, "(-5)", are refused, as are two commas and an exponent.
    struct { const char* texto; bool ok; int64_t centavos; } casos[] = {
        {"0", true, 0}, {"", true, 0}, {"12.5", true, 1250}, {"1.234,50", true, 123450}, {"$1.234,50", true, 123450},
        {"($5,00)", true, -500}, {"-5", true, -500}, {",5", true, 50}, {"12,3,4", false, 0}, {"abc", false, 0}, {"(-5)", false, 0},
        {"1e5", false, 0},
    };
    for (const auto& c : casos) {
        const std::optional<Moneda> m = frmCobranza::LeerImporte(c.texto);
        EXPECT_EQ(m.has_value(), c.ok) << c.texto;
        // The amount is compared only when there is one and one was expected; a wrong outcome has
        // already been reported by the line above.
        if (m && c.ok) EXPECT_EQ(*m, Moneda::desdeCentavos(c.centavos)) << c.texto;
    }
    // Here the sign is written with parentheses and "$" has no space after it, unlike the balance
    // label, which reads "-$ 1.250.000,25".
    EXPECT_EQ(frmCobranza::FormatoImporte(Moneda::desdeCentavos(-123450)), "($1.234,50)");
    EXPECT_EQ(frmCobranza::FormatoImporte(Moneda::desdeCentavos(5)), "$0,05");
}

// The customer's balance reads as every other amount shown: "$ " and the regional grouping, a
// debt in millions and a balance in the customer's favour alike.
TEST_F(CobranzaIndividual, ElSaldoDelClienteSeMuestraComoLosDemasImportes)
{
    clienteNuevo(9, "Nueve SRL", 1, 0);
    const QString fecha = bd::Fecha(QDate(2024, 3, 5));
    // One sale and one payment for each customer, all in company 1: customer 8 still owes
    // 10.000,00 - 36,25 = 9.963,75, while customer 9 has paid more than was sold.
    sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Total, FVen_Fecha) VALUES "
        "(1, 3, 'A', 41, 8, 10000.00, " + fecha + "), (1, 3, 'A', 42, 9, 1250000.50, " + fecha + ")");
    sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, Pag_FechaPago,"
        " Pag_Empresa, Pag_Valores, Pag_Lote) VALUES (" + fecha + ", 8, 501, 'A', 36.25, 0, 0, " + fecha + ", 1, 0, 0), ("
        + fecha + ", 9, 502, 'A', 2500000.75, 0, 0, " + fecha + ", 1, 0, 0)");
    frmCobranza* f = abrirCobranza();
    ASSERT_EQ(f->cboEmpresa->Value(), "1");
    cliente(f, 8);
    EXPECT_EQ(f->lblSaldo->text(), "$ 9.963,75");
    // The window is unloaded and its deferred deletion carried out, so the second customer is
    // checked in a new window and not over the first one's data.
    f->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f = abrirCobranza();
    ASSERT_EQ(f->cboEmpresa->Value(), "1");
    cliente(f, 9);
    // 1.250.000,50 - 2.500.000,75
    EXPECT_EQ(f->lblSaldo->text(), "-$ 1.250.000,25");
}

// The balance is that of the company the window shows beside it once the customer is found
// (the customer's own), on every road to the customer: handed over by the statement or typed.
TEST_F(CobranzaIndividual, ElSaldoEsDeLaEmpresaQueSeMuestra)
{
    const QString fecha = bd::Fecha(QDate(2024, 3, 5));
    // customer 7 belongs to company 2: 2.420,50 - 605,25 = 1.815,25 there; 1.000,00 with company 1
    sql("INSERT INTO Ventas (FVen_Empresa, FVen_PV, FVen_Tipo, FVen_Nro, FVen_Cliente, FVen_Total, FVen_Fecha) VALUES "
        "(1, 3, 'A', 51, 7, 1000.00, " + fecha + "), (2, 4, 'C', 52, 7, 2420.50, " + fecha + ")");
    // pago() stores a fixed amount of 10, so the next line sets the 605,25 that the balance needs.
    pago(2, "A", 601, QDate(2024, 3, 6), 7);
    sql("UPDATE Pagos SET Pag_Importe = 605.25 WHERE Pag_Recibo = 601");
    // Both roads must end at the same company and balance. When the code is typed the window
    // starts on company 1, where the balance would be 1.000,00, so a balance worked out before the
    // company changes would be seen here.
    for (const bool entregado : {true, false}) {
        SCOPED_TRACE(entregado ? "handed over" : "typed");
        frmCobranza* f = nullptr;
        if (entregado) {
            f = dynamic_cast<frmCobranza*>(ui::MostrarConTag("frmCobranza", "7"));
            ASSERT_TRUE(f);
        } else {
            f = abrirCobranza();
            ASSERT_EQ(f->cboEmpresa->Value(), "1");
            cliente(f, 7);
        }
        EXPECT_EQ(f->cboEmpresa->Value(), "2");
        EXPECT_EQ(f->lblSaldo->text(), "$ 1.815,25");
        cerrarVentanas();
    }
}
