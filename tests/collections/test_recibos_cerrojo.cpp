// The receipt saves take their book's lock only after their checks and their row: a save kept
// waiting in its checks (a customer another workstation holds) keeps no other receipt of the
// book waiting.
#include "collections/clsPagos.h"
#include "catalogs/puestos_concurrentes.h"
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "shell/globales.h"
#include <atomic>
#include <functional>
#include <thread>

using namespace prueba;

namespace test_recibos_cerrojo {

void llenar(clsPagos& p, int cliente, int recibo, const char* importe)
{
    p.Fecha = QDateTime(QDate(2026, 3, 16), QTime(0, 0));
    p.FechaPago = p.Fecha;
    p.Cliente = cliente;
    p.Empresa = 2;
    p.Recibo = recibo;
    p.Importe = Moneda::desdeTexto(importe);
    p.Descuento = Moneda::desdeTexto("1250.50");
    p.FPago = 1;
    p.Valores = 0;
    p.NRE = 0;
    p.Lote = 0;
}

// True when a server session that waits on a lock holds a numbering lock meanwhile.
bool esperaConCerrojo(bd::Conexion& c)
{
    return c.valor("SELECT COUNT(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                   "WHERE a.datname = current_database() AND a.wait_event_type = 'Lock' "
                   "AND l.locktype = 'advisory' AND l.granted")
               .toInt()
        > 0;
}

} // namespace test_recibos_cerrojo

class RecibosCerrojo : public BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (2, 'Servicios del Sur SA', '30-71234567-1')");
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre) VALUES (1520, 'Ferretería Ñandú', 'Ñandú SRL')");
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre) VALUES (1521, 'Estudio Pérez', 'Pérez y Asoc.')");
        // the books' last numbers: the non-fiscal one is shared by every company
        for (const char* p : {"1, 1520, 'F', 57", "2, 1521, 'f', 41", "2, 1521, 'A', 880"})
            sql(QString("INSERT INTO Pagos (Pag_Empresa, Pag_Cliente, Pag_Tipo, Pag_Recibo, Pag_Fecha, Pag_Importe) VALUES (") + p
                + ", " + bd::Fecha(QDate(2026, 3, 2)) + ", 1500000.25)");
    }
};

// Another workstation holds customer 1520 (as its delete does) while a receipt for it is saved:
// that save waits in its checks without the book, so a receipt of the same book for another
// customer is stored meanwhile, and the first one is stored with the next number once the
// customer is let go.
TEST_F(RecibosCerrojo, UnReciboEnSusControlesNoRetieneElLibro)
{
    if (!usaPostgres()) GTEST_SKIP() << "SQLite escribe de a una transacción por vez";
    using namespace test_recibos_cerrojo;
    struct Caso {
        const char* nombre;
        std::function<bool(clsPagos&)> guardar;
        int primero, segundo;   // the numbers each receipt carries: the one typed or the one drawn
        int esperadoPrimero, esperadoSegundo;
    };
    const Caso casos[] = {
        {"no fiscal", [](clsPagos& p) { return p.addPagoNegro(); }, 0, 0, 59, 58},
        {"oficial tipeado", [](clsPagos& p) { return p.addPagoRecibo(true, nullptr); }, 881, 882, 881, 882},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        bd::Conexion otro(CadenaConexion);
        ASSERT_TRUE(otro.abrir() && otro.iniciarTransaccion());
        ASSERT_TRUE(otro.consultar("SELECT Cli_Cod FROM Clientes WHERE Cli_Cod = 1520 FOR UPDATE"));
        std::atomic<bool> primeroGuardo{false};
        int numeroPrimero = -1;
        std::thread hilo([&] {
            clsPagos p;
            llenar(p, 1520, caso.primero, "1234567.89");
            primeroGuardo = caso.guardar(p);
            numeroPrimero = p.Recibo;
        });
        const bool espera = otroPuestoEspera(cn());
        EXPECT_TRUE(espera) << "el primer recibo no llegó a esperar al cliente";
        const bool conCerrojo = espera && esperaConCerrojo(cn());
        EXPECT_FALSE(conCerrojo) << "el recibo que espera en sus controles ya tiene el libro";
        bool segundoGuardo = false;
        clsPagos q;
        llenar(q, 1521, caso.segundo, "363.00");
        // with the book held by the first, the second would wait for good: it goes only when free
        if (espera && !conCerrojo) segundoGuardo = caso.guardar(q);
        otro.deshacer();
        hilo.join();
        EXPECT_TRUE(primeroGuardo.load());
        if (!espera || conCerrojo) continue;
        EXPECT_TRUE(segundoGuardo);
        EXPECT_EQ(q.Recibo, caso.esperadoSegundo);
        EXPECT_EQ(numeroPrimero, caso.esperadoPrimero);
        EXPECT_EQ(valor("SELECT Pag_Cliente FROM Pagos WHERE Pag_Recibo = " + QString::number(caso.esperadoPrimero)
                        + " AND Pag_Empresa = 2 AND Pag_Importe > 1000000")
                      .toInt(),
                  1520);
    }
}
