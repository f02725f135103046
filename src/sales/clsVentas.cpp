#include "sales/clsVentas.h"
#include "platform/ui/dialogos.h"
#include "sales/clsVentas_registro.h"

// ---- the voucher record and its store ----

const marco::Tabla<clsVentas>& clsVentas::tabla()
{
    static const marco::Tabla<clsVentas> t = [] {
        marco::Tabla<clsVentas> r{"Ventas", "FVen_Id", &clsVentas::Id, clsVentas_registro::columnas(true)};
        r.leerClave = true;
        r.referencias = clsVentas_registro::referencias();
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
    lecturaTerminada(tabla().nombre, rs != nullptr);
    if (rs && rs->RecordCount() == 1 && !clsVentas_registro::cargar(*this, *rs)) return nullptr;
    return rs;
}

// ---- end of the voucher record and its store ----

bool clsVentas::RecalculoSaldos()
{
    // Cli_Saldo is the customer's own vouchers, as stored, less its booked and its pending
    // receipts, every company, account and date. Only the customers the writers marked in
    // SaldosPendientes are recomputed (see esquema_saldos.cpp), in one transaction that also
    // takes their marks away, and only those whose stored figure differs are written; the
    // vouchers' own balances stay as issued. A customer without movements comes to 0. The sums
    // are rounded to the stored scale, so SQLite's floating sums compare equal to what was
    // stored from them. Marks of codes that are no customer are dropped.
    bd::Conexion& cn = conexion();
    bd::ErrorBD error;
    {
        bool leido = false;
        const QVariant hay = cn.valor("SELECT SalP_Id FROM SaldosPendientes ORDER BY SalP_Id LIMIT 1", {}, &leido);
        if (leido && !hay.isValid()) return true;   // nothing changed since the last settle
        if (leido) {
            const bool pg = cn.motor() == bd::Motor::PostgreSQL;
            // PostgreSQL: the marks are taken by the same statement that reads the movements,
            // so both come from one snapshot and a mark committed meanwhile stays for the next
            // settle. SQLite: the transaction holds the only write lock, so nobody marks
            // between the update and the delete.
            // Each figure is computed once (the CTE is materialised, not copied into the SET and
            // the WHERE), by index lookups of the customer's own rows.
            const QString actualizar =
                QString(pg ? "WITH d AS (DELETE FROM SaldosPendientes RETURNING SalP_Cliente), " : "WITH ")
                + QString("s AS MATERIALIZED (SELECT j.Cliente, ROUND("
                          "        COALESCE((SELECT SUM(FVen_Total) FROM Ventas WHERE FVen_Cliente = j.Cliente), 0) "
                          "      - COALESCE((SELECT SUM(Pag_Importe) FROM Pagos WHERE Pag_Cliente = j.Cliente), 0) "
                          "      - COALESCE((SELECT SUM(PagP_Importe) FROM PagosPendientes WHERE PagP_Cli = j.Cliente), 0), 4) AS Saldo "
                          "    FROM (SELECT DISTINCT SalP_Cliente AS Cliente FROM %1) j "
                          "    WHERE EXISTS (SELECT 1 FROM Clientes k WHERE k.Cli_Cod = j.Cliente)) "
                          "UPDATE Clientes SET Cli_Saldo = s.Saldo FROM s "
                          "WHERE s.Cliente = Clientes.Cli_Cod "
                          "AND (Clientes.Cli_Saldo IS NULL OR Clientes.Cli_Saldo <> s.Saldo)")
                      .arg(pg ? "d" : "SaldosPendientes");
            bd::Transaccion t(cn);
            const bool ok = t.ok() && cn.ejecutar(actualizar)
                && (pg || cn.ejecutar("DELETE FROM SaldosPendientes"))
                && t.confirmar([] { return bd::sinClave(); });   // settled again, it comes to the same
            if (ok) return true;
        }
        error = cn.error();
    }
    // shown once the transaction is undone, so no lock waits on the box
    ui::MsgBox(QString::number(error.numero) + "   " + error.descripcion);
    return false;
}
