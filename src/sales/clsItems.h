#pragma once
// Voucher lines (table Items), each pointing to its voucher's FVen_Id.
#include "shell/ClaseDatos.h"

class clsItems : public ClaseDatos {
public:
    int Cantidad = 0;    // Item_Cantidad; an insert stores 0 as 1
    int Cliente = 0;     // Item_Cliente, the served customer
    Moneda Total;        // Item_Total, the line with VAT
    Moneda IVA;          // Item_Iva, VAT of one unit
    Moneda Precio;       // Item_Precio, unit price before VAT
    QString Desc;        // Item_Desc (100)
    int Factura = 0;     // Item_Factura, the voucher's FVen_Id
    int Id = 0;          // Item_Id, numbered by the database (not read back by the insert)

    // Inserts the line; a Cantidad of 0 becomes 1, in the property too. On failure shows
    // "number description" and the statement and returns false.
    bool addItem();
    // Rewrites line Id (the quantity as it is). A key with no row changes nothing.
    bool updateItem();
    // Deletes line Id; false, without a message, when the statement failed.
    bool deleteItem();
    // Lines for an SQL condition and order; exactly one loads the properties (Desc NULL as
    // empty, a quantity below 2 as 1). Nothing when no row matched, the query failed or a
    // value the line needs is NULL.
    bd::RS getItem(const QString& Condicion, const QString& Orden);
    // Quantity, price, VAT and total of the lines of voucher pFactura; nothing when it has none.
    bd::RS leoItems(int pFactura);

    // A selection of voucher lines (FVen_Id, FVen_Total, the letter in Tipo2 or FVen_Tipo,
    // Item_Total, Item_Cantidad; Item_Factura NULL for a voucher without lines) in which the lines of each class A and M voucher
    // add up to its total: each line there carries the VAT of its own net rounded to cents, the
    // header the VAT of the summed net, so they may part by rounding. The largest line takes the
    // difference; a difference larger than that rounding (half a cent a unit and one for the
    // header) is not rounding and is left as stored. The same selection when nothing changes.
    static bd::RS TotalesQueSumanLaCabecera(const bd::RS& seleccion);

    static const marco::Tabla<clsItems>& tabla();
};
