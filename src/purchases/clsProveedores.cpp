/*
 * Keeps the supplier master: adding, changing and reading go through the shared ClaseDatos calls
 * with one column table, while deleting and the list with province names use SQL of their own. A
 * delete goes through only when no purchase voucher names the supplier, and the database checks
 * that in the same statement. When nothing was deleted, a second count tells a supplier still in
 * use from one already gone.
 */
#include "purchases/clsProveedores.h"

const marco::Tabla<clsProveedores>& clsProveedores::tabla()
{
    // Built once, on first use; the lambda sets leerClave before the table becomes const.
    static const marco::Tabla<clsProveedores> t = [] {
        marco::Tabla<clsProveedores> t{"Proveedores", "Pr_Id", &clsProveedores::Id, {
            {"Pr_Nombre", &clsProveedores::Nombre, 50},
            {"Pr_Domicilio", &clsProveedores::Domicilio, 50},
            {"Pr_Localidad", &clsProveedores::Localidad, 50},
            {"Pr_Provincia", &clsProveedores::Provincia},
            {"Pr_CPA", &clsProveedores::CPA, 8},
            {"Pr_Telefono", &clsProveedores::Telefono, 25},
            {"Pr_CUIT", &clsProveedores::CUIT, 13},
            {"Pr_TeCompro", &clsProveedores::TeCompro, 200}}};
        t.leerClave = true;
        return t;
    }();
    return t;
}

bool clsProveedores::addProveedor() { return insertar(*this, tabla()); }
bool clsProveedores::updateProveedor() { return actualizar(*this, tabla()); }

bool clsProveedores::deleteProveedor()
{
    // one statement, so a voucher stored meanwhile by another user still keeps the row
    int filas = 0;
    // Id is bound twice, once for the row and once for its vouchers. No deleted row is not an
    // error here: the statement succeeds and filas stays 0.
    if (!conexion().ejecutar("DELETE FROM Proveedores WHERE Pr_Id = ? "
                             "AND NOT EXISTS (SELECT 1 FROM Compras WHERE FCom_Proveedor = ?)",
                             {bd::pEntero("Pr_Id", Id), bd::pEntero("FCom_Proveedor", Id)}, &filas))
        return false;
    if (filas > 0) return true;
    // no voucher keeps it: another workstation deleted it meanwhile
    if (ComprobantesDelProveedor() == 0) marco::decirQueYaNoExiste(true);
    // Reached with vouchers still present, or with a count of -1 because it failed; a failed count
    // is thus not taken for a supplier already deleted.
    return false;
}

bd::RS clsProveedores::getProveedor(const QString& Condicion, const QString& orden)
{
    return obtener(*this, tabla(), Condicion, orden);
}

// Both arguments may be blank: without a condition all suppliers that have a matching province
// come back, and without an order the database chooses the sequence. The INNER JOIN leaves out a
// supplier whose Pr_Provincia matches no row of provincias.
bd::RS clsProveedores::LeoProveedor(const QString& Condicion, const QString& orden)
{
    QString sql = "select Pr_Id, Pr_Nombre, Pr_Domicilio, Pr_Localidad, Pr_CPA, Pr_Telefono, Pr_CUIT, Prov_Nombre, "
                  "Pr_TeCompro From Proveedores inner join provincias on Pr_Provincia = prov_id ";
    if (!Condicion.trimmed().isEmpty()) sql += "Where " + Condicion + " ";
    if (!orden.trimmed().isEmpty()) sql += " ORDER BY " + orden;
    return consultaONada(sql);
}

// Works on the Id the object holds, so that has to be set first.
int clsProveedores::ComprobantesDelProveedor()
{
    bool ok = false;
    QVariant v = conexion().valor("SELECT COUNT(*) FROM Compras WHERE FCom_Proveedor = ?",
                                  {bd::pEntero("FCom_Proveedor", Id)}, &ok);
    return ok ? v.toInt() : -1;
}
