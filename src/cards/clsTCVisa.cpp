/*
 * Maps the tc_visa table onto the properties of clsTCVisa and hands the writing and reading to the
 * shared helpers.
 */
#include "cards/clsTCVisa.h"

const marco::Tabla<clsTCVisa>& clsTCVisa::tabla()
{
    // tc_fechaalta is the database's: neither written nor part of the declaration
    static const marco::Tabla<clsTCVisa> t{"tc_visa", "tc_Id", &clsTCVisa::tc_id, {
        {"tc_emp", &clsTCVisa::tc_Emp},
        {"tc_nrotarjeta", &clsTCVisa::tc_NroTarjeta, 16},
        {"tc_token", &clsTCVisa::tc_Token, 16}}, true};
    return t;
}

bool clsTCVisa::addTCVisa() { return insertar(*this, tabla(), marco::Cajas::DosBlancosSinSql); }
bool clsTCVisa::updateTCVisa() { return actualizar(*this, tabla(), marco::Cajas::DosBlancosSinSql); }

bd::RS clsTCVisa::getTCVisa(const QString& Condicion, const QString& orden)
{
    bd::RS rs = obtener(*this, tabla(), Condicion, orden);
    if (rs && rs->RecordCount() == 1) {
        // obtener works from the declared table, which lacks this date, so it is copied here; with
        // no row or several it keeps its earlier value.
        const bd::Valor f = rs->campo("tc_fechaalta");
        tc_FechaAlta = f.esNulo() ? FechaNula() : f.fechaHora();
    }
    return rs;
}
