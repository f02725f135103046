#pragma once
// The renewal status published per customer (table RenoQel): one row per customer; adding a
// customer that has its row already rewrites that row.
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"
#include <QSet>

class clsRenoQel : public ClaseDatos {
public:
    clsRenoQel() = default;

    Moneda Saldo;
    QString Texto;              // at most 3000 characters; a longer one is cut when written
    QDateTime Hasta = FechaNula();
    bool Renueva = false;
    QString Equipos;            // at most 3000 characters, cut as Texto
    int Cliente = 0;
    int Id = 0;

    // Adds the customer's row and reads its Id back; when the customer has one already, that
    // row is rewritten instead. The stored texts are the properties as cut.
    bool addRenoQel();
    bool updateRenoQel();
    bool deleteRenoQel();
    // One row loads the properties (null texts "", a null date FechaNula).
    bd::RS getRenoQel(const QString& Condicion, const QString& orden);
    // Blanks the status of customer Cliente's row, or of every row when Cliente is 0 or less:
    // texts empty, not renewing, Hasta FechaNula, balance 0. Rows stay.
    bool Reseteo(int Cliente);
    // The same, leaving alone the rows of the customers in salvo.
    bool ReseteoSalvo(int Cliente, const QSet<int>& salvo);

    static const marco::Tabla<clsRenoQel>& tabla();

private:
    void cortarTextos();
};
