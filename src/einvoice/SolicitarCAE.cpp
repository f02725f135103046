#include "einvoice/SolicitarCAE.h"
#include "einvoice/AutorizacionComun.h"
#include "einvoice/ControlarExcepcion.h"
#include "einvoice/SolicitudCAE.h"
#include "platform/afip/ajustes.h"
#include "platform/afip/wsaa.h"
#include "platform/afip/wsfev1.h"
#include "platform/config.h"
#include "platform/db/sqltexto.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "sales/TipoComprobante.h"
#include "sales/clsVentas.h"
#include "shell/clsEmpresa.h"
#include "shell/globales.h"
#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QThread>
#include <QUrl>
#include <QTextStream>
#include <cmath>

namespace autorizacion {

namespace {

const QString kDetenido = QStringLiteral("*7");
const QString kNoGrabado = QStringLiteral("*8");
const QString kNoEnviado = QStringLiteral("*9");

bool detenerSolicitud(const QString& mensaje)
{
    ui::MsgBox(mensaje, ui::vbExclamation);
    return false;
}

// Nothing went to the service: the voucher waits without its CAE for the reason given, and
// nothing is to be looked for in the service. The reason goes back after the code, on a line
// of its own, for the window to say it all in one box.
QString noEnviado(const QString& texto) { return kNoEnviado + QStringLiteral("\r\n") + texto; }

QString noEnviado(int id, const QString& motivo)
{
    return noEnviado(QStringLiteral("El comprobante (ID Factura: %1) no se envió a la AFIP y queda esperando su CAE: ").arg(id)
                     + motivo);
}

// A service that could not be reached (or refused the login) before anything of the voucher
// went out: logged as any service failure, and said as a voucher not sent.
template <class Servicio>
QString sinServicio(int id, const Servicio& s, const QString& cual, const QString& url)
{
    AnotarExcepcion(s);
    // the client's text is already Spanish, the library's words on a line after it
    return noEnviado(id, QStringLiteral("no se pudo conectar con el servicio %1 (%2). %3").arg(cual, QUrl(url).host(), s.Excepcion));
}

QString ejecutar(int id)
{
    // 1. the error log of earlier calls
    if (QFile::exists(comun::RutaLog())
        && ui::MsgBox("Elimina el registro de errores?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbYes)
        QFile::remove(comun::RutaLog());

    // 2. the voucher
    comun::Comprobante c;
    if (!c.Cargar(id)) return QStringLiteral("*1");
    if (!c.v.CAE.trimmed().isEmpty()) return c.v.CAE.trimmed();   // already authorised: never twice

    // 3. the company and what storing the CAE will need
    clsEmpresa empresa;
    if (!empresa.getEmpresa("Emp_Id = " + QString::number(c.v.Empresa), ""))
        return noEnviado(id, QStringLiteral("No encuentro la empresa %1 del comprobante").arg(c.v.Empresa));
    const comun::Empresa emp = comun::AjustesEmpresa(c.v.Empresa);
    if (!emp.trabaja()) return QStringLiteral("*2");
    QString motivoCuit;
    const QString cuit = comun::CuitEmpresa(empresa.CUIT, &motivoCuit);
    if (cuit.isEmpty()) return noEnviado(id, motivoCuit);

    // 4. certificate and key
    // a company not yet set up is no failure of the service: one line, nothing in the
    // exception log, and the voucher waits for its CAE
    const bool sinCertificado = emp.certificado.isEmpty() || !QFile::exists(emp.rutaCertificado());
    if (sinCertificado || emp.clave.isEmpty() || !QFile::exists(emp.rutaClave())) {
        return noEnviado(QStringLiteral("No encuentro %1 de la empresa %2: el comprobante no se envió a la AFIP y queda "
                                        "esperando su CAE; indique Certificado y Clave (archivos de la carpeta %3) en el "
                                        "grupo [AFIP/Empresa%2] de qel.ini.")
                             .arg(sinCertificado ? "Certificado" : "Clave")
                             .arg(c.v.Empresa)
                             .arg(QDir::toNativeSeparators(emp.rutaCarpeta())));
    }

    // 5. what is sent, checked before asking anything
    QString codigo;
    const QString motivo = c.Preparar(emp, true, &codigo);
    if (codigo == "*6") return codigo;
    if (!motivo.isEmpty()) return noEnviado(id, motivo);

    // 6. login
    afip::WSAA wsaa;
    wsaa.InstallDir = RutaAplicacion;
    const QString urlWsaa = afip::UrlWsaa(afip::Ambiente::Produccion);
    wsaa.Autenticar("wsfe", emp.rutaCertificado(), emp.rutaClave(), urlWsaa);
    if (!wsaa.Excepcion.isEmpty()) return sinServicio(id, wsaa, QStringLiteral("de autenticación"), urlWsaa);
    if (wsaa.Token.trimmed().isEmpty()) return QStringLiteral("*3");

    // 7. the voucher service
    afip::WSFEv1 fe;
    fe.Token = wsaa.Token;
    fe.Sign = wsaa.Sign;
    fe.CUIT = cuit;
    const QString urlWsfe = afip::UrlWsfe(afip::Ambiente::Produccion);
    // a ticket the authority refuses as expired is dropped, and one new login made
    comun::RenovarConLogin(fe, wsaa);
    fe.Conectar("", urlWsfe);
    if (!fe.Excepcion.isEmpty()) return sinServicio(id, fe, QStringLiteral("de comprobantes electrónicos"), urlWsfe);

    // 8. the authority numbers a series in order: the older vouchers of this one's series that
    // still wait for their CAE go first, and when one of them cannot, this one waits too
    if (const QString espera = comun::PendientesAntes(c, emp, fe); !espera.isEmpty())
        return noEnviado(espera
                         + QStringLiteral("\r\nLa AFIP autoriza los comprobantes en orden: este comprobante (ID Factura: "
                                          "%1) no se envió y queda esperando su CAE.")
                               .arg(id));

    // 9. one workstation at a time per company and point of sale, from the question of the
    // last number to storing
    const comun::Comprobante::Resultado r = c.Pedir(fe, emp.rutaCarpeta());
    if (r.estado == comun::Comprobante::Estado::Ocupado || r.estado == comun::Comprobante::Estado::NoEnviado
        || r.estado == comun::Comprobante::Estado::SinPedir || r.estado == comun::Comprobante::Estado::Anulado)
        return noEnviado(id, r.mensaje);
    // a request whose fate is unknown comes back with its message, for the window's one box
    if (r.estado == comun::Comprobante::Estado::Detenido && !r.mensaje.isEmpty()) return kDetenido + QStringLiteral("\r\n") + r.mensaje;
    if (!r.mensaje.isEmpty()) detenerSolicitud(r.mensaje);
    QString resultado;
    switch (r.estado) {
    case comun::Comprobante::Estado::YaAutorizado:
    case comun::Comprobante::Estado::Recuperado: return r.cae;
    case comun::Comprobante::Estado::NoGrabado: return kNoGrabado;
    case comun::Comprobante::Estado::Detenido: return kDetenido;
    case comun::Comprobante::Estado::Ocupado:
    case comun::Comprobante::Estado::NoEnviado:
    case comun::Comprobante::Estado::SinPedir:
    case comun::Comprobante::Estado::Anulado: return kNoEnviado;
    case comun::Comprobante::Estado::XmlIlegible: resultado = QStringLiteral("*4"); break;
    case comun::Comprobante::Estado::Aprobado: resultado = r.cae; break;
    case comun::Comprobante::Estado::AprobadoSinCAE:
    case comun::Comprobante::Estado::Rechazado: break;
    }

    // 10. the service's messages
    if (!fe.errmsg.isEmpty()) ui::MsgBox(fe.errmsg, ui::vbExclamation, QStringLiteral("Error"));
    if (!fe.Obs.isEmpty() && fe.Resultado != "A") ui::MsgBox(fe.Obs, ui::vbExclamation, QStringLiteral("Error"));
    for (const QString& e : fe.eventos) ui::MsgBox(e, ui::vbInformation, QStringLiteral("Evento"));

    // 11. the CAE on record: a different one is logged; the granted one stays stored
    if (r.estado == comun::Comprobante::Estado::Aprobado && c.ConsultarDistinto(fe, r.cae, r.numero))
        resultado = QStringLiteral("*5");

    // 12. the log, when there is one
    if (QFile::exists(comun::RutaLog())) ui::AbrirConEscritorio(comun::RutaLog());
    return resultado;
}

// The invoicing window asks through its seam from the start.
const bool instalado = [] {
    cae::instalarSolicitante([](int id) { return SolicitarCAE(id); });
    return true;
}();

} // namespace

QString IdTasaIva(double tasa)
{
    const long long t = std::llround(tasa * 100);
    switch (t) {
    case 2100: return QStringLiteral("5");
    case 1050: return QStringLiteral("4");
    case 2700: return QStringLiteral("6");
    case 0: return QStringLiteral("3");
    case 500: return QStringLiteral("8");
    case 250: return QStringLiteral("9");
    default: return QString();
    }
}

QString SolicitarCAE(int FVen_Id) { return ejecutar(FVen_Id); }

} // namespace autorizacion
