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

    // -- lookup, voiding and the number-gap filler --
    // Voids the voucher in place, header and lines in one transaction: its letter, number,
    // point of sale, date and company stay, so its number stays used; customer 0, name and tax
    // number empty, amounts 0, marked printed, legend "0"; its lines customer 0, description
    // empty, amounts 0. False, and nothing changed, when a step failed or no voucher has Id.
    bool AnuloFactura(int Id);
    // The vouchers of a company's class (1 A, 2 B, 3 N, 4 C, 5 M: the class's three letters)
    // with that point of sale and number, invoice before debit and credit note; nothing when
    // none matched or the query failed.
    bd::RS BuscoFactura(int Clase, int PV, int Nro, int Empresa);
    // The date a voucher of class "A", "B" or "C" numbered Nro takes in a gap of the company's
    // numbering: that of the company's voucher of the class with the highest number below Nro
    // or, when none is below, the lowest above (the first stored of equal numbers). An invalid
    // date when the company has none of the class, nothing when the query failed.
    std::optional<QDateTime> FechaAnterior(int Empresa, const QString& Clase, int Nro);
};
