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
    // Cli_Saldo is the customer's own vouchers, as stored, less its booked and its pending
    // receipts, every company, account and date. Set-based, in one transaction, touching only
    // the customers whose stored figure differs; the vouchers' own balances stay as issued.
    // Every customer takes part with a 0 of its own, so one without movements comes to 0. The
    // sums are rounded to the stored scale, so SQLite's floating sums compare equal to what
    // was stored from them.
    bd::ErrorBD error;
    {
        bd::Transaccion t(conexion());
        const bool ok = t.ok()
            && conexion().ejecutar("UPDATE Clientes SET Cli_Saldo = s.Saldo "
                                   "FROM (SELECT Cliente, ROUND(SUM(Importe), 4) AS Saldo "
                                   "      FROM (SELECT Cli_Cod AS Cliente, CAST(0 AS NUMERIC(19,4)) AS Importe FROM Clientes "
                                   "            UNION ALL SELECT FVen_Cliente, FVen_Total FROM Ventas "
                                   "            UNION ALL SELECT Pag_Cliente, -Pag_Importe FROM Pagos "
                                   "            UNION ALL SELECT PagP_Cli, -PagP_Importe FROM PagosPendientes) m "
                                   "      GROUP BY Cliente) s "
                                   "WHERE s.Cliente = Clientes.Cli_Cod "
                                   "AND (Clientes.Cli_Saldo IS NULL OR Clientes.Cli_Saldo <> s.Saldo)")
            && t.confirmar();
        if (ok) return true;
        error = conexion().error();
    }
    // shown once the transaction is undone, so no lock waits on the box
    ui::MsgBox(QString::number(error.numero) + "   " + error.descripcion);
    return false;
}
