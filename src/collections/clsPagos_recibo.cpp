// Receipts typed one by one: the number the user typed is checked and stored under the same
// lock the drawn numbers take, taken only once the receipt is written, as the save's last step.
#include "collections/clsPagos.h"
#include "shell/RespuestaPerdida.h"
#include "platform/db/versionesquema.h"
#include "shell/clsNegocios.h"
#include "platform/reloj.h"
#include "platform/ui/dialogos.h"
#include <functional>

namespace pagos_registro {
QString textoInsert();
// Inside c's transaction: the company and the customer the receipt names exist and are held
// from a delete until the commit; false with *falta saying why not.
bool referidasVigentes(bd::Conexion& c, const QList<bd::Parametro>& ps, QString* falta);
}

namespace {
// Receipts of this date or earlier are of the old numbering and never collide.
const QDateTime kInicioNumeracion(QDate(2005, 7, 1), QTime(23, 59, 59));

// The booked receipts of the company's book with a number (the one of key `propio` aside): the
// statement and its values.
QString reciboDelLibro(bool negro)
{
    return "SELECT Pag_Cliente, Pag_Fecha, 0 AS Origen, Pag_Id AS Clave FROM Pagos WHERE Pag_Recibo = ? AND Pag_Fecha > ? "
           "AND Pag_Empresa = ? AND "
           + QString(negro ? "Pag_Tipo = 'F'" : "Pag_Tipo <> 'F'") + " AND Pag_Id <> ?";
}
QList<bd::Parametro> valoresDelLibro(int numero, int empresa, qint64 propio)
{
    return {bd::pEntero("Pag_Recibo", numero), bd::pFecha("Pag_Fecha", kInicioNumeracion), bd::pEntero("Pag_Empresa", empresa),
            bd::pEntero("Pag_Id", propio)};
}

// Another receipt of the company's book with that number (the one of key `propio` aside).
bd::RS buscarRecibo(bd::Conexion& c, int numero, int empresa, bool negro, qint64 propio = 0)
{
    return c.consultar(reciboDelLibro(negro) + " ORDER BY Pag_Id", valoresDelLibro(numero, empresa, propio));
}

// Another official receipt of the company with that number: booked (the one of key propio
// aside), then, when conPendientes, pending (the pending row pendiente aside).
bd::RS buscarOficial(bd::Conexion& c, int numero, int empresa, qint64 propio, bool conPendientes, qint64 pendiente)
{
    QString sql = reciboDelLibro(false);
    QList<bd::Parametro> ps = valoresDelLibro(numero, empresa, propio);
    if (conPendientes) {
        sql += " UNION ALL SELECT PagP_Cli, PagP_FechaRec, 1, PagP_Id FROM PagosPendientes WHERE PagP_NroRec = ? "
               "AND PagP_Empresa = ? AND PagP_Presup = 0 AND PagP_Id <> ?";
        ps << bd::pEntero("PagP_NroRec", numero) << bd::pEntero("PagP_Empresa", empresa) << bd::pEntero("PagP_Id", pendiente);
    }
    return c.consultar(sql + " ORDER BY Origen, Clave", ps);
}

// PostgreSQL: a change leaves no new key to look for when the commit's answer is lost; the
// server keeps the fate of each transaction by its number, read here once the row is written.
// False when it could not be read (c says why).
bool preguntablePorSuNumero(bd::Conexion& c)
{
    if (c.motor() != bd::Motor::PostgreSQL) return true;
    bool ok = false;
    const QString numero = c.valor("SELECT pg_current_xact_id()::text", {}, &ok).toString();
    if (!ok) return false;
    c.alPerderseLaRespuesta(bd::filaGrabada("SELECT COUNT(*) WHERE pg_xact_status(CAST(? AS xid8)) = 'committed'",
                                            {bd::pTexto("xid", 0, numero)}));
    return true;
}

bool cargarOtro(const bd::RS& rs, clsPagos* otro)
{
    if (!rs || rs->RecordCount() == 0) return false;
    rs->MoveFirst();
    if (otro) {
        otro->Cliente = rs->campo("Pag_Cliente").entero();
        otro->Fecha = rs->campo("Pag_Fecha").fechaHora();
    }
    return true;
}

// Stores an official receipt in one transaction on c: its checks and its row first, then the
// lock of the company's receipt numbers, and under it `repetido` (given the new row's key) looks
// for another receipt holding the number: with the lock taken, it sees every receipt of a
// workstation it waited for. So the company's numbers are held for that look and the commit
// only; without a look the lock is still taken, as every writer of the company's numbers does.
// True when stored; *hallado when repetido found one (nothing stored then).
bool grabarOficial(bd::Conexion& c, int empresa, const QList<bd::Parametro>& ps, QString* falta, bool* hallado,
                   const std::function<bd::RS(bd::Conexion&, qint64)>& repetido, qint64* clave = nullptr)
{
    static const QString sql = pagos_registro::textoInsert();
    bd::Transaccion t(c);   // SQLite: the write lock is taken here
    if (!t.ok()) return false;
    if (!pagos_registro::referidasVigentes(c, ps, falta)) return false;
    qint64 propia = 0;
    qint64& id = clave ? *clave : propia;   // the key written, for a caller that keeps a doubt
    if (!c.insertar(sql, ps, "Pag_Id", &id)) return false;
    if (!clsNegocios::BloquearNumeros(c, empresa)) return false;
    if (repetido) {
        const bd::RS rs = repetido(c, id);
        if (!rs) return false;
        if (rs->RecordCount() > 0) {
            *hallado = true;
            return false;
        }
    }
    // its key comes from a sequence, never given twice: it tells whether the receipt is stored
    return t.confirmar([&] { return marco::filaConClave("Pagos", "Pag_Id", id); });
}
} // namespace

