/*
 * Stores and loads voucher lines in table Items, and evens out rounding differences between a
 * voucher's lines and its header in an already read selection. The record methods share one column
 * map, used by both insert and update. The rounding step works in memory on a copy of the rows and
 * writes nothing to the database.
 */
#include "sales/clsItems.h"
#include <QHash>
#include <vector>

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
    // Just 0 is replaced; a negative quantity is stored as given.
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
    // Several matches are returned without loading any of them.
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
    // A stored 0 or -3 loads as 1, so an updateItem after this load writes 1 back to the row.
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

bd::RS clsItems::TotalesQueSumanLaCabecera(const bd::RS& seleccion)
{
    if (!seleccion) return seleccion;
    const bd::Recordset& rs = *seleccion;
    const int cId = rs.indiceCampo("FVen_Id"), cTotal = rs.indiceCampo("FVen_Total"), cLinea = rs.indiceCampo("Item_Factura");
    const int cLineaTotal = rs.indiceCampo("Item_Total"), cCantidad = rs.indiceCampo("Item_Cantidad");
    // Tipo2 wins when the selection carries both letter columns.
    const int cLetra = rs.existe("Tipo2") ? rs.indiceCampo("Tipo2") : rs.indiceCampo("FVen_Tipo");
    // Item_Factura is left out of this check because a selection may lack it.
    if (cId < 0 || cTotal < 0 || cLineaTotal < 0 || cCantidad < 0 || cLetra < 0) return seleccion;

    // without Item_Factura every row is a line (an inner join); with it, a voucher without lines has NULL
    QHash<qint64, QList<int>> lineas;
    for (int f = 0; f < rs.RecordCount(); ++f)
        if (cLinea < 0 || !rs.en(f, cLinea).esNulo()) lineas[rs.en(f, cId).largo()] << f;
    // Keyed by row position in the selection, with the line's new total as value.
    QHash<int, Moneda> nuevos;
    auto absoluto = [](const Moneda& m) { return m < Moneda() ? -m : m; };
    for (auto it = lineas.cbegin(); it != lineas.cend(); ++it) {
        const int primera = it.value().first();
        const QString letra = rs.en(primera, cLetra).texto().trimmed().toUpper();
        if (letra.size() != 1 || !QString("ABCPQR").contains(letra)) continue;
        Moneda suma;
        // Starts at 1 for the header's own rounding; the loop adds the units of the lines, a
        // quantity below 1 counting as one.
        qint64 unidades = 1;
        int mayor = -1;
        for (int f : it.value()) {
            const Moneda t = rs.en(f, cLineaTotal).moneda();
            suma += t;
            unidades += std::max<qint64>(1, rs.en(f, cCantidad).largo());
            // Compares sizes without sign, so negative lines work too; among equal ones the first
            // keeps the place.
            if (mayor < 0 || absoluto(t) > absoluto(rs.en(mayor, cLineaTotal).moneda())) mayor = f;
        }
        const Moneda diferencia = rs.en(primera, cTotal).moneda() - suma;
        // 50 raw units are half a cent. Lines of 60.01 and 40.00, one unit apiece, under a header
        // of 100.00 give a difference of -0.01 and 3 units, a limit of 0.015, so the first line
        // becomes 60.00. A difference of 0.02 there would be left alone.
        if (diferencia.esCero() || absoluto(diferencia) > Moneda::desdeCrudo(50 * unidades)) continue;
        nuevos.insert(mayor, rs.en(mayor, cLineaTotal).moneda() + diferencia);
    }
    if (nuevos.isEmpty()) return seleccion;

    // The rows are copied whole and the corrected totals go into the copy, so the selection passed
    // in keeps its stored values for whoever else holds it.
    std::vector<QVector<QVariant>> filas;
    filas.reserve(size_t(rs.RecordCount()));
    for (int f = 0; f < rs.RecordCount(); ++f) {
        QVector<QVariant> v(rs.cantidadCampos());
        for (int i = 0; i < rs.cantidadCampos(); ++i) v[i] = rs.en(f, i).variant();
        // of the kind the driver gave, so a copy of the selection keeps the column's type
        if (nuevos.contains(f))
            v[cLineaTotal] = v[cLineaTotal].typeId() == QMetaType::Double ? QVariant(nuevos.value(f).aDouble())
                                                                           : QVariant(nuevos.value(f).aTextoSQL());
        filas.push_back(std::move(v));
    }
    auto r = std::make_shared<bd::Recordset>(rs.campos(), filas);
    // Leaves the new selection on its first row, ready to be read from the start.
    r->MoveFirst();
    return r;
}
