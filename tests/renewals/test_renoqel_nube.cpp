// The renewal status run: the decision per customer stored in RenoQel, its one-customer form
// opened from the customer query, and what a failure leaves.
#include "common/rellenoprueba.h"
#include "common/ventanaprueba.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "renewals/RelojReno.h"
#include "renewals/frmRenoNube.h"
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QTimer>

// Fixture for the renewal run: it fixes the clock, seeds customers with open invoices and reads
// back the RenoQel row that the run leaves for each.
class NubeReno : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        prueba::VentanaPrueba::SetUp();
        // The expected dates, 28 January 2025 and 28 November 2024, hold just for a run dated 10
        // October 2024, so the clock must be fixed before a form is opened.
        relojreno::fijar([] { return QDateTime(QDate(2024, 10, 10), QTime(9, 0)); });
        // This mailbox is part of the texts expected below for the customers that renew.
        config::escribir("Cobranza/Casilla", "cobranzas@qel.test");
    }
    void TearDown() override
    {
        // The fixed function would outlive the test, so it is taken away here.
        relojreno::fijar(nullptr);
        prueba::VentanaPrueba::TearDown();
    }
    // Adds a customer and its open invoices of 100, dated the 5th of successive months from July
    // 2024 and numbered from cod * 10: cliente(4, 3) gives 40, 41 and 42. More than six would ask
    // QDate for month 13, an invalid date. Estado 1 is an active customer, 2 one that no longer
    // is.
    void cliente(int cod, int facturas, int estado = 1)
    {
        sql(QString("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Version, Cli_Estado, Cli_Empresa, Cli_Vendedor) "
                    "VALUES (%1, 'C%1', 2, %2, 1, 1)").arg(cod).arg(estado));
        for (int i = 0; i < facturas; ++i)
            sql(QString("INSERT INTO Ventas (FVen_Cliente, FVen_Tipo, FVen_Nro, FVen_Fecha, FVen_Total, FVen_Saldo, FVen_Empresa) "
                        "VALUES (%1, 'A', %2, %3, 100, 100, 1)").arg(cod).arg(cod * 10 + i).arg(bd::Fecha(QDate(2024, 7 + i, 5))));
    }
    // A row left by an earlier run, with values that no run here writes, so a test can tell a kept
    // row from a rewritten one.
    void filaPrevia(int cod)
    {
        sql(QString("INSERT INTO RenoQel (RQ_Cliente, RQ_Equipos, RQ_Renueva, RQ_Texto, RQ_Hasta, RQ_Saldo) "
                    "VALUES (%1, 'pc', 1, 'viejo', '2024-01-28 00:00:00', 7)").arg(cod));
    }
    // A closed form goes through a deferred delete, which waits for the event loop; the pending
    // deletes are delivered here so that Instancia can be asked at once.
    bool cerrada()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ui::Instancia("frmRenoNube") == nullptr;
    }
    struct Fila { bool renueva; QDate hasta; double saldo; QString equipos; QString texto; };
    Fila fila(int cod)
    {
        bd::RS rs = cn().consultar("SELECT * FROM RenoQel WHERE RQ_Cliente = " + QString::number(cod));
        // EXPECT does not leave the function, so the next line repeats the check and returns an
        // empty Fila instead of reading a recordset that is null or has no single row.
        EXPECT_TRUE(rs && rs->RecordCount() == 1) << cod;
        if (!rs || rs->RecordCount() != 1) return {};
        rs->MoveFirst();
        return {rs->campo("RQ_Renueva").booleano(), rs->campo("RQ_Hasta").fecha(), rs->campo("RQ_Saldo").moneda().aDouble(),
                rs->campo("RQ_Equipos").texto(), rs->campo("RQ_Texto").texto()};
    }
};

