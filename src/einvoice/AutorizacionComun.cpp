#include "einvoice/AutorizacionComun.h"
#include "einvoice/ControlarExcepcion.h"
#include "einvoice/SolicitarCAE.h"
#include "platform/afip/ajustes.h"
#include "platform/afip/wsaa.h"
#include "platform/db/pool.h"
#include "platform/config.h"
#include "platform/db/conexion.h"
#include "platform/db/sqltexto.h"
#include "platform/rutas.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/formulario.h"
#include "sales/TipoComprobante.h"
#include "shell/CodigosPago.h"
#include "shell/globales.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <QSysInfo>
#include <QUuid>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <optional>

namespace autorizacion::comun {

namespace {

const QString CRLF = QStringLiteral("\r\n");
const int kTramoRecuperar = 200;   // numbers looked up in the database at a time
const int kClaseCerrojo = 5001;    // first key of this area's PostgreSQL advisory locks

// The companies that work with the service, as they were set up; every value can be replaced
// in the settings.
struct EmpresaPorDefecto { int id; const char* carpeta; int pv; const char* letras; int concepto; };
const EmpresaPorDefecto kEmpresas[] = {
    {1, "Velmo/ws", 3, "ABCXYZ", 2},  {2, "Ruvelo/ws", 4, "KLM", 2}, {3, "Tobrin/ws", 4, "KLM", 2},
    {7, "Fensa/ws", 4, "KLM", 2},     {8, "Yorla/ws", 4, "KLM", 2},  {9, "Dremo/ws", 3, "PQR", 2},
    {10, "QUIRDO/ws", 2, "ABCXYZ", 1},
};

} // namespace

QString ClasesCondicion(int condicion)
{
    // responsables inscriptos and the monotributo categories receive A and M as well
    switch (condicion) {
    case 1:
    case 6:
    case 13:
    case 16: return QStringLiteral("AMC");
    default: return QStringLiteral("BC");
    }
}

Moneda MontoIdentificarConsumidor()
{
    bool ok = false;
    const Moneda m = Moneda::desdeTexto(config::texto("AFIP/MontoIdentificarConsumidor", "10000000.00").trimmed(), &ok);
    return ok && m.centavos() > 0 ? m : Moneda::desdeEntero(10000000);
}

Empresa AjustesEmpresa(int id)
{
    Empresa e;
    e.id = id;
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

QString Empresa::rutaCarpeta() const { return QDir(RutaAplicacion).filePath(QString(carpeta).replace('\\', '/')); }
QString Empresa::rutaCertificado() const { return certificado.isEmpty() ? QString() : QDir(rutaCarpeta()).filePath(certificado); }
QString Empresa::rutaClave() const { return clave.isEmpty() ? QString() : QDir(rutaCarpeta()).filePath(clave); }

QString CuitEmpresa(const QString& guardada, QString* motivo)
{
    QString sin = DigitosCuit(guardada);
    const int r = ValidarCUIT(sin);
    if (r == 0) return sin;
    if (motivo)
        *motivo = QStringLiteral("La CUIT de la empresa (%1) no es válida: %2. Corríjala en la ventana de Empresas.")
                      .arg(guardada.trimmed(), r == 2 ? QStringLiteral("debe tener 11 dígitos")
                                               : !sin.contains(QRegularExpression("^[0-9]+$"))
                                                   ? QStringLiteral("debe tener sólo dígitos")
                                                   : QStringLiteral("el dígito verificador no corresponde"));
    return QString();
}

bool DocumentoReceptor(const QString& guardado, QString* tipo, QString* nro)
{
    const DocumentoAFIP d = DocumentoReceptorAFIP(guardado);
    if (!d.valido) return false;
    *tipo = QString::number(d.tipo);
    *nro = d.numero;
    return true;
}

bool IvaCorrespondeATasa(const Moneda& neto, const Moneda& iva, double tasa)
{
    // in cents times 10000, exact: the expected VAT is neto * tasa %
    const __int128 esperado = __int128(std::llabs(neto.centavos())) * std::llround(std::fabs(tasa) * 100);
    const __int128 dado = __int128(std::llabs(iva.centavos())) * 10000;
    const __int128 error = dado > esperado ? dado - esperado : esperado - dado;
    return error <= 10000 || error * 10000 <= esperado;
}

QString Importe(const Moneda& m)
{
    const qint64 c = std::llabs(m.centavos());
    return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QChar('0'));
}

QString RutaLog() { return QDir(RutaAplicacion).filePath("ErrorFacturas.txt"); }

bool AgregarLinea(const QString& ruta, const QString& linea)
{
    QFile f(ruta);
    if (!f.open(QIODevice::Append | QIODevice::Text)) return false;
    QTextStream(&f) << linea << "\n";
    return f.error() == QFile::NoError;
}

namespace {

// When the process started, as the system counts it; empty when no such process runs. Linux
// keeps it in /proc: a number taken again by a later process comes with another start.
QByteArray InicioProceso(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) {
        // only whether the number runs: a /proc that hides other users' processes, or none,
        // says nothing about a process it does not show
        return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH ? QByteArray("?") : QByteArray();
    }
    // the fields after the command's name, which may hold blanks: the start is the 22nd field
    const QByteArray linea = f.readAll();
    const QList<QByteArray> campos = linea.mid(linea.lastIndexOf(')') + 2).split(' ');
    if (!campos.isEmpty() && (campos[0] == "Z" || campos[0] == "X")) return {};   // ended, not yet reaped
    return campos.size() > 19 ? campos[19] : QByteArray("?");
}

// This process as the holder of a SQLite lock names it: "<object>|<host>|<pid>|<start>".
QString PuestoPropio()
{
    const qint64 pid = QCoreApplication::applicationPid();
    return QStringLiteral("%1|%2|%3|%4")
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), QSysInfo::machineHostName())
        .arg(pid)
        .arg(QString::fromLatin1(InicioProceso(pid)));
}

