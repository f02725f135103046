#pragma once
// Table Compras: the vouchers suppliers issue to the invoicing companies, booked into a month
// of the purchase VAT book. Amounts are stored with the sign they are given (credit notes
// negative, as the purchases window stores them).
#include "shell/ClaseDatos.h"

class clsCompras : public ClaseDatos {
public:
    using ClaseDatos::ClaseDatos;
    int Emp = 0;
    QString PosIVA;          // "M/YYYY", no leading zero in the month
    Moneda RetGanancias;
    Moneda Total;
    Moneda IB;
    Moneda RetIva;
    Moneda IVA;
    Moneda BaseExento;
    Moneda BaseImponible;
    double TasaIva = 0;
    QDateTime Fecha;
    int Proveedor = 0;
    QString Nro;             // PPPP-NNNNNNNN
    QString Tipo;            // "1" invoice, "2" debit note, "3" credit note
    int Id = 0;

    // True exactly when the row was stored; Id then holds its new key.
    bool addFactura();
    bool updateFactura();
    bd::RS getFactura(const QString& Condicion, const QString& orden);
    bool deleteFactura();
    // Sum of FCom_Total of the supplier's vouchers to the company dated before the day.
    Moneda Saldo(int proveedor, const QDate& fecha, int empresa);
    // One VAT-book month of one company, with the label FC, N/D or N/C as Comprobante and the
    // supplier's name and CUIT; nothing when there is no row, the query fails or no order.
    bd::RS LeoCompras(const QString& periodo, int empresa, const QString& orden);
    // How many vouchers of the supplier carry the number (any company, kind or month); -1 when
    // the query failed, so that a failed check never reads as "not entered yet".
    int CuantasConNumero(int proveedor, const QString& nro);

    static const marco::Tabla<clsCompras>& tabla();
};
