#pragma once
// Recurring billing lines (table Prefacturas): each bills a quantity of one article every month,
// for the served customer (Cliente), to the family head who receives the voucher (Familia).
#include "shell/ClaseDatos.h"

class clsPrefacturas : public ClaseDatos {
public:
    Moneda Precio;        // unit price without VAT; NULL loads as 0
    QString SqlListado;   // the text of the last card-debit selection, kept to print it again
    bool Cobrada = false;
    int Id = 0;
    bool Alta = false;
    int Cuantos = 0;
    int Articulo = 0;     // Art_Cod; 20 is the prompt-payment discount line
    int Cliente = 0;
    int Familia = 0;

    // add and update write the seven columns as the properties stand (the object never clears
    // them); the new Pre_Id is not read back. update and delete by an Id that names no line
    // change nothing and still answer true.
    bool addPrefactura();
    bool updatePrefactura();
    bool deletePrefactura();
    // "SELECT * FROM Prefacturas [WHERE condition] [ORDER BY order]", both texts placed as the
    // caller wrote them. Nothing when no line matched or the query failed; exactly one line
    // loads the properties.
    bd::RS getPrefactura(const QString& Condicion, const QString& Orden);

    static const marco::Tabla<clsPrefacturas>& tabla();
};
