#include "platform/db/versionesquema.h"
#include "sales/TipoComprobante.h"
#include "sales/clsVentas.h"
#include "sales/clsVentas_registro.h"
#include <QElapsedTimer>

namespace clsVentas_comprobante {

// Advisory-lock key of one numbering sequence: the company, point of sale and letter packed
// into one integer, under the vouchers' own namespace (4104). Two sequences that share a key
// only wait for each other.
qint32 clave(int empresa, int pv, QChar letra)
{
    return qint32((quint32(empresa) & 0xFFFFu) << 16 | (quint32(pv) & 0xFFu) << 8 | (letra.unicode() & 0xFFu));
}

QString bloqueo(int empresa, int pv, QChar letra)
{
    return "SELECT pg_advisory_xact_lock(4104, " + QString::number(clave(empresa, pv, letra)) + ")";
}

// The lines go in groups of up to this many rows per statement: one round trip each.
constexpr int LINEAS_POR_SENTENCIA = 40;

// "INSERT INTO Items (...) VALUES (...),(...)" for n lines (kept: the connection prepares each once).
const QString& insertItems(int n)
{
    static std::vector<QString> textos(LINEAS_POR_SENTENCIA + 1);
    QString& t = textos[size_t(n)];
    if (t.isEmpty()) {
        t = "INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) VALUES ";
        for (int i = 0; i < n; ++i) t += i ? ",(?,?,?,?,?,?,?)" : "(?,?,?,?,?,?,?)";
    }
    return t;
}

// PostgreSQL: the save's last statement sets the header's number, drawn or typed, under the
// series' lock that comprobante_numero takes; NULL when the typed number is taken.
const char* const NUMERAR = "UPDATE Ventas SET FVen_Nro = comprobante_numero(?, ?, ?, ?, ?) WHERE FVen_Id = ? RETURNING FVen_Nro";
const char* const INSERT_ASOC = "INSERT INTO CompAsociados (CAsoc_Factura, CAsoc_Tipo, CAsoc_PV, CAsoc_Nro, CAsoc_AsocId) "
                                "VALUES (?,?,?,?,?)";
const char* const OCUPADO = "SELECT FVen_Id FROM Ventas WHERE FVen_Empresa = ? AND FVen_PV = ? AND FVen_Tipo = ? AND FVen_Nro = ? LIMIT 1";

// One written value as the sale's description holds it (a text as its column keeps it).
QString texto(const QString& x, const marco::Col<clsVentas>& c)
{
    return c.cortar && c.tam > 0 && x.size() > c.tam ? bd::primeros(x, c.tam) : x;
}
QString texto(int x, const marco::Col<clsVentas>&) { return QString::number(x); }
QString texto(qint64 x, const marco::Col<clsVentas>&) { return QString::number(x); }
QString texto(bool x, const marco::Col<clsVentas>&) { return x ? "1" : "0"; }
QString texto(double x, const marco::Col<clsVentas>&) { return QString::number(x, 'g', 17); }
QString texto(const Moneda& x, const marco::Col<clsVentas>&) { return x.aTextoSQL(); }
QString texto(const QDateTime& x, const marco::Col<clsVentas>&) { return x.isValid() ? x.toString(Qt::ISODate) : QString(); }

// The sale a store writes, as a doubt tells it apart: every column of the header but the
// balances (the earlier save, stored, moves them) and a number still to be drawn; its lines;
// the voucher a note refers to.
QString venta(const clsVentas& v, QChar letra, const std::vector<clsVentas::LineaComprobante>& lineas,
              const std::optional<clsVentas::AsociadoComprobante>& asociado, clsVentas::Numeracion modo)
{
    QStringList s;
    for (const auto& c : clsVentas::tabla().columnas) {
        if (c.columna == "FVen_Saldo" || c.columna == "FVen_SaldoCli") continue;
        if (c.columna == "FVen_Nro" && modo == clsVentas::Numeracion::Sorteado) continue;
        if (c.columna == "FVen_Tipo") s << QString(letra);
        else std::visit([&](auto m) { s << texto(v.*m, c); }, c.miembro);
    }
    for (const clsVentas::LineaComprobante& l : lineas)
        s << QString::number(l.Cliente) + '\x1e' + l.Desc + '\x1e' + l.Precio.aTextoSQL() + '\x1e' + l.IVA.aTextoSQL() + '\x1e'
                + l.Total.aTextoSQL() + '\x1e' + QString::number(l.Cantidad == 0 ? 1 : l.Cantidad);
    if (asociado)
        s << QString("%1 %2 %3 %4").arg(asociado->Tipo).arg(asociado->PV).arg(asociado->Nro).arg(asociado->AsocID);
    return s.join(QChar(0x1f));
}

} // namespace clsVentas_comprobante

