#include "collections/ImportoBanelco.h"
#include "collections/RecibosImputados.h"
#include "collections/clsPagos.h"
#include "platform/config.h"
#include "platform/net/codificacion.h"
#include <QFile>
#include <QSaveFile>

namespace banelco {

namespace {

// The lock that queues the booking runs of this network on PostgreSQL (SQLite queues every
// writer on BEGIN IMMEDIATE).
constexpr int kLlaveRedes = 4250;
constexpr int kLlaveBanelco = 1;

const QString CRLF = QStringLiteral("\r\n");

// Positions count from 1; a line too short gives what it holds.
QString pos(const QString& linea, int desde, int ancho) { return linea.mid(desde - 1, ancho); }

bool soloDigitos(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A zero-filled number of the file; blanks around it are tolerated.
bool numero(const QString& campo, qint64* v)
{
    const QString t = campo.trimmed();
    if (!soloDigitos(t) || t.size() > 18) return false;
    *v = t.toLongLong();
    return true;
}

bool fecha(const QString& campo, QDate* d)
{
    if (!soloDigitos(campo) || campo.size() != 8) return false;
    *d = QDate::fromString(campo, "yyyyMMdd");
    return d->isValid();
}

QString catorce(qint64 centavos) { return QString::number(centavos).rightJustified(14, '0'); }

// Cents of centavos x tanto / 100, an exact half cent to the even cent.
qint64 porcentaje(qint64 centavos, int tanto)
{
    const qint64 n = centavos * tanto;
    qint64 q = n / 100;
    const qint64 r = n % 100;
    if (r > 50 || (r == 50 && (q % 2) != 0)) ++q;
    return q;
}

QString canal(const QString& codigo)
{
    if (codigo == "S1") return "Cajero Banelco";
    if (codigo == "PC") return "Pago Mis Cuentas";
    if (codigo == "HB") return "Home Banking";
    // a channel the network added later shows as it came
    return codigo.trimmed();
}

QString enLinea(int n, const QString& que) { return "Línea " + QString::number(n) + ": " + que; }

// "2 pagos en pesos por $ 750,00", and the dollars when there are any.
QString cifras(int canPeso, Moneda totPeso, int canDolar, Moneda totDolar)
{
    auto pagos = [](int n) { return QString::number(n) + (n == 1 ? " pago" : " pagos"); };
    QString t = pagos(canPeso) + " en pesos por " + totPeso.formatoMoneda();
    if (canDolar != 0 || !totDolar.esCero()) t += " y " + pagos(canDolar) + " en dólares por " + totDolar.formatoMoneda();
    return t;
}

} // namespace

Comision CalculoComision(int empresa, qint64 totalCentavos)
{
    Comision c;
    int tanto = 0;
    if (empresa == 1) { tanto = 3; c.CuentaNeto = "112710"; }
    else if (empresa == 4 || empresa == 6) { tanto = 2; c.CuentaNeto = "112720"; }
    else return c;
    c.Comision = porcentaje(totalCentavos, tanto);
    c.Iva = porcentaje(c.Comision, 21);
    c.Neto = totalCentavos - (c.Comision + c.Iva);
    return c;
}

QString EntidadBanelco(int empresa)
{
    return empresa == 1 ? config::texto("Banelco/EntidadEmpresa1") : config::texto("Banelco/EntidadOtras");
}

QString PatronArchivo(int empresa, const QString& entidad)
{
    return empresa == 1 ? "COB" + entidad + ".*" : "COB*" + entidad + "*.*";
}

Lectura LeoBanelco(const QByteArray& contenido, int empresa, const BuscoCliente& buscar)
{
    Lectura r;
    const QStringList lineas = codif::lineas(codif::desdeWindows1252(contenido));
    QString diario = "Comienzo" + CRLF;
    if (lineas.size() < 2) {
        r.Error = "El archivo termina antes del registro final.";
        return r;
    }
    // line 1 is the header; the journal's date is the credit date of the line after it
    int n = 1;
    QString actual = lineas[n];
    diario += pos(actual, 76, 2) + pos(actual, 74, 2) + pos(actual, 70, 4) + ";Banelco" + CRLF;

    while (pos(actual, 1, 1) == "5") {
        const int numeroLinea = n + 1;
        Registro g;
        qint64 cod = 0;
        // a reference without a number in its place names no customer
        if (numero(pos(actual, 5, 6), &cod)) g.Cliente = int(cod);
        QString nombre;
        g.ClienteExiste = g.Cliente > 0 && buscar && buscar(g.Cliente, &nombre);
        g.Nombre = g.ClienteExiste ? nombre : QString(kClienteInexistente);
        g.Dolar = pos(actual, 49, 1) != "0";
        g.CampoImporte = pos(actual, 58, 11);
        qint64 centavos = 0;
        if (!fecha(pos(actual, 50, 8), &g.FechaCobro)) {
            r.Error = enLinea(numeroLinea, "la fecha de cobro \"" + pos(actual, 50, 8) + "\" no es válida.");
            return r;
        }
        if (g.CampoImporte.size() != 11 || !numero(g.CampoImporte, &centavos)) {
            r.Error = enLinea(numeroLinea, "el importe \"" + g.CampoImporte + "\" no es un número.");
            return r;
        }
        g.Importe = Moneda::desdeCentavos(centavos);
        if (!fecha(pos(actual, 70, 8), &g.FechaAcreditacion)) {
            r.Error = enLinea(numeroLinea, "la fecha de acreditación \"" + pos(actual, 70, 8) + "\" no es válida.");
            return r;
        }
        g.Canal = canal(pos(actual, 78, 2));
        diario += "151200;0;" + g.CampoImporte + ";" + g.Nombre + CRLF;
        r.Registros << g;
        if (++n >= lineas.size()) {
            r.Error = "El archivo termina antes del registro final.";
            return r;
        }
        actual = lineas[n];
    }

    // the trailer
    const int numeroLinea = n + 1;
    qint64 canPeso = 0, canDolar = 0, totPeso = 0, totDolar = 0;
    const QString cp = pos(actual, 17, 7), cd = pos(actual, 24, 7);
    if ((!cp.trimmed().isEmpty() && !numero(cp, &canPeso)) || (!cd.trimmed().isEmpty() && !numero(cd, &canDolar))) {
        r.Error = enLinea(numeroLinea, "las cantidades del registro final no son números.");
        return r;
    }
    if (!numero(pos(actual, 31, 11), &totPeso) || !numero(pos(actual, 42, 11), &totDolar)) {
        r.Error = enLinea(numeroLinea, "los totales del registro final no son números.");
        return r;
    }
    r.CanPeso = int(canPeso);
    r.CanDolar = int(canDolar);
    r.TotPeso = Moneda::desdeCentavos(totPeso);
    r.TotDolar = Moneda::desdeCentavos(totDolar);
    r.Completa = true;
    // a trailer that contradicts the records it closes: the commission would be worked out of
    // a total nobody paid
    int linPeso = 0, linDolar = 0;
    Moneda sumPeso, sumDolar;
    for (const Registro& g : r.Registros) {
        if (g.Dolar) { ++linDolar; sumDolar += g.Importe; }
        else { ++linPeso; sumPeso += g.Importe; }
    }
    if (linPeso != r.CanPeso || linDolar != r.CanDolar || sumPeso != r.TotPeso || sumDolar != r.TotDolar) {
        r.Descuadre = "El registro final del archivo no coincide con sus pagos:" + CRLF + "el registro final dice "
                      + cifras(r.CanPeso, r.TotPeso, r.CanDolar, r.TotDolar) + CRLF + "y el archivo trae "
                      + cifras(linPeso, sumPeso, linDolar, sumDolar) + ".";
        return r;
    }
    if (!r.Registros.isEmpty()) {
        // the commission is the network's on the pesos total alone
        const Comision c = CalculoComision(empresa, totPeso);
        if (!c.CuentaNeto.isEmpty()) diario += c.CuentaNeto + ";" + catorce(c.Neto) + ";0;" + CRLF;
        diario += "529400;" + catorce(c.Comision) + ";0;" + CRLF;
        diario += "123100;" + catorce(c.Iva) + ";0;" + CRLF;
        diario += "Fin" + CRLF;
    }
    r.Diario = diario;
    return r;
}

Lectura LeoArchivoBanelco(const QString& ruta, int empresa, const BuscoCliente& buscar)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        Lectura r;
        r.Error = "No se pudo abrir el archivo: " + f.errorString();
        return r;
    }
    const QByteArray contenido = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        Lectura r;
        r.Error = "No se pudo leer el archivo: " + f.errorString();
        return r;
    }
    return LeoBanelco(contenido, empresa, buscar);
}

