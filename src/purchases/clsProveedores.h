#pragma once
// Table Proveedores, the supplier master. Pr_Id is numbered by the database; purchase
// vouchers refer to it in FCom_Proveedor.
#include "shell/ClaseDatos.h"

class clsProveedores : public ClaseDatos {
public:
    using ClaseDatos::ClaseDatos;
    QString TeCompro;
    QString CUIT;
    QString Telefono;
    int Provincia = 0;
    QString Localidad;
    QString CPA;
    QString Domicilio;
    QString Nombre;
    int Id = 0;

    // True exactly when the row was stored; Id then holds its new key.
    bool addProveedor();
    bool updateProveedor();
    // False, and nothing deleted, while Compras holds vouchers of the supplier (a box counts
    // them): they would drop out of the VAT-book list, which joins the suppliers.
    bool deleteProveedor();
    bd::RS getProveedor(const QString& Condicion, const QString& orden);
    // Pr_Id, Pr_Nombre, Pr_Domicilio, Pr_Localidad, Pr_CPA, Pr_Telefono, Pr_CUIT, Prov_Nombre,
    // Pr_TeCompro of the suppliers with a known province.
    bd::RS LeoProveedor(const QString& Condicion, const QString& orden);
    // How many purchase vouchers refer to the supplier Id; -1 when the count failed.
    int ComprobantesDelProveedor();

    static const marco::Tabla<clsProveedores>& tabla();
};
