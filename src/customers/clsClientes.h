#pragma once
// One customer record (table Clientes), its store and the customer queries every area calls.
// Members that belong to other areas are declared here and defined in those areas' folders.
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"
#include <QDate>

class clsClientes : public ClaseDatos {
public:
    clsClientes() = default;
    explicit clsClientes(bd::Conexion& cn) : ClaseDatos(cn) {}

    // ---- the record: one property per column of Clientes ----
    int Cod = 0;
    int Estado = 0;
    QString Nombre;
    QString Domicilio;
    QString CPA;
    QString Localidad;
    int Prov = 0;
    QString Tel;
    QString Fax;
    QString Celular;
    QString Email;
    QString Licencia;
    int Imputacion = 0;
    int CondiPago = 0;
    QString FacNombre;
    QString CUIT;
    int TipoIva = 0;
    QString FacDomicilio;
    QString FacCPA;
    QString FacLocalidad;
    int FacProv = 0;
    int Despacho = 0;
    bool Etiqueta = false;
    int Tarjeta = 0;
    QString NroTarjeta;
    QDateTime FInstalacion = FechaCero();
    QDateTime FUltInst = FechaCero();
    QDateTime Migracion = FechaCero();
    QString Equipo;
    int Vendedor = 0;
    int Zona = 0;
    QString Interfaces;
    int Version = 0;
    QDateTime FechaAlta = FechaCero();
    QDateTime FechaModi = FechaCero();
    int UserAlta = 0;
    int UserModi = 0;
    QString Observaciones;
    bool Negro = false;
    int TipoAbo = 0;
    Moneda Saldo;
    int Empresa = 0;
    int EstVisita = 0;
    bool MailDeuda = false;
    QString HorarioAtencion;
    int CantPuestos = 0;
    QString EmailFac;
    bool Nube = false;
    int PT = 0;
    // The text of an account statement, stored by addCC; no column of Clientes.
    QString Texto;

    // ---- store ----
    // false with no message when the code exists already.
    bool addCliente();
    // The last failed add found its code taken.
    bool CodigoRepetido() const { return ultimaFueDuplicada(); }
    // Writes the columns changed since the record was loaded (the code, the creation stamps and
    // the stored balance never: Saldo follows the vouchers and receipts). What this user changed
    // is written whatever another workstation stored in it meanwhile; the rest is kept.
    bool updateClientes();
    // Refuses (false) while vouchers, receipts, pending receipts, billing lines, card debits
    // or renewals carry the code (DatosQueImpidenBorrar says which); otherwise deletes the
    // customer and its products in one transaction (the caller's, when one is open), and a
    // save that still names the customer is refused from then on. Notes stay.
    bool deleteClientes();
    // Why the last deleteClientes failed when nothing carried the code (the database's
    // refusal, a wait that ran out), in words; empty otherwise.
    QString MotivoDelError;
    // What still carries the code of Cod, as a Spanish list ("comprobantes, recibos"); empty
    // when nothing does. A failed check names itself, so a delete is never let through.
    QString DatosQueImpidenBorrar();
    bd::RS getClientes(const QString& Condicion, const QString& orden);
    // The codes of the record that the customer lists find no row for, 0 included, as a Spanish
    // phrase ("el Vendedor 777 no existe"); empty when every one has its row. A customer stored
    // with any of them would be missing from every list, so the window and the imports refuse
    // it. A check that fails says so (and sets *error), so nothing passes unchecked. Without
    // borradasTambien a code whose row the program deleted is not named: the save refuses it
    // with its own message.
    QString CodigosSinFila(bool* error = nullptr, bool borradasTambien = true);

    // ---- queries ----
    bd::RS LeoClientes(const QString& Condicion, const QString& orden, int pAbo, int pProd);
    bool BorroEtiquetas();
    bd::RS Mailing(const QString& Condicion, const QString& orden, int pAbono);
    bd::RS SinCUIT();
    bool HayCli(int pnum);
    bd::RS LeoCli(const QString& Condi, const QDate& fDesde, const QDate& fHasta, int pAbono, int pActivo);
    bd::RS ConsulMigra(const QDate& pfecha, const QString& pOrden);
    bd::RS consulParvix(const QDate& pFecD, const QDate& pFecH, int Tipo, const QString& Condi, const QString& orden);
    bd::RS VenceParvix();
    // Stores Texto as this session's statement text, replacing this session's earlier one.
    bool addCC();
    // This session's statement text as addCC stored it; empty when there is none.
    QString LeoCC();
    bd::RS ControlReno(int pAno, int pMes);
    int traigoNum(const QString& cNom);
    QString traigoNom(const QString& cNum);

    static const marco::Tabla<clsClientes>& tabla();
};

// Captions of the subscription sizes (Cli_TipoAbo 0..4); an unknown size gives "".
QString TextoTipoAbono(int tipo);
