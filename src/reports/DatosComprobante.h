#pragma once
// What a printed voucher shows beyond its stored columns: the number as the tax authority
// writes it, the receiver's document by its type, amounts as the class prints them (net lines
// and discriminated VAT on class A and M, final amounts on B and C, credit notes turned positive
// and discount lines negative) and the authority's QR code.
#include "platform/db/recordset.h"
#include "shell/CodigosPago.h"
#include <QDate>
#include <QString>

namespace datos_comprobante {

// The order of a voucher selection: vouchers by date and number, each one's lines together
// (two vouchers of other letters or points of sale may share both) and in the order they were
// entered. Without the last two keys PostgreSQL hands the lines in whatever order its join
// reads them.
inline constexpr const char* ORDEN = "order by FVen_Fecha, FVen_Nro, FVen_Id, Item_Id ";

// Columns added to every row of a voucher selection (Tipo2 the stored letter, CodAfip, FVen_PV, FVen_Nro, FVen_Fecha, FVen_CUIT, the amounts, Emp_CUIT, Fven_CAE and
// the line columns, Item_Cantidad and Item_Iva among them): NroCpte "00003-00000001", DocReceptor "CUIT: ..." / "DNI: ..." / "",
// Discrimina 1 or 0, ImpNeto, ImpIva, ImpTotal, LinCantidad, LinUnitario, LinImporte, QrAfip.
bd::RS completar(const bd::RS& rs);

// Document of a voucher's receiver: the one the CAE request sent (DocumentoReceptorAFIP).
using Documento = DocumentoAFIP;

// The QR text: "https://www.afip.gob.ar/fe/qr/?p=" and the Base64 of the voucher's JSON; empty
// when the voucher has no CAE or its issuer no eleven-digit CUIT.
struct DatosQr {
    QDate fecha;
    QString cuitEmisor;
    int ptoVta = 0;
    int tipoCmp = 0;
    qint64 nroCmp = 0;
    QString importe;   // "1210.00"
    Documento receptor;
    QString cae;
};
QString textoQr(const DatosQr& d);

} // namespace datos_comprobante
