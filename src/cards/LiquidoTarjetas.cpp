#include "cards/LiquidoTarjetas.h"
#include "cards/ArchivosTarjetas.h"
#include "cards/clsVenTarjetas.h"
#include "collections/clsPagos.h"
#include "platform/net/codificacion.h"
#include "platform/reloj.h"
#include "shell/globales.h"
#include <QCryptographicHash>
#include <QHash>

namespace tarjetas {

namespace liquidotarjetas_ {

// Key of the advisory lock that orders the settling of card debits on PostgreSQL (on SQLite
// the transaction's write lock does it).
constexpr int kLlaveTarjetas = 4310;

bool Digitos(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return false;
    return true;
}

bool Bloquear(bd::Conexion& cn, int cual)
{
    if (cn.motor() != bd::Motor::PostgreSQL) return true;
    return bool(cn.consultar(QString("SELECT pg_advisory_xact_lock(%1, %2)").arg(kLlaveTarjetas).arg(cual)));
}

bool BuscoCliente(bd::Conexion& cn, int cod, DatosCliente* d, bool* ok)
{
    bd::RS rs = cn.consultar("SELECT Cli_Nombre, Cli_Empresa, Cli_NroTarjeta FROM Clientes WHERE Cli_Cod = ?", {bd::pEntero("Cli_Cod", cod)});
    *ok = bool(rs);
    if (!rs || rs->RecordCount() == 0) return false;
    rs->MoveFirst();
    d->Nombre = rs->campo("Cli_Nombre").texto();
    d->Empresa = rs->campo("Cli_Empresa").entero();
    d->NroTarjeta = rs->campo("Cli_NroTarjeta").texto();
    return true;
}

// A receipt of payment form 3 with every property set, so nothing of an earlier one is carried.
void PrepararPago(clsPagos& p, const QDate& fecha, int cliente, const Moneda& importe, int empresa, int lote)
{
    p.Id = 0;
    p.Fecha = fecha.startOfDay();
    p.Cliente = cliente;
    p.Recibo = 0;
    p.Tipo = "A";
    p.Importe = importe;
    p.Descuento = Moneda();
    p.FPago = kMedioPagoTarjeta;
    p.FechaPago = fecha.startOfDay();
    p.Empresa = empresa;
    p.Lote = lote;
    p.NRE = 0;
    p.Valores = 0;
}

// Why a statement failed, in the user's words: a server's text never stands alone.
QString ErrorBase(bd::Conexion& cn) { return marco::porQueFallo(cn); }

// The receipt could not be stored: a deleted customer is named, anything else is the
// database's refusal.
QString FallaDelPago(bd::Conexion& cn, int cliente, QString nombre, const QString& motivo)
{
    const bool borrado = !cn.error().hay() && !motivo.isEmpty();
    if (borrado && nombre.trimmed().isEmpty()) {
        bd::RS rs = cn.consultar("SELECT Baja_Nombre FROM Bajas WHERE Baja_Tabla = 'Clientes' AND Baja_Codigo = ?",
                                 {bd::pEntero("Baja_Codigo", cliente)});
        if (rs && rs->RecordCount() > 0) {
            rs->MoveFirst();
            nombre = rs->campo("Baja_Nombre").texto();
        }
    }
    const QString quien = "cliente " + QString::number(cliente) + (nombre.trimmed().isEmpty() ? QString() : " (" + nombre.trimmed() + ")");
    if (borrado) return "El " + quien + " ya no existe: se dio de baja.";
    return "No se pudo grabar el pago del " + quien + "\r\n" + ErrorBase(cn);
}

// The stored Visa debit a return record answers, among the customer's (plain or 9 form) that
// await an answer: not yet answered by a return, or rejected and written again in a file since
// and still unsettled (the processor's answer to that file is theirs):
// - the oldest debit of the amount charged not marked rejected or presented again, whether
//   open or settled by "Generar Cobranza" (a late return answers its own month, never the next
//   one's debit); among them, the first one presented with the record's card (a customer with
//   two cards has a debit on each, perhaps of one amount);
// - when the customer has no debit of that amount at all, the oldest one not rejected (its
//   amount was corrected after the file went out);
// - when every debit of that amount not rejected was answered before, the record repeats an
//   answer: *repetido, and *id the last of them (to report it);
// - when only rejected debits not presented again carry that amount, none.
struct DebitoRetorno {
    int Id = 0;
    int PagId = 0;               // the receipt that settled it, 0 when open
    bool Repetido = false;
};

bool DebitoDelRetorno(bd::Conexion& cn, int cod, const Moneda& importe, const QString& tarjeta, DebitoRetorno* d)
{
    *d = DebitoRetorno();
    bd::RS rs = cn.consultar("SELECT VenT_Id, VenT_Importe, VenT_NroTarj, COALESCE(VenT_Cobrada, 1) AS Cobrada, COALESCE(VenT_PagId, 0) AS PagId, "
                             "COALESCE(VenT_Retorno, 0) AS Retorno, COALESCE(VenT_Representada, 0) AS Representada "
                             "FROM VenTarjetas WHERE VenT_Cliente IN (?, ?) AND VenT_Tarjeta = ? "
                             "ORDER BY VenT_Fecha, VenT_NroLiq, VenT_Id",
                             {bd::pEntero("VenT_Cliente", cod), bd::pEntero("VenT_Cliente", cod + 90000),
                              bd::pEntero("VenT_Tarjeta", kVisa)});
    if (!rs) return false;
    bool delImporte = false;
    DebitoRetorno delMismo, deLaTarjeta, otro, contestado;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const bool igual = rs->campo("VenT_Importe").moneda() == importe;
        delImporte = delImporte || igual;
        // written again and not settled since by any road (a return, a hand tick saved, "Generar
        // Cobranza"): the processor's next answer is this debit's
        const bool rechazada = rs->campo("Cobrada").entero() == 0;
        const bool representado = rs->campo("Representada").entero() != 0 && rechazada && rs->campo("PagId").entero() == 0;
        if (rechazada && !representado) continue;
        const DebitoRetorno este{rs->campo("VenT_Id").entero(), rs->campo("PagId").entero(), false};
        if (rs->campo("Retorno").entero() != 0 && !representado) {
            if (igual) contestado = {este.Id, este.PagId, true};
            continue;
        }
        if (otro.Id == 0) otro = este;
        if (igual && delMismo.Id == 0) delMismo = este;
        if (igual && deLaTarjeta.Id == 0 && !tarjeta.isEmpty() && rs->campo("VenT_NroTarj").texto().trimmed() == tarjeta)
            deLaTarjeta = este;
    }
    if (deLaTarjeta.Id > 0) *d = deLaTarjeta;
    else if (delMismo.Id > 0) *d = delMismo;
    else if (contestado.Id > 0) *d = contestado;
    else if (!delImporte) *d = otro;
    return true;
}

// The other presentations of one debit: the same customer, brand, merchant account,
// presentation date and amount under another liquidation, the same debit by CopiasDelDebito.
struct OtraCopia {
    int Id = 0;
    int PagId = 0;               // the receipt that settled it, 0 when open
    int NroLiq = 0;
    bool DelProcesador = false;  // its receipt was booked from a return: the processor charged it
    bool Rechazada = false;      // marked refused and settled by no receipt
};

// Every copy of debit id, in presentation order; *liquidacion (when given) is id's own.
bool OtrasCopias(bd::Conexion& cn, int id, QList<OtraCopia>* copias, int* liquidacion = nullptr)
{
    copias->clear();
    if (liquidacion) *liquidacion = 0;
    static const QString mismaCuenta = CuentaComercioSql("o.VenT_Tarjeta", "o.VenT_Empresa") + " = "
                                       + CuentaComercioSql("d.VenT_Tarjeta", "d.VenT_Empresa");
    // every debit of the group, its own liquidation's too: which one an old debit stands for
    // depends on all of them
    bd::RS rs = cn.consultar("SELECT o.VenT_Id, COALESCE(o.VenT_PagId, 0) AS PagId, o.VenT_NroLiq, o.VenT_Empresas, o.VenT_Empresa, "
                             "o.VenT_Importe, COALESCE(o.VenT_Cobrada, 1) AS Cobrada, COALESCE(p.Pag_Lote, 0) AS Lote FROM VenTarjetas d "
                             "INNER JOIN VenTarjetas o ON o.VenT_Tarjeta = d.VenT_Tarjeta "
                             "AND " + mismaCuenta + " AND o.VenT_Fecha = d.VenT_Fecha AND o.VenT_Importe = d.VenT_Importe "
                             "AND CASE WHEN o.VenT_Cliente > 90000 THEN o.VenT_Cliente - 90000 ELSE o.VenT_Cliente END "
                             "= CASE WHEN d.VenT_Cliente > 90000 THEN d.VenT_Cliente - 90000 ELSE d.VenT_Cliente END "
                             "LEFT JOIN Pagos p ON p.Pag_Id = o.VenT_PagId "
                             "WHERE d.VenT_Id = ? ORDER BY o.VenT_NroLiq, o.VenT_Id",
                             {bd::pEntero("VenT_Id", id)});
    if (!rs) return false;
    QList<CopiasDelDebito::Debito> grupo;
    QList<OtraCopia> debitos;
    int propio = -1;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        if (rs->campo("VenT_Id").entero() == id) propio = int(grupo.size());
        grupo << CopiasDelDebito::Debito{rs->campo("VenT_NroLiq").entero(), EmpresasDelDebito(rs->campo("VenT_Empresas").texto()),
                                         rs->campo("VenT_Importe").moneda(), rs->campo("VenT_Empresa").entero()};
        const int pagId = rs->campo("PagId").entero();
        debitos << OtraCopia{rs->campo("VenT_Id").entero(), pagId, rs->campo("VenT_NroLiq").entero(), rs->campo("Lote").entero() > 0,
                             pagId == 0 && rs->campo("Cobrada").entero() == 0};
    }
    if (propio < 0) return true;
    if (liquidacion) *liquidacion = debitos[propio].NroLiq;
    const CopiasDelDebito pares(grupo);
    for (int i = 0; i < grupo.size(); ++i)
        if (pares.copia(propio, i) != Copia::No) *copias << debitos[i];
    return true;
}

