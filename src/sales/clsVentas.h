#pragma once
// Sales vouchers (table Ventas) and the queries on them.
#include "shell/ClaseDatos.h"
#include <QDate>
#include <QHash>
#include <QList>
#include "platform/fechas.h"
#include <functional>
#include <optional>
#include <vector>

class clsVentas : public ClaseDatos {
public:
    explicit clsVentas(bd::Conexion& cn) : ClaseDatos(cn) {}
    // ---- the voucher record and its store ----
    // One voucher's columns. A new object holds 0, empty texts, false and FechaCero(); nothing
    // clears them between vouchers, so a caller that reuses the object sets what it stores.
    QString AFIPNW;          // FVen_AFIPNW, barcode-font text of AFIPCB (255)
    QString AFIPCB;          // FVen_AFIPCB, the authority's barcode digits (42)
    int PV = 0;              // FVen_PV, point of sale (NULL loads as 1)
    bool ImpresaD = false;   // FVen_Impresa2, the duplicate was printed
    bool Anexo = false;      // FVen_Anexo, the lines go on an annex page
    QString RapiPNW;         // FVen_RapiPNW (250)
    QString BanelcoNW;       // FVen_BanelcoNW (250)
    QString BanelcoCB;       // FVen_BanelcoCB (35)
    QDateTime CAEVto = FechaCero();  // FVen_CAEVto; before 2000 while there is no CAE
    QString CAE;             // FVen_CAE (20); empty until authorised
    QString RapiP;           // FVen_RapiP (35)
    Moneda SaldoCli;         // FVen_SaldoCli: written by the insert only, never loaded
    int Empresa = 0;         // FVen_Empresa, the issuing company
    Moneda Saldo;            // FVen_Saldo
    QString Banelco;         // FVen_Banelco (10)
    QString SqlListado;      // the SQL text of the last listing built by a listing member
    QString Leyenda;         // FVen_Leyenda (50)
    bool Impresa = false;    // FVen_Impresa
    bool Automatica = false; // FVen_Automatica
    Moneda Total;            // FVen_Total
    Moneda IVA;              // FVen_Iva
    double TasaIva = 0;      // FVen_TasaIva, percent
    Moneda BaseImponible;    // FVen_BaseImponible
    int Vendedor = 0;        // FVen_Vendedor
    int Imputacion = 0;      // FVen_Imputacion
    int SitIVA = 0;          // FVen_SitIva
    QString CUIT;            // FVen_CUIT (13)
    QString RazSocial;       // FVen_RazSocial (50)
    int CondiPago = 0;       // FVen_CondiPago
    int Cliente = 0;         // FVen_Cliente, the billed customer
    QDateTime Fecha = FechaCero();  // FVen_Fecha
    int Nro = 0;             // FVen_Nro, per company, point of sale and letter
    QString Tipo;            // FVen_Tipo, a TipoComprobante letter
    int Id = 0;              // FVen_Id, numbered by the database

    // Inserts the properties as a new row; Id takes its key. RazSocial, CUIT, Leyenda and
    // Banelco longer than their columns once trimmed are cut, in the property too; CAE, AFIPCB
    // and AFIPNW are cut in the row only. On failure shows "number description" and the
    // statement and returns false, Id unchanged.
    bool addFactura();
    // Rewrites row Id with every property but SaldoCli. A key with no row changes nothing.
    bool updateFactura();
    // Rows of Ventas for an SQL condition and order (either may be blank); exactly one row
    // loads the properties (not SaldoCli nor SqlListado). Nothing when no row matched or the
    // query failed, and when a column that must hold a value is NULL (then the properties keep
    // the previous voucher whole).
    bd::RS getFactura(const QString& Condicion, const QString& Orden);

