/*
 * Stores, edits and deletes the card debits of VenTarjetas and groups them into numbered
 * liquidations, keeping a settled debit from being edited and the same debit from being presented
 * twice. CopiaDelDebito compares two debits, CopiasDelDebito applies it to a list, and
 * addLiquidacion uses that on the new debits and the stored ones of the date. Editing or deleting
 * a debit, deleting a liquidation and marking debits for a new presentation are refused during a
 * collection run, and take the settling lock before looking at VenT_PagId, where 0 or NULL means
 * not settled.
 */
#include "cards/clsVenTarjetas.h"
#include "cards/ArchivosTarjetas.h"
#include "cards/LiquidoTarjetas.h"
#include "shell/RespuestaPerdida.h"
#include <functional>

// The rows a debit names: a save stores it only while they exist.
const std::vector<marco::Referencia>& clsVenTarjetas::referencias()
{
    static const std::vector<marco::Referencia> r{{"VenT_Tarjeta", "Tarjetas", "Tarj_Id", "La Tarjeta"},
                                                  {"VenT_Empresa", "empresa", "Emp_Id", "La Empresa"}};
    return r;
}

const marco::Tabla<clsVenTarjetas>& clsVenTarjetas::tabla()
{
    // VenT_PagId, VenT_Empresas and VenT_Representada are not declared here, so a save through
    // this table does not write them: editing a debit leaves its receipt, its voucher companies
    // and its mark of a new presentation as stored.
    static const marco::Tabla<clsVenTarjetas> t{"VenTarjetas", "VenT_Id", &clsVenTarjetas::Id, {
        {"VenT_Cliente", &clsVenTarjetas::Cliente},
        {"VenT_Tarjeta", &clsVenTarjetas::Tarjeta},
        {"VenT_Importe", &clsVenTarjetas::Importe},
        {"VenT_Cobrada", &clsVenTarjetas::Cobrada},
        {"VenT_Fecha", &clsVenTarjetas::Fecha},
        {"VenT_Empresa", &clsVenTarjetas::Empresa},
        {"VenT_NroLiq", &clsVenTarjetas::NroLiq},
        {"VenT_NroTarj", &clsVenTarjetas::NroTarj, 16}}, true, false, false, referencias()};
    return t;
}

namespace ventarjetas_ {
// The customer a debit names, by its plain code: checked and held from a delete until the save
// commits.
const std::vector<marco::Referencia> cliente{marco::clienteDe("VenT_Cliente")};
// The customer is looked up by the plain code, so a debit stored under 90012 checks and holds
// customer 12.
QList<bd::Parametro> clienteDe(int codigo) { return {bd::pEntero("VenT_Cliente", CodigoPlano(codigo))}; }
} // namespace ventarjetas_

QList<int> EmpresasDelDebito(const QString& guardadas)
{
    // "1,3" gives {1, 3}. Skipping empty parts matters: a blank text must give an empty list,
    // which CopiaDelDebito takes as vouchers unknown, and not a list holding company 0, which
    // would count as known.
    QList<int> empresas;
    for (const QString& e : guardadas.split(',', Qt::SkipEmptyParts)) empresas << e.trimmed().toInt();
    return empresas;
}

Copia CopiaDelDebito(const QList<int>& empresasA, const Moneda& importeA, int presentaA, const QList<int>& empresasB,
                     const Moneda& importeB, int presentaB)
{
    // With either side's companies unknown, only the amount and the presenting company can be
    // compared, so the answer is the weaker MismoImporte: 100 presented by company 1 on both sides
    // matches, 100 by company 1 and 100 by company 2 does not.
    if (empresasA.isEmpty() || empresasB.isEmpty())
        return importeA == importeB && presentaA == presentaB ? Copia::MismoImporte : Copia::No;
    // One company in common is enough and the amounts no longer count: {1, 2} and {2, 3} match
    // through 2, while {1} and {2} are different debits even for the same amount.
    for (int e : empresasA)
        if (empresasB.contains(e)) return Copia::MismosComprobantes;
    return Copia::No;
}

