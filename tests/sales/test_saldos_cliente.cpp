// The balance variants and the recomputation of the stored customer balances, against one
// small ledger of two companies: vouchers of every class, credit notes of both signs, letters
// stored in either case, booked receipts with their two dates and pending receipts of both
// accounts.
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "sales/clsVentas.h"
#include <QRegularExpression>

namespace test_saldos_cliente {

const QDate D(2026, 3, 15);

std::string texto(const std::optional<Moneda>& m) { return m ? m->aTextoSQL().toStdString() : "fallo"; }
std::string texto(const Moneda& m) { return m.aTextoSQL().toStdString(); }

} // namespace test_saldos_cliente

class SaldosCliente : public prueba::BdPrueba {
protected:
    void venta(int cliente, const QString& letra, const QString& total, int empresa, const QDate& fecha, int automatica = 0)
    {
        sql("INSERT INTO Ventas (FVen_Cliente, FVen_Tipo, FVen_Total, FVen_Empresa, FVen_Fecha, FVen_Automatica) VALUES ("
            + QString::number(cliente) + ", " + bd::Texto(letra) + ", " + total + ", " + QString::number(empresa) + ", "
            + bd::Fecha(fecha) + ", " + QString::number(automatica) + ")");
    }
    void pago(int cliente, const QString& tipo, const QString& importe, int empresa, const QDate& fecha, const QDate& fechaPago)
    {
        sql("INSERT INTO Pagos (Pag_Cliente, Pag_Tipo, Pag_Importe, Pag_Empresa, Pag_Fecha, Pag_FechaPago) VALUES ("
            + QString::number(cliente) + ", " + bd::Texto(tipo) + ", " + importe + ", " + QString::number(empresa) + ", "
            + bd::Fecha(fecha) + ", " + bd::Fecha(fechaPago) + ")");
    }
    void pendiente(int cliente, const QString& importe, int empresa, const QDate& fecha, int presup)
    {
        sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_Importe, PagP_Empresa, PagP_FechaRec, PagP_Presup) VALUES ("
            + QString::number(cliente) + ", " + importe + ", " + QString::number(empresa) + ", " + bd::Fecha(fecha) + ", "
            + QString::number(presup) + ")");
    }
    void cliente(int cod, const QString& saldo)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_Saldo) VALUES (" + QString::number(cod) + ", 'Cliente "
            + QString::number(cod) + "', " + saldo + ")");
    }
    QString saldoGuardado(int cod)
    {
        bd::RS rs = cn().consultar("SELECT Cli_Saldo FROM Clientes WHERE Cli_Cod = " + QString::number(cod));
        if (!rs || rs->RecordCount() != 1) return "sin fila";
        rs->MoveFirst();
        return rs->campo(0).esNulo() ? "nulo" : rs->campo(0).moneda().aTextoSQL();
    }

    // Customer 10's ledger around D.
    void libroMayor()
    {
        using test_saldos_cliente::D;
        venta(10, "A", "100", 1, D.addDays(-10));
        venta(10, "K", "50", 2, D.addDays(-5));
        venta(10, "L", "40", 2, D.addDays(-4));
        venta(10, "M", "-15", 2, D.addDays(-3));      // class C credit note, negative
        venta(10, "P", "200", 1, D.addDays(-2));
        venta(10, "c", "-30", 1, D.addDays(-1));      // credit note stored in lower case
        venta(10, "Z", "20", 1, D.addDays(-1), 1);    // automatic credit note, positive
        venta(10, "F", "70", 1, D);
        venta(10, "X", "1000", 1, D.addDays(1), 1);   // the day after
        venta(10, "B", "8", 1, D.addDays(-40), 1);    // the month before
        pago(10, "A", "60", 1, D.addDays(-1), D.addDays(-1));
        pago(10, "F", "25", 1, D, D);
        pago(10, "A", "11", 2, D.addDays(2), D.addDays(-2));   // booked later, paid before
        pago(10, "a", "3", 1, D.addDays(-20), D.addDays(-20));
        pendiente(10, "7", 1, D, 0);
        pendiente(10, "9", 2, D.addDays(-1), 1);
        pendiente(10, "100", 1, D.addDays(1), 0);
        venta(11, "A", "5", 1, D);   // another customer's
    }
};