bool GraboDiario(const QString& ruta, const QString& diario, QString* error)
{
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(codif::aWindows1252(diario)) < 0 || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

namespace {

// One run of the booking in its own transaction; false when it stored nothing (r says why).
bool imputarUnaVez(const QList<Registro>& registros, int empresa, clsPagos& pagos, const std::function<void()>& cadaFila,
                   Imputacion& r)
{
    r.Grabados = r.YaImputados = r.Dolares = 0;
    r.SumaGrabada = Moneda();
    r.Inexistentes.clear();
    r.Error.clear();
    r.ErrorAlta = r.SinSaber = false;
    bd::Conexion& cn = pagos.conexion();
    auto fallo = [&](bool alta) {
        r.ErrorAlta = alta;
        r.Error = marco::porQueFallo(cn, 1);
        // the transaction is rolled back: nothing of the run stays
        r.Grabados = 0;
        r.SumaGrabada = Moneda();
        r.YaImputados = 0;
        return false;
    };
    bd::Transaccion t(cn);
    if (!t.ok() || !marco::esperaCortaAOtroPuesto(cn)) return fallo(false);
    if (cn.motor() == bd::Motor::PostgreSQL
        && !cn.consultar(QString("SELECT pg_advisory_xact_lock(%1, %2)").arg(kLlaveRedes).arg(kLlaveBanelco)))
        return fallo(false);

    RecibosImputados hechos;
    QDate desde, hasta;
    QList<int> codigos;
    for (const Registro& g : registros) {
        if (!g.Dolar && g.ClienteExiste) codigos << g.Cliente;
        if (!g.FechaAcreditacion.isValid()) continue;
        if (!desde.isValid() || g.FechaAcreditacion < desde) desde = g.FechaAcreditacion;
        if (!hasta.isValid() || g.FechaAcreditacion > hasta) hasta = g.FechaAcreditacion;
    }
    if (desde.isValid() && !hechos.Leer(cn, kMedioPagoBanelco, desde, hasta)) return fallo(false);
    // the customers and their companies are taken before the first receipt is written
    QHash<int, ClienteDelLote> clientes;
    if (!TomarClientes(cn, codigos, &clientes)) return fallo(false);
    QList<int> empresas;
    for (const ClienteDelLote& c : std::as_const(clientes)) empresas << c.Empresa.value_or(empresa);
    if (!TomarEmpresas(cn, empresas)) return fallo(false);
    for (const Registro& g : registros) {
        if (g.Dolar) {
            // a receipt is in pesos: a dollar payment is settled by hand
            ++r.Dolares;
        } else if (!g.ClienteExiste || !clientes.contains(g.Cliente)) {
            r.Inexistentes << QString::number(g.Cliente);
        } else {
            const QDateTime dia = g.FechaAcreditacion.startOfDay();
            if (hechos.Tomar(g.Cliente, g.FechaAcreditacion, g.Importe)) {
                ++r.YaImputados;
            } else {
                // every property, so that nothing of an earlier receipt is carried over
                pagos.Id = 0;
                pagos.Fecha = dia;
                pagos.Cliente = g.Cliente;
                pagos.Recibo = 0;
                pagos.Tipo = "A";
                pagos.Importe = g.Importe;
                pagos.Descuento = Moneda();
                pagos.FPago = kMedioPagoBanelco;
                pagos.FechaPago = g.FechaCobro.startOfDay();
                pagos.Empresa = clientes.value(g.Cliente).Empresa.value_or(empresa);
                pagos.Valores = 0;
                pagos.NRE = 0;
                pagos.Lote = 0;
                if (!pagos.addPago()) return fallo(true);
                ++r.Grabados;
                r.SumaGrabada += g.Importe;
            }
        }
        if (cadaFila) cadaFila();
    }
    // nothing written: the run is whole without a commit, whose answer could be lost
    if (r.Grabados == 0) return true;
    // the keys come from a sequence: the last receipt stored means the whole run is
    if (!t.confirmar([&] { return marco::filaConClave("Pagos", "Pag_Id", pagos.Id); })) {
        fallo(false);
        r.SinSaber = cn.sinSaberSiSeGrabo();
        return false;
    }
    return true;
}

} // namespace

Imputacion ImputoBanelco(const QList<Registro>& registros, int empresa, clsPagos& pagos, const std::function<void()>& cadaFila)
{
    Imputacion r;
    r.Leidos = int(registros.size());
    for (const Registro& g : registros) r.SumaLeida += g.Importe;
    if (!pagos.conectado()) {
        r.Error = "La conexión con la base de datos no está abierta";
        return r;
    }
    bd::Conexion& cn = pagos.conexion();
    // a run the server cancelled (a deadlock with another workstation) stored nothing: it runs again
    int veces = 1;
    r.Ok = bd::conReintento(cn, [&] { return imputarUnaVez(registros, empresa, pagos, cadaFila, r); }, &veces);
    if (!r.Ok && cn.ultimaFueCancelada()) r.Error = marco::porQueFallo(cn, veces);
    return r;
}

} // namespace banelco
