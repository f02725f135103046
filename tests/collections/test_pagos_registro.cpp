/*
 * Checks that payments and cheques are stored, read back, changed and deleted faithfully, and that
 * numbers for non-fiscal receipts, batches and instrument groups do not repeat. The fields of the
 * object are both input and output: a test fills them, addPago or updatePago writes the row, and
 * getPago loads them again when a single row matches. Direct SQL on the same database confirms
 * what was stored. ReciboNegro only proposes a number, while addPagoNegro takes the real one as it
 * saves, first tested in sequence and then from several threads. Where boxes are expected, their
 * answers are queued beforehand.
 */
#include "collections/clsPagos.h"
#include "collections/clsValores.h"
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/reloj.h"
#include "shell/globales.h"
#include <set>
#include <thread>

using namespace prueba;

namespace test_pagos_registro {
QDateTime dia(int a, int m, int d) { return QDateTime(QDate(a, m, d), QTime(0, 0)); }

// Sets what the caller of a save has to supply. FechaAlta and LImpo come from saving and Id from
// reading the row back, so they are left alone here. Pass receipt 0 where addPagoNegro is to
// assign the number.
void llenar(clsPagos& p, int cliente, const QString& tipo, int recibo, Moneda importe)
{
    p.Fecha = dia(2024, 3, 5);
    p.Cliente = cliente;
    p.Recibo = recibo;
    p.Tipo = tipo;
    p.Importe = importe;
    p.Descuento = Moneda::desdeCentavos(150);
    p.FPago = 2;
    p.FechaPago = dia(2024, 3, 4);
    p.Empresa = 3;
    p.Valores = 7;
    p.NRE = 0;
    p.Lote = 0;
}
} // namespace test_pagos_registro

class PagosRegistro : public BdPrueba {
protected:
    // Bypasses clsPagos, so a test can plant any receipt number, batch or group without using up a
    // number. Valores and lote are 0 by default, meaning none.
    void pago(int empresa, const QString& tipo, int recibo, int valores = 0, int lote = 0)
    {
        sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, Pag_FechaPago,"
            " Pag_Empresa, Pag_Valores, Pag_Lote) VALUES ("
            + bd::Fecha(QDate(2024, 1, 2)) + ", 1, " + QString::number(recibo) + ", " + bd::Texto(tipo) + ", 10, 0, 1, "
            + bd::Fecha(QDate(2024, 1, 2)) + ", " + QString::number(empresa) + ", " + QString::number(valores) + ", "
            + QString::number(lote) + ")");
    }
    int filas(const QString& condicion = "1 = 1") { return valor("SELECT COUNT(*) FROM Pagos WHERE " + condicion).toInt(); }
};

TEST_F(PagosRegistro, AltaRelecturaCambioYBaja)
{
    using namespace test_pagos_registro;
    clsPagos p;
    llenar(p, 12345, "A", 120, Moneda::desdeCentavos(125050));
    // Two seconds of slack, in case the stored creation time is a little coarser than the clock.
    const QDateTime antes = reloj::ahora().addSecs(-2);
    ASSERT_TRUE(p.addPago());
    EXPECT_EQ(p.LImpo, "Mil Doscientos Cincuenta pesos con Cincuenta Centavos");
    EXPECT_TRUE(dialogos.mostrados.isEmpty());

    const int id = valor("SELECT MAX(Pag_Id) FROM Pagos").toInt();
    // A second object does the reading, so a value left in p cannot pass for one read from the
    // database.
    clsPagos q;
    bd::RS rs = q.getPago("Pag_Id = " + QString::number(id), "");
    ASSERT_TRUE(rs);
    EXPECT_EQ(q.Id, id);
    EXPECT_EQ(q.Cliente, 12345);   // a code above 16 bits
    EXPECT_EQ(q.Recibo, 120);
    EXPECT_EQ(q.Tipo, "A");
    EXPECT_EQ(q.Importe, Moneda::desdeCentavos(125050));
    EXPECT_EQ(q.Descuento, Moneda::desdeCentavos(150));
    EXPECT_EQ(q.FPago, 2);
    EXPECT_EQ(q.Fecha, dia(2024, 3, 5));
    EXPECT_EQ(q.FechaPago, dia(2024, 3, 4));
    EXPECT_EQ(q.Empresa, 3);
    EXPECT_EQ(q.Valores, 7);
    EXPECT_EQ(q.LImpo, p.LImpo);
    EXPECT_GE(q.FechaAlta, antes);
    const QDateTime alta = q.FechaAlta;

    // the update keeps the creation date and writes the new amount's words
    q.Importe = Moneda();
    q.Cliente = 7;
    ASSERT_TRUE(q.updatePago());
    clsPagos r;
    ASSERT_TRUE(r.getPago("Pag_Id = " + QString::number(id), ""));
    EXPECT_EQ(r.LImpo, "Cero pesos con Cero Centavos");
    EXPECT_EQ(r.Cliente, 7);
    EXPECT_EQ(r.FechaAlta.toSecsSinceEpoch(), alta.toSecsSinceEpoch());

    ASSERT_TRUE(r.deletePago());
    EXPECT_EQ(filas(), 0);
    dialogos.limpiar();
    EXPECT_FALSE(r.deletePago()) << "no row: not reported as deleted";
    ASSERT_EQ(dialogos.mensajes().size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains("ya no existe")) << dialogos.ultimo().toStdString();
}

