#pragma once
// Sales vouchers (table Ventas) and the queries on them.
#include "shell/ClaseDatos.h"
#include <QDate>
#include <optional>

class clsVentas : public ClaseDatos {
public:
    clsVentas() = default;

    // Vouchers of the customer's billing family, taken as the smallest Pre_Familia among the
    // recurring billing lines that serve the customer; 0 when no line serves it. Nothing when
    // the query failed (conexion().error() says why): a failure is never a count of 0.
    std::optional<int> CuantasFac(int Cliente);
    // What the customer owes at the end of Fecha's first moment: its vouchers less its booked
    // and its pending receipts dated up to Fecha. Propio false works on the customer's billing
    // family head (the largest Pre_Familia of the lines that serve it, or the customer itself
    // when none does); a caller's kind 0 means the family. Cuenta 1 counts the letters A, B, X,
    // Y, C, Z, K and receipts "A"; 2 the letters F, G, H and receipts "F"; any other value all;
    // pending receipts count whatever the account. Empresa above 0 limits all three sums to
    // that company. Nothing when the query failed (conexion().error() says why), never 0.
    std::optional<Moneda> SaldoFecha(int Cliente, const QDate& Fecha, int Cuenta, int Empresa, bool Propio);

    // Recomputes the stored customer balances. On failure shows "number   description" and
    // returns false.
    bool RecalculoSaldos();

    // Customers whose balance with company pEmpresa up to pFecha is in their favour (Saldo
    // below 0); a margin above 0 keeps those whose vouchers less booked receipts exceed it.
    bd::RS CliAcre(int pEmpresa, const QDate& pFecha, const Moneda& pMargen, const QString& pOrden);

    // ---- balances, print selections and account rows ----
    // Record properties the print flags and selections use.
    int Id = 0;
    bool Impresa = false;
    bool ImpresaD = false;
    QString SqlListado;   // the last selection's statement, for the report that reads it

    // Balance variants. Each is one query; nothing when it failed (conexion().error() says
    // why), never 0. Cuenta 1 is the official account, 2 the non-fiscal one, any other value
    // both; Empresa 0 or less means every company. Dates compare against the day's first moment.
    //   SaldoBalance: the twelve fiscal letters (or F, G, H); receipts by Pag_Fecha and pending
    //   receipts of the chosen account only (PagP_Presup 0 official, 1 non-fiscal).
    std::optional<Moneda> SaldoBalance(int Cliente, const QDate& Fecha, int Cuenta, int Empresa);
    //   SaldoFechaDescuento: letters A, B, X, Y, C, Z (or F, G, H); receipts by their payment
    //   date; pending receipts not counted.
    std::optional<Moneda> SaldoFechaDescuento(int Cliente, const QDate& Fecha, int Cuenta, int Empresa);
    //   SaldoGlobal: every voucher less every booked receipt, whatever the date or account.
    std::optional<Moneda> SaldoGlobal(int Cliente, int Empresa);
    // Total of the customer's automatic vouchers from the first day of Fecha's month on; 0 when
    // the query fails.
    Moneda UFac(int Cliente, const QDate& Fecha);
    // Official receipts before Fecha less the class A and B credit notes (C, Z) before Fecha.
    std::optional<Moneda> PagCli(int Cliente, const QDate& Fecha);

    // Print selections: the rows, or nothing when no row qualifies or the query failed. Each
    // leaves its statement in SqlListado once it has run. Clase 0 picks the letters A, B, C,
    // 1 X, Y, Z, 2 the class C invoice K alone, any other value every letter.
    bd::RS ImprimirFacturas(int Clase, int Empresa);
    bd::RS ImprimirFacturasDuplicados(int Clase, int Empresa);
    // Vouchers with an annex dated Desde to Hasta; PorComprobante false gives one row per line.
    // Numero or pId above 0 narrows the selection to that voucher.
    bd::RS ImprimirFacturasAnexo(bool PorComprobante, int Clase, const QDate& Desde, const QDate& Hasta, int Numero, int pId);
    // Authorised vouchers not yet printed; FVen_Tipo holds the class, FVen_CTE the kind.
    bd::RS ImprimirFacturasDigital(int Empresa);
    // Authorised vouchers of one letter (Clase 0 A, 1 B, 2 C; Tipo 0 invoice, 1 debit note,
    // 2 credit note), printed or not. Condicion, when not empty, is SQL text the caller builds
    // from numbers it parsed, never from typed text.
    bd::RS REImprimirFacturasDigital(const QString& Condicion, int Empresa, int Clase, int Tipo);
    // Write Impresa (ImpresaD) into the printed (duplicate) flag of voucher Id; on failure show
    // "number description" and the statement and return false.
    bool updateFacturaImpre();
    bool updateFacturaImpreD();

    // Account rows: the rows, or nothing when there is none or the query failed.
    // Statement rows (vouchers 'F', booked receipts 'P', pending receipts 'Q' of any date);
    // Familia is accepted and changes nothing.
    bd::RS LeoCuenta(int Cliente, const QDate& Desde, const QDate& Hasta, int Cuenta, int Empresa, bool Familia);
    // Debtor and renewal rows; Cuenta 2 means both accounts, any other value the official one.
    bd::RS Movimientos(int Cliente, const QDate& Desde, const QDate& Hasta, int Empresa, int Cuenta);
    // Class A and B invoices and debit notes before Fecha, oldest first.
    bd::RS FacCli(int Cliente, const QDate& Fecha);
    // Class A and B invoices and debit notes with a total, oldest first.
    bd::RS cpteDeudor(int Cliente);
    // Official receipts and class A and B credit notes (their totals turned positive).
    bd::RS cpteAcreedor(int Cliente);
};