    // ---- issuing: the whole voucher in one transaction, its number drawn inside it ----
    // One line of the voucher (a row of Items; the voucher key is set by the store).
    struct LineaComprobante {
        int Cliente = 0;     // served customer; 0 for the individual invoicing and the filler
        QString Desc;        // up to 100 characters
        Moneda Precio, IVA, Total;
        int Cantidad = 1;    // 0 is stored as 1
    };
    // The voucher a note refers to (a row of CompAsociados; the note's key is set by the store).
    struct AsociadoComprobante {
        int Tipo = 0;        // 1 "Factura", 2 "Nota de Debito", 3 "Nota de Credito"
        int PV = 0;
        int Nro = 0;
        int AsocID = 0;      // FVen_Id of the referred voucher (clsCompAsoc::QueComprobante)
    };
    enum class Numeracion {
        Sorteado,   // the voucher takes the next free number of its company, point of sale and letter
        Tipeado,    // the voucher keeps Nro, which must still be free
    };
    enum class ResultadoGrabacion {
        Grabado,
        NumeroOcupado,     // a typed number another voucher already holds: nothing stored
        LetraInvalida,     // Tipo is no TipoComprobante letter: nothing stored
        NumeroInvalido,    // a typed number below 1: nothing stored
        ErrorBase,         // the database refused a step: nothing stored
        SinReferida,       // a company or catalog row it names no longer exists: nothing stored
        AsociadoAnulado,   // the voucher a note refers to is voided: nothing stored
        SinSaber,          // the commit's answer was lost and the database could not be asked
                           // whether it stored; the next save of this object asks first
        AnteriorGrabado,   // another sale typed after such a loss: the earlier one turned out
                           // stored, and is told; nothing stored this time
    };
    struct Grabacion {
        ResultadoGrabacion resultado = ResultadoGrabacion::ErrorBase;
        int numero = 0;          // the number stored (0 when nothing was)
        bool numeroCambio = false; // Sorteado: the drawn number differs from the Nro the caller proposed
        bool anterior = false;   // Grabado: it is the earlier save of this sale whose answer was lost
        bd::ErrorBD error;       // ErrorBase: what the database said
        QString mensaje;         // a Spanish sentence for the user, empty when stored
        // Stored: how long the series was held, in microseconds, from the return of the
        // statement that took its lock (PostgreSQL) to the commit's: what other workstations of
        // the series may have waited for (measured by the scale benchmark).
        qint64 microsSerie = 0;
        bool ok() const { return resultado == ResultadoGrabacion::Grabado; }
    };
    // Stores the voucher held in the properties, its lines and, for a note, the voucher it
    // refers to, all in one transaction. The number is set by its last statement, once the
    // header, the lines, the note's voucher and alGrabar's writes are in, while the draws of the
    // same company, point of sale and letter wait for one another (PostgreSQL: an advisory
    // lock of the three, taken by that statement and held to the commit; SQLite: the
    // database's write lock, taken when the transaction begins), so two workstations never
    // store the same number, a drawn number leaves no gap, and a series is held for one
    // statement and the commit. The header is written without its number before that, which
    // no other connection sees: the number is in by the commit. Sorteado: Nro holds the proposal shown to the user and becomes the drawn number
    // (numeroCambio says whether it moved). Tipeado: Nro is stored only when no voucher of the
    // company, point of sale and letter holds it. The number carries no unique key: the
    // authorisation may later write the authority's own number.
    // The letter is stored in upper case. On success Id, Nro and the row's values are the stored ones. On any failure everything is
    // rolled back, Id and Nro keep their values and the result says why; no message is shown.
    // A commit whose answer was lost is asked on a new connection: stored, it is a success;
    // when that cannot be asked (SinSaber), the next store asks again before anything else and,
    // stored, stores nothing more and answers with that voucher when it is the same sale (told
    // as AnteriorGrabado when another). The next store is this object's for an automatic voucher,
    // any object's of this workstation and database for a typed one.
    // The individual invoicing, the missing-number filler and the automatic billing issue
    // through here.
    // alGrabar, when given, runs inside that transaction once the voucher and its lines are
    // written, before the number is set, with the new voucher's key; its false undoes
    // everything (resultado ErrorBase).
    using AlGrabar = std::function<bool(bd::Conexion&, qint64 Id)>;
    Grabacion GrabarComprobante(const std::vector<LineaComprobante>& Lineas,
                                const std::optional<AsociadoComprobante>& Asociado, Numeracion Modo,
                                const AlGrabar& alGrabar = {});
    // The statement that takes, on PostgreSQL, the transaction's lock of one numbering sequence
    // (company, point of sale, letter): every writer of the sequence's numbers takes it.
    static QString BloqueoNumeracion(int pEmpresa, int pPV, QChar pLetra);
    // The draw of a voucher that the caller writes on cn, inside the transaction it holds
    // there: BloquearNumeracion takes the sequence's lock (PostgreSQL: the lock above; SQLite:
    // the write lock the caller's transaction already holds) and keeps it until that
    // transaction ends; false when cn is in no transaction or the lock failed.
    // SiguienteNumero takes it and returns the sequence's highest number plus one (1 for the
    // first), 0 when the lock or the query failed.
    static bool BloquearNumeracion(bd::Conexion& cn, int pEmpresa, int pPV, QChar pLetra);
    static int SiguienteNumero(bd::Conexion& cn, int pEmpresa, int pPV, QChar pLetra);