// A holder of this computer whose process no longer runs: its lock is free at once.
bool PuestoMuerto(const QString& puesto)
{
    const QStringList p = puesto.split('|');
    if (p.size() != 4 || p[1] != QSysInfo::machineHostName()) return false;
    bool ok = false;
    const qint64 pid = p[2].toLongLong(&ok);
    if (!ok || pid <= 0) return false;
    const QByteArray inicio = InicioProceso(pid);
    return inicio.isEmpty() || (inicio != "?" && p[3] != "?" && QString::fromLatin1(inicio) != p[3]);
}

} // namespace

Cerrojo::Cerrojo(const QString& nombre, int segundosVida) : nombre_(nombre), puesto_(PuestoPropio()), vida_(segundosVida)
{
}

Cerrojo::~Cerrojo() { soltar(); }

bool Cerrojo::intentar()
{
    if (tomado_) return true;
    error.clear();
    if (!cn_) {
        // a connection of its own: the lock lives as long as it (PostgreSQL), and its
        // statements never join another object's transaction
        cn_ = std::make_unique<bd::Conexion>(CadenaConexion);
        if (!cn_->abrir()) {
            error = cn_->error().descripcion;
            cn_.reset();
            return false;
        }
    }
    if (cn_->motor() == bd::Motor::PostgreSQL) {
        bool ok = false;
        const QVariant v = cn_->valor(QStringLiteral("SELECT pg_try_advisory_lock(%1, hashtext(%2))")
                                          .arg(kClaseCerrojo)
                                          .arg(bd::Texto(nombre_)),
                                      {}, &ok);
        if (!ok) {
            error = cn_->error().descripcion;
            return false;
        }
        if (v.toBool()) marcarTomado();
        return tomado_;
    }
    // the check and the taking in one write transaction: two stations never both see it free
    const qint64 ahora = QDateTime::currentSecsSinceEpoch();
    int filas = 0;
    bd::Transaccion t(*cn_);
    const auto tomar = [&](const QString& condicion) {
        return cn_->ejecutar(QStringLiteral("UPDATE CerrojosAfip SET Cer_Puesto = %1, Cer_Hasta = %2 WHERE Cer_Nombre = %3 AND ")
                                     .arg(bd::Texto(puesto_))
                                     .arg(ahora + vida_)
                                     .arg(bd::Texto(nombre_))
                                 + condicion,
                             {}, &filas);
    };
    bool ok = t.ok() && cn_->ejecutar("INSERT OR IGNORE INTO CerrojosAfip (Cer_Nombre) VALUES (" + bd::Texto(nombre_) + ")")
              && tomar(QStringLiteral("(Cer_Puesto = '' OR Cer_Puesto = %1 OR Cer_Hasta < %2)").arg(bd::Texto(puesto_)).arg(ahora));
    if (ok && filas == 0) {
        // held: free all the same when its holder, a process of this computer, died holding it
        bool leido = false;
        const QString otro = cn_->valor("SELECT Cer_Puesto FROM CerrojosAfip WHERE Cer_Nombre = " + bd::Texto(nombre_), {},
                                        &leido)
                                 .toString();
        ok = leido && (!PuestoMuerto(otro) || tomar("Cer_Puesto = " + bd::Texto(otro)));
    }
    // SQLite's: its commit tells its outcome
    if (!ok || !t.confirmar([] { return bd::sinClave(); })) {
        error = cn_->error().descripcion;
        return false;
    }
    if (filas == 1) marcarTomado();
    return tomado_;
}

void Cerrojo::marcarTomado()
{
    tomado_ = true;
    if (!otroPuesto_) bd::cerrojoTomado(true);
}

bool Cerrojo::esperar(qint64 milisegundos)
{
    QElapsedTimer reloj;
    reloj.start();
    const qint64 limite = milisegundos >= 0 ? milisegundos : qint64(config::entero("AFIP/SegundosBloqueo", 180)) * 1000;
    while (!intentar()) {
        if (!error.isEmpty() || reloj.elapsed() >= limite) return false;
        // waiting for one turn while holding another (the login's while the company's is held), or
        // inside a transaction, takes no clicks or keys: they would start what waits on it
        ui::DoEvents();
        QThread::msleep(50);
    }
    return true;
}

