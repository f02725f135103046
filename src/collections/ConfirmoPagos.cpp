#include "collections/ConfirmoPagos.h"
#include "collections/GraboGrupo.h"
#include "collections/clsPagos.h"
#include "shell/clsNegocios.h"
#include "platform/reloj.h"
#include <QHash>
#include <set>

bool clsPagos::addPagoEn(bd::Conexion& cn, QString* motivo)
{
    // the customer's row is held until the caller's transaction ends, so a delete of the
    // customer waits for this receipt and counts it; one deleted meanwhile is refused
    static const std::vector<marco::Referencia> cliente{marco::clienteDe("Pag_Cliente")};
    if (!marco::referidasExisten(cn, cliente, {bd::pEntero("Pag_Cliente", Cliente)}, motivo)) return false;
    FechaAlta = reloj::ahora();
    calcularLetras();
    static const QString sql = [] {
        QStringList cols, marcas;
        for (const auto& c : tabla().columnas) { cols << c.columna; marcas << "?"; }
        return "INSERT INTO Pagos (" + cols.join(", ") + ") VALUES (" + marcas.join(",") + ")";
    }();
    qint64 clave = 0;
    if (!cn.insertar(sql, valores(true), "Pag_Id", &clave)) return false;
    Id = static_cast<int>(clave);
    return true;
}

int MedioPagoDeValor(int tipoValor)
{
    switch (tipoValor) {
    case 1: return 4;                 // deposit into an own account
    case 2: return 2;                 // transfer
    case 3: case 4: case 5: case 6: return 4;
    case 7: case 9: return 0;         // cash, petty cash
    case 8: return 1;                 // cheque
    case 10: return 10;
    case 11: return 11;
    default: return -1;
    }
}

namespace confirmo {
QString nombrar(const ReciboPendiente& r)
{
    QString s = "Recibo ";
    if (!r.Auto && r.Recibo > 0) s += QString::number(r.Recibo) + " ";
    return s + "de " + r.Nombre.trimmed() + " (cliente " + QString::number(r.Cliente) + ", grupo de valores "
         + QString::number(r.Valores) + ")";
}

struct PrimerValor { int tipo = 0; QDateTime fechaPago; };

// A typed number of the official account that must be the company's only one.
bool tipeadoOficial(const ReciboPendiente& r) { return !r.Auto && !r.Presup && cobranza::NumeroControlado(r.Recibo, false, r.Empresa); }

// What of the receipt as the grid shows it differs from the stored row (the mark included);
// empty when nothing does.
QString diferencia(const ReciboPendiente& r, const bd::Recordset& g)
{
    QStringList d;
    auto fecha = [](const QDateTime& f) { return f.isValid() ? f.date().toString("dd/MM/yyyy") : QString(); };
    auto si = [](bool b) { return QString(b ? "sí" : "no"); };
    auto comparar = [&](const QString& que, const QString& grilla, const QString& guardado) {
        if (grilla != guardado) d << que + " " + guardado + " en lugar de " + grilla;
    };
    comparar("cliente", QString::number(r.Cliente), QString::number(g.campo("PagP_Cli").entero()));
    comparar("recibo", QString::number(r.Recibo), QString::number(g.campo("PagP_NroRec").entero()));
    const bd::Valor f = g.campo("PagP_FechaRec");
    comparar("fecha", fecha(r.Fecha), f.esNulo() ? QString() : fecha(f.fechaHora()));
    comparar("presupuestado", si(r.Presup), si(g.campo("PagP_Presup").booleano()));
    comparar("descuento", r.Descuento.formato(2), g.campo("PagP_Dto").moneda().formato(2));
    comparar("importe", r.Importe.formato(2), g.campo("PagP_Importe").moneda().formato(2));
    comparar("empresa", QString::number(r.Empresa), QString::number(g.campo("PagP_Empresa").entero()));
    comparar("valores", QString::number(r.Valores), QString::number(g.campo("PagP_Valores").entero()));
    // a missing mark of automatic number reads as clear, as the grid shows it
    const bd::Valor a = g.campo("PagP_Auto");
    comparar("automático", si(r.Auto), si(!a.esNulo() && a.booleano()));
    if (!g.campo("PagP_Ok").booleano()) d << "ya no está marcado Ok";
    return d.join(", ");
}

ResultadoConfirmo fallo(const QString& porque)
{
    ResultadoConfirmo r;
    r.mensaje = "Hubo un error al grabar pagos\r\n\r\n" + porque + "\r\n\r\nNo se grabó ningún pago.";
    return r;
}

// Why a statement or the commit failed, in the user's words: never the database's number and
// text alone (a wait for another workstation is said as such).
QString porque(const bd::Conexion& cn) { return marco::porQueFallo(cn, 1); }
} // namespace confirmo

