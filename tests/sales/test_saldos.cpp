// A customer's balance at a date and its family's voucher count, against a small ledger of
// vouchers, booked and pending receipts of two companies and recurring billing lines.
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "sales/clsVentas.h"

namespace test_saldos {

const QDate D(2026, 3, 15);

// The balance as SQL text, or "fallo": a failure must not read as an amount.
std::string saldo(const std::optional<Moneda>& m) { return m ? m->aTextoSQL().toStdString() : "fallo"; }

} // namespace test_saldos

class Saldos : public prueba::BdPrueba {
protected:
    void venta(int cliente, const QString& letra, const QString& total, int empresa, const QDate& fecha)
    {
        sql("INSERT INTO Ventas (FVen_Cliente, FVen_Tipo, FVen_Total, FVen_Empresa, FVen_Fecha) VALUES ("
            + QString::number(cliente) + ", " + bd::Texto(letra) + ", " + total + ", " + QString::number(empresa)
            + ", " + bd::Fecha(fecha) + ")");
    }
    void pago(int cliente, const QString& tipo, const QString& importe, int empresa, const QDate& fecha)
    {
        sql("INSERT INTO Pagos (Pag_Cliente, Pag_Tipo, Pag_Importe, Pag_Empresa, Pag_Fecha) VALUES ("
            + QString::number(cliente) + ", " + bd::Texto(tipo) + ", " + importe + ", " + QString::number(empresa)
            + ", " + bd::Fecha(fecha) + ")");
    }
    void pendiente(int cliente, const QString& importe, int empresa, const QDate& fecha, int presup = 0)
    {
        sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_Importe, PagP_Empresa, PagP_FechaRec, PagP_Presup) VALUES ("
            + QString::number(cliente) + ", " + importe + ", " + QString::number(empresa) + ", " + bd::Fecha(fecha)
            + ", " + QString::number(presup) + ")");
    }
    void linea(int familia, int cliente)
    {
        sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos) VALUES ("
            + QString::number(familia) + ", " + QString::number(cliente) + ", 1, 1)");
    }

    // Customer 10 is served by the lines of families 20 and 30; 11 has no line.
    void libroMayor()
    {
        using test_saldos::D;
        venta(10, "A", "100", 1, D);   // on the day, at its first moment
        venta(10, "F", "50", 1, D.addDays(-1));
        venta(10, "L", "1000", 1, D.addDays(-1));
        venta(10, "P", "2000", 2, D.addDays(-2));
        venta(10, "K", "10.25", 2, D.addDays(-5));
        venta(10, "B", "7", 2, D.addDays(1));   // the day after
        pago(10, "A", "30", 1, D);
        pago(10, "F", "20", 1, D.addDays(-1));
        pago(10, "A", "5", 2, D.addDays(1));
        pendiente(10, "3", 1, D, 1);   // a non-fiscal pending receipt counts in account 1 too
        pendiente(10, "4", 2, D.addDays(1));

        linea(20, 10);
        linea(30, 10);
        venta(20, "A", "200", 1, D);
        venta(20, "A", "200", 1, D.addDays(1));
        venta(30, "A", "500", 1, D.addDays(-1));
        pago(30, "A", "120", 1, D);

        venta(11, "X", "42", 1, D);
    }
};

TEST_F(Saldos, CuentaEmpresaYFechaDelSaldoPropio)
{
    libroMayor();
    struct Caso { int cuenta, empresa; QDate fecha; const char* saldo; } casos[] = {
        {1, 0, test_saldos::D, "77.2500"},      // A 100 + K 10,25 - A 30 - pending 3
        {2, 0, test_saldos::D, "27.0000"},         // F 50 - F 20 - pending 3
        {0, 0, test_saldos::D, "3107.2500"},    // every letter, every receipt
        {3, 0, test_saldos::D, "3107.2500"},
        {1, 1, test_saldos::D, "67.0000"},         // company 1's A, its receipt and its pending one
        {1, 2, test_saldos::D, "10.2500"},
        {0, 2, test_saldos::D, "2010.2500"},
        {0, 0, test_saldos::D.addDays(1), "3105.2500"},   // the day after brings B 7, A 5 and pending 4
        {0, 0, test_saldos::D.addDays(-6), "0.0000"},
    };
    clsVentas v;
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString("cuenta %1 empresa %2 fecha %3").arg(c.cuenta).arg(c.empresa).arg(c.fecha.toString(Qt::ISODate)).toStdString());
        EXPECT_EQ(test_saldos::saldo(v.SaldoFecha(10, c.fecha, c.cuenta, c.empresa, true)), c.saldo)
            << v.conexion().error().descripcion.toStdString();
    }
}

