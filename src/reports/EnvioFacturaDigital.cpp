/*
 * Mails the PDFs of the outbox folder one by one and records the outcome of each.
 * EnviarFacturasDigitales lists the folder, checks the mail settings, then for each file reads the
 * customer code out of its name with LeerNombre, looks the customer up, picks the address with
 * Destinatarios and sends over one shared mail session. What the session reports is gathered into
 * a text that goes to the window and then to the log. A file is deleted only after an address
 * accepted its mail, so the folder itself is the queue of what remains to be sent.
 */
#include "reports/EnvioFacturaDigital.h"
#include "customers/clsClientes.h"
#include "customers/clsDetalle.h"
#include "platform/net/codificacion.h"
#include "platform/net/smtp.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "shell/ConfiguracionSMTP.h"
#include "shell/Todo.h"
#include "shell/globales.h"
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

namespace envio {

namespace {

// Shared by the whole program. It is needed because the pauses and status updates run the event
// loop, where the user can start the run again before the first has returned.
bool enCurso = false;

QString Ahora() { return reloj::ahora().toString(FormatoFechaCorta() + " HH:mm:ss"); }

// The pause between mails runs the event loop, so the window repaints and answers meanwhile.
void Pausa(int ms)
{
    // The timer quits this local loop, so the call returns only when the time is up. A negative
    // pause counts as zero.
    QEventLoop lazo;
    QTimer::singleShot(std::max(ms, 0), &lazo, &QEventLoop::quit);
    lazo.exec();
}

// The listing of the outbox: the PDFs that lie directly in it, in name order.
QStringList LeoCarpeta(const QString& carpeta)
{
    QStringList lista;
    QFileInfo info(carpeta);
    // A missing or unreadable folder is reported here and comes back as an empty list, which the
    // caller treats like a folder without files.
    if (!info.isDir() || !info.isReadable()) {
        const int numero = info.exists() ? 75 : 76;
        const QString descripcion = info.exists() ? "No se puede leer la carpeta " + QDir::toNativeSeparators(carpeta)
                                                  : "No se encuentra la carpeta " + QDir::toNativeSeparators(carpeta);
        ui::MsgBox("Error Mostrando archvios para envios\n" + QString::number(numero) + " / " + descripcion, ui::vbCritical);
        return lista;
    }
    // Hidden files are listed too, and the extension is compared in capitals, so "x.pdf" and
    // "x.PDF" both count.
    const QStringList nombres = QDir(carpeta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& n : nombres)
        if (n.right(4).toUpper() == ".PDF") lista.append(n);
    return lista;
}

void AgregarLog(const QString& texto) { codif::escribirTexto(ArchivoLog(), texto, true); }

// Wraps the caller's hooks so that an empty one is skipped; calling an empty std::function would
// throw. It keeps a reference, so the AvanceEnvio must outlive it. Only estado also processes
// pending events.
struct Avisos {
    const AvanceEnvio& a;
    void estado(const QString& t) const { if (a.estado) a.estado(t); ui::DoEvents(); }
    void monitor(const QString& t) const { if (a.monitor) a.monitor(t); }
    void valor(int v) const { if (a.valor) a.valor(v); }
};

} // namespace

QString Bandeja() { return QDir(RutaAplicacion).filePath("Facturacion"); }
QString ArchivoLog() { return QDir(Bandeja()).filePath("EnvioFacturaDigital.txt"); }
QString ArchivoSinMail() { return QDir(Bandeja()).filePath("ClientesSinMail.txt"); }

std::optional<NombreFactura> LeerNombre(const QString& archivo)
{
    // The customer group takes as many digits as it can and gives back exactly six for the month.
    // "FC_A_000300012345_0042201702.pdf" splits into point of sale 0003, number 00012345, customer
    // 0042 and month 201702. With only eight digits in the third part, the optional point of sale
    // stays empty.
    static const QRegularExpression forma(
        QStringLiteral("^([^_]+)_([^_]+)_(\\d{4})?(\\d{8})_(\\d{4,})(\\d{6})\\.pdf$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = forma.match(archivo);
    if (!m.hasMatch()) return std::nullopt;
    NombreFactura f;
    f.comprobante = m.captured(1);
    f.clase = m.captured(2);
    // An absent group is captured as an empty text, which the padding turns into "0000".
    f.pv = m.captured(3).rightJustified(4, '0');
    f.numero = m.captured(4);
    f.cliente = m.captured(5);
    bool ok = false;
    f.codigo = f.cliente.toInt(&ok);
    // Refuses a customer of all zeros and one too large for an int, so the lookup gets a positive
    // code.
    if (!ok || f.codigo <= 0) return std::nullopt;
    return f;
}

QString Destinatarios(const QString& emailFac, const QString& email)
{
    // Semicolons become commas first, so the invoice addresses go on as one comma-separated list.
    const QString factura = smtp::limpiarCasillas(QString(emailFac).replace(';', ','));
    if (!factura.trimmed().isEmpty()) return factura;
    // The general addresses may be separated by either sign; only the first is used, even when it
    // turns out blank, and the caller checks for that.
    const QStringList generales = smtp::limpiarCasillas(email).split(QRegularExpression("[,;]"));
    return generales.isEmpty() ? QString() : generales.first().trimmed();
}

QString Asunto() { return QStringLiteral("AVISO: Factura Electronica emitida"); }

QString Cuerpo(const QString& nombreCliente, const NombreFactura& f)
{
    // LeerNombre accepts any prefix without an underscore, so whatever is not NC or ND is
    // announced as an invoice.
    const QString comprobante = f.comprobante == "NC" ? "N/C " : f.comprobante == "ND" ? "N/D " : "Fac ";
    const QStringList lineas = {
        "At. " + nombreCliente,
        "",
        "Estimado Productor/a:",
        "     Nos ponemos en contacto en esta oportunidad para adjuntar un nuevo comprobante.",
        "",
        comprobante + f.clase + " Nro.: " + f.pv + "-" + f.numero,
        "",
        QStringLiteral("     A partir de febrero 2017, Ud podrá obtener sus facturas e informar sus pagos"),
        "directamente desde la pagina " + ConfiguracionSMTP::PaginaWebClientes(),
        "",
        "     Para su primer ingreso lo unico que necesita es ingresar con su codigo de cliente",
        "y como clave su nro de CUIT (sin guiones).",
        "",
        QStringLiteral("     No olvide descargar la última actualizacion desde nuestra página."),
        "",
        "Saludos",
        "El equipo de Qel Rudodove.",
    };
    return lineas.join("\r\n") + "\r\n";
}

bool EnvioEnCurso() { return enCurso; }

ResultadoEnvio EnviarFacturasDigitales(bool prueba, const AvanceEnvio& avance)
{
    ResultadoEnvio r;
    if (enCurso) return r;
    enCurso = true;
    // Its destructor lowers the flag on every way out, early returns and exceptions included. It
    // is declared after the nested-call check, so a refused call cannot lower the flag of the run
    // in progress.
    struct Fin { ~Fin() { enCurso = false; } } fin;
    const Avisos aviso{avance};

    aviso.estado("Preparando envio de mails");
    const QString carpeta = Bandeja();
    PunteroEspera();
    const QStringList archivos = LeoCarpeta(carpeta);
    PunteroNormal();
    if (avance.archivos) avance.archivos(archivos);
    if (archivos.isEmpty()) {
        ui::MsgBox("No hay archivos para enviar", ui::vbInformation);
        return r;
    }
    // without a server or a test mailbox every mail would fail, one pause after another
    const QString falta = ConfiguracionSMTP::ProveedorHosting().Servidor.trimmed().isEmpty()
                              ? QStringLiteral("el servidor de correo (SMTP/ServidorHosting)")
                          : prueba && ConfiguracionSMTP::CasillaPrueba().trimmed().isEmpty()
                              ? QStringLiteral("la casilla de prueba (SMTP/CasillaPrueba)")
                              : QString();
    if (!falta.isEmpty()) {
        ui::MsgBox("No se pueden enviar las facturas: falta configurar " + falta + ".", ui::vbExclamation);
        return r;
    }
    // Set only once there are files and the settings are complete; a run stopped by either check
    // returns with realizado false and its counts at zero.
    r.realizado = true;
    r.archivos = int(archivos.size());
    aviso.estado("Se encontraron " + QString::number(r.archivos) + " facturas");
    if (avance.rango) avance.rango(r.archivos);

    // Written after the checks, so a run that is turned down leaves the log untouched.
    codif::escribirTexto(ArchivoLog(), QString(50, ':') + "\r\n" + Ahora() + ": Envio de facturas por mail\r\n");
    PunteroEspera();

    // one session for the run; each mail is given its own attachment list, never added to
    QObject contexto;
    OSSMTP oSMTP;
    QString monitor;
    // Each line is added to monitor and the whole text is shown again. The lambda holds references
    // to locals of this function, so the session must not be used beyond it.
    oSMTP.alMonitor(&contexto, [&](const QString& linea) { monitor += linea; aviso.monitor(monitor); });
    clsClientes cliente;
    const int pausa = ConfiguracionSMTP::PausaFacturaDigital();

    int hechos = 0;
    for (const QString& archivo : archivos) {
        // Counted before the outcome is known, so the progress reaches the full range even when
        // files are skipped.
        ++hechos;
        const QString adjunto = QDir(carpeta).filePath(archivo);
        const auto nombre = LeerNombre(archivo);
        if (!nombre) {
            // reported once at the end of the run and left where it is
            r.ilegibles.append(archivo);
            AgregarLog(Ahora() + ": Archivo: " + archivo + "\r\n"
                       + "Error: el nombre no dice el comprobante y el cliente; el archivo queda en la carpeta\r\n\r\n");
        } else if (cliente.getClientes("Cli_Cod = " + QString::number(nombre->codigo), "")) {
            const QString destinatario = Destinatarios(cliente.EmailFac, cliente.Email);
            if (destinatario.trimmed().isEmpty()) {
                // No mail is tried here, so there is no pause and the entry goes to the separate
                // list instead of the log.
                codif::escribirTexto(ArchivoSinMail(), Ahora() + " Archivo: " + QDir::toNativeSeparators(adjunto)
                                     + " Cliente: " + QString::number(cliente.Cod) + "\r\n", true);
                ++r.noEnviados;
            } else {
                // Emptied for each mail, so a log entry carries the session text of its own mail
                // alone.
                monitor.clear();
                aviso.monitor(monitor);
                ConfiguracionSMTP::ProveedorHosting().aplicar(oSMTP);
                // The session object is reused, so copies, attachment, subject, text and recipient
                // are all set again; anything left over from the previous mail would reach another
                // customer.
                oSMTP.CC = QString();
                oSMTP.BCC = QString();
                oSMTP.Attachments = QStringList{adjunto};
                oSMTP.MessageSubject = Asunto();
                oSMTP.MessageText = Cuerpo(cliente.Nombre, *nombre);
                // A test changes only the recipient; the text and attachment are those of the real
                // customer.
                oSMTP.SendTo = prueba ? ConfiguracionSMTP::CasillaPrueba() : destinatario;
                oSMTP.SendEmail();
                // sent when one of the customer's addresses took it; the note names those alone
                const QStringList tomaron = oSMTP.AceptadosDe(oSMTP.SendTo);
                const bool salio = !tomaron.isEmpty();
                // Filled only when the delete fails. The mail still counts as sent and the
                // customer still gets the note, while the log warns about the file left behind.
                QString borrado;
                if (salio) {
                    ++r.enviados;
                    // a test run leaves the outbox as it found it, for the real run to send
                    if (!prueba && !QFile::remove(adjunto))
                        borrado = "No se pudo borrar " + QDir::toNativeSeparators(adjunto)
                                  + " después de enviarlo: el próximo envío lo mandaría otra vez\r\n";
                } else {
                    ++r.noEnviados;
                }
                // Waits after failed mails too. The log entry comes afterwards, so its time is
                // that of the end of the pause.
                Pausa(pausa);
                AgregarLog(Ahora() + ": Cliente: " + nombre->cliente + " Factura: " + nombre->clase + " Nro.: " + nombre->pv
                           + "-" + nombre->numero + "\r\n" + monitor + borrado + "\r\n");
                if (salio && !prueba) {
                    clsDetalle nota;
                    nota.Cliente = cliente.Cod;
                    nota.Fecha = reloj::ahora();
                    nota.UserAlta = IdUsuario;
                    nota.Detalle = notas::FacturaEnviada(tomaron.join(","));
                    nota.addDetalle();
                }
            }
        }
        // Unreadable names are in the total but in neither count: three files, one sent, one
        // without an address and one unreadable, show 3, 1 and 1.
        aviso.estado("Total: " + QString::number(r.archivos) + " :: Enviados: " + QString::number(r.enviados)
                     + " :: NO Enviados: " + QString::number(r.noEnviados));
        aviso.valor(hechos);
    }

    // The normal pointer comes back before the closing messages, which wait for the user.
    PunteroNormal();
    AgregarLog(Ahora() + ": Fin de Envio de facturas por mail\r\n" + QString(50, ':') + "\r\n");
    if (!r.ilegibles.isEmpty())
        ui::MsgBox("Estos archivos no tienen el nombre de una factura digital y quedan en la carpeta sin enviar:\n"
                   + r.ilegibles.join("\n"), ui::vbExclamation);
    ui::MsgBox("Proceso finalizado!!!", ui::vbInformation);
    return r;
}

} // namespace envio
