#pragma once
// Booked receipts (table Pagos): the record, its store, and the queries of the listings and
// controls. Members that belong to other areas are declared here and defined in those areas'
// folders.
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"
#include <QDate>

class clsPagos : public ClaseDatos {
public:
    clsPagos() = default;
    explicit clsPagos(bd::Conexion& cn) : ClaseDatos(cn) {}

    // ---- the record: one property per column of Pagos ----
    int Lote = 0;                    // batch of a card return file; 0 otherwise
    QString LImpo;                   // the amount in words, computed by addPago and updatePago
    int NRE = 0;                     // electronic receipt number; 0 = none
    int Valores = 0;                 // instrument group (Val_NumValor); 0 = none
    QDateTime FechaAlta = FechaCero(); // when the row was created, set by addPago
    int Empresa = 0;
    QDateTime FechaPago = FechaCero();
    int FPago = 0;                   // payment form
    // Payment forms added after the first ones: money taken in through the office's
    // MercadoPago account and through its QR code.
    static constexpr int FPagoMercadoPago = 10, FPagoQR = 11;
    Moneda Descuento;
    Moneda Importe;
    QString Tipo;                    // "A" official, "F" non-fiscal
    int Recibo = 0;                  // printed receipt number; 0 = none
    int Cliente = 0;
    QDateTime Fecha = FechaCero();
    int Id = 0;

    // ---- store ----
    // Inserts the receipt (FechaAlta now, LImpo computed); Id becomes the key the database gave.
    bool addPago();
    // Writes the columns changed since the row was loaded (getPago); Pag_FechaAlta is kept.
    // What this user changed is written whatever another workstation stored in it meanwhile;
    // the columns he did not touch are never written.
    bool updatePago();
    // Deletes the receipt; a card debit it settled is open again.
    bool deletePago();
    // Exactly one row loads every property.
    bd::RS getPago(const QString& Condicion, const QString& orden);
    // The next number of the non-fiscal book, as a proposal to show (1 when the book is
    // empty); 0 when it could not be read. The number stored is drawn by addPagoNegro.
    int ReciboNegro(bool* ok = nullptr);
    // Stores the receipt as the next of the non-fiscal book: Tipo "F", Recibo the number
    // drawn, both under the book's lock and in one transaction, so two workstations never
    // store the same number. On failure nothing is stored and Recibo is left as it was.
    bool addPagoNegro();
    // Whether company pEmpresa has a receipt numbered pNumero in either account.
    bool ExisteRecibo(int pNumero, int pEmpresa);
    // Inserts the receipt on cn, inside the transaction the caller holds there (FechaAlta now,
    // LImpo computed); shows nothing: the caller rolls back and reports. A customer deleted
    // meanwhile is refused with no database error and *motivo naming it.
    bool addPagoEn(bd::Conexion& cn, QString* motivo = nullptr);
    // Deletes every receipt paid by the instrument group pnum (> 0).
    bool BorroPagoXValor(int pnum);
    // Deletes the receipt pId alone: another receipt its instruments paid keeps them. A card
    // debit it settled is open again.
    bool BorroRecibo(int pId);
    // A new batch number, reserved for the caller (1 for the first batch); 0 on failure.
    int NuevoLote();

    // ---- receipts typed one by one (entry, voided numbers) ----
    // Stores the receipt in the official book with the number it carries, under the company's
    // receipt lock and in one transaction with the check that the number is free (when
    // controlar): a receipt of the same company and book numbered alike, booked and dated after
    // 2005-07-01 or pending in the daily batch, refuses it (duplicado true, *otro holds its
    // customer and date). On any other failure, false and nothing stored.
    // Here and in addPagoNegro a commit whose answer was lost is asked on a new connection;
    // when it cannot be, the next call of the object asks first and stores nothing more when
    // that receipt is stored (true, with its Id and Recibo).
    bool addPagoRecibo(bool controlar, bool* duplicado, clsPagos* otro = nullptr);
    // updatePago of a booked receipt whose number, company or book may have changed: when
    // controlar and the receipt now carries a number another receipt of that company and book
    // holds (booked, or pending in the daily batch for the official book), it is refused
    // (duplicado true, *otro holds that receipt's customer and date) and nothing is written; the
    // look and the write under the company's receipt lock, in one transaction. A number, company
    // and book left as stored is not looked at.
    bool updatePagoRecibo(bool controlar, bool* duplicado, clsPagos* otro = nullptr);
    // Records pNumero as a voided official receipt of company 1 (customer 9000, amount 0, dated
    // FechaNula) unless company 1 already has a receipt so numbered in either book, booked or
    // pending (existe true); the test and the insert under the company's receipt lock, in one
    // transaction.
    bool addReciboAnulado(int pNumero, bool* existe);
    // The first receipt of company pEmpresa's book (non-fiscal when negro) numbered pNumero
    // and dated after 2005-07-01, loaded into *otro; false when none (ok false on failure).
    bool ReciboCargado(int pNumero, int pEmpresa, bool negro, clsPagos* otro, bool* ok = nullptr);
    // On cn, inside a transaction that holds company pEmpresa's receipt lock: whether an
    // official receipt of the company is numbered pNumero, booked (dated after 2005-07-01) or,
    // when conPendientes, pending in the daily batch (the pending row pendientePropio aside).
    // The first found is loaded into *otro (customer and date); *ok false when the look failed.
    static bool OficialEnUso(bd::Conexion& cn, int pNumero, int pEmpresa, bool conPendientes, qint64 pendientePropio,
                             clsPagos* otro, bool* ok);

