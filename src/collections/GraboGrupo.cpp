#include "collections/GraboGrupo.h"
#include "catalogs/clsCuentas.h"
#include "collections/RecibosImputados.h"
#include "collections/clsPagos.h"
#include "collections/clsPagosPendientes.h"
#include "collections/clsValores.h"
#include "platform/config.h"
#include "platform/db/conexion.h"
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

// One run of the save in its own transaction; 0 when nothing was stored, *error then saying
// what failed.
int grabarUnaVez(bd::Conexion& cn, const Grupo& g, QString* error, QString* aviso)
{
    auto falla = [&](const QString& que) {
        *error = que;
        return 0;
    };
    // Nothing below yields: the counter stays locked only for the few inserts of one group.
    bd::Transaccion t(cn);
    if (!t.ok()) return falla("No se pudo iniciar la grabación: " + cn.error().descripcion);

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
        pendiente.FechaRec = dia(g.FechaRec);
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
        if (clsPagos::OficialEnUso(cn, r->NroRec, r->Empresa, true, id, &otro, &ok))
            return falla("el NUMERO DE RECIBO " + QString::number(r->NroRec) + " de la empresa " + QString::number(r->Empresa)
                         + " está cargado (Cliente: " + QString::number(otro.Cliente) + ", Fecha: "
                         + otro.Fecha.date().toString("dd/MM/yyyy") + ")");
        if (!ok) return falla("No se pudo controlar el NRO. RECIBO " + QString::number(r->NroRec) + ": " + cn.error().descripcion);
    }

    // the last value written tells whether the group was stored
    if (!t.confirmar([&] { return valor.Id > 0 ? marco::filaConClave("Valores", "Val_Id", valor.Id) : bd::SiSeGrabo(); }))
        return falla("No se pudo confirmar la grabación: " + cn.error().descripcion);
    return numero;
}

} // namespace

int GrabarGrupo(bd::Conexion& cn, const Grupo& g, QString* error, QString* aviso)
{
    QString que, nota;
    int numero = 0;
    if (g.valores.isEmpty() || g.recibos.isEmpty()) que = "El grupo no tiene valores o recibos";
    else if (!Balancea(g)) que = "Los recibos no suman lo mismo que los valores";
    // a run the server cancelled (a deadlock with another workstation) stored nothing: it runs again
    else if (!bd::conReintento(cn, [&] {
                 nota.clear();
                 numero = grabarUnaVez(cn, g, &que, &nota);
                 return numero > 0;
             })
             && cn.ultimaFueCancelada())
        que = QString("la base de datos la canceló %1 veces por un cruce con lo que grababa otro puesto; "
                      "vuelva a intentarlo")
                  .arg(bd::VECES_TRANSACCION);
    if (error) *error = numero > 0 ? QString() : que;
    if (aviso) *aviso = numero > 0 ? nota : QString();
    return numero;
}

} // namespace cobranza
