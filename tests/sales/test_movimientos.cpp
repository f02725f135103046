// The rows of a customer's account: the statement, the debtor and renewal movements, the
// invoices before a date and the two sides of an imputation, against one small ledger.
#include "common/bdprueba.h"
#include "platform/db/sqltexto.h"
#include "sales/clsVentas.h"

namespace test_movimientos {

const QDate D(2026, 3, 15);

// One text per row: the named columns joined by "/", letters in upper case, amounts without
// their trailing zeros, dates as yyyy-MM-dd; "nada" when no record set came back.
QString filas(const bd::RS& rs, const QStringList& cols)
{
    if (!rs) return "nada";
    QStringList r;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        QStringList f;
        for (const QString& c : cols) {
            const bd::Valor v = rs->campo(c);
            if (c.contains("Fecha")) f << v.fecha().toString(Qt::ISODate);
            else if (c.contains("Total") || c.contains("Importe") || c.contains("Saldo")) f << QString::number(v.moneda().aDouble());
            else f << v.texto().toUpper();
        }
        r << f.join('/');
    }
    return r.join(' ');
}

// The same rows sorted, for results ordered by date alone; the dates must not go back.
QString filasPorFecha(const bd::RS& rs, const QStringList& cols, const QString& colFecha)
{
    if (!rs) return "nada";
    QDate antes;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QDate f = rs->campo(colFecha).fecha();
        EXPECT_FALSE(antes.isValid() && f < antes) << "rows out of date order";
        antes = f;
    }
    QStringList r = filas(rs, cols).split(' ');
    r.sort();
    return r.join(' ');
}

QString dia(int d) { return D.addDays(d).toString(Qt::ISODate); }

} // namespace test_movimientos

class MovimientosCuenta : public prueba::BdPrueba {
protected:
    void venta(const QString& letra, int nro, const QString& total, int empresa, int dia, int pv = 3)
    {
        sql("INSERT INTO Ventas (FVen_Cliente, FVen_Tipo, FVen_Nro, FVen_Total, FVen_Saldo, FVen_Empresa, FVen_Fecha, FVen_PV) "
            "VALUES (10, " + bd::Texto(letra) + ", " + QString::number(nro) + ", " + total + ", " + total + ", "
            + QString::number(empresa) + ", " + bd::Fecha(test_movimientos::D.addDays(dia)) + ", " + QString::number(pv) + ")");
    }
    void pago(const QString& tipo, int recibo, const QString& importe, int empresa, int dia, int diaPago, int fpago, int valores,
              int nre)
    {
        sql("INSERT INTO Pagos (Pag_Cliente, Pag_Tipo, Pag_Recibo, Pag_Importe, Pag_Empresa, Pag_Fecha, Pag_FechaPago, "
            "Pag_FPago, Pag_Valores, Pag_NRE) VALUES (10, " + bd::Texto(tipo) + ", " + QString::number(recibo) + ", " + importe
            + ", " + QString::number(empresa) + ", " + bd::Fecha(test_movimientos::D.addDays(dia)) + ", "
            + bd::Fecha(test_movimientos::D.addDays(diaPago)) + ", " + QString::number(fpago) + ", " + QString::number(valores)
            + ", " + QString::number(nre) + ")");
    }
    void pendiente(int cliente, int recibo, const QString& importe, int empresa, int dia, int presup)
    {
        sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_NroRec, PagP_Importe, PagP_Empresa, PagP_FechaRec, PagP_FechaPag, "
            "PagP_FPago, PagP_Valores, PagP_Presup) VALUES (" + QString::number(cliente) + ", " + QString::number(recibo) + ", "
            + importe + ", " + QString::number(empresa) + ", " + bd::Fecha(test_movimientos::D.addDays(dia)) + ", "
            + bd::Fecha(test_movimientos::D.addDays(dia)) + ", 3, 8, " + QString::number(presup) + ")");
    }

    // Customer 10's ledger; the statement period is D-10 to D.
    void libroMayor()
    {
        sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (1, 'Uno'), (2, 'Dos')");
        venta("A", 1, "100", 1, -10);
        venta("M", 2, "-15", 2, -3, 4);   // class C credit note
        venta("P", 3, "200", 1, -2);      // class M invoice
        venta("F", 4, "70", 1, 0, 1);     // non-fiscal
        venta("A", 5, "0", 1, -1);        // a voucher of total 0
        venta("z", 6, "-121", 1, -1);     // credit note, letter in lower case
        venta("X", 7, "50", 1, 5);        // after the period
        venta("Z", 8, "20", 1, -1);       // automatic credit note, positive
        venta("Y", 9, "30", 2, -20);      // before the period
        pago("A", 11, "60", 1, -1, -2, 2, 5, 0);
        pago("F", 12, "25", 1, 0, 0, 1, 0, 0);
        pago("A", 13, "0", 1, 0, 0, 1, 0, 0);
        pago("a", 14, "40", 2, -5, -5, 4, 6, 77);   // numbered by the electronic receipt book
        pendiente(10, 21, "7", 1, -365, 0);         // a year before the period
        pendiente(10, 22, "0", 2, 3, 1);            // after it, and of 0
    }
};

