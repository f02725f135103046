#include "deudores_prueba.h"
#include "sales/clsVentas.h"

// The debt at the start and at the end of a period for each customer who still owes or is
// owed at its end; amounts worked by hand.
TEST_F(DeudoresPrueba, DeudaInicialYFinalDelPeriodoPorCliente)
{
    const QDate desde(2026, 1, 15), hasta(2026, 2, 28);
    // vouchers before the first day count at the start, on it only at the end; receipts up
    // to and including the first day count at the start; non-fiscal letters and receipts of
    // type F never; nothing after the last day
    cliente(1, "Movido");
    venta(1, QDate(2026, 1, 14), "A", 1, "100");
    venta(1, desde, "B", 2, "40");
    venta(1, QDate(2026, 1, 20), "H", 3, "300");
    venta(1, QDate(2026, 1, 20), "G", 4, "300");
    venta(1, QDate(2026, 3, 1), "A", 5, "999");
    pago(1, desde, "30");
    pago(1, QDate(2026, 2, 1), "50", 1, "F");
    pago(1, hasta, "10.5");
    // only a receipt: owed to, listed
    cliente(2, "A favor");
    pago(2, QDate(2026, 2, 1), "25");
    // paid off within the period: not listed
    cliente(3, "Saldado");
    venta(3, QDate(2026, 1, 1), "A", 6, "50");
    pago(3, QDate(2026, 2, 1), "50");
    // nothing, or only after the period: not listed
    cliente(4, "Sin movimientos");
    cliente(5, "Futuro");
    venta(5, QDate(2026, 3, 1), "A", 7, "70");
    // untouched in the period, a credit note included
    cliente(6, "Quieto");
    venta(6, QDate(2026, 1, 1), "A", 8, "80");
    venta(6, QDate(2026, 1, 2), "C", 9, "-20.25");

    clsVentas v;
    bd::RS rs = v.LDeudores(desde, hasta);
    ASSERT_TRUE(rs);
    struct Fila { int cliente; const char* ini; const char* fin; };
    const Fila esperadas[] = {{1, "70,00", "99,50"}, {2, "0,00", "-25,00"}, {6, "59,75", "59,75"}};
    ASSERT_EQ(rs->RecordCount(), int(std::size(esperadas)));
    rs->MoveFirst();
    for (const Fila& e : esperadas) {
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->campo("Cli_Cod").entero(), e.cliente);
        EXPECT_EQ(rs->campo("DeudaIni").moneda().formato(), e.ini) << e.cliente;
        EXPECT_EQ(rs->campo("DeudaFin").moneda().formato(), e.fin) << e.cliente;
        rs->MoveNext();
    }
}
