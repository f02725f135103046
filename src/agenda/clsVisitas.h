#pragma once
// Customer visits (table Visitas): what the login's survey mails need.
#include "shell/ClaseDatos.h"
#include <QDate>

class clsVisitas : public ClaseDatos {
public:
    // Visits programmed or done in the period, whose customer has a mail and that were not
    // surveyed yet.
    bd::RS EnviarVisitas(const QDate& desde, const QDate& hasta);
    bool EnvioMailVisita(int id);
};
