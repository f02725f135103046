#include "collections/ImportoRapipago.h"
#include "collections/RecibosImputados.h"
#include "collections/clsPagos.h"
#include "platform/db/conexion.h"
#include "platform/net/codificacion.h"
#include "shell/ClaseDatos.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QTime>

namespace rapipago {

namespace {

// Customers are looked up this many codes to a statement.
constexpr int kLote = 400;
// The network's lock among the booking runs of every workstation (PostgreSQL).
constexpr int kBloqueoRedes = 7001;
constexpr int kRedRapipago = 2;

// Digits only (blanks around them allowed); false for anything else or nothing.
bool numero(const QByteArray& campo, qint64* valor)
{
    const QByteArray t = campo.trimmed();
    if (t.isEmpty() || t.size() > 18) return false;
    qint64 v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *valor = v;
    return true;
}

QString desde1252(const QByteArray& b)
{
    QStringDecoder d("windows-1252");
    return d.isValid() ? QString(d(b)) : QString::fromLatin1(b);
}

struct DatosCliente {
    QString Nombre;
    int Empresa = 0;
};

// Name and company of each of the codes that exists; false when a query failed.
bool buscarClientes(bd::Conexion& cn, const QList<int>& codigos, QHash<int, DatosCliente>* r, QString* error, int* numero)
{
    for (qsizetype i = 0; i < codigos.size(); i += kLote) {
        const QList<int> parte = codigos.mid(i, kLote);
        QStringList marcas;
        QList<bd::Parametro> ps;
        for (int c : parte) {
            marcas << "?";
            ps << bd::pEntero("Cli_Cod", c);
        }
        bd::RS rs = cn.consultar("SELECT Cli_Cod, Cli_Nombre, Cli_Empresa FROM Clientes WHERE Cli_Cod IN (" + marcas.join(',')
                                     + ")", ps);
        if (!rs) {
            *error = cn.error().descripcion;
            *numero = cn.error().numero;
            return false;
        }
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            r->insert((*rs)[0].entero(), {(*rs)[1].texto(), (*rs)[2].entero()});
    }
    return true;
}

QList<int> distintos(const QList<int>& v)
{
    QList<int> r;
    QSet<int> vistos;
    for (int c : v)
        if (!vistos.contains(c)) { vistos.insert(c); r << c; }
    return r;
}

} // namespace

ClaseLinea Clasificar(const QByteArray& linea)
{
    if (linea.contains("QEL SOFTWARE SRL")) return ClaseLinea::Encabezado;
    // a payment's amount or barcode may hold eight nines too: only the start tells a trailer
    if (linea.startsWith("99999999")) return ClaseLinea::Cierre;
    if (linea.trimmed().isEmpty()) return ClaseLinea::Vacia;
    return ClaseLinea::Pago;
}

bool LeerPago(const QByteArray& linea, LineaPago* pago, QString* motivo)
{
    if (linea.size() < 51) {
        *motivo = "línea incompleta";
        return false;
    }
    qint64 fecha = 0, centavos = 0, cliente = 0;
    if (!numero(linea.mid(0, 8), &fecha)) { *motivo = "fecha ilegible"; return false; }
    const QDate f(int(fecha / 10000), int(fecha / 100 % 100), int(fecha % 100));
    if (!f.isValid()) { *motivo = "fecha inválida"; return false; }
    if (!numero(linea.mid(8, 15), &centavos)) { *motivo = "importe ilegible"; return false; }
    if (!numero(linea.mid(43, 8), &cliente)) { *motivo = "código de cliente ilegible"; return false; }
    pago->Fecha = f;
    pago->Centavos = centavos;
    pago->Cliente = int(cliente);
    return true;
}

bool LeerCierre(const QByteArray& linea, qint64* centavos)
{
    return linea.size() >= 34 && numero(linea.mid(16, 18), centavos);
}

QStringList ArchivosDe(const QString& carpeta)
{
    QStringList r;
    const QDir base(carpeta);
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) r << base.relativeFilePath(it.next());
    r.sort(Qt::CaseInsensitive);
    return r;
}

