/*
 * Gives the debtor tests a fixture whose set-up fills the lookup tables and whose helpers each
 * insert one row by building the SQL text. The helpers keep no state of their own, so rows are
 * tied together only by the customer number a test passes to each call. Amounts arrive as strings
 * and go into the statement unquoted, which keeps them exact but needs a decimal point.
 */
#pragma once
// Rows the debtor tests build on: customers with their catalogs, vouchers, receipts, pending
// receipts, billing lines and renewals, written straight into a fresh database.
#include "common/ventanaprueba.h"
#include "platform/db/sqltexto.h"
#include "platform/moneda.h"
#include <QDate>
#include <QDir>
#include <QFileInfo>

class DeudoresPrueba : public prueba::VentanaPrueba {
protected:
    void SetUp() override
    {
        VentanaPrueba::SetUp();
        // A fatal failure in the base set-up returns only from that function, so without this
        // check the inserts would still run.
        if (HasFatalFailure()) return;
        // Found from this header's own location: two folders up from tests/debtors, then into
        // report.
        RutaReportes = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir().absoluteFilePath("../../report") + "/";
        sql("INSERT INTO Version (Ver_Id, Ver_Desc) VALUES (3, 'Otro')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (1, 'Casa')");
        sql("INSERT INTO Vendedor (Ven_Id, Ven_Desc) VALUES (2, 'Calle')");
        // Number 3 is skipped, so a test that wants that company has to insert it.
        for (int e : {1, 2, 4, 5, 6})
            sql("INSERT INTO empresa (Emp_Id, Emp_Nombre) VALUES (" + QString::number(e) + ", 'Empresa " + QString::number(e) + "')");
    }
    static QString f(const QDate& d) { return bd::Fecha(d); }
    // The invoicing name is derived from the name: "Familia uno" is stored with "Familia uno SA".
    void cliente(int cod, const QString& nombre, int version = 1, int empresa = 1, bool negro = false,
                 const QString& email = QString(), bool mailDeuda = true, int condiPago = 1, int estado = 1,
                 int vendedor = 1)
    {
        sql("INSERT INTO Clientes (Cli_Cod, Cli_Nombre, Cli_FacNombre, Cli_Email, Cli_Estado, Cli_Version, Cli_Empresa, "
            "Cli_Negro, Cli_MailDeuda, Cli_CondiPago, Cli_Vendedor) VALUES (" + QString::number(cod) + ", "
            + bd::Texto(nombre) + ", " + bd::Texto(nombre + " SA") + ", " + bd::Texto(email) + ", " + QString::number(estado)
            + ", " + QString::number(version) + ", " + QString::number(empresa) + ", " + (negro ? "1" : "0") + ", "
            + (mailDeuda ? "1" : "0") + ", " + QString::number(condiPago) + ", " + QString::number(vendedor) + ")");
    }
    // The balance is stored as 0 whatever the total. The type sits between bare quotes, so it must
    // not contain an apostrophe.
    void venta(int cli, const QDate& fecha, const QString& tipo, int nro, const QString& total, int empresa = 1)
    {
        sql("INSERT INTO Ventas (FVen_Cliente, FVen_Fecha, FVen_Tipo, FVen_Nro, FVen_Total, FVen_Saldo, FVen_Empresa, FVen_PV) "
            "VALUES (" + QString::number(cli) + ", " + f(fecha) + ", '" + tipo + "', " + QString::number(nro) + ", " + total
            + ", 0, " + QString::number(empresa) + ", 1)");
    }
    void pago(int cli, const QDate& fecha, const QString& importe, int empresa = 1, const QString& tipo = "A",
              int fpago = 2, QDate fechaPago = QDate(), int recibo = 1)
    {
        // An omitted payment date is an invalid QDate and falls back to the first date: pago(1, 5
        // March, "50") stores 5 March in both columns.
        if (!fechaPago.isValid()) fechaPago = fecha;
        sql("INSERT INTO Pagos (Pag_Cliente, Pag_Fecha, Pag_Importe, Pag_Empresa, Pag_Tipo, Pag_FPago, Pag_FechaPago, "
            "Pag_Recibo, Pag_Descuento) VALUES (" + QString::number(cli) + ", " + f(fecha) + ", " + importe + ", "
            + QString::number(empresa) + ", '" + tipo + "', " + QString::number(fpago) + ", " + f(fechaPago) + ", "
            + QString::number(recibo) + ", 0)");
    }
    // Every row gets receipt number 1 and discount 0.
    void pendiente(int cli, const QDate& fechaRec, const QString& importe, int empresa = 1, int fpago = 0,
                   QDate fechaPag = QDate(), int presup = 0)
    {
        if (!fechaPag.isValid()) fechaPag = fechaRec;
        sql("INSERT INTO PagosPendientes (PagP_Cli, PagP_FechaRec, PagP_FechaPag, PagP_Importe, PagP_Empresa, PagP_FPago, "
            "PagP_Presup, PagP_NroRec, PagP_Dto) VALUES (" + QString::number(cli) + ", " + f(fechaRec) + ", " + f(fechaPag)
            + ", " + importe + ", " + QString::number(empresa) + ", " + QString::number(fpago) + ", "
            + QString::number(presup) + ", 1, 0)");
    }
    // Quantity is 1 and the rest 0, so prefa(9, 9, 20) reads back in the discount tests as
    // "9/9/1/0/0/0,00".
    void prefa(int familia, int cli, int articulo = 1)
    {
        sql("INSERT INTO Prefacturas (Pre_Familia, Pre_Cliente, Pre_Articulo, Pre_Cuantos, Pre_Alta, Pre_Cobrada, Pre_Precio) "
            "VALUES (" + QString::number(familia) + ", " + QString::number(cli) + ", " + QString::number(articulo)
            + ", 1, 0, 0, 0)");
    }
    // The expiry is stored as the text given, not worked out from the date and months.
    void renovacion(int cli, const QDate& fecha, int meses, const QString& vto)
    {
        sql("INSERT INTO Renovaciones (Ren_Cli, Ren_Fecha, Ren_Meses, Ren_Vto) VALUES (" + QString::number(cli) + ", "
            + f(fecha) + ", " + QString::number(meses) + ", " + bd::Texto(vto) + ")");
    }
};
