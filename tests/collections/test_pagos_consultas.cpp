/*
 * Checks the read-only queries of clsPagos against a test database filled with known rows. SetUp
 * stores two companies, four customers and the family billing lines; the tests add payments,
 * pending receipts and instruments by plain SQL, run a query and compare one column at a time with
 * a list of expected text. Rows are mostly told apart by a distinct receipt number or amount, so
 * the list shows which ones came back. Queries answer through a recordset and an ok flag: null
 * with ok true means no rows, null with ok false means a failure.
 */
#include "collections/clsPagos.h"
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "shell/globales.h"
#include <algorithm>
#include <tuple>

using namespace prueba;

namespace test_pagos_consultas {
// One column of every row, as text, in the order the query gave them.
QStringList columna(const bd::RS& rs, const QString& campo)
{
    // A null recordset gives an empty list, so a query that answers null for no rows can be
    // compared with an empty expectation. MoveFirst rewinds, which lets a test read several
    // columns from the same recordset; afterwards the cursor stands at the end, so position it
    // again before reading a single field.
    QStringList v;
    if (!rs) return v;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) v << rs->campo(campo).texto();
    return v;
}

// The tests fill this by position, so moving or inserting a field changes the meaning of the
// existing rows. An invalid fechaPago or alta makes pago() use fecha in its place, and valores 0
// means no instrument group.
struct Pago {
    QDate fecha;
    int cliente;
    int recibo;
    QString tipo;
    int importe;
    int fpago;
    QDate fechaPago;
    int empresa;
    int valores = 0;
    QDateTime alta = {};
};
} // namespace test_pagos_consultas

class PagosConsultas : public BdPrueba {
protected:
    using Pago = test_pagos_consultas::Pago;
    void SetUp() override
    {
        BdPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Alfa')");
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (2, 'Beta')");
        // Customers 1 and 2 belong to company 1, 3 and 40000 to company 2. Code 40000 does not fit
        // a signed 16-bit integer, so a query that narrowed it would lose the customer.
        // Cli_FacNombre is the name plus " SA", which tells the two name columns apart in a
        // result.
        for (auto [cod, nombre, emp] : std::initializer_list<std::tuple<int, const char*, int>>{{1, "Uno", 1}, {2, "Dos", 1}, {3, "Tres", 2}, {40000, "Grande", 2}})
            sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Empresa) VALUES (" + QString::number(cod) + ", '"
                + nombre + "', '" + nombre + " SA', " + QString::number(emp) + ")");
        // customer 2 is a family with three billing lines, 3 with one
        for (int fam : {2, 2, 2, 3}) sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente) VALUES (" + QString::number(fam) + ", 1)");
    }
    // Writes the row by SQL and not through clsPagos, so the queries are tested apart from the
    // code that saves. Without alta the creation date is fecha with no time of its own, so a case
    // about creation times has to pass it.
    void pago(const Pago& p)
    {
        sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, Pag_FechaPago,"
            " Pag_Empresa, Pag_Valores, Pag_FechaAlta, Pag_NRE) VALUES (" + bd::Fecha(p.fecha) + ", " + QString::number(p.cliente) + ", "
            + QString::number(p.recibo) + ", " + bd::Texto(p.tipo) + ", " + QString::number(p.importe) + ", 0, "
            + QString::number(p.fpago) + ", " + bd::Fecha(p.fechaPago.isValid() ? p.fechaPago : p.fecha) + ", "
            + QString::number(p.empresa) + ", " + QString::number(p.valores) + ", "
            + (p.alta.isValid() ? bd::FechaHora(p.alta) : bd::Fecha(p.fecha)) + ", 0)");
    }
    // The payment date is stored as the day before fecha, so the two kinds of date search give
    // different answers for the same row: a receipt of 10 March is found under 9 March by payment.
    void pendiente(const QDate& fecha, int cli, int recibo, bool presup, int importe, int fpago, int empresa)
    {
        sql("INSERT INTO PagosPendientes (PagP_FechaRec, PagP_Cli, PagP_NroRec, PagP_Presup, PagP_Importe, PagP_Dto, PagP_FPago,"
            " PagP_FechaPag, PagP_Empresa) VALUES (" + bd::Fecha(fecha) + ", " + QString::number(cli) + ", " + QString::number(recibo)
            + ", " + (presup ? "1" : "0") + ", " + QString::number(importe) + ", 0, " + QString::number(fpago) + ", "
            + bd::Fecha(fecha.addDays(-1)) + ", " + QString::number(empresa) + ")");
    }
    // The group goes into Val_NumValor, the number that Pag_Valores refers to in a payment.
    // Several instruments may share one group.
    void valorInstrumento(int grupo, int cfp, int importe)
    {
        sql("INSERT INTO Valores (Val_CFP, Val_Importe, Val_NumValor, Val_Banco) VALUES (" + QString::number(cfp) + ", "
            + QString::number(importe) + ", " + QString::number(grupo) + ", 0)");
    }
};

