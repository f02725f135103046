#include "einvoice/SolicitarCAE.h"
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
#include <QTextStream>
#include <cmath>

namespace autorizacion {

namespace {

const QString CRLF = QStringLiteral("\r\n");

struct Empresa {
    QString carpeta, certificado, clave, letras;
    int puntoVenta = 0, concepto = 0;
};

// The companies that work with the service, as they were set up; every value can be replaced
// in the settings.
struct EmpresaPorDefecto { int id; const char* carpeta; int pv; const char* letras; int concepto; };
const EmpresaPorDefecto kEmpresas[] = {
    {1, "Velmo/ws", 3, "ABCXYZ", 2},  {2, "Ruvelo/ws", 4, "KLM", 2}, {3, "Tobrin/ws", 4, "KLM", 2},
    {7, "Fensa/ws", 4, "KLM", 2},     {8, "Yorla/ws", 4, "KLM", 2},  {9, "Dremo/ws", 3, "PQR", 2},
    {10, "QUIRDO/ws", 2, "ABCXYZ", 1},
};

Empresa ajustesEmpresa(int id)
{
    Empresa e;
    const EmpresaPorDefecto* d = nullptr;
    for (const auto& x : kEmpresas)
        if (x.id == id) d = &x;
    const QString g = QStringLiteral("AFIP/Empresa%1/").arg(id);
    e.carpeta = config::texto(g + "Carpeta", d ? d->carpeta : "").trimmed();
    e.certificado = config::texto(g + "Certificado").trimmed();
    e.clave = config::texto(g + "Clave").trimmed();
    e.letras = config::texto(g + "Letras", d ? d->letras : "").trimmed().toUpper();
    e.puntoVenta = config::entero(g + "PuntoVenta", d ? d->pv : 0);
    e.concepto = config::entero(g + "Concepto", d ? d->concepto : 2);
    return e;
}

// Absolute value with a point and two decimals, whatever the regional settings.
QString importe(const Moneda& m)
{
    const qint64 c = std::llabs(m.centavos());
    return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QChar('0'));
}

QString rutaLog() { return QDir(RutaAplicacion).filePath("ErrorFacturas.txt"); }

bool agregarLinea(const QString& ruta, const QString& linea)
{
    QFile f(ruta);
    if (!f.open(QIODevice::Append | QIODevice::Text)) return false;
    QTextStream(&f) << linea << "\n";
    return true;
}

const QString kDetenido = QStringLiteral("*7");
const QString kNoGrabado = QStringLiteral("*8");
const int kVentanaRecuperar = 10;

// Waits for the lock while the windows keep serving events.
bool esperarCerrojo(QLockFile& cerrojo)
{
    QElapsedTimer reloj;
    reloj.start();
    const qint64 limite = qint64(config::entero("AFIP/SegundosBloqueo", 180)) * 1000;
    while (!cerrojo.tryLock(0)) {
        if (cerrojo.error() == QLockFile::PermissionError || cerrojo.error() == QLockFile::UnknownError) return false;
        if (reloj.elapsed() >= limite) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    return true;
}

// One voucher's request, built and sent.
class Solicitud {
public:
    explicit Solicitud(int id) : id_(id) {}
    QString ejecutar();

private:
    bool detener(const QString& mensaje)
    {
        ui::MsgBox(mensaje, ui::vbExclamation);
        return false;
    }
    bool fallo(const afip::WSFEv1& fe)
    {
        return ControlarExcepcion(fe);
    }
    QString grabar(const QString& cae, const QString& vto, int numero);
    // The last number the authority gave under our code and point of sale, when no voucher of
    // ours carries it, may be this one whose reply never arrived: its CAE is taken instead of
    // asking again.
    std::optional<QString> recuperar(afip::WSFEv1& fe, int ultimo);

    int id_;
    clsVentas v_;
    const TipoComprobante* tipo_ = nullptr;
    Empresa emp_;
    QString cuitEmpresa_, codigo_, pv_, docTipo_, docNro_, fecha_;
};

QString Solicitud::grabar(const QString& cae, const QString& vto, int numero)
{
    // first of all: a granted CAE is never lost
    clsVentas g;
    if (g.GraboCAE(id_, cae, vto, numero)) return cae;
    const QString linea = QStringLiteral("ID Factura: %1 Nro: %2 CAE: %3 Vto: %4 no se pudo grabar")
                              .arg(id_).arg(numero).arg(cae, vto);
    const bool anotado = agregarLinea(rutaLog(), linea);
    ui::MsgBox("La AFIP autorizó el comprobante pero no se pudo grabar el CAE." + CRLF + CRLF + linea
                   + (anotado ? CRLF + "Quedó anotado en ErrorFacturas.txt" : CRLF + "Tampoco se pudo anotar en ErrorFacturas.txt: copie estos datos."),
               ui::vbCritical);
    return kNoGrabado;
}

std::optional<QString> Solicitud::recuperar(afip::WSFEv1& fe, int ultimo)
{
    if (ultimo <= 0) return std::nullopt;
    // the last few numbers: another voucher may have been authorised after the one whose
    // reply was lost
    const int desde = std::max(1, ultimo - kVentanaRecuperar + 1);
    QSet<int> nuestros;
    clsVentas otros;
    const QString cond = QStringLiteral("FVen_Empresa = %1 AND FVen_Tipo = %2 AND FVen_Nro BETWEEN %3 AND %4 "
                                        "AND FVen_CAE IS NOT NULL AND FVen_CAE <> ''")
                             .arg(v_.Empresa).arg(bd::Texto(QString(tipo_->Letra))).arg(desde).arg(ultimo);
    if (bd::RS rs = otros.getFactura(cond, ""))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) nuestros.insert(rs->campo("FVen_Nro").entero());
    for (int n = ultimo; n >= desde; --n) {
        if (nuestros.contains(n)) continue;
        const QString registrado = fe.CompConsultar(codigo_, pv_, QString::number(n)).trimmed();
        if (fallo(fe)) return kDetenido;
        if (registrado.isEmpty()) continue;
        bool ok = false;
        const double total = fe.ImpTotal.toDouble(&ok);
        const bool igual = fe.TipoCbte.toInt() == codigo_.toInt() && fe.FechaCbte == fecha_
                           && fe.DocTipo.toInt() == docTipo_.toInt() && fe.DocNro.toLongLong() == docNro_.toLongLong()
                           && ok && std::llround(total * 100) == std::llabs(v_.Total.centavos());
        if (igual) return grabar(registrado, fe.Vencimiento, n);
    }
    return std::nullopt;
}

QString Solicitud::ejecutar()
{
    // 1. the error log of earlier calls
    if (QFile::exists(rutaLog())
        && ui::MsgBox("Elimina el registro de errores?", ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbYes)
        QFile::remove(rutaLog());

    // 2. the voucher
    if (!v_.getFactura("FVen_Id = " + QString::number(id_), "")) return QStringLiteral("*1");
    if (!v_.CAE.trimmed().isEmpty()) return v_.CAE.trimmed();   // already authorised: never twice

    // 3. the company and what storing the CAE will need
    clsEmpresa empresa;
    if (!empresa.getEmpresa("Emp_Id = " + QString::number(v_.Empresa), "")) {
        detener(QStringLiteral("No encuentro la empresa %1 del comprobante").arg(v_.Empresa));
        return kDetenido;
    }
    emp_ = ajustesEmpresa(v_.Empresa);
    if (emp_.carpeta.isEmpty() || emp_.puntoVenta <= 0) return QStringLiteral("*2");
    cuitEmpresa_ = empresa.CUIT.trimmed();
    if (cuitEmpresa_.split('-').size() < 3 || QString(cuitEmpresa_).remove('-').size() != 11) {
        detener("La CUIT de la empresa (" + cuitEmpresa_ + ") no es válida: no se pide el CAE");
        return kDetenido;
    }
    cuitEmpresa_.remove('-');

    // 4. certificate and key
    const QString carpeta = QDir(RutaAplicacion).filePath(QString(emp_.carpeta).replace('\\', '/'));
    const QString certificado = QDir(carpeta).filePath(emp_.certificado);
    const QString clave = QDir(carpeta).filePath(emp_.clave);
    if (emp_.certificado.isEmpty() || !QFile::exists(certificado)) {
        DetenerCorrida(QStringLiteral("No encuentro Certificado"));
        return kDetenido;
    }
    if (emp_.clave.isEmpty() || !QFile::exists(clave)) {
        DetenerCorrida(QStringLiteral("No encuentro Clave"));
        return kDetenido;
    }

    // 5. what is sent, checked before asking anything
    tipo_ = TipoComprobante::buscar(v_.Tipo);
    if (!tipo_ || !tipo_->fiscal() || !emp_.letras.contains(tipo_->Letra)) {
        detener("El comprobante " + v_.Tipo + " no se autoriza para la empresa " + QString::number(v_.Empresa));
        return kDetenido;
    }
    codigo_ = QString::number(tipo_->CodigoAFIP);
    pv_ = QString::number(emp_.puntoVenta);
    QString idIva;
    if (tipo_->Clase != u'C') {
        idIva = IdTasaIva(v_.TasaIva);
        if (idIva.isEmpty()) {
            detener(QStringLiteral("La tasa de IVA %1 % del comprobante no tiene código de la AFIP: no se pide el CAE")
                        .arg(v_.TasaIva));
            return kDetenido;
        }
    }
    const bool sinIvaDiscriminado = v_.Empresa == 2 || v_.Empresa == 3 || v_.Empresa == 7 || v_.Empresa == 8;
    QString neto = importe(v_.BaseImponible), iva = importe(v_.IVA);
    switch (v_.SitIVA) {
    case 1:
        docTipo_ = "80";
        if (sinIvaDiscriminado) { neto = importe(v_.Total); iva = "0.00"; }
        break;
    case 3:
    case 10: docTipo_ = "96"; neto = importe(v_.Total); iva = "0.00"; break;
    case 6: docTipo_ = "80"; break;
    case 8: docTipo_ = "80"; neto = importe(v_.Total); iva = "0.00"; break;
    default: docTipo_ = "99"; neto = importe(v_.Total); iva = "0.00"; break;
    }
    docNro_ = QString(v_.CUIT).remove('-').trimmed();
    fecha_ = v_.Fecha.date().toString("yyyyMMdd");
    struct Asoc { QString codigo, pv, nro; };
    QList<Asoc> asocs;
    if (tipo_->esNota()) {
        clsVentas a;
        bd::RS rs = a.CompAsoc(id_);
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
                const TipoComprobante* t = TipoComprobante::buscar(rs->campo("fven_tipo").texto());
                asocs.append({t && t->fiscal() ? QString::number(t->CodigoAFIP) : QString(),
                              QString::number(rs->campo("fven_pv").entero()), QString::number(rs->campo("fven_nro").entero())});
            }
        if (asocs.isEmpty()) return QStringLiteral("*6");
        for (const Asoc& x : asocs)
            if (x.codigo.isEmpty()) {
                detener(QStringLiteral("Un comprobante asociado no es fiscal: no se pide el CAE"));
                return kDetenido;
            }
    }
    if (!afip::CondicionIvaReceptor(v_.SitIVA)) {
        detener(QStringLiteral("La situación de IVA %1 del cliente no tiene condición frente al IVA de la AFIP: no se pide el CAE")
                    .arg(v_.SitIVA));
        return kDetenido;
    }

    // 6. one workstation at a time per company and point of sale, from the question of the
    // last number to storing; the voucher read again once inside
    QLockFile cerrojo(QDir(carpeta).filePath(QStringLiteral("CAE-%1.lock").arg(pv_)));
    cerrojo.setStaleLockTime(15 * 60 * 1000);   // longer than any call; a crashed station's lock expires
    if (!esperarCerrojo(cerrojo)) {
        detener(QStringLiteral("Otro puesto está autorizando comprobantes de la empresa %1; intente nuevamente")
                    .arg(v_.Empresa));
        return kDetenido;
    }
    {
        clsVentas otra;
        if (!otra.getFactura("FVen_Id = " + QString::number(id_), "")) return QStringLiteral("*1");
        if (!otra.CAE.trimmed().isEmpty()) return otra.CAE.trimmed();
    }

    // 7. login
    afip::WSAA wsaa;
    wsaa.InstallDir = RutaAplicacion;
    wsaa.Autenticar("wsfe", certificado, clave, afip::UrlWsaa(afip::Ambiente::Produccion));
    if (ControlarExcepcion(wsaa)) return kDetenido;
    if (wsaa.Token.trimmed().isEmpty()) return QStringLiteral("*3");

    // 8. the voucher service
    afip::WSFEv1 fe;
    fe.Token = wsaa.Token;
    fe.Sign = wsaa.Sign;
    fe.CUIT = cuitEmpresa_;
    fe.Conectar("", afip::UrlWsfe(afip::Ambiente::Produccion));
    if (fallo(fe)) return kDetenido;

    // 9. the next number, after making sure the last one is not ours already
    const QString textoUltimo = fe.CompUltimoAutorizado(codigo_, pv_);
    if (fallo(fe)) return kDetenido;
    if (!fe.errmsg.isEmpty()) {
        detener("La AFIP no informó el último número autorizado:" + CRLF + fe.errmsg);
        return kDetenido;
    }
    const int ultimo = textoUltimo.trimmed().toInt();
    if (std::optional<QString> r = recuperar(fe, ultimo)) return *r;
    const int numero = ultimo + 1;
    const QString nro = QString::number(numero);

    // 10. the request
    const QString fechaServicio = emp_.concepto == 1 ? QString() : fecha_;
    fe.CrearFactura(QString::number(emp_.concepto), docTipo_, docNro_, codigo_, pv_, nro, nro, importe(v_.Total), "0.00",
                    neto, iva, "0.00", "0.00", fecha_, fechaServicio, fechaServicio, fechaServicio, "PES", "1.000");
    for (const Asoc& x : asocs) fe.AgregarCmpAsoc(x.codigo, x.pv, x.nro, docNro_, QString());
    if (!idIva.isEmpty()) fe.AgregarIva(idIva, importe(v_.BaseImponible), importe(v_.IVA));
    fe.FijarCondicionIvaReceptor(v_.SitIVA);
    fe.Reprocesar = true;
    const QString cae = fe.CAESolicitar();
    if (ControlarExcepcion(fe)) {
        // the request may have been granted: it is looked for before any new one, never resent
        if (fe.Enviado)
            ui::MsgBox("No se sabe si la AFIP autorizó el comprobante (ID Factura:" + QString::number(id_)
                           + "). No se vuelve a enviar: el próximo pedido lo buscará en la AFIP.",
                       ui::vbExclamation);
        return kDetenido;
    }

    // 11. approved: stored before anything else
    QString resultado;
    if (fe.Resultado == "A" && !cae.trimmed().isEmpty()) {
        resultado = grabar(cae.trimmed(), fe.Vencimiento, numero);
    } else if (fe.Resultado == "A") {
        resultado = fe.AnalizarXml("XmlResponse") ? QString() : QStringLiteral("*4");
    } else {
        agregarLinea(rutaLog(), fe.XmlResponse);
    }

    // 12. the service's messages
    if (!fe.errmsg.isEmpty()) ui::MsgBox(fe.errmsg, ui::vbExclamation, QStringLiteral("Error"));
    if (!fe.Obs.isEmpty() && fe.Resultado != "A") ui::MsgBox(fe.Obs, ui::vbExclamation, QStringLiteral("Error"));
    for (const QString& e : fe.eventos) ui::MsgBox(e, ui::vbInformation, QStringLiteral("Evento"));

    // 13. the CAE on record: a different one is logged; the granted one stays stored
    if (resultado == cae.trimmed() && !resultado.isEmpty()) {
        const QString registrado = fe.CompConsultar(codigo_, pv_, nro).trimmed();
        if (fe.Excepcion.isEmpty() && !registrado.isEmpty() && registrado != resultado) {
            agregarLinea(rutaLog(), " " + QString::number(v_.Cliente) + "  " + QString::number(v_.Nro)
                                        + " El CAE de la factura no concuerdan con el recuperado en la AFIP!: " + resultado
                                        + " vs " + registrado);
            resultado = QStringLiteral("*5");
        }
    }

    // 14. the log, when there is one
    if (QFile::exists(rutaLog())) ui::AbrirConEscritorio(rutaLog());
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
    default: return QString();
    }
}

QString SolicitarCAE(int FVen_Id)
{
    Solicitud s(FVen_Id);
    return s.ejecutar();
}

} // namespace autorizacion
