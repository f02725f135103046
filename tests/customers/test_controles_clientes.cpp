// The customer control lists: billed customers without a tax number, migrations nobody bills
// yet and customers in credit, as queries and through their windows.
#include "common/ventanaprueba.h"
#include "common/rellenoprueba.h"
#include "customers/clsClientes.h"
#include "customers/frmCliAcre.h"
#include "platform/db/sqltexto.h"
#include "platform/ui/dialogos.h"
#include "sales/clsVentas.h"
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

namespace test_controles_clientes {

using namespace prueba;

// The rows the lists read, written as plain SQL.
class ControlesClientes : public VentanaPrueba {
protected:
    // An aggregate, so a case is written as a brace list. The defaults, state 1 and Cli_Negro 0,
    // are those of a customer SinCUIT can list; a case overrides only what it wants to test.
    struct Cli {
        int cod;
        QString nombre;
        const char* cuit;      // nullptr writes NULL
        int estado = 1;
        int negro = 0;
    };
    void cliente(const Cli& c)
    {
        // The pointer is tested before it is converted, so that a missing CUIT is stored as NULL
        // and stays distinct from an empty one; the SinCUIT test needs both.
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_CUIT, Cli_Estado, Cli_Negro, Cli_Tel, Cli_Email)"
            " VALUES (" + QString::number(c.cod) + ", " + bd::Texto(c.nombre) + ", " + bd::Texto("Fac " + c.nombre) + ", "
            + (c.cuit ? bd::Texto(QString::fromUtf8(c.cuit)) : QString("NULL")) + ", " + QString::number(c.estado) + ", "
            + QString::number(c.negro) + ", " + bd::Texto("tel " + QString::number(c.cod)) + ", "
            + bd::Texto(QString::number(c.cod) + "@x.com") + ")");
    }
    // tipoAbo is pasted into the statement unquoted, so callers pass an SQL literal such as "7" or
    // "NULL". The installation date is fixed at 1 May 2001, far from the migration dates used
    // here, so swapped columns would show.
    void migrado(int cod, const QString& nombre, const QDate& migracion, const QString& tipoAbo)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Estado, Cli_Negro, Cli_Migracion, Cli_FInstalacion, Cli_TipoAbo)"
            " VALUES (" + QString::number(cod) + ", " + bd::Texto(nombre) + ", 1, 0, " + bd::Fecha(migracion) + ", "
            + bd::Fecha(QDate(2001, 5, 1)) + ", " + tipoAbo + ")");
    }
    // Pre_Familia holds the customer billed and Pre_Cliente the one served. Both arrive as SQL
    // text rather than as numbers, because one test needs a line whose served customer is NULL.
    void linea(const QString& familia, const QString& cliente)
    {
        sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo) VALUES (" + familia + ", " + cliente + ", 1)");
    }
    void empresa(int id, const QString& nombre)
    {
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (" + QString::number(id) + ", " + bd::Texto(nombre) + ", 0)");
    }
    // The total is text that goes into the SQL as written, so an amount like 0.3 reaches the
    // database without passing through a binary double. Sales raise a customer's balance.
    void venta(int emp, int cli, const QString& total, const QDate& d)
    {
        sql("INSERT INTO Ventas (FVen_Empresa, FVen_Cliente, FVen_Tipo, FVen_Total, FVen_Fecha) VALUES (" + QString::number(emp)
            + ", " + QString::number(cli) + ", 'A', " + total + ", " + bd::Fecha(d) + ")");
    }
    // Payments lower the balance: with a sale of 50 and a payment of 200 the customer stands at
    // -150, that is, in credit.
    void pago(int emp, int cli, const QString& importe, const QDate& d)
    {
        sql("INSERT INTO Pagos (Pag_Empresa, Pag_Cliente, Pag_Tipo, Pag_Importe, Pag_Fecha) VALUES (" + QString::number(emp)
            + ", " + QString::number(cli) + ", 'A', " + importe + ", " + bd::Fecha(d) + ")");
    }
    // Pending receipts lower the balance as payments do, but live in their own table with their
    // own column names. PagP_FechaRec is the date that the cut-off has to be compared with.
    void pendiente(int emp, int cli, const QString& importe, const QDate& d)
    {
        sql("INSERT INTO PagosPendientes (PagP_Empresa, PagP_Cli, PagP_Importe, PagP_FechaRec) VALUES (" + QString::number(emp)
            + ", " + QString::number(cli) + ", " + importe + ", " + bd::Fecha(d) + ")");
    }
    // A null recordset gives an empty list, so a query that found nothing fails the comparison
    // instead of being dereferenced. The loop leaves the cursor past the last row; callers must
    // use MoveFirst or irA before reading fields.
    static QStringList columna(const bd::RS& rs, const char* campo)
    {
        QStringList l;
        if (!rs) return l;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) l << rs->campo(campo).texto();
        return l;
    }
    // Reads the cells as displayed, so dates and amounts are compared in their screen format and
    // the row order counts too.
    static QStringList columna(ui::Grilla* g, const QString& col)
    {
        QStringList l;
        for (int f = 0; f < g->Rows(); ++f) l << g->celda(f, col);
        return l;
    }

    // Customers in credit with company 3 up to 2024-06-30 (and what must not count).
    void cuentasAcreedoras()
    {
        // The lists are asked for up to 30 June, so d falls inside the period and despues is the
        // first day outside it.
        const QDate d(2024, 6, 1), despues(2024, 7, 1);
        empresa(1, "Uno SA");
        empresa(3, "Tres SRL");
        // The columns are code, sales, payments and pending receipts; the balance is v - p - q.
        // Together with customer 16 added below, those in credit sum to -150 - 50 - 50 - 0.01 - 7
        // = -257.01, the total that the window test expects.
        struct { int cod; const char* v; const char* p; const char* q; } filas[] = {
            {10, "50", "200", "0"},          // -150
            {11, "50", "100", "0"},          // -50
            {12, "500", "300", "250"},       // -50, only through pending receipts; V - P = 200
            {13, "0.3", "0.1", "0.2"},       // exactly 0, not a binary fraction below it
            {14, "0", "0.01", "0"},          // -0.01
            {15, "100", "50", "0"},          // owes 50
        };
        // A zero amount still inserts its row, so these six customers have a row in all three
        // tables. Customer 16, with a payment alone, covers the case where the other two have
        // none.
        for (const auto& f : filas) {
            cliente({f.cod, "Cliente " + QString::number(f.cod), "20-1"});
            venta(3, f.cod, f.v, d);
            pago(3, f.cod, f.p, d);
            pendiente(3, f.cod, f.q, d);
        }
        // other companies and later dates never enter the sums
        venta(1, 15, "-1000", d);
        // The amounts are large enough for a leak to show. Customer 15 owes 50; counting one of
        // these rows of 1000 would take him to -950 and put him on the list.
        pago(1, 15, "1000", d);
        pago(3, 15, "1000", despues);
        pendiente(3, 15, "1000", despues);
        venta(3, 11, "-1000", despues);
        // the day itself counts
        cliente({16, "Del día", "20-1"});
        pago(3, 16, "7", QDate(2024, 6, 30));
    }
};

