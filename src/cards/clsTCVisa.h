#pragma once
// Card numbers paired with the processor's tokens, per company (table tc_visa).
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"

class clsTCVisa : public ClaseDatos {
public:
    QDateTime tc_FechaAlta = FechaCero();   // set by the database on insert
    QString tc_Token;
    int tc_Emp = 0;
    QString tc_NroTarjeta;
    int tc_id = 0;

    bool addTCVisa();
    bool updateTCVisa();
    // Exactly one row loads every property (a NULL date as FechaNula).
    bd::RS getTCVisa(const QString& Condicion, const QString& orden);

    static const marco::Tabla<clsTCVisa>& tabla();
};
