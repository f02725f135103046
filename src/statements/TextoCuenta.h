#pragma once
// The account statement as fixed-pitch text: opening balance, one line per movement, closing
// balance, the payment instructions of the customer's account and company, and the signature.
// Lines end in CR LF. The statement window builds it from its grid; the bulk statement mailing
// builds its own texts with the same pieces.
//
// Settings it reads (the settings file):
//   [EstadoCuenta] PaginaPagos (the customers' page where they report their payments),
//     RedPagoElectronico (web address of the electronic payment network), FaxOficina
//   [SMTP] CasillaCobranzas; [ParametrosEmpresa] PrefijoBanelco
//   [CuentaBancaria<company>] Banco, Titular, Cuenta, CBU, CUIT (companies 7, 8 and 6 use the
//     account of 2, 3 and 4)
//   [CuentaBancariaNegro] Banco, Titular, Sucursal, Cuenta, CBU, CUIT, DNI
#include "platform/moneda.h"
#include <QDate>
#include <QString>
#include <vector>

// One row of the statement as the window's grid holds it.
struct MovimientoCuenta {
    QString Fecha;     // dd/MM/yyyy
    QString Cpte;      // "FC", "ND", "NC", "Recibo", "R.Pend"
    QString Tipo;      // class letter of a voucher; empty on receipts
    QString Nro;
    Moneda Debe;
    Moneda Haber;
    Moneda Saldo;
    QString FPago;     // dd/MM/yyyy or empty
    QString Forma;
};

struct EstadoCuenta {
    int Cliente = 0;
    bool Negro = false;     // the customer belongs to the non-fiscal account
    int Empresa = 0;        // the customer's invoicing company
    QDate Desde, Hasta;
    Moneda SaldoAnterior;   // at the day before Desde
    Moneda SaldoFinal;      // at Hasta
    std::vector<MovimientoCuenta> Movimientos;
};

namespace textocuenta {

inline const QString CRLF = QStringLiteral("\r\n");

// "$ 1.234,56" ("-$ 1.234,56"), right-aligned in 13 characters; "$1.234.567,89" where the
// blank would not fit, and a longer amount widens its field rather than lose a digit.
QString Importe(const Moneda& m);
// "dd/MM/yyyy"
QString Fecha(const QDate& d);

// A pending receipt's payment form, from the instrument kind it holds, and its payment date:
// blank while it carries the placeholder of one not paid yet (not after 1 January 2000).
QString FormaPendiente(int tipoValor);
QString FechaPagoPendiente(const QDate& d);

// The notice line about reporting payments on the customers' page, and its blank line.
QString Aviso();
// The opening balance line, the rules and the column heading.
QString Encabezado(const QDate& desde, const Moneda& saldoAnterior);
// One movement's line, CR LF included.
QString Linea(const MovimientoCuenta& m);
// The blank line and the closing balance line "... (S.E.U.O.)" with its blank line.
QString Cierre(const QDate& hasta, const Moneda& saldoFinal);
// The payment block of a customer: the non-fiscal block, that of its company, or nothing
// (company 5 and companies outside 1-10).
QString BloquePago(bool negro, int empresa, int cliente);
// The non-fiscal block of the bulk dunning mail: "Alternativas para el pago de su factura:",
// the media, the account and the discount conditions, asking for the receipt by fax only.
QString BloqueNegroDeuda(int cliente);
// "Si hubiera pagos ..." and the signature.
QString Firma();

// The whole statement text.
QString Armar(const EstadoCuenta& e);

// The per-user statement file in the program's folder: "cc" + the user's name + ".txt", the
// name reduced to letters, digits, "-", "_" and "." so that it names a file of that folder
// and nothing else.
QString ArchivoEstadoCuenta(const QString& usuario);
// Writes the text (Windows-1252) followed by CR LF; false when the file cannot be written.
bool GuardarArchivo(const QString& ruta, const QString& texto);

} // namespace textocuenta