    // ---- queries of the listings and controls ----
    // ok, when given, tells a failure from a query without rows.
    bd::RS PreDescuento(int pMes, int pAno, const QString& orden, bool* ok = nullptr);
    bd::RS LisCobranza(const QString& Condi, const QString& orden, bool* ok = nullptr);
    bd::RS ControlPagos(const QString& Condi, const QString& orden, bool* ok = nullptr);
    bd::RS Estadistica(int Cual, int pEmpre, bool* ok = nullptr);
    // Lowest official receipt number above 0 dated after pfecha; 0 when there is none.
    int Recibo1(const QDate& pfecha, bool* ok = nullptr);
    bd::RS EstaCob(const QDate& pDesde, const QDate& pHasta, const QString& pCual, int pEmpre);
    bd::RS EstaCob2(const QDate& pDesde, const QDate& pHasta, int pCual, int pEmpre, bool* ok = nullptr);
    bd::RS LeoRecibos(int pDesde, int pHasta, const QString& pQueFecha, const QDate& pFecDesde, const QDate& pFecHasta,
                      int pTipo, int pEmpresa, const QString& orden, bool* ok = nullptr);
    bd::RS ControlRecibos(const QDate& pFechaInicial, int pEmpresa, const QString& pOrden, bool* ok = nullptr);
    bd::RS ControlIngreso(const QDate& pDesde, const QDate& pHasta, int QueFecha, int pEmpresa, bool* ok = nullptr);
    bd::RS ControlIngresoN(const QDate& pDesde, const QDate& pHasta, int QueFecha, int pEmpresa, bool* ok = nullptr);
    bd::RS ControlBanelco(const QDate& pDesde, const QDate& pHasta, int QueFecha, int pEmpresa, bool* ok = nullptr);
    bd::RS ControlRapipago(const QDate& pDesde, const QDate& pHasta, int QueFecha, int pEmpresa, bool* ok = nullptr);

    static const marco::Tabla<clsPagos>& tabla();
    // The correction's columns (all but Pag_FechaAlta), the last writer winning.
    static const marco::Tabla<clsPagos>& tablaCambio();

private:
    // The written columns' values, in the order of the insert; without Pag_FechaAlta for the
    // update.
    QList<bd::Parametro> valores(bool conAlta) const;
    void calcularLetras();
    // A query of the family: the rows, or nothing (ok false on failure).
    bd::RS consulta(const QString& sql, bool* ok);
    bd::RS controlAcotado(const QString& fijas, const QDate& pDesde, const QDate& pHasta, int QueFecha, int pEmpresa, bool* ok);
    // The receipt of a save whose commit's answer was lost (its key and number), until it is
    // known whether it is stored; asked before this object stores it again. And the receipt it
    // was (book, company, customer, amounts, number, dates): another receipt saved by the same
    // object (the window cleared and typed again) is not that one.
    bd::Duda dudoso_;
    QString reciboDudoso_;
    // The receipt about to be saved in book libro, as a doubt tells it apart.
    QString esteRecibo(QChar libro) const;
    // Whether the receipt of that save, when recibo is that one, is stored: true (Id and Recibo
    // are its own), false (none pending, another receipt, or not stored), nothing while still
    // unknown (said).
    std::optional<bool> grabadoAntes(const QString& recibo);
    // After a save of recibo on c that failed with the database lost: said, and its doubt kept
    // when c could not tell whether it stored.
    void anotarDuda(const bd::Conexion& c, qint64 id, int numero, const QString& recibo);
};

// Cheques of a receipt (table Cheques). Cheques are recorded as instruments (clsValores); this
// store is kept beside the receipts for the rows it may hold.
class clsCheques : public ClaseDatos {
public:
    qint64 PagoID = 0;               // Pag_Id of the receipt
    Moneda Importe;
    QDateTime Fecha = FechaCero();
    QString numero;                  // the first 10 characters are stored
    int Banco = 0;
    int Id = 0;

    // Inserts the cheque and reads its key into Id.
    bool addCheque();
    bool updateCheque();
    bool deleteCheque();
    bd::RS getCheque(const QString& Condicion, const QString& orden);

    static const marco::Tabla<clsCheques>& tabla();
};
