#pragma once
// Confirmation of the marked pending receipts into booked receipts: every receipt booked with
// its number and its pending row deleted in one transaction on one connection, or nothing.
#include "platform/moneda.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// One marked receipt as the validation grid shows it: booked only while its stored row still
// holds these values and its mark.
struct ReciboPendiente {
    int Id = 0;                 // PagP_Id
    int Cliente = 0;
    QString Nombre;
    int Recibo = 0;             // the typed number; used when Auto is clear
    QDateTime Fecha;
    bool Presup = false;        // non-fiscal book
    Moneda Descuento;
    Moneda Importe;
    int Empresa = 0;
    int Valores = 0;            // instrument group
    bool Auto = false;          // the number is drawn now
};

struct ResultadoConfirmo {
    bool ok = false;            // every receipt booked and its pending row deleted
    int grabados = 0;
    QString mensaje;            // for the user: "Pagos confirmados" or why nothing was booked
};

// The payment form of a booked receipt from the kind of its first instrument; -1 for a kind
// outside 1-11.
int MedioPagoDeValor(int tipoValor);

// Books the receipts in the given order. The checks (instruments, kinds, numbers) run first and
// call ceder after each receipt; the writes then run in one short transaction that does not
// yield. Official receipts with Auto get the company's next electronic number, non-fiscal ones
// the next number of their book, drawn under the numbers' locks inside that transaction; a
// typed official number already booked for its company refuses the run, checked under the same
// lock.
ResultadoConfirmo ConfirmoPagos(const QList<ReciboPendiente>& marcados, const std::function<void()>& ceder = {});
