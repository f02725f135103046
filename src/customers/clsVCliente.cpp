/*
 * Reads visit statuses from VClientes: getEstados hands obtener the caller's condition and order
 * with the one static table description.
 */
#include "customers/clsVCliente.h"

const marco::Tabla<clsVCliente>& clsVCliente::tabla()
{
    static const marco::Tabla<clsVCliente> t{"VClientes", "VCli_Cod", &clsVCliente::Cod, {{"VCli_Desc", &clsVCliente::Desc, 50}}};
    return t;
}

bd::RS clsVCliente::getEstados(const QString& Condicion, const QString& orden)
{
    return obtener(*this, tabla(), Condicion, orden);
}
