#pragma once
// The generic query class: no table of its own, only its connection. Ad-hoc statements
// (sSQL, RsSQL) and the queries several areas share. No member shows a message; each returns
// its failure value (false, nothing, 0).
#include "shell/ClaseDatos.h"
#include <QDate>
#include <QStringList>
#include <functional>

class clsNegocios : public ClaseDatos {
public:
    clsNegocios() = default;
    // Works on the caller's connection, inside the caller's transaction when one is open.
    explicit clsNegocios(bd::Conexion& prestada) : ClaseDatos(prestada) {}

    // Runs a statement; rows it may return are discarded.
    bool sSQL(const QString& LineaSql);
    // Runs a query: the rows positioned on the first, or nothing when it has none or failed.
    bd::RS RsSQL(const QString& LineaSql);

    // Entries minus exits of a petty-cash account between two dates (both included).
    Moneda SaldoCuenta(int pCuenta, const QDate& pFechaDesde, const QDate& pFechaHasta);
    // Articles used by billing lines, with the number of lines of active customers.
    bd::RS Mapa();
    // Moves every billing line of article pViejo to pNuevo at pNuevo's price.
    bool ActualizarPrefa(int pViejo, int pNuevo);
    // Rounds stored voucher and line amounts to cents; the outcome of the last update.
    bool AjustarCentavos();
    // Highest receipt number of the company, pending (not budgets) or booked (fiscal book).
    int UltimoRecibo(int pEmpresa);
    // Free-text customer searches; Condi is a condition built with the quoting helpers
    // (see CondicionBusqueda).
    bd::RS GranConsulta(const QString& Condi);
    bd::RS GranConsultaD(const QString& Condi);
    bd::RS GranConsultaLL(const QString& Condi);
    // Fiscal vouchers of the electronically invoicing companies still without CAE; 0 as well
    // when the count fails, which *ok then tells.
    int FacSinCAE(bool* ok = nullptr);
    // Advances the company's electronic receipt counter: the new number, 0 when the company
    // does not exist, -1 on failure (a failed update included).
    int NuevoNRE(int pEmpresa);
    // Monthly voucher totals of a company from a date on: emp_id, emp_nombre, ano, mes, total.
    bd::RS VentasPorEmpresa(int pEmp, const QDate& pDesde);
    // Moves vouchers and receipts from one customer to another, all or nothing.
    bool CambioCli(int pCliViejo, int pCliNuevo);
    // Highest electronic receipt number of the company.
    int UltimoNRE(int pEmpresa);
    // Highest non-fiscal receipt number.
    int UltimoReciboN();

    // An OR chain "col LIKE '%text%' ESCAPE ..." over the columns, in which every character
    // of the typed text matches itself; empty when the text is empty.
    static QString CondicionBusqueda(const QString& texto, const QStringList& columnas);

    // Numbers that two workstations must not share. Each draws the highest stored number plus
    // one and hands it, inside a transaction on this object's connection, to `guardar`, which
    // stores the row that carries it. When another workstation stored the same number first
    // (a unique-key violation), the transaction is rolled back and a fresh number is drawn.
    // Returns the number stored, or 0 when guardar failed for another reason.
    using Guardar = std::function<bool(bd::Conexion&, int numero)>;
    int TomarRecibo(int pEmpresa, const Guardar& guardar);
    int TomarNRE(int pEmpresa, const Guardar& guardar);
    // The non-fiscal receipt book, one sequence for every company. Its number is drawn by the
    // statement that stores the receipt, the last one before the commit, so that the book is
    // held by one workstation only from that statement to the commit: `guardar` runs its checks
    // first, then that statement with the SQL text `numero` where the number goes, and returns
    // the number stored (read back with RETURNING), 0 when anything failed. Returns that number
    // once committed, or 0 (rolled back: the number stays free).
    using GuardarConNumero = std::function<int(bd::Conexion&, const QString& numero)>;
    int TomarReciboN(const GuardarConNumero& guardar);
    // The SQL text that draws the next non-fiscal number inside a statement that stores it, in
    // a transaction on cn.
    static QString NumeroReciboN(bd::Conexion& cn);

    // The same numbers drawn inside a transaction the caller holds on cn, for rows it writes
    // there before it commits: the lock of the company's numbers (of the non-fiscal book when
    // pEmpresa is -1) is taken and kept until that transaction ends, then the highest stored
    // number plus one is returned; 0 when the lock or the query failed. BloquearNumeros takes
    // the lock alone, so that a caller needing several can take them in ascending order.
    static bool BloquearNumeros(bd::Conexion& cn, int pEmpresa);
    static int SiguienteNRE(bd::Conexion& cn, int pEmpresa);
    static int SiguienteReciboN(bd::Conexion& cn);

    // Numbers handed to the caller before the rows that carry them are written (an instrument
    // group, a batch): the higher of the last one handed out under this counter of table
    // Numeradores and the value of pMaximo (a query of the highest number in use), plus one.
    // Recorded in a transaction of its own, or, when the connection is inside the caller's
    // transaction, in that one: the counter stays locked until it ends and a rollback gives
    // the number back. 0 on failure (inside the caller's transaction, which must then be
    // rolled back).
    int Reservar(const QString& pContador, const QString& pMaximo);

private:
    int maximo(const QString& sql, bool* ok = nullptr);
    int tomarNumero(int pEmpresa, const std::function<int(bool*)>& ultimo, const Guardar& guardar);
};