// ---- captions and the filter box ----

TEST(PuroControlesClientes, TextoTipoAbono)
{
    // Codes outside 0 to 4, negative ones included, must give an empty text, so an unknown type
    // shows as an empty cell rather than as a wrong caption.
    const struct { int tipo; const char* texto; } casos[] = {
        {0, "No Informado"},
        {1, "Parvix Inicial (1 a 2 puestos)"},
        {2, "Parvix Estándar (3 a 5 puestos)"},
        {3, "Parvix Corporativo (más de 5 puestos)"},
        {4, "Otro"},
        {5, ""}, {7, ""}, {-1, ""}, {32767, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(TextoTipoAbono(c.tipo), QString::fromUtf8(c.texto)) << c.tipo;
}

TEST(PuroControlesClientes, ValorDelFiltroDeSaldos)
{
    // When there is a comma, it is the decimal mark and points separate thousands: "1.234,56" is
    // 1234.56. Without a comma a single point is the decimal mark, so "12.5" is 12.5. Text that is
    // not wholly a number, like "100abc" or "12.50.3", counts as 0, and so do negative amounts.
    const struct { const char* texto; const char* margen; } casos[] = {
        {"0", "0"}, {"", "0"}, {"   ", "0"}, {"100", "100"}, {"  100", "100"}, {"100abc", "0"},
        {"12.5", "12.5"}, {"12.50.3", "0"}, {"1,5", "1.5"}, {"1.234,56", "1234.56"}, {"1.000,00", "1000"},
        {"1000,00", "1000"}, {"$ 1.000,00", "1000"}, {"abc", "0"}, {"-20", "0"}, {"(20,00)", "0"},
        {"7.", "7"}, {".5", "0.5"}, {"$100", "100"}, {"99999999999999", "99999999999999"},
    };
    // The expected amounts are written with a point and converted to a comma before
    // Moneda::desdeTexto reads them, so "12.5" is parsed as "12,5".
    for (const auto& c : casos)
        EXPECT_EQ(frmCliAcre::ValorFiltro(QString::fromUtf8(c.texto)), Moneda::desdeTexto(QString(c.margen).replace('.', ','))) << c.texto;
}

// ---- queries ----

TEST_F(ControlesClientes, SinCUITListaLosFacturadosSinCUITUnaVezPorLinea)
{
    // What decides is whether the CUIT sorts before "1" character by character. Empty text,
    // blanks, a dash and a leading zero do; "1" itself, "20-..." and "A1" do not. A NULL compares
    // as unknown in SQL, so it needs its own condition to be listed.
    const struct { int cod; const char* cuit; int estado; int negro; bool lista; } casos[] = {
        {1, "", 1, 0, true},
        {2, "   ", 1, 0, true},
        {3, "0", 1, 0, true},
        {4, "-", 1, 0, true},
        {5, "-20-12345678-9", 1, 0, true},     // a linguistic order would pass over the dash
        {6, "00-00000000-0", 1, 0, true},
        {7, "20-12345678-9", 1, 0, false},
        {8, "1", 1, 0, false},
        {9, "A1", 1, 0, false},
        {10, nullptr, 1, 0, true},             // no CUIT at all
        {11, "", 2, 0, false},                 // cancelled
        {12, "", 1, 1, false},                 // non-fiscal account
        {13, "", 3, 0, false},
        {14, " 20", 1, 0, true},               // a blank before the number sorts first too
    };
    for (const auto& c : casos) {
        // Here the customer is both the billed and the served one of his own line, so only the
        // CUIT, the state or Cli_Negro can keep him out.
        cliente({c.cod, "Cliente " + QString::number(c.cod), c.cuit, c.estado, c.negro});
        linea(QString::number(c.cod), QString::number(c.cod));
    }
    // billed by two lines: listed once; a customer only served by a line is not the billed one
    linea("3", "20");
    // Customers 20 and 21 have an empty CUIT and would be listed if that were enough. The first
    // appears only as served by a line billed to 3, the second in no line at all.
    cliente({20, "Servido", ""});
    cliente({21, "Sin líneas", ""});

    // a linguistic collation that passes over blanks and dashes must not change the list
    if (usaPostgres()) {
        // The "shifted" setting makes ICU ignore spaces and punctuation when comparing, so
        // "-20-12345678-9" is weighed as 20123456789 and no longer sorts before "1".
        sql("CREATE COLLATION ignora_signos (provider = icu, locale = 'es-AR-u-ka-shifted')");
        sql("ALTER TABLE Clientes ALTER COLUMN Cli_CUIT TYPE citext COLLATE ignora_signos");
        // Proves that the new collation is in force: a plain comparison now leaves customer 5 out.
        // Without this check the list below could pass without having tested anything.
        ASSERT_FALSE(valor("SELECT CASE WHEN Cli_CUIT < '1' THEN 1 ELSE 0 END FROM Clientes WHERE Cli_Cod = 5").toInt());
    }
    clsClientes cli;
    bd::RS rs = cli.SinCUIT();
    ASSERT_TRUE(rs);
    EXPECT_EQ(columna(rs, "cli_cod"), QString("1 2 3 4 5 6 10 14").split(' '));
    // Reading the column moved the cursor to the end, so it goes back before the fields of
    // customer 1 are read.
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("cli_nombre").texto(), "Cliente 1");
    EXPECT_EQ(rs->campo("cli_tel").texto(), "tel 1");
    EXPECT_EQ(rs->campo("cli_email").texto(), "1@x.com");

    // The customers without a CUIT are still there, but no line bills them. A query without rows
    // is expected to give a null recordset, not an empty one.
    sql("DELETE FROM Prefacturas");
    EXPECT_FALSE(cli.SinCUIT()) << "nobody billed";
}

TEST_F(ControlesClientes, ConsulMigraListaLosMigradosQueNadieSirve)
{
    // Codes and dates are chosen so that the two orders differ: 2 5 8 9 by code, 9 5 2 8 by
    // migration date.
    migrado(5, "Cinco", QDate(2024, 3, 10), "1");
    migrado(2, "Dos", QDate(2024, 3, 20), "7");
    migrado(9, "Nueve", QDate(2024, 3, 1), "NULL");     // the day itself counts
    migrado(4, "Cuatro", QDate(2024, 2, 28), "0");      // before the date
    migrado(7, "Siete", QDate(2024, 4, 1), "2");        // served by a line
    migrado(8, "Ocho", QDate(2024, 4, 2), "3");         // bills another customer but nobody serves it
    linea("8", "7");
    // a line without a served customer leaves the others listed
    linea("8", "NULL");

    clsClientes cli;
    // The NULL served customer matters here: in SQL, NOT IN over a set that contains a NULL is
    // true for no row, which would empty the list. The query has to leave out customer 7 and still
    // return these four.
    EXPECT_EQ(columna(cli.ConsulMigra(QDate(2024, 3, 1), "Cli_Cod"), "Cli_Cod"), QString("2 5 8 9").split(' '));
    bd::RS rs = cli.ConsulMigra(QDate(2024, 3, 1), "Cli_Migracion");
    EXPECT_EQ(columna(rs, "Cli_Cod"), QString("9 5 2 8").split(' '));
    ASSERT_TRUE(rs);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("Cli_Migracion").fecha(), QDate(2024, 3, 1));
    EXPECT_EQ(rs->campo("Cli_FInstalacion").fecha(), QDate(2001, 5, 1));
    // Customer 9 was stored without a type, and the field arrives as null instead of 0, which
    // would read as "No Informado".
    EXPECT_TRUE(rs->campo("Cli_TipoAbo").esNulo());
    EXPECT_EQ(rs->campo("Cli_Estado").entero(), 1);
    // The latest migration is of 2 April, so a search from the 3rd finds nothing and returns a
    // null recordset.
    EXPECT_FALSE(cli.ConsulMigra(QDate(2024, 4, 3), "Cli_Cod"));
}

