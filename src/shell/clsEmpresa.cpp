/*
 * Maps the table empresa to the object's fields and passes its inserts, updates, deletes and reads
 * to shared helpers. Two column lists drive the writes: the full one for adding and updating, and
 * one without the receipt counter for edits of the company's data. Reads give a record set, or a
 * plain id for the first and last company.
 */
#include "shell/clsEmpresa.h"

const marco::Tabla<clsEmpresa>& clsEmpresa::tabla()
{
    static const marco::Tabla<clsEmpresa> t{"empresa", "Emp_Id", &clsEmpresa::Id, {
        {"Emp_Nombre", &clsEmpresa::Nombre, 100},
        {"Emp_Domicilio", &clsEmpresa::Domicilio, 50},
        {"Emp_Localidad", &clsEmpresa::Localidad, 50},
        {"Emp_Prov", &clsEmpresa::Prov},
        {"Emp_CPA", &clsEmpresa::CPA, 8},
        {"Emp_CUIT", &clsEmpresa::CUIT, 13},
        {"Emp_NRE", &clsEmpresa::NRE},
    }, true};
    return t;
}

const marco::Tabla<clsEmpresa>& clsEmpresa::tablaDatos()
{
    static const marco::Tabla<clsEmpresa> t = [] {
        marco::Tabla<clsEmpresa> d = tabla();
        // Emp_NRE must stay the last column of tabla(), since pop_back drops whatever stands
        // there.
        d.columnas.pop_back();
        return d;
    }();
    return t;
}

bool clsEmpresa::addEmpresa()
{
    // A new company starts counting at 0, whatever the caller left in NRE.
    NRE = 0;
    return insertar(*this, tabla());
}

bool clsEmpresa::updateEmpresa() { return actualizar(*this, tabla()); }
bool clsEmpresa::updateDatosEmpresa() { return actualizar(*this, tablaDatos()); }
bool clsEmpresa::deleteEmpresa()
{
    static const marco::Usos usos{"la Empresa", "Emp_Nombre", {
        {"Clientes", "Cli_Empresa", "cliente", "clientes"},
        {"Ventas", "FVen_Empresa", "comprobante", "comprobantes"},
        {"Pagos", "Pag_Empresa", "recibo", "recibos"},
        {"PagosPendientes", "PagP_Empresa", "recibo pendiente", "recibos pendientes"},
        {"VenTarjetas", "VenT_Empresa", "débito de tarjeta", "débitos de tarjeta"},
        {"Compras", "FCom_Emp", "comprobante de compra", "comprobantes de compra"}}};
    return borrar(*this, tabla(), usos);
}

bd::RS clsEmpresa::getEmpresa(const QString& Condicion, const QString& orden)
{
    return obtener(*this, tabla(), Condicion, orden);
}

bd::RS clsEmpresa::LeoEmpresa(const QString& Condicion, const QString& orden)
{
    // The inner join leaves out a company whose Emp_Prov matches no province.
    QString sql = "select Emp_Id, Emp_Nombre, Emp_Domicilio, Emp_Localidad, Emp_CPA, Emp_CUIT, Prov_Nombre "
                  "From empresa inner join Provincias on Emp_Prov = Prov_Id ";
    if (!Condicion.trimmed().isEmpty()) sql += "Where " + Condicion + " ";
    if (!orden.trimmed().isEmpty()) sql += " ORDER BY " + orden;
    return consultaONada(sql);
}

int clsEmpresa::primerEmpresa()
{
    // On an empty table min gives null, which COALESCE turns into 0, the same result as a failed
    // query.
    bd::RS rs = consultaONada("Select COALESCE(min(Emp_Id),0) From empresa");
    return rs ? rs->campo(0).entero() : 0;
}

int clsEmpresa::ultimaEmpresa()
{
    bd::RS rs = consultaONada("Select COALESCE(max(Emp_Id),0) From empresa");
    return rs ? rs->campo(0).entero() : 0;
}
