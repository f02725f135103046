#pragma once
// RapiPago / GIRE collection files: reading their fixed-position lines into payments and
// booking those payments as official receipts. No window here: the import window and the
// benchmark drive it.
#include "platform/moneda.h"
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace bd { class Conexion; }
class clsPagos;

namespace rapipago {

// Payment form of the receipts the network's collections become.
constexpr int kFormaPago = 6;

enum class ClaseLinea { Encabezado, Cierre, Pago, Vacia };

// Header lines name the maker; a trailer starts with eight nines; anything else is a payment.
ClaseLinea Clasificar(const QByteArray& linea);

// A payment line's fields (positions counted from 1): date 1-8 (YYYYMMDD), amount in cents
// 9-23, customer 44-51 (the barcode's whole 8-digit customer field). False, with the reason,
// when one of them does not read.
struct LineaPago {
    QDate Fecha;
    qint64 Centavos = 0;
    int Cliente = 0;
};
bool LeerPago(const QByteArray& linea, LineaPago* pago, QString* motivo);
// A trailer's total in cents (positions 17-34); false when it does not read.
bool LeerCierre(const QByteArray& linea, qint64* centavos);

// One payment of a customer that exists.
struct Cobro {
    int Cliente = 0;
    QString Nombre;
    QDate Fecha;
    Moneda Importe;
    QString Archivo;     // relative to the folder read
};

// A line that gave no payment.
struct Omitida {
    QString Archivo;
    int Linea = 0;
    QString Motivo;
};

// A file whose trailers' total differs from the sum of its payment lines.
struct Descuadre {
    QString Archivo;
    Moneda Cierre;       // what its trailers say
    Moneda Pagos;        // what its payment lines add up to, unknown customers included
};

struct Lectura {
    QList<Cobro> Cobros;
    Moneda TotalImportes;
    Moneda TotalArchivos;          // the trailers' totals
    QList<Omitida> Omitidas;
    QSet<QString> ArchivosConOmitidas;
    QList<Descuadre> Descuadres;   // only files that hold a trailer
    QString Error;                 // not empty: the reading stopped there
    int ErrorNumero = 0;
    bool ok() const { return Error.isEmpty(); }
};

// Every file under the folder, its subfolders included, as relative paths in alphabetical order.
QStringList ArchivosDe(const QString& carpeta);

// Reads the files (relative to carpeta) in order; customers are looked up on cn. pausa, when
// given, runs after each line.
Lectura Leer(bd::Conexion& cn, const QString& carpeta, const QStringList& archivos,
             const std::function<void()>& pausa = {});

struct Imputacion {
    int Leidos = 0;
    int Grabados = 0;
    int YaImputados = 0;           // payments matched by a receipt booked before
    Moneda ImporteLeido;
    Moneda ImporteGrabado;
    QStringList Inexistentes;      // codes of payments left out: the customer was deleted since the reading
    QSet<QString> ArchivosConInexistentes;
    enum Estado { Hecho, FalloAlta, Fallo } estado = Hecho;
    int ErrorNumero = 0;
    QString Error;                 // the database's words, for the error log
    QString Porque;                // why, in the user's words (marco::porQueFallo)
    // The commit's answer was lost and nobody could tell whether the run was stored.
    bool SinSaber = false;
};

// Books the payments as official receipts of payment form 6 in one transaction that holds the
// network's lock. A payment is skipped only when a receipt of the same customer, date, form and
// amount booked before the run (by an earlier run or another workstation) is left unmatched by
// the payments before it: a file read again books nothing, a second payment of the day is
// booked. A payment whose customer was deleted is left out and named in Inexistentes. A
// failed insert or query rolls the whole run back (Grabados 0); a run the server cancels runs
// again. A wait for another workstation's write gives up as SQLite's busy wait does, and a
// commit whose answer is lost is asked by the key of the last receipt written.
Imputacion Imputar(clsPagos& pagos, const QList<Cobro>& cobros, const std::function<void()>& pausa = {});

} // namespace rapipago