// A debit presented twice was charged once: the copy already settled, Id 0 when none is.
bool CopiaCobrada(bd::Conexion& cn, int id, OtraCopia* copia)
{
    *copia = OtraCopia();
    QList<OtraCopia> copias;
    if (!OtrasCopias(cn, id, &copias)) return false;
    for (const OtraCopia& c : copias)
        if (c.PagId != 0) {
            *copia = c;
            break;
        }
    return true;
}

// Debit id was just settled by a receipt: a copy of it the processor refused is that same debit,
// collected now, so it is no longer offered to be presented again. *liberadas: those marked so;
// *liquidacion: id's own.
bool LiberarCopias(bd::Conexion& cn, int id, QList<int>* liberadas, int* liquidacion = nullptr)
{
    liberadas->clear();
    QList<OtraCopia> copias;
    if (!OtrasCopias(cn, id, &copias, liquidacion)) return false;
    for (const OtraCopia& c : copias) {
        if (!c.Rechazada) continue;
        if (!cn.ejecutar("UPDATE VenTarjetas SET VenT_Cobrada = 1, VenT_Representada = 0 WHERE VenT_Id = ? "
                         "AND COALESCE(VenT_Cobrada, 1) = 0 AND COALESCE(VenT_PagId, 0) = 0",
                         {bd::pEntero("VenT_Id", c.Id)}))
            return false;
        *liberadas << c.Id;
    }
    return true;
}

