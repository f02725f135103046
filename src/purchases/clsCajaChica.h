#pragma once
// Table CajaChica: the petty-cash movements. CC_EoS 1 is an entry, 2 an exit; the amount is
// stored positive and every balance is the entries less the exits of a set of movements.
// The four texts are stored at their full width (50, 50, 100, 10), padded with blanks.
#include "platform/moneda.h"
#include "shell/ClaseDatos.h"
#include <QDate>
#include <QDateTime>
#include <QString>

class clsCajaChica : public ClaseDatos {
public:
    clsCajaChica() = default;
    // Writes on the caller's connection, inside its transaction (the daily collection entry
    // books its cash this way, all or nothing with its receipt).
    explicit clsCajaChica(bd::Conexion& cn) : ClaseDatos(cn) {}

    QString Comprobante;
    QString Detalle;
    QDateTime FechaIng;   // set by the insert: the moment it ran
    QString PC;
    QString User;
    Moneda Importe;
    int EoS = 0;
    int Cod = 0;
    QDateTime Fecha;
    int Id = 0;

    static constexpr int LARGO_USER = 50, LARGO_PC = 50, LARGO_DETALLE = 100, LARGO_COMPROBANTE = 10;

    // Stores the movement held in the properties; true exactly when its row was stored, Id
    // then holding its key. User, PC, Detalle and Comprobante keep the padded values stored.
    bool addMovimiento();
    // Rewrites the row of key Id (its entry moment stays).
    bool updateMovimiento();
    bool deleteMovimiento();
    // Whole rows; exactly one row loads the properties.
    bd::RS getMovimiento(const QString& condicion, const QString& orden);
    // CC_Id, CC_Fecha, CC_Cod, CC_EoS, CC_Importe, CC_Detalle, Cue_Nombre, cc_comprobante of
    // the movements dated from pDesde to pHasta (bare days: a movement carrying a time of day on
    // pHasta falls outside), each once even when two accounts share its code; a code no account
    // holds is listed with an empty name, as the balances count it. condicion is extra SQL (may be empty); orden is required.
    bd::RS TraerMovimiento(const QDate& pDesde, const QDate& pHasta, const QString& condicion, const QString& orden);
    // Balance of the whole cash box before that day, every account and direction; 0 on failure.
    Moneda SaldoAnterior(const QDate& pFecha);
    // Balance of one account (CC_Cod) before that day, both directions; 0 on failure.
    Moneda SaldoAnteriorCuenta(const QDate& pFecha, int pCod);
    // Balance of the whole cash box over the movements recorded (ExpresionIngreso) before that
    // day; *ok false when it could not be read.
    Moneda SaldoIngresadoAntes(const QDate& pFecha, bool* ok);

    // The accounts joined to the movements: one row per code, the name of its lowest key.
    static QString CuentasPorCodigo();
    // The SQL sum of entries less exits over the rows a query selects.
    static QString ExpresionSaldo();
    // When a movement was recorded, in SQL: its entry moment; a row stored without one (typed
    // by hand) counts as recorded at the start of its date.
    static QString ExpresionIngreso();

    static const marco::Tabla<clsCajaChica>& tabla();

private:
    Moneda saldoDonde(const QString& condicion, bool* ok);
    static const marco::Tabla<clsCajaChica>& tablaCambio();
    void completarTextos();
};