CopiasDelDebito::CopiasDelDebito(const QList<Debito>& debitos) : debitos_(debitos), par_(debitos.size(), -1)
{
    // Each debit of unknown vouchers is paired with the first free one of another liquidation that
    // has its amount and presenting company. A debit enters one pair at most, so a single unknown
    // debit cannot be taken for the copy of two others of the same amount. The order of the list
    // decides who is paired first.
    for (int i = 0; i < debitos_.size(); ++i) {
        if (!debitos_[i].Empresas.isEmpty() || par_[i] >= 0) continue;
        for (int j = 0; j < debitos_.size(); ++j) {
            if (j == i || par_[j] >= 0 || debitos_[j].NroLiq == debitos_[i].NroLiq) continue;
            const Debito &a = debitos_[i], &b = debitos_[j];
            if (CopiaDelDebito(a.Empresas, a.Importe, a.Presenta, b.Empresas, b.Importe, b.Presenta) == Copia::No) continue;
            par_[i] = j;
            par_[j] = i;
            break;
        }
    }
}

Copia CopiasDelDebito::copia(int a, int b) const
{
    // one liquidation never holds a debit twice
    if (a == b || debitos_[a].NroLiq == debitos_[b].NroLiq) return Copia::No;
    // The pair was made on amount and presenting company, so it gives the weaker answer even when
    // one of the two has known vouchers.
    if (par_[a] == b) return Copia::MismoImporte;
    const bool conocidaA = !debitos_[a].Empresas.isEmpty(), conocidaB = !debitos_[b].Empresas.isEmpty();
    // A debit of unknown vouchers is judged by its pair. With 0 unknown in liquidation 5, paired
    // with 1 of companies {1} in liquidation 7, and 2 of companies {1} in liquidation 8, copia(0,
    // 2) compares 1 with 2 and answers MismoImporte.
    const int A = conocidaA ? a : par_[a], B = conocidaB ? b : par_[b];
    // An index of -1 is an unknown debit left without a pair, and a pair may itself be unknown;
    // neither leaves any companies to compare. The sign is tested first because the index is used
    // right after.
    if (A < 0 || B < 0 || debitos_[A].Empresas.isEmpty() || debitos_[B].Empresas.isEmpty()) return Copia::No;
    if (A == B || debitos_[A].NroLiq == debitos_[B].NroLiq) return Copia::No;
    // Both lists hold companies here, so CopiaDelDebito decides on them alone and the blank
    // amounts and zero companies passed are not looked at.
    if (CopiaDelDebito(debitos_[A].Empresas, Moneda(), 0, debitos_[B].Empresas, Moneda(), 0) == Copia::No) return Copia::No;
    return conocidaA && conocidaB ? Copia::MismosComprobantes : Copia::MismoImporte;
}

bool clsVenTarjetas::addVenT()
{
    // The customer is checked apart from the card and the company, which the table's own
    // declaration names, because its code has to be made plain first.
    return escribirReferidas(ventarjetas_::cliente, ventarjetas_::clienteDe(Cliente), [&] { return insertar(*this, tabla()); },
                             [&] { mostrarError(QString(), marco::Cajas::DosBlancosSinSql); });
}

