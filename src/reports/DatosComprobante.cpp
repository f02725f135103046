#include "reports/DatosComprobante.h"
#include "platform/moneda.h"
#include <QRegularExpression>
#include <vector>

namespace datos_comprobante {

namespace {

QString soloDigitos(const QString& t)
{
    QString r;
    for (const QChar c : t)
        if (c.isDigit()) r += c;
    return r;
}

} // namespace

Documento documento(const QString& comoSeGuardo)
{
    const QString d = soloDigitos(comoSeGuardo);
    Documento r;
    if (d.size() == 11) r = {80, d};
    else if (d.size() == 7 || d.size() == 8) r = {96, d};
    return r;
}

QString textoQr(const DatosQr& d)
{
    const QString cuit = soloDigitos(d.cuitEmisor);
    const QString cae = soloDigitos(d.cae);
    if (cuit.size() != 11 || cae.isEmpty() || cae.toLongLong() == 0 || !d.fecha.isValid() || d.tipoCmp <= 0) return {};
    // the keys in the order the tax authority's QR rule lists them; numbers as JSON numbers
    const QString json = QString("{\"ver\":1,\"fecha\":\"%1\",\"cuit\":%2,\"ptoVta\":%3,\"tipoCmp\":%4,\"nroCmp\":%5,"
                                 "\"importe\":%6,\"moneda\":\"PES\",\"ctz\":1,\"tipoDocRec\":%7,\"nroDocRec\":%8,"
                                 "\"tipoCodAut\":\"E\",\"codAut\":%9}")
                             .arg(d.fecha.toString("yyyy-MM-dd"), cuit)
                             .arg(d.ptoVta)
                             .arg(d.tipoCmp)
                             .arg(d.nroCmp)
                             .arg(d.importe)
                             .arg(d.receptor.tipo)
                             .arg(QString::number(d.receptor.numero.toLongLong()), QString::number(cae.toLongLong()));
    return "https://www.afip.gob.ar/fe/qr/?p=" + QString::fromLatin1(json.toUtf8().toBase64());
}

bd::RS completar(const bd::RS& rs)
{
    if (!rs) return rs;
    static const QStringList nuevos{"NroCpte", "DocReceptor", "Discrimina", "ImpNeto", "ImpIva", "ImpTotal",
                                    "LinCantidad", "LinUnitario", "LinImporte", "QrAfip"};
    QStringList campos = rs->campos();
    std::vector<int> repetidos;
    for (const QString& n : nuevos) repetidos.push_back(rs->indiceCampo(n));
    for (const QString& n : nuevos)
        if (rs->indiceCampo(n) < 0) campos << n;
    const int viejos = rs->cantidadCampos();
    std::vector<QVector<QVariant>> filas;
    filas.reserve(size_t(rs->RecordCount()));
    auto leer = [&](int fila, const char* nombre) {
        const int i = rs->indiceCampo(nombre);
        return i < 0 ? bd::Valor() : rs->en(fila, i);
    };
    for (int f = 0; f < rs->RecordCount(); ++f) {
        QVector<QVariant> v(campos.size());
        for (int i = 0; i < viejos; ++i) v[i] = rs->en(f, i).variant();
        // the class from the stored letter: A, B, C of class A; P, Q, R of class M
        const QString letra = leer(f, "Tipo2").texto().trimmed().toUpper();
        const bool discrimina = letra.size() == 1 && QString("ABCPQR").contains(letra);
        const int pv = leer(f, "FVen_PV").entero();
        const qint64 nro = leer(f, "FVen_Nro").largo();
        const QString cuitReceptor = leer(f, "FVen_CUIT").texto().trimmed();
        const Documento doc = documento(cuitReceptor);
        // A voucher stored negative (a credit note) prints its amounts positive; its lines turn
        // with it, so a discount line stays below zero on every kind of voucher.
        const Moneda guardado = leer(f, "FVen_Total").moneda();
        const int64_t signo =
            guardado < Moneda() || (guardado.esCero() && leer(f, "FVen_BaseImponible").moneda() < Moneda()) ? -1 : 1;
        const Moneda total = guardado * signo;
        // Item_Precio and Item_Iva are one unit's; Item_Total is the whole line with VAT. Class
        // A and M print the line net (unit price times quantity), which is what the voucher's
        // net adds up; B and C the line with VAT, which is what its total adds up.
        const qint64 guardada = leer(f, "Item_Cantidad").largo();
        const qint64 cantidad = guardada < 1 ? 1 : guardada;
        const Moneda precio = leer(f, "Item_Precio").moneda() * signo;
        const Moneda lineaTotal = leer(f, "Item_Total").moneda() * signo;
        const Moneda importe = discrimina ? precio * int64_t(cantidad) : lineaTotal;
        const Moneda unitario =
            discrimina ? precio : cantidad == 1 ? lineaTotal : precio + leer(f, "Item_Iva").moneda() * signo;

        QVector<QVariant> extra;
        extra << QString("%1-%2").arg(pv, 5, 10, QChar('0')).arg(nro, 8, 10, QChar('0'));
        extra << (doc.tipo == 80 ? "CUIT: " + cuitReceptor : doc.tipo == 96 ? "DNI: " + cuitReceptor : QString());
        extra << (discrimina ? 1 : 0);
        extra << (leer(f, "FVen_BaseImponible").moneda() * signo).aTextoSQL();
        extra << (leer(f, "FVen_Iva").moneda() * signo).aTextoSQL();
        extra << total.aTextoSQL();
        const bool sinLinea = leer(f, "Item_Factura").esNulo();
        extra << (sinLinea ? QVariant() : QVariant(cantidad));
        extra << (sinLinea ? QVariant() : QVariant(unitario.aTextoSQL()));
        extra << (sinLinea ? QVariant() : QVariant(importe.aTextoSQL()));
        DatosQr q;
        q.fecha = leer(f, "FVen_Fecha").fecha();
        q.cuitEmisor = leer(f, "Emp_CUIT").texto();
        q.ptoVta = pv;
        q.tipoCmp = leer(f, "CodAfip").texto().toInt();
        q.nroCmp = nro;
        q.importe = total.redondeoCentavos().aTextoSQL().chopped(2);
        q.receptor = doc;
        q.cae = leer(f, "Fven_CAE").texto();
        extra << textoQr(q);

        int libre = viejos;
        for (size_t k = 0; k < nuevos.size(); ++k) {
            if (repetidos[k] >= 0) v[repetidos[k]] = extra[qsizetype(k)];
            else v[libre++] = extra[qsizetype(k)];
        }
        filas.push_back(std::move(v));
    }
    auto r = std::make_shared<bd::Recordset>(campos, filas);
    r->MoveFirst();
    return r;
}

} // namespace datos_comprobante
