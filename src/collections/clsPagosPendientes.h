#pragma once
// Receipts of the daily collection batch (table PagosPendientes): entered with their
// instrument group, listed and marked by the validation, written to the journal and confirmed
// into booked receipts. A pending receipt already lowers the customer's balance.
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"
#include <QDate>

class clsPagosPendientes : public ClaseDatos {
public:
    clsPagosPendientes() = default;
    // Works on the caller's connection, inside its transaction.
    explicit clsPagosPendientes(bd::Conexion& cn) : ClaseDatos(cn) {}

    // ---- the record ----
    bool Auto = false;               // the number is drawn at confirmation; NroRec unused
    bool Ok = false;                 // marked by the validation; only an update stores it
    int NroRec = 0;                  // printed receipt number typed at entry; 0 = none
    int Valores = 0;                 // instrument group (Val_NumValor)
    int Empresa = 0;                 // invoicing company
    int FPago = 0;                   // payment form; the entry leaves it 0
    Moneda Importe;
    Moneda Dto;
    QDateTime FechaPag = FechaCero();
    QDateTime FechaRec = FechaCero();
    bool Presup = false;             // true: non-fiscal account
    int Cli = 0;
    int Id = 0;

    // ---- store ----
    // Inserts the receipt unmarked (Ok is cleared first) and reads its key into Id.
    bool addPago();
    // Writes the columns changed since the row was loaded (getPago), while the store still
    // holds them as loaded: another workstation's change of a column changed here too is
    // refused (told), of another column kept. A row gone is told too, and *hallada, when
    // given, is false then.
    bool updatePago(bool* hallada = nullptr);
    bool deletePago();
    // The properties as they stand become the row as loaded, that updatePago compares with (a
    // window's cells as it showed them, set over a fresh getPago).
    void recordarMostrado() { recordarCargada(*this, tabla(), true); }
    // Exactly one row loads every property (a missing date as FechaNula, a missing Auto as
    // true); a row with any other column missing gives nothing.
    bd::RS getPago(const QString& Condicion, const QString& orden);
    // Pending receipts with their customer's invoice name, VAT data and company name.
    bd::RS LeoPendientes(const QString& Condicion, const QString& orden);
    // Instrument groups holding at least one marked receipt: how many, and which (ascending).
    int CuantosCG();
    bd::RS LeoCG();
    // Every instrument group present in the batch.
    bd::RS KRD2CG();
    bool BorrarPendientes();
    // Deletes every pending receipt of the group (> 0); its instruments stay.
    bool BorrarRecibo(int pNumValor);
    // Deletes the pending receipt pId alone: another receipt of its group keeps the instruments.
    bool BorrarUnRecibo(int pId);
    // Pending receipts of a period for the income control. QueFecha: 0 receipt date, 1
    // payment date, 2 entry (the receipt date, the last day included to 23:59). pEmpresa 0:
    // every company.
    // ok, when given, tells a failure from a query without rows.
    bd::RS ControlIngreso(const QDate& pDesde, const QDate& pHasta, int QueFecha, int pEmpresa, bool* ok = nullptr);

    static const marco::Tabla<clsPagosPendientes>& tabla();

private:
    // The pending receipts whose column equals valor (> 0) are deleted; none left is told.
    bool borrarPendientesDonde(const char* columna, int valor);
};
