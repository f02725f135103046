// Amounts in a report sit flush right in their box unless the template says otherwise: read
// back from the PDF as pdftotext lays it out, the amounts of one column end in the same place.
#include "common/bdprueba.h"
#include "common/pdfprueba.h"
#include "platform/informes/informe.h"
#include <QDir>
#include <QFile>

using namespace prueba;

namespace test_informes_alineacion {

// "Importe" without an alignment of its own, "Copia" the same amounts told to sit left, and
// the sum at the report's foot, also without one.
const char* const PLANTILLA = R"({
  "pagina": {"tamano": "A4", "margenes": {"izquierdo": 15, "superior": 15, "derecho": 15, "inferior": 15}},
  "detalle": {"alto": 6, "elementos": [
     {"tipo": "campo", "campo": "Nombre", "x": 0, "y": 0, "ancho": 40, "alto": 5},
     {"tipo": "campo", "campo": "Importe", "x": 45, "y": 0, "ancho": 45, "alto": 5, "formato": "moneda"},
     {"tipo": "campo", "campo": "Importe", "x": 110, "y": 0, "ancho": 45, "alto": 5, "formato": "pesos", "alinear": "izquierda"}]},
  "pieInforme": {"alto": 8, "elementos": [
     {"tipo": "texto", "x": 0, "y": 2, "ancho": 40, "alto": 5, "texto": "Total"},
     {"tipo": "total", "campo": "Importe", "ambito": "informe", "x": 45, "y": 2, "ancho": 45, "alto": 5, "formato": "pesos"}]}
})";

struct Posicion { int inicio = -1; int fin = -1; };

// Where the text starts and ends on the first line that holds it (columns of the layout).
Posicion posicion(const QString& texto, const QString& buscado)
{
    for (const QString& linea : texto.split('\n')) {
        const int i = linea.indexOf(buscado);
        if (i >= 0) return {i, int(i + buscado.size())};
    }
    return {};
}

} // namespace test_informes_alineacion

using namespace test_informes_alineacion;

class PuroInformesAlineacion : public CarpetaPrueba {};

TEST_F(PuroInformesAlineacion, ImportesAlRasDerechoSalvoQueLaPlantillaDigaOtraCosa)
{
    const QString plantilla = QDir(carpeta()).filePath("Importes.json");
    {
        QFile f(plantilla);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(PLANTILLA);
    }
    informes::Informe inf;
    ASSERT_TRUE(inf.cargar(plantilla)) << inf.errorDescripcion().toStdString();
    inf.fijarFilas({"Nombre", "Importe"}, {{"Alfa", "7"}, {"Beta", "1234.5"}, {"Gama", "1000000.25"}});
    const QString pdf = QDir(carpeta()).filePath("importes.pdf");
    ASSERT_TRUE(inf.exportarPdf(pdf)) << inf.errorDescripcion().toStdString();
    const QString t = textoPdf(pdf);

    // 7 + 1.234,5 + 1.000.000,25 = 1.001.241,75, worked by hand
    const Posicion corto = posicion(t, "7,00"), medio = posicion(t, "1.234,50"), largo = posicion(t, "1.000.000,25"),
                   total = posicion(t, "$ 1.001.241,75");
    for (const Posicion& p : {corto, medio, largo, total}) ASSERT_GE(p.inicio, 0) << t.toStdString();
    // the amounts end together, a column's width apart from where the long one starts
    EXPECT_LE(std::abs(corto.fin - largo.fin), 1) << t.toStdString();
    EXPECT_LE(std::abs(medio.fin - largo.fin), 1) << t.toStdString();
    EXPECT_LE(std::abs(total.fin - largo.fin), 1) << t.toStdString();
    EXPECT_GE(corto.inicio - largo.inicio, 6) << t.toStdString();

    // the copy told to sit left starts in one place for every row
    const Posicion izqCorto = posicion(t, "$ 7,00"), izqLargo = posicion(t, "$ 1.000.000,25");
    ASSERT_GE(izqCorto.inicio, 0) << t.toStdString();
    ASSERT_GE(izqLargo.inicio, 0) << t.toStdString();
    EXPECT_LE(std::abs(izqCorto.inicio - izqLargo.inicio), 1) << t.toStdString();
    EXPECT_GE(izqLargo.fin - izqCorto.fin, 6) << t.toStdString();
}
