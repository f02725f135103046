#pragma once
// Customer visits (table Visitas).
#include "shell/ClaseDatos.h"
#include <QDate>

class clsVisitas : public ClaseDatos {
public:
    // Visits programmed or done in the period, whose customer has a mail and that were not
    // surveyed yet.
    bd::RS EnviarVisitas(const QDate& desde, const QDate& hasta);
    bool EnvioMailVisita(int id);
    // The visits of a customer (every customer when Cliente is 0 or less), by date, each with
    // cuantas: how many visits of its customer were done (state 2), of any date. Condicion is
    // SQL text the caller writes, added to the customer's test; blank adds nothing. Nothing
    // when no visit qualifies or the query failed.
    bd::RS LeoVisitas(int Cliente, const QString& Condicion);
};
