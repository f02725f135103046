#include "deudores_prueba.h"
#include "sales/clsVentas.h"
#include <QMap>

namespace {

struct FilaDeudor { QString saldo, vto; int prefa = 0; };

QMap<int, FilaDeudor> leerDeudores(bd::RS rs)
{
    QMap<int, FilaDeudor> m;
    if (!rs) return m;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        m[rs->campo("Cli_Cod").entero()] = {rs->campo("Saldo").moneda().formato(), rs->campo("Vto").esNulo() ? "<null>" : rs->campo("Vto").texto(),
                                            rs->campo("Prefa").entero()};
    return m;
}

} // namespace

using ConsultaDeudores = DeudoresPrueba;

TEST_F(ConsultaDeudores, SaldosFechasEmpresasYVencimientos)
{
    const QDate d(2026, 3, 31);
    cliente(1, "Cero");          venta(1, d, "A", 1, "100");   pago(1, d, "100");
    cliente(2, "Un centavo");    venta(2, d, "A", 2, "100.01"); pago(2, d, "100");
    cliente(3, "Dos centavos");  venta(3, d, "A", 3, "100.02"); pago(3, d, "100");
    cliente(4, "Acreedor");      venta(4, d, "A", 4, "50");    pago(4, d, "80");
    // a voucher of the day counts, one of the next day does not; a pending receipt counts by
    // its receipt date
    cliente(5, "Limite");        venta(5, d, "A", 5, "300");   venta(5, d.addDays(1), "A", 6, "999");
    pendiente(5, d, "100", 1, 0, d.addDays(10));
    pendiente(5, d.addDays(1), "50", 1, 0, d.addDays(-20));
    // a credit note subtracts
    cliente(6, "Con NC");        venta(6, d, "A", 7, "500");   venta(6, d, "C", 8, "-200");
    // version 1: the month without a leading zero and the year of start plus months; version 2
    // the stored text; version 3 "pis"; no renewal null
    cliente(7, "Version uno");   venta(7, d, "A", 9, "10");    renovacion(7, QDate(2025, 1, 31), 2, "x");
    renovacion(7, QDate(2025, 6, 30), 4, "y");
    cliente(8, "Parvix", 2);     venta(8, d, "A", 10, "10");   renovacion(8, d, 12, "032027");
    cliente(9, "Otro", 3);       venta(9, d, "A", 11, "10");
    cliente(10, "Sin renovar");  venta(10, d, "A", 12, "10");
    prefa(10, 10); prefa(10, 11); prefa(12, 10);
    // a line with no family or no customer still counts for the side it names
    sql("INSERT INTO Prefacturas (Pre_Cliente, Pre_Articulo, Pre_Cuantos) VALUES (10, 1, 1)");
    sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Articulo, Pre_Cuantos) VALUES (10, 1, 1)");
    // company 2 only
    cliente(11, "Empresa dos", 1, 2); venta(11, d, "A", 13, "70", 2); venta(11, d, "A", 14, "30", 1);
    renovacion(11, QDate(2026, 10, 5), 2, "z");
    // a code above 16 bits
    cliente(70000, "Grande");    venta(70000, d, "A", 15, "1234.5");

    clsVentas v;
    bool ok = false;
    const QMap<int, FilaDeudor> todos = leerDeudores(v.Deudores("", d, 0, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(todos.keys(), (QList<int>{3, 5, 6, 7, 8, 9, 10, 11, 70000}));
    EXPECT_EQ(todos[3].saldo, "0,02");
    EXPECT_EQ(todos[5].saldo, "200,00");
    EXPECT_EQ(todos[6].saldo, "300,00");
    EXPECT_EQ(todos[11].saldo, "100,00");
    EXPECT_EQ(todos[70000].saldo, "1.234,50");
    EXPECT_EQ(todos[7].vto, "102025");
    EXPECT_EQ(todos[8].vto, "032027");
    EXPECT_EQ(todos[9].vto, "pis");
    EXPECT_EQ(todos[10].vto, "<null>");
    EXPECT_EQ(todos[11].vto, "122026");
    EXPECT_EQ(todos[10].prefa, 5);
    EXPECT_TRUE(v.SqlListado.contains("ORDER BY Saldo Desc"));

    // largest balance first
    bd::RS rs = v.Deudores("", d, 0);
    ASSERT_TRUE(rs);
    rs->MoveFirst();
    EXPECT_EQ(rs->campo("Cli_Cod").entero(), 70000);
    EXPECT_EQ(rs->campo("Debe").moneda().formato(), "1.234,50");

    const QMap<int, FilaDeudor> dos = leerDeudores(v.Deudores("", d, 2));
    EXPECT_EQ(dos.keys(), QList<int>{11});
    EXPECT_EQ(dos[11].saldo, "70,00");
    EXPECT_EQ(dos[11].vto, "122026");

    // the condition restricts; built from numbers
    EXPECT_EQ(leerDeudores(v.Deudores("(Cli_Version = 2)", d, 0)).keys(), QList<int>{8});
}

// Equal balances come in customer order whichever way the database joins the sums, and the
// date bounds every table alike: a movement of the day counts, one of the next day does not.
TEST_F(ConsultaDeudores, SaldosIgualesEnOrdenDeClienteYFechaLimite)
{
    const QDate d(2026, 3, 31);
    // codes inserted out of order, each owing 50 by a different mix of tables
    cliente(30, "Treinta");   venta(30, d, "A", 1, "50");
    cliente(10, "Diez");      venta(10, d, "A", 2, "80");   pago(10, d, "30");
    cliente(20, "Veinte");    venta(20, d, "A", 3, "60");   pendiente(20, d, "10");
    cliente(40, "Cuarenta");  venta(40, d.addDays(-400), "A", 4, "150", 2);   pago(40, d, "100", 2);
    cliente(5, "Cinco");      venta(5, d, "A", 5, "80");
    // movements of the next day change nothing
    cliente(15, "Quince");    venta(15, d, "A", 6, "50");   venta(15, d.addDays(1), "A", 7, "999");
    pago(15, d.addDays(1), "50");   pendiente(15, d.addDays(1), "50");
    // only pending receipts, only booked receipts: credit balances, not listed
    cliente(50, "Solo pendiente");   pendiente(50, d, "20");
    cliente(60, "Solo pago");        pago(60, d, "20");
    cliente(70, "Sin movimientos");

    clsVentas v;
    bd::RS rs = v.Deudores("", d, 0);
    ASSERT_TRUE(rs);
    QList<int> orden;
    QStringList saldos;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        orden << rs->campo("Cli_Cod").entero();
        saldos << rs->campo("Saldo").moneda().formato();
    }
    EXPECT_EQ(orden, (QList<int>{5, 10, 15, 20, 30, 40}));
    EXPECT_EQ(saldos, (QStringList{"80,00", "50,00", "50,00", "50,00", "50,00", "50,00"}));
}

