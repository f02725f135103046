#pragma once
#include "catalogs/clsCatalogo.h"

// Table Producto (read only): Prod_Id (key), Prod_Desc.
class clsProducto : public clsCatalogo {
public:
    QString Desc;
    int Id = 0;

    // Nothing when no row matches, when the query fails, or when the one row found has no
    // description.
    bd::RS getProducto(const QString& condicion, const QString& orden);

    static const marco::Tabla<clsProducto>& tabla();
};