TEST_F(NubeReno, TodosLosActivosSegunSusFacturasAbiertas)
{
    // Customers 1 to 4 get 0 to 3 invoices: none or one renews to 28 January 2025, two to 28
    // November 2024, and three are refused with the date 1900-01-01.
    for (int c = 0; c <= 3; ++c) cliente(c + 1, c);
    cliente(9, 0, 2);
    filaPrevia(1);
    filaPrevia(9);
    auto* w = static_cast<frmRenoNube*>(abrir("frmRenoNube"));
    EXPECT_TRUE(w->chkTodos->isChecked());
    EXPECT_TRUE(w->txtCliente->isReadOnly());
    w->cmdProcesar->click();
    EXPECT_TRUE(cerrada());

    struct Caso { int cod; bool renueva; QDate hasta; double saldo; const char* empieza; };
    const QList<Caso> casos{
        {1, true, {2025, 1, 28}, 0, "Estimado Productor(a):\r\n\r\nPara cualquier consulta enviar mail a cobranzas@qel.test\r\n\r\nEl equipo"},
        {2, true, {2025, 1, 28}, 100, "Estimado Productor(a):\r\n\r\nPara cualquier consulta enviar mail a cobranzas@qel.test\r\n\r\nLe recordamos"},
        {3, true, {2024, 11, 28}, 200, "Estimado Productor(a):\r\n\r\nPara cualquier consulta enviar mail a cobranzas@qel.test\r\n\r\nLe recordamos"},
        {4, false, {1900, 1, 1}, 300, "Estimado Productor(a):\r\n\r\nNo podemos proceder"},
        {9, false, {1900, 1, 1}, 0, ""},
    };
    for (const auto& c : casos) {
        const Fila f = fila(c.cod);
        EXPECT_EQ(f.renueva, c.renueva) << c.cod;
        EXPECT_EQ(f.hasta, c.hasta) << c.cod;
        EXPECT_DOUBLE_EQ(f.saldo, c.saldo) << c.cod;
        // Rows 1 and 9 held 'pc' before the run, so an empty value shows that the earlier contents
        // were replaced.
        EXPECT_EQ(f.equipos, "") << c.cod;
        EXPECT_TRUE(f.texto.startsWith(c.empieza)) << c.cod << f.texto.toStdString();
    }
    EXPECT_TRUE(fila(4).texto.contains("A    40 05/07/2024       $100,00\r\nA    41 05/08/2024       $100,00\r\n"));
    // Customers 1 and 9 already had a row: five in total means theirs were rewritten and not added
    // again.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RenoQel").toInt(), 5);
}

TEST_F(NubeReno, UnClienteDesdeLaConsultaSeCierraSolo)
{
    cliente(120, 3);
    cliente(121, 0);
    filaPrevia(121);
    // This global is how the customer query hands its customer to the form; it has to be set
    // before the form is shown.
    ClienteActual = 120;
    // The script acts for the user while the modal form is up. An empty one presses nothing, so
    // the form has to run and close by itself.
    ui::fijarGuionModal([](ui::Formulario*) {});
    ui::Mostrar("frmRenoNube", ui::Modo::Modal);
    ui::fijarGuionModal(nullptr);
    ClienteActual = 0;
    EXPECT_TRUE(cerrada());
    EXPECT_FALSE(fila(120).renueva);
    EXPECT_TRUE(fila(121).renueva);   // another customer's row stays as it was
    EXPECT_EQ(fila(121).texto, "viejo");
}

TEST_F(NubeReno, UnFalloDejaLaFilaComoEstabaYSigue)
{
    cliente(1, 2);
    cliente(2, 0);
    filaPrevia(1);
    // The insert into Deuda is made to fail. Customer 1, with two invoices, reaches it; customer
    // 2, with none, gets its row all the same. PostgreSQL needs a function for the trigger, which
    // the second half of the test uses again.
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION fallo_forzado() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'fallo forzado'; END; $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER fallo_deuda BEFORE INSERT ON Deuda FOR EACH ROW EXECUTE FUNCTION fallo_forzado()");
    } else {
        sql("CREATE TRIGGER fallo_deuda BEFORE INSERT ON Deuda BEGIN SELECT RAISE(ABORT, 'fallo forzado'); END");
    }
    auto* w = static_cast<frmRenoNube*>(abrir("frmRenoNube"));
    w->cmdProcesar->click();
    EXPECT_TRUE(cerrada());
    EXPECT_EQ(fila(1).texto, "viejo");
    EXPECT_TRUE(fila(1).renueva);
    EXPECT_EQ(fila(2).hasta, QDate(2025, 1, 28));
    EXPECT_TRUE(dialogos.mensajes().join("|").contains("No se pudo calcular la renovación de los clientes 0001"));

    // the store refuses the row of a customer that has none: the others are written
    cliente(3, 0);
    // The trigger fires on inserts alone: customer 2 already has a row, which is updated, while
    // customer 3 needs a new one and is refused.
    if (prueba::usaPostgres()) sql("CREATE TRIGGER fallo_renoqel BEFORE INSERT ON RenoQel FOR EACH ROW EXECUTE FUNCTION fallo_forzado()");
    else sql("CREATE TRIGGER fallo_renoqel BEFORE INSERT ON RenoQel BEGIN SELECT RAISE(ABORT, 'fallo forzado'); END");
    // Marks the existing rows, so that a text starting with "Estimado" can only come from the
    // second run.
    sql("UPDATE RenoQel SET RQ_Texto = 'previo'");
    dialogos.limpiar();
    static_cast<frmRenoNube*>(abrir("frmRenoNube"))->cmdProcesar->click();
    EXPECT_TRUE(cerrada());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RenoQel WHERE RQ_Cliente = 3").toInt(), 0);
    EXPECT_TRUE(fila(2).texto.startsWith("Estimado"));
    EXPECT_TRUE(dialogos.mensajes().join("|").contains("0003"));
}

