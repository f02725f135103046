#pragma once
// Work table tmpFactura and the company-9 maintenance batch that splits the day's vouchers by
// bands of amount and re-letters that company's unauthorised vouchers as class M invoices
// ("P") on point of sale 3. Each session sees and changes only its own rows of the table.
#include "shell/ClaseDatos.h"
#include <QDate>

class clstmpFactura : public ClaseDatos {
public:
    clstmpFactura() = default;

    bool Ok = false;      // FacM_Ok
    Moneda Importe;       // FacM_Importe
    int Cliente = 0;      // FacM_Cliente
    int Id = 0;           // FacM_Id
    QString Motivo;       // why the last preparoFac stopped, in Spanish; empty when it finished

    // Insert, rewrite and delete a row of this session; the failures of add and update show
    // "number description" and the statement.
    bool addFactura();
    bool updateFactura();
    bool deleteFactura();
    // This session's rows for an SQL condition and order written by the caller (either may be
    // blank); exactly one row loads the properties. Nothing when none matched or it failed.
    bd::RS getFactura(const QString& Condicion, const QString& Orden);

    // The batch for the day, in one transaction under the numbering lock of company 9, point
    // of sale 3, letter "P": 0 finished; 4 or 7 a voucher update failed; 5, 8 or 9 adding a
    // copy failed; 51 adding a line failed; 11 the day's taxable base changed; -1 any other
    // failure, or a customer with more than one voucher that day (nothing is changed then).
    // On any code but 0 the database is left as it was.
    int preparoFac(const QDate& Fecha);
};
