/*
 * Builds the texts and user filter for visit mails and sends them through an OSSMTP object the
 * caller supplies. Enviar checks the address, applies the public provider's profile, fills in the
 * message and judges success by which of the visitor's addresses were accepted.
 */
#include "agenda/CorreoVisitas.h"
#include "customers/clsClientes.h"
#include "platform/config.h"
#include "platform/net/smtp.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "shell/ConfiguracionSMTP.h"
#include "shell/Todo.h"

namespace correovisitas {

QString CopiaMailVisitas() { return config::texto("Visitas/CopiaMailVisitas"); }

// Entries that are not whole numbers are dropped: "20,x,24" gives (User_Id = 20 or User_Id = 24).
// The parentheses keep the or together if the condition is combined with others.
QString CondicionVisitantes()
{
    QStringList partes;
    for (const QString& s : config::texto("Visitas/Visitantes", "20,24").split(',', Qt::SkipEmptyParts))
        if (const auto n = EnteroDeTexto(s)) partes << "User_Id = " + QString::number(*n);
    // no usable setting lists nobody rather than everybody
    if (partes.isEmpty()) partes << "1 = 0";
    return "(" + partes.join(" or ") + ")";
}

int VisitanteNuevaVisita() { return config::entero("Visitas/VisitanteDefecto", 20); }
int VisitanteInicial() { return config::entero("Visitas/VisitanteInicial", 7); }

// apertura is joined straight to the name, so it must bring its own trailing space. The block ends
// in a line break, ready for the caller's next line.
QString LineasCliente(const QString& apertura, const clsClientes& cli, const QString& fecha, const QString& hora)
{
    const QString nl = "\r\n";
    return apertura + cli.Nombre + "  para la fecha " + fecha + "  para la hora " + hora + nl + "Domicilio: " + cli.Domicilio + nl
        + "Localidad: " + cli.Localidad + nl + "telefono : " + cli.Tel + nl + "C.P.A.   : " + cli.CPA + nl;
}

bool Enviar(OSSMTP& oSMTP, const QString& mailVisitante, const QString& asunto, const QString& texto)
{
    // Only the first address of the list is checked here.
    if (mailVisitante == "No encuentro" || smtp::lista(mailVisitante).isEmpty()
        || smtp::direccion(smtp::lista(mailVisitante).first()).isEmpty()) {
        ui::MsgBox("El visitante no tiene dirección de mail", ui::vbExclamation);
        return false;
    }
    ConfiguracionSMTP::ProveedorPublico().aplicar(oSMTP);
    oSMTP.CC = CopiaMailVisitas();
    oSMTP.SendTo = mailVisitante;
    oSMTP.MessageSubject = asunto;
    oSMTP.MessageText = texto;
    oSMTP.UseSSL = true;
    // the notice is the visitor's: one of the visitor's mailboxes taking it is enough, whatever
    // the office's copy did, and the office's copy alone is no notice
    oSMTP.Necesarios = mailVisitante;
    ui::DoEvents();
    oSMTP.SendEmail();
    return !oSMTP.AceptadosDe(mailVisitante).isEmpty();
}

} // namespace correovisitas