TEST_F(PagosRegistro, ColumnasNulasSeLeenVaciasYVariasFilasNoCargan)
{
    sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Descuento, Pag_FPago, Pag_FechaPago,"
        " Pag_Empresa) VALUES (" + bd::Fecha(QDate(2009, 5, 1)) + ", 4, 9, 'Z', 5, 0, 1, " + bd::Fecha(QDate(2009, 5, 1)) + ", 1)");
    clsPagos p;
    // Stale values go in first: null columns must overwrite them with 0 and an empty text, not
    // leave 99 and "viejo" in place.
    p.Valores = 99;
    p.LImpo = "viejo";
    ASSERT_TRUE(p.getPago(" ", " "));   // blank condition and order: the whole table
    EXPECT_EQ(p.Cliente, 4);
    EXPECT_EQ(p.FechaAlta, FechaNula());
    EXPECT_EQ(p.Valores, 0);
    EXPECT_EQ(p.NRE, 0);
    EXPECT_EQ(p.Lote, 0);
    EXPECT_EQ(p.LImpo, "");

    pago(1, "A", 10);
    clsPagos q;
    // The recordset still comes back with both rows while the fields stay as constructed, so a
    // caller has to check the count or Id before using them.
    bd::RS rs = q.getPago("", "Pag_Recibo");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(q.Id, 0);   // two rows load nothing
    EXPECT_EQ(q.getPago("Pag_Cliente = 999", ""), nullptr);
}

TEST_F(PagosRegistro, AltaRechazadaMuestraDosCajasYNoGuardaNada)
{
    using namespace test_pagos_registro;
    clsPagos p;
    llenar(p, 1, "AF", 1, Moneda::desdeEntero(5));   // a type wider than its column
    // One answer for each expected box; the second box carries the SQL statement that failed.
    dialogos.respuestas = {ui::vbOK, ui::vbOK};
    EXPECT_FALSE(p.addPago());
    ASSERT_EQ(dialogos.mostrados.size(), 2);
    EXPECT_TRUE(dialogos.mostrados[1].texto.startsWith("INSERT INTO Pagos"));
    EXPECT_EQ(filas(), 0);
}