namespace ventarjetas_ {
const QString kCobrado = "Ese débito ya fue cobrado con un recibo: no se puede cambiar ni borrar.";

// Inside cn's transaction, under the settling lock: whether debit id is still open (not settled
// into a receipt); its row is then held until the commit. *existe false when it is gone.
bool Abierto(bd::Conexion& cn, int id, bool* existe, bool* ok)
{
    *ok = false;
    *existe = false;
    // The lock comes before the read: the other way round, a receipt could settle the debit
    // between this answer and the caller's write.
    if (!tarjetas::BloquearCobros(cn)) return false;
    bd::RS rs = cn.consultar("SELECT COALESCE(VenT_PagId, 0) AS PagId FROM VenTarjetas WHERE VenT_Id = ?", {bd::pEntero("VenT_Id", id)});
    if (!rs) return false;
    *ok = true;
    // The result false has three meanings that callers must tell apart: *ok false, the debit could
    // not be read; *ok true and *existe false, it is gone; both true, a receipt settled it.
    if (rs->RecordCount() == 0) return false;
    *existe = true;
    rs->MoveFirst();
    return rs->campo("PagId").entero() == 0;
}

QString CobradoEnSuCopia(int liquidacion)
{
    return "Ese débito ya se cobró en su copia de la liquidación " + QString::number(liquidacion)
           + ": no puede quedar rechazado, se cobraría dos veces al presentarlo de nuevo.";
}
} // namespace ventarjetas_

bool clsVenTarjetas::updateVenT()
{
    // Asked before any lock is requested, since waiting here for the run's lock would block the
    // thread that has to finish the run.
    if (tarjetas::CobroEnCurso()) {
        marco::decirNegativa(tarjetas::TextoCobroEnCurso());
        return false;
    }
    bool cobrado = false, leida = true;
    int enCopia = 0;
    const bool hecho = escribirReferidas(
        ventarjetas_::cliente, ventarjetas_::clienteDe(Cliente),
        [&] {
            bool existe = false, ok = false;
            leida = true;
            // Cleared on entry so that the number found by an earlier run of this lambda cannot
            // decide the message of a later one.
            enCopia = 0;
            const bool abierto = ventarjetas_::Abierto(conexion(), Id, &existe, &ok);
            if (!ok) return false;
            // A debit that is gone does not count as settled; it goes on to actualizar, which
            // deals with the missing row.
            cobrado = existe && !abierto;
            // the mark of a file written again stays: while ticked collected the return reader
            // passes it over, and a tick taken back makes the debit await that answer again
            if (cobrado || !actualizar(*this, tabla())) return false;
            // a debit whose copy under another liquidation was collected is collected: left
            // rejected (its tick taken off, its amount made the copy's) it would be offered to the
            // processor again
            const QVariant marca = conexion().valor("SELECT COALESCE(VenT_Cobrada, 1) FROM VenTarjetas WHERE VenT_Id = ?",
                                                    {bd::pEntero("VenT_Id", Id)}, &leida);
            // Read after the update, so it judges the mark as just written. Only a rejected debit,
            // 0, needs its copies searched; NULL was read as 1, not rejected. A liquidation number
            // in enCopia makes the save fail.
            if (leida && marca.toLongLong() == 0) leida = tarjetas::LiquidacionDeSuCopiaCobrada(conexion(), Id, &enCopia);
            return leida && enCopia == 0;
        },
        [&] { mostrarError(QString(), marco::Cajas::DosBlancosSinSql); });
    // These are the refusals found inside the lambda; leida is false only when the mark or the
    // copy could not be read. Other failures are left to the error callback passed above.
    if (cobrado) marco::decirNegativa(ventarjetas_::kCobrado);
    else if (enCopia > 0) marco::decirNegativa(ventarjetas_::CobradoEnSuCopia(enCopia));
    else if (!leida) marco::decirFallaDeEscritura(conexion(), "No se guardó el débito.");
    return hecho;
}