ResultadoConfirmo ConfirmoPagos(const QList<ReciboPendiente>& marcados, const std::function<void()>& ceder)
{
    using confirmo::fallo;
    using confirmo::nombrar;
    if (marcados.isEmpty()) {
        ResultadoConfirmo r;
        r.mensaje = "No hay pagos marcados para confirmar";
        return r;
    }
    clsPagos pago;
    if (!pago.conectado()) return fallo("No hay conexión con la base de datos.");
    bd::Conexion& cn = pago.conexion();

    // Read and check everything first, outside the transaction.
    QHash<int, confirmo::PrimerValor> primeros;
    for (const ReciboPendiente& r : marcados) {
        if (!r.Auto && r.Recibo <= 0) return fallo(nombrar(r) + ": no tiene número de recibo y no es automático.");
        if (!primeros.contains(r.Valores)) {
            // the group's first instrument is the one entered first
            bd::RS rs = cn.consultar("SELECT Val_CFP, Val_FecPago FROM Valores WHERE Val_NumValor = ? ORDER BY Val_Id",
                                     {bd::pEntero("Val_NumValor", r.Valores)});
            if (!rs) return fallo(nombrar(r) + ": no pude leer sus valores.\r\n" + confirmo::porque(cn));
            if (rs->RecordCount() == 0) return fallo(nombrar(r) + ": su grupo no tiene valores.");
            rs->MoveFirst();
            confirmo::PrimerValor v;
            v.tipo = rs->campo("Val_CFP").entero();
            v.fechaPago = rs->campo("Val_FecPago").fechaHora();
            primeros.insert(r.Valores, v);
        }
        const int tipo = primeros.value(r.Valores).tipo;
        if (MedioPagoDeValor(tipo) < 0)
            return fallo(nombrar(r) + ": su primer valor tiene una forma de pago desconocida (" + QString::number(tipo) + ").");
        if (ceder) ceder();
    }

    // Then write, without yielding: every booking and deletion or none. Run again when the
    // server cancels it for a deadlock: nothing of it was stored.
    ResultadoConfirmo res;
    auto grabar = [&]() -> bool {
        res = ResultadoConfirmo();
        bd::Transaccion t(cn);
        if (!t.ok() || !marco::esperaCortaAOtroPuesto(cn)) {
            res = fallo(confirmo::porque(cn));
            return false;
        }
        // Locks in the order the other writers follow: the numbering first (ascending, so two
        // confirmations never wait on each other crosswise), then each receipt's customer row
        // (for key share, as every save naming a customer does, so a delete of that customer
        // waits for this one and then counts its receipt), then the rows written.
        std::set<int> cerrojos;
        for (const ReciboPendiente& r : marcados)
            if (r.Auto) cerrojos.insert(r.Presup ? -1 : r.Empresa);
            else if (confirmo::tipeadoOficial(r)) cerrojos.insert(r.Empresa);
        for (int c : cerrojos)
            if (!clsNegocios::BloquearNumeros(cn, c)) {
                res = fallo("No pude reservar la numeración.\r\n" + confirmo::porque(cn));
                return false;
            }
        static const std::vector<marco::Referencia> cliente{marco::clienteDe("Pag_Cliente")};
        for (const ReciboPendiente& r : marcados) {
            QString borrado;
            if (!marco::referidasExisten(cn, cliente, {bd::pEntero("Pag_Cliente", r.Cliente)}, &borrado)) {
                res = fallo(nombrar(r) + ": " + (cn.error().hay() ? confirmo::porque(cn) : borrado));
                return false;
            }
            // the row as stored, held until the commit: what the grid showed is booked only while
            // nobody has changed it since
            bd::RS guardado = cn.consultar("SELECT * FROM PagosPendientes WHERE PagP_Id = ?"
                                               + QString(cn.motor() == bd::Motor::PostgreSQL ? " FOR UPDATE" : ""),
                                           {bd::pEntero("PagP_Id", r.Id)});
            if (!guardado) {
                res = fallo(nombrar(r) + ": " + confirmo::porque(cn));
                return false;
            }
            if (guardado->RecordCount() == 0) {
                res = fallo(nombrar(r) + ": ya no está pendiente (otro usuario lo confirmó o lo borró).");
                return false;
            }
            guardado->MoveFirst();
            const QString cambio = confirmo::diferencia(r, *guardado);
            if (!cambio.isEmpty()) {
                res = fallo(nombrar(r) + ": otro usuario lo modificó después de cargada la grilla (" + cambio
                            + "). Revíselo en la grilla, que se vuelve a cargar, y confirme de nuevo.");
                return false;
            }
            int filas = 0;
            if (!cn.ejecutar("DELETE FROM PagosPendientes WHERE PagP_Id = ?", {bd::pEntero("PagP_Id", r.Id)}, &filas)) {
                res = fallo(nombrar(r) + ": " + confirmo::porque(cn));
                return false;
            }
            if (filas == 0) {
                res = fallo(nombrar(r) + ": ya no está pendiente (otro usuario lo confirmó o lo borró).");
                return false;
            }
            if (confirmo::tipeadoOficial(r)) {
                // under the company's lock, taken above: a receipt booked by another workstation
                // with this number is committed by now, one of this run is in this transaction
                bool ok = false;
                clsPagos otro;
                if (clsPagos::OficialEnUso(cn, r.Recibo, r.Empresa, false, 0, &otro, &ok)) {
                    res = fallo(nombrar(r) + ": el número " + QString::number(r.Recibo) + " de la empresa " + QString::number(r.Empresa)
                                + " ya está en el recibo del cliente " + QString::number(otro.Cliente) + " del "
                                + otro.Fecha.date().toString("dd/MM/yyyy") + ". Corrija el número o desmárquelo.");
                    return false;
                }
                if (!ok) {
                    res = fallo(nombrar(r) + ": no pude controlar su número.\r\n" + confirmo::porque(cn));
                    return false;
                }
            }

            const confirmo::PrimerValor v = primeros.value(r.Valores);
            pago.Fecha = r.Fecha;
            pago.Cliente = r.Cliente;
            pago.Importe = r.Importe;
            pago.Descuento = r.Descuento;
            pago.FPago = MedioPagoDeValor(v.tipo);
            pago.FechaPago = v.fechaPago.isValid() ? v.fechaPago : FechaNula();
            pago.Empresa = r.Empresa;
            pago.Valores = r.Valores;
            pago.Lote = 0;
            pago.Tipo = r.Presup ? "F" : "A";
            pago.Recibo = r.Auto ? 0 : r.Recibo;
            pago.NRE = 0;
            if (r.Auto) {
                const int n = r.Presup ? clsNegocios::SiguienteReciboN(cn) : clsNegocios::SiguienteNRE(cn, r.Empresa);
                if (n <= 0) {
                    res = fallo(nombrar(r) + ": no pude obtener su número.\r\n" + confirmo::porque(cn));
                    return false;
                }
                if (r.Presup) pago.Recibo = n;
                else pago.NRE = n;
            }
            if (!pago.addPagoEn(cn)) {
                res = fallo(nombrar(r) + ": " + confirmo::porque(cn));
                return false;
            }
            ++res.grabados;
        }
        // the keys come from a sequence: the last receipt stored means the whole run is
        if (!t.confirmar([&] { return marco::filaConClave("Pagos", "Pag_Id", pago.Id); })) {
            if (!cn.sinSaberSiSeGrabo()) {
                res = fallo(confirmo::porque(cn));
                return false;
            }
            res = ResultadoConfirmo();
            res.mensaje = "Hubo un error al grabar pagos\r\n\r\n" + confirmo::porque(cn)
                          + "\r\n\r\nCuando la base de datos responda, recargue la grilla: los recibos confirmados ya no "
                            "figuran como pendientes, y los que siguen pendientes se pueden confirmar otra vez.";
            return false;
        }
        return true;
    };
    int veces = 1;
    if (!bd::conReintento(cn, grabar, &veces)) {
        if (cn.ultimaFueCancelada()) res = fallo(marco::porQueFallo(cn, veces));
        return res;
    }
    res.ok = true;
    res.mensaje = "Pagos confirmados";
    return res;
}