clsVentas::DudaVenta& clsVentas::dudaDe(bool automatica)
{
    if (automatica) return propia_;
    // per database, for this workstation: its thread (each of a test's threads plays one)
    thread_local QHash<QString, DudaVenta> dudas;
    return dudas[conexion().cadena()];
}

QString clsVentas::BloqueoNumeracion(int pEmpresa, int pPV, QChar pLetra)
{
    return clsVentas_comprobante::bloqueo(pEmpresa, pPV, pLetra.toUpper());
}

bool clsVentas::BloquearNumeracion(bd::Conexion& cn, int pEmpresa, int pPV, QChar pLetra)
{
    if (!cn.enTransaccion()) return false;
    if (cn.motor() != bd::Motor::PostgreSQL) return true;
    return bool(cn.consultar(BloqueoNumeracion(pEmpresa, pPV, pLetra)));
}

int clsVentas::SiguienteNumero(bd::Conexion& cn, int pEmpresa, int pPV, QChar pLetra)
{
    if (!BloquearNumeracion(cn, pEmpresa, pPV, pLetra)) return 0;
    bool ok = false;
    const QVariant v = cn.valor("SELECT COALESCE(MAX(FVen_Nro), 0) + 1 FROM Ventas WHERE FVen_Empresa = ? AND FVen_PV = ? AND FVen_Tipo = ?",
                                {bd::pEntero("FVen_Empresa", pEmpresa), bd::pEntero("FVen_PV", pPV),
                                 bd::pTexto("FVen_Tipo", 1, QString(pLetra.toUpper()))},
                                &ok);
    return ok && !v.isNull() ? int(v.toLongLong()) : 0;
}