bool clsVenTarjetas::deleteVenT()
{
    if (tarjetas::CobroEnCurso()) {
        marco::decirNegativa(tarjetas::TextoCobroEnCurso());
        return false;
    }
    if (!conectado()) return borrar(*this, tabla());
    bd::Conexion& cn = conexion();
    bool cobrado = false, existe = true, ok = true;
    const bool hecho = bd::conReintento(cn, [&] {
        bd::Transaccion t(cn);
        // Assigns and returns false in one step, so that the messages below do not take a
        // transaction that never began for a debit that is gone.
        if (!t.ok()) return ok = false;
        const bool abierto = ventarjetas_::Abierto(cn, Id, &existe, &ok);
        cobrado = ok && existe && !abierto;
        if (!abierto) return false;
        // The check given to confirmar looks for the row itself: if the commit's answer is lost,
        // its absence shows that the delete was stored.
        return cn.ejecutar("DELETE FROM VenTarjetas WHERE VenT_Id = ?", {bd::pEntero("VenT_Id", Id)})
            && t.confirmar([&] { return marco::sinFilas("VenTarjetas", "VenT_Id", Id); });
    });
    // existe counts only together with ok: Abierto sets it to false before its query, so after a
    // failed lock or read it would wrongly say that the debit no longer exists.
    if (cobrado) marco::decirNegativa(ventarjetas_::kCobrado);
    else if (ok && !existe) marco::decirQueYaNoExiste(true);
    else if (!hecho) marco::decirFallaDeEscritura(cn, "No se borró el débito.");
    return hecho;
}

bd::RS clsVenTarjetas::getVenT(const QString& Condicion, const QString& orden) { return obtener(*this, tabla(), Condicion, orden); }

bool clsVenTarjetas::borroPresentacion(const QDate& pFecha)
{
    // The range includes the day's start and excludes the next day's, so a date stored with a time
    // of day still matches: for 5 March, from 5 March 00:00 up to but not including 6 March 00:00.
    const QDateTime dia = pFecha.startOfDay();
    return conexion().ejecutar("DELETE FROM VenTarjetas WHERE VenT_Fecha >= ? AND VenT_Fecha < ?",
                               {bd::pFecha("Desde", dia), bd::pFecha("Hasta", dia.addDays(1))});
}

// Deletes a liquidation whole or not at all: one settled debit keeps all of them. No message is
// shown here; on a false result *cobrada tells a refusal because of a receipt (true) from no
// connection, a collection run in progress or a database failure (false).
bool clsVenTarjetas::borroLiquidacion(int pNroLiq, bool* cobrada)
{
    if (cobrada) *cobrada = false;
    if (!conectado()) return false;
    if (tarjetas::CobroEnCurso()) return false;
    bd::Conexion& cn = conexion();
    bool hay = false;
    const bool hecho = bd::conReintento(cn, [&] {
        // Cleared on each run, since conReintento may repeat the block and a count from a
        // cancelled attempt must not reach *cobrada.
        hay = false;
        bd::Transaccion t(cn);
        if (!t.ok() || !tarjetas::BloquearCobros(cn)) return false;
        bool ok = false;
        // Counted under the settling lock and in the same transaction as the delete, so no receipt
        // can settle one of these debits between the two statements.
        const QVariant n = cn.valor("SELECT COUNT(*) FROM VenTarjetas WHERE VenT_NroLiq = ? AND COALESCE(VenT_PagId, 0) <> 0",
                                    {bd::pEntero("VenT_NroLiq", pNroLiq)}, &ok);
        if (!ok) return false;
        hay = n.toLongLong() > 0;
        if (hay) return false;
        // deleted again, nothing is left of it
        return cn.ejecutar("DELETE FROM VenTarjetas WHERE VenT_NroLiq = ?", {bd::pEntero("VenT_NroLiq", pNroLiq)})
            && t.confirmar([] { return bd::sinClave("si la liquidación quedó borrada"); });
    });
    if (cobrada) *cobrada = hay;
    return hecho;
}

// Marks refused debits as written again in a file; addLiquidacion then no longer lists them among
// the rejected ones. An empty list is a success, and a failed statement leaves none of the ids
// marked.
bool clsVenTarjetas::marcarRepresentados(const QList<int>& ids)
{
    if (ids.isEmpty()) return true;
    if (!conectado()) return false;
    if (tarjetas::CobroEnCurso()) return false;
    bd::Conexion& cn = conexion();
    return bd::conReintento(cn, [&] {
        bd::Transaccion t(cn);
        if (!t.ok() || !tarjetas::BloquearCobros(cn)) return false;
        // The conditions are tested again in the statement because the ids were chosen earlier:
        // one that has since been settled, or is no longer refused, is passed over without failing
        // the rest.
        for (int id : ids)
            if (!cn.ejecutar("UPDATE VenTarjetas SET VenT_Representada = 1 WHERE VenT_Id = ? AND COALESCE(VenT_Cobrada, 1) = 0 "
                             "AND COALESCE(VenT_PagId, 0) = 0",
                             {bd::pEntero("VenT_Id", id)}))
                return false;
        return t.confirmar([] { return bd::sinClave("si los débitos quedaron marcados para presentar de nuevo"); });
    });
}

