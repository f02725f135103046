/*
 * Chooses a reply from the number of open invoices and builds its text. Decidir goes with
 * RespuestaEscritorio and DecidirNube with TextoClienteNube; the two pairs have similar wording
 * but different rules for the class letter, the number and the date, so a change to one does not
 * carry over to the other. Both builders list the rows in the order given and add up their Saldo,
 * not their Importe. CalcularVto stands apart and works on dates alone.
 */
#include "renewals/TextosReno.h"
#include "renewals/SolicitudReno.h"
#include "shell/Todo.h"

namespace textosreno {

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString guiones = QStringLiteral("--------------------------------");

// The time is added only when it is not midnight, so a date stored without a time prints as a date
// alone.
QString fechaCorta(const QDateTime& f)
{
    QString s = f.date().toString(FormatoFechaCorta());
    if (f.time() != QTime(0, 0)) s += " " + f.time().toString("HH:mm:ss");
    return s;
}

void cabeceraTabla(QString& t)
{
    t += guiones + CRLF + "Factura   Fecha          Importe" + CRLF + guiones + CRLF;
}

} // namespace

QString Importe13(Moneda m)
{
    // The sign goes before the currency mark, so the amount itself is formatted as positive: -40
    // gives "-$40,00", seven characters after six blanks.
    const QString s = (m < Moneda() ? "-$" : "$") + (m < Moneda() ? -m : m).formato(2, true);
    return s.rightJustified(13, ' ');
}

QString ClaseFactura(const QString& tipo)
{
    const QString t = tipo.trimmed().toUpper();
    if (t.size() != 1) return QString();
    if (QStringLiteral("ABC").contains(t)) return "A";
    if (QStringLiteral("XYZ").contains(t)) return "B";
    if (QStringLiteral("KLM").contains(t)) return "C";
    if (QStringLiteral("FGH").contains(t)) return "N";
    if (QStringLiteral("PQR").contains(t)) return "M";
    return QString();
}

Respuesta Decidir(int facturas, int empresa)
{
    if (facturas <= 0) return Respuesta::Renovacion;
    if (facturas <= 2) return Respuesta::Recordatorio;
    // From three invoices on, company 9 still gets the renewal reply; the others are refused.
    return empresa == 9 ? Respuesta::Renovacion : Respuesta::Deuda;
}

bool RecordarActualizar(const QString& versionSeguros, const QString& versionSolicitud)
{
    // The margin is strict: 1200 against 1100 gives no reminder, 1201 does. A request whose
    // version has no leading number counts as 0.
    return solicitudreno::NumeroInicial(versionSeguros) > solicitudreno::NumeroInicial(versionSolicitud) + 100;
}

QString RespuestaEscritorio(Respuesta r, const std::vector<deudareno::FilaDeuda>& filas, const QString& casilla,
                            bool recordar, Moneda* total)
{
    QString t = "Estimado Productor(a):" + CRLF + CRLF;
    Moneda suma;
    if (r == Respuesta::Deuda) {
        t += "No podemos proceder con la Renovación Automática" + CRLF;
        t += "dado que, según nuestros registros, su cuenta registra facturas" + CRLF;
    } else {
        t += "Para cualquier consulta enviar mail a " + casilla + CRLF + CRLF;
        if (recordar) t += "Recuerde actualizar su sistema." + CRLF + CRLF;
        if (r == Respuesta::Recordatorio) t += "Le recordamos que según nuestros registros su cuenta registra facturas" + CRLF;
    }
    if (r != Respuesta::Renovacion) {
        t += "pendientes de cancelación de acuerdo al siguiente detalle: " + CRLF + CRLF;
        cabeceraTabla(t);
        for (const auto& f : filas) {
            QString letra = f.Tipo;
            if (r == Respuesta::Deuda) {
                const QString c = ClaseFactura(f.Tipo);
                // The refusal prints the class letter, and only A, B or N: voucher X shows as B,
                // while K, of class C, shows as blank. The reminder prints the voucher letter
                // unchanged.
                letra = (c == "A" || c == "B" || c == "N") ? c : QString();
            }
            t += letra + " " + QString::number(f.Nro) + " " + fechaCorta(f.Fecha) + " " + Importe13(f.Saldo) + CRLF;
            suma += f.Saldo;
        }
        t += CRLF + CRLF + "Saldo adeudado: " + Importe13(suma) + "  (S.E.U.O)" + CRLF + CRLF;
    }
    t += "El equipo de Qel Rudodove" + CRLF + CRLF;
    // A renewal reply lists no rows, so total receives 0 even when filas is not empty, as can
    // happen with company 9.
    if (total) *total = suma;
    return t;
}

// Uses the same limits as Decidir but takes no company, so three or more invoices mean Deuda for
// everyone.
TextoNube DecidirNube(int facturas)
{
    if (facturas >= 3) return TextoNube::Deuda;
    return facturas >= 1 ? TextoNube::Recordatorio : TextoNube::Corto;
}

QString TextoClienteNube(TextoNube tn, const std::vector<deudareno::FilaDeuda>& filas, const QString& casilla,
                         Moneda* total)
{
    QString t = "Estimado Productor(a):" + CRLF + CRLF;
    Moneda suma;
    if (tn == TextoNube::Deuda) {
        t += "No podemos proceder con la Renovación Automática" + CRLF;
        t += "dado que, según nuestros registros, su cuenta registra facturas" + CRLF;
    } else {
        t += "Para cualquier consulta enviar mail a " + casilla + CRLF + CRLF;
        if (tn == TextoNube::Recordatorio) t += "Le recordamos que según nuestros registros su cuenta registra facturas" + CRLF;
    }
    if (tn != TextoNube::Corto) {
        t += "pendientes de cancelación de acuerdo al siguiente detalle: " + CRLF + CRLF;
        cabeceraTabla(t);
        for (const auto& f : filas) {
            // Unlike the desk's reply, this pads the number to five places (42 gets three blanks),
            // drops the time and prints any class letter, or none for an unknown voucher letter.
            t += ClaseFactura(f.Tipo) + " " + QString::number(f.Nro).rightJustified(5, ' ') + " "
               + f.Fecha.date().toString(FormatoFechaCorta()) + " " + Importe13(f.Saldo) + CRLF;
            suma += f.Saldo;
        }
        t += CRLF + CRLF + "Saldo adeudado:    " + Importe13(suma) + "  (S.E.U.O)" + CRLF + CRLF;
    }
    t += "El equipo de Qel Rudodove" + CRLF + CRLF;
    if (total) *total = suma;
    return t;
}

QDate CalcularVto(int meses, const QDate& hoy)
{
    // From 31 January, one month ahead gives the last day of February and so 28 February as the
    // result.
    QDate d = hoy.addMonths(meses);   // Qt takes the month's last day when the day is missing
    // November plus one month lands in December and moves on to 28 January of the following year;
    // addMonths carries the year.
    if (d.month() == 12) d = d.addMonths(1);
    return QDate(d.year(), d.month(), 28);
}

} // namespace textosreno
