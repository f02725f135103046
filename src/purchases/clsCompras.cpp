/*
 * Keeps supplier vouchers in the Compras table and answers the questions asked of them: a
 * supplier's balance before a day, the list of one VAT-book month, and how often a number was
 * entered. The plain writes and reads go through the shared ClaseDatos calls, driven by one column
 * table. The other queries are written out here and bind their keys as parameters, in the order of
 * the question marks. They treat a failed read differently: the balance becomes zero, the list
 * null and the count -1.
 */
#include "purchases/clsCompras.h"
#include "platform/db/sqltexto.h"

const marco::Tabla<clsCompras>& clsCompras::tabla()
{
    // Built once, on first use. The lambda lets the members below be set before the table becomes
    // const.
    static const marco::Tabla<clsCompras> t = [] {
        // The number after a text column is its width, which the schema does not give. LeoCompras
        // and CuantasConNumero repeat the 7 and the 13 in their parameters, so a change here has
        // to reach them too.
        marco::Tabla<clsCompras> t{"Compras", "FCom_Id", &clsCompras::Id, {
            {"FCom_Tipo", &clsCompras::Tipo, 1},
            {"FCom_Nro", &clsCompras::Nro, 13},
            {"FCom_Proveedor", &clsCompras::Proveedor},
            {"FCom_Fecha", &clsCompras::Fecha},
            {"FCom_TasaIva", &clsCompras::TasaIva},
            {"FCom_BaseImponible", &clsCompras::BaseImponible},
            {"FCom_BaseExento", &clsCompras::BaseExento},
            {"FCom_Iva", &clsCompras::IVA},
            {"FCom_RetIva", &clsCompras::RetIva},
            {"FCom_IB", &clsCompras::IB},
            {"FCom_Total", &clsCompras::Total},
            {"FCom_RetGanancias", &clsCompras::RetGanancias},
            {"FCom_PosIVA", &clsCompras::PosIVA, 7},
            {"FCom_Emp", &clsCompras::Emp}}};
        t.leerClave = true;
        t.referencias = {{"FCom_Emp", "empresa", "Emp_Id", "La Empresa"}, {"FCom_Proveedor", "Proveedores", "Pr_Id", "El Proveedor"}};
        return t;
    }();
    return t;
}

bool clsCompras::addFactura() { return insertar(*this, tabla()); }
bool clsCompras::updateFactura() { return actualizar(*this, tabla()); }
bool clsCompras::deleteFactura() { return borrar(*this, tabla()); }

bd::RS clsCompras::getFactura(const QString& Condicion, const QString& orden)
{
    return obtener(*this, tabla(), Condicion, orden);
}

// Adds the totals with the sign they are stored with: an invoice of 1000 and a credit note of -200
// give 800. Vouchers dated on the day itself are left out, and with no vouchers the COALESCE gives
// 0.
Moneda clsCompras::Saldo(int proveedor, const QDate& fecha, int empresa)
{
    const QString sql = "SELECT COALESCE(Sum(FCom_Total),0) FROM Compras \r\n"
                        "WHERE FCom_Proveedor = ? And FCom_Fecha < " + bd::Fecha(fecha) + " \r\n"
                        "And Fcom_Emp = ?";
    bool ok = false;
    QVariant v = conexion().valor(sql, {bd::pEntero("FCom_Proveedor", proveedor), bd::pEntero("FCom_Emp", empresa)}, &ok);
    // A failed query also gives zero, so the caller cannot tell it from a supplier without
    // vouchers.
    return ok ? Moneda::desdeVariant(v) : Moneda();
}

bd::RS clsCompras::LeoCompras(const QString& periodo, int empresa, const QString& orden)
{
    // A blank order would leave ORDER BY with nothing after it, which is not valid SQL.
    if (orden.trimmed().isEmpty()) return nullptr;
    // A type other than 1, 2 or 3 gets a NULL Comprobante. The INNER JOIN drops a voucher whose
    // supplier is not in Proveedores. The order is pasted in as SQL because column names cannot be
    // bound as parameters.
    const QString sql = QStringLiteral(
        "SELECT\r\n"
        "FCom_Id, FCom_Tipo,\r\n"
        "    CASE\r\n"
        "     WHEN FCom_Tipo = '1' THEN 'FC'\r\n"
        "     WHEN FCom_Tipo = '2' THEN 'N/D'\r\n"
        "     WHEN FCom_Tipo = '3' THEN 'N/C'\r\n"
        "    End AS Comprobante\r\n"
        ",FCom_Nro, FCom_Proveedor, Pr_Nombre, Pr_CUIT,\r\n"
        "FCom_Fecha, FCom_TasaIva, FCom_BaseImponible, FCom_BaseExento, FCom_Iva,\r\n"
        "FCom_RetIva , FCom_IB, FCom_Total, FCom_RetGanancias\r\n"
        ",FCom_PosIVA, FCom_Emp\r\n"
        "From Compras\r\n"
        "INNER JOIN Proveedores ON Pr_Id = FCom_Proveedor\r\n"
        "WHERE FCom_PosIVA = ? AND FCom_Emp = ?\r\n"
        "ORDER BY ") + orden;
    // The month is compared as text: "3/2024" finds the rows of March, "03/2024" does not.
    return consultaONada(sql, {bd::pTexto("FCom_PosIVA", 7, periodo), bd::pEntero("FCom_Emp", empresa)});
}

int clsCompras::CuantasConNumero(int proveedor, const QString& nro)
{
    bool ok = false;
    QVariant v = conexion().valor("SELECT COUNT(*) FROM Compras WHERE FCom_Proveedor = ? And FCom_Nro = ?",
                                  {bd::pEntero("FCom_Proveedor", proveedor), bd::pTexto("FCom_Nro", 13, nro)}, &ok);
    // Zero means the query ran and found none; callers have to test for -1 before they trust the
    // number as free.
    return ok ? v.toInt() : -1;
}