    // ---- numbering ----
    // The highest number of the company, point of sale and letter plus one, 1 for the first.
    // 0 only when the query failed (*ok false too).
    int ProxCpte(int pEmpresa, int pPV, const QString& pTipo, bool* ok = nullptr);
    // The last number of class A (letters A, B, C), B (X, Y, Z) or C (K, L, M) of a company, at
    // every point of sale; 0 when it has none, and after a failure (*ok tells them apart).
    int UltA(int pEmpresa, bool* ok = nullptr);
    int UltB(int pEmpresa, bool* ok = nullptr);
    int UltC(int pEmpresa, bool* ok = nullptr);
    // The same among the vouchers dated before 31 December of the year (that day not
    // counted); 1 when there is none; 0 only when the query failed or the year is no number.
    int UltA1(int pEmpresa, const QString& pAno, bool* ok = nullptr);
    int UltB1(int pEmpresa, const QString& pAno, bool* ok = nullptr);
    int UltC1(int pEmpresa, const QString& pAno, bool* ok = nullptr);
    // Whether the company has a voucher of class "A", "B" or "C" (any letter case) with that
    // number, at any point of sale; false for any other class and after a failure.
    bool HayFac(int pEmpresa, const QString& pClase, int pNro, bool* ok = nullptr);

    // ---- authorisation data ----
    // Stores what the tax authority granted for voucher pId: the CAE, its expiry (the
    // authority's text YYYYMMDD, read as a date), the authority's number in place of FVen_Nro,
    // and the authority's barcode (digits and barcode-font text). Loads the voucher into the
    // properties first. False, with nothing written, when the voucher or its company is
    // missing, the company's CUIT has fewer than three dash-separated groups, the expiry is no
    // date, the database refused the update, or an authorised voucher of the series already
    // holds that number. Written under the series' lock: a voucher still waiting for its CAE
    // that holds the number is moved to pId's former number (the series' highest plus one
    // when that one is taken too), so no two vouchers of a series share a number.
    bool GraboCAE(int pId, const QString& pCAE, const QString& pVto, int pNro);
    // Letter, point of sale and number (fven_tipo, fven_pv, fven_nro), key and CAE (fven_id,
    // fven_cae) of the vouchers the note pId refers to; nothing when it refers to none or the
    // query failed.
    bd::RS CompAsoc(int pId);
    // Vouchers of point of sale 1 of a company dated pDesde to pHasta (whole days) still
    // without a CAE, for the request files: class "A" the letters A, B, C; "M" the letters P, Q,
    // R; any other text X, Y, Z. Nothing when none qualifies or the query failed.
    bd::RS rece(int pEmpresa, const QDate& pDesde, const QDate& pHasta, const QString& pClase);

    // ---- the automatic billing's voucher ----
    // What completing one family's voucher came to.
    struct AltaFamilia {
        bool ok = false;           // the voucher is stored whole
        bool yaFacturada = false;  // alGrabar found the family billed already: nothing stored
        bool conexionPerdida = false; // the database no longer answers
        QString motivo;            // why nothing was stored
        QString aviso;             // stored, with something to review (a payment code left empty)
    };
    // Turns the recurring lines of family Cliente into one complete voucher: the company's
    // point of sale, the next number of the series, one line per recurring line, the discount
    // and month lines, bonus and discounts, totals by class and the payment codes. Everything
    // is computed first and stored whole by GrabarComprobante, with the amounts already rounded
    // to cents. alGrabar, when given, runs inside that transaction once the voucher is stored
    // (the new key given); false undoes it all.
    // The caller sets the header (Tipo, Empresa, Fecha, Cliente, TasaIva, CondiPago,
    // RazSocial, CUIT, SitIVA, Imputacion, Vendedor, Leyenda, Automatica, Impresa, Banelco).
    // Nothing is stored, and no number is used, when the family cannot be billed whole.
    AltaFamilia altaFacturaFamilia(const std::function<bool(bd::Conexion&, qint64 Id, AltaFamilia&)>& alGrabar = {});
    // The same; on failure shows the reason and returns false.
    bool altaFactura();

