#pragma once
// The Banelco result file: reading its fixed-position lines, the accounting journal
// CGBanelco.txt with the network's commission, and booking its payments as receipts. Nothing
// here shows a message: the window does.
#include "platform/moneda.h"
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class clsPagos;

namespace banelco {

// Payment form of the receipts the network collects.
constexpr int kMedioPagoBanelco = 5;
// Name a row carries when its customer code is not in Clientes.
inline const char* const kClienteInexistente = "CLIENTE INEXISTENTE";

// One detail record of the file.
struct Registro {
    int Cliente = 0;             // positions 5-10; 0 when they hold no number
    bool ClienteExiste = false;
    QString Nombre;              // the customer's invoice name, or kClienteInexistente
    bool Dolar = false;          // currency character other than "0"
    QDate FechaCobro;
    QString CampoImporte;        // the 11 characters of the amount, as they stand
    Moneda Importe;
    QDate FechaAcreditacion;
    QString Canal;               // the channel's name
};

// What a reading left: the records read so far and, once the trailer was reached, its
// counts and totals and the whole journal.
struct Lectura {
    QList<Registro> Registros;
    bool Completa = false;
    QString Error;               // why the reading stopped before the trailer
    int CanPeso = 0, CanDolar = 0;
    Moneda TotPeso, TotDolar;
    // not empty: the trailer's counts or totals differ from the detail records (both named);
    // such a file gives no journal
    QString Descuadre;
    QString Diario;              // CR LF lines
};

// The network's commission on the pesos total, its VAT and the net, by invoicing company;
// CuentaNeto empty: the company writes no net line and pays no commission.
struct Comision {
    qint64 Comision = 0, Iva = 0, Neto = 0;   // cents
    QString CuentaNeto;
};
Comision CalculoComision(int empresa, qint64 totalCentavos);

// The company's entity code at the network (settings "Banelco/EntidadEmpresa1" for company 1,
// "Banelco/EntidadOtras" for the rest).
QString EntidadBanelco(int empresa);
// The open dialog's pattern of the company's result files.
QString PatronArchivo(int empresa, const QString& entidad);

// Finds a customer: false when the code is not in Clientes.
using BuscoCliente = std::function<bool(int codigo, QString* facNombre)>;

// Reads the file's text (Windows-1252); empresa is the company chosen for the commission.
Lectura LeoBanelco(const QByteArray& contenido, int empresa, const BuscoCliente& buscar);
Lectura LeoArchivoBanelco(const QString& ruta, int empresa, const BuscoCliente& buscar);

// Writes the journal in Windows-1252 under a temporary name and then puts it in place of the
// old one, so the accounting system never finds half a journal.
bool GraboDiario(const QString& ruta, const QString& diario, QString* error);

// The outcome of a booking run.
struct Imputacion {
    bool Ok = false;             // false: nothing was booked (Error says why), unless SinSaber
    bool ErrorAlta = false;      // the failure was a refused insert of a receipt
    // The commit's answer was lost and nobody could tell whether the run was stored.
    bool SinSaber = false;
    QString Error;               // why, in the user's words (marco::porQueFallo)
    int Leidos = 0, Grabados = 0;
    Moneda SumaLeida, SumaGrabada;
    int YaImputados = 0;
    QStringList Inexistentes;    // codes not booked because they are not customers
    int Dolares = 0;             // dollar rows not booked
};

// Books every peso record of a known customer as an official receipt of payment form 5,
// skipping a payment matched by a receipt booked before the run for the same customer, credit
// date, form and amount (each receipt matches one payment: a second payment of the day is
// booked, a file read again is not). One
// transaction, under the network's lock, holds the duplicate tests and the inserts: a file
// booked twice, or by two workstations at once, books each payment once; a refused insert
// books nothing. The receipt's company is the customer's, else empresa. cadaFila runs after
// every row. A wait for another workstation's write gives up as SQLite's busy wait does, and a
// commit whose answer is lost is asked by the key of the last receipt written.
Imputacion ImputoBanelco(const QList<Registro>& registros, int empresa, clsPagos& pagos,
                         const std::function<void()>& cadaFila = {});

} // namespace banelco
