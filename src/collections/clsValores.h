#pragma once
// Payment instruments (table Valores): one row per instrument; the instruments handed over
// together share a group number, which the receipts name.
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"

class clsValores : public ClaseDatos {
public:
    // An instrument's values as a listing read them (a row of the group a window shows).
    struct Leido {
        int Id = 0;
        int CFP = 0;
        QDateTime fecPago;
        Moneda Importe;
        int Banco = 0;
        QString NroCheque;
        QDateTime FecCheque;
        int NumValor = 0;
        QString EnBanco;
    };
    // The current row of rs (any query of Valores' columns by name), as getValor loads it.
    static Leido leer(const bd::Recordset& rs);
    // The properties become the instrument as the window showed it, and that is the row a
    // later updateValor compares with: it writes only what differs from it, and only while
    // the store still holds it there (another workstation's change of the same column is
    // refused; one of another column is kept).
    void mostrado(const Leido& l);
    // The properties, as mostrado takes them.
    Leido leido() const;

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