    static const marco::Tabla<clsVentas>& tabla();
    // ---- end of the voucher record and its store ----

    clsVentas() = default;

    // Vouchers of the customer's billing family, taken as the smallest Pre_Familia among the
    // recurring billing lines that serve the customer; 0 when no line serves it. Nothing when
    // the query failed (conexion().error() says why): a failure is never a count of 0.
    std::optional<int> CuantasFac(int Cliente);
    // What the customer owes at the end of Fecha's first moment: its vouchers less its booked
    // and its pending receipts dated up to Fecha. Propio false works on the customer's billing
    // family head (the largest Pre_Familia of the lines that serve it, or the customer itself
    // when none does); a caller's kind 0 means the family. Cuenta 1 counts the letters A, B, X,
    // Y, C, Z, K and receipts "A"; 2 the letters F, G, H and receipts "F"; any other value all;
    // pending receipts count whatever the account. Empresa above 0 limits all three sums to
    // that company. Nothing when the query failed (conexion().error() says why), never 0.
    // Estado true (the account statement, whose rows are LeoCuenta's) counts in account 1 the
    // twelve letters those rows list: L, M, P, Q and R too.
    std::optional<Moneda> SaldoFecha(int Cliente, const QDate& Fecha, int Cuenta, int Empresa, bool Propio, bool Estado = false);

    // Brings the stored customer balances up to date: recomputes those of the customers whose
    // vouchers or receipts changed since the last run (the writers mark them in the database);
    // with nothing marked it reads one row. On failure shows "number   description", changes
    // nothing and returns false.
    bool RecalculoSaldos();

    // Customers whose balance with company pEmpresa up to pFecha is in their favour (Saldo
    // below 0); a margin above 0 keeps those whose vouchers less booked receipts exceed it.
    bd::RS CliAcre(int pEmpresa, const QDate& pFecha, const Moneda& pMargen, const QString& pOrden);

    // -- lookup, voiding and the number-gap filler --
    // Voids the voucher in place, header and lines in one transaction: its letter, number,
    // point of sale, date and company stay, so its number stays used; customer 0, name and tax
    // number empty, amounts 0, marked printed, legend "0"; its lines customer 0, description
    // empty, amounts 0. False, and nothing changed, when a step failed, no voucher has Id or the
    // voucher has a CAE (an authorised voucher is undone only by a credit note). Refused too,
    // in a box of its own (marco::YaDicho tells it), while a workstation asks the authority for
    // a CAE of the voucher's company (the void takes the same turn, so a voucher is never
    // voided on its way to the authority), and when a stored note refers to the voucher.
    bool AnuloFactura(int Id);
    // A voucher voided in place: no customer and no amount.
    static bool EstaAnulado(int cliente, const Moneda& total) { return cliente == 0 && total.esCero(); }
    // The same in SQL over Ventas, an empty column read as 0 as the loaded voucher reads it.
    static constexpr const char* SqlNoAnulado = "NOT (COALESCE(FVen_Cliente, 0) = 0 AND COALESCE(FVen_Total, 0) = 0)";
    // The vouchers of a company's class (1 A, 2 B, 3 N, 4 C, 5 M: the class's three letters)
    // with that point of sale and number, invoice before debit and credit note; nothing when
    // none matched or the query failed.
    bd::RS BuscoFactura(int Clase, int PV, int Nro, int Empresa);
    // The date a voucher of class "A", "B" or "C" numbered Nro takes in a gap of the company's
    // numbering: that of the company's voucher of the class with the highest number below Nro
    // or, when none is below, the lowest above (the first stored of equal numbers). An invalid
    // date when the company has none of the class, nothing when the query failed.
    std::optional<QDateTime> FechaAnterior(int Empresa, const QString& Clase, int Nro);