TEST_F(NubeReno, ElCodigoSeLeeComoNumeroEntero)
{
    cliente(12, 0);
    auto* w = static_cast<frmRenoNube*>(abrir("frmRenoNube"));
    w->chkTodos->click();
    EXPECT_FALSE(w->txtCliente->isReadOnly());
    // The text begins with a valid code but must be refused whole: neither cut to 12 nor passed on
    // as a condition that matches every row.
    w->txtCliente->setText("12 or 1=1");
    w->cmdProcesar->click();
    EXPECT_EQ(dialogos.ultimo(), "El CLIENTE debe ser un número entero");
    // After the refusal the form stays open with nothing written, so the code can be corrected and
    // the run repeated in the same window.
    EXPECT_NE(ui::Instancia("frmRenoNube"), nullptr);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RenoQel").toInt(), 0);
    w->txtCliente->setText("12");
    w->cmdProcesar->click();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RenoQel").toInt(), 1);
}

TEST_F(NubeReno, TodosConUnCodigoEnLaCajaBlanqueaALosQueYaNoEstanActivos)
{
    // a code typed, then Todos ticked again: the box keeps it, locked, and the run is every
    // active customer's; the row of 9, no longer active, is blanked as with the box empty
    cliente(12, 0);
    cliente(9, 0, 2);
    filaPrevia(9);
    auto* w = static_cast<frmRenoNube*>(abrir("frmRenoNube"));
    w->chkTodos->click();
    w->txtCliente->setText("12");
    w->chkTodos->click();
    EXPECT_TRUE(w->txtCliente->isReadOnly());
    w->cmdProcesar->click();
    EXPECT_TRUE(cerrada());
    EXPECT_TRUE(fila(12).renueva);
    const Fila baja = fila(9);
    EXPECT_FALSE(baja.renueva);
    EXPECT_EQ(baja.hasta, QDate(1900, 1, 1));
    EXPECT_EQ(baja.texto, "");
    EXPECT_DOUBLE_EQ(baja.saldo, 0);
}

TEST_F(NubeReno, CerrarLaVentanaDuranteLaCorridaDevuelveElPuntero)
{
    for (int c = 1; c <= 6; ++c) cliente(c, 1);
    // The click below blocks until the run ends, so the timer can fire in the middle only if the
    // run yields to the event loop.
    prueba::CederCadaFila cadaFila;
    // QPointer turns null when the form is deleted, which lets the timer's function test it before
    // use.
    QPointer<frmRenoNube> w = static_cast<frmRenoNube*>(abrir("frmRenoNube"));
    // the close box at the run's first yield, with the hourglass up
    bool conReloj = false;
    QTimer t;
    t.setInterval(0);
    QObject::connect(&t, &QTimer::timeout, [&] {
        if (!w) return;
        // The cursor is noted before closing, since the hourglass must be gone once the run has
        // ended.
        conReloj = QApplication::overrideCursor() != nullptr;
        // Stopped before the close, so that a further tick cannot close the window a second time.
        t.stop();
        w->marco()->close();
    });
    t.start();
    w->cmdProcesar->click();
    t.stop();
    EXPECT_TRUE(cerrada());
    EXPECT_TRUE(conReloj) << "the close came during the run";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Fewer than six rows shows that the close cut the run short.
    EXPECT_LT(valor("SELECT COUNT(*) FROM RenoQel").toInt(), 6);
}
