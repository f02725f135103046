#pragma once
// The vouchers a debit or credit note refers to (table CompAsociados), and two lookups of
// vouchers in Ventas.
#include "shell/ClaseDatos.h"

class clsCompAsoc : public ClaseDatos {
public:
    int AsocID = 0;     // CAsoc_AsocId, FVen_Id of the referred voucher
    int Nro = 0;        // CAsoc_Nro, its number
    int PV = 0;         // CAsoc_PV, its point of sale
    int Tipo = 0;       // CAsoc_Tipo: 1 "Factura", 2 "Nota de Debito", 3 "Nota de Credito"
    int Factura = 0;    // CAsoc_Factura, FVen_Id of the note
    int Id = 0;         // CAsoc_Id, numbered by the database

    // Inserts the five columns; Id takes the new key. On failure shows "number description"
    // and the statement and returns false, Id unchanged.
    bool addComprobante();
    // Rewrites Factura, Tipo, PV and Nro of row Id; CAsoc_AsocId stays as stored.
    bool updateComprobante();
    // Deletes row Id; false, without a message, when the statement failed.
    bool deleteComprobante();
    // Rows for an SQL condition and order; exactly one loads Id, Factura, Tipo, PV and Nro (not
    // AsocID). Nothing when none matched, the query failed or one of those is NULL.
    bd::RS getComprobante(const QString& Condicion, const QString& Orden);
    // The customer's vouchers of that company, point of sale and number, of any letter.
    bd::RS QueComprobante(int pCliente, int pEmpresa, int pPV, int pNro);
    // Only those of one kind (pTipo as Tipo: 1 "Factura", 2 "Nota de Debito", 3 "Nota de
    // Credito"), of every class; nothing for another kind.
    bd::RS QueComprobante(int pCliente, int pEmpresa, int pPV, int pNro, int pTipo);
    // Voucher pId of Ventas; nothing when there is none.
    bd::RS LeoAfip(int pId);

    static const marco::Tabla<clsCompAsoc>& tabla();
};
