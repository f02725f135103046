#include "shell/ConfiguracionSMTP.h"
#include "platform/config.h"
#include "platform/net/smtp.h"

void PerfilSMTP::aplicar(OSSMTP& sesion) const
{
    sesion.SMTPServer = Servidor;
    sesion.AuthenticationType = Autenticacion;
    sesion.Username = Cuenta;
    sesion.Password = Clave;
    sesion.POPServer = QString();
    sesion.MailFrom = Remitente;
    sesion.ReplyTo = ResponderA;
    sesion.UseSSL = SSL;
    sesion.Port = Puerto;
}

namespace ConfiguracionSMTP {

QString CasillaCobranzas() { return config::texto("SMTP/CasillaCobranzas"); }

PerfilSMTP ProveedorPublico()
{
    PerfilSMTP p;
    p.Servidor = config::texto("SMTP/ServidorPublico");
    p.Cuenta = CasillaCobranzas();
    p.Clave = config::texto("SMTP/ClaveCobranzas");
    p.Remitente = p.Cuenta;
    return p;
}

PerfilSMTP ProveedorPublicoNoReply()
{
    PerfilSMTP p;
    p.Servidor = config::texto("SMTP/ServidorPublico");
    p.Cuenta = config::texto("SMTP/CasillaNoReply");
    p.Clave = config::texto("SMTP/ClaveNoReply");
    p.Remitente = p.Cuenta;
    return p;
}

PerfilSMTP ProveedorHosting()
{
    PerfilSMTP p;
    p.Servidor = config::texto("SMTP/ServidorHosting");
    p.Cuenta = config::texto("SMTP/CasillaExterna");
    p.Clave = config::texto("SMTP/ClaveExterna");
    p.Remitente = CasillaCobranzas();
    p.ResponderA = p.Remitente;
    p.Puerto = config::entero("SMTP/PuertoHosting", 465);
    return p;
}

} // namespace ConfiguracionSMTP