TEST_F(ControlesClientes, CliAcreConYSinMargen)
{
    cuentasAcreedoras();
    clsVentas ventas;
    const QDate hasta(2024, 6, 30);

    // With a zero margin a balance of one cent in credit is enough, as customer 14 shows. Customer
    // 13 must stay out: in doubles, 0.3 - 0.1 - 0.2 leaves a tiny negative remainder, so the sums
    // need exact decimals.
    bd::RS rs = ventas.CliAcre(3, hasta, Moneda(), "Cli_Cod");
    EXPECT_EQ(columna(rs, "Cli_Cod"), QString("10 11 12 14 16").split(' '));
    ASSERT_TRUE(rs);
    // Keyed by code, so the balances are checked apart from the row order. A customer absent from
    // the list would read as a default Moneda and fail his comparison.
    QMap<int, Moneda> saldos;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) saldos[rs->campo("Cli_Cod").entero()] = rs->campo("Saldo").moneda();
    EXPECT_EQ(saldos[10], Moneda::desdeEntero(-150));
    EXPECT_EQ(saldos[11], Moneda::desdeEntero(-50));
    EXPECT_EQ(saldos[12], Moneda::desdeEntero(-50));
    EXPECT_EQ(saldos[14], Moneda::desdeCentavos(-1));
    EXPECT_EQ(saldos[16], Moneda::desdeEntero(-7));
    // Rows are counted from zero, so position 2 is the third one, customer 12. His three partial
    // sums are checked because his credit depends on the last: 500 - 300 - 250 = -50.
    rs->irA(2);
    EXPECT_EQ(rs->campo("Cli_FacNombre").texto(), "Fac Cliente 12");
    EXPECT_EQ(rs->campo("Suma").moneda(), Moneda::desdeEntero(500));
    EXPECT_EQ(rs->campo("Resta").moneda(), Moneda::desdeEntero(300));
    EXPECT_EQ(rs->campo("Resta2").moneda(), Moneda::desdeEntero(250));

    // the margin weighs the balance listed: 12 (-50 through its pending receipt) goes
    EXPECT_EQ(columna(ventas.CliAcre(3, hasta, Moneda::desdeEntero(100), "Cli_Cod"), "Cli_Cod"), QStringList{"10"});
    // A negative margin acts like zero, since -0.01 and -7 are still listed. The order text goes
    // through with its DESC: "Fac Del día" sorts after the "Fac Cliente" names, so customer 16
    // comes first.
    EXPECT_EQ(columna(ventas.CliAcre(3, hasta, Moneda::desdeEntero(-5), "Cli_FacNombre DESC"), "Cli_Cod"),
              QString("16 14 12 11 10").split(' '));
    // A blank order must still give a valid statement. Only the number of rows is checked, because
    // no order was asked for.
    bd::RS sinOrden = ventas.CliAcre(3, hasta, Moneda(), "   ");
    ASSERT_TRUE(sinOrden);
    EXPECT_EQ(sinOrden->RecordCount(), 5);
    EXPECT_FALSE(ventas.CliAcre(3, QDate(2024, 5, 31), Moneda(), "Cli_Cod"));
    // An unknown order column makes the statement fail. The caller gets the same null as for an
    // empty list, and the next line checks that no dialog was raised.
    EXPECT_FALSE(ventas.CliAcre(3, hasta, Moneda(), "NoHayTal")) << "a failed statement reads as nothing";
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
}