// What a refusal log line adds for a debit the processor charged under another liquidation.
QString CobradoEnSuCopia(int liquidacion) { return " (cobrado en su copia, liquidación " + QString::number(liquidacion) + ")"; }

} // namespace liquidotarjetas_

using namespace liquidotarjetas_;

bool BloquearCobros(bd::Conexion& cn) { return Bloquear(cn, 1); }

bool LiquidacionDeSuCopiaCobrada(bd::Conexion& cn, int id, int* liquidacion)
{
    OtraCopia copia;
    const bool ok = CopiaCobrada(cn, id, &copia);
    *liquidacion = copia.PagId != 0 ? copia.NroLiq : 0;
    return ok;
}

namespace liquidotarjetas_ {
thread_local int corridas = 0;
// Marks this thread's run of receipts from its start to its end.
struct Corrida {
    Corrida() { ++corridas; }
    ~Corrida() { --corridas; }
    Corrida(const Corrida&) = delete;
    Corrida& operator=(const Corrida&) = delete;
};
} // namespace liquidotarjetas_

bool CobroEnCurso() { return corridas > 0; }

QString TextoCobroEnCurso()
{
    return "Se están grabando cobros de tarjetas en este puesto: espere a que terminen y vuelva a intentarlo.";
}

LecturaRetorno LeoRetorno(const QByteArray& contenido)
{
    LecturaRetorno l;
    // the fingerprint covers the detail records only: the same debits sent again under another
    // header or trailer are the same return
    QCryptographicHash huella(QCryptographicHash::Sha256);
    QHash<QString, int> iguales;
    const QStringList lineas = codif::lineas(codif::desdeWindows1252(contenido));
    for (int i = 1; i < lineas.size(); ++i) {
        const QString& s = lineas[i];
        if (!s.startsWith(u'1')) continue;
        huella.addData(s.toUtf8() + "\r\n");
        const QString nombre = "Línea " + QString::number(i + 1) + ": ";
        if (s.size() < 132) {
            l.Error = nombre + "el registro tiene " + QString::number(s.size()) + " caracteres y debe tener al menos 132";
            break;
        }
        const QString imp = s.mid(62, 15), cod = s.mid(104, 5);
        if (!Digitos(imp)) { l.Error = nombre + "el importe \"" + imp + "\" no es un número"; break; }
        if (!Digitos(cod)) { l.Error = nombre + "el código de cliente \"" + cod + "\" no es un número"; break; }
        const int c = cod.trimmed().toInt();
        if (c == 0) { l.Error = nombre + "el código de cliente es 0"; break; }
        Retorno r;
        r.Cod = CodigoPlano(c);
        r.Importe = Moneda::desdeCentavos(imp.trimmed().toLongLong());
        r.Estado = s.mid(129, 1);
        r.CE = s.mid(130, 2);
        r.Error = s.mid(132, 29).trimmed();
        r.TarjetaPresentada = s.mid(26, 16).trimmed();
        const QString nueva = s.mid(208, 16);
        QString digitos;
        for (QChar ch : nueva)
            if (ch.isDigit()) digitos += ch;
        if (!digitos.isEmpty() && digitos.toULongLong() != 0) r.TarjetaNueva = nueva.trimmed();
        // equal records of one file are separate debits: the n-th of them is the same record in any file
        r.Huella = QCryptographicHash::hash(s.toUtf8() + "\r\n#" + QByteArray::number(++iguales[s]), QCryptographicHash::Sha256).toHex();
        l.Registros << r;
    }
    if (!l.ok()) l.Registros.clear();
    l.Huella = huella.result().toHex();
    return l;
}