bool clsPagos::ReciboCargado(int pNumero, int pEmpresa, bool negro, clsPagos* otro, bool* ok)
{
    bd::RS rs;
    if (conectado()) rs = buscarRecibo(conexion(), pNumero, pEmpresa, negro);
    if (ok) *ok = rs != nullptr;
    return cargarOtro(rs, otro);
}

bool clsPagos::OficialEnUso(bd::Conexion& cn, int pNumero, int pEmpresa, bool conPendientes, qint64 pendientePropio,
                            clsPagos* otro, bool* ok)
{
    const bd::RS rs = buscarOficial(cn, pNumero, pEmpresa, 0, conPendientes, pendientePropio);
    if (ok) *ok = rs != nullptr;
    return cargarOtro(rs, otro);
}

bool clsPagos::addPagoRecibo(bool controlar, bool* duplicado, clsPagos* otro)
{
    if (duplicado) *duplicado = false;
    const QString recibo = esteRecibo('A');
    if (const std::optional<bool> antes = grabadoAntes(recibo); !antes || *antes) return antes.value_or(false);
    FechaAlta = reloj::ahora();
    calcularLetras();
    Tipo = "A";
    const QList<bd::Parametro> ps = valores(true);
    bool hallado = false;
    QString falta;
    bd::RS rs;
    std::function<bd::RS(bd::Conexion&, qint64)> repetido;
    if (controlar && Recibo > 0)
        repetido = [&](bd::Conexion& c, qint64 id) { return rs = buscarOficial(c, Recibo, Empresa, id, true, 0); };
    qint64 id = 0;
    // asked once: asked again after the save, it would open another connection and forget how
    // the save's was lost
    const bool conectada = conectado();
    const bool hecho = conectada && grabarOficial(conexion(), Empresa, ps, &falta, &hallado, repetido, &id);
    if (!hecho && conectada) anotarDuda(conexion(), id, Recibo, recibo);
    if (hallado) cargarOtro(rs, otro);
    if (duplicado) *duplicado = hallado;
    if (!falta.isEmpty()) marco::decirNegativa(falta);
    // another workstation writing, or a database newer than this program, in words and once
    // (the database's absence was told with the doubt; any other failure the window tells)
    else if (!hecho && !hallado && conectada && !conexion().faltoLaBase()
             && (conexion().ultimaEsperoAOtroPuesto() || conexion().error().numero == bd::ERR_BASE_MAS_NUEVA))
        marco::decirFallaDeEscritura(conexion(), "No se grabó el recibo.");
    return hecho;
}