bd::RS clsVenTarjetas::leoVenT(const QString& Condicion, const QList<bd::Parametro>& params)
{
    // The inner joins leave out a debit whose customer or card is not stored, while one without
    // its company is still listed, with a NULL Emp_Nombre. The CASE finds customer 12 for a debit
    // stored under 90012.
    QString sql = "SELECT VenT_Id, VenT_Cliente, Tarj_Desc, VenT_Importe, VenT_Cobrada, Cli_Nombre, VenT_Fecha, VenT_Empresa, "
                  "VenT_NroLiq, Emp_Nombre\r\n"
                  ",Cli_NroTarjeta, VenT_NroTarj, VenT_Tarjeta, VenT_PagId\r\n"
                  "FROM VenTarjetas\r\n"
                  "INNER JOIN Clientes ON Cli_Cod = CASE WHEN VenT_Cliente > 90000 THEN VenT_Cliente - 90000 ELSE VenT_Cliente END\r\n"
                  "INNER JOIN Tarjetas ON VenT_Tarjeta = Tarj_Id\r\n"
                  "LEFT JOIN Empresa ON VenT_Empresa = Emp_Id\r\n";
    // Condicion enters the statement as SQL text, so its values go in params, in the order of its
    // question marks. A blank one lists all the debits that pass the joins.
    if (!Condicion.trimmed().isEmpty()) sql += "WHERE " + Condicion + "\r\n";
    sql += " ORDER BY VenT_Cliente, VenT_Id\r\n";
    return consultaONada(sql, params);
}

int clsVenTarjetas::ProxLiqui()
{
    bool ok = false;
    const QVariant v = conexion().valor("SELECT COALESCE(MAX(VenT_NroLiq), 0) FROM VenTarjetas", {}, &ok);
    // An empty table gives 1, a highest number of 41 gives 42, and 0 means that it could not be
    // read. Nothing is reserved: addLiquidacion works out its own number under the counter's lock.
    return ok ? int(v.toLongLong()) + 1 : 0;
}