void Cerrojo::soltar()
{
    if (!cn_) return;
    if (tomado_ && cn_->motor() != bd::Motor::PostgreSQL)
        cn_->ejecutar(QStringLiteral("UPDATE CerrojosAfip SET Cer_Puesto = '', Cer_Hasta = 0 WHERE Cer_Nombre = %1 AND Cer_Puesto = %2")
                          .arg(bd::Texto(nombre_), bd::Texto(puesto_)));
    // closing the session lets go of the server's lock
    cn_->cerrar();
    cn_.reset();
    const bool contado = tomado_ && !otroPuesto_;
    tomado_ = false;
    // the last let go shows what waited for it: the turn is free by then
    if (contado) bd::cerrojoTomado(false);
}

namespace {

// The mark of a request about to go out; false (with *error, the whole sentence) when it is not
// known to be written, and then nothing is sent. A commit whose answer is lost is asked by the
// mark itself; a mark left when that cannot be told is settled by the next request.
bool AnotarPedido(int id, int empresa, int pv, int codigo, int numero, QString* error)
{
    bd::Prestada cn(CadenaConexion);
    bd::Transaccion t(*cn);
    const QList<bd::Parametro> marca{bd::pEntero("PA_Factura", id), bd::pEntero("PA_Empresa", empresa), bd::pEntero("PA_PV", pv),
                                     bd::pEntero("PA_Tipo", codigo), bd::pEntero("PA_Numero", numero)};
    const bool hecho = t.ok() && cn->ejecutar("DELETE FROM PedidosAfip WHERE PA_Factura = ?", {bd::pEntero("PA_Factura", id)})
                       && cn->ejecutar("INSERT INTO PedidosAfip (PA_Factura, PA_Empresa, PA_PV, PA_Tipo, PA_Numero) "
                                       "VALUES (?, ?, ?, ?, ?)",
                                       marca)
                       && t.confirmar([&] {
                              return bd::filaGrabada("SELECT COUNT(*) FROM PedidosAfip WHERE PA_Factura = ? AND PA_Empresa = ? "
                                                     "AND PA_PV = ? AND PA_Tipo = ? AND PA_Numero = ?",
                                                     marca);
                          });
    if (!hecho && cn->sinSaberSiSeGrabo())
        *error = marco::porQueFallo(*cn);
    else if (!hecho)
        *error = "No se pudo anotar el pedido en la base de datos: " + cn->error().descripcion;
    return hecho;
}

// Settled: the authority's answer is known (granted and stored, or not granted). A mark that
// cannot be taken away stays, and the next consult settles it again.
void OlvidarPedido(int id)
{
    bd::Prestada cn(CadenaConexion);
    cn->ejecutar("DELETE FROM PedidosAfip WHERE PA_Factura = ?", {bd::pEntero("PA_Factura", id)});
}

} // namespace

bool Comprobante::Cargar(int idVenta)
{
    id = idVenta;
    return bool(v.getFactura("FVen_Id = " + QString::number(id), ""));
}

