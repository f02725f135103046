#include "purchases/clsProveedores.h"

const marco::Tabla<clsProveedores>& clsProveedores::tabla()
{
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

// Every save of a voucher takes the supplier's row first, so the delete's lock of it keeps a
// voucher stored meanwhile from naming nobody.
bool clsProveedores::deleteProveedor()
{
    static const marco::Usos usos{"el Proveedor", "Pr_Nombre", {[] {
        marco::Uso u{"Compras", "FCom_Proveedor", "comprobante de compra", "comprobantes de compra"};
        u.guardadaPorLaFila = true;
        return u;
    }()}};
    return borrar(*this, tabla(), usos);
}

bd::RS clsProveedores::getProveedor(const QString& Condicion, const QString& orden)
{
    return obtener(*this, tabla(), Condicion, orden);
}

bd::RS clsProveedores::LeoProveedor(const QString& Condicion, const QString& orden)
{
    QString sql = "select Pr_Id, Pr_Nombre, Pr_Domicilio, Pr_Localidad, Pr_CPA, Pr_Telefono, Pr_CUIT, Prov_Nombre, "
                  "Pr_TeCompro From Proveedores inner join provincias on Pr_Provincia = prov_id ";
    if (!Condicion.trimmed().isEmpty()) sql += "Where " + Condicion + " ";
    if (!orden.trimmed().isEmpty()) sql += " ORDER BY " + orden;
    return consultaONada(sql);
}

int clsProveedores::ComprobantesDelProveedor()
{
    bool ok = false;
    QVariant v = conexion().valor("SELECT COUNT(*) FROM Compras WHERE FCom_Proveedor = ?",
                                  {bd::pEntero("FCom_Proveedor", Id)}, &ok);
    return ok ? v.toInt() : -1;
}
