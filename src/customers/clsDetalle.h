#pragma once
// The customers' follow-up history (table Detalle): the dated notes every area appends, and the
// list of a customer's notes together with its support calls.
#include "platform/fechas.h"
#include "shell/ClaseDatos.h"

class clsDetalle : public ClaseDatos {
public:
    clsDetalle() = default;
    // Writes on the caller's connection, inside its transaction when one is open.
    explicit clsDetalle(bd::Conexion& cn) : ClaseDatos(cn) {}

    int UserModi = 0;
    QDateTime FechaModi = FechaCero();
    int UserAlta = 0;
    QDateTime FechaAlta = FechaCero();
    QString Detalle;
    QDateTime Fecha = FechaCero();
    int Cliente = 0;
    int Id = 0;

    // The caller sets Cliente, Fecha, Detalle and UserAlta; the note is stamped with today's
    // date as FechaAlta, FechaNula as FechaModi and 0 as UserModi.
    bool addDetalle();
    // addDetalle for the note a case's closing leaves: written for whatever customer code the
    // case holds, 0 or one deleted since included (a case keeps its code), so that the case can
    // always be closed.
    bool addNotaDeCaso();
    // The caller sets Id, Cliente, Fecha, Detalle and UserModi; FechaModi becomes today. The
    // author and the day of writing stay as they were stored.
    bool updateDetalle();
    bool deleteDetalle();
    // One row loads the properties (a null date reads FechaNula, a null text "").
    bd::RS getDetalle(const QString& Condicion, const QString& orden);
    // The customer's notes (their first 200 characters) and support calls, by date then key:
    // Tabla ("D" note, "L" call), Det_Id, Det_Cliente, Det_Fecha, Det_FechaAlta, Det_FechaModi,
    // Detalle, UAlta, UModi. pEliminoAuto leaves out the notes that begin with "***"; pUlt12
    // keeps what is dated from one year before the database's current local time on.
    bd::RS leoDetalle(int pCli, int pEliminoAuto, int pUlt12);

    static const marco::Tabla<clsDetalle>& tabla();

private:
    static const marco::Tabla<clsDetalle>& tablaCambio();
    static const marco::Tabla<clsDetalle>& tablaDeCaso();
    static const std::vector<marco::Referencia>& referencias();
};

// Texts of the notes the program writes by itself, for every area that writes one. Each begins
// with "***", which is all that tells them from a user's note.
namespace notas {

// The record window, on a change of state or payment condition.
QString CambioDe(const QString& antes, const QString& ahora);
// Digital invoice printing, after mailing a voucher.
QString FacturaEnviada(const QString& direccion);
// Bulk statement mailing, after each mail.
QString DeudaAutomatica();
// Statement mail, unless sent as a test.
QString DeudaEnviadaPor(const QString& usuario);
// Voucher mail: a receipt, or an invoice sent again.
QString ReciboEnviado(const QString& direccion);
QString FacturaReenviada(const QString& direccion);
// Dunning mails of the debtors analysis.
QString MailDeudores();
// Renewal desk, when it answers a renewal request with a debt notice.
QString RenovacionConDeuda(const QDateTime& cuando);
// Case windows: a case opened for a customer, and a case closed.
QString CasoAbierto(int caso, const QDateTime& creado);
QString CasoCerrado(int caso, const QDateTime& cerrado);

} // namespace notas