// Stores a presentation as one transaction and returns its number, or 0 with the reason in *error.
// The order matters: first the counter's lock, then the number, the rows referred to, the search
// for debits already presented, and only then the inserts.
int clsVenTarjetas::addLiquidacion(int pTarjeta, int pEmpresa, const QDate& pFecha, const QList<Debito>& debitos, QString* error,
                                   bd::Duda* duda)
{
    auto falla = [&](const QString& que) {
        if (error) *error = que + (conexion().error().hay() ? "\r\n" + conexion().error().descripcion : QString());
        return 0;
    };
    if (debitos.isEmpty()) return falla("No hay débitos para guardar");
    if (!conectado()) return falla("La conexión con la base de datos no está abierta");
    bd::Conexion& cn = conexion();
    bd::Transaccion t(cn);
    if (!t.ok()) return falla("No se pudo iniciar la transacción");
    // the update locks the counter's row until the commit: a second presentation waits here and
    // then sees this one's rows
    int filas = 0;
    // Exactly one row must answer: without the Liquidacion counter there would be nothing to lock,
    // and two presentations at once could take the same number.
    if (!cn.ejecutar("UPDATE Numeradores SET Num_Ultimo = Num_Ultimo WHERE Num_Nombre = 'Liquidacion'", {}, &filas) || filas != 1)
        return falla("No se pudo tomar el número de liquidación");
    bool ok = false;
    // The number comes from the stored debits and not from Num_Ultimo, which is only brought up to
    // it at the end. If the liquidation with the highest number was deleted, that number is given
    // out again.
    const QVariant v = cn.valor("SELECT COALESCE(MAX(VenT_NroLiq), 0) FROM VenTarjetas", {}, &ok);
    if (!ok) return falla("No se pudo tomar el número de liquidación");
    const int numero = int(v.toLongLong()) + 1;
    QString falta;
    if (!marco::referidasExisten(cn, referencias(), {bd::pEntero("VenT_Tarjeta", pTarjeta), bd::pEntero("VenT_Empresa", pEmpresa)}, &falta)) {
        if (error) *error = falta;
        return 0;
    }
    // every customer before any row: a delete waiting for one of them never holds a table this
    // presentation still has to write
    for (const Debito& d : debitos)
        if (!marco::referidasExisten(cn, ventarjetas_::cliente, ventarjetas_::clienteDe(d.Cliente), &falta)) {
            if (error) *error = falta;
            return 0;
        }
    // the same debit presented again would be charged twice: a debit already stored with this
    // brand, merchant account (either company of a pair that presents with one) and date for the
    // same customer made of vouchers of a company this one's vouchers come from too (or of the
    // same amount presented by the same company, when either one's vouchers are unknown). A debit
    // of the vouchers of another company is another debit, whatever its amount. Checked under the
    // number's lock, so a second workstation presenting them at the same time sees the first one's rows
    const QDateTime fecha = pFecha.startOfDay();
    // The order by plain code is required by the grouping loop below, which takes consecutive rows
    // as one customer. The left join keeps a stored debit in the check even when its customer's
    // row is missing.
    bd::RS previas = cn.consultar("SELECT CASE WHEN v.VenT_Cliente > 90000 THEN v.VenT_Cliente - 90000 ELSE v.VenT_Cliente END "
                                  "AS Cod, v.VenT_Importe, v.VenT_NroLiq, v.VenT_Empresas, v.VenT_Empresa, COALESCE(v.VenT_Cobrada, 1) "
                                  "AS Cobrada, COALESCE(v.VenT_Representada, 0) AS Representada, c.Cli_Nombre FROM VenTarjetas v "
                                  "LEFT JOIN Clientes c ON c.Cli_Cod = CASE WHEN v.VenT_Cliente > 90000 THEN v.VenT_Cliente - 90000 "
                                  "ELSE v.VenT_Cliente END "
                                  "WHERE v.VenT_Tarjeta = ? AND " + tarjetas::CuentaComercioSql("v.VenT_Tarjeta", "v.VenT_Empresa")
                                      + " = ? AND v.VenT_Fecha >= ? AND v.VenT_Fecha < ? ORDER BY 1, 3, v.VenT_Id",
                                  {bd::pEntero("VenT_Tarjeta", pTarjeta), bd::pEntero("VenT_Empresa", tarjetas::CuentaComercio(pTarjeta, pEmpresa)),
                                   bd::pFecha("Desde", fecha), bd::pFecha("Hasta", pFecha.addDays(1).startOfDay())});
    if (!previas) return falla("No se pudieron leer las presentaciones de esa fecha");
    // A stored debit of that date, with the line to show the user beside the data that
    // CopiasDelDebito compares.
    struct Previa {
        int Cod = 0;
        QString Linea;
        bool Rechazado = false;
        CopiasDelDebito::Debito Debito;
    };
    QList<Previa> guardadas;
    for (previas->MoveFirst(); !previas->Eof(); previas->MoveNext()) {
        Previa g;
        g.Cod = previas->campo("Cod").entero();
        g.Debito = {previas->campo("VenT_NroLiq").entero(), EmpresasDelDebito(previas->campo("VenT_Empresas").texto()),
                    previas->campo("VenT_Importe").moneda(), previas->campo("VenT_Empresa").entero()};
        // refused and not written again since: the processor charged nothing for it
        g.Rechazado = previas->campo("Cobrada").entero() == 0 && previas->campo("Representada").entero() == 0;
        g.Linea = QString::number(g.Cod) + " - " + previas->campo("Cli_Nombre").texto().trimmed() + " (liquidación "
                  + previas->campo("VenT_NroLiq").texto() + "): " + g.Debito.Importe.formatoMoneda();
        guardadas << g;
    }
    // each one is told what is known of it, the surest first: by their vouchers where both are known
    QStringList mismos, quizas, rechazados;
    for (int desde = 0; desde < guardadas.size();) {
        const int cod = guardadas[desde].Cod;
        int hasta = desde;
        QList<CopiasDelDebito::Debito> del;
        for (; hasta < guardadas.size() && guardadas[hasta].Cod == cod; ++hasta) del << guardadas[hasta].Debito;
        // In del the stored debits come first and the new ones start at this index. The new ones
        // carry numero, which no stored debit has, so each can match a stored debit but never
        // another new one. Their amounts are rounded as in the insert, to compare equal with
        // stored ones.
        const int primeraNueva = int(del.size());
        for (const Debito& d : debitos)
            if (CodigoPlano(d.Cliente) == cod) del << CopiasDelDebito::Debito{numero, d.Empresas, d.Importe.redondeoCentavosBancario(), pEmpresa};
        const CopiasDelDebito copias(del);
        // i runs over guardadas and i - desde over del: with desde 5 and hasta 7, guardadas[6] is
        // del[1] and the new debits start at del[2].
        for (int i = desde; i < hasta; ++i) {
            Copia c = Copia::No;
            // Tries the new debits until one shares voucher companies, the surest answer; a
            // MismoImporte found on the way is kept but does not stop the search.
            for (int n = primeraNueva; n < del.size() && c != Copia::MismosComprobantes; ++n)
                if (const Copia e = copias.copia(i - desde, n); e != Copia::No) c = e;
            if (c == Copia::No) continue;
            // A refused debit goes to its own list however it matched, because the user's remedy
            // differs: present it again from its liquidation and not in a new one.
            QStringList& lista = guardadas[i].Rechazado ? rechazados : c == Copia::MismosComprobantes ? mismos : quizas;
            // Two debits of one customer, liquidation and amount produce the same text, which is
            // shown once.
            if (!lista.contains(guardadas[i].Linea)) lista << guardadas[i].Linea;
        }
        desde = hasta;
    }
    // A single match of any kind refuses the whole presentation, before any row is inserted.
    if (!mismos.isEmpty() || !quizas.isEmpty() || !rechazados.isEmpty()) {
        QString texto = "estos débitos ya se presentaron el " + pFecha.toString("dd/MM/yyyy") + " con la misma tarjeta y cuenta.";
        auto parte = [&](const QStringList& lista, const QString& que) {
            if (!lista.isEmpty()) texto += "\r\n" + que + "\r\n" + lista.join("\r\n");
        };
        parte(mismos, "Con los mismos comprobantes; se cobrarían dos veces:");
        parte(quizas, "Con el mismo importe y por la misma empresa; no se sabe de qué comprobantes son (uno se cargó a mano o antes "
                      "de que el programa los guardara), así que podrían ser los mismos y cobrarse dos veces:");
        parte(rechazados, "El procesador los rechazó; para presentarlos otra vez, búsquelos con \"Rechazados\" en Consultar "
                          "Presentación y arme de nuevo el archivo de su liquidación:");
        if (error) *error = texto;
        return 0;
    }
    // A debit begins with VenT_PagId 0, open for Abierto, and marked collected; it counts as
    // rejected only once VenT_Cobrada becomes 0.
    static const QString sql = "INSERT INTO VenTarjetas (VenT_Cliente, VenT_Tarjeta, VenT_Importe, VenT_Cobrada, VenT_Fecha, "
                               "VenT_Empresa, VenT_NroLiq, VenT_NroTarj, VenT_PagId, VenT_Empresas) VALUES (?,?,?,?,?,?,?,?,0,?)";
    qint64 id = 0;
    for (const Debito& d : debitos) {
        // Companies 1 and 3 are stored as "1,3", the form EmpresasDelDebito reads back for later
        // checks.
        QStringList empresas;
        for (int e : d.Empresas) empresas << QString::number(e);
        if (!cn.insertar(sql, {bd::pEntero("VenT_Cliente", d.Cliente), bd::pEntero("VenT_Tarjeta", pTarjeta),
                               bd::pMoneda("VenT_Importe", d.Importe.redondeoCentavosBancario()), bd::pBool("VenT_Cobrada", true),
                               bd::pFecha("VenT_Fecha", fecha), bd::pEntero("VenT_Empresa", pEmpresa),
                               bd::pEntero("VenT_NroLiq", numero), bd::pTexto("VenT_NroTarj", 16, bd::primeros(d.NroTarj, 16)),
                               bd::pTexto("VenT_Empresas", 0, empresas.join(','))},
                         "VenT_Id", &id))
            return falla("Error en alta de VenTarjetas (cliente " + QString::number(d.Cliente) + ")");
    }
    // Written while the counter's row is still locked, so the counter and the debits of this
    // number are committed together.
    if (!cn.ejecutar("UPDATE Numeradores SET Num_Ultimo = ? WHERE Num_Nombre = 'Liquidacion'", {bd::pEntero("Num_Ultimo", numero)}))
        return falla("No se pudo tomar el número de liquidación");
    // a commit whose answer is lost: the last debit written tells whether the liquidation was stored
    if (!t.confirmar([&] { return marco::filaConClave("VenTarjetas", "VenT_Id", id); })) {
        // duda is filled only when the connection cannot tell whether the commit was stored; the
        // key of the last debit and the number let the caller find out later. After a definite
        // failure it stays untouched.
        if (duda && cn.sinSaberSiSeGrabo()) {
            *duda = cn.duda();
            duda->clave = id;
            duda->numero = numero;
        }
        if (error) *error = "No se pudo confirmar la liquidación " + QString::number(numero) + ".\r\n" + marco::porQueFallo(cn);
        return 0;
    }
    return numero;
}