QString Comprobante::Preparar(const Empresa& emp, bool exigirAsociados, QString* cod)
{
    *cod = QStringLiteral("*7");
    asociadoEsperando = 0;
    const auto rehusar = [&](const QString& motivo) { return anotarRehusado(exigirAsociados, motivo); };
    tipo = TipoComprobante::buscar(v.Tipo);
    if (!tipo || !tipo->fiscal() || !emp.letras.contains(tipo->Letra))
        return rehusar("El comprobante " + v.Tipo + " no se autoriza para la empresa " + QString::number(emp.id));
    codigo = QString::number(tipo->CodigoAFIP);
    pv = QString::number(emp.puntoVenta);
    concepto = QString::number(emp.concepto);

    // the receiver's condition, and the classes it may receive
    const std::optional<int> condicion = afip::CondicionIvaReceptor(v.SitIVA);
    if (!condicion)
        return rehusar(QStringLiteral("La situación de IVA %1 del cliente no tiene condición frente al IVA de la AFIP "
                                      "(AFIP/CondicionIvaReceptor/%1): no se pide el CAE")
                           .arg(v.SitIVA));
    if (!ClasesCondicion(*condicion).contains(tipo->Clase))
        return rehusar(QStringLiteral("Un comprobante de clase %1 no puede emitirse a un cliente con condición frente al "
                                      "IVA %2: no se pide el CAE")
                           .arg(tipo->Clase)
                           .arg(*condicion));

    // amounts: net and VAT as stored, and they must add up to the total
    idIva.clear();
    if (tipo->Clase == u'C') {
        neto = Importe(v.Total);
        iva = QStringLiteral("0.00");
    } else {
        idIva = IdTasaIva(v.TasaIva);
        if (idIva.isEmpty())
            return rehusar(QStringLiteral("La tasa de IVA %1 % del comprobante no tiene código de la AFIP: no se pide el CAE")
                               .arg(v.TasaIva));
        const qint64 b = v.BaseImponible.centavos(), i = v.IVA.centavos(), t = v.Total.centavos();
        const bool mismoSigno = (b >= 0 && i >= 0 && t >= 0) || (b <= 0 && i <= 0 && t <= 0);
        if (b + i != t || !mismoSigno)
            return rehusar(QStringLiteral("El total del comprobante (%1) no es la suma del neto (%2) y el IVA (%3): "
                                          "no se pide el CAE")
                               .arg(v.Total.formatoMoneda(), v.BaseImponible.formatoMoneda(), v.IVA.formatoMoneda()));
        // an invoice's VAT must be its rate applied to the net amount, as the service checks it
        // (within 0.01 % or one cent); it does not check notes
        if (!tipo->esNota() && !IvaCorrespondeATasa(v.BaseImponible, v.IVA, v.TasaIva))
            return rehusar(QStringLiteral("El IVA del comprobante (%1) no es el %2 % del neto (%3), que es %4: no se pide "
                                          "el CAE, la AFIP lo rechazaría. Anule el comprobante en Consulta de Factura y "
                                          "emítalo de nuevo.")
                               .arg(v.IVA.formatoMoneda())
                               .arg(QLocale().toString(v.TasaIva))
                               .arg(v.BaseImponible.formatoMoneda())
                               .arg(v.BaseImponible.porTasa(v.TasaIva, Moneda::Redondeo::MitadLejosDeCero).formatoMoneda()));
        neto = Importe(v.BaseImponible);
        iva = Importe(v.IVA);
    }

    if (!DocumentoReceptor(v.CUIT, &docTipo, &docNro))
        return rehusar(QStringLiteral("El documento del cliente (%1) no es una CUIT válida ni un DNI: no se pide el CAE")
                           .arg(v.CUIT.trimmed()));
    if ((tipo->Clase == u'A' || tipo->Clase == u'M') && docTipo != "80")
        return rehusar(QStringLiteral("Un comprobante de clase %1 necesita la CUIT del cliente: no se pide el CAE")
                           .arg(tipo->Clase));
    if (docTipo == "99" && std::llabs(v.Total.centavos()) >= MontoIdentificarConsumidor().centavos())
        return rehusar(QStringLiteral("Un comprobante de %1 o más a un consumidor final necesita su CUIT o DNI: no se "
                                      "pide el CAE")
                           .arg(Importe(MontoIdentificarConsumidor())));
    fecha = v.Fecha.date().toString("yyyyMMdd");

    if (tipo->esNota()) {
        const QString motivo = leerAsociados(exigirAsociados, cod);
        if (!motivo.isEmpty()) return motivo;
    }
    cod->clear();
    return QString();
}

QString Comprobante::anotarRehusado(bool exigirAsociados, const QString& motivo) const
{
    if (exigirAsociados)
        AgregarLinea(RutaLog(), QStringLiteral("ID Factura: %1 %2 %3: %4").arg(id).arg(v.Tipo).arg(v.Nro).arg(motivo));
    return motivo;
}

QString Comprobante::leerAsociados(bool exigirAsociados, QString* cod)
{
    const auto rehusar = [&](const QString& motivo) { return anotarRehusado(exigirAsociados, motivo); };
    asociados.clear();
    clsVentas a;
    QChar otraClase;
    QString esperando;
    int idEsperando = 0;
    if (bd::RS rs = a.CompAsoc(id))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const TipoComprobante* t = TipoComprobante::buscar(rs->campo("fven_tipo").texto());
            asociados.append({t && t->fiscal() ? QString::number(t->CodigoAFIP) : QString(),
                              QString::number(rs->campo("fven_pv").entero()),
                              QString::number(rs->campo("fven_nro").entero())});
            if (t && t->fiscal() && t->Clase != tipo->Clase) otraClase = t->Clase;
            // its number is final only with its CAE: the authority may give it another one. A
            // NULL code is a voucher of before the authorisations, which no run ever sends: final.
            if (t && t->fiscal() && esperando.isEmpty() && !rs->campo("fven_cae").esNulo()
                && rs->campo("fven_cae").texto().trimmed().isEmpty()) {
                idEsperando = rs->campo("fven_id").entero();
                esperando = QStringLiteral("%1 %2-%3 (ID Factura: %4)")
                                .arg(t->Letra)
                                .arg(rs->campo("fven_pv").entero(), 4, 10, QChar(u'0'))
                                .arg(rs->campo("fven_nro").entero(), 8, 10, QChar(u'0'))
                                .arg(rs->campo("fven_id").entero());
            }
        }
    if (asociados.isEmpty()) {
        if (exigirAsociados) {
            *cod = QStringLiteral("*6");
            return QStringLiteral("No encuentro Comprobantes Asociados");
        }
        // the service refuses a note without the voucher it corrects
        return rehusar(QStringLiteral("La nota no tiene guardado el comprobante que corrige: no se pide el CAE"));
    }
    for (const Asociado& x : asociados)
        if (x.codigo.isEmpty() || x.nro.toInt() <= 0)
            return rehusar(QStringLiteral("Un comprobante asociado no es fiscal o no tiene número: no se pide el CAE"));
    // a note corrects vouchers of its own class only: the service refuses any other
    if (!otraClase.isNull())
        return rehusar(QStringLiteral("Una nota de clase %1 no puede corregir un comprobante de clase %2: no se pide "
                                      "el CAE")
                           .arg(tipo->Clase)
                           .arg(otraClase));
    if (!esperando.isEmpty()) {
        asociadoEsperando = idEsperando;
        return rehusar(QStringLiteral("La nota corrige el comprobante %1, que todavía espera su CAE y puede recibir otro "
                                      "número de la AFIP: no se pide el CAE de la nota hasta que aquel tenga el suyo")
                           .arg(esperando));
    }
    return QString();
}