TEST_F(PagosRegistro, NumerosSiguientesYBorradoPorGrupo)
{
    clsPagos p;
    bool ok = false;
    EXPECT_EQ(p.ReciboNegro(&ok), 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(p.NuevoLote(), 1);   // an empty table: the first batch

    // n % 3 + 1 spreads the numbers over companies 1 to 3 and n % 2 alternates the letter case.
    // The next number is 58 only if neither company nor case splits the series.
    for (int n = 1; n <= 57; ++n) pago(n % 3 + 1, n % 2 ? "F" : "f", n);
    pago(1, "A", 500, 3, 4);
    pago(1, "A", 501, 3, 0);
    pago(2, "Z", 502, 3, 0);
    EXPECT_EQ(p.ReciboNegro(), 58);   // one book for every company; "A" and "Z" left out
    // The highest batch stored is 4, so 5 follows, although the earlier call gave 1. No payment is
    // saved with 5 and the next call still gives 6, so the last number is remembered outside the
    // payment rows.
    EXPECT_EQ(p.NuevoLote(), 5);
    EXPECT_EQ(p.NuevoLote(), 6);      // the number handed out is not handed out again

    EXPECT_TRUE(p.ExisteRecibo(500, 1));
    // Receipt 4 was planted for company 4 % 3 + 1 = 2 with type "f".
    EXPECT_TRUE(p.ExisteRecibo(4, 2));    // a non-fiscal receipt counts too
    EXPECT_FALSE(p.ExisteRecibo(500, 2));

    // The 57 planted receipts hold group 0, so a delete by 0 would take them all; it is refused.
    // Group 3 then removes its three rows across companies and types, from 60 down to 57.
    EXPECT_FALSE(p.BorroPagoXValor(0));   // group 0 is no group
    EXPECT_EQ(filas(), 60);
    EXPECT_TRUE(p.BorroPagoXValor(3));
    EXPECT_EQ(filas(), 57);
}

TEST_F(PagosRegistro, ReciboNegroSeTomaAlGuardar)
{
    using namespace test_pagos_registro;
    pago(1, "F", 41);
    clsPagos p, q;
    llenar(p, 5, "A", 0, Moneda::desdeEntero(10));
    llenar(q, 6, "", 0, Moneda::desdeEntero(20));
    // The proposal reserves nothing: q saves first and gets 42, so p moves on to 43 when it saves.
    // The "A" that p was given is replaced by "F".
    const int propuesta = p.ReciboNegro();
    EXPECT_EQ(propuesta, 42);
    ASSERT_TRUE(q.addPagoNegro());   // another workstation stored first
    EXPECT_EQ(q.Recibo, 42);
    ASSERT_TRUE(p.addPagoNegro());
    EXPECT_EQ(p.Recibo, 43);
    EXPECT_EQ(p.Tipo, "F");
    EXPECT_EQ(filas("Pag_Tipo = 'F' AND Pag_Recibo = 43 AND Pag_Cliente = 5"), 1);
}

TEST_F(PagosRegistro, FallasSeInformanYNoDevuelvenNumerosValidos)
{
    using namespace test_pagos_registro;
    CadenaConexion = "Provider=Nada;Data Source=x";
    // A generous supply of answers, as the failing calls below may show several boxes. On failure
    // the number methods give 0, which is not a valid number, and the others false or null.
    for (int i = 0; i < 12; ++i) dialogos.respuestas.push_back(ui::vbOK);
    clsPagos p;
    bool ok = true;
    EXPECT_EQ(p.ReciboNegro(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(p.NuevoLote(), 0);
    llenar(p, 1, "F", 0, Moneda::desdeEntero(1));
    EXPECT_FALSE(p.addPagoNegro());
    EXPECT_EQ(p.Recibo, 0);
    EXPECT_EQ(p.getPago("", ""), nullptr);
    EXPECT_FALSE(p.ExisteRecibo(1, 1));
    EXPECT_FALSE(p.BorroPagoXValor(1));
    EXPECT_FALSE(p.deletePago());
    clsValores v;
    EXPECT_EQ(v.NuevoValor(), 0);
    EXPECT_EQ(v.QueValores(1), nullptr);
}

// Several workstations, each on its own thread and connection, booking non-fiscal receipts and
// taking batches and instrument groups at once.
TEST_F(PagosRegistro, PuestosSimultaneosNoRepitenNumeros)
{
    using namespace test_pagos_registro;
    pago(1, "F", 10);
    const int puestos = 8, porPuesto = 6;
    std::vector<int> recibos[puestos], lotes[puestos], grupos[puestos];
    // Each thread builds its own clsPagos and clsValores and writes only to the vectors at its
    // index i, so the lists need no lock. A receipt that fails to save is recorded as 0.
    auto puesto = [&](int i) {
        clsPagos p;
        clsValores v;
        for (int k = 0; k < porPuesto; ++k) {
            llenar(p, 100 + i, "F", 0, Moneda::desdeEntero(k + 1));
            recibos[i].push_back(p.addPagoNegro() ? p.Recibo : 0);
            lotes[i].push_back(p.NuevoLote());
            grupos[i].push_back(v.NuevoValor());
        }
    };
    std::vector<std::thread> hilos;
    for (int i = 0; i < puestos; ++i) hilos.emplace_back(puesto, i);
    for (auto& h : hilos) h.join();
    for (auto* listas : {recibos, lotes, grupos}) {
        std::set<int> todos;
        for (int i = 0; i < puestos; ++i) todos.insert(listas[i].begin(), listas[i].end());
        // Eight threads taking six numbers each must leave 48 distinct values, since a repeat
        // shrinks the set. A single 0 would still make 48, hence the separate check for it.
        EXPECT_EQ(int(todos.size()), puestos * porPuesto);
        EXPECT_EQ(todos.count(0), 0u);
    }
    // The planted receipt 10 makes 49 distinct numbers, and a maximum of 10 + 48 = 58 shows that
    // none was skipped.
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT Pag_Recibo) FROM Pagos WHERE Pag_Tipo = 'F'").toInt(), puestos * porPuesto + 1);
    EXPECT_EQ(valor("SELECT MAX(Pag_Recibo) FROM Pagos WHERE Pag_Tipo = 'F'").toInt(), 10 + puestos * porPuesto);
}

TEST_F(PagosRegistro, ChequesGuardanYLeen)
{
    clsCheques c;
    // Does not fit in 32 bits, so the payment key has to stay 64 bits wide through the field, the
    // statement and the read.
    c.PagoID = 5000000000LL;
    c.Importe = Moneda::desdeCentavos(12345);
    c.Fecha = test_pagos_registro::dia(2024, 2, 29);
    c.numero = "123456789012";
    c.Banco = 7;
    ASSERT_TRUE(c.addCheque());
    EXPECT_GT(c.Id, 0);
    clsCheques d;
    ASSERT_TRUE(d.getCheque("Che_Id = " + QString::number(c.Id), ""));
    // Of the twelve characters given the first ten are stored, and the save still succeeds.
    EXPECT_EQ(d.numero, "1234567890");
    EXPECT_EQ(d.PagoID, 5000000000LL);
    EXPECT_EQ(d.Fecha, c.Fecha);
    EXPECT_EQ(d.Importe, c.Importe);
    sql("UPDATE Cheques SET Che_Fecha = NULL");
    // A blank condition takes the whole table, which loads d because it holds a single cheque. The
    // null date reads as FechaNula().
    ASSERT_TRUE(d.getCheque("", ""));
    EXPECT_EQ(d.Fecha, FechaNula());
    EXPECT_TRUE(d.deleteCheque());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Cheques").toInt(), 0);
}