    // ---- balances, print selections and account rows ----
    // Balance variants. Each is one query; nothing when it failed (conexion().error() says
    // why), never 0. Cuenta 1 is the official account, 2 the non-fiscal one, any other value
    // both; Empresa 0 or less means every company. Dates compare against the day's first moment.
    //   SaldoBalance: the twelve fiscal letters (or F, G, H); receipts by Pag_Fecha and pending
    //   receipts of the chosen account only (PagP_Presup 0 official, 1 non-fiscal).
    std::optional<Moneda> SaldoBalance(int Cliente, const QDate& Fecha, int Cuenta, int Empresa);
    //   SaldoFechaDescuento: letters A, B, X, Y, C, Z (or F, G, H); receipts by their payment
    //   date; pending receipts not counted.
    std::optional<Moneda> SaldoFechaDescuento(int Cliente, const QDate& Fecha, int Cuenta, int Empresa);
    //   SaldoGlobal: every voucher less every booked receipt, whatever the date or account.
    std::optional<Moneda> SaldoGlobal(int Cliente, int Empresa);
    // Total of the customer's automatic vouchers from the first day of Fecha's month on; 0 when
    // the query fails.
    Moneda UFac(int Cliente, const QDate& Fecha);
    // Official receipts before Fecha less the class A and B credit notes (C, Z) before Fecha.
    std::optional<Moneda> PagCli(int Cliente, const QDate& Fecha);

    // The day's vouchers counted and summed per company and invoice class (A, B for X, C for K,
    // N for F; notes of any letter share one row without a class), in company order; nothing
    // when there is none or the query failed.
    bd::RS ResumenFactura(const QDate& Fecha);

    // Print selections: the rows, or nothing when no row qualifies or the query failed. Each
    // leaves its statement in SqlListado once it has run. Clase 0 picks the letters A, B, C,
    // 1 X, Y, Z, 2 the class C invoice K alone, any other value every letter.
    bd::RS ImprimirFacturas(int Clase, int Empresa);
    bd::RS ImprimirFacturasDuplicados(int Clase, int Empresa);
    // Vouchers with an annex dated Desde to Hasta; PorComprobante false gives one row per line.
    // Numero or pId above 0 narrows the selection to that voucher.
    bd::RS ImprimirFacturasAnexo(bool PorComprobante, int Clase, const QDate& Desde, const QDate& Hasta, int Numero, int pId);
    // Authorised vouchers not yet printed; FVen_Tipo holds the class, FVen_CTE the kind.
    bd::RS ImprimirFacturasDigital(int Empresa);
    // Authorised vouchers of one letter (Clase 0 A, 1 B, 2 C; Tipo 0 invoice, 1 debit note,
    // 2 credit note), printed or not. Condicion, when not empty, is SQL text the caller builds
    // from numbers it parsed, never from typed text.
    bd::RS REImprimirFacturasDigital(const QString& Condicion, int Empresa, int Clase, int Tipo);
    // Write Impresa (ImpresaD) into the printed (duplicate) flag of voucher Id; on failure show
    // "number description" and the statement and return false.
    bool updateFacturaImpre();
    bool updateFacturaImpreD();

    // Account rows: the rows, or nothing when there is none or the query failed.
    // Statement rows (vouchers 'F', booked receipts 'P', pending receipts 'Q' of any date);
    // Familia is accepted and changes nothing.
    bd::RS LeoCuenta(int Cliente, const QDate& Desde, const QDate& Hasta, int Cuenta, int Empresa, bool Familia);
    // Debtor and renewal rows; Cuenta 2 means both accounts, any other value the official one.
    // In the statement's order: by date, a day's invoices before its credit notes and receipts.
    bd::RS Movimientos(int Cliente, const QDate& Desde, const QDate& Hasta, int Empresa, int Cuenta);
    // Class A and B invoices and debit notes before Fecha, oldest first.
    bd::RS FacCli(int Cliente, const QDate& Fecha);
    // Class A and B invoices and debit notes with a total, oldest first.
    bd::RS cpteDeudor(int Cliente);
    // Official receipts and class A and B credit notes (their totals turned positive).
    bd::RS cpteAcreedor(int Cliente);