bool clsVenTarjetas::Renumerar(const std::function<void(int)>& cadaUno)
{
    if (!conectado()) return false;
    bd::Conexion& cn = conexion();
    bd::Transaccion t(cn);
    if (!t.ok()) return false;
    // The order sets the numbers, counted from 1: company 1 on 5 March gets 1, company 2 that day
    // gets 2, and company 1 on 6 March gets 3, all with the same card.
    bd::RS rs = cn.consultar("SELECT DISTINCT VenT_Fecha, VenT_Empresa, VenT_Tarjeta FROM VenTarjetas "
                             "ORDER BY VenT_Fecha, VenT_Empresa, VenT_Tarjeta");
    if (!rs) return false;
    int n = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        ++n;
        const QDateTime dia = rs->campo("VenT_Fecha").fechaHora().date().startOfDay();
        if (!cn.ejecutar("UPDATE VenTarjetas SET VenT_NroLiq = ? WHERE VenT_Fecha >= ? AND VenT_Fecha < ? "
                         "AND VenT_Empresa = ? AND VenT_Tarjeta = ?",
                         {bd::pEntero("VenT_NroLiq", n), bd::pFecha("Desde", dia), bd::pFecha("Hasta", dia.addDays(1)),
                          bd::pEntero("VenT_Empresa", rs->campo("VenT_Empresa").entero()),
                          bd::pEntero("VenT_Tarjeta", rs->campo("VenT_Tarjeta").entero())}))
            return false;
        // Called before the commit, so a number reported here is not yet stored and a later
        // failure can still undo it.
        if (cadaUno) cadaUno(n);
    }
    // renumbered again, they take the same numbers
    return t.confirmar([] { return bd::sinClave("si las liquidaciones quedaron renumeradas"); });
}
