// One workstation confirms pending receipts while another deletes a customer those receipts do
// not name: neither is held up by the other's tables, and both complete, whichever order their
// statements meet in.
#include "collections/ConfirmoPagos.h"
#include "common/bdprueba.h"
#include "customers/clsClientes.h"
#include "customers/espera_de_puestos.h"

namespace test_confirmo_contra_borrado {

using prueba::esperarHasta;
using prueba::puestosEsperando;
using prueba::terminado;

class ConfirmoContraBorrado : public prueba::BdPrueba {
protected:
    void SetUp() override
    {
        BdPrueba::SetUp();
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_NRE) VALUES (1, 'Qel SA', 0), (2, 'Qel Servicios SRL', 0)");
        // 13 and 15 have receipts to confirm; 14 has nothing and is deleted
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_CUIT) VALUES (13, 'Librería Del Sur SA', '30712345682'), "
            "(14, 'Estudio Pérez y Asoc.', '20-28123456-3'), (15, 'Ferretería Ñandú SRL', '30-71234567-1')");
        sql("INSERT INTO Pagos (Pag_Fecha, Pag_Cliente, Pag_Recibo, Pag_Tipo, Pag_Importe, Pag_Empresa, Pag_NRE) VALUES "
            "('2026-10-30 00:00:00', 13, 0, 'A', 50000, 1, 311)");
        // a transfer, a cheque and cash
        sql("INSERT INTO Valores (Val_CFP, Val_FecPago, Val_Importe, Val_NumValor) VALUES "
            "(2, '2026-11-20 00:00:00', 1452000, 71), (8, '2026-12-05 00:00:00', 98750.40, 72), (7, '2026-11-21 00:00:00', 22000, 73)");
        marcados = {pendiente(13, 1, 71, "1452000", "0", false, true, 0),
                    pendiente(13, 2, 72, "98750.40", "-1250.00", false, false, 4521),
                    pendiente(15, 1, 73, "22000", "0", true, true, 0)};
    }
    ReciboPendiente pendiente(int cli, int empresa, int grupo, const char* importe, const char* dto, bool presup, bool autom,
                              int recibo)
    {
        sql(QString("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Presup, PagP_FechaRec, PagP_Dto, PagP_Importe, "
                    "PagP_FPago, PagP_Empresa, PagP_Valores, PagP_Ok, PagP_Auto) VALUES (%1, %2, %3, '2026-11-20 00:00:00', %4, %5, 0, "
                    "%6, %7, 1, %8)")
                .arg(cli).arg(recibo).arg(presup ? 1 : 0).arg(dto, importe).arg(empresa).arg(grupo).arg(autom ? 1 : 0));
        ReciboPendiente r;
        r.Id = valor("SELECT MAX(PagP_Id) FROM PagosPendientes").toInt();
        r.Cliente = cli;
        r.Nombre = cli == 13 ? "Librería Del Sur SA" : "Ferretería Ñandú SRL";
        r.Recibo = recibo;
        r.Fecha = QDateTime(QDate(2026, 11, 20), QTime(0, 0));
        r.Presup = presup;
        r.Descuento = Moneda::desdeTexto(dto);
        r.Importe = Moneda::desdeTexto(importe);
        r.Empresa = empresa;
        r.Valores = grupo;
        r.Auto = autom;
        return r;
    }
    static bool borrar14()
    {
        clsClientes c;
        c.Cod = 14;
        return c.deleteClientes();
    }
    // Both completed: the three receipts booked with their numbers, none pending, 14 gone.
    void ambosCompletos(const ResultadoConfirmo& r, bool borrado)
    {
        EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
        EXPECT_EQ(r.grabados, 3);
        EXPECT_TRUE(borrado);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM PagosPendientes").toInt(), 0);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 13 AND Pag_NRE = 312 AND Pag_Importe = 1452000").toInt(), 1);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 13 AND Pag_Recibo = 4521 AND Pag_Descuento = -1250").toInt(), 1);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 15 AND Pag_Tipo = 'F' AND Pag_Recibo = 1 "
                        "AND Pag_Importe = 22000").toInt(), 1);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Cod = 14").toInt(), 0);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Cod IN (13, 15)").toInt(), 2);
        EXPECT_TRUE(dialogos.mensajes().isEmpty()) << dialogos.mensajes().join(" | ").toStdString();
    }
    QList<ReciboPendiente> marcados;
};

// The confirmation is deleting its first pending row (a third connection holds that row, so
// the confirmation waits there with the pending receipts' table taken for writing) when the
// delete starts; then the row is let go and the confirmation goes on to book the receipts. A
// delete that locked the receipts' tables one after the other would close a circle with it.
TEST_F(ConfirmoContraBorrado, LaConfirmacionAMitadYElBorradoTerminanAmbos)
{
    bd::Conexion traba(CadenaConexion);
    ASSERT_TRUE(traba.abrir() && traba.iniciarTransaccion());
    if (prueba::usaPostgres())
        ASSERT_TRUE(traba.consultar("SELECT PagP_Id FROM PagosPendientes WHERE PagP_Id = ? FOR UPDATE",
                                    {bd::pEntero("PagP_Id", marcados.first().Id)}));
    // SQLite: the open transaction holds the only write lock

    auto confirmacion = std::async(std::launch::async, [&] { return ConfirmoPagos(marcados); });
    ASSERT_TRUE(esperarHasta([&] { return puestosEsperando(cn()) >= 1; }));
    auto borrado = std::async(std::launch::async, borrar14);
    // until the delete has ended or waits as well
    EXPECT_TRUE(esperarHasta([&] { return terminado(borrado) || puestosEsperando(cn()) >= 2; }));
    EXPECT_TRUE(traba.deshacer());

    ambosCompletos(confirmacion.get(), borrado.get());
}