QString Comprobante::grabar(const QString& cae, const QString& vto, int numero, Estado* estado)
{
    // first of all: a granted CAE is never lost
    clsVentas g;
    if (g.GraboCAE(id, cae, vto, numero)) {
        OlvidarPedido(id);
        return cae;
    }
    const QString linea = QStringLiteral("ID Factura: %1 Nro: %2 CAE: %3 Vto: %4 no se pudo grabar")
                              .arg(id).arg(numero).arg(cae, vto);
    const bool anotado = AgregarLinea(RutaLog(), linea);
    // told once the company's turn is let go
    marco::decir("La AFIP autorizó el comprobante pero no se pudo grabar el CAE." + CRLF + CRLF + linea
                   + (anotado ? CRLF + "Quedó anotado en ErrorFacturas.txt"
                              : CRLF + "Tampoco se pudo anotar en ErrorFacturas.txt: copie estos datos."),
               ui::vbCritical);
    *estado = Estado::NoGrabado;
    return QString();
}

bool Comprobante::esElRegistrado(const afip::WSFEv1& fe) const
{
    bool ok = false;
    const double total = fe.ImpTotal.toDouble(&ok);
    return fe.TipoCbte.toInt() == codigo.toInt() && fe.FechaCbte.trimmed() == fecha && fe.DocTipo.toInt() == docTipo.toInt()
           && fe.DocNro.toLongLong() == docNro.toLongLong() && ok && std::llround(total * 100) == std::llabs(v.Total.centavos());
}

std::optional<int> NumeroPedidoSinRespuesta(bd::Conexion& cn, int id)
{
    bd::RS rs = cn.consultar("SELECT PA_Numero FROM PedidosAfip WHERE PA_Factura = ?", {bd::pEntero("PA_Factura", id)});
    if (!rs) return std::nullopt;
    if (rs->RecordCount() == 0) return 0;
    rs->MoveFirst();
    return rs->campo("PA_Numero").entero();
}

QString NoSeAnulaSinRespuesta(int numero)
{
    return QStringLiteral("Este comprobante se envió a la AFIP pidiendo el número %1 y la respuesta no llegó: la AFIP puede "
                          "haberlo autorizado. No se anula hasta que una consulta a la AFIP lo aclare: la hace el próximo "
                          "pedido de CAE de la serie (al emitir otro comprobante o con Factura Electronica (WS)).")
        .arg(numero);
}

void RenovarConLogin(afip::WSFEv1& fe, afip::WSAA& wsaa)
{
    fe.RenovarTicket = [&wsaa](QString* token, QString* sign, QString* error) {
        if (!wsaa.Renovar(*token)) {
            AnotarExcepcion(wsaa);
            *error = wsaa.Excepcion.isEmpty() ? QStringLiteral("No se obtuvo el Ticket de Acceso (TA)") : wsaa.Excepcion;
            return false;
        }
        *token = wsaa.Token;
        *sign = wsaa.Sign;
        return true;
    };
}