    // ---- management reports and tax books ----
    // Each returns the rows, or nothing when there is none or the query failed; ok, when
    // given, tells a failure from a result without rows.
    // Net, VAT and total per sales imputation of the vouchers dated Desde to Hasta, of company
    // Empresa when above 0; a failure shows "Error".
    bd::RS VentasPorMes(const QDate& Desde, const QDate& Hasta, int Empresa, bool* ok = nullptr);
    // The same sums over the same vouchers, one row (Base, Iva, Total).
    bd::RS TotalVentasPorMes(const QDate& Desde, const QDate& Hasta, int Empresa, bool* ok = nullptr);
    // Vouchers per year and month since 2010 (Ano, Mes, Total, Cantidad), latest first. Clase 1
    // A and M, 2 B, 3 N, 4 A, B and M, 5 C, any other every class; Empresa 0 every company.
    bd::RS Estadistica(int Clase, int Empresa, bool* ok = nullptr);
    // Sales per class-C company in the period (emp_id, emp_nombre, total), by company code.
    bd::RS AcumuladoVentas(const QDate& Desde, const QDate& Hasta, bool* ok = nullptr);
    // The VAT sales book of class Clase (1 A, 2 B, 3 C, 4 M) for the print; the statement stays
    // in SqlListado once built (a failed query leaves SqlListado as it was).
    bd::RS LibroIva(int Clase, const QDate& Desde, const QDate& Hasta, const QString& Empresa, bool* ok = nullptr);
    // The same vouchers in the tax authority's column layout, for the spreadsheet; its
    // statement stays in SqlListado as well.
    bd::RS LibroIVA2(const QDate& Desde, const QDate& Hasta, int Empresa, int Clase, bool* ok = nullptr);
    // Sums (BaseImponible, Iva, ToTal) of the book: every letter of the class, its invoices and
    // debit notes, its credit notes. Clase 1 is class A, any other class B; Empresa 0 all.
    bd::RS LibroIvaTotales(int Clase, const QDate& Desde, const QDate& Hasta, int Empresa);
    bd::RS LibroIvaTotDebitos(int Clase, const QDate& Desde, const QDate& Hasta, int Empresa);
    bd::RS LibroIvaTotCreditos(int Clase, const QDate& Desde, const QDate& Hasta, int Empresa);
    // A company's sales of one month per customer province (Codigo, Provincia, Base Imponible,
    // Iva, Total). Mes and Ano are the window's texts; a month or year that does not make a
    // date gives nothing with ok false.
    bd::RS ConvenioMultilateral(const QString& Mes, const QString& Ano, int Empresa, bool* ok = nullptr);

    // ---- debtors (defined in src/debtors) ----
    // Customers owing more than 0.01 at Fecha (vouchers less booked and pending receipts,
    // Empresa above 0 limiting the sums), with their state, version, mail settings, renewal
    // expiry (Vto) and billing-line count (Prefa), largest balance first. Condicion is SQL
    // built from numbers only. Nothing when none qualifies or the query failed (*ok false);
    // SqlListado keeps the statement once it ran.
    bd::RS Deudores(const QString& Condicion, const QDate& Fecha, int Empresa, bool* ok = nullptr);
    // How many of the customer's latest invoices and debit notes dated up to Hasta it takes to
    // reach Total (the balance at Hasta); 0 when it has none, -1 after a failure (shown in a box).
    int CuantasFacturasDebe(int Cliente, int Empresa, const Moneda& Total, const QDate& Hasta);
    // The same invoices of every customer at once (Empresa 0: every company), each customer's
    // totals newest first; nothing, with no box, when the read failed.
    std::optional<QHash<int, QList<Moneda>>> FacturasDebePorCliente(int Empresa, const QDate& Hasta);
    // How many of the newest invoices (totales, newest first) it takes to reach Total.
    static int FacturasQueCubren(const QList<Moneda>& totales, const Moneda& Total);
    // Every customer's code and invoice name, by code.
    bd::RS TraigoCli();
    // Per customer the official debt before Desde and up to Hasta, for those owing at Hasta.
    bd::RS LDeudores(const QDate& Desde, const QDate& Hasta);

private:
    // The print flag columna of voucher Id set to valor (updateFacturaImpre, updateFacturaImpreD).
    bool marcarImpresion(const char* columna, bool valor);
    // The voucher of a save whose commit's answer was lost (its key and number), until it is
    // known whether it is stored; and the sale it was: every column and line the store writes
    // but the balances (which that voucher, stored, moves) and a drawn number, so that only the
    // same sale typed again is answered with it.
    struct DudaVenta {
        bd::Duda duda;
        QString venta;
        QString comprobante;   // "A 0003-00000101", as told
    };
    // An automatic voucher's doubt stays with its object: its run keeps in its own table what
    // it billed. A typed one's stays with the workstation (this thread) and its database, so
    // that the same sale typed in another window is not stored beside it.
    DudaVenta propia_;
    DudaVenta& dudaDe(bool automatica);
};
