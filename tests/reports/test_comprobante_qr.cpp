// The printed electronic voucher read back as its receiver reads it: the number as point of sale
// and number, the lines with their quantity, amounts as the class prints them, the receiver's
// document by its type, and the tax authority's QR code beside the barcode.
#include "comprobantes_prueba.h"
#include "platform/informes/ControlInforme.h"
#include "reports/DatosComprobante.h"
#include "reports/ExportoFacturaPDF.h"
#include "reports/Imprimo.h"
#include "reports/frmImpreFacturas.h"
#include "sales/clsVentas.h"
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

// Fixture for vouchers that are written straight into Ventas and Items, printed to a PDF and read
// back. comprobante() returns the row's id, exportar() turns that id into a PDF, and datosQr()
// decodes the code printed on it. The paper tests take the same id through LlamoReporte instead of
// exportar().
class ComprobanteImpreso : public ComprobantesPrueba {
protected:
    void SetUp() override
    {
        ComprobantesPrueba::SetUp();
        // mkpath also makes missing parents and succeeds when the folder is already there.
        QDir().mkpath(carpeta() + "/Facturacion");
    }
    // A voucher with its amounts as stored (credit notes negative) and one line: the price and
    // VAT of one unit (the price is the net when none is given), the total of the whole line.
    qint64 comprobante(const QString& letra, int pv, int nro, const QString& doc, const char* base, const char* iva,
                       const char* total, int cantidad, const char* lineaIva, const QString& cae,
                       const char* precio = nullptr)
    {
        // Amounts are joined into the SQL as bare literals, so callers pass them with a decimal
        // point and no thousands separator ("-826.45"); texts go through bd::Texto. The barcode
        // text is 17 fixed digits, the first 14 of the CAE and 9 fixed digits, 40 in all, so a CAE
        // shorter than 14 digits would change its length.
        sql("INSERT INTO Ventas (FVen_Tipo, FVen_Nro, FVen_PV, FVen_Empresa, FVen_Fecha, FVen_Cliente, FVen_CondiPago, "
            "FVen_RazSocial, FVen_CUIT, FVen_SitIva, FVen_Imputacion, FVen_Vendedor, FVen_BaseImponible, FVen_TasaIva, "
            "FVen_Iva, FVen_Total, FVen_Automatica, FVen_Impresa, FVen_Impresa2, FVen_Leyenda, FVen_Saldo, FVen_CAE, "
            "FVen_CAEVto, FVen_AFIPCB, FVen_Anexo) VALUES ("
            + bd::Texto(letra) + ", " + QString::number(nro) + ", " + QString::number(pv) + ", 1, "
            + bd::Fecha(QDate(2026, 3, 1)) + ", 10, 1, 'Cliente Diez SA', " + bd::Texto(doc) + ", 1, 1, 91, " + base
            + ", 21, " + iva + ", " + total + ", 0, 0, 0, '', 0, " + bd::Texto(cae) + ", " + bd::Fecha(QDate(2026, 3, 11))
            + ", " + bd::Texto("30712345678001000" + cae.left(14) + "202603115") + ", 0)");
        // The highest id is the row just inserted as long as ids grow and nobody else inserts in
        // between. It is read before the line goes in because Item_Factura needs it.
        const qint64 id = valor("SELECT MAX(FVen_Id) FROM Ventas").toLongLong();
        // The line carries the voucher's whole total, so price and VAT must fit it: (500 + 105) x
        // 2 = 1210. Without a price the base is used, which fits a quantity of 1 only.
        sql("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) VALUES ("
            + QString::number(id) + ", 10, 'Abono mensual', " + (precio ? precio : base) + ", " + lineaIva + ", " + total + ", "
            + QString::number(cantidad) + ")");
        return id;
    }
    // cte and clase are given by the caller and must suit the letter stored by comprobante(), such
    // as "Z" with "NC" and "B". The date repeats the one comprobante() stores, while the number is
    // read back from the row.
    QString exportar(qint64 id, const QString& cte, const QString& clase)
    {
        exporto_pdf::Fila f;
        f.id = id;
        f.cte = cte;
        f.tipo = clase;
        f.fecha = QDate(2026, 3, 1);
        f.nro = valor("SELECT FVen_Nro FROM Ventas WHERE FVen_Id = " + QString::number(id)).toString();
        f.cliente = "10";
        clsVentas ventas;
        exporto_pdf::ExportoFacturaPDF e(ventas);
        const auto r = e.Exportar({f}, QDate(2026, 3, 2));
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // On failure value(0) gives an empty path instead of reading out of range, and the
        // dialogs' messages tell why.
        EXPECT_EQ(r.archivos.size(), 1) << dialogos.mensajes().join("|").toStdString();
        return r.archivos.value(0);
    }
    // The JSON inside the QR's URL.
    QJsonObject datosQr(const QString& pdf)
    {
        // A page without a QR, or with two, fails here; value(0) then keeps the rest from reading
        // out of range.
        const QStringList qr = prueba::qrPdf(pdf);
        EXPECT_EQ(qr.size(), 1) << qr.join("|").toStdString();
        const QString url = qr.value(0);
        const QString prefijo = "https://www.afip.gob.ar/fe/qr/?p=";
        EXPECT_TRUE(url.startsWith(prefijo)) << url.toStdString();
        // With the abort option a character outside the standard Base64 alphabet gives an empty
        // array, which then fails as JSON. Without it Qt would skip the character and a damaged
        // payload might still parse.
        const QByteArray json = QByteArray::fromBase64(url.mid(prefijo.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QJsonParseError error;
        const QJsonDocument d = QJsonDocument::fromJson(json, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
        return d.object();
    }
};

// Class A shows net and VAT apart, so the line must read in net amounts although Item_Total is
// stored with VAT.
TEST_F(ComprobanteImpreso, ClaseADiscriminaYLlevaElQr)
{
    // two units: 500,00 and 105,00 of VAT each, 1.210,00 the line; 1.000,00 its net
    const qint64 id = comprobante("A", 3, 1, "30-11111111-8", "1000", "210", "1210", 2, "105", "71234567890123", "500");
    const QString pdf = exportar(id, "FC", "A");
    const QString t = prueba::textoPdf(pdf);
    for (const char* esperado : {"Nº 00003-00000001", "CUIT: 30-11111111-8", "Cant.", "Abono mensual", "500,00", "Neto:",
                                 "1.000,00", "IVA 21,00 %", "210,00", "$ 1.210,00", "CAE: 71234567890123"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    // The bare number must not appear beside the padded one. The sign here is the degree sign, a
    // different character from the ordinal in "Nº" above.
    EXPECT_FALSE(t.contains(QString::fromUtf8("N° 1"))) << t.toStdString();
    // Fixes the order of the columns too: quantity, description, net of one unit, net of the line
    // (2 x 500,00 = 1.000,00, not the stored 1.210,00).
    EXPECT_TRUE(t.contains(QRegularExpression("\\b2\\s+Abono mensual\\s+500,00\\s+1\\.000,00"))) << t.toStdString();

    // the barcode stays, and the QR carries the voucher
    EXPECT_EQ(prueba::barrasPdf(pdf).join(' '), "30712345678001000" "71234567890123" "202603115");
    const QJsonObject q = datosQr(pdf);
    EXPECT_EQ(q.value("ver").toInt(), 1);
    EXPECT_EQ(q.value("fecha").toString(), "2026-03-01");
    // Eleven digits do not fit a 32-bit int, hence toInteger() here and for the receiver's
    // document and the CAE.
    EXPECT_EQ(q.value("cuit").toInteger(), 30712345678LL);
    EXPECT_EQ(q.value("ptoVta").toInt(), 3);
    EXPECT_EQ(q.value("tipoCmp").toInt(), 1);
    EXPECT_EQ(q.value("nroCmp").toInteger(), 1);
    EXPECT_DOUBLE_EQ(q.value("importe").toDouble(), 1210.0);
    EXPECT_EQ(q.value("moneda").toString(), "PES");
    EXPECT_DOUBLE_EQ(q.value("ctz").toDouble(), 1.0);
    EXPECT_EQ(q.value("tipoDocRec").toInt(), 80);
    // The stored 30-11111111-8 goes into the QR as a number, without its hyphens.
    EXPECT_EQ(q.value("nroDocRec").toInteger(), 30111111118LL);
    EXPECT_EQ(q.value("tipoCodAut").toString(), "E");
    EXPECT_EQ(q.value("codAut").toInteger(), 71234567890123LL);
    // The thirteen keys are those checked above, so an added field fails here even if its value is
    // right.
    EXPECT_EQ(q.keys().size(), 13);
}

TEST_F(ComprobanteImpreso, ClasesByCImprimenImportesFinalesYElDocumentoPorSuTipo)
{
    // The cases below fill this by position, so a field moved or inserted here must be moved in
    // each of them. A null etiqueta means that no document label is looked for.
    struct Caso {
        const char* letra; const char* cte; const char* clase; int nro; const char* doc;
        const char* base; const char* iva; const char* total; const char* lineaIva;
        const char* titulo; const char* numero; const char* etiqueta; int tipoCmp; int tipoDoc; qint64 nroDoc; double importe;
    };
    const Caso casos[] = {
        // a credit note of class B to a consumer with a DNI: stored negative, printed positive
        {"Z", "NC", "B", 7, "12345678", "-826.45", "-173.55", "-1000", "-173.55", "NOTA DE CRÉDITO", "Nº 00003-00000007",
         "DNI: 12345678", 8, 96, 12345678, 1000.0},
        // an invoice of class C to a consumer without document
        {"K", "FC", "C", 25, "", "500", "0", "500", "0", "FACTURA", "Nº 00003-00000025", nullptr, 11, 99, 0, 500.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.letra);
        const qint64 id = comprobante(c.letra, 3, c.nro, c.doc, c.base, c.iva, c.total, 1, c.lineaIva, "71234567890999");
        const QString pdf = exportar(id, c.cte, c.clase);
        const QString t = prueba::textoPdf(pdf);
        for (const char* esperado : {c.titulo, c.numero, "Abono mensual"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
        // The expected text comes from the stored total with its sign taken off: -1000 must print
        // as 1.000,00. remove() edits in place, so it works on a copy.
        const QString total = Moneda::desdeTexto(c.total).formato();
        EXPECT_TRUE(t.contains(QString(total).remove('-'))) << t.toStdString();
        EXPECT_FALSE(t.contains("Neto:")) << t.toStdString();
        EXPECT_FALSE(t.contains("IVA 21")) << t.toStdString();
        // 826,45 is the net of the class B case (826,45 + 173,55 = 1.000,00); finding it would
        // mean that the line printed its price without VAT.
        EXPECT_FALSE(t.contains("826,45")) << t.toStdString();
        // Looks for a minus before "$" or before an amount with two decimals. The hyphen in
        // 00003-00000007 does not match, since no comma and decimals follow its first digits.
        EXPECT_FALSE(t.contains(QRegularExpression("-\\$ ?\\d|-\\d{1,3}(\\.\\d{3})*,\\d{2}"))) << t.toStdString();
        // the issuer's CUIT only; a DNI is never called a CUIT
        EXPECT_EQ(t.count("CUIT:"), 1) << t.toStdString();
        if (c.etiqueta) EXPECT_TRUE(t.contains(c.etiqueta)) << t.toStdString();

        const QJsonObject q = datosQr(pdf);
        EXPECT_EQ(q.value("tipoCmp").toInt(), c.tipoCmp);
        EXPECT_EQ(q.value("nroCmp").toInteger(), c.nro);
        EXPECT_DOUBLE_EQ(q.value("importe").toDouble(), c.importe);
        // The type follows from the stored text: eight digits give 96, and an empty document gives
        // 99 with the number 0.
        EXPECT_EQ(q.value("tipoDocRec").toInt(), c.tipoDoc);
        EXPECT_EQ(q.value("nroDocRec").toInteger(), c.nroDoc);
        EXPECT_EQ(q.value("codAut").toInteger(), 71234567890999LL);
        EXPECT_EQ(q.value("fecha").toString(), "2026-03-01");
        // Puts the flag back to the 0 that comprobante() inserts, so the next case starts from the
        // same state.
        sql("UPDATE Ventas SET FVen_Impresa = 0");
    }
}

// The paper print of a class M invoice: its own code, VAT discriminated, and the QR with it.
TEST_F(ComprobanteImpreso, PapelClaseMConSuCodigoYSuQr)
{
    // No price is given, so the single unit takes the base: 1000 + 210 = 1210.
    const qint64 id = comprobante("P", 3, 9, "30-11111111-8", "1000", "210", "1210", 1, "210", "71234567890555");
    // The procedure must exist before LlamoReporte is called with its name, and its filter narrows
    // the print to this one voucher.
    CreoProcedimiento("Rep_ImpreFactura", impre_facturas::SeleccionFacturas(false, "Where FVen_Id = " + QString::number(id)));
    informes::ControlInforme control;
    ASSERT_TRUE(LlamoReporte("Facturas", "", "Factura2sr4", "Rep_ImpreFactura", control, "", "", "", 2, 0,
                             datos_comprobante::completar));
    // The PDF's path is taken from the recorded previews, so there must be exactly one before
    // index 0 is read.
    ASSERT_EQ(dialogos.vistasPrevias.size(), 1);
    const QString pdf = dialogos.vistasPrevias[0];
    const QString t = prueba::textoPdf(pdf);
    for (const char* esperado : {"FACTURA", "COD. 51", "Nº 00003-00000009", "Neto:", "1.000,00", "IVA 21,00 %", "$ 1.210,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    const QJsonObject q = datosQr(pdf);
    EXPECT_EQ(q.value("tipoCmp").toInt(), 51);
    EXPECT_EQ(q.value("nroCmp").toInteger(), 9);
    EXPECT_EQ(q.value("codAut").toInteger(), 71234567890555LL);
}

// The PDF's text holds the letters as written: "fi" is two letters, not the ligature U+FB01, so
// a search or a copy of "Bonificación" finds it.
TEST_F(ComprobanteImpreso, ElTextoDelPdfSeBuscaComoSeEscribio)
{
    const qint64 id = comprobante("A", 3, 2, "30-11111111-8", "1000", "210", "1210", 1, "210", "71234567890124");
    // The new description has "fi" in three words, at the start and in the middle, where a font
    // would join the letters.
    sql("UPDATE Items SET Item_Desc = 'Bonificación fija de oficina' WHERE Item_Factura = " + QString::number(id));
    const QString t = prueba::textoPdf(exportar(id, "FC", "A"));
    EXPECT_TRUE(t.contains(QString::fromUtf8("Bonificación fija de oficina"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QChar(0xFB01))) << t.toStdString();
    EXPECT_FALSE(t.contains(QChar(0xFB02))) << t.toStdString();
}

// A voucher too long for one page names itself and its customer on every page: the fiscal page
// with the totals, the CAE and the QR is never a loose page.
TEST_F(ComprobanteImpreso, CadaHojaNombraElComprobanteYSuCliente)
{
    // papel chooses the route: the preview through LlamoReporte, or exportar().
    struct Caso { const char* nombre; int lineas; bool papel; };
    const Caso casos[] = {{"PDF", 28, false}, {"papel A4", 45, true}};
    int nro = 4500;
    for (const Caso& c : casos) {
        // The zero amounts are placeholders until the lines are summed below.
        SCOPED_TRACE(c.nombre);
        // quantities of 10 to 1.000 at prices with cents; VAT of 21 % on each unit
        const qint64 id = comprobante("A", 3, nro, "30-11111111-8", "0", "0", "0", 1, "0", "71234567894500");
        // Drops the "Abono mensual" line that comprobante() adds, which would belong to neither
        // the count nor the sums.
        sql("DELETE FROM Items WHERE Item_Factura = " + QString::number(id));
        Moneda neto, iva;
        for (int k = 0; k < c.lineas; ++k) {
            // Integer steps from 10 on the first line to exactly 1000 on the last; with 28 lines
            // the second gets 10 + 990 / 27 = 46. It divides by lineas - 1, so a case needs at
            // least two lines.
            const int cantidad = 10 + 990 * k / (c.lineas - 1);
            const Moneda precio = Moneda::desdeCentavos(1235 + 4711 * k);
            // VAT is rounded on one unit and then multiplied: 21 % of 12,35 is 2,59, so ten units
            // carry 25,90, not the 25,94 that rounding the whole line would give. The voucher's
            // sums must use the same rounded unit to agree with the lines.
            const Moneda ivaUnidad = precio.porTasa(21, Moneda::Redondeo::MitadLejosDeCero);
            neto += precio * int64_t(cantidad);
            iva += ivaUnidad * int64_t(cantidad);
            sql("INSERT INTO Items (Item_Factura, Item_Cliente, Item_Desc, Item_Precio, Item_Iva, Item_Total, Item_Cantidad) "
                "VALUES (" + QString::number(id) + ", 10, " + bd::Texto(QString("Servicio de soporte %1").arg(k + 1)) + ", "
                + precio.aTextoSQL() + ", " + ivaUnidad.aTextoSQL() + ", " + ((precio + ivaUnidad) * int64_t(cantidad)).aTextoSQL()
                + ", " + QString::number(cantidad) + ")");
        }
        // Net plus VAT equals the sum of the Item_Total values to the cent, as both come from the
        // same rounded units.
        sql("UPDATE Ventas SET FVen_BaseImponible = " + neto.aTextoSQL() + ", FVen_Iva = " + iva.aTextoSQL()
            + ", FVen_Total = " + (neto + iva).aTextoSQL() + " WHERE FVen_Id = " + QString::number(id));

        QString pdf;
        if (c.papel) {
            // Emptied so that the count of one below speaks of this print alone.
            dialogos.vistasPrevias.clear();
            CreoProcedimiento("Rep_ImpreFactura", impre_facturas::SeleccionFacturas(false, "Where FVen_Id = " + QString::number(id)
                                                                                    + "\r\n" + datos_comprobante::ORDEN));
            informes::ControlInforme control;
            ASSERT_TRUE(LlamoReporte("Facturas", "", "Factura2sr4", "Rep_ImpreFactura", control, "", "", "", 2, 0,
                                     datos_comprobante::completar));
            ASSERT_EQ(dialogos.vistasPrevias.size(), 1);
            pdf = dialogos.vistasPrevias[0];
        } else {
            pdf = exportar(id, "FC", "A");
        }
        // Pages end in a form feed; skipping empty parts keeps the one after the last page from
        // becoming an empty last sheet, on which the totals would be sought.
        const QStringList hojas = prueba::textoPdf(pdf).split('\f', Qt::SkipEmptyParts);
        // If the lines fitted on one page the checks below would prove nothing about following
        // pages, so lineas must stay high enough to overflow.
        ASSERT_GE(hojas.size(), 2) << hojas.join("\n----\n").toStdString();
        // Pads to eight digits: 4500 gives 00003-00004500.
        const QString numero = QString::fromUtf8("Nº 00003-%1").arg(nro, 8, 10, QChar('0'));
        // The class letter must stand alone between blanks or line ends, as a plain search for "A"
        // would be met by "FACTURA". The multiline option lets ^ and $ match at each line of the
        // page.
        static const QRegularExpression letra("(^|\\s)A(\\s|$)", QRegularExpression::MultilineOption);
        for (int h = 0; h < hojas.size(); ++h) {
            SCOPED_TRACE(h + 1);
            const QString& t = hojas[h];
            for (const QString& esperado : {QString("FACTURA"), numero, QString::fromUtf8("Señor(es): Cliente Diez SA"),
                                            QString("CUIT: 30-11111111-8"), QString("Cliente: 10")})
                EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString() << "\n" << t.toStdString();
            EXPECT_TRUE(t.contains(letra)) << t.toStdString();
        }
        // the lines go on from page to page, each once; the totals and the CAE on the last page
        EXPECT_TRUE(hojas.first().contains("Servicio de soporte 1 ")) << hojas.first().toStdString();
        EXPECT_TRUE(hojas.last().contains("TOTAL:")) << hojas.last().toStdString();
        EXPECT_TRUE(hojas.last().contains("CAE: 71234567894500")) << hojas.last().toStdString();
        const QString todo = hojas.join('\n');
        for (int k = 1; k <= c.lineas; ++k)
            EXPECT_EQ(todo.count(QRegularExpression(QString("Servicio de soporte %1\\b").arg(k))), 1) << k;
        // Each case has its own number, so the second cannot pass on the first one's.
        ++nro;
        sql("UPDATE Ventas SET FVen_Impresa = 0");
    }
}