// The requests of this series whose answers never came, settled by asking the authority for
// the number each asked: a grant that is that voucher as stored is stored with it; any other
// answer means it was not granted. Every number the authority gave is then a voucher of ours
// with its CAE. True when the run stops (r set): a failed consult, or this very voucher found.
bool Comprobante::asentarPedidos(afip::WSFEv1& fe, int ultimo, Resultado* r)
{
    clsVentas leer;
    bd::RS rs = leer.conexion().consultar(
        "SELECT PA_Factura, PA_Numero FROM PedidosAfip WHERE PA_Empresa = ? AND PA_PV = ? AND PA_Tipo = ? "
        "ORDER BY PA_Numero, PA_Factura",
        {bd::pEntero("PA_Empresa", v.Empresa), bd::pEntero("PA_PV", pv.toInt()), bd::pEntero("PA_Tipo", codigo.toInt())});
    if (!rs) return false;   // the marks stay; the next request settles them
    QList<QPair<int, int>> pedidos;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        pedidos.append({rs->campo("PA_Factura").entero(), rs->campo("PA_Numero").entero()});
    for (const auto& [idPedido, numero] : pedidos) {
        Comprobante o;
        if (!o.Cargar(idPedido) || !o.v.CAE.trimmed().isEmpty() || numero > ultimo || numero <= 0) {
            OlvidarPedido(idPedido);
            continue;
        }
        // what it was sent as, from the voucher as stored
        o.tipo = tipo;
        o.codigo = codigo;
        o.pv = pv;
        o.fecha = o.v.Fecha.date().toString("yyyyMMdd");
        if (!DocumentoReceptor(o.v.CUIT, &o.docTipo, &o.docNro)) o.docTipo.clear();
        const QString registrado = fe.CompConsultar(codigo, pv, QString::number(numero)).trimmed();
        if (!fe.Excepcion.isEmpty()) {
            ControlarExcepcion(fe);
            r->estado = Estado::Detenido;
            return true;
        }
        // only "no such voucher" (602) says it was not granted; any other error says nothing
        if (registrado.isEmpty() && !fe.errmsg.isEmpty() && fe.ErrCode != QLatin1String("602")) {
            r->estado = Estado::SinPedir;
            r->mensaje = QStringLiteral("la AFIP no informó si autorizó el comprobante (ID Factura: %1) enviado con el número "
                                        "%2, cuya respuesta no llegó:\r\n%3")
                             .arg(idPedido)
                             .arg(numero)
                             .arg(fe.errmsg);
            return true;
        }
        if (registrado.isEmpty() || !o.esElRegistrado(fe)) {
            OlvidarPedido(idPedido);
            continue;
        }
        Resultado hallado;
        hallado.estado = Estado::Recuperado;
        hallado.numero = numero;
        hallado.vto = fe.Vencimiento;
        hallado.cae = o.grabar(registrado, fe.Vencimiento, numero, &hallado.estado);
        if (hallado.estado == Estado::NoGrabado) {
            // shown and logged by grabar; nothing more is asked while storing fails
            r->estado = Estado::SinPedir;
            r->mensaje = QStringLiteral("no se pudo grabar el CAE %1 que la AFIP dio al comprobante (ID Factura: %2) "
                                        "con el número %3; quedó anotado en ErrorFacturas.txt.")
                             .arg(registrado)
                             .arg(idPedido)
                             .arg(numero);
            return true;
        }
        if (idPedido == id) {
            *r = hallado;
            return true;
        }
    }
    return false;
}

// A number the authority gave under our code and point of sale that no voucher of ours carries
// may be this one whose reply never arrived: its CAE is taken instead of asking again. Any
// number of vouchers may have been authorised since, so every such number is looked at, from
// the last one down; the authority's dates never go back as numbers grow, so an older date
// ends the search.
bool Comprobante::recuperar(afip::WSFEv1& fe, int ultimo, Resultado* r)
{
    for (int hasta = ultimo; hasta >= 1; hasta -= kTramoRecuperar) {
        const int desde = std::max(1, hasta - kTramoRecuperar + 1);
        QSet<int> nuestros;
        clsVentas otros;
        // numbers are the authority's per point of sale: another point's number says nothing
        const QString cond = QStringLiteral("FVen_Empresa = %1 AND FVen_PV = %2 AND FVen_Tipo = %3 "
                                            "AND FVen_Nro BETWEEN %4 AND %5 AND FVen_CAE IS NOT NULL AND FVen_CAE <> ''")
                                 .arg(v.Empresa).arg(pv.toInt()).arg(bd::Texto(QString(tipo->Letra))).arg(desde).arg(hasta);
        if (bd::RS rs = otros.getFactura(cond, ""))
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) nuestros.insert(rs->campo("FVen_Nro").entero());
        for (int n = hasta; n >= desde; --n) {
            if (nuestros.contains(n)) continue;
            const QString registrado = fe.CompConsultar(codigo, pv, QString::number(n)).trimmed();
            if (ControlarExcepcion(fe)) {
                r->estado = Estado::Detenido;
                return true;
            }
            if (registrado.isEmpty()) continue;
            const QString fechaRegistrada = fe.FechaCbte.trimmed();
            if (esElRegistrado(fe)) {
                r->estado = Estado::Recuperado;
                r->numero = n;
                r->vto = fe.Vencimiento;
                r->cae = grabar(registrado, fe.Vencimiento, n, &r->estado);
                return true;
            }
            if (fechaRegistrada.size() == 8 && fechaRegistrada < fecha) return false;
        }
    }
    return false;
}