// The filter weighs the balance the list shows, pending receipts counted: a debt settled by a
// pending receipt is in credit by what the receipt exceeds it, and only by that.
TEST_F(ControlesClientes, CliAcreFiltraElSaldoQueMuestra)
{
    const QDate d(2024, 3, 10), hasta(2024, 3, 31);
    empresa(1, "Uno SA");
    for (int cod : {1, 2, 3, 4}) cliente({cod, "Cliente " + QString::number(cod), "20-30405060-7"});
    pago(1, 1, "1210.00", d);                                        // -1.210,00
    venta(1, 2, "1210.00", d);  pendiente(1, 2, "1815.00", d);       // -605,00; without the pending one it owes 1.210,00
    pago(1, 3, "605.00", d);    pendiente(1, 3, "1210.00", d);       // -1.815,00; without it, -605,00
    pago(1, 4, "999.99", d);                                         // under the margin either way
    ui::Formulario* w = abrir("frmCliAcre");
    de<QDateEdit>(w, "fecHasta")->setDate(hasta);
    // Works the window through its filter box and button and returns "customer:balance" pairs, so
    // a single comparison covers who is listed, with what amount and in which order.
    auto listar = [&](const QString& margen) {
        caja(w, "mskFiltro")->setText(margen);
        boton(w, "cmdProcesar")->click();
        QStringList r;
        ui::Grilla* g = grilla(w);
        for (int f = 0; f < g->Rows(); ++f) r << g->celda(f, "Cliente") + ":" + g->celda(f, "Saldo");
        return r;
    };
    EXPECT_EQ(listar("0"), (QStringList{"1:-$ 1.210,00", "2:-$ 605,00", "3:-$ 1.815,00", "4:-$ 999,99"}));
    // Customer 3 passes only because his pending receipt counts: -605 - 1210 = -1815. Customer 2
    // is at -605 once his receipt is counted, and customer 4 is one cent short of the margin.
    EXPECT_EQ(listar("1000"), (QStringList{"1:-$ 1.210,00", "3:-$ 1.815,00"}));
    // The total belongs to the last search and adds only the rows that passed the filter: 1210 +
    // 1815 = 3025.
    EXPECT_EQ(de<QLabel>(w, "lblTotal")->text(), "-$ 3.025,00");
}