Lectura Leer(bd::Conexion& cn, const QString& carpeta, const QStringList& archivos, const std::function<void()>& pausa)
{
    Lectura r;
    struct Pendiente { LineaPago pago; QString archivo; int linea; };
    QList<Pendiente> pagos;
    const QDir base(carpeta);
    for (const QString& nombre : archivos) {
        QFile f(base.filePath(nombre));
        if (!f.open(QIODevice::ReadOnly)) {
            r.Error = "No se pudo leer el archivo " + nombre + ": " + f.errorString();
            r.ErrorNumero = 53;
            break;
        }
        // the DOS end-of-file mark some copies of the network's files carry ends the text
        const QByteArray datos = codif::hastaFinDeArchivo(f.readAll());
        f.close();
        QList<QByteArray> lineas = datos.split('\n');
        // the line end of the last line leaves nothing after it
        if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
        bool conCierre = false;
        Moneda cierre, suma;
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            QByteArray& l = lineas[i];
            if (l.endsWith('\r')) l.chop(1);
            switch (Clasificar(l)) {
            case ClaseLinea::Encabezado:
            case ClaseLinea::Vacia:
                break;
            case ClaseLinea::Cierre: {
                qint64 c = 0;
                if (LeerCierre(l, &c)) {
                    conCierre = true;
                    r.TotalArchivos = r.TotalArchivos + Moneda::desdeCentavos(c);
                    cierre += Moneda::desdeCentavos(c);
                } else {
                    r.Omitidas << Omitida{nombre, int(i + 1), "total del archivo ilegible"};
                    r.ArchivosConOmitidas.insert(nombre);
                }
                break;
            }
            case ClaseLinea::Pago: {
                Pendiente p{{}, nombre, int(i + 1)};
                QString motivo;
                if (LeerPago(l, &p.pago, &motivo)) {
                    pagos << p;
                    suma += Moneda::desdeCentavos(p.pago.Centavos);
                } else {
                    r.Omitidas << Omitida{nombre, int(i + 1), motivo + ": " + desde1252(l.left(60)).trimmed()};
                    r.ArchivosConOmitidas.insert(nombre);
                }
                break;
            }
            }
            if (pausa) pausa();
        }
        if (conCierre && cierre != suma) r.Descuadres << Descuadre{nombre, cierre, suma};
    }

    QList<int> codigos;
    codigos.reserve(pagos.size());
    for (const Pendiente& p : pagos) codigos << p.pago.Cliente;
    QHash<int, DatosCliente> clientes;
    QString error;
    int numero = 0;
    if (!buscarClientes(cn, distintos(codigos), &clientes, &error, &numero)) {
        if (r.Error.isEmpty()) {
            r.Error = error.isEmpty() ? QString("Falló la consulta de clientes") : error;
            r.ErrorNumero = numero;
        }
        return r;
    }
    r.Cobros.reserve(pagos.size());
    for (const Pendiente& p : pagos) {
        auto it = clientes.constFind(p.pago.Cliente);
        if (it == clientes.cend()) {
            r.Omitidas << Omitida{p.archivo, p.linea, "el cliente " + QString::number(p.pago.Cliente) + " no existe"};
            r.ArchivosConOmitidas.insert(p.archivo);
            continue;
        }
        const Moneda importe = Moneda::desdeCentavos(p.pago.Centavos);
        r.Cobros << Cobro{p.pago.Cliente, it->Nombre, p.pago.Fecha, importe, p.archivo};
        r.TotalImportes = r.TotalImportes + importe;
    }
    return r;
}