Comprobante::Resultado Comprobante::Pedir(afip::WSFEv1& fe, const QString& carpeta, const std::function<void(int)>& alPedir)
{
    Resultado r;
    Q_UNUSED(carpeta);
    // held longer than any call may take; a crashed station's turn expires
    Cerrojo cerrojo(Cerrojo::DeEmpresa(v.Empresa, pv.toInt()));
    if (!cerrojo.esperar()) {
        if (!cerrojo.error.isEmpty()) {
            r.estado = Estado::SinPedir;
            r.mensaje = "No se pudo tomar el turno de la empresa en la base de datos: " + cerrojo.error;
            return r;
        }
        r.estado = Estado::Ocupado;
        r.mensaje = QStringLiteral("Otro puesto está autorizando comprobantes de la empresa %1; intente nuevamente")
                        .arg(v.Empresa);
        return r;
    }
    {
        clsVentas otra;
        if (!otra.getFactura("FVen_Id = " + QString::number(id), "")) {
            r.estado = Estado::SinPedir;
            r.mensaje = QStringLiteral("No encuentro la factura");
            return r;
        }
        if (!otra.CAE.trimmed().isEmpty()) {
            r.estado = Estado::YaAutorizado;
            r.cae = otra.CAE.trimmed();
            return r;
        }
        // voided while it waited for the turn: the authority must never hold it (a void needs
        // this turn, so from here to the store it stays as read)
        if (clsVentas::EstaAnulado(otra.Cliente, otra.Total)) {
            r.estado = Estado::Anulado;
            r.mensaje = QStringLiteral("El comprobante (ID Factura: %1) fue anulado en otro puesto: no se pide el CAE.").arg(id);
            return r;
        }
    }
    // the vouchers a note corrects, as they stand now: one may have got its CAE and number
    if (tipo->esNota()) {
        QString cod;
        const QString motivo = leerAsociados(false, &cod);
        if (!motivo.isEmpty()) {
            r.estado = Estado::NoEnviado;
            r.mensaje = motivo;
            return r;
        }
    }

    // the next number, after making sure the last one is not ours already
    // nothing of this voucher has gone out yet: a failure here says so, and is no lost answer
    const QString textoUltimo = fe.CompUltimoAutorizado(codigo, pv);
    if (!fe.Excepcion.isEmpty() || !fe.errmsg.isEmpty()) {
        AnotarExcepcion(fe);
        r.estado = Estado::SinPedir;
        r.mensaje = "La AFIP no informó el último número autorizado:" + CRLF
                    + (fe.Excepcion.isEmpty() ? fe.errmsg : fe.Excepcion);
        return r;
    }
    const int ultimo = textoUltimo.trimmed().toInt();
    if (asentarPedidos(fe, ultimo, &r)) return r;
    if (recuperar(fe, ultimo, &r)) return r;
    r.numero = ultimo + 1;
    const QString nro = QString::number(r.numero);
    if (alPedir) alPedir(r.numero);
    // marked before it goes out: until the answer is known the voucher is not voided
    if (QString error; !AnotarPedido(id, v.Empresa, pv.toInt(), codigo.toInt(), r.numero, &error)) {
        r.estado = Estado::SinPedir;
        r.mensaje = error;
        return r;
    }

    const QString fechaServicio = concepto == "1" ? QString() : fecha;
    fe.CrearFactura(concepto, docTipo, docNro, codigo, pv, nro, nro, Importe(v.Total), "0.00", neto, iva, "0.00",
                    "0.00", fecha, fechaServicio, fechaServicio, fechaServicio, "PES", "1.000");
    // the associated voucher's issuer is this company, not the customer
    for (const Asociado& x : asociados) fe.AgregarCmpAsoc(x.codigo, x.pv, x.nro, fe.CUIT, QString());
    if (!idIva.isEmpty()) fe.AgregarIva(idIva, Importe(v.BaseImponible), Importe(v.IVA));
    fe.FijarCondicionIvaReceptor(v.SitIVA);
    fe.Reprocesar = true;
    const QString cae = fe.CAESolicitar().trimmed();
    r.vto = fe.Vencimiento;
    if (fe.Enviado && fe.FallaServicio) {
        // refused as malformed: nothing was granted and the number stays free
        const QString texto = fe.Excepcion;
        OlvidarPedido(id);
        AgregarLinea(RutaLog(), QStringLiteral("ID Factura: %1 rechazado por la AFIP: %2").arg(id).arg(texto));
        r.estado = Estado::Rechazado;
        r.mensaje = QStringLiteral("La AFIP rechazó el comprobante (ID Factura: %1):").arg(id) + CRLF + texto;
        return r;
    }
    if (!fe.Enviado && !fe.errmsg.isEmpty()) {
        // refused here before sending
        OlvidarPedido(id);
        AgregarLinea(RutaLog(), QStringLiteral("ID Factura: %1 %2").arg(id).arg(fe.errmsg));
        r.estado = Estado::NoEnviado;
        r.mensaje = fe.errmsg;
        return r;
    }
    if (fe.Enviado && AnotarExcepcion(fe)) {
        // the request may have been granted: it is looked for before any new one, never resent;
        // said once, the service's words on their own lines after it
        r.mensaje = "Comprobante grabado; queda pendiente de CAE: no se sabe si la AFIP autorizó el comprobante (ID Factura: "
                    + QString::number(id) + ") porque no llegó su respuesta. No se vuelve a enviar: el próximo pedido lo "
                    "buscará en la AFIP." + CRLF + fe.Excepcion;
        return r;
    }
    if (ControlarExcepcion(fe)) return r;
    if (fe.Resultado == "A" && !cae.isEmpty()) {
        // stored before anything else
        r.estado = Estado::Aprobado;
        r.cae = grabar(cae, fe.Vencimiento, r.numero, &r.estado);
        if (r.estado == Estado::NoGrabado) r.cae = cae;
        return r;
    }
    if (fe.Resultado == "A") {
        // approved without a code: the one on record, if any, is the grant
        const QString respuestaCae = fe.XmlResponse;
        const QString registrado = fe.CompConsultar(codigo, pv, nro).trimmed();
        if (!fe.Excepcion.isEmpty()) {
            const bool ilegible = !fe.XmlResponse.isEmpty() && !fe.AnalizarXml("XmlResponse");
            ControlarExcepcion(fe);
            r.estado = ilegible ? Estado::XmlIlegible : Estado::Detenido;
            return r;
        }
        if (!registrado.isEmpty()) {
            r.estado = Estado::Aprobado;
            r.vto = fe.Vencimiento;
            r.cae = grabar(registrado, fe.Vencimiento, r.numero, &r.estado);
            if (r.estado == Estado::NoGrabado) r.cae = registrado;
            return r;
        }
        fe.XmlResponse = respuestaCae;
        r.estado = Estado::AprobadoSinCAE;
        return r;
    }
    // rejected, or refused with errors only: nothing was granted
    OlvidarPedido(id);
    AgregarLinea(RutaLog(), fe.XmlResponse);
    r.estado = Estado::Rechazado;
    return r;
}

