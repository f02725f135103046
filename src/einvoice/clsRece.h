#pragma once
// The file route of the electronic vouchers: the request files for the authority's program,
// the reading of its reply, and the CSV files of the customers' web page.
#include "platform/moneda.h"
#include "shell/ClaseDatos.h"
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class clsRece : public ClaseDatos {
public:
    // Held for whoever assigns them; nothing reads them.
    QString Nombre;
    int Cod = 0;

    // Customers cancelled (state 2) whose record last changed from the first moment of pDesde
    // to the first moment of pHasta, both included; by code.
    bd::RS getBajas(const QDate& pDesde, const QDate& pHasta);
    // Active customers that stand in a recurring billing line (billed or served), by code.
    // Condicion and Orden are accepted and not used.
    bd::RS getClientes(const QString& Condicion, const QString& Orden);
    // One row per line of the class A and B vouchers of every company with a positive total
    // dated from pDesde on (by date, letter and number, each voucher's lines in the order they were
    // entered). Condicion and Orden are not used.
    bd::RS getFacturas(const QString& Condicion, const QString& Orden, const QDate& pDesde);
    // Stores the CAE of the reply's line, with its expiry (YYYYMMDD) and the authority's
    // barcode, on the one voucher of the company whose CUIT heads the reply (pCUITEmisor), of
    // that authority voucher code (pTipo), point of sale, number, date (YYYYMMDD) and buyer's
    // document (type and number as the request line wrote them, rece::DocumentoSolicitud).
    // Only those four columns are written. False when no voucher or more than one matched, the
    // voucher already holds another CAE, a value is malformed (the CAE must be digits) or the
    // store failed; true, changing nothing, when it already holds this CAE.
    bool ActualizoCAE(const QString& pCUITEmisor, const QString& pFDoc, const QString& pTipo, const QString& pPV,
                      const QString& pNdoc, const QString& pTipoDoc, const QString& pCUIT, const QString& pCAE,
                      const QString& pVtoCAE);
    // Rewrites the barcode-font text of voucher pId from its stored barcode digits, nothing
    // else. False when no voucher has that id or the update failed.
    bool RehagoCodigoBarras(int pId);
};

// What the files are made of, apart from the database and the window.
namespace rece {

// ---- request files ----
struct Solicitud {
    QDate fecha;
    QString tipo;        // voucher letter
    int pv = 0;
    int nro = 0;
    QString cuit;        // as stored ("20-12345678-9"), may be blank
    QString razonSocial;
    Moneda total, base, iva;  // signed
    bool automatica = false;
};
// The authority's two-digit code of a request letter ("01" for a letter outside the table).
QString CodigoTipo2(const QString& letra);
// The service month of a file: the calendar month before that of its first voucher.
QDate PrimerDiaServicio(const QDate& primeraFecha);
// One voucher's line, 290 characters.
QString LineaTipo1(const Solicitud& s, const QDate& primeraFecha);
// The closing line, 290 characters; the sums are signed, the line shows their absolute values.
QString LineaTipo2(const QDate& hoy, int cantidad, const QString& cuitEmpresa, Moneda total, Moneda base, Moneda iva);

// ---- reply file ----
struct Respuesta {
    QStringList cabecera;             // 13 fields
    QList<QStringList> detalles;      // 21 fields each
    QStringList cierre;               // 9 fields
    int cantidad = 0;                 // detail lines the header announces
};
// Cuts the reply into its lines (LF or CR LF) and fields. False, with the reason and the line
// in *error, when it does not hold the lines its header announces or a number is no number.
bool LeerRespuesta(const QByteArray& datos, Respuesta* r, QString* error);
// The name of the reply's semicolon copy, never the reply's own.
QString NombreCSV(const QString& rutaRespuesta);
// An amount field of the reply (cents) as the copy writes it: 1210, 123,45 (sep ",").
QString ImporteCSV(const QString& centavos, const QString& separador);
QString CSVCabecera(const QStringList& h);
QString CSVDetalle(const QStringList& d, const QString& separador);
QString CSVCierre(const QStringList& t, const QString& separador);
// The buyer's document as a request line writes it and the reply echoes it: the type (2) and
// number (11, zero-filled) the web service is sent for that stored CUIT, DNI or blank.
QString DocumentoSolicitud(const QString& cuitGuardado);

// ---- web export ----
// Blanks trimmed, quotes and apostrophes to the acute accent, commas to semicolons.
QString LimpiarC(const QString& s);
// LimpiarC, then every CR and LF to a blank.
QString LimpiarCL(const QString& s);
// The customers' e-mail column: the reports mailbox for an empty or short address.
QString EmailWeb(const QString& email, const QString& casillaInformes);
// The web user: the code with zeros to five digits; a longer code unchanged.
QString UsuarioWeb(qint64 codigo);
// A fresh password of six digits, 000001 to 999999, from the system's cryptographic source.
QString ClaveWeb();
// The general conversions of the export's plain columns.
QString ImporteGeneral(const Moneda& m, const QString& separador);
QString NumeroGeneral(double d, const QString& separador);
QString FechaGeneral(const QDateTime& d);
// The reports mailbox (setting SMTP/CasillaInformes).
QString CasillaInformes();
// One line of each web file, without its line end, from the current row of its query.
QString LineaCliente(const bd::Recordset& rs, const QString& separador, const QString& casillaInformes);
QString LineaFactura(const bd::Recordset& rs, const QString& separador);
QString LineaBaja(const bd::Recordset& rs);

} // namespace rece