TEST_F(MovimientosCuenta, LeoCuenta)
{
    libroMayor();
    using test_movimientos::D;
    using test_movimientos::filas;
    const QStringList cols = {"Tabla", "FVen_Tipo", "FVen_Nro", "FVen_Total"};
    clsVentas v;
    struct Caso { int cuenta, empresa; const char* filas; } casos[] = {
        // pending receipts received before or after the period are not its rows
        {1, 0, "F/A/1/100 P/A/14/40 F/M/2/-15 F/P/3/200 F/Z/6/-121 F/Z/8/20 P/A/11/60"},
        {2, 0, "F/F/4/70 P/F/12/25"},
        {0, 0, "F/A/1/100 P/A/14/40 F/M/2/-15 F/P/3/200 F/Z/6/-121 F/Z/8/20 P/A/11/60 F/F/4/70 P/F/12/25"},
        {3, 2, "P/A/14/40 F/M/2/-15"},
    };
    for (const Caso& c : casos) {
        for (bool familia : {false, true})
            EXPECT_EQ(filas(v.LeoCuenta(10, D.addDays(-10), D, c.cuenta, c.empresa, familia), cols), c.filas)
                << "cuenta " << c.cuenta << " empresa " << c.empresa << " familia " << familia;
    }

    // every column by name: a voucher row and the two kinds of receipt row
    const QStringList todas = {"Tabla", "FVen_Fecha", "FVen_Tipo", "FVen_Nro", "FVen_Total", "FVen_Id", "Fecha2", "FPago",
                               "Emp_Nombre", "FVen_Empresa", "FVen_PV", "Valores", "NRE", "Auto"};
    bd::RS rs = v.LeoCuenta(10, D.addDays(-10), D.addDays(3), 0, 2, false);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->cantidadCampos(), 14);
    for (const QString& c : todas) EXPECT_TRUE(rs->existe(c)) << c.toStdString();
    const QString idPago = valor("SELECT Pag_Id FROM Pagos WHERE Pag_Recibo = 14").toString();
    const QString idVenta = valor("SELECT FVen_Id FROM Ventas WHERE FVen_Nro = 2").toString();
    const QString idPend = valor("SELECT PagP_Id FROM PagosPendientes WHERE PagP_NroRec = 22").toString();
    EXPECT_EQ(filas(rs, todas),
              "P/" + test_movimientos::dia(-5) + "/A/14/40/" + idPago + "/" + test_movimientos::dia(-5) + "/4/DOS/2/1/6/77/1 "
              "F/" + test_movimientos::dia(-3) + "/M/2/-15/" + idVenta + "/1900-01-01/0/DOS/2/4/0/0/0 "
              "Q/" + test_movimientos::dia(3) + "/Q/22/0/" + idPend + "/" + test_movimientos::dia(3) + "/3/DOS/2/1/8/0/0");
    EXPECT_EQ(filas(v.LeoCuenta(10, D.addDays(-10), D, 0, 1, false), {"Tabla", "FVen_Nro", "Auto", "FVen_PV"}),
              "F/1/0/3 F/3/0/3 F/6/0/3 F/8/0/3 P/11/0/1 F/4/0/1 P/12/0/1");
    // a range holding their days lists them, of any account
    EXPECT_EQ(filas(v.LeoCuenta(10, D.addDays(-365), D.addDays(-365), 2, 0, false), cols), "Q/Q/21/7");
    EXPECT_EQ(filas(v.LeoCuenta(10, D.addDays(3), D.addDays(3), 1, 0, false), cols), "Q/Q/22/0");

    // on one day the invoices and debit notes (a class M one among them, letter Q) come first,
    // then the credit notes (of any letter case) and receipts, each by number
    venta("c", 120, "-50820", 1, -7);
    venta("A", 4500, "50820", 1, -7);
    venta("Y", 77, "18150", 1, -7);
    venta("Q", 31, "900", 2, -7);
    venta("H", 30, "-500", 1, -7, 1);
    pago("A", 1502, "10000", 1, -7, -7, 1, 0, 0);
    pendiente(10, 5, "300", 1, -7, 0);
    EXPECT_EQ(filas(v.LeoCuenta(10, D.addDays(-7), D.addDays(-7), 0, 0, false), cols),
              "F/Q/31/900 F/Y/77/18150 F/A/4500/50820 Q/Q/5/300 F/H/30/-500 F/C/120/-50820 P/A/1502/10000");
    EXPECT_EQ(filas(v.LeoCuenta(10, D.addDays(-7), D.addDays(-7), 1, 1, false), cols),
              "F/Y/77/18150 F/A/4500/50820 Q/Q/5/300 F/C/120/-50820 P/A/1502/10000");

    // a customer with a pending receipt alone, long before the period; one with nothing
    pendiente(20, 31, "5", 1, -400, 0);
    EXPECT_EQ(filas(v.LeoCuenta(20, D.addDays(-10), D, 1, 0, true), cols), "nada");
    EXPECT_EQ(filas(v.LeoCuenta(20, D.addDays(-400), D, 1, 0, true), cols), "Q/Q/31/5");
    EXPECT_EQ(filas(v.LeoCuenta(30, D.addDays(-10), D, 0, 0, true), cols), "nada");
}

