/*
 * Reads products through the inherited catalog query and filters out one case, a lone row whose
 * description is null.
 */
#include "catalogs/clsProducto.h"

const marco::Tabla<clsProducto>& clsProducto::tabla()
{
    static const marco::Tabla<clsProducto> t{"Producto", "Prod_Id", &clsProducto::Id,
                                             {{"Prod_Desc", &clsProducto::Desc, 50}}};
    return t;
}

bd::RS clsProducto::getProducto(const QString& condicion, const QString& orden)
{
    bd::RS rs = obtener(*this, tabla(), condicion, orden);
    // a single product without a description cannot be read as one
    if (rs && rs->RecordCount() == 1) {
        rs->MoveFirst();
        // With two or more rows a null description still reaches the caller.
        if (rs->campo("Prod_Desc").esNulo()) return nullptr;
    }
    return rs;
}
