#include "sales/clsVentas.h"
#include "platform/ui/dialogos.h"
#include "sales/clsVentas_registro.h"

// ---- the voucher record and its store ----

const marco::Tabla<clsVentas>& clsVentas::tabla()
{
    static const marco::Tabla<clsVentas> t = [] {
        marco::Tabla<clsVentas> r{"Ventas", "FVen_Id", &clsVentas::Id, clsVentas_registro::columnas(true)};
        r.leerClave = true;
        return r;
    }();
    return t;
}

bool clsVentas::addFactura()
{
    clsVentas_registro::cortarTextos(*this);
    return insertar(*this, tabla());
}

bool clsVentas::updateFactura()
{
    clsVentas_registro::cortarTextos(*this);
    return actualizar(*this, clsVentas_registro::tablaUpdate());
}

bd::RS clsVentas::getFactura(const QString& Condicion, const QString& Orden)
{
    qint64 clave = 0;
    bd::RS rs;
    if (marco::condicionDeClave(Condicion, "FVen_Id", &clave)) {
        QString sql = "SELECT * FROM Ventas WHERE FVen_Id = ?";
        if (!Orden.trimmed().isEmpty()) sql += " ORDER BY " + Orden;
        rs = consultaONada(sql, {bd::pEntero("FVen_Id", clave)});
    } else {
        rs = consultaONada(textoSelect("Ventas", Condicion, Orden));
    }
    if (rs && rs->RecordCount() == 1 && !clsVentas_registro::cargar(*this, *rs)) return nullptr;
    return rs;
}

// ---- end of the voucher record and its store ----

bool clsVentas::RecalculoSaldos()
{
    // Balances are computed from vouchers and receipts whenever they are asked for; no stored
    // balance is relied on, so there is nothing to rewrite. The statement still proves the
    // connection answers, which is what the callers rely on.
    if (!conexion().ejecutar("SELECT 1")) {
        const bd::ErrorBD& e = conexion().error();
        ui::MsgBox(QString::number(e.numero) + "   " + e.descripcion);
        return false;
    }
    return true;
}
