#include "platform/afip/ajustes.h"
#include "platform/config.h"
#include <QUrl>

namespace afip {

namespace {
struct Extremo {
    const char* clave;
    const char* defecto;
    const char* cifrados;
};
const Extremo kExtremos[] = {
    {"WsaaProduccion", "https://wsaa.afip.gov.ar/ws/services/LoginCms", ""},
    {"WsaaPrueba", "https://wsaahomo.afip.gov.ar/ws/services/LoginCms", ""},
    {"WsfeProduccion", "https://servicios1.afip.gov.ar/wsfev1/service.asmx", "DEFAULT@SECLEVEL=1"},
    {"WsfePrueba", "https://wswhomo.afip.gov.ar/wsfev1/service.asmx", ""},
};

QString direccion(const Extremo& e) { return config::texto(QStringLiteral("AFIP/") + e.clave, e.defecto); }

QString hostPuerto(const QString& url)
{
    QUrl u(url);
    return u.host().toLower() + ':' + QString::number(u.port(443));
}
} // namespace

QString UrlWsaa(Ambiente a) { return direccion(kExtremos[a == Ambiente::Produccion ? 0 : 1]); }
QString UrlWsfe(Ambiente a) { return direccion(kExtremos[a == Ambiente::Produccion ? 2 : 3]); }

OpcionesConexion OpcionesPara(const QString& url, const QString& caDado)
{
    OpcionesConexion o;
    const QString hp = hostPuerto(url);
    for (const Extremo& e : kExtremos)
        if (hostPuerto(direccion(e)) == hp) {
            o.cifrados = config::texto(QStringLiteral("AFIP/Cifrados") + e.clave, e.cifrados).trimmed().toLatin1();
            break;
        }
    o.caInfo = caDado.isEmpty() ? config::texto("AFIP/CertificadosCA") : caDado;
    o.segundosConexion = config::entero("AFIP/SegundosConexion", 30);
    o.segundosTotal = config::entero("AFIP/SegundosEspera", 120);
    return o;
}

int MargenTicket() { return config::entero("AFIP/MargenTicketSegundos", 120); }

std::optional<int> CondicionIvaReceptor(int ivaId)
{
    // the statuses the catalog is seeded with; any other must be set by hand
    QString defecto = ivaId == 1 ? "1" : ivaId == 3 ? "5" : ivaId == 10 ? "4" : "";
    bool ok = false;
    int codigo = config::texto(QStringLiteral("AFIP/CondicionIvaReceptor/%1").arg(ivaId), defecto).trimmed().toInt(&ok);
    if (!ok || codigo <= 0) return std::nullopt;
    return codigo;
}

} // namespace afip
