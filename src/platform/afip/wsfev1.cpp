/*
 * Each operation is built as a SOAP envelope, posted, parsed into a tree and copied into text
 * fields for the caller. The requests all pass through llamar, which has llamarUnaVez do one
 * exchange and repeats it once if the access ticket had expired and could be renewed. A null
 * result means no usable answer, with the reason in Excepcion; errors reported inside an answer go
 * to errmsg and the result is still returned. Results point into respuesta_, so they last only
 * until the next call. An invoice is prepared in order: CrearFactura, its additions and receiver
 * condition, then CAESolicitar.
 */
#include "platform/afip/wsfev1.h"
#include "platform/afip/ajustes.h"
#include "platform/afip/transporte.h"
#include <QXmlStreamWriter>

namespace afip {

namespace {
// The closing slash matters: the SOAP action is this text with the operation name appended
// directly.
const QString kNsFe = QStringLiteral("http://ar.gov.afip.dif.FEV1/");
const QString kNsSoap = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// A blank optional value leaves its element out altogether instead of sending it empty.
void escribirSi(QXmlStreamWriter& w, const QString& nombre, const QString& valor)
{
    if (!valor.trimmed().isEmpty()) w.writeTextElement(nombre, valor.trimmed());
}

// Gives "600: text" for code 600. ticketVencido matches on this layout, so changing the separator
// would stop ticket renewal.
QString codigoMensaje(const NodoXml& n) { return n.valor("Code") + QStringLiteral(": ") + n.valor("Msg"); }
} // namespace

// Resets what belongs to a single exchange. The address, ticket, prepared invoice and fields such
// as CAE survive, so operations clear their own results. Dropping respuesta_ invalidates node
// pointers handed out earlier.
void WSFEv1::limpiar()
{
    Excepcion.clear();
    Traceback.clear();
    XmlRequest.clear();
    XmlResponse.clear();
    DebugLog.clear();
    TiempoAgotado = false;
    FallaServicio = false;
    errmsg.clear();
    ErrCode.clear();
    Errores.clear();
    eventos.clear();
    respuesta_.reset();
}

// Sends nothing; it only checks and stores the address for later calls. A refused address leaves
// the previous one and its CA file in place.
bool WSFEv1::Conectar(const QString&, const QString& url, const QString&, const QString&, const QString& cacert)
{
    limpiar();
    QString u = url.trimmed();
    if (u.isEmpty()) u = UrlWsfe(Ambiente::Produccion);
    // An address ending in ".asmx?WSDL" is kept only up to ".asmx", since requests go to the
    // service itself and not to its description.
    int q = u.indexOf('?');
    if (q >= 0) u.truncate(q);
    if (!u.startsWith("https://", Qt::CaseInsensitive)) {
        Excepcion = QStringLiteral("La dirección del servicio de comprobantes debe ser https: %1").arg(u);
        return false;
    }
    url_ = u;
    ca_ = cacert;
    return true;
}

// Sends at most twice. Because cuerpo may run again for the second envelope, it must only write
// and give the same content each time.
const NodoXml* WSFEv1::llamar(const QString& operacion, bool conAuth, const std::function<void(QXmlStreamWriter&)>& cuerpo)
{
    const NodoXml* r = llamarUnaVez(operacion, conAuth, cuerpo);
    // The first answer stands if it failed outright, carried no ticket, has no renewal callback or
    // shows some other error.
    if (!r || !conAuth || !RenovarTicket || !ticketVencido()) return r;
    // Working on copies keeps Token and Sign unchanged if the renewal fails. They go in holding
    // the refused ticket.
    QString token = Token, sign = Sign, error;
    if (!RenovarTicket(&token, &sign, &error)) {
        // The first answer is still returned, so the caller sees the service's expiry error
        // followed by the reason the renewal failed.
        const QString linea = QStringLiteral("No se pudo renovar el ticket de acceso: %1").arg(error);
        Errores << linea;
        errmsg += '\n' + linea;
        return r;
    }
    Token = token;
    Sign = sign;
    // This rebuilds the envelope with the new ticket and clears the first attempt's errors. Its
    // outcome is final: a second expiry does not start another renewal.
    return llamarUnaVez(operacion, conAuth, cuerpo);
}

// Both code and wording must match, so a 600 error for another reason does not trigger a new
// login. The colon keeps a code such as 6001 from matching.
bool WSFEv1::ticketVencido() const
{
    // "token expirado", or the token's dates that no longer hold at the authority's now
    for (const QString& e : Errores)
        if (e.startsWith(QLatin1String("600:"))
            && (e.contains(QLatin1String("expirado"), Qt::CaseInsensitive)
                || e.contains(QLatin1String("fechas del token"), Qt::CaseInsensitive)))
            return true;
    return false;
}

// One exchange without retry. The null returns can be told apart: TiempoAgotado marks a missing
// answer in time, FallaServicio a SOAP fault, and otherwise Excepcion alone explains it.
const NodoXml* WSFEv1::llamarUnaVez(const QString& operacion, bool conAuth,
                                    const std::function<void(QXmlStreamWriter&)>& cuerpo)
{
    limpiar();
    if (url_.isEmpty() && !Conectar()) return nullptr;
    QByteArray sobre;
    {
        // The inner block ends the writer's life before the buffer is copied and sent.
        QXmlStreamWriter w(&sobre);
        w.writeStartDocument();
        w.writeNamespace(kNsSoap, "soap");
        w.writeStartElement(kNsSoap, "Envelope");
        w.writeStartElement(kNsSoap, "Body");
        w.writeStartElement(operacion);
        // Declared on the operation element just opened, so the unprefixed elements inside it
        // belong to the service's namespace.
        w.writeDefaultNamespace(kNsFe);
        if (conAuth) {
            w.writeStartElement("Auth");
            w.writeTextElement("Token", Token);
            w.writeTextElement("Sign", Sign);
            // Dashes are removed from a copy: "20-12345678-9" is sent as "20123456789" while CUIT
            // keeps its form.
            w.writeTextElement("Cuit", QString(CUIT).remove('-').trimmed());
            w.writeEndElement();
        }
        if (cuerpo) cuerpo(w);
        // Also closes the operation, Body and Envelope elements still open.
        w.writeEndDocument();
    }
    // Only this copy is masked; sobre must keep the real ticket for sending. The empty checks are
    // needed because an empty search text can match at every position.
    QByteArray redactado = sobre;
    if (!Token.isEmpty()) redactado.replace(Token.toUtf8(), "***");
    if (!Sign.isEmpty()) redactado.replace(Sign.toUtf8(), "***");
    XmlRequest = QString::fromUtf8(redactado);

    OpcionesConexion op = OpcionesPara(url_, ca_);
    PedidoSoap p;
    p.url = url_;
    p.cuerpo = sobre;
    p.tipoContenido = "text/xml; charset=utf-8";
    p.accion = (kNsFe + operacion).toUtf8();
    p.caInfo = op.caInfo;
    p.cifrados = op.cifrados;
    p.segundosConexion = op.segundosConexion;
    p.segundosTotal = op.segundosTotal;
    RespuestaSoap r = EnviarSoap(p);
    DebugLog = QStringLiteral("%1 %2 HTTP %3").arg(operacion, url_).arg(r.estado);
    if (!r.llego) {
        TiempoAgotado = r.tiempoAgotado;
        Excepcion = r.error;
        Traceback = DebugLog;
        return nullptr;
    }
    // The readable copy is masked, while parsing below uses the untouched bytes.
    QByteArray resp = r.cuerpo;
    if (!Token.isEmpty()) resp.replace(Token.toUtf8(), "***");
    if (!Sign.isEmpty()) resp.replace(Sign.toUtf8(), "***");
    XmlResponse = QString::fromUtf8(resp);
    QString errorXml;
    respuesta_ = LeerXml(r.cuerpo, &errorXml);
    // The HTTP status alone does not decide failure, since SOAP faults normally arrive with status
    // 500 and a body worth reading.
    if (!respuesta_) {
        Excepcion = QStringLiteral("Respuesta ilegible del servicio de comprobantes (HTTP %1): %2").arg(r.estado).arg(errorXml);
        return nullptr;
    }
    QString codigo, texto;
    if (FallaSoap(*respuesta_, &codigo, &texto)) {
        Excepcion = QStringLiteral("El servicio de comprobantes rechazó el pedido: %1 (%2)").arg(texto, codigo);
        Traceback = codigo;
        FallaServicio = true;
        return nullptr;
    }
    // For FECAESolicitar this looks for FECAESolicitarResult.
    const NodoXml* res = respuesta_->buscar(operacion + QStringLiteral("Result"));
    if (!res) {
        Excepcion = QStringLiteral("La respuesta de %1 no trae resultado (HTTP %2)").arg(operacion).arg(r.estado);
        return nullptr;
    }
    leerErroresEventos(*res);
    return res;
}

// ErrCode keeps the first code while errmsg joins every error, one per line. Events are kept apart
// and do not count as errors.
void WSFEv1::leerErroresEventos(const NodoXml& resultado)
{
    if (const NodoXml* e = resultado.hijo("Errors"))
        for (const NodoXml* err : e->todos("Err")) {
            if (ErrCode.isEmpty()) ErrCode = err->valor("Code");
            Errores << codigoMensaje(*err);
        }
    errmsg = Errores.join('\n');
    if (const NodoXml* e = resultado.hijo("Events"))
        for (const NodoXml* ev : e->todos("Evt")) eventos << codigoMensaje(*ev);
}

// Needs no ticket, so it can run before any login. True requires all three servers to answer
// exactly "OK"; the statuses are cleared first so a failed call leaves no old ones.
bool WSFEv1::Dummy()
{
    AppServerStatus.clear();
    DbServerStatus.clear();
    AuthServerStatus.clear();
    const NodoXml* r = llamar("FEDummy", false, {});
    if (!r) return false;
    AppServerStatus = r->valor("AppServer");
    DbServerStatus = r->valor("DbServer");
    AuthServerStatus = r->valor("AuthServer");
    return AppServerStatus == QLatin1String("OK") && DbServerStatus == QLatin1String("OK")
        && AuthServerStatus == QLatin1String("OK");
}

// Empty means the number is unknown, not that none was issued, so it must not be taken as zero.
QString WSFEv1::CompUltimoAutorizado(const QString& tipoCbte, const QString& puntoVta)
{
    const NodoXml* r = llamar("FECompUltimoAutorizado", true, [&](QXmlStreamWriter& w) {
        w.writeTextElement("PtoVta", puntoVta.trimmed());
        w.writeTextElement("CbteTipo", tipoCbte.trimmed());
    });
    if (!r || !errmsg.isEmpty()) return QString();
    return r->valor("CbteNro");
}

// Replaces the whole pending invoice, including its VAT lines and associated documents, so this
// must come before the Agregar methods. Values are stored as text without validation.
bool WSFEv1::CrearFactura(const QString& concepto, const QString& tipoDoc, const QString& nroDoc, const QString& tipoCbte,
                          const QString& puntoVta, const QString& cbtDesde, const QString& cbtHasta, const QString& impTotal,
                          const QString& impTotConc, const QString& impNeto, const QString& impIva, const QString& impTrib,
                          const QString& impOpEx, const QString& fechaCbte, const QString& fechaVencPago,
                          const QString& fechaServDesde, const QString& fechaServHasta, const QString& monedaId,
                          const QString& monedaCtz)
{
    factura_ = Factura{};
    factura_.creada = true;
    factura_.concepto = concepto;
    factura_.tipoDoc = tipoDoc;
    factura_.nroDoc = QString(nroDoc).remove('-');
    factura_.tipoCbte = tipoCbte;
    factura_.pv = puntoVta;
    factura_.desde = cbtDesde;
    factura_.hasta = cbtHasta;
    factura_.total = impTotal;
    factura_.totConc = impTotConc;
    factura_.neto = impNeto;
    factura_.iva = impIva;
    factura_.trib = impTrib;
    factura_.opEx = impOpEx;
    factura_.fecha = fechaCbte;
    factura_.vencPago = fechaVencPago;
    factura_.servDesde = fechaServDesde;
    factura_.servHasta = fechaServHasta;
    factura_.moneda = monedaId;
    factura_.cotizacion = monedaCtz;
    // Forces the receiver's condition to be set again for each invoice; otherwise the previous
    // customer's would carry over.
    CondicionIVAReceptorId = 0;
    return true;
}

// Refused until CrearFactura has run, as there is no invoice to attach it to.
bool WSFEv1::AgregarCmpAsoc(const QString& tipo, const QString& puntoVta, const QString& nro, const QString& cuit,
                            const QString& fecha)
{
    if (!factura_.creada) return false;
    factura_.asociados << Asociado{tipo, puntoVta, nro, QString(cuit).remove('-'), fecha};
    return true;
}

bool WSFEv1::AgregarIva(const QString& id, const QString& baseImp, const QString& importe)
{
    if (!factura_.creada) return false;
    factura_.ivas << Iva{id, baseImp, importe};
    return true;
}

// Without a known code the id becomes 0, which makes CAESolicitar stop before sending and repeat
// this errmsg.
bool WSFEv1::FijarCondicionIvaReceptor(int ivaId)
{
    std::optional<int> c = CondicionIvaReceptor(ivaId);
    CondicionIVAReceptorId = c.value_or(0);
    if (c) return true;
    errmsg = QStringLiteral("La condición frente al IVA %1 del cliente no tiene código de la AFIP: cárguelo en la "
                            "configuración (AFIP/CondicionIvaReceptor/%1). El comprobante no se envió.")
                 .arg(ivaId);
    return false;
}

// Returns the CAE only for an approved invoice. Empty can mean not sent, rejected or unanswered;
// Enviado, Resultado, errmsg and Excepcion tell these apart.
QString WSFEv1::CAESolicitar()
{
    Resultado.clear();
    CAE.clear();
    Vencimiento.clear();
    Obs.clear();
    Reproceso.clear();
    Observaciones.clear();
    Enviado = false;
    if (!factura_.creada) {
        limpiar();
        errmsg = QStringLiteral("No hay comprobante para enviar (falta CrearFactura)");
        return QString();
    }
    if (CondicionIVAReceptorId <= 0) {
        // Saved first because limpiar erases errmsg, where FijarCondicionIvaReceptor left its
        // explanation.
        QString motivo = errmsg;
        limpiar();
        errmsg = motivo.isEmpty() ? QStringLiteral("El comprobante no tiene la condición frente al IVA del receptor: "
                                                   "no se envió.")
                                  : motivo;
        return QString();
    }
    const Factura& f = factura_;
    // Set before the call and left set when no answer comes, since the request may have been
    // processed. CompConsultar can then look the number up.
    Enviado = true;
    const NodoXml* r = llamar("FECAESolicitar", true, [&](QXmlStreamWriter& w) {
        w.writeStartElement("FeCAEReq");
        w.writeStartElement("FeCabReq");
        // Always one invoice per request, which is why a single detail record is read from the
        // answer.
        w.writeTextElement("CantReg", "1");
        w.writeTextElement("PtoVta", f.pv.trimmed());
        w.writeTextElement("CbteTipo", f.tipoCbte.trimmed());
        w.writeEndElement();
        w.writeStartElement("FeDetReq");
        w.writeStartElement("FECAEDetRequest");
        w.writeTextElement("Concepto", f.concepto.trimmed());
        w.writeTextElement("DocTipo", f.tipoDoc.trimmed());
        w.writeTextElement("DocNro", f.nroDoc.trimmed());
        w.writeTextElement("CbteDesde", f.desde.trimmed());
        w.writeTextElement("CbteHasta", f.hasta.trimmed());
        escribirSi(w, "CbteFch", f.fecha);
        w.writeTextElement("ImpTotal", f.total.trimmed());
        w.writeTextElement("ImpTotConc", f.totConc.trimmed());
        w.writeTextElement("ImpNeto", f.neto.trimmed());
        w.writeTextElement("ImpOpEx", f.opEx.trimmed());
        w.writeTextElement("ImpTrib", f.trib.trimmed());
        w.writeTextElement("ImpIVA", f.iva.trimmed());
        escribirSi(w, "FchServDesde", f.servDesde);
        escribirSi(w, "FchServHasta", f.servHasta);
        escribirSi(w, "FchVtoPago", f.vencPago);
        w.writeTextElement("MonId", f.moneda.trimmed());
        w.writeTextElement("MonCotiz", f.cotizacion.trimmed());
        w.writeTextElement("CondicionIVAReceptorId", QString::number(CondicionIVAReceptorId));
        // Without entries the container is omitted too, as with the VAT list below.
        if (!f.asociados.isEmpty()) {
            w.writeStartElement("CbtesAsoc");
            for (const Asociado& a : f.asociados) {
                w.writeStartElement("CbteAsoc");
                w.writeTextElement("Tipo", a.tipo.trimmed());
                w.writeTextElement("PtoVta", a.pv.trimmed());
                w.writeTextElement("Nro", a.nro.trimmed());
                escribirSi(w, "Cuit", a.cuit);
                escribirSi(w, "CbteFch", a.fecha);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        if (!f.ivas.isEmpty()) {
            w.writeStartElement("Iva");
            for (const Iva& i : f.ivas) {
                w.writeStartElement("AlicIva");
                w.writeTextElement("Id", i.id.trimmed());
                w.writeTextElement("BaseImp", i.base.trimmed());
                w.writeTextElement("Importe", i.importe.trimmed());
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    });
    if (!r) return QString();
    Reproceso = r->valor("FeCabResp/Reproceso");
    Resultado = r->valor("FeCabResp/Resultado");
    if (const NodoXml* d = r->hijo("FeDetResp/FECAEDetResponse")) {
        // The invoice's own result replaces the header's: with "R" in the header and "A" in the
        // detail, Resultado ends as "A".
        if (!d->valor("Resultado").isEmpty()) Resultado = d->valor("Resultado");
        CbteNro = d->valor("CbteDesde");
        FechaCbte = d->valor("CbteFch");
        QStringList lineas;
        // Read before the approval check, so remarks are kept for approved and rejected invoices
        // alike.
        if (const NodoXml* o = d->hijo("Observaciones"))
            for (const NodoXml* ob : o->todos("Obs")) {
                Observaciones << ob->valor("Code");
                lineas << codigoMensaje(*ob);
            }
        Obs = lineas.join('\n');
        if (Resultado == QLatin1String("A")) {
            CAE = d->valor("CAE");
            Vencimiento = d->valor("CAEFchVto");
        }
    }
    return CAE;
}

// Looks up an invoice the service already holds. Unlike CAESolicitar, it returns the authorization
// code whatever Resultado says.
QString WSFEv1::CompConsultar(const QString& tipoCbte, const QString& puntoVta, const QString& cbteNro)
{
    // Cleared up front so a failed lookup cannot show the previous invoice's data.
    for (QString* s : {&Resultado, &CAE, &Vencimiento, &Obs, &FechaCbte, &CbteNro, &PuntoVenta, &TipoCbte, &ImpTotal,
                       &DocTipo, &DocNro, &EmisionTipo})
        s->clear();
    Observaciones.clear();
    const NodoXml* r = llamar("FECompConsultar", true, [&](QXmlStreamWriter& w) {
        w.writeStartElement("FeCompConsReq");
        w.writeTextElement("CbteTipo", tipoCbte.trimmed());
        w.writeTextElement("CbteNro", cbteNro.trimmed());
        w.writeTextElement("PtoVta", puntoVta.trimmed());
        w.writeEndElement();
    });
    if (!r) return QString();
    const NodoXml* g = r->hijo("ResultGet");
    if (!g) return QString();
    Resultado = g->valor("Resultado");
    CAE = g->valor("CodAutorizacion");
    Vencimiento = g->valor("FchVto");
    FechaCbte = g->valor("CbteFch");
    CbteNro = g->valor("CbteDesde");
    PuntoVenta = g->valor("PtoVta");
    TipoCbte = g->valor("CbteTipo");
    ImpTotal = g->valor("ImpTotal");
    DocTipo = g->valor("DocTipo");
    DocNro = g->valor("DocNro");
    EmisionTipo = g->valor("EmisionTipo");
    QStringList lineas;
    if (const NodoXml* o = g->hijo("Observaciones"))
        for (const NodoXml* ob : o->todos("Obs")) {
            Observaciones << ob->valor("Code");
            lineas << codigoMensaje(*ob);
        }
    Obs = lineas.join('\n');
    return CAE;
}

// Parses the masked text, so the ticket reads "***" in this tree. Any name other than "XmlRequest"
// selects the response. The old tree is replaced, ending the validity of pointers into it.
bool WSFEv1::AnalizarXml(const QString& que)
{
    QString texto = que == QLatin1String("XmlRequest") ? XmlRequest : XmlResponse;
    respuesta_ = LeerXml(texto.toUtf8());
    return respuesta_ != nullptr;
}

// Shared by the code table queries. An empty list may mean failure or no entries; errmsg and
// Excepcion show which.
QList<ParametroAfip> WSFEv1::parametros(const QString& operacion, const QString& elemento,
                                        const std::function<void(QXmlStreamWriter&)>& cuerpo)
{
    QList<ParametroAfip> lista;
    const NodoXml* r = llamar(operacion, true, cuerpo);
    if (!r) return lista;
    if (const NodoXml* g = r->hijo("ResultGet"))
        for (const NodoXml* n : g->todos(elemento))
            lista << ParametroAfip{n->valor("Id"), n->valor("Desc"), n->valor("FchDesde"), n->valor("FchHasta"),
                                   n->valor("Cmp_Clase")};
    return lista;
}

QList<ParametroAfip> WSFEv1::ParamGetTiposIva() { return parametros("FEParamGetTiposIva", "IvaTipo"); }
QList<ParametroAfip> WSFEv1::ParamGetTiposCbte() { return parametros("FEParamGetTiposCbte", "CbteTipo"); }
QList<ParametroAfip> WSFEv1::ParamGetTiposDoc() { return parametros("FEParamGetTiposDoc", "DocTipo"); }

QList<ParametroAfip> WSFEv1::ParamGetCondicionIvaReceptor(const QString& claseCmp)
{
    // A blank class omits the filter element. Capturing by reference works because the writer
    // function runs only during this call.
    return parametros("FEParamGetCondicionIvaReceptor", "CondicionIvaReceptor",
                      [&](QXmlStreamWriter& w) { escribirSi(w, "ClaseCmp", claseCmp); });
}

} // namespace afip
