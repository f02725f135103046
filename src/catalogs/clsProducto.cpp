#include "catalogs/clsProducto.h"

const marco::Tabla<clsProducto>& clsProducto::tabla()
{
    static const marco::Tabla<clsProducto> t{"Producto", "Prod_Id", &clsProducto::Id,
                                             {{"Prod_Desc", &clsProducto::Desc, 50}}};
    return t;
}

bd::RS clsProducto::getProducto(const QString& condicion, const QString& orden)
{
    return obtener(*this, tabla(), condicion, orden);
}
