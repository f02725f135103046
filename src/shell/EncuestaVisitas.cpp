#include "shell/EncuestaVisitas.h"
#include "platform/config.h"
#include "platform/net/smtp.h"
#include "platform/ui/formulario.h"
#include "shell/ConfiguracionSMTP.h"
#include "shell/Todo.h"
#include <QPlainTextEdit>

namespace encuesta {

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

QString EnviarEncuesta(const QString& destinatarios, const QString& texto, QPlainTextEdit* estado)
{
    OSSMTP oSMTP;
    if (estado)
        oSMTP.alMonitor(estado, [estado](const QString& linea) { estado->moveCursor(QTextCursor::End); estado->insertPlainText(linea); });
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
    return oSMTP.Status();
}

} // namespace encuesta
