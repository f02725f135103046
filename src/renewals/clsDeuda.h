#pragma once
// Work tables of the renewal processing: Deuda, one row per document a customer owes, and
// Deuda2, the customer's balances. Each object is one run: at construction it draws a fresh
// run key (Corrida()), every row it writes carries that key, and every member reads, counts
// and empties only that run's rows, so two runs at once (two workstations, the desk and the
// status run) never see or remove each other's rows. The run's rows go when the object goes.
//
// clsDeuda:
//   addDeuda()               inserts Cliente, Tipo (one character), Nro, Importe, Saldo,
//                            Anterior, Fecha as a row of the run, in a short transaction.
//   getDeuda(condicion, orden) the run's rows matching condicion (SQL text without WHERE;
//                            empty: all of them) in orden; nothing when none or on failure
//                            (UltimaFallo() tells which); one row loads the properties.
//   CanFac()                 the number of the run's rows; 0 on failure (UltimaFallo()).
//   Vaciar()                 deletes the run's rows (what the callers did with TRUNCATE).
//   BorroTabla()             does nothing and returns false.
// clsDeuda2: the same for Cli, SaldoIni, SaldoFin (addDeuda, getDeuda, Vaciar, BorroTabla).
#include "renewals/ConsultaVigilada.h"

// What both work tables share: the run key and the members that act on the run's rows.
class CorridaDeuda : public ConsultaVigilada {
public:
    CorridaDeuda(const char* tabla, const char* colCorrida);
    CorridaDeuda(bd::Conexion& prestada, const char* tabla, const char* colCorrida);
    ~CorridaDeuda() override;

    const QString& Corrida() const { return corrida_; }
    bool Vaciar();
    bool BorroTabla() { return false; }

protected:
    // The statement of getDeuda: the run's rows, then the caller's condition and order.
    QString textoDeLaCorrida(const QString& condicion, const QString& orden) const;
    bd::Parametro parametroCorrida() const;
    // Inserts through the frame inside a transaction of its own.
    template <class C> bool insertarEnTransaccion(C& o, const marco::Tabla<C>& t);

    QString corrida_;

private:
    QString tabla_, colCorrida_;
};

class clsDeuda : public CorridaDeuda {
public:
    clsDeuda();
    explicit clsDeuda(bd::Conexion& prestada);

    QDateTime Fecha;
    bool Anterior = false;
    Moneda Saldo;
    Moneda Importe;
    int Nro = 0;
    QString Tipo;
    int Cliente = 0;
    int Id = 0;

    bool addDeuda();
    bd::RS getDeuda(const QString& condicion, const QString& orden);
    int CanFac();

    static const marco::Tabla<clsDeuda>& tabla();
};

class clsDeuda2 : public CorridaDeuda {
public:
    clsDeuda2();
    explicit clsDeuda2(bd::Conexion& prestada);

    Moneda SaldoFin;
    Moneda SaldoIni;
    int Cli = 0;
    int Id = 0;

    bool addDeuda();
    bd::RS getDeuda(const QString& condicion, const QString& orden);

    static const marco::Tabla<clsDeuda2>& tabla();
};

template <class C>
bool CorridaDeuda::insertarEnTransaccion(C& o, const marco::Tabla<C>& t)
{
    // on a lent connection inside the caller's transaction the row is part of it
    if (conexion().enTransaccion()) return insertar(o, t);
    bd::Transaccion tr(conexion());
    if (!tr.ok()) {
        mostrarError(t.hechos.textoInsert, marco::Cajas::DosCajas);
        return false;
    }
    if (!insertar(o, t)) return false;  // the transaction is rolled back on leaving
    // the run's rows are read back by no key; a run told not known is run again under a new key
    if (tr.confirmar([] { return bd::sinClave(); })) return true;
    mostrarError(t.hechos.textoInsert, marco::Cajas::DosCajas);
    return false;
}
