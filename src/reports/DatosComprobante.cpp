#include "reports/DatosComprobante.h"
#include "platform/moneda.h"
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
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

// The sign a voucher prints its amounts with: a voucher stored negative (a credit note) prints
// positive.
int64_t signoComprobante(const Moneda& total, const Moneda& base)
{
    return total < Moneda() || (total.esCero() && base < Moneda()) ? -1 : 1;
}

bool nombraDescuento(const QString& texto)
{
    return texto.contains("bonifica", Qt::CaseInsensitive) || texto.contains("descuento", Qt::CaseInsensitive);
}

// The rows of credit notes stored with every line negative, as the earlier program stored
// them, whose discount lines must print below zero for the lines to add up to what the note
// prints as its net (class A and M) or total (B and C). The note itself tells which lines
// deduct: the ones its text names as a discount, when turning them makes the lines add up;
// otherwise the only line that does. A note that tells neither prints as stored.
std::vector<bool> descuentosGuardadosNegativos(const bd::RS& rs)
{
    const int n = rs->RecordCount();
    std::vector<bool> vuelta(size_t(n), false);
    const int cId = rs->indiceCampo("FVen_Id"), cLinea = rs->indiceCampo("Item_Factura");
    const int cTotal = rs->indiceCampo("FVen_Total"), cBase = rs->indiceCampo("FVen_BaseImponible");
    const int cPrecio = rs->indiceCampo("Item_Precio"), cLineaTotal = rs->indiceCampo("Item_Total");
    const int cCantidad = rs->indiceCampo("Item_Cantidad"), cDesc = rs->indiceCampo("Item_Desc");
    const int cLetra = rs->indiceCampo("Tipo2");
    if (cId < 0 || cLinea < 0 || cTotal < 0 || cBase < 0 || cPrecio < 0 || cLineaTotal < 0) return vuelta;

    QHash<qint64, QList<int>> lineas;
    for (int f = 0; f < n; ++f)
        if (!rs->en(f, cLinea).esNulo()) lineas[rs->en(f, cId).largo()] << f;
    for (auto it = lineas.cbegin(); it != lineas.cend(); ++it) {
        const int primera = it.value().first();
        const Moneda total = rs->en(primera, cTotal).moneda(), base = rs->en(primera, cBase).moneda();
        if (signoComprobante(total, base) > 0) continue;
        const QString letra = cLetra < 0 ? QString() : rs->en(primera, cLetra).texto().trimmed().toUpper();
        const bool discrimina = letra.size() == 1 && QString("ABCPQR").contains(letra);
        const Moneda objetivo = -(discrimina ? base : total);

        // each line's printed amount, turned positive with the note
        QList<Moneda> importes;
        Moneda suma;
        bool algunaPositiva = false;
        for (int f : it.value()) {
            const Moneda precio = rs->en(f, cPrecio).moneda(), lineaTotal = rs->en(f, cLineaTotal).moneda();
            if (precio > Moneda() || lineaTotal > Moneda()) algunaPositiva = true;
            const qint64 guardada = cCantidad < 0 ? 1 : rs->en(f, cCantidad).largo();
            importes << -(discrimina ? precio * int64_t(guardada < 1 ? 1 : guardada) : lineaTotal);
            suma += importes.last();
        }
        // lines stored against each other already say which deduct
        if (algunaPositiva) continue;
        // half a cent a line: the header's amounts were rounded to cents, the lines may not be
        const Moneda tolerancia = Moneda::desdeCrudo(50 * std::max<int64_t>(1, importes.size()));
        auto cerca = [&](const Moneda& a, const Moneda& b) {
            const Moneda d = a - b;
            return (d < Moneda() ? -d : d) <= tolerancia;
        };
        if (cerca(suma, objetivo)) continue;
        // turning a line takes twice its amount off the sum
        const Moneda sobra = suma - objetivo;
        auto dosVeces = [&](const Moneda& m) { return cerca(m * int64_t(2), sobra); };

        Moneda nombrados;
        bool hayNombrados = false;
        for (int k = 0; k < importes.size(); ++k)
            if (cDesc >= 0 && nombraDescuento(rs->en(it.value()[k], cDesc).texto())) {
                nombrados += importes[k];
                hayNombrados = true;
            }
        if (hayNombrados && dosVeces(nombrados)) {
            for (int k = 0; k < importes.size(); ++k)
                if (nombraDescuento(rs->en(it.value()[k], cDesc).texto())) vuelta[size_t(it.value()[k])] = true;
            continue;
        }
        int unica = -1, cuantas = 0;
        for (int k = 0; k < importes.size(); ++k)
            if (dosVeces(importes[k])) {
                unica = k;
                ++cuantas;
            }
        if (cuantas == 1) vuelta[size_t(it.value()[unica])] = true;
    }
    return vuelta;
}

} // namespace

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
    const std::vector<bool> descuentoVuelto = descuentosGuardadosNegativos(rs);
    for (int f = 0; f < rs->RecordCount(); ++f) {
        QVector<QVariant> v(campos.size());
        for (int i = 0; i < viejos; ++i) v[i] = rs->en(f, i).variant();
        // the class from the stored letter: A, B, C of class A; P, Q, R of class M
        const QString letra = leer(f, "Tipo2").texto().trimmed().toUpper();
        const bool discrimina = letra.size() == 1 && QString("ABCPQR").contains(letra);
        const int pv = leer(f, "FVen_PV").entero();
        const qint64 nro = leer(f, "FVen_Nro").largo();
        const Documento doc = DocumentoReceptorAFIP(leer(f, "FVen_CUIT").texto());
        // A voucher stored negative (a credit note) prints its amounts positive; its lines turn
        // with it, so a discount line stays below zero on every kind of voucher. A discount line
        // of a note stored all negative keeps its sign.
        const Moneda guardado = leer(f, "FVen_Total").moneda();
        const int64_t signo = signoComprobante(guardado, leer(f, "FVen_BaseImponible").moneda());
        const int64_t signoLinea = descuentoVuelto[size_t(f)] ? -signo : signo;
        const Moneda total = guardado * signo;
        // Item_Precio and Item_Iva are one unit's; Item_Total is the whole line with VAT. Class
        // A and M print the line net (unit price times quantity), which is what the voucher's
        // net adds up; B and C the line with VAT, which is what its total adds up.
        const qint64 guardada = leer(f, "Item_Cantidad").largo();
        const qint64 cantidad = guardada < 1 ? 1 : guardada;
        const Moneda precio = leer(f, "Item_Precio").moneda() * signoLinea;
        const Moneda lineaTotal = leer(f, "Item_Total").moneda() * signoLinea;
        const Moneda importe = discrimina ? precio * int64_t(cantidad) : lineaTotal;
        const Moneda unitario =
            discrimina ? precio : cantidad == 1 ? lineaTotal : precio + leer(f, "Item_Iva").moneda() * signoLinea;

        QVector<QVariant> extra;
        extra << QString("%1-%2").arg(pv, 5, 10, QChar('0')).arg(nro, 8, 10, QChar('0'));
        extra << doc.lineaImpresa();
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
