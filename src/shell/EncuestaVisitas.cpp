#include "shell/EncuestaVisitas.h"
#include "platform/config.h"
#include "platform/net/smtp.h"
#include "platform/ui/formulario.h"
#include "shell/ConfiguracionSMTP.h"
#include "shell/Todo.h"
#include <QPlainTextEdit>

namespace encuesta {

namespace {
// The number of a survey not tried: the customer's mail names no address (the session's own
// "no recipients" number).
constexpr int kSinDireccion = 1004;
} // namespace

QString Asunto() { return "Qel Rudodove - control de calidad de visitas de capacitación"; }

QString TextoEncuesta(const QDate& fecha, const QString& hora)
{
    const QString nl = "\r\n";
    QString t;
    t += "El día " + fecha.toString(FormatoFechaCorta()) + " a las " + hora + " horas usted tenia registrada una visita de ("
        + config::texto("Visitas/Capacitadores") + " ) para capacitación de su sistema de administración de cartera de Seguros"
        + nl + nl;
    t += "Con el fín de mejorar nuestros procesos, lo molestamos con una breve consulta para que nos cuente como fue la atención dispensada." + nl + nl;
    t += "      1) Llego nuestra persona en el horario establecido?" + nl + nl;
    t += "      2) le otorgó el tiempo necesario para resolver todas sus dudas?" + nl + nl;
    t += "      3) Resolvió todas sus consultas sobre el sistema satisfactoriamente?" + nl + nl;
    t += "      4) Quedaron temas pendientes para resolver en su próxima visita o en nuestro soporte telefónico?" + nl + nl;
    t += "      5) Como calificaría del 1 al 10 el trato recibido en dicha capacitación?" + nl + nl;
    t += "      6) Algún comentario adicional sobre nuestro servicio de atención al cliente que quiera agregar?" + nl + nl + nl;
    t += "Estamos muy agradecidos por su tiempo." + nl + "Desde ya, muchas gracias." + nl + "saludos, Qel Rudodove." + nl;
    t += QString(37, '_') + nl;
    t += config::texto("Empresa/LineaFirma") + nl;
    return t;
}

Envio EnviarEncuesta(const QString& destinatarios, const QString& texto, QPlainTextEdit* estado)
{
    const auto anotar = [estado](const QString& linea) {
        if (!estado) return;
        estado->moveCursor(QTextCursor::End);
        estado->insertPlainText(linea);
    };
    // blanks and separators alone name nobody: the office's blind copy alone is no survey
    if (smtp::lista(destinatarios).isEmpty()) {
        const QString e = QStringLiteral("El mail del cliente no tiene ninguna dirección");
        anotar(OSSMTP::LineaError(kSinDireccion, e));
        return {"Error " + QString::number(kSinDireccion) + ": " + e, true};
    }
    OSSMTP oSMTP;
    oSMTP.alMonitor(&oSMTP, anotar);
    ConfiguracionSMTP::ProveedorHosting().aplicar(oSMTP);
    oSMTP.BCC = config::texto("Visitas/CopiaOculta");
    oSMTP.CC = "";
    oSMTP.MessageSubject = Asunto();
    oSMTP.MessageText = texto;
    oSMTP.SendTo = destinatarios;
    // the survey is the customer's: the office's blind copy alone is none, and the visit stays
    // to be surveyed at the next login
    oSMTP.Necesarios = destinatarios;
    ui::DoEvents();
    oSMTP.SendEmail();
    return {oSMTP.Status(), oSMTP.Status().startsWith("Error") && oSMTP.FalloPorDestinatario()};
}

} // namespace encuesta