ResultadoRetorno IncorporoRetorno(const LecturaRetorno& l, const QString& archivo, const QDate& fecha, clsPagos& pagos,
                                  const std::function<void()>& cadaFila)
{
    ResultadoRetorno r;
    if (!l.ok()) {
        r.Error = l.Error;
        return r;
    }
    if (!pagos.conectado()) {
        r.Error = "La conexión con la base de datos no está abierta";
        return r;
    }
    if (CobroEnCurso()) {
        r.Error = TextoCobroEnCurso();
        return r;
    }
    const Corrida corrida;
    bd::Conexion& cn = pagos.conexion();
    static const QString sqlPrevio = "SELECT TRet_Fecha, TRet_Lote FROM TarjetasRetornos WHERE TRet_Hash = ?";
    auto yaIncorporado = [&](bool* fallo) {
        bd::RS rs = cn.consultar(sqlPrevio, {bd::pTexto("TRet_Hash", 64, QString::fromLatin1(l.Huella))});
        *fallo = !rs;
        if (!rs || rs->RecordCount() == 0) return false;
        rs->MoveFirst();
        r.YaIncorporado = true;
        r.FechaPrevia = rs->campo("TRet_Fecha").fechaHora();
        r.LotePrevio = rs->campo("TRet_Lote").entero();
        r.Error = "Este archivo ya fue incorporado el " + r.FechaPrevia.toString("dd/MM/yyyy HH:mm") + " en el lote "
                  + QString::number(r.LotePrevio);
        return true;
    };
    bool fallo = false;
    // a file booked before costs no batch number
    if (yaIncorporado(&fallo)) return r;
    if (fallo) {
        r.Error = ErrorBase(cn);
        return r;
    }
    // one run of the whole booking; the server may cancel it (a deadlock) and then it runs again
    auto correr = [&]() -> bool {
        r = ResultadoRetorno();
        auto falla = [&](const QString& que, bool alta = false) {
            r = ResultadoRetorno();
            r.Error = que;
            r.ErrorAlta = alta;
            return false;
        };
        bd::Transaccion t(cn);
        if (!t.ok() || !Bloquear(cn, 1)) return falla(ErrorBase(cn));
        // another workstation may have booked it while this one waited for the lock
        if (yaIncorporado(&fallo)) return false;
        if (fallo) return falla(ErrorBase(cn));
        // drawn in this transaction: a refused file gives its batch number back
        r.Lote = pagos.NuevoLote();
        if (r.Lote <= 0) return falla("No se pudo tomar un número de lote\r\n" + ErrorBase(cn));
        // the log line of each debit this run marked refused, so a later record that charges its
        // copy says so there
        QHash<int, int> lineaDelRechazo;
        for (const Retorno& g : l.Registros) {
            DatosCliente d;
            bool ok = false;
            const bool existe = BuscoCliente(cn, g.Cod, &d, &ok);
            if (!ok) return falla(ErrorBase(cn));
            DebitoRetorno deb;
            if (existe && !DebitoDelRetorno(cn, g.Cod, g.Importe, g.TarjetaPresentada, &deb)) return falla(ErrorBase(cn));
            // the debit this record answers for the first time: marked so no later record answers it
            const bool contesta = deb.Id > 0 && !deb.Repetido;
            auto marcarContestado = [&]() {
                return !contesta
                       || cn.ejecutar("UPDATE VenTarjetas SET VenT_Retorno = ?, VenT_Representada = 0 WHERE VenT_Id = ? "
                                      "AND (COALESCE(VenT_Retorno, 0) = 0 OR COALESCE(VenT_Representada, 0) <> 0)",
                                      {bd::pEntero("VenT_Retorno", r.Lote), bd::pEntero("VenT_Id", deb.Id)});
            };
            if (g.aprobado()) {
                bool cobrado = deb.Id > 0 && (deb.PagId > 0 || deb.Repetido);
                // the same debit presented again under another liquidation and settled there
                OtraCopia copia;
                if (deb.Id > 0 && !cobrado) {
                    if (!CopiaCobrada(cn, deb.Id, &copia)) return falla(ErrorBase(cn));
                    cobrado = copia.PagId > 0;
                }
                if (existe && deb.Id == 0) {
                    // no debit to mark: the record itself tells whether another file booked it
                    bd::RS previo = cn.consultar("SELECT TRR_Id FROM TarjetasRetornosRegistros WHERE TRR_Huella = ?",
                                                 {bd::pTexto("TRR_Huella", 64, QString::fromLatin1(g.Huella))});
                    if (!previo) return falla(ErrorBase(cn));
                    cobrado = previo->RecordCount() > 0;
                }
                if (existe && cobrado) {
                    // settled before, by another return or by "Generar Cobranza"
                    r.YaCobrados << QString::number(g.Cod);
                    if (!marcarContestado()) return falla(ErrorBase(cn));
                    // a presentation still marked refused though its copy was settled (an earlier
                    // version left it so) was written again and charged: it is collected
                    QList<int> liberadas;
                    if (copia.PagId > 0 && !LiberarCopias(cn, copia.Id, &liberadas)) return falla(ErrorBase(cn));
                } else if (existe) {
                    PrepararPago(pagos, fecha, g.Cod, g.Importe, d.Empresa, r.Lote);
                    QString motivo;
                    if (!pagos.addPagoEn(cn, &motivo)) return falla(FallaDelPago(cn, g.Cod, d.Nombre, motivo), true);
                    int marcados = 0;
                    if (deb.Id > 0
                        && (!cn.ejecutar("UPDATE VenTarjetas SET VenT_PagId = ?, VenT_Retorno = ?, VenT_Cobrada = ?, VenT_Representada = 0 "
                                         "WHERE VenT_Id = ? AND COALESCE(VenT_PagId, 0) = 0 "
                                         "AND (COALESCE(VenT_Retorno, 0) = 0 OR COALESCE(VenT_Representada, 0) <> 0)",
                                         {bd::pEntero("VenT_PagId", pagos.Id), bd::pEntero("VenT_Retorno", r.Lote),
                                          bd::pBool("VenT_Cobrada", true), bd::pEntero("VenT_Id", deb.Id)},
                                         &marcados)
                            || marcados != 1))
                        return falla("No se pudo marcar cobrado el débito del cliente " + QString::number(g.Cod) + "\r\n" + ErrorBase(cn));
                    QList<int> liberadas;
                    int liquidacion = 0;
                    if (deb.Id > 0 && !LiberarCopias(cn, deb.Id, &liberadas, &liquidacion))
                        return falla("No se pudo marcar cobrado el débito del cliente " + QString::number(g.Cod) + "\r\n" + ErrorBase(cn));
                    for (int id : liberadas)
                        if (const auto linea = lineaDelRechazo.constFind(id); linea != lineaDelRechazo.cend())
                            r.Log[*linea] += CobradoEnSuCopia(liquidacion);
                    if (deb.Id == 0
                        && !cn.ejecutar("INSERT INTO TarjetasRetornosRegistros (TRR_Huella, TRR_Cliente, TRR_PagId, TRR_Lote) VALUES (?,?,?,?)",
                                        {bd::pTexto("TRR_Huella", 64, QString::fromLatin1(g.Huella)), bd::pEntero("TRR_Cliente", g.Cod),
                                         bd::pEntero("TRR_PagId", pagos.Id), bd::pEntero("TRR_Lote", r.Lote)}))
                        return falla("No se pudo registrar el pago del cliente " + QString::number(g.Cod) + "\r\n" + ErrorBase(cn));
                    ++r.Registrados;
                } else {
                    r.Inexistentes << QString::number(g.Cod);
                }
            } else {
                // a copy of this debit under another liquidation settled by a receipt counts as settled
                OtraCopia copia;
                if (deb.Id > 0 && deb.PagId == 0 && !CopiaCobrada(cn, deb.Id, &copia)) return falla(ErrorBase(cn));
                QString nota;
                if (copia.DelProcesador) {
                    // the processor charged the copy: refusing this presentation of it undoes nothing
                    if (!marcarContestado()) return falla(ErrorBase(cn));
                    nota = CobradoEnSuCopia(copia.NroLiq);
                } else if (deb.Id > 0 && (deb.PagId > 0 || copia.PagId > 0)) {
                    // the processor refused a debit a receipt already settled: the receipt stands
                    // until the office undoes it
                    r.RechazadosCobrados << QString::number(g.Cod) + " - " + d.Nombre + ": " + g.Importe.formatoMoneda() + " (" + g.Error + ")";
                    if (!marcarContestado()) return falla(ErrorBase(cn));
                } else if (contesta
                           && !cn.ejecutar("UPDATE VenTarjetas SET VenT_Cobrada = 0, VenT_Retorno = ?, VenT_Representada = 0 WHERE VenT_Id = ? "
                                           "AND COALESCE(VenT_PagId, 0) = 0",
                                           {bd::pEntero("VenT_Retorno", r.Lote), bd::pEntero("VenT_Id", deb.Id)})) {
                    // the processor refused it: its debit is no longer one to collect
                    return falla("No se pudo marcar rechazado el débito del cliente " + QString::number(g.Cod) + "\r\n" + ErrorBase(cn));
                } else if (contesta) {
                    lineaDelRechazo.insert(deb.Id, int(r.Log.size()));
                }
                r.Log << QString::number(g.Cod) + " - " + d.Nombre + ": " + g.Error + nota;
                ++r.Rechazados;
            }
            if (!g.TarjetaNueva.isEmpty() && existe) {
                if (!cn.ejecutar("UPDATE Clientes SET Cli_NroTarjeta = ? WHERE Cli_Cod = ?",
                                 {bd::pTexto("Cli_NroTarjeta", 16, bd::primeros(g.TarjetaNueva, 16)), bd::pEntero("Cli_Cod", g.Cod)}))
                    return falla("No se pudo grabar la tarjeta nueva del cliente " + QString::number(g.Cod) + "\r\n" + ErrorBase(cn));
            }
            if (cadaFila) cadaFila();
        }
        if (!cn.ejecutar("INSERT INTO TarjetasRetornos (TRet_Hash, TRet_Archivo, TRet_Fecha, TRet_Usuario, TRet_Lote, TRet_Aprobados, "
                         "TRet_Rechazados) VALUES (?,?,?,?,?,?,?)",
                         {bd::pTexto("TRet_Hash", 64, QString::fromLatin1(l.Huella)), bd::pTexto("TRet_Archivo", 0, archivo),
                          bd::pFecha("TRet_Fecha", reloj::ahora()), bd::pTexto("TRet_Usuario", 0, NombreUsuario),
                          bd::pEntero("TRet_Lote", r.Lote), bd::pEntero("TRet_Aprobados", r.Registrados),
                          bd::pEntero("TRet_Rechazados", r.Rechazados)}))
            return falla(cn.ultimoFueClaveDuplicada() ? QString("Este archivo ya fue incorporado") : ErrorBase(cn));
        // a commit whose answer is lost: the file's mark with this batch tells whether it was booked
        if (!t.confirmar([&] {
                return bd::filaGrabada("SELECT COUNT(*) FROM TarjetasRetornos WHERE TRet_Hash = ? AND TRet_Lote = ?",
                                       {bd::pTexto("TRet_Hash", 64, QString::fromLatin1(l.Huella)), bd::pEntero("TRet_Lote", r.Lote)});
            })) {
            if (!cn.sinSaberSiSeGrabo()) return falla(ErrorBase(cn));
            // maybe booked: what this run booked stays, to be told once it is known
            r.SinSaber = true;
            r.Error = ErrorBase(cn);
            return false;
        }
        return true;
    };
    if (!bd::conReintento(cn, correr)) return r;
    r.Ok = true;
    return r;
}

