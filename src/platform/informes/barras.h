#pragma once
// Interleaved 2 of 5 barcodes drawn as bars: the digit pairs of the payment and authority codes.
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace barras {

// Narrow module of 0.254 mm (three dots at 300 dpi), wide bars and spaces three modules,
// a quiet zone of ten modules on each side: read by a hand scanner on paper.
constexpr double MODULO_MM = 0.254;
constexpr int RELACION = 3;
constexpr int ZONA_QUIETA = 10;

// Empty when the text can be drawn; otherwise why not (not only digits, odd count, empty).
QString problemaITF(const QString& digitos);
// Widths of the elements in modules, bar first and then bar and space alternating: start,
// the pairs, stop. Empty when the text cannot be drawn.
std::vector<int> elementosITF(const QString& digitos);
// Width of the whole symbol in modules, quiet zones included.
int anchoITF(const QString& digitos);
// Draws the bars with their quiet zones from the left edge of the area, the bars as tall as the
// area, with units per module given in the painter's units. False (nothing drawn) when the text
// cannot be drawn.
bool dibujarITF(QPainter& p, const QRectF& area, double unidadesPorModulo, const QString& digitos);

} // namespace barras
