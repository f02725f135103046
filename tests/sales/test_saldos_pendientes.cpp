// The stored customer balances kept up to date by the writers: every change of a voucher or a
// receipt, whoever makes it, leaves its customers to be recomputed by the next settle
// (RecalculoSaldos), which recomputes those and no other. Balances are worked by hand.
#include "collections/ImportoBanelco.h"
#include "common/pares.h"
#include "collections/clsPagos.h"
#include "collections/clsPagosPendientes.h"
#include "common/bdprueba.h"
#include "common/rolhijo.h"
#include "customers/clsClientes.h"
#include "platform/db/migraciones.h"
#include "platform/db/sqltexto.h"
#include "sales/clsVentas.h"
#include "shell/clsNegocios.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <functional>

namespace test_saldos_pendientes {

const QDate D(2026, 3, 10);

// Issues a voucher the way the invoice window does; its key, or 0.
int emitir(int cliente, const QString& letra, const QString& total,
           const std::optional<clsVentas::AsociadoComprobante>& asociado = std::nullopt,
           const clsVentas::AlGrabar& alGrabar = {})
{
    clsVentas v;
    v.Tipo = letra;
    v.Empresa = 1;
    v.PV = 2;
    v.Cliente = cliente;
    v.Fecha = D.startOfDay();
    v.RazSocial = "Cliente " + QString::number(cliente);
    v.Total = Moneda::desdeTexto(total);
    v.BaseImponible = v.Total;
    clsVentas::LineaComprobante l;
    l.Desc = "Abono";
    l.Total = v.Total;
    l.Precio = v.Total;
    const clsVentas::Grabacion g = v.GrabarComprobante({l}, asociado, clsVentas::Numeracion::Sorteado, alGrabar);
    return g.ok() ? v.Id : 0;
}

} // namespace test_saldos_pendientes

class SaldosPendientes : public prueba::BdPrueba {
protected:
    void cliente(int cod)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Saldo, Cli_Empresa) VALUES (" + QString::number(cod)
            + ", 'Cliente " + QString::number(cod) + "', 0, 1)");
    }
    std::string saldo(int cod)
    {
        bd::RS rs = cn().consultar("SELECT Cli_Saldo FROM Clientes WHERE Cli_Cod = " + QString::number(cod));
        if (!rs || rs->RecordCount() != 1) return "sin fila";
        rs->MoveFirst();
        return rs->campo(0).esNulo() ? "nulo" : rs->campo(0).moneda().aTextoSQL().toStdString();
    }
    int marcas() { return valor("SELECT COUNT(*) FROM SaldosPendientes").toInt(); }
    bool liquidar()
    {
        clsVentas v;
        const bool ok = v.RecalculoSaldos();
        EXPECT_TRUE(dialogos.mostrados.isEmpty()) << dialogos.ultimo().toStdString();
        return ok;
    }
    void empresa()
    {
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre, Emp_CUIT) VALUES (1, 'Empresa', '30-12345678-9')");
    }
    int ultimo(const QString& tabla, const QString& clave) { return valor("SELECT MAX(" + clave + ") FROM " + tabla).toInt(); }
};