ResultadoCobranza GeneroCobranza(const QList<DebitoCobranza>& filas, const QDate& fecha, clsPagos& pagos,
                                 const std::function<void()>& cadaFila)
{
    ResultadoCobranza r;
    if (!pagos.conectado()) {
        r.Error = "La conexión con la base de datos no está abierta";
        return r;
    }
    if (CobroEnCurso()) {
        r.Error = TextoCobroEnCurso();
        return r;
    }
    const Corrida corrida;
    bd::Conexion& cn = pagos.conexion();
    // one run of the whole settlement; the server may cancel it (a deadlock) and then it runs again
    auto correr = [&]() -> bool {
        r = ResultadoCobranza();
        auto falla = [&](const QString& que, bool alta = false) {
            r = ResultadoCobranza();
            r.Error = que;
            r.ErrorAlta = alta;
            return false;
        };
        bd::Transaccion t(cn);
        if (!t.ok() || !Bloquear(cn, 1)) return falla(ErrorBase(cn));
        for (const DebitoCobranza& f : filas) {
            if (!f.Cobrada) continue;
            // what is stored now rules, not the grid as it was read
            bd::RS deb = cn.consultar("SELECT VenT_Cliente, VenT_Importe, VenT_Empresa, COALESCE(VenT_Cobrada, 1) AS Cobrada, "
                                      "COALESCE(VenT_PagId, 0) AS PagId FROM VenTarjetas WHERE VenT_Id = ?",
                                      {bd::pEntero("VenT_Id", f.Id)});
            if (!deb) return falla(ErrorBase(cn));
            if (f.Id <= 0 || deb->RecordCount() == 0) {
                ++r.Inexistentes;
            } else if (deb->campo("PagId").entero() > 0) {
                ++r.YaCobrados;
                r.Saldados << f.Id;
            } else if (deb->campo("Cobrada").entero() == 0 && f.CobradaLeida) {
                ++r.Rechazados;
            } else {
                const int cliente = CodigoPlano(deb->campo("VenT_Cliente").entero());
                const Moneda importe = deb->campo("VenT_Importe").moneda();
                DatosCliente d;
                bool ok = false;
                const bool existe = BuscoCliente(cn, cliente, &d, &ok);
                if (!ok) return falla(ErrorBase(cn));
                // the same debit presented again under another liquidation and settled there
                OtraCopia copia;
                if (!CopiaCobrada(cn, f.Id, &copia)) return falla(ErrorBase(cn));
                if (copia.PagId > 0) {
                    r.EnOtraLiquidacion << QString::number(cliente) + " - " + d.Nombre.trimmed() + ": " + importe.formatoMoneda()
                                               + " (liquidación " + QString::number(copia.NroLiq) + ")";
                    if (cadaFila) cadaFila();
                    continue;
                }
                if (importe != f.Importe) ++r.Corregidos;
                PrepararPago(pagos, fecha, cliente, importe, existe ? d.Empresa : deb->campo("VenT_Empresa").entero(), 0);
                QString motivo;
                if (!pagos.addPagoEn(cn, &motivo)) return falla(FallaDelPago(cn, cliente, d.Nombre, motivo), true);
                int marcados = 0;
                // the mark of a file written again stays: while settled the return reader passes
                // it over, and a receipt voided and a tick taken back make it await that answer again.
                // A tick the user gave here without "Aplicar Cambios" is stored with its receipt
                if (!cn.ejecutar("UPDATE VenTarjetas SET VenT_PagId = ?, VenT_Cobrada = ? WHERE VenT_Id = ? AND COALESCE(VenT_PagId, 0) = 0",
                                 {bd::pEntero("VenT_PagId", pagos.Id), bd::pBool("VenT_Cobrada", true), bd::pEntero("VenT_Id", f.Id)},
                                 &marcados)
                    || marcados != 1)
                    return falla("No se pudo marcar cobrado el débito del cliente " + QString::number(cliente) + "\r\n" + ErrorBase(cn));
                QList<int> liberadas;
                if (!LiberarCopias(cn, f.Id, &liberadas))
                    return falla("No se pudo marcar cobrado el débito del cliente " + QString::number(cliente) + "\r\n" + ErrorBase(cn));
                ++r.Grabados;
                r.Saldados << f.Id;
            }
            if (cadaFila) cadaFila();
        }
        // a commit whose answer is lost: the last receipt written tells whether all were stored
        if (!t.confirmar([&] { return r.Grabados > 0 ? marco::filaConClave("Pagos", "Pag_Id", pagos.Id) : bd::SiSeGrabo(); })) {
            if (!cn.sinSaberSiSeGrabo()) return falla(ErrorBase(cn));
            r = ResultadoCobranza();
            r.SinSaber = true;
            r.Error = ErrorBase(cn);
            return false;
        }
        return true;
    };
    if (!bd::conReintento(cn, correr)) return r;
    r.Ok = true;
    return r;
}

} // namespace tarjetas
