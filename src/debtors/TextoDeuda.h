#pragma once
// The dunning mail's text: the opening chosen by the unpaid invoices, the six-month statement
// as fixed-pitch lines between the opening and closing balances, the payment block of the
// customer's company (or of the non-fiscal account), the discount conditions and the
// signature. Lines end in CR LF.
//
// Settings it reads:
//   [CuentaBancariaNegro] Banco, Titular, Sucursal, Cuenta, CBU, CUIT, DNI  (set 1: the first
//     company's account, also shown to the non-fiscal account)
//   [CuentaBancaria2], [CuentaBancaria3], [CuentaBancaria4] Banco, Titular, Cuenta, CBU, CUIT
//     (set 2 companies 2 and 7, set 3 companies 3 and 8, set 4 companies 4 and 6)
//   [EstadoCuenta] FaxOficina, RedPagoElectronico; [ParametrosEmpresa] PrefijoBanelco
#include "platform/moneda.h"
#include <QDate>
#include <QString>
#include <vector>

namespace textodeuda {

// One row of the statement grid.
struct Movimiento {
    QDate Fecha;
    QString Cpte;      // "Factura", "N/D", "N/C" or "Recibo"
    QString Tipo;      // "A", "B", "N", "C", "M"; empty for a receipt
    QString Nro;
    Moneda Debe;
    Moneda Haber;
    Moneda Saldo;
    qint64 Id = 0;
    QDate FPago;       // receipts only
    QString Forma;     // receipts only
    int Empresa = 0;
};

struct Deudor {
    int Cliente = 0;
    int Facturas = 0;
    QString Abonado;   // "CD1", "CD2" or "NO ABNONADO"
    int Empresa = 0;   // the customer's invoicing company
    QDate Desde;       // first day of the statement
    QDate Hasta;       // the date of the list
    Moneda SaldoAnterior;   // at the day before Desde
    Moneda Saldo;           // at Hasta
    std::vector<Movimiento> Movimientos;
};

// "$1.234,50" ("-$1.234,50"), not padded.
QString Monto(const Moneda& m);
// The amount right-aligned in 13 characters; a longer amount widens the field, never loses a
// digit.
QString Campo(const Moneda& m);

// Cpte and Tipo of a voucher letter (FVen_Tipo); false for a letter no statement shows.
bool ClaseComprobante(const QString& letra, QString* cpte, QString* tipo);
// The payment form's name ("" for codes without one).
QString FormaPago(int codigo);
// The first day of the month six months before hoy.
QDate InicioPeriodo(const QDate& hoy);

// One statement line, CR LF included.
QString Linea(const Movimiento& m);
// The payment block of the debtor row.
QString BloquePago(const QString& abonado, int empresa, int cliente);
// The whole text.
QString Armar(const Deudor& d);

} // namespace textodeuda
