#pragma once
// The columns of Ventas as the voucher record writes and reads them, shared by the store's
// members of clsVentas.
#include "sales/clsVentas.h"

namespace clsVentas_registro {

// The written columns in table order; FVen_SaldoCli only when conSaldoCli (the insert).
std::vector<marco::Col<clsVentas>> columnas(bool conSaldoCli);
// The catalog rows, the company and the customer a voucher names.
const std::vector<marco::Referencia>& referencias();
// The update's declaration: every column but FVen_SaldoCli.
const marco::Tabla<clsVentas>& tablaUpdate();
// Unset texts become empty ones (stored as '', not NULL); RazSocial, CUIT, Leyenda and Banelco longer than their columns once trimmed keep their first
// characters, as the row will.
void cortarTextos(clsVentas& v);
// Loads the current row; false, and the record untouched, when a column that must hold a
// value is NULL.
bool cargar(clsVentas& v, const bd::Recordset& rs);
// The bound values of the insert, in the order of the columns of clsVentas::tabla().
QList<bd::Parametro> parametros(const clsVentas& v);
// "INSERT INTO Ventas (...) VALUES (?,...)" over those columns.
const QString& textoInsert();

} // namespace clsVentas_registro
