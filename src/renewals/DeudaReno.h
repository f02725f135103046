#pragma once
// The open invoices of a billing family: its balance laid on its most recent vouchers, walking
// back in time. One engine for the renewal desk and the renewal status run; what differs
// between the two is in Opciones.
#include "platform/db/recordset.h"
#include "platform/moneda.h"
#include <QDateTime>
#include <QStringList>
#include <optional>
#include <vector>

namespace deudareno {

// One row of the movement list (the grid grdFacturas shows them as they are).
struct Movimiento {
    QString T;          // "V" voucher, "P" receipt
    QString Tipo;       // voucher letter or receipt type ("Q" a pending receipt)
    qint64 Nro = 0;
    QDateTime Fecha;
    std::optional<Moneda> Importe;   // vouchers that add to the debt
    std::optional<Moneda> Pago;      // credit notes (as a positive figure) and receipts
    Moneda Saldo;                    // the balance shown on the row

    bool esVoucher() const { return T == QLatin1String("V"); }
    bool esCredito() const;          // letters C, Z, H, M, R
    // T, Tipo, Nro, Fecha, Importe, Pago, Saldo as the grid shows them.
    QStringList celdas() const;
};

// One open document, as a row of Deuda takes it.
struct FilaDeuda {
    QString Tipo;
    qint64 Nro = 0;
    QDateTime Fecha;
    Moneda Importe;
    Moneda Saldo;
};

struct Opciones {
    // The desk moves the balance along the list; the status run shows its one balance on
    // every row.
    bool saldoMovil = true;
    // The walk over a positive balance stops once what remains is below this in absolute
    // value; with 0 only when it is exactly 0.
    Moneda umbral;
    // A remainder row carries the voucher's own amount as Importe (else the remaining balance).
    bool remanenteConImporte = false;
};

inline Opciones OpcionesEscritorio() { return {}; }
inline Opciones OpcionesNube() { return {false, Moneda::desdeEntero(50), true}; }

struct Resultado {
    std::vector<Movimiento> movimientos;
    std::vector<FilaDeuda> filas;   // in the order the walk found them: most recent first
    Moneda saldoFinal;              // the balance after the last movement
    Moneda restante;                // what the walk left
};

// The movement list from the rows of clsVentas::Movimientos (Tabla, FVen_Tipo, FVen_Nro,
// FVen_Fecha, FVen_Total). Pending receipts dated up to sinPendientesHasta (when valid) are
// left out: the opening balance has them already.
std::vector<Movimiento> Movimientos(bd::Recordset& rs, const QDate& sinPendientesHasta = QDate());

// Lays the balance over the list and walks it back (see Opciones).
Resultado Recorrer(std::vector<Movimiento> movimientos, Moneda saldoInicial, const Opciones& o);

// Open invoices counted: none for a customer in credit or of salesman 15.
int Cuantas(const Resultado& r, int vendedor);

} // namespace deudareno