bool Comprobante::ConsultarDistinto(afip::WSFEv1& fe, const QString& cae, int numero, bool* fallo)
{
    const QString registrado = fe.CompConsultar(codigo, pv, QString::number(numero)).trimmed();
    const bool f = ControlarExcepcion(fe);
    if (fallo) *fallo = f;
    if (f) return false;
    if (registrado.isEmpty() || registrado == cae) return false;
    AgregarLinea(RutaLog(), " " + QString::number(v.Cliente) + "  " + QString::number(v.Nro)
                                + " El CAE de la factura no concuerdan con el recuperado en la AFIP!: " + cae + " vs "
                                + registrado);
    return true;
}

QString EsperaAnterior(const Comprobante& anterior, const QString& porque)
{
    return QStringLiteral("El comprobante %1 %2-%3 (ID Factura: %4), anterior de la misma serie, espera su CAE y no se "
                          "pudo autorizar: %5")
        .arg(anterior.v.Tipo.trimmed().toUpper())
        .arg(anterior.v.PV, 4, 10, QChar(u'0'))
        .arg(anterior.v.Nro, 8, 10, QChar(u'0'))
        .arg(anterior.id)
        .arg(porque.trimmed());
}

QString PendientesAntes(const Comprobante& c, const Empresa& emp, afip::WSFEv1& fe, const QSet<int>& aparte)
{
    clsVentas serie;
    bd::RS rs = serie.conexion().consultar(
        QStringLiteral("SELECT FVen_Id FROM Ventas WHERE FVen_Empresa = ? AND FVen_PV = ? AND FVen_Tipo = ? AND FVen_Nro < ? "
                       "AND FVen_CAE = '' AND ")
            + clsVentas::SqlNoAnulado + " ORDER BY FVen_Nro, FVen_Id",
        {bd::pEntero("FVen_Empresa", c.v.Empresa), bd::pEntero("FVen_PV", c.v.PV),
         bd::pTexto("FVen_Tipo", 1, QString(c.tipo->Letra)), bd::pEntero("FVen_Nro", c.v.Nro)});
    if (!rs) return QStringLiteral("No se pudieron leer los comprobantes anteriores de la serie que esperan su CAE.");
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        Comprobante o;
        const int idAnterior = rs->campo("FVen_Id").entero();
        if (aparte.contains(idAnterior) || !o.Cargar(idAnterior) || !o.v.CAE.trimmed().isEmpty()) continue;
        const auto espera = [&](const QString& porque) { return EsperaAnterior(o, porque); };
        QString codigo;
        const QString motivo = o.Preparar(emp, false, &codigo);
        if (!motivo.isEmpty()) return espera(motivo);
        const Comprobante::Resultado r = o.Pedir(fe, emp.rutaCarpeta());
        using E = Comprobante::Estado;
        switch (r.estado) {
        case E::YaAutorizado:
        case E::Recuperado:
        case E::Aprobado:
        case E::Anulado: continue;   // voided meanwhile: it waits for nothing
        case E::Rechazado:
            return espera(QStringLiteral("la AFIP lo rechazó. ") + (fe.Obs.isEmpty() ? fe.errmsg : fe.Obs));
        case E::NoGrabado:
        case E::Detenido:
            // said already in its own box when it comes without a reason
            return espera(r.mensaje.isEmpty() ? QStringLiteral("el motivo se mostró antes.") : r.mensaje);
        default: return espera(r.mensaje.isEmpty() ? QStringLiteral("la AFIP no lo autorizó.") : r.mensaje);
        }
    }
    return QString();
}

} // namespace autorizacion::comun
