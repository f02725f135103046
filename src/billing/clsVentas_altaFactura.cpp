#include "billing/clsPrefacturas.h"
#include "platform/config.h"
#include "platform/ui/dialogos.h"
#include "sales/TipoComprobante.h"
#include "sales/clsVentas.h"
#include "shell/CodigosPago.h"

namespace clsventas_altafactura {

// Rounded to cents, halves to the even cent.
Moneda centavos(Moneda m) { return m.redondeoCentavosBancario(); }
Moneda absoluto(Moneda m) { return m < Moneda() ? -m : m; }
// As the database's round(x, 2) leaves a stored amount: halves away from zero.
Moneda guardado(Moneda m) { return m.redondeoCentavos(); }

int puntoDeVenta(int empresa)
{
    switch (empresa) {
    case 1: case 9: return 3;
    case 2: case 3: case 7: case 8: return 4;
    case 10: return 2;
    default: return 1;
    }
}

// The collection network's company code: one setting per pair of companies.
QString codigoRapiPago(int empresa)
{
    switch (empresa) {
    case 4: case 6: return config::texto("ParametrosEmpresa/CodigoEmpresaRapiPago");
    case 2: case 7: return config::texto("ParametrosEmpresa/CodigoEmpresaRapiPago27");
    case 3: case 8: return config::texto("ParametrosEmpresa/CodigoEmpresaRapiPago38");
    default: return {};
    }
}

// Sum of price times quantity of the lines whose description does not begin with "Descuento".
Moneda base(const std::vector<clsVentas::LineaComprobante>& lineas)
{
    Moneda b;
    for (const auto& l : lineas)
        if (!l.Desc.startsWith("Descuento", Qt::CaseInsensitive)) b += l.Precio * int64_t(l.Cantidad);
    return b;
}

QString errorBase(const bd::ErrorBD& e) { return QString::number(e.numero) + "   " + e.descripcion; }

} // namespace clsventas_altafactura

