#pragma once
// Settling card debits into receipts of payment form 3: the Visa processor's return file,
// read whole and booked once, and the debits of a liquidation marked collected. Nothing here
// shows a message: the windows do.
#include "platform/moneda.h"
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class clsPagos;
namespace bd { class Conexion; }

namespace tarjetas {

// Payment form of a card debit.
constexpr int kMedioPagoTarjeta = 3;

// One detail record of a return file.
struct Retorno {
    int Cod = 0;                 // the plain customer code (a code above 90000 less 90000)
    Moneda Importe;
    QString Estado;              // status mark
    QString CE;                  // response code; "00" approved
    QString Error;               // response text
    QString TarjetaNueva;        // new card number; empty when the field is blanks or zeros
    QString TarjetaPresentada;   // the card number the debit was presented with
    QByteArray Huella;           // SHA-256 (hex) of the record's text and its place among equal records of the file
    bool aprobado() const { return CE == "00"; }
};

struct LecturaRetorno {
    QList<Retorno> Registros;
    QString Error;               // the first bad line, named; then nothing may be booked
    QByteArray Huella;           // SHA-256 of the detail records, in hex
    bool ok() const { return Error.isEmpty(); }
};

// Reads the whole return file: the first line is the header; lines beginning with "1" are
// details (at least 132 characters, amount and code digits, code not 0); others are skipped.
LecturaRetorno LeoRetorno(const QByteArray& contenido);

// Finds a customer by code: false when there is none.
struct DatosCliente {
    QString Nombre;
    int Empresa = 0;
    QString NroTarjeta;
};

struct ResultadoRetorno {
    bool Ok = false;
    QString Error;
    bool ErrorAlta = false;
    bool YaIncorporado = false;  // the same content was booked before
    // The commit's answer was lost and it could not be told whether the booking was stored: the
    // run's batch, counts and log are kept; the same file booked again names that batch when it was
    bool SinSaber = false;
    QDateTime FechaPrevia;       // ... on this date
    int LotePrevio = 0;          // ... under this batch
    int Lote = 0;
    int Registrados = 0, Rechazados = 0;
    QStringList Inexistentes;    // approved codes that name no customer
    QStringList YaCobrados;      // approved codes whose stored debit was settled before: not booked again
    QStringList RechazadosCobrados; // refused debits a receipt had settled ("cod - name: amount (text)"): the office undoes them
    QStringList Log;             // lines of the rejection log, in file order
};

// Inside cn's transaction: takes the lock that orders the settling of card debits (on SQLite
// the transaction's write lock does it). Whoever changes or deletes a debit takes it first.
bool BloquearCobros(bd::Conexion& cn);
// True while this thread books card receipts (a return, "Generar Cobranza") and lets the
// events in between rows: a change of the debits started from there (another window, another
// button) would wait for that run's lock on the very thread that must end the run. Such a
// change is refused with TextoCobroEnCurso() instead.
bool CobroEnCurso();
QString TextoCobroEnCurso();
// The liquidation of a copy of debit id (the same debit presented under another liquidation,
// CopiasDelDebito) that a receipt settled, in *liquidacion; 0 when none did. False when it could
// not be read. Inside cn's transaction under the card settlement lock the answer holds until the
// commit; read alone it is what is stored now.
bool LiquidacionDeSuCopiaCobrada(bd::Conexion& cn, int id, int* liquidacion);

// Books the approved records as receipts dated fecha under a new batch, of the amount charged,
// marks the stored debit each one settles (the customer's Visa debit of that amount not marked
// rejected and not answered by an earlier return, or rejected and written again in a file
// since and settled by no road since, the one of the card presented, else the oldest first, in
// any liquidation; one whose copy under
// another liquidation was settled is reported as settled), marks
// rejected the debit each refused record answers (a refused debit a receipt settled is
// reported, not changed; one whose copy the processor charged, by a return's receipt, is only
// answered, and its log line says so), no longer refused a copy of a debit it settles (in this
// file or an earlier one: that debit is collected, its log line of this file says so), stores
// the new card numbers and records the file, all in one
// transaction under the card settlement lock, run again when the server cancels it: a file
// whose detail records were booked before (by any name, header or workstation) books nothing,
// a record whose debit is already settled is reported and skipped (a presentation of it still
// marked refused is collected), and a record that matches
// no stored debit is booked once across files.
// The log's lines come back for the caller to write once the booking is committed.
ResultadoRetorno IncorporoRetorno(const LecturaRetorno& l, const QString& archivo, const QDate& fecha, clsPagos& pagos,
                                  const std::function<void()>& cadaFila = {});

// One row of the liquidation window for "Generar Cobranza".
struct DebitoCobranza {
    int Id = 0;                  // VenT_Id
    int Cod = 0;                 // the grid's code (9 form allowed)
    Moneda Importe;
    int CodEmp = 0;
    bool Cobrada = false;
    bool CobradaLeida = true;    // the tick as the search read it: a row read rejected and ticked here is the user's own tick
};

struct ResultadoCobranza {
    bool Ok = false;
    QString Error;
    bool ErrorAlta = false;
    int Grabados = 0;
    QList<int> Saldados;         // the debits (VenT_Id) ticked that hold a receipt: booked now or settled before
    int YaCobrados = 0;          // debits already settled, skipped
    int Inexistentes = 0;        // debits no longer stored, skipped
    int Rechazados = 0;          // debits marked rejected since the rows were read, skipped
    int Corregidos = 0;          // booked at a stored amount other than the row's
    QStringList EnOtraLiquidacion; // the same debit settled under another liquidation, skipped ("cod - name: amount (liquidación n)")
    // The commit's answer was lost and it could not be told whether the receipts were stored; a
    // second run finds the debits stored settled and books them no more.
    bool SinSaber = false;
};

// One receipt per row marked collected whose debit is stored, not marked rejected (unless the
// user ticked it here after reading it rejected: the tick is stored with the receipt) and not yet
// settled, here or as a copy under another liquidation (the same customer, brand, account,
// date and amount, and the same debit by CopiasDelDebito), for the customer and amount stored
// now; each debit records its receipt, and a refused copy of it is no longer refused (that
// debit is collected: it is not to be presented again). One transaction, run again when the
// server cancels it: a refused receipt books nothing.
ResultadoCobranza GeneroCobranza(const QList<DebitoCobranza>& filas, const QDate& fecha, clsPagos& pagos,
                                 const std::function<void()>& cadaFila = {});

} // namespace tarjetas