// ---- windows ----

TEST_F(ControlesClientes, VentanaSinCUIT)
{
    // No customer exists yet, so opening the window is enough to run the query and raise the
    // message.
    ui::Formulario* w = abrir("frmSinCUIT");
    EXPECT_EQ(w->Caption(), "Clientes sin CUIT");
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay Clientes sin CUIT"});
    EXPECT_EQ(dialogos.mostrados.last().estilo, ui::vbInformation);
    EXPECT_EQ(grilla(w)->Rows(), 0);
    EXPECT_EQ(grilla(w)->Caption(), "Clientes");
    boton(w, "cmdVolver")->click();
    // The closed window is destroyed by a deferred delete. Sending that event by hand completes it
    // before Instancia is asked, as no event loop runs in between.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::Instancia("frmSinCUIT"), nullptr);

    // Empties the dialog log, so that the check after the second opening sees only the messages of
    // that opening.
    dialogos.limpiar();
    cliente({4, "Tab\tuno", "-"});
    cliente({2, "Dos", "0"});
    linea("4", "4");
    // The served customers 9 and 3 have no row in Clientes. That must not matter, since the list
    // depends on the billed customer.
    linea("2", "9");
    linea("2", "3");
    w = abrir("frmSinCUIT");
    EXPECT_TRUE(dialogos.mensajes().isEmpty());
    ui::Grilla* g = grilla(w);
    ASSERT_EQ(g->Rows(), 2) << "the family billed by two lines is listed once";
    EXPECT_EQ(columna(g, "Cod"), QString("2 4").split(' '));
    EXPECT_EQ(g->celda(1, "Nombre"), "Tab\tuno") << "a tab in a value keeps to its cell";
    EXPECT_EQ(g->celda(1, "Telefono"), "tel 4");
    EXPECT_EQ(g->celda(1, "Correo"), "4@x.com");
}

