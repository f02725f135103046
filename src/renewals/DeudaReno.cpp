/*
 * Turns the rows of a movement query into records, carries a balance through them from first to
 * last, then spends that balance from the last record backwards to find the documents it still
 * covers. Movimientos sets Importe or Pago on each record, Recorrer relies on that, and Cuantas
 * reads the rows and remainder Recorrer leaves. The list must arrive in date order, because the
 * walk goes by position and compares no dates.
 */
#include "renewals/DeudaReno.h"
#include "shell/Todo.h"

namespace deudareno {

bool Movimiento::esCredito() const
{
    static const QString creditos = QStringLiteral("CZHMR");
    return Tipo.size() == 1 && creditos.contains(Tipo.at(0).toUpper());
}

QStringList Movimiento::celdas() const
{
    const QString fecha = Fecha.toString(FormatoFechaCorta());
    return {T, Tipo, QString::number(Nro), fecha, Importe ? Importe->formatoMoneda() : QStringLiteral(" "),
            Pago ? Pago->formatoMoneda() : QStringLiteral(" "), Saldo.formatoMoneda()};
}

std::vector<Movimiento> Movimientos(bd::Recordset& rs, const QDate& sinPendientesHasta)
{
    std::vector<Movimiento> lista;
    lista.reserve(size_t(rs.RecordCount()));
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        Movimiento m;
        m.T = rs.campo("Tabla").texto().trimmed().toUpper();
        m.Tipo = rs.campo("FVen_Tipo").texto().trimmed();
        m.Nro = rs.campo("FVen_Nro").largo();
        m.Fecha = rs.campo("FVen_Fecha").fechaHora();
        const Moneda total = rs.campo("FVen_Total").moneda();
        if (m.esVoucher()) {
            // The sign is turned, so a credit note with a total of -40 gets Pago 40 and Recorrer
            // can subtract it just as it does a receipt.
            if (m.esCredito()) m.Pago = -total;
            else m.Importe = total;
        } else {
            // a pending receipt of the opening balance's days is in that balance already
            if (m.Tipo.compare("Q", Qt::CaseInsensitive) == 0 && sinPendientesHasta.isValid()
                && m.Fecha.date() <= sinPendientesHasta)
                continue;
            m.Pago = total;
        }
        lista.push_back(std::move(m));
    }
    return lista;
}

Resultado Recorrer(std::vector<Movimiento> movimientos, Moneda saldoInicial, const Opciones& o)
{
    Resultado r;
    Moneda saldo = saldoInicial;
    for (Movimiento& m : movimientos) {
        if (o.saldoMovil) {
            // The optionals are read unchecked: credit letters and receipts must carry Pago, other
            // vouchers Importe, as Movimientos fills them.
            if (m.esVoucher()) saldo += m.esCredito() ? -*m.Pago : *m.Importe;
            else saldo -= *m.Pago;
        }
        m.Saldo = saldo;
    }
    r.movimientos = std::move(movimientos);
    r.saldoFinal = saldo;
    Moneda resto = saldo;
    const auto& lista = r.movimientos;
    const bool unaSola = lista.size() == 1;
    // With a threshold of 50, a remainder of 49,99 in either direction ends the walk and 50 does
    // not.
    auto basta = [&] { return o.umbral.esCero() ? resto.esCero() : (resto < o.umbral && -resto < o.umbral); };
    auto recibo = [&](const Movimiento& m) { r.filas.push_back({"R", m.Nro, m.Fecha, *m.Pago, resto}); };

    if (resto > Moneda()) {
        for (auto it = lista.rbegin(); it != lista.rend(); ++it) {
            const Movimiento& m = *it;
            if (m.esVoucher()) {
                if (!m.esCredito()) {
                    // With a balance of 250 and invoices of 200 and then 100, the newest takes 100
                    // whole and leaves 150; the older one gets a remainder row with Saldo 150 and
                    // the walk ends at 0.
                    if (resto >= *m.Importe) {
                        r.filas.push_back({m.Tipo, m.Nro, m.Fecha, *m.Importe, *m.Importe});
                        resto -= *m.Importe;
                    } else {
                        r.filas.push_back({m.Tipo, m.Nro, m.Fecha, o.remanenteConImporte ? *m.Importe : resto, resto});
                        resto = Moneda();
                        break;
                    }
                }
                // Tested after each voucher, credit notes included, but not before the first: a
                // small balance still yields a row when the newest voucher is an invoice.
                if (basta()) break;
            } else if (unaSola) {
                recibo(m);
                break;
            }
        }
    } else if (resto < Moneda()) {
        for (auto it = lista.rbegin(); it != lista.rend(); ++it) {
            const Movimiento& m = *it;
            if (m.esVoucher()) {
                // A balance in the customer's favour gives one row, on the newest voucher of
                // either kind. resto stays negative, which is how Cuantas recognises the case.
                const Moneda importe = o.remanenteConImporte ? m.Importe.value_or(Moneda()) : resto;
                r.filas.push_back({m.Tipo, m.Nro, m.Fecha, importe, resto});
                break;
            }
            if (unaSola) {
                recibo(m);
                break;
            }
        }
    }
    r.restante = resto;
    return r;
}

int Cuantas(const Resultado& r, int vendedor)
{
    if (r.restante < Moneda() || vendedor == 15) return 0;
    return int(r.filas.size());
}

} // namespace deudareno