// The delete is under way on another workstation (its transaction open) when the confirmation
// starts: on PostgreSQL the confirmation does not wait for it; on SQLite it waits for the
// write lock and completes once the delete commits.
TEST_F(ConfirmoContraBorrado, ConElBorradoAbiertoLaConfirmacionTermina)
{
    bd::Conexion puesto(CadenaConexion);
    ASSERT_TRUE(puesto.abrir() && puesto.iniciarTransaccion());
    clsClientes otro(puesto);
    otro.Cod = 14;
    ASSERT_TRUE(otro.deleteClientes()) << otro.MotivoDelError.toStdString();

    auto confirmacion = std::async(std::launch::async, [&] { return ConfirmoPagos(marcados); });
    ASSERT_TRUE(esperarHasta([&] { return terminado(confirmacion) || puestosEsperando(cn()) >= 1; }));
    if (prueba::usaPostgres()) EXPECT_TRUE(terminado(confirmacion)) << "the confirmation waited for the delete of another customer";
    EXPECT_TRUE(puesto.confirmar([] { return bd::sinClave(); }));

    ambosCompletos(confirmacion.get(), true);
}

} // namespace test_confirmo_contra_borrado

namespace test_confirmo_contra_borrado {

// The grid still shows a receipt of customer 14 that another workstation moved to customer 13,
// and 14 is being deleted when the confirmation starts: it waits for the delete, finds the
// customer gone, books nothing and says so; the receipts stay pending as stored.
TEST_F(ConfirmoContraBorrado, UnReciboDelClienteQueSeBorraNoSeConfirma)
{
    sql("INSERT INTO Valores (Val_CFP, Val_FecPago, Val_Importe, Val_NumValor) VALUES (7, '2026-11-20 00:00:00', 363.00, 74)");
    ReciboPendiente movido = pendiente(14, 1, 74, "363.00", "0", false, true, 0);
    movido.Nombre = "Estudio Pérez y Asoc.";
    sql("UPDATE PagosPendientes SET PagP_Cli = 13 WHERE PagP_Id = " + QString::number(movido.Id));
    marcados.prepend(movido);

    bd::Conexion puesto(CadenaConexion);
    ASSERT_TRUE(puesto.abrir() && puesto.iniciarTransaccion());
    clsClientes otro(puesto);
    otro.Cod = 14;
    ASSERT_TRUE(otro.deleteClientes()) << otro.MotivoDelError.toStdString();

    auto confirmacion = std::async(std::launch::async, [&] { return ConfirmoPagos(marcados); });
    EXPECT_TRUE(esperarHasta([&] { return terminado(confirmacion) || puestosEsperando(cn()) >= 1; }));
    EXPECT_FALSE(terminado(confirmacion)) << "the confirmation did not wait for the delete of its customer";
    EXPECT_TRUE(puesto.confirmar([] { return bd::sinClave(); }));

    const ResultadoConfirmo r = confirmacion.get();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.contains("Estudio Pérez y Asoc. (cliente 14") && r.mensaje.contains("ya no existe"))
        << r.mensaje.toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos").toInt(), 1);   // the one of before
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PagosPendientes").toInt(), 4);
    EXPECT_EQ(valor("SELECT PagP_Cli FROM PagosPendientes WHERE PagP_Id = " + QString::number(movido.Id)).toInt(), 13);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Cod = 14").toInt(), 0);
}

// Customer 13, whose receipts are being confirmed, is being deleted on another workstation
// (refused there for its pending receipts, the transaction still open): the confirmation waits
// and then books them, and the delete tried again is refused for the receipts booked.
TEST_F(ConfirmoContraBorrado, ElClienteDeLosRecibosNoSeBorraMientrasSeConfirman)
{
    bd::Conexion puesto(CadenaConexion);
    ASSERT_TRUE(puesto.abrir() && puesto.iniciarTransaccion());
    clsClientes otro(puesto);
    otro.Cod = 13;
    EXPECT_FALSE(otro.deleteClientes());

    auto confirmacion = std::async(std::launch::async, [&] { return ConfirmoPagos(marcados); });
    EXPECT_TRUE(esperarHasta([&] { return terminado(confirmacion) || puestosEsperando(cn()) >= 1; }));
    EXPECT_FALSE(terminado(confirmacion)) << "the confirmation did not wait for the delete of its customer";
    EXPECT_TRUE(puesto.deshacer());
    const ResultadoConfirmo r = confirmacion.get();
    EXPECT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(r.grabados, 3);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PagosPendientes").toInt(), 0);

    // now the delete sees the booked receipts
    clsClientes c;
    c.Cod = 13;
    EXPECT_FALSE(c.deleteClientes());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Clientes WHERE Cli_Cod = 13").toInt(), 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Pagos WHERE Pag_Cliente = 13").toInt(), 3);
}

} // namespace test_confirmo_contra_borrado