TEST_F(ControlesClientes, VentanaControlDeMigraciones)
{
    migrado(5, "Cinco", QDate(2024, 3, 10), "1");
    migrado(2, "Dos", QDate(2024, 3, 20), "7");
    migrado(3, "Tres", QDate(2024, 3, 5), "4");
    migrado(6, "Seis", QDate(2024, 3, 6), "NULL");
    // Dated before the first search, which must leave it out; it appears once the date moves back
    // to 1 February.
    migrado(4, "Cuatro", QDate(2024, 2, 28), "0");

    ui::Formulario* w = abrir("frmControloMigra");
    EXPECT_EQ(w->Caption(), "Control de Migraciones");
    ui::Grilla* g = grilla(w);
    EXPECT_EQ(g->Caption(), "Migraciones");
    auto* fecha = de<QDateEdit>(w, "fecMigra");
    auto* porCodigo = de<QRadioButton>(w, "optOrden_0");
    auto* porFecha = de<QRadioButton>(w, "optOrden_1");
    EXPECT_TRUE(porCodigo->isChecked());

    fecha->setDate(QDate(2024, 3, 1));
    boton(w, "cmdBuscar")->click();
    EXPECT_EQ(columna(g, "Cod"), QString("2 3 5 6").split(' '));
    // type 7 after type 4: an empty cell, not the row before's
    EXPECT_EQ(columna(g, "Abono"), QStringList({"", "Otro", "Parvix Inicial (1 a 2 puestos)", ""}));
    EXPECT_EQ(g->Caption(), "4 Clientes");

    porFecha->click();
    // Choosing an order does not rerun the query: the grid keeps the code order until the button
    // is pressed.
    EXPECT_EQ(columna(g, "Cod"), QString("2 3 5 6").split(' ')) << "the order waits for Buscar";
    fecha->setDate(QDate(2024, 2, 1));
    boton(w, "cmdBuscar")->click();
    EXPECT_EQ(columna(g, "Cod"), QString("4 3 6 5 2").split(' '));
    EXPECT_EQ(columna(g, "Migracion"), QString("28/02/2024 05/03/2024 06/03/2024 10/03/2024 20/03/2024").split(' '));
    EXPECT_EQ(g->celda(0, "Cliente"), "Cuatro");
    EXPECT_EQ(g->celda(0, "Abono"), "No Informado");
    EXPECT_EQ(g->Caption(), "5 Clientes");
    EXPECT_TRUE(dialogos.mensajes().isEmpty());

    // No migration is this recent. The five rows of the previous search must go, so the message is
    // not shown over an old list.
    fecha->setDate(QDate(2025, 1, 1));
    boton(w, "cmdBuscar")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay datos "});
    EXPECT_EQ(g->Rows(), 0);
}

