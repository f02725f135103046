#pragma once
// Electronic voucher service of the tax authority (WSFEv1). In place of the automation object
// "WSFEv1": the same members and results; no exception ever leaves it.
//
//   afip::WSFEv1 fe;
//   fe.Token = wsaa.Token; fe.Sign = wsaa.Sign; fe.CUIT = "20123456789";
//   fe.Conectar("", afip::UrlWsfe(afip::Ambiente::Produccion));
//   fe.Dummy();
//   int ultimo = fe.CompUltimoAutorizado("1", "3").toInt();
//   fe.CrearFactura(...19 values...);                 // then AgregarCmpAsoc / AgregarIva
//   if (!fe.FijarCondicionIvaReceptor(ivaIdDelCliente)) { ... fe.errmsg says why; not sent }
//   fe.Reprocesar = true;
//   QString cae = fe.CAESolicitar();                  // Resultado "A": approved
//   QString registrado = fe.CompConsultar("1", "3", QString::number(ultimo + 1));
//
// How a call ended:
// - Excepcion not empty: no usable answer (no connection, refused TLS, time-out, SOAP fault,
//   unreadable reply). FallaServicio tells a SOAP fault apart: the service read the request
//   and refused it (malformed, against the schema), so nothing was granted. TiempoAgotado tells
//   the time-out apart: the request may have reached the
//   service and been acted on (a CAE granted), so it must never be resent blindly; ask
//   CompUltimoAutorizado and CompConsultar first.
// - Excepcion empty, errmsg not empty: the service answered with errors (ErrCode the first
//   code; 602 from CompConsultar: no such voucher; 600 the ticket refused, after RenovarTicket
//   when the caller set it).
// - CAESolicitar: Resultado "A" approved (CAE, Vencimiento YYYYMMDD), "R" rejected (Obs holds
//   "code: message" lines, Observaciones the codes), empty when nothing was decided.
// - Enviado: the last CAESolicitar reached the point of sending (false when it was refused
//   before, e.g. no receiver VAT condition).
//
// The receiver's VAT condition (CondicionIVAReceptorId, mandatory by General Resolution 5616)
// comes from the settings map AFIP/CondicionIvaReceptor/<Iva_Id> (see ajustes.h); CAESolicitar
// refuses to send a voucher without one.
//
// XmlRequest and XmlResponse hold the last messages with Token and Sign replaced by "***".
// Every call is SOAP 1.1 with its operation's action; a call waits on a worker thread while
// the window thread keeps serving events (transporte.h).
#include "platform/afip/xml.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QXmlStreamWriter;

namespace afip {

struct ParametroAfip {
    QString Id, Desc, FchDesde, FchHasta, Clase;
};

class WSFEv1 {
public:
    QString Version = QStringLiteral("2.0");
    bool LanzarExcepciones = false;
    QString Token, Sign, CUIT;
    bool Reprocesar = false;   // kept for the callers: a voucher is never resent by this object

    // Asked once per call when the service refuses the ticket as expired (600 "ValidacionDeToken:
    // token expirado") though the caller still counted it valid: it gives a new token and sign
    // (false, with *error, when it cannot) and the call goes out again with them. A call refused
    // that way was not acted on, so sending it again grants nothing twice.
    std::function<bool(QString* token, QString* sign, QString* error)> RenovarTicket;

    // last call
    QString Excepcion, Traceback, XmlRequest, XmlResponse, DebugLog;
    bool TiempoAgotado = false;
    bool FallaServicio = false;   // the service answered with a SOAP fault: it did not act on the request
    bool Enviado = false;
    QString errmsg, ErrCode;
    QStringList Errores, eventos;

    // service probe
    QString AppServerStatus, DbServerStatus, AuthServerStatus;

    // request and consult results
    QString Resultado, CAE, Vencimiento, Obs, Reproceso, FechaCbte, CbteNro, PuntoVenta, TipoCbte;
    QString ImpTotal, DocTipo, DocNro, EmisionTipo;
    QStringList Observaciones;          // codes
    int CondicionIVAReceptorId = 0;     // 0: none set

    bool Conectar(const QString& cache = QString(), const QString& url = QString(), const QString& proxy = QString(),
                  const QString& wrapper = QString(), const QString& cacert = QString());
    bool Dummy();
    // Last authorised number as text, empty when none (or on failure).
    QString CompUltimoAutorizado(const QString& tipoCbte, const QString& puntoVta);

    // Starts a request of one voucher. Amounts as text with "." decimals; dates YYYYMMDD, the
    // service dates empty for products (concept 1).
    bool CrearFactura(const QString& concepto, const QString& tipoDoc, const QString& nroDoc, const QString& tipoCbte,
                      const QString& puntoVta, const QString& cbtDesde, const QString& cbtHasta, const QString& impTotal,
                      const QString& impTotConc, const QString& impNeto, const QString& impIva, const QString& impTrib,
                      const QString& impOpEx, const QString& fechaCbte, const QString& fechaVencPago,
                      const QString& fechaServDesde, const QString& fechaServHasta, const QString& monedaId,
                      const QString& monedaCtz);
    bool AgregarCmpAsoc(const QString& tipo, const QString& puntoVta, const QString& nro,
                        const QString& cuit = QString(), const QString& fecha = QString());
    bool AgregarIva(const QString& id, const QString& baseImp, const QString& importe);
    // Sets CondicionIVAReceptorId from our VAT status; false (errmsg set) when it has no code.
    bool FijarCondicionIvaReceptor(int ivaId);
    // The CAE, empty when not granted.
    QString CAESolicitar();

    // The CAE on record, empty when none (602 in ErrCode when the voucher does not exist).
    QString CompConsultar(const QString& tipoCbte, const QString& puntoVta, const QString& cbteNro);
    bool AnalizarXml(const QString& que = QStringLiteral("XmlResponse"));

    // Parameter tables.
    QList<ParametroAfip> ParamGetTiposIva();
    QList<ParametroAfip> ParamGetTiposCbte();
    QList<ParametroAfip> ParamGetTiposDoc();
    QList<ParametroAfip> ParamGetCondicionIvaReceptor(const QString& claseCmp = QString());

private:
    struct Iva { QString id, base, importe; };
    struct Asociado { QString tipo, pv, nro, cuit, fecha; };
    struct Factura {
        bool creada = false;
        QString concepto, tipoDoc, nroDoc, tipoCbte, pv, desde, hasta, total, totConc, neto, iva, trib, opEx,
            fecha, vencPago, servDesde, servHasta, moneda, cotizacion;
        QList<Asociado> asociados;
        QList<Iva> ivas;
    } factura_;

    void limpiar();
    // Sends one operation; the body writer adds the operation's elements after Auth. Null
    // on failure (Excepcion set); else the operation's Result element.
    const NodoXml* llamar(const QString& operacion, bool conAuth,
                                 const std::function<void(QXmlStreamWriter&)>& cuerpo);
    const NodoXml* llamarUnaVez(const QString& operacion, bool conAuth,
                                const std::function<void(QXmlStreamWriter&)>& cuerpo);
    bool ticketVencido() const;
    void leerErroresEventos(const NodoXml& resultado);
    QList<ParametroAfip> parametros(const QString& operacion, const QString& elemento,
                                    const std::function<void(QXmlStreamWriter&)>& cuerpo = {});

    QString url_, ca_;
    std::shared_ptr<NodoXml> respuesta_;
};

} // namespace afip