clsVentas::Grabacion clsVentas::GrabarComprobante(const std::vector<LineaComprobante>& Lineas,
                                                  const std::optional<AsociadoComprobante>& Asociado, Numeracion Modo,
                                                  const AlGrabar& alGrabar)
{
    using namespace clsVentas_comprobante;
    Grabacion g;
    const TipoComprobante* tipo = TipoComprobante::buscar(Tipo);
    if (!tipo) {
        g.resultado = ResultadoGrabacion::LetraInvalida;
        g.mensaje = QString("\"%1\" no es una letra de comprobante.").arg(Tipo);
        return g;
    }
    if (Modo == Numeracion::Tipeado && Nro < 1) {
        g.resultado = ResultadoGrabacion::NumeroInvalido;
        g.mensaje = QString("El número de comprobante %1 no es válido.").arg(Nro);
        return g;
    }
    bd::Conexion& cn = conexion();
    const int nroAnterior = Nro;
    // a failed step: g says it, and the run ends storing nothing
    auto fallo = [&](const QString& paso) {
        Nro = nroAnterior;
        g.resultado = ResultadoGrabacion::ErrorBase;
        g.error = cn.error();
        g.numero = 0;
        g.numeroCambio = false;
        // another workstation's write that outlasted the wait, or a database a newer version
        // upgraded: in words, once, without the database's
        g.mensaje = cn.ultimaEsperoAOtroPuesto()
            ? "No se grabó el comprobante.\n" + marco::porQueFallo(cn)
            : paso + ": "
                + (g.error.numero == bd::ERR_BASE_MAS_NUEVA ? marco::porQueFallo(cn)
                                                             : QString::number(g.error.numero) + " " + g.error.descripcion)
                + "\nNo se grabó nada.";
        return false;
    };
    if (cn.enTransaccion()) {
        g.resultado = ResultadoGrabacion::ErrorBase;
        g.mensaje = "Error al grabar factura: la conexión ya está dentro de otra operación.\nNo se grabó nada.";
        return g;
    }
    DudaVenta& duda = dudaDe(Automatica);
    // told when a commit's answer was lost and the database could not be asked about it
    auto sinSaber = [&](QChar letra) {
        g.resultado = ResultadoGrabacion::SinSaber;
        g.error = cn.error();
        g.mensaje = QString("Se perdió la conexión con la base de datos al grabar el comprobante %1 %2-%3 y no se pudo "
                            "saber si quedó grabado.\nAl grabar otra vez se verificará primero: no se grabará dos veces.")
                        .arg(letra)
                        .arg(PV, 4, 10, QChar(u'0'))
                        .arg(duda.duda.numero, 8, 10, QChar(u'0'));
        return g;
    };
    // the save before this one whose answer was lost: known first, so the sale is stored once;
    // the sale told apart only where there is one to tell it from
    auto venta = [&] { return clsVentas_comprobante::venta(*this, tipo->Letra, Lineas, Asociado, Modo); };
    const bool otraVenta = duda.duda.hay() && venta() != duda.venta;
    // the billing run keeps in its own table which families it billed, and a placeholder's
    // number is its own: the next one goes on
    if (otraVenta && Automatica) duda = {};
    if (otraVenta && duda.duda.hay()) {
        // another sale typed since (edited, or a new one): the earlier one, if stored, is told
        // before anything more is stored, so a corrected sale is not stored beside it unseen
        const std::optional<bool> antes = duda.duda.preguntar();
        if (!antes) {
            g.resultado = ResultadoGrabacion::SinSaber;
            g.error = cn.error();
            g.mensaje = "Todavía no se puede saber si quedó grabado el comprobante " + duda.comprobante
                + ", cuya grabación perdió la conexión con la base de datos: no se grabó nada más.\n"
                  "Intente otra vez en unos momentos.";
            return g;
        }
        if (*antes) {
            g.resultado = ResultadoGrabacion::AnteriorGrabado;
            g.mensaje = "El comprobante " + duda.comprobante
                + ", cuya grabación perdió la conexión con la base de datos, quedó grabado con los datos de entonces.\n"
                  "No se grabó éste: revise aquel comprobante antes de grabar otro.";
            duda = {};
            return g;
        }
        duda = {};
    }
    if (duda.duda.hay()) {
        const std::optional<bool> antes = duda.duda.preguntar();
        if (!antes) return sinSaber(tipo->Letra);
        if (*antes) {
            Id = int(duda.duda.clave);
            Nro = duda.duda.numero;
            duda = {};
            g.resultado = ResultadoGrabacion::Grabado;
            g.numero = Nro;
            g.numeroCambio = Modo == Numeracion::Sorteado && Nro != nroAnterior;
            g.anterior = true;
            return g;
        }
        duda = {};
    }
    const QList<bd::Parametro> secuencia{bd::pEntero("FVen_Empresa", Empresa), bd::pEntero("FVen_PV", PV),
                                         bd::pTexto("FVen_Tipo", 1, QString(tipo->Letra))};
    auto ocupado = [&] {
        g.resultado = ResultadoGrabacion::NumeroOcupado;
        g.mensaje = QString("El comprobante %1 %2-%3 de la empresa %4 ya existe.\nIngrese un número libre.")
                        .arg(tipo->Letra)
                        .arg(PV, 4, 10, QChar(u'0'))
                        .arg(Nro, 8, 10, QChar(u'0'))
                        .arg(Empresa);
        return false;
    };
    // one run of the store; run again from its start when the server cancels it (a deadlock with
    // another writer): the cancelled run stored nothing, neither its header nor its number
    const auto correr = [&]() -> bool {
        g = Grabacion{};
        bd::Transaccion t(cn);   // SQLite: the write lock is taken here
        if (!t.ok()) return fallo("Error al grabar factura");
        Tipo = QString(tipo->Letra);   // letters are stored in upper case
        clsVentas_registro::cortarTextos(*this);
        QList<bd::Parametro> cabecera = clsVentas_registro::parametros(*this);
        QString falta;
        if (!marco::referidasExisten(cn, clsVentas_registro::referencias(), cabecera, &falta)) {
            if (cn.error().hay()) return fallo("Error al grabar factura");
            g.resultado = ResultadoGrabacion::SinReferida;
            g.mensaje = falta + "\nNo se grabó nada.";
            return false;
        }
        // The voucher a note refers to, held to the commit (SQLite: the transaction's write
        // lock): a void of another workstation waits for the note, or the note sees the void
        if (Asociado) {
            bd::RS rs = cn.consultar("SELECT FVen_Cliente, FVen_Total FROM Ventas WHERE FVen_Id = ?"
                                         + QString(cn.motor() == bd::Motor::PostgreSQL ? " FOR SHARE" : ""),
                                     {bd::pEntero("FVen_Id", Asociado->AsocID)});
            if (!rs) return fallo("Error al leer el comprobante asociado");
            if (rs->RecordCount() > 0) {
                rs->MoveFirst();
                if (EstaAnulado(rs->campo("FVen_Cliente").entero(), rs->campo("FVen_Total").moneda())) {
                    g.resultado = ResultadoGrabacion::AsociadoAnulado;
                    g.mensaje = QString("El comprobante asociado %1-%2 está anulado: la nota no puede referirse a él.\n"
                                        "No se grabó nada.")
                                    .arg(Asociado->PV, 4, 10, QChar(u'0'))
                                    .arg(Asociado->Nro, 8, 10, QChar(u'0'));
                    return false;
                }
            }
        }
        // The header goes in without its number and the series is left free until the last
        // statement: no other connection sees the row before the commit, when it has its number.
        for (bd::Parametro& p : cabecera)
            if (p.nombre == "FVen_Nro") p.valor = QVariant();
        qint64 id = 0;
        if (!cn.insertar(clsVentas_registro::textoInsert(), cabecera, "FVen_Id", &id)) return fallo("Error al grabar factura");
        QList<bd::Parametro> ps;
        for (size_t desde = 0; desde < Lineas.size(); desde += LINEAS_POR_SENTENCIA) {
            const size_t hasta = std::min(Lineas.size(), desde + LINEAS_POR_SENTENCIA);
            ps.clear();
            for (size_t i = desde; i < hasta; ++i) {
                const LineaComprobante& l = Lineas[i];
                ps << bd::pEntero("Item_Factura", id) << bd::pEntero("Item_Cliente", l.Cliente)
                   << bd::pTexto("Item_Desc", 100, l.Desc.isNull() ? QString("") : l.Desc) << bd::pMoneda("Item_Precio", l.Precio)
                   << bd::pMoneda("Item_Iva", l.IVA) << bd::pMoneda("Item_Total", l.Total)
                   << bd::pEntero("Item_Cantidad", l.Cantidad == 0 ? 1 : l.Cantidad);
            }
            if (!cn.ejecutar(insertItems(int(hasta - desde)), ps)) return fallo("Error en alta de item");
        }
        if (Asociado) {
            const QList<bd::Parametro> pa{bd::pEntero("CAsoc_Factura", id), bd::pEntero("CAsoc_Tipo", Asociado->Tipo),
                                          bd::pEntero("CAsoc_PV", Asociado->PV), bd::pEntero("CAsoc_Nro", Asociado->Nro),
                                          bd::pEntero("CAsoc_AsocId", Asociado->AsocID)};
            if (!cn.ejecutar(INSERT_ASOC, pa)) {
                return fallo("Error en alta de Comprobante Asociado");
            }
        }
        if (alGrabar && !alGrabar(cn, id)) return fallo("Error al grabar factura");
        // The number, last: the series is held from here to the commit only.
        const int pedido = Modo == Numeracion::Tipeado ? Nro : 0;
        int nro = 0;
        if (cn.motor() == bd::Motor::PostgreSQL) {
            QList<bd::Parametro> pn{bd::pEntero("clave", clave(Empresa, PV, tipo->Letra))};
            pn << secuencia << bd::pEntero("FVen_Nro", pedido) << bd::pEntero("FVen_Id", id);
            bd::RS rs = cn.consultar(NUMERAR, pn);
            if (!rs || rs->RecordCount() != 1) return fallo("Error al grabar factura");
            if (rs->en(0, 0).esNulo()) return ocupado();
            nro = rs->en(0, 0).entero();
        } else {
            // SQLite: the transaction has held the write lock, and with it every series, since it began
            if (pedido > 0) {
                QList<bd::Parametro> pc = secuencia;
                pc << bd::pEntero("FVen_Nro", pedido);
                bd::RS rs = cn.consultar(OCUPADO, pc);
                if (!rs) return fallo("Error al verificar el número de comprobante");
                if (rs->RecordCount() > 0) return ocupado();
                nro = pedido;
            } else {
                nro = SiguienteNumero(cn, Empresa, PV, tipo->Letra);
                if (nro < 1) return fallo("Error al grabar factura");
            }
            if (!cn.ejecutar("UPDATE Ventas SET FVen_Nro = ? WHERE FVen_Id = ?",
                             {bd::pEntero("FVen_Nro", nro), bd::pEntero("FVen_Id", id)}))
                return fallo("Error al grabar factura");
        }
        QElapsedTimer serie;
        serie.start();
        // its key comes from a sequence, never given twice: it tells whether the voucher is stored
        if (!t.confirmar([&] { return marco::filaConClave("Ventas", "FVen_Id", id); })) {
            if (cn.sinSaberSiSeGrabo()) {
                duda.duda = cn.duda();
                duda.venta = venta();
                duda.duda.clave = id;
                duda.duda.numero = nro;
                duda.comprobante = QString("%1 %2-%3").arg(tipo->Letra).arg(PV, 4, 10, QChar(u'0')).arg(nro, 8, 10, QChar(u'0'));
                sinSaber(tipo->Letra);
                return false;
            }
            return fallo("Error al grabar factura");
        }
        g.microsSerie = serie.nsecsElapsed() / 1000;
        Nro = nro;
        g.numeroCambio = Modo == Numeracion::Sorteado && Nro != nroAnterior;
        Id = int(id);
        return true;
    };
    if (!bd::conReintento(cn, correr)) {
        // cancelled on every run: said plainly, not in the server's words
        if (cn.ultimaFueCancelada())
            g.mensaje = "Error al grabar factura: " + marco::porQueFallo(cn).section('\n', 0, 0) + "\nNo se grabó nada.";
        return g;
    }
    g.resultado = ResultadoGrabacion::Grabado;
    g.numero = Nro;
    return g;
}
