#include "sales/TipoComprobante.h"
#include "sales/clsVentas.h"
#include "sales/clsVentas_registro.h"

namespace clsVentas_comprobante {

// Advisory-lock key of one numbering sequence: a namespace of the vouchers' own and the
// company, point of sale and letter packed into one integer. Two sequences that share a key
// only wait for each other.
QString bloqueo(int empresa, int pv, QChar letra)
{
    const quint32 k = (quint32(empresa) & 0xFFFFu) << 16 | (quint32(pv) & 0xFFu) << 8 | (letra.unicode() & 0xFFu);
    return "SELECT pg_advisory_xact_lock(4104, " + QString::number(qint32(k)) + ")";
}

const char* const INSERT_ITEM = "INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, "
                                "Item_Cantidad) VALUES (?,?,?,?,?,?,?)";
const char* const INSERT_ASOC = "INSERT INTO CompAsociados (CAsoc_Factura, CAsoc_Tipo, CAsoc_PV, CAsoc_Nro, CAsoc_AsocId) "
                                "VALUES (?,?,?,?,?)";
const char* const MAXIMO = "SELECT COALESCE(MAX(FVen_Nro), 0) FROM Ventas WHERE FVen_Empresa = ? AND FVen_PV = ? AND FVen_Tipo = ?";
const char* const OCUPADO = "SELECT FVen_Id FROM Ventas WHERE FVen_Empresa = ? AND FVen_PV = ? AND FVen_Tipo = ? AND FVen_Nro = ? LIMIT 1";

} // namespace clsVentas_comprobante

clsVentas::Grabacion clsVentas::GrabarComprobante(const std::vector<LineaComprobante>& Lineas,
                                                  const std::optional<AsociadoComprobante>& Asociado, Numeracion Modo)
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
    auto fallo = [&](const QString& paso) {
        Nro = nroAnterior;
        g.resultado = ResultadoGrabacion::ErrorBase;
        g.error = cn.error();
        g.numero = 0;
        g.numeroCambio = false;
        g.mensaje = paso + ": " + QString::number(g.error.numero) + " " + g.error.descripcion
            + "\nNo se grabó nada.";
        return g;
    };
    if (cn.enTransaccion()) {
        g.resultado = ResultadoGrabacion::ErrorBase;
        g.mensaje = "Error al grabar factura: la conexión ya está dentro de otra operación.\nNo se grabó nada.";
        return g;
    }
    const QList<bd::Parametro> secuencia{bd::pEntero("FVen_Empresa", Empresa), bd::pEntero("FVen_PV", PV),
                                         bd::pTexto("FVen_Tipo", 1, QString(tipo->Letra))};
    {
        bd::Transaccion t(cn);   // SQLite: the write lock is taken here
        if (!t.ok()) return fallo("Error al grabar factura");
        if (cn.motor() == bd::Motor::PostgreSQL && !cn.consultar(bloqueo(Empresa, PV, tipo->Letra)))
            return fallo("Error al grabar factura");
        // the sequence cannot move now until this transaction ends
        if (Modo == Numeracion::Sorteado) {
            bool ok = false;
            const QVariant v = cn.valor(MAXIMO, secuencia, &ok);
            if (!ok) return fallo("Error al obtener el número de comprobante");
            Nro = int(v.toLongLong()) + 1;
            g.numeroCambio = Nro != nroAnterior;
        } else {
            QList<bd::Parametro> ps = secuencia;
            ps << bd::pEntero("FVen_Nro", Nro);
            bd::RS rs = cn.consultar(OCUPADO, ps);
            if (!rs) {
                return fallo("Error al verificar el número de comprobante");
            }
            if (rs->RecordCount() > 0) {
                g.resultado = ResultadoGrabacion::NumeroOcupado;
                g.mensaje = QString("El comprobante %1 %2-%3 de la empresa %4 ya existe.\nIngrese un número libre.")
                                .arg(tipo->Letra)
                                .arg(PV, 4, 10, QChar(u'0'))
                                .arg(Nro, 8, 10, QChar(u'0'))
                                .arg(Empresa);
                return g;
            }
        }
        clsVentas_registro::cortarTextos(*this);
        qint64 id = 0;
        if (!cn.insertar(clsVentas_registro::textoInsert(), clsVentas_registro::parametros(*this), "FVen_Id", &id)) {
            return fallo("Error al grabar factura");
        }
        QList<bd::Parametro> ps(7);
        for (const LineaComprobante& l : Lineas) {
            ps[0] = bd::pEntero("Item_Factura", id);
            ps[1] = bd::pEntero("Item_Cliente", l.Cliente);
            ps[2] = bd::pTexto("Item_Desc", 100, l.Desc.isNull() ? QString("") : l.Desc);
            ps[3] = bd::pMoneda("Item_Precio", l.Precio);
            ps[4] = bd::pMoneda("Item_Iva", l.IVA);
            ps[5] = bd::pMoneda("Item_Total", l.Total);
            ps[6] = bd::pEntero("Item_Cantidad", l.Cantidad == 0 ? 1 : l.Cantidad);
            if (!cn.ejecutar(INSERT_ITEM, ps)) {
                return fallo("Error en alta de item");
            }
        }
        if (Asociado) {
            const QList<bd::Parametro> pa{bd::pEntero("CAsoc_Factura", id), bd::pEntero("CAsoc_Tipo", Asociado->Tipo),
                                          bd::pEntero("CAsoc_PV", Asociado->PV), bd::pEntero("CAsoc_Nro", Asociado->Nro),
                                          bd::pEntero("CAsoc_AsocId", Asociado->AsocID)};
            if (!cn.ejecutar(INSERT_ASOC, pa)) {
                return fallo("Error en alta de Comprobante Asociado");
            }
        }
        if (!t.confirmar()) {
            return fallo("Error al grabar factura");
        }
        Id = int(id);
    }
    g.resultado = ResultadoGrabacion::Grabado;
    g.numero = Nro;
    return g;
}