clsVentas::AltaFamilia clsVentas::altaFacturaFamilia(const std::function<bool(bd::Conexion&, qint64 Id, AltaFamilia&)>& alGrabar)
{
    using namespace clsventas_altafactura;
    AltaFamilia r;
    bd::Conexion& cn = conexion();
    const TipoComprobante* tipo = TipoComprobante::buscar(Tipo);
    if (!tipo) {
        r.motivo = QString("\"%1\" no es una letra de comprobante.").arg(Tipo);
        return r;
    }
    if (cn.enTransaccion()) {
        r.motivo = "La conexión ya está dentro de otra operación.";
        return r;
    }
    // the collection network's barcode writes C, Z and H with a minus; M keeps its amount as it is
    const int signo = (tipo->Letra == u'C' || tipo->Letra == u'Z' || tipo->Letra == u'H') ? -1 : 1;
    const QDate fecha = Fecha.date();
    if (!fecha.isValid()) {
        r.motivo = "La fecha del comprobante no es válida.";
        return r;
    }

    // ---- the lines, from the family's recurring lines ----
    bd::RS rs;
    {
        clsPrefacturas pre(cn);
        rs = pre.ArtFactura(Cliente);
    }
    if (!rs) {
        if (cn.error().hay()) {
            r.motivo = "No se pudieron leer las líneas de facturación: " + errorBase(cn.error());
            r.conexionPerdida = !cn.consultar("SELECT 1");
        } else {
            r.motivo = "La familia no tiene líneas de facturación.";
        }
        return r;
    }
    std::vector<LineaComprobante> lineas;
    lineas.reserve(size_t(rs->RecordCount()) + 1);
    int lineaPE = -1, lineaAnterior = -1, lineaBonif = -1;
    const double tasa = TasaIva;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const int articulo = rs->campo("Pre_Articulo").entero();
        const Moneda precio = rs->campo("Precio").moneda();
        LineaComprobante l;
        if (articulo == 20) {
            if (lineaPE >= 0) {
                r.motivo = "La familia tiene más de una línea de descuento por pronto pago.";
                return r;
            }
            lineaPE = int(lineas.size());
            l.Cliente = Cliente;
            l.Desc = "Descuento PE";
        } else if (articulo == 25) {
            if (lineaAnterior >= 0) {
                r.motivo = "La familia tiene más de una línea de descuento anterior.";
                return r;
            }
            lineaAnterior = int(lineas.size());
            l.Cliente = Cliente;
            l.Desc = "Descuento Anterior";
            l.Precio = centavos(precio);
            l.IVA = l.Precio.porTasa(tasa, Moneda::Redondeo::MitadPar);
            l.Total = centavos(l.Precio + l.IVA);
        } else {
            const bd::Valor cuantos = rs->campo("Pre_Cuantos");
            l.Cantidad = cuantos.esNulo() ? 1 : cuantos.entero();
            l.Cliente = rs->campo("Pre_Cliente").entero();
            l.Desc = bd::primeros(rs->campo("Art_Leyenda").texto().trimmed() + " - " + rs->campo("Cli_Nombre").texto().trimmed(), 100);
            if (l.Cantidad == 0) {
                // stored as 1 with a total of 0, the line and the header would disagree
                r.motivo = QString("La línea \"%1\" tiene cantidad 0.").arg(l.Desc);
                return r;
            }
            l.Precio = centavos(precio);
            l.IVA = l.Precio.porTasa(tasa, Moneda::Redondeo::MitadPar);
            l.Total = (l.Precio + l.IVA) * int64_t(l.Cantidad);
            if (l.Desc.startsWith("Bonificacion", Qt::CaseInsensitive)) {
                if (lineaBonif >= 0) {
                    r.motivo = "La familia tiene más de una línea de bonificación.";
                    return r;
                }
                lineaBonif = int(lineas.size());
            }
        }
        lineas.push_back(l);
    }
    // discounts alone leave nothing to bill: a voucher of 0 would still take a number and a CAE
    if (lineas.size() == size_t(lineaPE >= 0) + size_t(lineaAnterior >= 0)) {
        r.motivo = "La familia sólo tiene líneas de descuento: no hay servicios que facturar.";
        return r;
    }
    {
        // the month billed: the one before the voucher's
        const QDate mes = fecha.addMonths(-1);
        LineaComprobante l;
        l.Cliente = Cliente;
        l.Desc = QString("Corresponde al mes %1/%2").arg(mes.month(), 2, 10, QChar(u'0')).arg(mes.year(), 4, 10, QChar(u'0'));
        lineas.push_back(l);
    }

    // ---- bonus and discounts, each on the base left by the one before ----
    auto negativo = [](LineaComprobante& l, Moneda importe, Moneda iva) {
        l.Precio = -absoluto(importe);
        l.IVA = -absoluto(iva);
        l.Total = -absoluto(importe + iva);
    };
    if (lineaBonif >= 0) {
        const Moneda importe = base(lineas) * 0.2;
        negativo(lineas[size_t(lineaBonif)], importe, importe.porTasa(tasa, Moneda::Redondeo::MitadPar));
    }
    if (lineaPE >= 0) {
        const Moneda importe = base(lineas).porTasa(Cliente == 3555 ? 10 : 5, Moneda::Redondeo::MitadPar);
        negativo(lineas[size_t(lineaPE)], importe, importe.porTasa(tasa, Moneda::Redondeo::MitadPar));
    }
    if (lineaAnterior >= 0) {
        const Moneda importe = base(lineas) * 0.05;
        negativo(lineas[size_t(lineaAnterior)], importe, importe.porTasa(tasa, Moneda::Redondeo::MitadPar));
    }

    // ---- totals by class ----
    Moneda sumaPrecios, sumaTotales;
    for (const auto& l : lineas) {
        sumaPrecios += l.Precio * int64_t(l.Cantidad);
        sumaTotales += l.Total;
    }
    Moneda b, iva, total;
    if (tipo->Clase == u'A') {
        b = sumaPrecios;
        iva = b.porTasa(tasa, Moneda::Redondeo::MitadPar);
        total = centavos(b + iva);
    } else if (tipo->Clase == u'B' || tipo->Clase == u'C') {
        total = sumaTotales;
        b = total.sinTasa(tasa, Moneda::Redondeo::MitadPar);
        iva = centavos(total - b);
    } else {
        b = sumaPrecios;
        iva = Moneda();
        total = centavos(b);
    }
    // stored as the cents rounding leaves them, so that rounding finds nothing to change
    for (auto& l : lineas) {
        l.Precio = guardado(l.Precio);
        l.IVA = guardado(l.IVA);
        l.Total = guardado(l.Total);
    }
    const Moneda totalGuardado = guardado(total);
    // a bonus alone, services priced 0 or a bonus larger than the services leave nothing to
    // bill: such a voucher would still take a number and ask for a CAE
    if (totalGuardado <= Moneda()) {
        r.motivo = QString("El comprobante sumaría %1: no se factura un comprobante de 0 o menos.")
                       .arg(totalGuardado.formatoMoneda());
        return r;
    }
    // a credit note is stored negative, as every other voucher path stores it: its lines are the
    // invoice's with the sign turned, so they still add up to the header; the payment codes keep
    // their own sign rule
    const int64_t signoNota = tipo->Signo;
    if (signoNota < 0)
        for (auto& l : lineas) {
            l.Precio = -l.Precio;
            l.IVA = -l.IVA;
            l.Total = -l.Total;
        }

    // ---- payment codes ----
    QString codBanelco, codRapiP, error;
    QStringList avisos;
    if (Empresa == 4 || Empresa == 6) {
        codBanelco = CodigoBarrasBanelco(Banelco, totalGuardado, fecha, &error);
        if (codBanelco.isEmpty()) avisos << error;
    }
    if (Empresa == 4 || Empresa == 6 || Empresa == 2 || Empresa == 3 || Empresa == 7 || Empresa == 8) {
        error.clear();
        codRapiP = CodigoBarrasRapiPago(codigoRapiPago(Empresa), totalGuardado * int64_t(signo), fecha, Cliente, &error);
        if (codRapiP.isEmpty()) avisos << error;
    }

    // ---- the store: one transaction, numbered under the series' lock ----
    const int pvAnterior = PV;
    const Moneda baseAnt = BaseImponible, ivaAnt = IVA, totalAnt = Total, saldoAnt = Saldo;
    const QString rapiAnt = RapiP, rapiNwAnt = RapiPNW, cbAnt = BanelcoCB, nwAnt = BanelcoNW;
    const bool anexoAnt = Anexo;
    PV = puntoDeVenta(Empresa);
    BaseImponible = guardado(b) * signoNota;
    IVA = guardado(iva) * signoNota;
    Total = totalGuardado * signoNota;
    Saldo = Total;
    Anexo = lineas.size() > 10;
    BanelcoCB = codBanelco;
    BanelcoNW = CodigoBarras(codBanelco);
    RapiP = bd::primeros(codRapiP, 35);
    RapiPNW = CodigoBarras(codRapiP);
    AlGrabar dentro;
    if (alGrabar) dentro = [&](bd::Conexion& c, qint64 id) { return alGrabar(c, id, r); };
    const Grabacion g = GrabarComprobante(lineas, std::nullopt, Numeracion::Sorteado, dentro);
    if (!g.ok()) {
        PV = pvAnterior;
        BaseImponible = baseAnt; IVA = ivaAnt; Total = totalAnt; Saldo = saldoAnt;
        RapiP = rapiAnt; RapiPNW = rapiNwAnt; BanelcoCB = cbAnt; BanelcoNW = nwAnt; Anexo = anexoAnt;
        if (r.yaFacturada) return r;
        r.motivo = g.mensaje.section('\n', 0, 0);   // the step and the database's words
        // a statement the server refused leaves the connection answering; a lost one does not
        r.conexionPerdida = g.error.hay() && !cn.consultar("SELECT 1");
        return r;
    }
    r.ok = true;
    r.aviso = avisos.join(" ");
    return r;
}

bool clsVentas::altaFactura()
{
    const AltaFamilia r = altaFacturaFamilia();
    if (!r.ok) ui::MsgBox(QString("Familia %1: %2\nNo se grabó el comprobante.").arg(Cliente).arg(r.motivo));
    return r.ok;
}