// A table over the writers, one after another on customer 1 (and the customers they move
// amounts to). After each, a settle gives the hand-worked balances, and customer 3, whose
// stored figure is deliberately wrong and which no writer touches, is left alone: the settle
// recomputes only the customers the writers named.
TEST_F(SaldosPendientes, CadaEscritorDejaElSaldoExacto)
{
    using namespace test_saldos_pendientes;
    empresa();
    for (int c : {1, 3, 4, 7}) cliente(c);
    ASSERT_TRUE(liquidar());
    sql("UPDATE Clientes SET Cli_Saldo = 999 WHERE Cli_Cod = 3");
    EXPECT_EQ(marcas(), 0);

    int factura = 0, segunda = 0;
    struct Paso {
        const char* que;
        std::function<void()> hacer;
        std::vector<std::pair<int, const char*>> saldos;
    };
    const std::vector<Paso> pasos = {
        {"factura emitida", [&] { ASSERT_NE(factura = emitir(1, "A", "121.00"), 0); }, {{1, "121.0000"}}},
        {"nota de crédito",
         [&] {
             clsVentas::AsociadoComprobante a;
             a.Tipo = 1;
             a.PV = 2;
             a.Nro = 1;
             a.AsocID = factura;
             ASSERT_NE(emitir(1, "C", "-21.00", a), 0);
         },
         {{1, "100.0000"}}},
        {"otra factura", [&] { ASSERT_NE(segunda = emitir(1, "B", "30.50"), 0); }, {{1, "130.5000"}}},
        {"factura anulada", [&] { ASSERT_TRUE(clsVentas().AnuloFactura(segunda)); }, {{1, "100.0000"}}},
        {"factura pasada a otro cliente",
         [&] {
             ASSERT_NE(segunda = emitir(1, "A", "40.00"), 0);
             clsVentas v;
             ASSERT_TRUE(v.getFactura("FVen_Id = " + QString::number(segunda), ""));
             v.Cliente = 4;
             ASSERT_TRUE(v.updateFactura());
         },
         {{1, "100.0000"}, {4, "40.0000"}}},
        {"factura borrada", [&] { sql("DELETE FROM Ventas WHERE FVen_Id = " + QString::number(segunda)); },
         {{1, "100.0000"}, {4, "0.0000"}}},
        {"recibo",
         [&] {
             clsPagos p;
             p.Cliente = 1;
             p.Tipo = "A";
             p.Importe = Moneda::desdeTexto("60.25");
             p.Empresa = 1;
             p.Fecha = p.FechaPago = D.startOfDay();
             ASSERT_TRUE(p.addPago());
         },
         {{1, "39.7500"}}},
        {"recibo borrado",
         [&] {
             clsPagos p;
             ASSERT_TRUE(p.getPago("Pag_Id = " + QString::number(ultimo("Pagos", "Pag_Id")), ""));
             ASSERT_TRUE(p.deletePago());
         },
         {{1, "100.0000"}}},
        {"recibo pendiente",
         [&] {
             clsPagosPendientes p;
             p.Cli = 1;
             p.Importe = Moneda::desdeTexto("25");
             p.Empresa = 1;
             p.FechaRec = p.FechaPag = D.startOfDay();
             ASSERT_TRUE(p.addPago());
         },
         {{1, "75.0000"}}},
        {"recibo pendiente borrado",
         [&] {
             clsPagosPendientes p;
             ASSERT_TRUE(p.getPago("PagP_Id = " + QString::number(ultimo("PagosPendientes", "PagP_Id")), ""));
             ASSERT_TRUE(p.deletePago());
         },
         {{1, "100.0000"}}},
        {"cobranza Banelco",
         [&] {
             banelco::Registro r;
             r.Cliente = 1;
             r.ClienteExiste = true;
             r.Nombre = "Cliente 1";
             r.FechaCobro = r.FechaAcreditacion = D;
             r.CampoImporte = "00000001000";
             r.Importe = Moneda::desdeTexto("10");
             clsPagos p;
             const banelco::Imputacion i = banelco::ImputoBanelco({r}, 1, p);
             ASSERT_TRUE(i.Ok) << i.Error.toStdString();
             ASSERT_EQ(i.Grabados, 1);
         },
         {{1, "90.0000"}}},
        {"cliente nuevo con movimientos",
         [&] {
             ASSERT_NE(emitir(6, "A", "15.00"), 0);
             ASSERT_TRUE(liquidar());   // no customer 6 yet: nothing to write
             EXPECT_EQ(marcas(), 0);
             clsClientes c;
             c.Cod = 6;
             c.Nombre = "Nuevo";
             ASSERT_TRUE(c.addCliente());
         },
         {{6, "15.0000"}}},
        {"cambio de cliente de todos sus movimientos", [&] { ASSERT_TRUE(clsNegocios().CambioCli(1, 7)); },
         {{1, "0.0000"}, {7, "90.0000"}}},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.que);
        p.hacer();
        EXPECT_GT(marcas(), 0);
        ASSERT_TRUE(liquidar());
        EXPECT_EQ(marcas(), 0);
        for (const auto& [cod, esperado] : p.saldos) EXPECT_EQ(saldo(cod), esperado) << cod;
        EXPECT_EQ(saldo(3), "999.0000");
    }
    EXPECT_EQ(saldo(4), "0.0000");
}