// A stand-in account statement that notes what its opener handed over: the name as it loaded,
// the Tag when it became active.
struct Entrega {
    int cargas = 0;
    QString tag, nombre;
};
class CuentaDePrueba : public ui::Formulario {
public:
    // The pointer is not owned. The Entrega has to outlive the window, which is why the test
    // declares it outside the block that opens the statement.
    explicit CuentaDePrueba(Entrega* e) : e_(e) {}
    void Form_Load() override
    {
        ++e_->cargas;
        // Copied during the load because the opener empties the global NombreCliente before its
        // click returns, as the test checks; read later, it would be blank.
        e_->nombre = NombreCliente;
    }
    void Form_Activate() override { e_->tag = Tag; }
private:
    Entrega* e_;
};

TEST_F(ControlesClientes, VentanaCuentasAcreedoras)
{
    cuentasAcreedoras();
    ui::Formulario* w = abrir("frmCliAcre");
    EXPECT_EQ(w->Caption(), "Clientes Acreedores");
    auto* empresas = de<ui::ComboLista>(w, "cboEmpresa");
    EXPECT_EQ(empresas->Rows(), 2);
    EXPECT_EQ(empresas->Value(), "3") << "the last company";
    EXPECT_EQ(empresas->Text(), "Tres SRL");
    auto* filtro = caja(w, "mskFiltro");
    auto* total = de<QLabel>(w, "lblTotal");
    EXPECT_EQ(filtro->text(), "0");
    EXPECT_EQ(total->text(), "$ 0,00");
    QPushButton* cuenta = boton(w, "cmdCuenta");
    EXPECT_FALSE(cuenta->isEnabled());
    ui::Grilla* g = grilla(w);
    EXPECT_EQ(g->Caption(), "Clientes Acreedores");

    de<QDateEdit>(w, "fecHasta")->setDate(QDate(2024, 6, 30));
    filtro->setText("100");
    boton(w, "cmdProcesar")->click();
    EXPECT_EQ(columna(g, "Cliente"), QStringList{"10"});
    EXPECT_EQ(columna(g, "Saldo"), QStringList({"-$ 150,00"}));
    EXPECT_EQ(g->celda(0, "Nombre"), "Fac Cliente 10");
    EXPECT_EQ(total->text(), "-$ 150,00");
    EXPECT_TRUE(cuenta->isEnabled());

    filtro->setText("");
    boton(w, "cmdProcesar")->click();
    EXPECT_EQ(columna(g, "Cliente"), QString("10 11 12 14 16").split(' '));
    EXPECT_EQ(total->text(), "-$ 257,01");

    // the account statement of the current row, handed over by its Tag and NombreCliente
    Entrega entrega;
    {
        VentanaTemporal cuentaTemporal("frmCuenta", [&entrega] { return new CuentaDePrueba(&entrega); });
        // Rows count from zero: row 1 is the second customer listed, 11, whose code must arrive as
        // the Tag.
        g->setRow(1);
        cuenta->click();
        EXPECT_EQ(entrega.cargas, 1);
        EXPECT_EQ(entrega.tag, "11");
        EXPECT_EQ(entrega.nombre, "Fac Cliente 11");
        EXPECT_TRUE(NombreCliente.isEmpty());
        ASSERT_TRUE(ui::Instancia("frmCuenta"));
        EXPECT_EQ(ui::Instancia("frmCuenta")->Tag, "11");
        EXPECT_TRUE(ui::existeVentana("frmCuenta")) << "the registry keeps its window";
        ui::Instancia("frmCuenta")->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // back from the statement: the total is still that of the list shown, under its filter
    w->activar();
    EXPECT_EQ(columna(g, "Cliente"), QString("10 11 12 14 16").split(' '));
    EXPECT_EQ(filtro->text(), "");
    EXPECT_EQ(total->text(), "-$ 257,01");
    {
        VentanaTemporal sinCuenta("frmCuenta");
        dialogos.limpiar();
        // No factory is given this time, so the click ends in a single dialog that names the
        // window. NombreCliente must be emptied on this path as well, or the next window to read
        // it would receive a stale name.
        cuenta->click();
        ASSERT_EQ(dialogos.mensajes().size(), 1);
        EXPECT_TRUE(dialogos.ultimo().contains("frmCuenta"));
        EXPECT_TRUE(NombreCliente.isEmpty());
    }

    // a search that finds nothing empties the list and leaves the statement out of reach
    dialogos.limpiar();
    de<QDateEdit>(w, "fecHasta")->setDate(QDate(2024, 5, 31));
    boton(w, "cmdProcesar")->click();
    EXPECT_EQ(dialogos.mensajes(), QStringList{"No hay Clientes con esa condición"});
    EXPECT_EQ(g->Rows(), 0);
    EXPECT_FALSE(cuenta->isEnabled());
    EXPECT_EQ(total->text(), "$ 0,00");
    // The button has to come back after an empty search too, or the user could not try another
    // date.
    EXPECT_TRUE(boton(w, "cmdProcesar")->isEnabled());

    // a filter typed and not yet run stays through a return to the window
    filtro->setText("55");
    w->activar();
    EXPECT_EQ(filtro->text(), "55");
    EXPECT_EQ(total->text(), "$ 0,00");
}

TEST_F(ControlesClientes, LlenadoDeAcreedoresIgnoraBotonesYTerminaAlCerrar)
{
    // Has to live through both fills: the timers below can fire only if the fill returns to the
    // event loop before it has finished.
    prueba::CederCadaFila cadaFila;
    empresa(1, "Uno SA");
    // Thirty rows leave room for the interruptions at 5 and 10 rows to fall in the middle. With 10
    // paid by each customer the total is -300.
    for (int c = 1; c <= 30; ++c) {
        cliente({c, "Cliente " + QString::number(c), "20-1"});
        pago(1, c, "10", QDate(2024, 1, 1));
    }
    ui::Formulario* w = abrir("frmCliAcre");
    ui::Grilla* g = grilla(w);
    QPushButton* procesar = boton(w, "cmdProcesar");
    QPushButton* volver = boton(w, "cmdVolver");

    // clicks while the list fills change nothing
    int vistos = 0;
    QTimer pulsar;
    QObject::connect(&pulsar, &QTimer::timeout, [&] {
        // Waits until the fill is under way and then acts once; the counter turns later timer
        // shots into no-ops.
        if (g->Rows() < 5 || vistos) return;
        ++vistos;
        EXPECT_FALSE(procesar->isEnabled());
        EXPECT_FALSE(volver->isEnabled());
        procesar->click();
        volver->click();
        // Qt ignores click() on a disabled button, so the handlers are also called directly. They
        // must refuse by themselves to start a second fill or to close the window.
        static_cast<frmCliAcre*>(w)->cmdProcesar_Click();
        static_cast<frmCliAcre*>(w)->cmdVolver_Click();
    });
    pulsar.start(0);
    procesar->click();
    pulsar.stop();
    // Confirms that the interruption really took place; without it the checks below would pass on
    // an undisturbed fill.
    EXPECT_EQ(vistos, 1);
    ASSERT_EQ(ui::Instancia("frmCliAcre"), w);
    EXPECT_EQ(g->Rows(), 30);
    EXPECT_EQ(de<QLabel>(w, "lblTotal")->text(), "-$ 300,00");
    EXPECT_TRUE(procesar->isEnabled());
    EXPECT_TRUE(volver->isEnabled());

    // closing the window in the middle ends the fill
    QPointer<ui::Formulario> ventana(w);
    QTimer cerrar;
    int filasAlCerrar = -1;
    QObject::connect(&cerrar, &QTimer::timeout, [&] {
        // The order of the conditions matters: ventana turns null when the window is destroyed,
        // and it is tested first because g may not be touched after that.
        if (!ventana || g->Rows() < 10 || filasAlCerrar >= 0) return;
        filasAlCerrar = g->Rows();
        ventana->marco()->close();
        // The deletion is sent while the click that started the fill is still on the stack, so the
        // fill has to end without relying on its window still being there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    cerrar.start(0);
    procesar->click();
    cerrar.stop();
    // The starting value of -1 makes this fail if the timer never caught the fill with ten rows.
    EXPECT_GE(filasAlCerrar, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ventana.isNull());
    EXPECT_EQ(ui::Instancia("frmCliAcre"), nullptr);
}

} // namespace test_controles_clientes
