// A text that does not fit its box is never cut: by default its letters get smaller, a text
// that asks to grow wraps and pushes down what lies below it (and the next rows, and the page
// break); texts that fit are drawn as they always were. Read back with pdftotext -bbox.
#include "common/bdprueba.h"
#include "common/pdfprueba.h"
#include "platform/informes/informe.h"
#include <QDir>
#include <QFile>

using namespace prueba;

namespace test_informes_ajuste {

// A4, margins of 10 mm; each row a name (40 mm, shrinks), a text that grows (60 mm), an
// amount and a rule under the row; a total after the rows.
const char* const PLANTILLA_AJUSTE = R"({
  "pagina": {"tamano": "A4"},
  "detalle": {"alto": 5, "elementos": [
     {"tipo": "campo", "campo": "Nombre", "x": 0, "y": 0, "ancho": 40, "alto": 5},
     {"tipo": "campo", "campo": "Detalle", "x": 45, "y": 0, "ancho": 60, "alto": 5, "ajustar": "crecer"},
     {"tipo": "campo", "campo": "Importe", "x": 110, "y": 0, "ancho": 30, "alto": 5, "formato": "moneda"},
     {"tipo": "linea", "x": 0, "y": 5, "x2": 140, "y2": 5}]},
  "pieInforme": {"alto": 6, "elementos": [
     {"tipo": "texto", "x": 0, "y": 1, "ancho": 40, "alto": 5, "texto": "Total"}]}
})";

double mmAPuntos(double mm) { return mm * 72 / 25.4; }

void escribirPlantilla(const QString& ruta, const QByteArray& texto)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

// No two words of a page share more than a hairline.
void sinSolaparse(const QList<PalabraPdf>& ps)
{
    for (qsizetype a = 0; a < ps.size(); ++a)
        for (qsizetype b = a + 1; b < ps.size(); ++b) {
            const QRectF comun = ps[a].caja.intersected(ps[b].caja);
            EXPECT_FALSE(comun.width() > 0.5 && comun.height() > 0.5)
                << ps[a].texto.toStdString() << " y " << ps[b].texto.toStdString() << " se pisan";
        }
}

} // namespace test_informes_ajuste

using namespace test_informes_ajuste;

class PuroInformesAjuste : public CarpetaPrueba {
protected:
    QList<QList<PalabraPdf>> dibujar(const std::vector<QVector<QVariant>>& filas, informes::Informe* salida = nullptr)
    {
        const QString plantilla = QDir(carpeta()).filePath("Ajuste.json");
        escribirPlantilla(plantilla, PLANTILLA_AJUSTE);
        informes::Informe propio;
        informes::Informe& inf = salida ? *salida : propio;
        EXPECT_TRUE(inf.cargar(plantilla)) << inf.errorDescripcion().toStdString();
        inf.fijarFilas({"Nombre", "Detalle", "Importe"}, filas);
        const QString pdf = QDir(carpeta()).filePath("ajuste.pdf");
        EXPECT_TRUE(inf.exportarPdf(pdf)) << inf.errorDescripcion().toStdString();
        EXPECT_TRUE(inf.avisos().isEmpty()) << inf.avisos().join("|").toStdString();
        return palabrasPdf(pdf);
    }
};

