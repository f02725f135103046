#include "sales/clsItems.h"

const marco::Tabla<clsItems>& clsItems::tabla()
{
    static const marco::Tabla<clsItems> t{"Items", "Item_Id", &clsItems::Id, {
        {"Item_Factura", &clsItems::Factura},
        {"Item_Cliente", &clsItems::Cliente},
        {"Item_Desc", &clsItems::Desc, 100},
        {"Item_Precio", &clsItems::Precio},
        {"Item_Iva", &clsItems::IVA},
        {"Item_Total", &clsItems::Total},
        {"Item_Cantidad", &clsItems::Cantidad},
    }};
    return t;
}

bool clsItems::addItem()
{
    if (Desc.isNull()) Desc = QString("");   // stored empty, never NULL
    if (Cantidad == 0) Cantidad = 1;
    return insertar(*this, tabla());
}

bool clsItems::updateItem()
{
    if (Desc.isNull()) Desc = QString("");
    return actualizar(*this, tabla());
}

bool clsItems::deleteItem() { return borrar(*this, tabla()); }

bd::RS clsItems::getItem(const QString& Condicion, const QString& Orden)
{
    bd::RS rs = consultaONada(textoSelect("Items", Condicion, Orden));
    if (!rs || rs->RecordCount() != 1) return rs;
    // in the record's order; a NULL where a value is needed ends the load there
    const bd::Recordset& r = *rs;
    Id = r.campo("Item_Id").entero();
    auto entero = [&](const char* col, int& p) {
        const bd::Valor v = r.campo(col);
        if (v.esNulo()) return false;
        p = v.entero();
        return true;
    };
    auto moneda = [&](const char* col, Moneda& p) {
        const bd::Valor v = r.campo(col);
        if (v.esNulo()) return false;
        p = v.moneda();
        return true;
    };
    if (!entero("Item_Cliente", Cliente) || !entero("Item_Factura", Factura)) return nullptr;
    Desc = r.campo("Item_Desc").texto();
    if (!moneda("Item_Precio", Precio) || !moneda("Item_Iva", IVA) || !moneda("Item_Total", Total)) return nullptr;
    int cantidad = 0;
    if (!entero("Item_Cantidad", cantidad)) return nullptr;
    Cantidad = cantidad < 2 ? 1 : cantidad;
    return rs;
}

bd::RS clsItems::leoItems(int pFactura)
{
    return consultaONada("SELECT Item_Cantidad, Item_Precio, Item_Iva, Item_Total \r\n"
                         "From Items \r\n"
                         "Where Item_Factura = ?",
                         {bd::pEntero("Item_Factura", pFactura)});
}
