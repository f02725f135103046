// Every printed template with office-sized figures: amounts of $ 99.876.543,21 and
// -$ 1.234.567,89, totals in the hundreds of millions, quantities of 1.000, eight-digit voucher
// numbers, CUITs, dates, and names and addresses of 60 characters and more. Whatever the
// template, a figure prints whole on one line (a name may shrink or wrap, never a figure), no
// word runs under another and none leaves the page. Read back with pdftotext -bbox.
#include "common/bdprueba.h"
#include "common/pdfprueba.h"
#include "platform/informes/informe.h"
#include "platform/moneda.h"
#include "platform/reloj.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QRegularExpression>
#include <QSet>

using namespace prueba;

namespace test_cifras_impresas {

const QString CARPETA = QString(QEL_TEST_FIXTURES) + "/../../report/";

const QString NOMBRE = QString::fromUtf8("COOPERATIVA DE PROVISIÓN DE SERVICIOS ELÉCTRICOS Y OBRAS PÚBLICAS DE VILLA REGINA LTDA");
const QString DOMICILIO = QString::fromUtf8("Avenida Presidente Arturo Umberto Illia esquina Circunvalación Norte 1234");

// One unit of four rows: the total of an amount column is 3 x 99.876.543,21 - 1.234.567,89.
const char* const IMPORTES[] = {"99876543.21", "99876543.21", "-1234567.89", "99876543.21"};
const char* const TOTAL = "298.395.061,74";
// A voucher's total of hundreds of millions; four of them add up to more than a thousand millions.
const char* const TOTALES = "1.193.580.246,96";

// What a field of a template holds, by its name where its format does not tell (texts that
// the windows build: the voucher's number, the receiver's CUIT, a code).
enum class Clase { Importe, Total, Cantidad, Numero, Tasa, Fecha, Cuit, Comprobante, Codigo, Letra, Barras, Qr, Marca, Nombre, Domicilio, Cae, Tarjeta };

Clase clasePorNombre(const QString& campo)
{
    const QString c = campo.toLower();
    static const QHash<QString, Clase> nombres{
        {"emp_cuit", Clase::Cuit}, {"fven_cuit", Clase::Cuit}, {"cli_cuit", Clase::Cuit}, {"docreceptor", Clase::Cuit},
        {"doccomprador", Clase::Cuit},
        {"nrocpte", Clase::Comprobante}, {"comprobante", Clase::Comprobante}, {"factura", Clase::Comprobante},
        {"fven_nro", Clase::Numero}, {"pag_nre", Clase::Numero}, {"recibo", Clase::Numero},
        {"val_nrocheque", Clase::Numero}, {"venT_nroliq", Clase::Numero}, {"fven_banelco", Clase::Numero},
        {"cli_nrotarjeta", Clase::Tarjeta}, {"fven_cae", Clase::Cae},
        {"codigo", Clase::Codigo}, {"cod", Clase::Codigo}, {"cli_cod", Clase::Codigo}, {"fven_cliente", Clase::Codigo},
        {"pag_cliente", Clase::Codigo}, {"d2_cli", Clase::Codigo}, {"cup_codbanelco", Clase::Numero},
        {"linCantidad", Clase::Cantidad}, {"item_cantidad", Clase::Cantidad},
        {"vto", Clase::Fecha},
        {"letra", Clase::Letra}, {"fven_tipo", Clase::Letra}, {"codafip", Clase::Letra}, {"moneda", Clase::Letra},
        {"discrimina", Clase::Marca}, {"esta", Clase::Marca},
        {"fven_id", Clase::Marca}, {"pag_id", Clase::Marca}, {"cli_imputacion", Clase::Marca},
        {"cli_facdomicilio", Clase::Domicilio}, {"emp_domicilio", Clase::Domicilio}, {"cup_domicilio", Clase::Domicilio},
    };
    for (auto it = nombres.begin(); it != nombres.end(); ++it)
        if (it.key().compare(c, Qt::CaseInsensitive) == 0) return it.value();
    return Clase::Nombre;
}

// The printed figures each class gives, as they must read whole.
QVariant valor(Clase c, int fila)
{
    switch (c) {
    case Clase::Importe: return QVariant::fromValue(Moneda::desdeTexto(IMPORTES[fila % 4]));
    case Clase::Total: return QVariant::fromValue(Moneda::desdeTexto("298395061.74"));
    case Clase::Cantidad: return 1000;
    case Clase::Numero: return QString("99999999");
    case Clase::Tasa: return QVariant::fromValue(Moneda::desdeTexto("10.5"));
    case Clase::Fecha: return QDate(2026, 12, 28);
    case Clase::Cuit: return QString("30-71234567-8");
    case Clase::Cae: return QString("76123456789012");
    case Clase::Tarjeta: return QString("4540123456789012");
    case Clase::Comprobante: return QString("00003-00004500");
    case Clase::Codigo: return 123456;
    case Clase::Letra: return QString("A");
    // Interleaved 2 of 5 wants an even count of digits
    case Clase::Barras: return QString("3071234567801000312345678901234202612285");
    case Clase::Qr: return QString("https://www.afip.gob.ar/fe/qr/?p=eyJ2ZXIiOjF9");
    case Clase::Marca: return 1;
    case Clase::Domicilio: return DOMICILIO;
    case Clase::Nombre: return NOMBRE;
    }
    return {};
}

const QStringList CIFRAS{"99.876.543,21", "-1.234.567,89", TOTAL, TOTALES, "1000", "99999999", "10,50", "28/12/2026",
                         "30-71234567-8", "00003-00004500", "123456", "1234", "3071234567801000312345678901234202612285",
                         "30/12/2026", "10:20:30", "00:00", "1.234.567,89", "76123456789012", "4540123456789012"};

struct Campos {
    QStringList nombres;
    QList<Clase> clases;
    QStringList condiciones;   // fields an element is drawn on (siCampo): one kind of row each
    void poner(const QString& campo, Clase c, bool manda)
    {
        // a field's first format names its class; the record set finds names in any case
        qsizetype i = nombres.size() - 1;
        while (i >= 0 && nombres[i].compare(campo, Qt::CaseInsensitive) != 0) --i;
        if (i < 0) { nombres << campo; clases << c; }
        else if (manda && (clases[i] == Clase::Nombre || clases[i] == Clase::Marca)) clases[i] = c;
    }
};

void juntar(const QJsonValue& banda, Campos& cs)
{
    static const QRegularExpression marcas(R"(\{([^{}]+)\})");
    for (const QJsonValue& v : banda.toObject().value("elementos").toArray()) {
        const QJsonObject e = v.toObject();
        const QString tipo = e.value("tipo").toString(), campo = e.value("campo").toString();
        const QString formato = e.value("formato").toString().toLower();
        for (auto it = marcas.globalMatch(e.value("texto").toString()); it.hasNext();) {
            const QString k = it.next().captured(1);
            if (!QStringList{"titulo", "pagina", "paginas", "fecha", "hora"}.contains(k.toLower())) cs.poner(k, clasePorNombre(k), false);
        }
        if (campo.isEmpty()) {
        } else if (tipo == "barras") cs.poner(campo, Clase::Barras, true);
        else if (tipo == "qr") cs.poner(campo, Clase::Qr, true);
        else if (tipo == "total" && e.value("funcion").toString("suma") == "suma")
            cs.poner(campo, campo.contains("total", Qt::CaseInsensitive) ? Clase::Total : Clase::Importe, true);
        else if (tipo == "total") cs.poner(campo, clasePorNombre(campo), false);
        else if (formato == "moneda" || formato == "pesos") cs.poner(campo, campo.contains("total", Qt::CaseInsensitive) ? Clase::Total : Clase::Importe, true);
        else if (formato == "numero") cs.poner(campo, Clase::Tasa, true);
        else if (formato == "fecha" || formato == "fechahora") cs.poner(campo, Clase::Fecha, true);
        else if (formato == "entero") {
            const Clase c = clasePorNombre(campo);
            cs.poner(campo, c == Clase::Nombre ? Clase::Codigo : c, true);
        } else cs.poner(campo, clasePorNombre(campo), false);
        if (const QString si = e.value("siCampo").toString(); !si.isEmpty()) {
            cs.poner(si, Clase::Marca, false);
            if (!cs.condiciones.contains(si, Qt::CaseInsensitive)) cs.condiciones << si;
        }
    }
}

double mmAPuntos(double mm) { return mm * 72 / 25.4; }

} // namespace test_cifras_impresas