TEST_F(PuroInformesAjuste, AchicaCreceYLoQueEntraQuedaIgual)
{
    const QString largo = "Distribuidora Mayorista del Comahue SRL";   // some 66 mm at 9 points
    const QString muyLargo = "Cooperativa de Provisión de Servicios Eléctricos y Obras Públicas de Villa Regina Limitada";
    const QString texto = "Mantenimiento preventivo y correctivo de equipos de refrigeración en la planta de Neuquén";
    const auto paginas = dibujar({{"Ruiz", "Abono", "1234.50"},
                                  {largo, "Abono", "-200"},
                                  {"Pérez", texto, "1000000.25"},
                                  {muyLargo, "Abono", "10"},
                                  {"Gómez", "Abono", "99.99"}});
    ASSERT_EQ(paginas.size(), 1);
    const QList<PalabraPdf>& ps = paginas[0];
    sinSolaparse(ps);
    // every word of each text inside its own column
    struct Columna { QString texto; double x, ancho; };
    for (const Columna& c : {Columna{largo, 0, 40}, Columna{texto, 45, 60}, Columna{muyLargo, 0, 40}}) {
        const QList<qsizetype> donde = buscarPalabras(ps, c.texto.split(' '));
        ASSERT_FALSE(donde.isEmpty()) << c.texto.toStdString();
        for (qsizetype k : donde)
            EXPECT_TRUE(ps[k].caja.left() >= mmAPuntos(10 + c.x) - 0.5 && ps[k].caja.right() <= mmAPuntos(10 + c.x + c.ancho) + 0.5)
                << ps[k].texto.toStdString();
    }
    auto palabra = [&](const QString& t) {
        const qsizetype i = buscarPalabras(ps, {t}).value(0, -1);
        EXPECT_GE(i, 0) << t.toStdString();
        return i < 0 ? QRectF() : ps[i].caja;
    };
    // the first row, which fits, sits in its 5 mm box in its own letters; the shrunk name is
    // smaller, on one line in the second row's box
    const QRectF ruiz = palabra("Ruiz"), distribuidora = palabra("Distribuidora"), srl = palabra("SRL");
    EXPECT_GE(ruiz.top(), mmAPuntos(10));
    EXPECT_LE(ruiz.bottom(), mmAPuntos(15));
    EXPECT_GE(distribuidora.top(), mmAPuntos(15));
    EXPECT_LE(distribuidora.bottom(), mmAPuntos(20));
    EXPECT_LT(distribuidora.height(), ruiz.height() * 0.8);
    EXPECT_NEAR(srl.top(), distribuidora.top(), 0.1);
    // the third row's text wraps from where a single line would be, and the fourth row starts
    // below its last line; the name that cannot shrink enough wraps too, in its own size
    const QRectF perez = palabra("Pérez"), mantenimiento = palabra("Mantenimiento");
    const QRectF cooperativa = palabra("Cooperativa"), limitada = palabra("Limitada");
    EXPECT_NEAR(mantenimiento.top(), perez.top(), 0.1);
    EXPECT_NEAR(perez.top(), ruiz.top() + mmAPuntos(10), 0.1);
    const qsizetype fin = buscarPalabras(ps, {"Neuquén"}).value(0, -1);
    ASSERT_GE(fin, 0);
    EXPECT_GT(ps[fin].caja.top(), mantenimiento.bottom());
    EXPECT_GE(cooperativa.top(), ps[fin].caja.bottom() - 0.5);
    EXPECT_NEAR(cooperativa.height(), ruiz.height(), 0.01);
    EXPECT_GT(limitada.top(), cooperativa.bottom() - 0.5);
    const QRectF gomez = palabra("Gómez"), total = palabra("Total");
    EXPECT_GE(gomez.top(), limitada.bottom() - 0.5);
    EXPECT_GE(total.top(), gomez.bottom() - 0.5);
    // the amounts keep their rows: 1.000.000,25 beside the first line of the text that grew
    EXPECT_NEAR(palabra("1.000.000,25").top(), perez.top(), 0.1);
    EXPECT_NEAR(palabra("99,99").top(), gomez.top(), 0.1);
}

TEST_F(PuroInformesAjuste, FilasQueCrecenPasanDeHoja)
{
    // 60 rows of three lines do not fit on one page: every row prints whole, above the bottom
    // margin, once
    const QString texto = "Mantenimiento preventivo y correctivo de equipos de refrigeración en la planta de Neuquén";
    std::vector<QVector<QVariant>> filas;
    for (int i = 1; i <= 60; ++i) filas.push_back({"Fila" + QString::number(i), texto, "10"});
    informes::Informe inf;
    const auto paginas = dibujar(filas, &inf);
    EXPECT_EQ(inf.paginas(), paginas.size());
    ASSERT_GE(paginas.size(), 2);
    QStringList filasVistas;
    int finales = 0;
    for (const QList<PalabraPdf>& ps : paginas) {
        sinSolaparse(ps);
        for (const PalabraPdf& p : ps) {
            EXPECT_LE(p.caja.bottom(), mmAPuntos(297 - 10) + 0.5) << p.texto.toStdString();
            if (p.texto.startsWith("Fila")) filasVistas << p.texto;
            if (p.texto == "Neuquén") ++finales;
        }
    }
    QStringList todas;
    for (int i = 1; i <= 60; ++i) todas << "Fila" + QString::number(i);
    EXPECT_EQ(filasVistas, todas);
    EXPECT_EQ(finales, 60);
}

TEST_F(PuroInformesAjuste, AjusteDesconocidoSeInforma)
{
    const QString plantilla = QDir(carpeta()).filePath("Mal.json");
    escribirPlantilla(plantilla, R"({"detalle": {"alto": 5, "elementos": [
        {"tipo": "campo", "campo": "Nombre", "x": 0, "y": 0, "ancho": 40, "alto": 5, "ajustar": "cortar"}]}})");
    informes::Informe inf;
    EXPECT_FALSE(inf.cargar(plantilla));
    EXPECT_EQ(inf.errorNumero(), informes::ERR_PLANTILLA);
    EXPECT_TRUE(inf.errorDescripcion().contains("Ajuste desconocido en la banda detalle: \"cortar\"."))
        << inf.errorDescripcion().toStdString();
}
