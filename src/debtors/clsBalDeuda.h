#pragma once
// Work table BalDeuda of the debtor listing by period: the documents a customer leaves unpaid
// at the end of the period. The rows belong to one run (Corrida): emptying, counting and
// reading see only that run's rows.
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"

class clsBalDeuda : public ClaseDatos {
public:
    clsBalDeuda() = default;

    QString Corrida;                      // the run the rows belong to
    QDateTime Fecha = FechaCero();
    bool Anterior = false;
    Moneda Saldo;
    Moneda Importe;
    int Nro = 0;
    QString Tipo;                         // one letter
    int Cliente = 0;
    int Id = 0;

    // Writes the properties as a new row of the run; on failure shows "number description"
    // and the statement and returns false.
    bool addDeuda();
    // The properties as one more row of a batch; grabarApartadas writes the batch (false when
    // it failed, nothing shown) and forgets it.
    void apartarDeuda() { apartar(*this, tabla()); }
    bool grabarApartadas() { return insertarApartadas(tabla()); }
    // The run's rows, with an SQL condition and order of the caller (either may be blank);
    // exactly one row loads the properties. Nothing when none matched or the query failed.
    bd::RS getDeuda(const QString& Condicion, const QString& Orden);
    // Deletes the run's rows; false when the statement failed.
    bool BorroTabla();
    // The run's rows; 0 when the query failed.
    int CanFac();

    static const marco::Tabla<clsBalDeuda>& tabla();
};
