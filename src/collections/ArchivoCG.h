#pragma once
// The accounting journal of the pending receipts marked "Ok": one entry per instrument group,
// debit lines per instrument on the ledger account of its kind or own bank account, credit
// lines per receipt on the customer account of its book. The accounting system reads the file
// byte for byte: Windows-1252, CR LF, ";" between fields, amounts in cents.
#include "platform/moneda.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class QWidget;

namespace ArchivoCG {

struct Instrumento {
    int id = 0;                 // Val_Id
    int cfp = 0;                // kind of instrument
    QDateTime fecPago;
    Moneda importe;
    QString enBanco;            // own-account label
    QString nroCheque;
    QDateTime fecCheque;
    QString banco;              // the cheque's bank name, empty when none
};

struct Recibo {
    int id = 0;                 // PagP_Id
    int cliente = 0;
    QString nombre;             // Cli_FacNombre
    bool presup = false;        // non-fiscal book
    Moneda importe;
};

struct Grupo {
    int numero = 0;
    QVector<Instrumento> instrumentos;
    QVector<Recibo> recibos;
};

// The own bank accounts by code 1-7 (code 0 is the empty label): their labels, as instruments
// store them. Settings "CuentaPropia/Nombre<code>".
QStringList CuentasPropias();

// Ledger account and detail of an instrument's debit line; nothing when its kind, or for a
// deposit or transfer its own-account label (compared exactly), has no account.
struct Imputacion { QString cuenta; QString detalle; };
std::optional<Imputacion> CuentaDe(const Instrumento& v);
// Ledger account of a receipt's credit line by its book.
QString CuentaRecibo(bool presup);

// Amount times 100 as a plain number; fractions of a cent follow ",".
QString Centavos(Moneda importe);

// The whole journal (from "Comienzo" to "Fin") as the file holds it. Groups without an
// instrument give no entry; a group's first instrument and first receipt are those with the
// lowest key. Every instrument must have an account (see SinCuenta).
QByteArray Diario(QVector<Grupo> grupos);
// The first instrument without a ledger account, told for the user (group and customer);
// empty when every instrument has one.
QString SinCuenta(const QVector<Grupo>& grupos);

// Reads the marked groups with their instruments and every pending receipt of each, yielding
// to the event loop at each group and instrument; false when a read failed.
bool LeerGrupos(QVector<Grupo>* grupos, QString* error);

enum class Resultado { Escrito, SinGrupos, SinCuenta, ErrorLectura, ErrorEscritura };
// Writes the journal of the marked groups to ruta. Nothing is created or changed unless the
// whole journal can be written: it goes to a temporary name and replaces ruta when complete.
// Messages are left to the caller; detalle tells what failed, cantidad the payments written
// (the marked groups that wrote an entry).
Resultado Escribir(const QString& ruta, int* cantidad = nullptr, QString* detalle = nullptr);

// The "Archivo CG" action after the validation window applied its changes and reloaded: the
// save dialog with the proposed name "CobCG - yyyyMMdd", then the journal with the hourglass
// and ventana disabled, then the closing message. False when cancelled or nothing was written.
bool Generar(QWidget* ventana = nullptr);

} // namespace ArchivoCG