TEST_F(Saldos, LetrasDeCadaCuenta)
{
    // one voucher per letter, each a power of two, so the sum names the letters counted
    const QString letras = "ABCXYZKLMPQRFGH";
    qint64 cuenta1 = 0, cuenta2 = 0, todas = 0;
    for (int i = 0; i < letras.size(); ++i) {
        const qint64 monto = qint64(1) << i;
        venta(40, letras.mid(i, 1), QString::number(monto), 1, test_saldos::D);
        todas += monto;
        if (QString("ABXYCZK").contains(letras[i])) cuenta1 += monto;
        if (QString("FGH").contains(letras[i])) cuenta2 += monto;
    }
    clsVentas v;
    EXPECT_EQ(test_saldos::saldo(v.SaldoFecha(40, test_saldos::D, 1, 0, true)), Moneda::desdeEntero(cuenta1).aTextoSQL().toStdString());
    EXPECT_EQ(test_saldos::saldo(v.SaldoFecha(40, test_saldos::D, 2, 0, true)), Moneda::desdeEntero(cuenta2).aTextoSQL().toStdString());
    EXPECT_EQ(test_saldos::saldo(v.SaldoFecha(40, test_saldos::D, 0, 0, true)), Moneda::desdeEntero(todas).aTextoSQL().toStdString());
}

TEST_F(Saldos, FamiliaOClienteYCuantasFac)
{
    libroMayor();
    clsVentas v;
    // the family head is the largest family serving the customer (30), its own ledger
    EXPECT_EQ(test_saldos::saldo(v.SaldoFecha(10, test_saldos::D, 0, 0, false)), "380.0000");
    EXPECT_EQ(test_saldos::saldo(v.SaldoFecha(10, test_saldos::D, 0, 0, 0)), "380.0000");
    // without lines the customer is its own family; without anything the balance is 0, not null
    EXPECT_EQ(test_saldos::saldo(v.SaldoFecha(11, test_saldos::D, 0, 0, false)), "42.0000");
    EXPECT_EQ(test_saldos::saldo(v.SaldoFecha(99, test_saldos::D, 0, 0, false)), "0.0000");
    EXPECT_EQ(test_saldos::saldo(v.SaldoFecha(99, test_saldos::D, 1, 3, true)), "0.0000");

    // the vouchers of the smallest family serving the customer (20), whatever their date
    EXPECT_EQ(v.CuantasFac(10), 2);
    EXPECT_EQ(v.CuantasFac(11), 0);   // no line serves it, though it has a voucher
    EXPECT_EQ(v.CuantasFac(20), 0);   // a family head that no line serves
}

TEST_F(Saldos, UnaConsultaFallidaNoEsCero)
{
    libroMayor();
    clsVentas v;
    ASSERT_EQ(v.CuantasFac(10), 2);
    sql("DROP TABLE Prefacturas");
    EXPECT_EQ(v.CuantasFac(10), std::nullopt);
    EXPECT_EQ(test_saldos::saldo(v.SaldoFecha(10, test_saldos::D, 0, 0, false)), "fallo");
    EXPECT_TRUE(v.conexion().error().hay());
    sql("DROP TABLE PagosPendientes");
    EXPECT_EQ(test_saldos::saldo(v.SaldoFecha(11, test_saldos::D, 0, 0, true)), "fallo");
}
