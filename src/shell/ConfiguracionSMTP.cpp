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
    sesion.Seguridad = Seguridad;
}

namespace ConfiguracionSMTP {

QString CasillaCobranzas() { return config::texto("SMTP/CasillaCobranzas"); }
QString CasillaPrueba() { return config::texto("SMTP/CasillaPrueba"); }
QString CasillaInformes() { return config::texto("SMTP/CasillaInformes"); }
QString PaginaWebClientes() { return config::texto("Empresa/PaginaWebClientes"); }
int PausaFacturaDigital() { return config::entero("SMTP/PausaFacturaDigital", 45000); }

namespace {
// The public provider with one of its mailboxes as account and sender.
PerfilSMTP perfilPublico(const QString& casilla, const QString& clave)
{
    PerfilSMTP p;
    p.Servidor = config::texto("SMTP/ServidorPublico");
    p.Cuenta = casilla;
    p.Clave = clave;
    p.Remitente = casilla;
    p.Seguridad = config::texto("SMTP/SeguridadPublico").trimmed().toLower();
    return p;
}
} // namespace

PerfilSMTP ProveedorPublico() { return perfilPublico(CasillaCobranzas(), config::texto("SMTP/ClaveCobranzas")); }

PerfilSMTP ProveedorPublicoNoReply()
{
    return perfilPublico(config::texto("SMTP/CasillaNoReply"), config::texto("SMTP/ClaveNoReply"));
}

PerfilSMTP ProveedorHosting()
{
    PerfilSMTP p;
    p.Servidor = config::texto("SMTP/ServidorHosting");
    p.Cuenta = config::texto("SMTP/CasillaExterna");
    p.Clave = config::texto("SMTP/ClaveExterna");
    p.Remitente = CasillaCobranzas();
    p.ResponderA = p.Remitente;
    p.Seguridad = config::texto("SMTP/SeguridadHosting").trimmed().toLower();
    // a port of the security's own unless the settings name one
    p.Puerto = config::entero("SMTP/PuertoHosting", p.Seguridad == "starttls" ? 587 : p.Seguridad == "ninguna" ? 25 : 465);
    return p;
}

} // namespace ConfiguracionSMTP