namespace {

// One run of the booking in its own transaction; false when it stored nothing (r says why).
bool imputarUnaVez(clsPagos& pagos, const QList<Cobro>& cobros, const std::function<void()>& pausa, Imputacion& r)
{
    r.Grabados = r.YaImputados = 0;
    r.ImporteGrabado = Moneda();
    r.Inexistentes.clear();
    r.ArchivosConInexistentes.clear();
    bd::Conexion& cn = pagos.conexion();
    r.SinSaber = false;
    auto falla = [&](Imputacion::Estado estado) {
        r.estado = estado;
        r.ErrorNumero = cn.error().numero;
        r.Error = cn.error().descripcion;
        r.Porque = marco::porQueFallo(cn, 1);
        r.Grabados = r.YaImputados = 0;
        r.ImporteGrabado = Moneda();
        r.Inexistentes.clear();
        r.ArchivosConInexistentes.clear();
        return false;
    };
    bd::Transaccion t(cn);   // SQLite: the write lock is taken here
    if (!t.ok() || !marco::esperaCortaAOtroPuesto(cn)) return falla(Imputacion::Fallo);
    // PostgreSQL: booking runs of this network queue here; the next one's duplicate test sees
    // what the previous one stored.
    if (cn.motor() == bd::Motor::PostgreSQL
        && !cn.consultar(QString("SELECT pg_advisory_xact_lock(%1, %2)").arg(kBloqueoRedes).arg(kRedRapipago)))
        return falla(Imputacion::Fallo);

    // Receipts of this form already booked on the run's dates.
    QDate desde = cobros.first().Fecha, hasta = desde;
    QList<int> codigos;
    for (const Cobro& c : cobros) {
        desde = std::min(desde, c.Fecha);
        hasta = std::max(hasta, c.Fecha);
        codigos << c.Cliente;
    }
    RecibosImputados hechos;
    if (!hechos.Leer(cn, kFormaPago, desde, hasta)) return falla(Imputacion::Fallo);

    // the customers and their companies are taken before the first receipt is written
    QHash<int, ClienteDelLote> clientes;
    if (!TomarClientes(cn, codigos, &clientes)) return falla(Imputacion::Fallo);
    QList<int> empresas;
    for (const ClienteDelLote& c : std::as_const(clientes)) empresas << c.Empresa.value_or(0);
    // a code without a row is booked under company 1
    for (int c : codigos)
        if (!clientes.contains(c)) {
            empresas << 1;
            break;
        }
    if (!TomarEmpresas(cn, empresas)) return falla(Imputacion::Fallo);

    for (const Cobro& c : cobros) {
        if (pausa) pausa();
        auto it = clientes.constFind(c.Cliente);
        if (it == clientes.cend()) {
            // deleted since the files were read: left out and named, the rest is booked; a code
            // that never had a row is booked as before
            QString borrado;
            if (!marco::referidasExisten(cn, {marco::clienteDe("Pag_Cliente")}, {bd::pEntero("Pag_Cliente", c.Cliente)},
                                         &borrado)) {
                if (cn.error().hay()) return falla(Imputacion::Fallo);
                r.Inexistentes << QString::number(c.Cliente);
                r.ArchivosConInexistentes.insert(c.Archivo);
                continue;
            }
        }
        if (hechos.Tomar(c.Cliente, c.Fecha, c.Importe)) {
            ++r.YaImputados;
            continue;
        }
        // every property set: nothing comes from the receipt read or booked before
        pagos.Id = 0;
        pagos.Fecha = pagos.FechaPago = QDateTime(c.Fecha, QTime(0, 0));
        pagos.Cliente = c.Cliente;
        pagos.Recibo = 0;
        pagos.Tipo = "A";
        pagos.Importe = c.Importe;
        pagos.Descuento = Moneda();
        pagos.FPago = kFormaPago;
        pagos.Empresa = it != clientes.cend() ? it->Empresa.value_or(0) : 1;
        pagos.Valores = 0;
        pagos.NRE = 0;
        pagos.Lote = 0;
        if (!pagos.addPago()) return falla(Imputacion::FalloAlta);
        ++r.Grabados;
        r.ImporteGrabado = r.ImporteGrabado + c.Importe;
    }
    r.estado = Imputacion::Hecho;
    // nothing written: the run is whole without a commit, whose answer could be lost
    if (r.Grabados == 0) return true;
    // the keys come from a sequence: the last receipt stored means the whole run is
    if (!t.confirmar([&] { return marco::filaConClave("Pagos", "Pag_Id", pagos.Id); })) {
        falla(Imputacion::Fallo);
        r.SinSaber = cn.sinSaberSiSeGrabo();
        return false;
    }
    return true;
}

} // namespace

Imputacion Imputar(clsPagos& pagos, const QList<Cobro>& cobros, const std::function<void()>& pausa)
{
    Imputacion r;
    r.Leidos = int(cobros.size());
    for (const Cobro& c : cobros) r.ImporteLeido = r.ImporteLeido + c.Importe;
    if (cobros.isEmpty()) return r;
    bd::Conexion& cn = pagos.conexion();
    // a run the server cancelled (a deadlock with another workstation) stored nothing: it runs again
    int veces = 1;
    if (!bd::conReintento(cn, [&] { return imputarUnaVez(pagos, cobros, pausa, r); }, &veces) && cn.ultimaFueCancelada()) {
        r.estado = Imputacion::Fallo;
        r.Porque = marco::porQueFallo(cn, veces);
    }
    return r;
}

} // namespace rapipago