TEST_F(ConsultaDeudores, CondicionMalFormadaNoDevuelveNadaYConservaElListado)
{
    cliente(1, "Uno");
    venta(1, QDate(2026, 1, 1), "A", 1, "10");
    clsVentas v;
    ASSERT_TRUE(v.Deudores("", QDate(2026, 1, 31), 0));
    const QString previo = v.SqlListado;
    bool ok = true;
    EXPECT_FALSE(v.Deudores("Cli_Vendedor = ", QDate(2026, 1, 31), 0, &ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(v.SqlListado, previo);
    // nobody owes: nothing, but the statement is kept
    ok = false;
    EXPECT_FALSE(v.Deudores("", QDate(2025, 1, 1), 0, &ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(v.SqlListado.contains("2025-01-01"));
}

TEST_F(ConsultaDeudores, CuantasFacturasDebe)
{
    cliente(1, "Uno");
    venta(1, QDate(2026, 1, 10), "A", 1, "1000");
    venta(1, QDate(2026, 2, 10), "X", 2, "1000");
    venta(1, QDate(2026, 3, 10), "A", 3, "1000");
    venta(1, QDate(2026, 3, 10), "C", 4, "-5000");   // credit notes are not counted
    venta(1, QDate(2026, 3, 11), "P", 5, "9000");    // class M neither
    venta(1, QDate(2026, 3, 9), "A", 6, "1000", 2);
    cliente(2, "Solo notas de crédito");
    venta(2, QDate(2026, 1, 10), "C", 1, "-100");
    venta(1, QDate(2026, 4, 10), "A", 7, "300");     // after the balance's date: never counted
    clsVentas v;
    const QDate marzo(2026, 3, 31);
    struct Caso { int cliente, empresa; const char* total; QDate hasta; int esperado; };
    const Caso casos[] = {
        {1, 0, "1500", marzo, 2}, {1, 0, "1000", marzo, 1}, {1, 0, "0", marzo, 0}, {1, 0, "-10", marzo, 0},
        {1, 0, "99999", marzo, 4}, {1, 1, "2500", marzo, 3}, {1, 2, "500", marzo, 1}, {2, 0, "100", marzo, 0},
        {1, 1, "1000", QDate(2026, 3, 10), 1},     // the day itself counts
        {1, 1, "1000", QDate(2026, 3, 9), 1},      // the 10/02 one, newest up to then
        {1, 1, "1300", QDate(2026, 4, 10), 2},     // the April one counts from its day
    };
    for (const Caso& c : casos)
        EXPECT_EQ(v.CuantasFacturasDebe(c.cliente, c.empresa, Moneda::desdeTexto(c.total), c.hasta), c.esperado)
            << c.cliente << " " << c.empresa << " " << c.total << " " << c.hasta.toString("dd/MM/yyyy").toStdString();
}

TEST_F(ConsultaDeudores, ListasDelListadoPorPeriodo)
{
    cliente(2, "B");
    cliente(1, "A");
    venta(1, QDate(2026, 1, 10), "A", 1, "100");
    venta(1, QDate(2026, 1, 10), "F", 2, "999");   // non-fiscal letters do not count
    pago(1, QDate(2026, 2, 1), "30");
    clsVentas v;
    bd::RS c = v.TraigoCli();
    ASSERT_TRUE(c);
    c->MoveFirst();
    EXPECT_EQ(c->campo("Cli_Cod").entero(), 1);
    EXPECT_EQ(c->campo("Cli_FacNombre").texto(), "A SA");
    bd::RS d = v.LDeudores(QDate(2026, 1, 15), QDate(2026, 2, 28));
    ASSERT_TRUE(d);
    ASSERT_EQ(d->RecordCount(), 1);
    d->MoveFirst();
    EXPECT_EQ(d->campo("DeudaIni").moneda().formato(), "100,00");
    EXPECT_EQ(d->campo("DeudaFin").moneda().formato(), "70,00");
}