TEST_F(SaldosCliente, VariantesDelSaldo)
{
    libroMayor();
    using test_saldos_cliente::D;
    using test_saldos_cliente::texto;
    clsVentas v;
    struct Caso { const char* nombre; std::optional<Moneda> saldo; const char* esperado; };
    const Caso casos[] = {
        // SaldoFecha: A, B, X, Y, C, Z, K; every pending receipt
        {"SaldoFecha 1 0", v.SaldoFecha(10, D, 1, 0, true), "69.0000"},   // 148 - 63 - 16
        // SaldoBalance: twelve fiscal letters (L, M, P too); pending receipts of the account only
        {"SaldoBalance 1 0", v.SaldoBalance(10, D, 1, 0), "303.0000"},   // 373 - 63 - 7
        {"SaldoBalance 2 0", v.SaldoBalance(10, D, 2, 0), "36.0000"},    // 70 - 25 - 9
        {"SaldoBalance 0 0", v.SaldoBalance(10, D, 0, 0), "339.0000"},   // 443 - 88 - 16
        {"SaldoBalance 3 0", v.SaldoBalance(10, D, 3, 0), "339.0000"},
        {"SaldoBalance 1 2", v.SaldoBalance(10, D, 1, 2), "75.0000"},    // K + L + M; no receipt, the pending one is non-fiscal
        {"SaldoBalance 0 2", v.SaldoBalance(10, D, 0, 2), "66.0000"},
        {"SaldoBalance 0 0 +2", v.SaldoBalance(10, D.addDays(2), 0, 0), "1228.0000"},
        {"SaldoBalance nadie", v.SaldoBalance(99, D, 1, 0), "0.0000"},
        // SaldoFechaDescuento: A, B, X, Y, C, Z; receipts by payment date; no pending receipts
        {"Descuento 1 0", v.SaldoFechaDescuento(10, D, 1, 0), "24.0000"},   // 98 - (60 + 11 + 3)
        {"Descuento 2 0", v.SaldoFechaDescuento(10, D, 2, 0), "45.0000"},
        {"Descuento 0 0", v.SaldoFechaDescuento(10, D, 0, 0), "344.0000"},
        {"Descuento 1 2", v.SaldoFechaDescuento(10, D, 1, 2), "-11.0000"},   // only company 2's official receipt
        {"Descuento nadie", v.SaldoFechaDescuento(99, D, 0, 0), "0.0000"},
        // SaldoGlobal: everything, whatever the date
        {"Global 0", v.SaldoGlobal(10, 0), "1344.0000"},
        {"Global 1", v.SaldoGlobal(10, 1), "1280.0000"},
        {"Global 2", v.SaldoGlobal(10, 2), "64.0000"},
        {"Global nadie", v.SaldoGlobal(99, 0), "0.0000"},
        // PagCli: official receipts before the day less the C and Z notes before it
        {"PagCli D", v.PagCli(10, D), "73.0000"},                   // 63 - (-30 + 20)
        {"PagCli D-1", v.PagCli(10, D.addDays(-1)), "3.0000"},      // the day itself is left out
        {"PagCli nadie", v.PagCli(99, D), "0.0000"},
    };
    for (const Caso& c : casos) EXPECT_EQ(texto(c.saldo), c.esperado) << c.nombre;

    // automatic vouchers from the first of the month on, later months included
    EXPECT_EQ(texto(v.UFac(10, D)), "1020.0000");
    EXPECT_EQ(texto(v.UFac(10, QDate(2026, 3, 31))), "1020.0000");
    EXPECT_EQ(texto(v.UFac(10, QDate(2026, 2, 28))), "1028.0000");
    EXPECT_EQ(texto(v.UFac(10, QDate(2026, 4, 1))), "0.0000");
}

TEST_F(SaldosCliente, UnaConsultaFallidaNoEsUnSaldo)
{
    libroMayor();
    using test_saldos_cliente::D;
    using test_saldos_cliente::texto;
    clsVentas v;
    sql("DROP TABLE PagosPendientes");
    EXPECT_EQ(texto(v.SaldoBalance(10, D, 1, 0)), "fallo");
    EXPECT_TRUE(v.conexion().error().hay());
    EXPECT_EQ(texto(v.SaldoFechaDescuento(10, D, 1, 0)), "24.0000");   // reads no pending receipt
    sql("DROP TABLE Pagos");
    EXPECT_EQ(texto(v.SaldoFechaDescuento(10, D, 1, 0)), "fallo");
    EXPECT_EQ(texto(v.SaldoGlobal(10, 0)), "fallo");
    EXPECT_EQ(texto(v.PagCli(10, D)), "fallo");
    sql("DROP TABLE Ventas");
    EXPECT_EQ(texto(v.UFac(10, D)), "0.0000");   // the one member that answers 0 on failure
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}

