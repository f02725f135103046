/*
 * Stores and looks up payment terms through the shared catalog helpers, with one column map behind
 * every write and listing. Id selects the row for ResolverCP.
 */
#include "catalogs/clsCondiPago.h"

const marco::Tabla<clsCondiPago>& clsCondiPago::tabla()
{
    static const marco::Tabla<clsCondiPago> t{"CondiPago", "CP_Id", &clsCondiPago::Id, {{"CP_Desc", &clsCondiPago::Desc, 25}}, true};
    return t;
}

bool clsCondiPago::addCondiPago() { return insertar(*this, tabla()); }
bool clsCondiPago::updateCondiPago() { return actualizar(*this, tabla()); }
bool clsCondiPago::deleteCondiPago()
{
    // Both clients and sales vouchers refer to a payment term, so the two tables are listed.
    static const marco::Usos usos{"la Condición de Pago", "CP_Desc", {{"Clientes", "Cli_CondiPago", "cliente", "clientes"}, {"Ventas", "FVen_CondiPago", "comprobante", "comprobantes"}}};
    return borrar(*this, tabla(), usos);
}
bd::RS clsCondiPago::getCondiPago(const QString& Condicion, const QString& orden) { return obtener(*this, tabla(), Condicion, orden); }
int clsCondiPago::GetPrimerCP() { return primeraClave("SELECT min(CP_Id) FROM CondiPago "); }

QString clsCondiPago::ResolverCP()
{
    // With Id 7, a missing row gives "*" and a failed query "7 - Desconocido".
    return resolverClave("SELECT CP_Desc FROM CondiPago WHERE CP_Id=" + QString::number(Id), "*", desconocido(Id));
}
