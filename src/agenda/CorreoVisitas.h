#pragma once
// The mails of the visits: a notice of a visit and a visitor's schedule, sent to the visitor
// with a copy to the office's mailbox, through the public provider's profile.
#include <QString>

class OSSMTP;
class clsClientes;

namespace correovisitas {

// The office mailbox that receives a copy of every visit mail (setting Visitas/CopiaMailVisitas).
QString CopiaMailVisitas();
// The users who visit customers (setting Visitas/Visitantes, "20,24" by default) as the
// condition of clsUsuario::getUsuarios.
QString CondicionVisitantes();
// The visitor a new visit starts on, and the one the window starts on at its first activation.
int VisitanteNuevaVisita();
int VisitanteInicial();

// The lines of a customer's block: the opening, the customer's name and when, then address,
// locality, telephone and postal code; the observation line is the caller's.
QString LineasCliente(const QString& apertura, const clsClientes& cli, const QString& fecha, const QString& hora);

// Sends the mail to the visitor's address (mailVisitante, as clsUsuario::traigoMail gives
// it). An unusable address is refused before anything is sent, with the message "El visitante
// no tiene dirección de mail". True only when the server accepted the mail; its failures reach
// the session's events.
bool Enviar(OSSMTP& oSMTP, const QString& mailVisitante, const QString& asunto, const QString& texto);

} // namespace correovisitas
