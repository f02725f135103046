#pragma once
// The mail run of the digital vouchers: every PDF that lies directly in the outbox
// (RutaAplicacion/Facturacion) goes to the customer its name carries, one mail per file, with
// a pause between mails. The run writes the send log EnvioFacturaDigital.txt, appends the
// customers without an address to ClientesSinMail.txt, notes each mail in the customer's
// history and deletes each mailed file. A mail that did not go out keeps its file for the
// next run.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace envio {

// What the window shows while the run goes on; any hook may be left empty.
struct AvanceEnvio {
    std::function<void(const QStringList&)> archivos;   // the outbox's PDF names (lstArchivos)
    std::function<void(int)> rango;                     // progress from 0 to this, at 0, made visible
    std::function<void(int)> valor;                     // files handled so far
    std::function<void(const QString&)> estado;         // the status label
    std::function<void(const QString&)> monitor;        // the mail session's whole status text
};

struct ResultadoEnvio {
    bool realizado = false;      // false: no file to send, or another run was going on
    int archivos = 0;            // PDFs found in the outbox
    int enviados = 0;
    int noEnviados = 0;          // no address, or the mail did not go out
    QStringList ilegibles;       // names that do not say a voucher and a customer; left in place
};

// The run (the Click of "Enviar Impresas por Mail"); in test mode every mail goes to the test
// mailbox, no history note is written and the files stay in the outbox. Only one run at a
// time: a second call while one is pausing between mails returns at once with realizado false.
ResultadoEnvio EnviarFacturasDigitales(bool prueba, const AvanceEnvio& avance = {});
bool EnvioEnCurso();

// ---- the pieces of the run ----

// What a voucher PDF's name carries: "FC_A_000300012345_0042201702.pdf".
struct NombreFactura {
    QString comprobante;     // FC, ND or NC
    QString clase;           // the fiscal class letter
    QString pv;              // four digits ("0000" when the name has only the number)
    QString numero;          // eight digits
    QString cliente;         // the customer's digits as written (at least four)
    int codigo = 0;          // the customer's code
};
// Nothing when the name does not split into those parts. The customer is every digit between
// the third "_" and the six digits of the month, so codes above 9999 read back whole.
std::optional<NombreFactura> LeerNombre(const QString& archivo);

// The recipients of a voucher mail: the invoice addresses, all of them, separated by commas;
// when there are none, the first general address. Accented vowels become plain ones and
// apostrophes go in the mailbox part; the domain stays as typed. Empty when the customer has
// no usable address.
QString Destinatarios(const QString& emailFac, const QString& email);

QString Asunto();
QString Cuerpo(const QString& nombreCliente, const NombreFactura& f);

// Where the run looks and writes.
QString Bandeja();
QString ArchivoLog();          // EnvioFacturaDigital.txt in the outbox
QString ArchivoSinMail();      // ClientesSinMail.txt in the outbox

} // namespace envio
