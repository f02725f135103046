/*
 * Mails a single PDF from a window whose address proposals, note writing and sending come from
 * what it inherits. Form_Activate fills the fields once, taking the attachment from the statement
 * grid's current row or from the receipt path left beforehand by EnviarRecibo. cmdEnvioMail_Click
 * then checks the address and the customer, sends, and records a note for the addresses that took
 * the mail. The window's Tag picks receipt or voucher mode, so it has to be set before the window
 * is shown.
 */
#include "statements/frmEnviarFact.h"
#include "customers/clsDetalle.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/grilla.h"
#include "reports/ExportoFacturaPDF.h"
#include <QLineEdit>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <limits>

QEL_VENTANA(frmEnviarFact);

namespace {

// Negative numbers are refused too, so a row with -1 as its number yields no file name.
std::optional<qint64> Entero(const QString& t)
{
    bool ok = false;
    const qint64 n = t.trimmed().toLongLong(&ok);
    if (!ok || n < 0) return std::nullopt;
    return n;
}

QDate LeerFecha(const QString& t)
{
    const QString s = t.trimmed();
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        // Just the first ten characters count, so a time after 03/05/2024 is ignored; that text
        // matches the first format and reads as 3 May.
        const QDate d = QDate::fromString(s.left(10), QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return QDate();
}

} // namespace

frmEnviarFact::frmEnviarFact()
{
    setObjectName("frmEnviarFact");
    setCaption("Enviar factura por mail");
}

QString frmEnviarFact::RutaFactura(const QDate& fecha, const QString& cpte, const QString& tipo, const QString& pv,
                                   const QString& nro, const QString& cliente)
{
    const auto p = Entero(pv);
    const auto n = Entero(nro);
    const auto c = Entero(cliente);
    // The upper bound is tested before the narrowing cast below, which could otherwise build a
    // name for a different point of sale.
    if (!fecha.isValid() || !p || !n || !c || *p > std::numeric_limits<int>::max()) return QString();
    return exporto_pdf::UbicarPdf(
        exporto_pdf::NombreArchivo(cpte.trimmed(), tipo.trimmed(), static_cast<int>(*p), *n, *c, fecha), fecha);
}

void frmEnviarFact::EnviarRecibo(const QString& ruta, ui::Formulario* abridor)
{
    ui::Formulario* f = ui::crearVentana("frmEnviarFact");
    if (!f) return;
    // Tag and path go in before MostrarVentana, since Form_Activate reads them once the modal
    // window is up.
    f->Tag = "RECIBO";
    if (auto* e = dynamic_cast<frmEnviarFact*>(f)) e->Resibo = ruta;
    f->setProperty("Resibo", ruta);
    ui::MostrarVentana(f, ui::Modo::Modal, abridor);
}

void frmEnviarFact::Form_Activate()
{
    // filled once per opening: coming back from a message box keeps what the user typed
    if (activada_) return;
    activada_ = true;
    vaciarCampos();
    proponerDirecciones();
    if (esRecibo()) {
        txtAdjunto->setText(!Resibo.isEmpty() ? Resibo : property("Resibo").toString());
    } else {
        ui::Formulario* cuenta = ui::Instancia("frmCuenta");
        ui::Grilla* g = cuenta ? cuenta->findChild<ui::Grilla*>("grdCC") : nullptr;
        if (g && g->Row() >= 0) {
            const QString ruta = RutaFactura(LeerFecha(g->texto("Fecha")), g->texto("Cpte."), g->texto("Tipo"),
                                             g->texto("PV"), g->texto("Nro."), TextoCodigoCuenta());
            if (ruta.isEmpty())
                ui::MsgBox("El comprobante de la fila no tiene un número, punto de venta o fecha válidos.",
                           ui::vbExclamation);
            txtAdjunto->setText(ruta);
        }
    }
    txtAsunto->setText(QString::fromUtf8("Envio de Recibo electrónico"));
    txtTextoMail->setPlainText("Adjuntamos el comprobante solicitado.");
}

void frmEnviarFact::cmdEnvioMail_Click()
{
    txtStatus->clear();
    if (txtMail->text().trimmed().isEmpty()) {
        ui::MsgBox("No tengo direccion de mail", ui::vbCritical);
        txtMail->setFocus();
        return;
    }
    const bool prueba = chkPrueba->isChecked();
    const auto cliente = CodigoCuenta();
    // A test mail writes no note and so needs no customer; this check is what lets the note below
    // dereference cliente.
    if (!prueba && !cliente) {
        ui::MsgBox("El código de cliente de la cuenta no es válido.", ui::vbExclamation);
        return;
    }
    // the note names the addresses that took the mail; the status box names those refused
    const QStringList tomaron = enviar();
    if (tomaron.isEmpty()) return; // the status box tells why; the fields stay for another try
    if (!prueba) {
        const QString para = tomaron.join(",");
        const QString texto = esRecibo() ? notas::ReciboEnviado(para) : notas::FacturaReenviada(para);
        anotar(*cliente, QDateTime(reloj::hoy(), QTime(0, 0)), texto);
    }
    vaciarCampos();
    if (esRecibo()) Unload();
}