// With nothing marked the settle writes nothing; what it settles leaves no mark behind; a
// settle that fails keeps the marks for the next one.
TEST_F(SaldosPendientes, SinMarcasNoTocaNadaYLasMarcasSeVanConElSaldo)
{
    cliente(1);
    cliente(2);
    sql("INSERT INTO Ventas (FVen_Cliente, FVen_Total) VALUES (1, 10.10)");
    ASSERT_TRUE(liquidar());
    EXPECT_EQ(marcas(), 0);
    EXPECT_EQ(saldo(1), "10.1000");
    sql("UPDATE Clientes SET Cli_Saldo = 5 WHERE Cli_Cod = 2");
    ASSERT_TRUE(liquidar());
    EXPECT_EQ(saldo(2), "5.0000") << "an empty journal recomputes nobody";
    // the voucher's other columns move no balance and mark nobody
    sql("UPDATE Ventas SET FVen_Impresa = 1, FVen_Saldo = 3, FVen_Total = 10.10");
    EXPECT_EQ(marcas(), 0);

    // a failed settle: nothing written, the marks stay
    sql("INSERT INTO Pagos (Pag_Cliente, Pag_Importe) VALUES (1, 0.10)");
    sql("INSERT INTO Pagos (Pag_Cliente, Pag_Importe) VALUES (2, 1)");
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION estorbo() RETURNS trigger AS $$ BEGIN IF NEW.Cli_Cod = 2 THEN RAISE EXCEPTION 'estorbo'; "
            "END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER tr_estorbo BEFORE UPDATE ON Clientes FOR EACH ROW EXECUTE FUNCTION estorbo()");
    } else {
        sql("CREATE TRIGGER tr_estorbo BEFORE UPDATE ON Clientes WHEN NEW.Cli_Cod = 2 BEGIN SELECT RAISE(ABORT, 'estorbo'); END");
    }
    {
        clsVentas v;
        EXPECT_FALSE(v.RecalculoSaldos());
        ASSERT_EQ(dialogos.mostrados.size(), 1);
        EXPECT_TRUE(dialogos.ultimo().contains("estorbo")) << dialogos.ultimo().toStdString();
        dialogos.mostrados.clear();
    }
    EXPECT_EQ(marcas(), 2);
    EXPECT_EQ(saldo(1), "10.1000");
    sql("DROP TRIGGER tr_estorbo" + QString(prueba::usaPostgres() ? " ON Clientes" : ""));
    ASSERT_TRUE(liquidar());
    EXPECT_EQ(saldo(1), "10.0000");
    EXPECT_EQ(saldo(2), "-1.0000");
    EXPECT_EQ(marcas(), 0);
}

// The customer record, saved while a voucher was issued and settled, keeps the new balance:
// it does not write back the figure it read when it was opened.
TEST_F(SaldosPendientes, GrabarLaFichaNoDevuelveUnSaldoViejo)
{
    using namespace test_saldos_pendientes;
    empresa();
    {
        clsClientes alta;
        alta.Cod = 1;
        alta.Nombre = "Cliente 1";
        ASSERT_TRUE(alta.addCliente());
    }
    ASSERT_TRUE(liquidar());
    clsClientes ficha;
    ASSERT_TRUE(ficha.getClientes("Cli_Cod = 1", ""));
    EXPECT_EQ(ficha.Saldo.aTextoSQL(), "0.0000");
    ASSERT_NE(emitir(1, "A", "50.00"), 0);
    ASSERT_TRUE(liquidar());
    ficha.Tel = "4555-1234";
    ASSERT_TRUE(ficha.updateClientes());
    EXPECT_EQ(saldo(1), "50.0000");
    EXPECT_EQ(valor("SELECT Cli_Tel FROM Clientes WHERE Cli_Cod = 1").toString(), "4555-1234");
}

