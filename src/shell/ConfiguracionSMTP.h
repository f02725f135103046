#pragma once
// The mail server profiles every mailing window hands to its SMTP session. Hosts, mailboxes
// and passwords are settings ([SMTP] in the settings file), never values in the code:
//   ServidorPublico, CasillaCobranzas, ClaveCobranzas, CasillaNoReply, ClaveNoReply
//   ServidorHosting, CasillaExterna, ClaveExterna, PuertoHosting (unless set: 465; 587 with
//     STARTTLS, 25 in clear)
//   SeguridadPublico, SeguridadHosting: "tls", "starttls" or "ninguna" (this machine only);
//     empty: the session's rule by SSL and port
//   CasillaPrueba, CasillaInformes, PausaFacturaDigital (milliseconds, 45000 unless set)
// and [Empresa] PaginaWebClientes.
#include <QString>

class OSSMTP;

struct PerfilSMTP {
    QString Servidor;
    int Autenticacion = 2;
    QString Cuenta;
    QString Clave;
    QString Remitente;
    QString ResponderA;      // empty: the mail carries no reply-to
    bool SSL = true;
    int Puerto = 0;          // 0: the session's default
    QString Seguridad;       // "tls", "starttls", "ninguna"; empty: by SSL and port

    // Server, mode, account, password, an empty POP server, sender, reply-to, SSL, port and
    // security.
    void aplicar(OSSMTP& sesion) const;
};

namespace ConfiguracionSMTP {

// The public mail provider: the collections mailbox as account and sender, SSL, no port.
PerfilSMTP ProveedorPublico();
// The same provider with the no-reply mailbox (update mailings).
PerfilSMTP ProveedorPublicoNoReply();
// The hosting provider: the external mailbox as account, the collections mailbox as sender
// and reply-to, SSL, port 465.
PerfilSMTP ProveedorHosting();

// The collections mailbox.
QString CasillaCobranzas();
// The mailbox that receives every mail of a run in test mode.
QString CasillaPrueba();
// The reports mailbox, which receives the test mails of the statement and voucher windows.
QString CasillaInformes();
// The customers' web page named in the voucher mails.
QString PaginaWebClientes();
// The pause after each voucher mail, in milliseconds: the hosting provider takes 80 an hour.
int PausaFacturaDigital();

} // namespace ConfiguracionSMTP
