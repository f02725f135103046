/*
 * Saves one official receipt number through clsPagos::addPagoRecibo, first from eight threads at
 * once and then one call after another. Each thread fills its own clsPagos and adds its result to
 * one of three shared atomic counters. The counters and the table are read only once every thread
 * is joined.
 */
#include "collections/clsPagos.h"
#include "common/bdprueba.h"
#include <atomic>
#include <thread>

using namespace prueba;

namespace test_recibo_tipeado {
void llenar(clsPagos& p, int cliente, int empresa, int recibo)
{
    p.Fecha = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    p.FechaPago = p.Fecha;
    p.Cliente = cliente;
    p.Empresa = empresa;
    p.Recibo = recibo;
    p.Importe = Moneda::desdeEntero(10);
    p.FPago = 0;
}
} // namespace test_recibo_tipeado

class ReciboTipeado : public BdPrueba {};

// Eight workstations type the same official number at once: one stores it, the others are told
// who has it.
TEST_F(ReciboTipeado, ElMismoNumeroDesdeVariosPuestosSeGuardaUnaVez)
{
    const int puestos = 8;
    std::atomic<int> guardados{0}, duplicados{0}, fallidos{0};
    std::atomic<int> otroCliente{-1};
    auto puesto = [&](int i) {
        clsPagos p;
        test_recibo_tipeado::llenar(p, 100 + i, 1, 77);
        bool dup = false;
        clsPagos otro;
        // A false return alone doesn't tell a taken number from a failed save; dup separates them,
        // and otro then carries the receipt that holds the number.
        if (p.addPagoRecibo(true, &dup, &otro)) ++guardados;
        else if (dup) { ++duplicados; otroCliente = otro.Cliente; }
        else ++fallidos;
    };
    std::vector<std::thread> hilos;
    for (int i = 0; i < puestos; ++i) hilos.emplace_back(puesto, i);
    for (auto& h : hilos) h.join();
    EXPECT_EQ(guardados.load(), 1);
    EXPECT_EQ(duplicados.load(), puestos - 1);
    EXPECT_EQ(fallidos.load(), 0);
    EXPECT_EQ(valor("SELECT count(*) FROM Pagos WHERE Pag_Recibo = 77").toInt(), 1);
    EXPECT_EQ(valor("SELECT Pag_Cliente FROM Pagos WHERE Pag_Recibo = 77").toInt(), otroCliente.load());

    // another company's book, or the check left out, stores it again
    clsPagos p;
    // Starts as true so that the check after the call shows addPagoRecibo clears it.
    bool dup = true;
    test_recibo_tipeado::llenar(p, 5, 2, 77);
    EXPECT_TRUE(p.addPagoRecibo(true, &dup));
    EXPECT_FALSE(dup);
    test_recibo_tipeado::llenar(p, 6, 1, 77);
    EXPECT_TRUE(p.addPagoRecibo(false, &dup));
    // One row from the threads, one for company 2 and one saved unchecked.
    EXPECT_EQ(valor("SELECT count(*) FROM Pagos WHERE Pag_Recibo = 77").toInt(), 3);
    EXPECT_EQ(valor("SELECT count(*) FROM Pagos WHERE Pag_Tipo = 'A'").toInt(), 3);
}