// The child side of the crash tests: issues vouchers of 10 for customer 1 and dies without
// closing anything, either right after its third voucher is committed or inside the
// transaction of its third.
namespace test_saldos_pendientes {

void EmiteYMuere()
{
    CadenaConexion = qEnvironmentVariable("QEL_SALDOS_HIJO_CADENA");
    ui::DialogosGuionados dialogos;
    const bool dentro = qEnvironmentVariable("QEL_SALDOS_HIJO_MODO") == "dentro";
    for (int i = 1; i <= 3; ++i) {
        clsVentas::AlGrabar morir;
        if (dentro && i == 3) morir = [](bd::Conexion&, qint64) { std::raise(SIGKILL); return true; };
        ASSERT_NE(emitir(1, "A", "10", std::nullopt, morir), 0);
    }
    std::raise(SIGKILL);
}

const prueba::RolHijo rolEmiteYMuere("saldos-emite-y-muere", EmiteYMuere);

} // namespace test_saldos_pendientes

TEST_F(SaldosPendientes, UnProgramaMatadoNoDejaSaldosFalsos)
{
    empresa();
    cliente(1);
    cliente(2);
    sql("INSERT INTO Ventas (FVen_Cliente, FVen_Total) VALUES (2, 7)");
    ASSERT_TRUE(liquidar());
    const struct { const char* modo; const char* saldo; int vales; } casos[] = {
        {"entre", "30.0000", 3},    // three committed, killed before the next write
        {"dentro", "50.0000", 5},   // two more committed, the third undone with its mark
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        QProcess hijo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QEL_SALDOS_HIJO_CADENA", CadenaConexion);
        env.insert("QEL_SALDOS_HIJO_MODO", c.modo);
        hijo.setProcessEnvironment(env);
        hijo.start(QCoreApplication::applicationFilePath(), prueba::argumentosRol("saldos-emite-y-muere"));
        ASSERT_TRUE(hijo.waitForFinished(-1));
        EXPECT_EQ(hijo.exitStatus(), QProcess::CrashExit) << hijo.readAllStandardOutput().toStdString()
                                                          << hijo.readAllStandardError().toStdString();
        // PostgreSQL undoes the killed program's transaction once it notices the connection gone
        ASSERT_TRUE(prueba::Esperar([&] { return valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Cliente = 1").toInt() == c.vales; }))
            << valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Cliente = 1").toInt() << " vouchers";
        ASSERT_TRUE(liquidar());
        EXPECT_EQ(saldo(1), c.saldo);
        EXPECT_EQ(saldo(2), "7.0000");
        EXPECT_EQ(marcas(), 0);
    }
}

// The child side of the concurrency test: one settle, on its own connection.
namespace test_saldos_pendientes {

void Liquida()
{
    CadenaConexion = qEnvironmentVariable("QEL_SALDOS_HIJO_CADENA");
    ui::DialogosGuionados dialogos;
    EXPECT_TRUE(clsVentas().RecalculoSaldos());
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

const prueba::RolHijo rolLiquida("saldos-liquida", Liquida);

} // namespace test_saldos_pendientes

// A voucher committed while a settle runs (it started before, it ends after) is not lost: its
// customer stays marked and the next settle counts it.
TEST_F(SaldosPendientes, UnaMarcaDuranteElRecalculoQuedaParaElSiguiente)
{
    if (!prueba::usaPostgres()) GTEST_SKIP() << "SQLite lets no one write while a settle holds the database";
    cliente(1);
    sql("INSERT INTO Ventas (FVen_Cliente, FVen_Total) VALUES (1, 100)");
    // the settle is held at customer 1's row, after it took the journal and read the movements
    bd::Conexion traba(CadenaConexion);
    ASSERT_TRUE(traba.abrir());
    ASSERT_TRUE(traba.iniciarTransaccion());
    ASSERT_TRUE(traba.consultar("SELECT Cli_Cod FROM Clientes WHERE Cli_Cod = 1 FOR UPDATE"));
    QProcess hijo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QEL_SALDOS_HIJO_CADENA", CadenaConexion);
    hijo.setProcessEnvironment(env);
    hijo.start(QCoreApplication::applicationFilePath(), prueba::argumentosRol("saldos-liquida"));
    ASSERT_TRUE(hijo.waitForStarted(prueba::PlazoPares));
    // however long a loaded machine takes to start it; a child that ends without waiting ends the wait
    bool esperando = false;
    prueba::Esperar(
        [&] {
            esperando = valor("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                              "AND wait_event_type = 'Lock' AND query LIKE '%SaldosPendientes%'").toInt() > 0;
            return esperando || hijo.state() == QProcess::NotRunning || hijo.waitForFinished(0);
        },
        prueba::SinPlazo);
    ASSERT_TRUE(esperando) << hijo.readAllStandardError().toStdString();
    sql("INSERT INTO Ventas (FVen_Cliente, FVen_Total) VALUES (1, 5)");   // committed now
    ASSERT_TRUE(traba.confirmar([] { return bd::sinClave(); }));
    ASSERT_TRUE(prueba::Terminado(hijo));
    EXPECT_EQ(hijo.exitCode(), 0) << hijo.readAllStandardOutput().toStdString() << hijo.readAllStandardError().toStdString();
    EXPECT_EQ(saldo(1), "100.0000") << "the settle read the movements as they were when it began";
    EXPECT_EQ(marcas(), 1);
    ASSERT_TRUE(liquidar());
    EXPECT_EQ(saldo(1), "105.0000");
    EXPECT_EQ(marcas(), 0);
}

// A database upgraded from before the journal: every customer is marked once, so the first
// settle brings every stored balance, however stale, to its vouchers and receipts.
TEST_F(SaldosPendientes, LaActualizacionDejaTodosLosClientesPorSaldar)
{
    QString base;
    const QString cadena = prueba::crearBaseVacia(&base);
    {
        bd::Conexion c(cadena);
        ASSERT_TRUE(c.abrir());
        QString error;
        ASSERT_EQ(prueba::migrarSalvo(c, [](const bd::Migracion& m) { return m.sql.contains("CREATE TABLE SaldosPendientes"); },
                                      &error),
                  1)
            << qPrintable(error);
        for (const char* s : {"INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Saldo) VALUES (1, 'Uno', 0)",
                              "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Saldo) VALUES (2, 'Dos', 77)",
                              "INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Saldo) VALUES (3, 'Tres', NULL)",
                              "INSERT INTO Ventas (FVen_Cliente, FVen_Total) VALUES (1, 200.40)",
                              "INSERT INTO Pagos (Pag_Cliente, Pag_Importe) VALUES (1, 0.40)",
                              "INSERT INTO PagosPendientes (PagP_Cli, PagP_Importe) VALUES (3, 12)"})
            ASSERT_TRUE(c.ejecutar(s)) << s;
        ASSERT_TRUE(bd::aplicarMigraciones(c, &error)) << qPrintable(error);
        clsVentas v(c);
        ASSERT_TRUE(v.RecalculoSaldos());
        const QString saldos = [&] {
            QStringList l;
            bd::RS rs = c.consultar("SELECT Cli_Saldo FROM Clientes ORDER BY Cli_Cod");
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) l << rs->campo(0).moneda().aTextoSQL();
            return l.join(' ');
        }();
        EXPECT_EQ(saldos.toStdString(), "200.0000 0.0000 -12.0000");
        EXPECT_EQ(c.valor("SELECT COUNT(*) FROM SaldosPendientes").toInt(), 0);
    }
    prueba::borrarBase(base);
}