TEST_F(MovimientosCuenta, MovimientosYComprobantes)
{
    libroMayor();
    using test_movimientos::D;
    using test_movimientos::filas;
    using test_movimientos::filasPorFecha;
    clsVentas v;
    const QStringList cols = {"FVen_Fecha", "Tabla", "FVen_Tipo", "FVen_Nro", "FVen_Total", "FVen_Saldo"};
    auto m = [&](int empresa, int cuenta) {
        return filasPorFecha(v.Movimientos(10, D.addDays(-10), D, empresa, cuenta), cols, "FVen_Fecha");
    };
    using test_movimientos::dia;
    // the official account: zero totals kept, non-fiscal vouchers and receipts left out
    const QString oficial = QStringList{
        dia(-365) + "/P/Q/1/7/0", dia(-10) + "/V/A/1/100/100", dia(-5) + "/P/A/14/40/0", dia(-3) + "/V/M/2/-15/-15",
        dia(-2) + "/V/P/3/200/200", dia(-1) + "/V/A/5/0/0", dia(-1) + "/V/Z/6/-121/-121", dia(-1) + "/V/Z/8/20/20",
        dia(-1) + "/P/A/11/60/0", dia(0) + "/P/A/13/0/0", dia(3) + "/P/Q/1/0/0"}.join(' ');
    auto ordenado = [](const QString& s) { QStringList l = s.split(' '); l.sort(); return l.join(' '); };
    EXPECT_EQ(m(0, 0), ordenado(oficial));
    EXPECT_EQ(m(0, 1), ordenado(oficial));
    EXPECT_EQ(m(0, 2), ordenado(oficial + " " + dia(0) + "/V/F/4/70/70 " + dia(0) + "/P/F/12/25/0"));
    EXPECT_EQ(m(2, 2), ordenado(dia(-5) + "/P/A/14/40/0 " + dia(-3) + "/V/M/2/-15/-15 " + dia(3) + "/P/Q/1/0/0"));
    EXPECT_EQ(filas(v.Movimientos(30, D.addDays(-10), D, 0, 0), cols), "nada");

    // class A and B invoices and debit notes strictly before the day, zero totals included
    EXPECT_EQ(filas(v.FacCli(10, D), {"FVen_Tipo", "FVen_Nro", "FVen_Total"}), "Y/9/30 A/1/100 A/5/0");
    EXPECT_EQ(filas(v.FacCli(10, D.addDays(-10)), {"FVen_Nro"}), "9");
    // the debit side: those with a total, whatever their date
    EXPECT_EQ(filas(v.cpteDeudor(10), {"FVen_Fecha", "FVen_Total", "FVen_Saldo"}),
              dia(-20) + "/30/30 " + dia(-10) + "/100/100 " + dia(5) + "/50/50");
    EXPECT_EQ(filas(v.cpteDeudor(30), {"FVen_Id"}), "nada");
    // the credit side: official receipts and C and Z notes with their sign turned, by date and id
    bd::RS acreedor = v.cpteAcreedor(10);
    ASSERT_TRUE(acreedor);
    EXPECT_EQ(acreedor->cantidadCampos(), 3);
    EXPECT_EQ(filas(acreedor, {"Pag_Fecha", "Pag_Importe"}),
              dia(-5) + "/40 " + dia(-1) + "/60 " + dia(-1) + "/121 " + dia(-1) + "/-20 " + dia(0) + "/0");
    EXPECT_EQ(filas(v.cpteAcreedor(30), {"Pag_Id"}), "nada");

    // on one day the invoices come first, then the credit notes (of any letter case) and
    // receipts, each by number, whatever the order they were stored in; pending receipts of any
    // date by theirs
    venta("c", 120, "-48400", 1, -7);
    venta("A", 4410, "48400", 1, -7);
    venta("B", 4411, "48400", 1, -7);
    pago("A", 4521, "48400", 1, -7, -7, 1, 0, 0);
    EXPECT_EQ(filas(v.Movimientos(10, D.addDays(-7), D.addDays(-7), 0, 2), {"Tabla", "FVen_Tipo", "FVen_Nro", "FVen_Total"}),
              "P/Q/1/7 V/A/4410/48400 V/B/4411/48400 V/C/120/-48400 P/A/4521/48400 P/Q/1/0");
}

TEST_F(MovimientosCuenta, UnaConsultaFallidaNoDaFilas)
{
    libroMayor();
    using test_movimientos::D;
    clsVentas v;
    ASSERT_TRUE(v.LeoCuenta(10, D.addDays(-10), D, 0, 0, false));
    sql("DROP TABLE empresa");
    EXPECT_FALSE(v.LeoCuenta(10, D.addDays(-10), D, 0, 0, false));
    EXPECT_TRUE(v.conexion().error().hay());
    ASSERT_TRUE(v.Movimientos(10, D.addDays(-10), D, 0, 0));
    sql("DROP TABLE Pagos");
    EXPECT_FALSE(v.Movimientos(10, D.addDays(-10), D, 0, 0));
    EXPECT_FALSE(v.cpteAcreedor(10));
    EXPECT_TRUE(dialogos.mostrados.isEmpty());
}