TEST_F(SaldosCliente, RecalculoSaldosEscribeSoloLoQueCambia)
{
    libroMayor();
    using test_saldos_cliente::D;
    cliente(10, "5");         // stale: 1443 - 99 - 116
    cliente(20, "0");         // only a pending receipt
    pendiente(20, "5.5", 3, D.addDays(-400), 1);
    cliente(30, "12");        // nothing at all
    cliente(40, "10");        // already right
    venta(40, "A", "10", 1, D);
    cliente(50, "NULL");      // nothing at all, no figure yet
    cliente(60, "0");         // paid in full
    venta(60, "A", "121", 2, D);
    pago(60, "A", "121", 2, D, D);
    cliente(70, "0.3");       // right, from amounts a float sum would miss
    venta(70, "A", "0.1", 1, D);
    venta(70, "A", "0.2", 1, D);
    venta(0, "A", "0", 1, D); // a voided voucher
    sql("UPDATE Ventas SET FVen_Saldo = 1, FVen_SaldoCli = 2");

    // every write to a customer row is logged
    sql("CREATE TABLE Tocados (Cod INTEGER)");
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION anotar_tocado() RETURNS trigger AS $$ BEGIN INSERT INTO Tocados VALUES (NEW.Cli_Cod); "
            "RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER tr_tocados AFTER UPDATE ON Clientes FOR EACH ROW EXECUTE FUNCTION anotar_tocado()");
    } else {
        sql("CREATE TRIGGER tr_tocados AFTER UPDATE ON Clientes BEGIN INSERT INTO Tocados VALUES (NEW.Cli_Cod); END");
    }
    auto tocados = [&] {
        QStringList l;
        bd::RS rs = cn().consultar("SELECT Cod FROM Tocados ORDER BY Cod");
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) l << rs->campo(0).texto();
        sql("DELETE FROM Tocados");
        return l.join(',');
    };

    clsVentas v;
    ASSERT_TRUE(v.RecalculoSaldos()) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
    EXPECT_EQ(tocados(), "10,20,30,50");
    const struct { int cod; const char* saldo; } esperados[] = {
        {10, "1228.0000"}, {20, "-5.5000"}, {30, "0.0000"}, {40, "10.0000"}, {50, "0.0000"}, {60, "0.0000"}, {70, "0.3000"},
    };
    for (const auto& e : esperados) EXPECT_EQ(saldoGuardado(e.cod), e.saldo) << e.cod;
    // the vouchers' own balances stay as they were
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Ventas WHERE FVen_Saldo = 1 AND FVen_SaldoCli = 2").toInt(),
              valor("SELECT COUNT(*) FROM Ventas").toInt());

    // a second run finds nothing to write; a new receipt changes its customer alone
    ASSERT_TRUE(v.RecalculoSaldos());
    EXPECT_EQ(tocados(), "");
    pago(40, "F", "4", 1, D, D);
    ASSERT_TRUE(v.RecalculoSaldos());
    EXPECT_EQ(tocados(), "40");
    EXPECT_EQ(saldoGuardado(40), "6.0000");
}

TEST_F(SaldosCliente, RecalculoSaldosFallidoNoDejaNada)
{
    libroMayor();
    cliente(10, "5");
    cliente(30, "12");
    // the write of customer 30 is refused
    if (prueba::usaPostgres()) {
        sql("CREATE FUNCTION estorbo() RETURNS trigger AS $$ BEGIN IF NEW.Cli_Cod = 30 THEN RAISE EXCEPTION 'estorbo'; "
            "END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        sql("CREATE TRIGGER tr_estorbo BEFORE UPDATE ON Clientes FOR EACH ROW EXECUTE FUNCTION estorbo()");
    } else {
        sql("CREATE TRIGGER tr_estorbo BEFORE UPDATE ON Clientes WHEN NEW.Cli_Cod = 30 "
            "BEGIN SELECT RAISE(ABORT, 'estorbo'); END");
    }
    clsVentas v;
    EXPECT_FALSE(v.RecalculoSaldos());
    ASSERT_EQ(dialogos.mostrados.size(), 1);
    EXPECT_TRUE(dialogos.ultimo().contains(QRegularExpression("^-?\\d+   \\S"))) << dialogos.ultimo().toStdString();
    EXPECT_TRUE(dialogos.ultimo().contains("estorbo")) << dialogos.ultimo().toStdString();
    EXPECT_EQ(saldoGuardado(10), "5.0000");   // customer 10's write is undone too
    EXPECT_EQ(saldoGuardado(30), "12.0000");
    EXPECT_FALSE(v.conexion().enTransaccion());
}
