#pragma once
// Small listings of vouchers for the report windows; the object keeps the statement it ran
// last, so that the window that asked hands that statement, and no other, to the report kit.
#include "shell/ClaseDatos.h"

class clsListados : public ClaseDatos {
public:
    // the statement the last query of this object ran
    QString SqlListado;

    // Customer code, name, voucher letter and total of the vouchers under the condition (SQL
    // text the window builds from dates and codes it read as such); voided vouchers (customer
    // 0) fall out of the join. Nothing when no row; ok false when the query failed.
    bd::RS getFacturasVendedor(const QString& Condicion, const QString& Orden, bool* ok = nullptr);
    // The vouchers numbered Nro of a company's class (0 A, 1 B, any other C); a failure shows
    // "Error: number DESC: description".
    bd::RS getFacturasIndividual(int Clase, int Nro, int Empresa);
};