using namespace test_cifras_impresas;

class PuroCifrasImpresas : public CarpetaPrueba {
protected:
    void SetUp() override
    {
        CarpetaPrueba::SetUp();
        reloj::fijar(QDateTime(QDate(2026, 12, 30), QTime(10, 20, 30)));
    }
    void TearDown() override
    {
        reloj::fijar(QDateTime());
        CarpetaPrueba::TearDown();
    }
};

TEST_F(PuroCifrasImpresas, CadaPlantillaImprimeSusCifrasEnterasYDentroDeLaHoja)
{
    const QStringList plantillas = QDir(CARPETA).entryList({"*.json"}, QDir::Files, QDir::Name);
    ASSERT_GE(plantillas.size(), 25);
    for (const QString& archivo : plantillas) {
        SCOPED_TRACE(archivo.toStdString());
        QFile f(CARPETA + archivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        Campos cs;
        for (const QJsonValue& g : o.value("grupos").toArray()) cs.poner(g.toObject().value("campo").toString(), Clase::Marca, true);
        for (const char* b : {"encabezadoInforme", "encabezadoPagina", "detalle", "pieInforme", "piePagina"}) juntar(o.value(b), cs);
        for (const QJsonValue& g : o.value("grupos").toArray()) {
            juntar(g.toObject().value("encabezado"), cs);
            juntar(g.toObject().value("pie"), cs);
        }
        std::vector<QVector<QVariant>> filas;
        for (int i = 0; i < 4; ++i) {
            QVector<QVariant> fila;
            for (qsizetype j = 0; j < cs.clases.size(); ++j) {
                // a row is of one kind: the elements of two kinds share the line's room
                const qsizetype k = cs.condiciones.indexOf(cs.nombres[j], 0);
                fila << (k >= 0 ? QVariant(i % cs.condiciones.size() == k ? 1 : 0) : valor(cs.clases[j], i));
            }
            filas.push_back(fila);
        }
        informes::Informe inf;
        ASSERT_TRUE(inf.cargar(CARPETA + archivo)) << inf.errorDescripcion().toStdString();
        inf.fijarTitulo(NOMBRE);
        inf.fijarFilas(cs.nombres, filas);
        const QString pdf = QDir(carpeta()).filePath(QFileInfo(archivo).baseName() + ".pdf");
        ASSERT_TRUE(inf.exportarPdf(pdf)) << inf.errorDescripcion().toStdString();
        EXPECT_TRUE(inf.avisos().isEmpty()) << inf.avisos().join("|").toStdString();

        // the page's size as the template gives it, in points
        const QJsonObject pag = o.value("pagina").toObject();
        const QString tam = pag.value("tamano").toString("A4").toLower();
        QSizeF hoja = QPageSize(tam == "a5" ? QPageSize::A5 : tam == "carta" ? QPageSize::Letter : tam == "oficio" ? QPageSize::Legal
                                                                                                                 : QPageSize::A4)
                          .size(QPageSize::Point);
        if (pag.value("orientacion").toString() == "horizontal") hoja.transpose();

        const auto paginas = palabrasPdf(pdf);
        ASSERT_FALSE(paginas.isEmpty());
        // every piece of a word that holds a digit is one of the figures given, whole
        static const QRegularExpression cifra(R"([-]?\d[\d.,/:\-]*\d|\d)");
        QSet<QString> vistas;
        for (const QList<PalabraPdf>& ps : paginas) {
            for (qsizetype a = 0; a < ps.size(); ++a) {
                const PalabraPdf& p = ps[a];
                EXPECT_TRUE(p.caja.left() >= -0.5 && p.caja.top() >= -0.5 && p.caja.right() <= hoja.width() + 0.5
                            && p.caja.bottom() <= hoja.height() + 0.5)
                    << p.texto.toStdString() << " fuera de la hoja";
                for (auto it = cifra.globalMatch(p.texto); it.hasNext();) {
                    const QString c = it.next().captured(0);
                    vistas.insert(c);
                    // pages, counts and the template's own short numbers
                    const bool corta = c.size() <= 2 && !c.contains(u'-');
                    EXPECT_TRUE(CIFRAS.contains(c) || corta) << "\"" << c.toStdString() << "\" en \"" << p.texto.toStdString()
                                                            << "\" no es una cifra entera";
                }
                for (qsizetype b = a + 1; b < ps.size(); ++b) {
                    const QRectF comun = p.caja.intersected(ps[b].caja);
                    EXPECT_FALSE(comun.width() > 0.5 && comun.height() > 0.5)
                        << p.texto.toStdString() << " y " << ps[b].texto.toStdString() << " se pisan";
                }
            }
        }
        // the amounts were printed (and the totals, where the template sums one)
        if (cs.clases.contains(Clase::Total)) EXPECT_TRUE(vistas.contains(TOTAL));
        if (cs.clases.contains(Clase::Importe)) {
            EXPECT_TRUE(vistas.contains("99.876.543,21")) << QStringList(vistas.begin(), vistas.end()).join(" ").toStdString();
        }
        // and a sum where the template has one: of the amounts, or of the vouchers' totals
        if (QJsonDocument(o).toJson().contains("\"total\""))
            EXPECT_TRUE(vistas.contains(TOTAL) || vistas.contains(TOTALES))
                << QStringList(vistas.begin(), vistas.end()).join(" ").toStdString();
    }
}