TEST_F(PagosConsultas, PreDescuentoPorMes)
{
    using test_pagos_consultas::columna;
    // Customer 2 has three rows in Prefacturas, so a plain join would list amount 100 three times;
    // the expected list has it once.
    pago({QDate(2024, 2, 10), 2, 0, "A", 100, 2, QDate(2024, 2, 10), 1});   // transfer in the first half: P, once
    pago({QDate(2024, 2, 16), 2, 0, "A", 101, 2, QDate(2024, 2, 16), 1});   // after the 15th: none
    pago({QDate(2024, 2, 12), 2, 0, "F", 102, 1, QDate(2024, 2, 12), 1});   // cheque: none
    pago({QDate(2024, 2, 29), 3, 0, "A", 103, 3, QDate(2024, 2, 29), 2});   // card on the leap day: T
    pago({QDate(2024, 2, 3), 1, 0, "A", 104, 5, QDate(2024, 2, 3), 1});     // not a family: none
    pago({QDate(2024, 12, 31), 2, 0, "A", 105, 3, QDate(2024, 12, 31), 1}); // card on the 31st of December
    pago({QDate(2023, 2, 28), 3, 0, "A", 106, 3, QDate(2023, 2, 28), 2});   // last day of a common February
    // Booked for company 1 while customer 3 belongs to company 2, a difference the Cli_Empresa
    // check at the end relies on.
    pendiente(QDate(2024, 2, 5), 3, 7, false, 107, 7, 1);                   // pending, any form: Q
    pendiente(QDate(2024, 2, 20), 3, 8, false, 108, 7, 2);                  // pending after the 15th: none

    struct Caso { int mes, ano; QStringList origenes, importes; };
    // Each case names the rows by origin and, in the same order, by amount. For February 2024, P,
    // Q and T go with 100, 107 and 103. December and the two Februaries try the last day of the
    // month, where a wrong month end would drop amounts 105, 103 and 106.
    const Caso casos[] = {
        {2, 2024, {"P", "Q", "T"}, {"100", "107", "103"}},
        {12, 2024, {"T"}, {"105"}},
        {2, 2023, {"T"}, {"106"}},
        {3, 2024, {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("%1/%2").arg(c.mes).arg(c.ano).toStdString());
        clsPagos p;
        bool ok = false;
        bd::RS rs = p.PreDescuento(c.mes, c.ano, "Origen", &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(columna(rs, "Origen"), c.origenes);
        QStringList importes;
        // Going through a double drops trailing decimals, so 100.00 and 100 compare equal whatever
        // text form the amount has.
        for (const QString& s : columna(rs, "Pag_Importe")) importes << QString::number(s.toDouble());
        EXPECT_EQ(importes, c.importes);
    }
    clsPagos p;
    bd::RS rs = p.PreDescuento(2, 2024, "Origen");
    ASSERT_TRUE(rs);
    // Sorted by Origen the rows stand as P, Q, T, and position 1 is the second of them. Taking the
    // company from the customer instead of the pending row would give 2.
    rs->irA(1);
    EXPECT_EQ(rs->campo("Cli_Empresa").entero(), 1);   // the pending row gives its own company
}

TEST_F(PagosConsultas, LeoRecibosPorTipoYFecha)
{
    using test_pagos_consultas::columna;
    // Paid four days before the receipt date, so 1 March finds this row by "P" and finds nothing
    // by "R".
    pago({QDate(2024, 3, 5), 1, 10, "A", 100, 7, QDate(2024, 3, 1), 1});
    pago({QDate(2024, 3, 6), 2, 11, "f", 101, 7, QDate(2024, 3, 6), 1});
    pago({QDate(2024, 3, 7), 3, 12, "Z", 102, 7, QDate(2024, 3, 7), 2});
    pago({QDate(2024, 3, 8), 1, 13, "A", 103, 3, QDate(2024, 3, 8), 1});   // card debit: never
    pago({QDate(2024, 3, 8), 1, 14, "A", 104, 6, QDate(2024, 3, 8), 1});   // RapiPago: never
    pago({QDate(2024, 3, 9), 1, 99, "A", 105, 7, QDate(2024, 3, 9), 1});   // outside the numbers
    // Presup decides the type a pending receipt shows: true comes out as "F" and false as "A".
    // Receipt 15 therefore goes with the non-official cases and 16 with the official ones.
    pendiente(QDate(2024, 3, 10), 2, 15, true, 106, 0, 1);
    pendiente(QDate(2024, 3, 10), 40000, 16, false, 107, 0, 2);

    // With tipo 1 the A rows are expected, with 2 the f, Z and F rows, and with 0 both; empresa 0
    // means no company filter. The lists recibos and tipos run in parallel, so one position in
    // both describes one row.
    struct Caso { const char* nombre; QString queFecha; QDate desde, hasta; int tipo, empresa; QStringList recibos, tipos; };
    const Caso casos[] = {
        // pending receipts follow the account by the type they show
        {"oficiales", "R", {2024, 3, 1}, {2024, 3, 31}, 1, 0, {"10", "16"}, {"A", "A"}},
        {"no oficiales", "R", {2024, 3, 1}, {2024, 3, 31}, 2, 0, {"11", "12", "15"}, {"f", "Z", "F"}},
        {"todas", "R", {2024, 3, 1}, {2024, 3, 31}, 0, 0, {"10", "11", "12", "15", "16"}, {"A", "f", "Z", "F", "A"}},
        {"empresa 2", "R", {2024, 3, 1}, {2024, 3, 31}, 0, 2, {"12", "16"}, {"Z", "A"}},
        {"fecha de pago", "P", {2024, 3, 1}, {2024, 3, 1}, 0, 0, {"10"}, {"A"}},
        {"fecha de pago de pendientes", "P", {2024, 3, 9}, {2024, 3, 9}, 0, 0, {"15", "16"}, {"F", "A"}},
        {"fecha de recibo", "R", {2024, 3, 1}, {2024, 3, 1}, 0, 0, {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        clsPagos p;
        bool ok = false;
        // The range 1 to 50 leaves out receipt 99. Sorting by Pag_Recibo places pending rows among
        // the stored payments by number, which gives the expected lists one fixed order.
        bd::RS rs = p.LeoRecibos(1, 50, c.queFecha, c.desde, c.hasta, c.tipo, c.empresa, "Pag_Recibo", &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(columna(rs, "Pag_Recibo"), c.recibos);
        EXPECT_EQ(columna(rs, "Pag_Tipo"), c.tipos);
    }
    clsPagos p;
    // A range of a single number isolates the pending receipt of customer 40000. Pending rows are
    // planted without a creation date, and the query shows 1 January 1900 in Pag_FechaAlta for
    // them.
    bd::RS rs = p.LeoRecibos(16, 16, "R", QDate(2024, 3, 1), QDate(2024, 3, 31), 0, 0, "Pag_Recibo");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->campo("Cli_Nombre").texto(), "Grande");
    EXPECT_EQ(rs->campo("Emp_Nombre").texto(), "Beta");
    EXPECT_EQ(rs->campo("Pag_FechaAlta").fecha(), QDate(1900, 1, 1));
}

TEST_F(PagosConsultas, ControlRecibosHallaLosHuecos)
{
    using test_pagos_consultas::columna;
    clsPagos p;
    bool ok = false;
    EXPECT_EQ(p.ControlRecibos(QDate(2024, 5, 1), 1, "Base_Id", &ok), nullptr);   // nothing before the start
    EXPECT_TRUE(ok);

    // These receipts are dated before the start, so 110, the last of them, is the lower end of the
    // stretch examined. The hole at 106 lies below it and is not reported.
    for (int n = 100; n <= 110; ++n)
        if (n != 106) pago({QDate(2024, 4, 1), 1, n, "A", 1, 7, {}, 1});
    pago({QDate(2024, 5, 2), 1, 111, "A", 1, 7, {}, 1});
    // Lower-case "a" belongs to the same account as "A". Receipt 113 closes the stretch from
    // above, and without it the gap at 112 would not show.
    pago({QDate(2024, 5, 3), 1, 113, "a", 1, 7, {}, 1});
    pago({QDate(2024, 5, 3), 1, 112, "F", 1, 7, {}, 1});    // the other account does not fill it
    pago({QDate(2024, 5, 3), 1, 112, "A", 1, 7, {}, 2});    // nor another company
    EXPECT_EQ(columna(p.ControlRecibos(QDate(2024, 5, 1), 1, "Base_Id", &ok), "RECIBO"), QStringList{"112"});
    EXPECT_TRUE(ok);
    EXPECT_EQ(columna(p.ControlRecibos(QDate(2024, 4, 2), 1, "Base_Id"), "RECIBO"), QStringList{"112"});
    // Recibo1 gives the first receipt issued from the date on, here 111 of 2 May. From 1 June
    // there is none, which is 0 with ok true and so not a failure.
    EXPECT_EQ(p.Recibo1(QDate(2024, 5, 1)), 111);
    EXPECT_EQ(p.Recibo1(QDate(2024, 6, 1), &ok), 0);
    EXPECT_TRUE(ok);
}

// Receipt numbers never start again: a busy office's gaps lie past 100000, and are found there
// as anywhere.
TEST_F(PagosConsultas, ControlRecibosHallaHuecosEnNumerosAltos)
{
    using test_pagos_consultas::columna;
    struct Caso { const char* nombre; int desde; QList<int> faltan; };
    const Caso casos[] = {
        {"a ambos lados de 100000", 99997, {99999, 100003}},
        {"de seis cifras", 123455, {123457}},
        {"pasado el millón", 1249998, {1250001, 1250002}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The cases share one table, and rows left by the previous case would change the stretch.
        sql("DELETE FROM Pagos");
        // the last receipt before the start closes the stretch from below
        pago({QDate(2026, 11, 30), 2, c.desde, "A", 15230, 7, {}, 1});
        // The stretch runs seven numbers past desde: from 99997 it is 99998 to 100004 without
        // 99999 and 100003. Keep the last number out of faltan, since a gap shows only when a
        // higher receipt exists.
        for (int n = c.desde + 1; n <= c.desde + 7; ++n)
            if (!c.faltan.contains(n)) pago({QDate(2026, 12, 2), 2, n, "A", 15230, 7, {}, 1});
        QStringList esperados;
        for (int n : c.faltan) esperados << QString::number(n);
        bool ok = false;
        // The order counts as well as the numbers: 99999 has to come before 100003, which a sort
        // by text would reverse.
        EXPECT_EQ(columna(clsPagos().ControlRecibos(QDate(2026, 12, 1), 1, "Base_Id", &ok), "RECIBO"), esperados);
        EXPECT_TRUE(ok);
    }
}

// From a date before the company's first receipt, the stretch starts at the first receipt issued
// since the date; a card receipt, booked without a number, does not start it.
TEST_F(PagosConsultas, ControlRecibosDesdeAntesDelPrimero)
{
    using test_pagos_consultas::columna;
    // If this receipt with number 0 opened the stretch, the gaps would begin at 1 and not at
    // 100003.
    pago({QDate(2026, 3, 2), 2, 0, "A", 15230, 3, {}, 1});
    for (int n : {100001, 100002, 100004, 100005, 100008})
        pago({QDate(2026, 3, 3), 2, n, "A", 15230, 7, {}, 1});
    pago({QDate(2026, 3, 4), 2, 100003, "F", 15230, 7, {}, 1});   // the other book's number
    // If this receipt closed the stretch from below, 99991 to 100000 would be listed as missing
    // too.
    pago({QDate(2026, 2, 20), 2, 99990, "A", 15230, 7, {}, 2});   // another company's receipt before the date
    bool ok = false;
    EXPECT_EQ(columna(clsPagos().ControlRecibos(QDate(2026, 3, 1), 1, "Base_Id", &ok), "RECIBO"),
              (QStringList{"100003", "100006", "100007"}));
    EXPECT_TRUE(ok);
}

TEST_F(PagosConsultas, ControlesDeIngresoPorFecha)
{
    using test_pagos_consultas::columna;
    const QDate d(2024, 3, 31);
    // The creation times sit on the edges of March: 23:59:30 on the 31st is inside, midnight of 1
    // April is outside and midnight of 1 March is inside. Receipt 5 has its receipt and creation
    // dates in February and only its payment date in March.
    pago({d, 1, 1, "A", 10, 7, d, 1, 0, QDateTime(d, QTime(18, 0))});
    pago({d, 1, 2, "A", 10, 5, d, 1, 0, QDateTime(d, QTime(23, 59, 30))});
    pago({d, 1, 3, "F", 10, 7, d, 1, 0, QDateTime(d.addDays(1), QTime(0, 0))});
    pago({d, 1, 4, "A", 10, 6, d, 2, 0, QDateTime(QDate(2024, 3, 1), QTime(0, 0))});
    pago({QDate(2024, 2, 29), 1, 5, "F", 10, 7, QDate(2024, 3, 1), 1, 0, QDateTime(QDate(2024, 2, 29), QTime(9, 0))});

    const QDate desde(2024, 3, 1);
    using Control = bd::RS (clsPagos::*)(const QDate&, const QDate&, int, int, bool*);
    // queFecha picks the date compared: 0 receipt, 1 payment, 2 creation. The controls share one
    // signature, so a single loop can call them through a member pointer. Among these rows
    // ControlIngresoN keeps type F, ControlBanelco payment form 5 and ControlRapipago form 6,
    // while ControlIngreso takes both types.
    struct Caso { const char* nombre; Control control; int queFecha, empresa; QStringList recibos; };
    const Caso casos[] = {
        {"recibo", &clsPagos::ControlIngreso, 0, 0, {"1", "2", "3", "4"}},
        {"pago", &clsPagos::ControlIngreso, 1, 0, {"1", "2", "3", "4", "5"}},
        {"alta hasta el último segundo", &clsPagos::ControlIngreso, 2, 0, {"1", "2", "4"}},
        {"alta de una empresa", &clsPagos::ControlIngreso, 2, 1, {"1", "2"}},
        {"no oficiales", &clsPagos::ControlIngresoN, 1, 1, {"3", "5"}},
        {"banelco", &clsPagos::ControlBanelco, 2, 1, {"2"}},
        {"rapipago", &clsPagos::ControlRapipago, 0, 2, {"4"}},
        {"rapipago de otra empresa", &clsPagos::ControlRapipago, 0, 1, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        clsPagos p;
        bool ok = false;
        bd::RS rs = (p.*c.control)(desde, d, c.queFecha, c.empresa, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(columna(rs, "Pag_Recibo"), c.recibos);
    }
    clsPagos p;
    // The flag is optional: a caller that does not need to tell a failure apart may pass nullptr.
    bd::RS rs = p.ControlIngreso(desde, d, 0, 1, nullptr);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->campo("Cli_FacNombre").texto(), "Uno SA");
    EXPECT_TRUE(rs->existe("Pag_NRE"));
}

TEST_F(PagosConsultas, EstadisticasYListado)
{
    using test_pagos_consultas::columna;
    pago({QDate(2009, 12, 31), 1, 1, "A", 1000, 7, {}, 1});   // before 2010: never
    pago({QDate(2024, 1, 5), 1, 2, "A", 10, 7, {}, 1, 1});
    pago({QDate(2024, 1, 6), 2, 3, "A", 20, 3, {}, 2});        // card debit
    pago({QDate(2024, 3, 6), 2, 4, "F", 40, 7, {}, 1, 2});
    pago({QDate(2024, 3, 7), 3, 5, "A", 80, 7, {}, 2, 2});     // the same group as receipt 4
    pago({QDate(2024, 3, 8), 3, 6, "A", 160, 5, {}, 2});       // Banelco, no group
    // Group 1 pays receipt 2, and group 2 pays receipts 4 and 5 together.
    valorInstrumento(1, 7, 10);
    valorInstrumento(2, 8, 70);
    valorInstrumento(2, 7, 50);
    valorInstrumento(3, 7, 999);   // a group of no receipt

    clsPagos p;
    bool ok = false;
    // Type 1 counts the A receipts, newest month first: 5 and 6 in March, 2 and 3 in January. With
    // the F receipt 4 March would count 3. Type 2 with company 1 then leaves just receipt 4,
    // amount 40.
    bd::RS rs = p.Estadistica(1, 0, &ok);
    ASSERT_TRUE(rs);
    EXPECT_EQ(columna(rs, "Mes"), (QStringList{"3", "1"}));
    EXPECT_EQ(columna(rs, "Cantidad"), (QStringList{"2", "2"}));
    EXPECT_EQ(columna(p.Estadistica(2, 1), "Total").value(0).toDouble(), 40);
    EXPECT_EQ(columna(p.Estadistica(0, 2), "Ano"), (QStringList{"2024", "2024"}));

    // instruments by kind: a group paying two receipts counts once; the card row always comes
    rs = p.EstaCob2(QDate(2024, 1, 1), QDate(2024, 3, 31), 0, 0, &ok);
    ASSERT_TRUE(ok);
    // kind, count and sum of each row, the kinds in the order the query gave them
    auto porTipo = [&](const bd::RS& r) {
        QStringList v;
        for (r->MoveFirst(); r && !r->Eof(); r->MoveNext())
            v << r->campo("fp_desc").texto() + " " + r->campo("cuantos").texto() + " " + QString::number(r->campo("suma").doble());
        // Only the card row has a fixed place, so the kinds are sorted here and the last position
        // is checked separately on the unsorted column.
        std::sort(v.begin(), v.end());
        return v;
    };
    ASSERT_TRUE(rs);
    // Cheque is the 70 of group 2; a join by receipt would double it to 140, as the group pays
    // two. Efectivo adds 10 from group 1 and 50 from group 2. Tarjeta comes from the payments
    // themselves: receipt 3, amount 20.
    EXPECT_EQ(porTipo(rs), (QStringList{"Cheque 1 70", "Efectivo 2 60", "Tarjeta 1 20"}));
    EXPECT_EQ(columna(rs, "fp_desc").last(), "Tarjeta");
    // Type A of company 2 in March is receipts 5 and 6. Receipt 5 brings in group 2, 6 has no
    // group, and the card receipt is of January, so the card row shows zero.
    rs = p.EstaCob2(QDate(2024, 3, 1), QDate(2024, 3, 31), 1, 2, &ok);
    ASSERT_TRUE(rs);
    EXPECT_EQ(porTipo(rs), (QStringList{"Cheque 1 70", "Efectivo 1 50", "Tarjeta 0 0"}));
    rs = p.EstaCob2(QDate(2025, 1, 1), QDate(2025, 1, 31), 0, 0, &ok);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 1);
    // With nothing in the period the card row comes alone, with count 0 and a NULL sum, so a
    // caller has to allow for null there.
    EXPECT_TRUE(rs->campo("suma").esNulo());
    EXPECT_EQ(rs->campo("cuantos").entero(), 0);

    // Lower-case "a" selects the A receipts: 3 by form 3, 6 by form 5, and 2 and 5 by form 7.
    // Including the F receipt 4 would raise the last count to 3.
    rs = p.EstaCob(QDate(2024, 1, 1), QDate(2024, 3, 31), "a", 0);
    EXPECT_EQ(columna(rs, "Pag_FPago"), (QStringList{"3", "5", "7"}));
    EXPECT_EQ(columna(rs, "Cuantas"), (QStringList{"1", "1", "2"}));

    rs = p.LisCobranza("Pag_Cliente = 3", "Pag_Recibo", &ok);
    EXPECT_EQ(columna(rs, "Cli_FacNombre"), (QStringList{"Tres SA", "Tres SA"}));
    EXPECT_EQ(p.LisCobranza("Pag_Cliente = 77", "", &ok), nullptr);
    EXPECT_TRUE(ok);
    // The condition is free SQL text and here carries its own GROUP BY. Pag_Id 5 and 6 are the
    // fifth and sixth payments this test inserted.
    rs = p.ControlPagos("Pag_Cliente = 3 GROUP BY Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento,"
                        " Pag_FPago, Pag_FechaPago, Cli_Nombre", "Pag_Recibo");
    EXPECT_EQ(columna(rs, "Pag_Id"), (QStringList{"5", "6"}));
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(PagosConsultas, FallasSeDistinguenDeLaFaltaDeFilas)
{
    clsPagos p;
    // Starts as true, so a false afterwards can only come from the call. The null for an unknown
    // column is the same one LisCobranza gives for no rows; the flag is the only difference.
    bool ok = true;
    EXPECT_EQ(p.LisCobranza("NoEsColumna = 1", "", &ok), nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.PreDescuento(13, 2024, "Origen", &ok), nullptr);
    EXPECT_FALSE(ok);
    dialogos.respuestas = {ui::vbOK};
    EXPECT_EQ(p.EstaCob(QDate(2024, 1, 1), QDate(2024, 1, 31), "A", 0), nullptr);   // no rows: no box
    EXPECT_TRUE(dialogos.mostrados.isEmpty());

    // Names a provider that does not exist, so the queries of an object built after this fail.
    // limpiar then empties the record of boxes, which leaves only what EstaCob itself shows.
    CadenaConexion = "Provider=Nada;Data Source=x";
    dialogos.respuestas = {ui::vbOK, ui::vbOK};
    clsPagos roto;
    dialogos.limpiar();
    EXPECT_EQ(roto.EstaCob(QDate(2024, 1, 1), QDate(2024, 1, 31), "A", 0), nullptr);
    EXPECT_EQ(dialogos.mensajes(), QStringList{"error"});
    // Set back to true before each call, or the false left by the previous one would hide a method
    // that does not touch the flag. Recibo1 gives 0 both for none found and for a failure, so
    // callers need ok to tell them apart.
    ok = true;
    EXPECT_EQ(roto.Recibo1(QDate(2024, 1, 1), &ok), 0);
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(roto.ControlRecibos(QDate(2024, 1, 1), 1, "Base_Id", &ok), nullptr);
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(roto.Estadistica(1, 0, &ok), nullptr);
    EXPECT_FALSE(ok);
}