bool clsPagos::updatePagoRecibo(bool controlar, bool* duplicado, clsPagos* otro)
{
    if (duplicado) *duplicado = false;
    if (!conectado()) return updatePago();
    bd::Conexion& cn = conexion();
    const bool negro = Tipo.compare("F", Qt::CaseInsensitive) == 0;
    bool hallado = false, leido = true, confirmando = false;
    bd::RS rs;
    const bool hecho = bd::conReintento(cn, [&] {
        hallado = false;
        leido = true;
        confirmando = false;
        bd::Transaccion t(cn);
        if (!t.ok()) return leido = false;
        // the lock first, as the entry windows take it, then what is stored now
        if (((controlar && Recibo > 0) || NRE > 0) && !clsNegocios::BloquearNumeros(cn, Empresa)) return leido = false;
        if (controlar && Recibo > 0) {
            const bd::RS antes = cn.consultar("SELECT Pag_Recibo, Pag_Empresa, Pag_Tipo FROM Pagos WHERE Pag_Id = ?", {bd::pEntero("Pag_Id", Id)});
            if (!antes) return leido = false;
            antes->MoveFirst();
            const bool igual = antes->RecordCount() > 0 && antes->campo("Pag_Recibo").entero() == Recibo
                               && antes->campo("Pag_Empresa").entero() == Empresa
                               && (antes->campo("Pag_Tipo").texto().compare("F", Qt::CaseInsensitive) == 0) == negro;
            if (!igual && antes->RecordCount() > 0) {
                rs = negro ? buscarRecibo(cn, Recibo, Empresa, true, Id) : buscarOficial(cn, Recibo, Empresa, Id, true, 0);
                if (!rs) return leido = false;
                if (rs->RecordCount() > 0) {
                    hallado = true;
                    return false;
                }
            }
        }
        // an electronic number belongs to one receipt of its company: told as a typed number is,
        // not left to the store's refusal
        if (NRE > 0) {
            rs = cn.consultar("SELECT Pag_Cliente, Pag_Fecha FROM Pagos WHERE Pag_NRE = ? AND Pag_Empresa = ? AND Pag_Id <> ? "
                              "ORDER BY Pag_Id",
                              {bd::pEntero("Pag_NRE", NRE), bd::pEntero("Pag_Empresa", Empresa), bd::pEntero("Pag_Id", Id)});
            if (!rs) return leido = false;
            if (rs->RecordCount() > 0) {
                hallado = true;
                return false;
            }
        }
        // a failed update is told by the frame
        if (!updatePago()) return false;
        if (!preguntablePorSuNumero(cn)) return leido = false;
        confirmando = true;
        return t.confirmar([] { return bd::loAnotado; });
    });
    if (hallado) cargarOtro(rs, otro);
    if (duplicado) *duplicado = hallado;
    if (!hecho && !hallado && (!leido || confirmando))
        marco::decirFallaDeEscritura(cn, "No se modificó el recibo.", "Vuelva a abrir el recibo para ver si tiene el cambio.");
    return hecho;
}

bool clsPagos::addReciboAnulado(int pNumero, bool* existe)
{
    if (existe) *existe = false;
    Id = 0;
    Fecha = FechaNula();
    FechaPago = FechaNula();
    Cliente = 9000;
    Recibo = pNumero;
    Tipo = "A";
    Importe = Moneda();
    Descuento = Moneda();
    FPago = 0;
    Empresa = 1;
    Valores = 0;
    NRE = 0;
    Lote = 0;
    FechaAlta = reloj::ahora();
    calcularLetras();
    const QList<bd::Parametro> ps = valores(true);
    bool hallado = false;
    QString falta;
    const bool hecho = conectado() && grabarOficial(conexion(), Empresa, ps, &falta, &hallado, [&](bd::Conexion& c, qint64 id) {
        // a number pending in the daily batch is taken as well
        return c.consultar("SELECT Pag_Id FROM Pagos WHERE Pag_Recibo = ? AND Pag_Empresa = ? AND Pag_Id <> ? "
                           "UNION ALL SELECT PagP_Id FROM PagosPendientes WHERE PagP_NroRec = ? AND PagP_Empresa = ?",
                           {bd::pEntero("Pag_Recibo", Recibo), bd::pEntero("Pag_Empresa", Empresa), bd::pEntero("Pag_Id", id),
                            bd::pEntero("PagP_NroRec", Recibo), bd::pEntero("PagP_Empresa", Empresa)});
    });
    if (existe) *existe = hallado;
    if (!falta.isEmpty()) marco::decirNegativa(falta);
    return hecho;
}
