#include "collections/GraboGrupo.h"
#include "catalogs/clsCuentas.h"
#include "collections/RecibosImputados.h"
#include "collections/clsPagos.h"
#include "collections/clsPagosPendientes.h"
#include "collections/clsValores.h"
#include "platform/config.h"
#include "platform/db/conexion.h"
#include "platform/db/duda.h"
#include "platform/fechas.h"
#include "platform/reloj.h"
#include "purchases/clsCajaChica.h"
#include "shell/ClaseDatos.h"
#include "shell/clsNegocios.h"
#include <set>

namespace cobranza {

QList<CuentaPropia> CuentasPropias()
{
    static const char* const etiquetas[8] = {"", "Galicia", "Rio", "Patagonia Ruvelo", "Patagonia Tobrin",
                                             "BBVA Frances (Dremo)", "BBVA (Velmo)", "Galicia (QUIRDO)"};
    QList<CuentaPropia> filas;
    for (int i = 0; i < 8; ++i) {
        CuentaPropia c;
        c.Cod = i;
        if (i > 0) {
            const QString n = QString::number(i);
            c.Nombre = config::texto("CuentaPropia/Nombre" + n, QString::fromUtf8(etiquetas[i]));
            c.Cuenta = config::texto("CuentaPropia/Cuenta" + n);
            c.CBU = config::texto("CuentaPropia/CBU" + n);
        }
        filas << c;
    }
    return filas;
}

bool EmpresaSoloClaseC(int empresa)
{
    const QStringList lista = config::texto("Cobranza/EmpresasClaseC", "2,3,7,8").split(',', Qt::SkipEmptyParts);
    for (const QString& e : lista)
        if (e.trimmed().toInt() == empresa) return true;
    return false;
}

bool NumeroControlado(int numero, bool presup, int empresa) { return numero > 0 && !presup && !EmpresaSoloClaseC(empresa); }

bool Balancea(const Grupo& g)
{
    Moneda valores, recibos;
    for (const ValorGrupo& v : g.valores) valores = valores + v.Importe;
    for (const ReciboGrupo& r : g.recibos) recibos = recibos + r.Importe + r.Dto;
    return valores.crudo() == recibos.crudo();
}

namespace {
QDateTime dia(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
}

namespace {

// The account the cash of kind 9 enters, named as a petty-cash movement names it.
const marco::Referencia kCuentaCaja{"CC_Cod", "Cuentas", "Cue_Cod", "La Cuenta"};

// The group as typed: instruments and receipts in order, each receipt with its date.
QString huellaDelGrupo(const Grupo& g)
{
    QStringList partes;
    for (const ValorGrupo& v : g.valores)
        partes << QStringList{"V", QString::number(v.CFP), v.FecPago.toString(Qt::ISODate), v.Importe.aTextoSQL(), v.EnBanco,
                              QString::number(v.Banco), v.NroCheque, v.FecCheque.toString(Qt::ISODate)}
                      .join('\t');
    for (const ReciboGrupo& r : g.recibos)
        partes << QStringList{"R", QString::number(r.Cli), QString::number(r.NroRec), r.Presup ? "1" : "0", r.Dto.aTextoSQL(),
                              r.Importe.aTextoSQL(), QString::number(r.Empresa), r.Auto ? "1" : "0",
                              r.FechaRec.toString(Qt::ISODate)}
                      .join('\t');
    return partes.join('\n');
}

// A save whose commit's answer was lost, not known to be stored or not: its doubt (clave: the
// last pending receipt it wrote, numero: the group's number), the group it was and what it
// told beside the number.
struct GrupoEnDuda {
    bd::Duda duda;
    QString grupo;
    QString aviso;
};
// The workstation's one open doubt per database (connection string), until it is asked.
thread_local QHash<QString, GrupoEnDuda> dudasDeGrupos;

// One run of the save in its own transaction; 0 when nothing was stored, *error then saying
// what failed and *deLaBase whether the database failed under it.
int grabarUnaVez(bd::Conexion& cn, const Grupo& g, QString* error, QString* aviso, bool* deLaBase)
{
    auto falla = [&](const QString& que) {
        *error = que;
        // read right after the failed statement: an earlier failure's code is not this one's
        *deLaBase = cn.faltoLaBase() || (cn.error().hay() && cn.ultimaEsperoAOtroPuesto());
        return 0;
    };
    *deLaBase = false;
    // Nothing below yields: the counter stays locked only for the few inserts of one group.
    bd::Transaccion t(cn);
    if (!t.ok()) return falla("No se pudo iniciar la grabación: " + cn.error().descripcion);
    // another workstation's group holds the counter only for its few inserts: a longer wait is
    // one that is not ending, told in words instead of a window that freezes
    if (!marco::esperaCortaAOtroPuesto(cn)) return falla("No se pudo iniciar la grabación: " + cn.error().descripcion);

    // The companies and customers the receipts name are taken before anything is written, as a
    // delete takes its row before the tables that use it: a delete waits for this group, or
    // this group for the delete and then finds the row gone; never each for the other.
    QList<int> empresas, clientes;
    for (const ReciboGrupo& r : g.recibos) {
        empresas << r.Empresa;
        clientes << r.Cli;
    }
    QHash<int, ClienteDelLote> hallados;
    if (!TomarEmpresas(cn, empresas)) return falla("No se pudieron leer las empresas de los recibos");
    if (!TomarClientes(cn, clientes, &hallados)) return falla("No se pudieron leer los clientes de los recibos");

    // A petty-cash account deleted meanwhile does not stop the receipts: the cash goes
    // unrecorded there and the user is told.
    bool conCaja = false;
    for (const ValorGrupo& v : g.valores) conCaja = conCaja || v.CFP == kCajaChica;
    bool anotarCaja = conCaja;
    const int cajaChica = clsCuentas::CuentaCajaChica();
    if (conCaja) {
        QString borrada;
        anotarCaja = marco::referidasExisten(cn, {kCuentaCaja}, {bd::pEntero("CC_Cod", cajaChica)}, &borrada);
        if (!anotarCaja && cn.error().hay()) return falla("No se pudo leer la cuenta de caja chica " + QString::number(cajaChica));
        if (!anotarCaja)
            *aviso = QString("El efectivo no se anotó en la caja chica: la cuenta %1 ya no existe.").arg(cajaChica);
    }

    clsValores valor(cn);
    const int numero = valor.NuevoValor();
    if (numero <= 0) return falla("No se pudo obtener el número de valor");

    for (int i = 0; i < g.valores.size(); ++i) {
        const ValorGrupo& v = g.valores[i];
        const bool cheque = v.CFP == kCheque;
        valor.Id = 0;
        valor.CFP = v.CFP;
        valor.fecPago = dia(v.FecPago);
        valor.Importe = v.Importe;
        valor.Banco = cheque ? v.Banco : 0;
        valor.NroCheque = cheque ? v.NroCheque : QString();
        valor.FecCheque = cheque ? dia(v.FecCheque) : FechaNula();
        valor.NumValor = numero;
        valor.EnBanco = (v.CFP == kDeposito || v.CFP == kTransferencia) ? v.EnBanco : QString();
        if (!valor.addValor()) return falla("No se pudo grabar el valor " + QString::number(i + 1));
        if (v.CFP == kCajaChica && anotarCaja) {
            clsCajaChica caja(cn);
            caja.Fecha = dia(reloj::hoy());
            caja.Cod = cajaChica;
            caja.EoS = 1;
            caja.Importe = v.Importe;
            caja.User = g.Usuario;
            caja.PC = g.PC;
            caja.Detalle = g.DetalleCaja;
            caja.Comprobante = QString();
            if (!caja.addMovimiento())
                return falla("No se pudo grabar el movimiento de caja chica del valor " + QString::number(i + 1));
        }
    }

    clsPagosPendientes pendiente(cn);
    // the typed official numbers the entry checks, with the pending row each is stored in
    QList<QPair<const ReciboGrupo*, int>> tipeados;
    std::set<int> conNumero;
    for (const ReciboGrupo& r : g.recibos) {
        pendiente.Id = 0;
        pendiente.Cli = r.Cli;
        pendiente.NroRec = r.NroRec;
        pendiente.Presup = r.Presup;
        pendiente.FechaRec = dia(r.FechaRec);
        pendiente.FechaPag = FechaCero();
        pendiente.Dto = r.Dto;
        pendiente.Importe = r.Importe;
        pendiente.FPago = 0;
        pendiente.Empresa = r.Empresa;
        pendiente.Valores = numero;
        pendiente.Auto = r.Auto;
        pendiente.Ok = false;
        if (!pendiente.addPago()) return falla("No se pudo grabar el recibo del cliente " + QString::number(r.Cli));
        if (NumeroControlado(r.NroRec, r.Presup, r.Empresa)) {
            tipeados << qMakePair(&r, pendiente.Id);
            conNumero.insert(r.Empresa);
        }
    }

    // Under the companies' receipt locks (ascending, as every writer of them takes several),
    // taken after the rows are written: another workstation's receipt with the same number,
    // booked or pending, is then committed and seen, or it will see this group's.
    for (int e : conNumero)
        if (!clsNegocios::BloquearNumeros(cn, e)) return falla("No se pudo reservar la numeración de recibos: " + cn.error().descripcion);
    for (const auto& [r, id] : tipeados) {
        bool ok = false;
        clsPagos otro;
        if (clsPagos::OficialEnUso(cn, r->NroRec, r->Empresa, true, id, &otro, &ok)) {
            // a refusal, not a failure of the database
            *error = "el NUMERO DE RECIBO " + QString::number(r->NroRec) + " de la empresa " + QString::number(r->Empresa)
                     + " está cargado (Cliente: " + QString::number(otro.Cliente) + ", Fecha: "
                     + otro.Fecha.date().toString("dd/MM/yyyy") + ")";
            return 0;
        }
        if (!ok) return falla("No se pudo controlar el NRO. RECIBO " + QString::number(r->NroRec) + ": " + cn.error().descripcion);
    }

    // the group's last pending receipt tells, when the commit's answer is lost, whether the
    // whole group was stored
    const qint64 ultimo = pendiente.Id;
    if (!t.confirmar([&] { return marco::filaConClave("PagosPendientes", "PagP_Id", ultimo); })) {
        if (cn.sinSaberSiSeGrabo()) {
            GrupoEnDuda d{cn.duda(), huellaDelGrupo(g), *aviso};
            d.duda.clave = ultimo;
            d.duda.numero = numero;
            dudasDeGrupos.insert(cn.cadena(), std::move(d));
        }
        return falla("No se pudo confirmar la grabación: " + cn.error().descripcion);
    }
    return numero;
}

// Before a save on cn: the doubt of an earlier one on the same database asked. 0 when the save
// may go on; the earlier group's number when it was this very group, stored; -1 when nothing
// may be stored now (*error says why).
int grupoGrabadoAntes(bd::Conexion& cn, const Grupo& g, QString* error, QString* aviso)
{
    const auto d = dudasDeGrupos.find(cn.cadena());
    if (d == dudasDeGrupos.end()) return 0;
    const std::optional<bool> guardado = d->duda.preguntar();
    const int numero = d->duda.numero;
    if (!guardado) {
        *error = QString("todavía no se puede saber si quedó grabado el grupo Nro. %1, cuya grabación perdió la conexión con "
                         "la base de datos; intente otra vez en unos momentos")
                     .arg(numero);
        return -1;
    }
    const GrupoEnDuda antes = *d;
    dudasDeGrupos.erase(d);
    if (!*guardado) return 0;
    if (antes.grupo == huellaDelGrupo(g)) {
        *aviso = antes.aviso;
        return numero;
    }
    *error = QString("el grupo anterior Nro. %1, cuya grabación perdió la conexión con la base de datos, quedó grabado; "
                     "revise aquel grupo antes de grabar éste")
                 .arg(numero);
    return -1;
}

} // namespace

int GrabarGrupo(bd::Conexion& cn, const Grupo& g, QString* error, QString* aviso, bool* deLaBase)
{
    QString que, nota;
    int numero = 0;
    bool base = false;
    if (g.valores.isEmpty() || g.recibos.isEmpty()) que = "El grupo no tiene valores o recibos";
    else if (!Balancea(g)) que = "Los recibos no suman lo mismo que los valores";
    else if (const int antes = grupoGrabadoAntes(cn, g, &que, &nota); antes != 0) numero = std::max(antes, 0);
    // a run the server cancelled (a deadlock with another workstation) stored nothing: it runs again
    else if (!bd::conReintento(cn, [&] {
                 nota.clear();
                 numero = grabarUnaVez(cn, g, &que, &nota, &base);
                 return numero > 0;
             })
             && cn.ultimaFueCancelada()) {
        base = false;
        que = QString("la base de datos la canceló %1 veces por un cruce con lo que grababa otro puesto; "
                      "vuelva a intentarlo")
                  .arg(bd::VECES_TRANSACCION);
    }
    if (error) *error = numero > 0 ? QString() : que;
    if (aviso) *aviso = numero > 0 ? nota : QString();
    if (deLaBase) *deLaBase = numero <= 0 && base;
    return numero;
}

} // namespace cobranza
