#pragma once
// Payment instruments (table Valores): one row per instrument; the instruments handed over
// together share a group number, which the receipts name.
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"

class clsValores : public ClaseDatos {
public:
    clsValores() = default;
    // Works on the caller's connection, inside its transaction.
    explicit clsValores(bd::Conexion& cn) : ClaseDatos(cn) {}

    QString EnBanco;                   // own account that received it; the first 50 characters are stored
    int NumValor = 0;                  // instrument group
    QDateTime FecCheque = FechaCero();
    QString NroCheque;                 // the first 8 characters are stored
    int Banco = 0;                     // Banco_Id of a cheque; 0 = none
    Moneda Importe;
    QDateTime fecPago = FechaCero();
    int CFP = 0;                       // kind of instrument (FP_Id)
    int Id = 0;

    // Inserts the instrument and reads its key into Id.
    bool addValor();
    bool updateValor();
    bool deleteValor();
    // Exactly one row loads every property.
    bd::RS getValor(const QString& Condicion, const QString& orden);
    // A new group number, reserved for the caller (1 on an empty table); 0 on failure. Inside a
    // transaction of the object's connection the number is drawn in it, and the counter stays
    // locked until it ends.
    int NuevoValor();
    // The instruments of group pnum with the names of their kind and bank (BancoNombre).
    bd::RS QueValores(int pnum);

    static const marco::Tabla<clsValores>& tabla();
};
