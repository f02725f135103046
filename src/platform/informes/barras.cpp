/*
 * Turns an even run of digits into the bar and space widths of an Interleaved 2 of 5 symbol and
 * paints them. elementosITF is the base: anchoITF adds up its list and dibujarITF walks it, and
 * both take an empty list as text that cannot be drawn.
 */
#include "platform/informes/barras.h"
#include <QPainter>

namespace barras {

namespace {
// n narrow, w wide: the five elements of each digit
const char* const PATRONES[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
}

QString problemaITF(const QString& digitos)
{
    if (digitos.isEmpty()) return "no tiene dígitos";
    for (QChar c : digitos)
        if (c < '0' || c > '9') return "tiene caracteres que no son dígitos";
    if (digitos.size() % 2 != 0) return "no tiene una cantidad par de dígitos";
    return {};
}

std::vector<int> elementosITF(const QString& digitos)
{
    if (!problemaITF(digitos).isEmpty()) return {};
    std::vector<int> e{1, 1, 1, 1};   // start: bar, space, bar, space
    for (int i = 0; i < digitos.size(); i += 2) {
        const char* barra = PATRONES[digitos[i].unicode() - '0'];
        const char* espacio = PATRONES[digitos[i + 1].unicode() - '0'];
        // The first digit of the pair gives the bars and the second the spaces between them: "12"
        // begins with widths 3, 1, 1, 3.
        for (int k = 0; k < 5; ++k) {
            e.push_back(barra[k] == 'w' ? RELACION : 1);
            e.push_back(espacio[k] == 'w' ? RELACION : 1);
        }
    }
    e.push_back(RELACION);   // stop: wide bar, space, bar
    e.push_back(1);
    e.push_back(1);
    return e;
}

int anchoITF(const QString& digitos)
{
    std::vector<int> e = elementosITF(digitos);
    if (e.empty()) return 0;
    // "12" has 4 + 18 + 5 = 27 modules of elements and 20 of quiet zones, 47 in all.
    int n = 2 * ZONA_QUIETA;
    for (int w : e) n += w;
    return n;
}

bool dibujarITF(QPainter& p, const QRectF& area, double unidadesPorModulo, const QString& digitos)
{
    std::vector<int> e = elementosITF(digitos);
    if (e.empty() || unidadesPorModulo <= 0) return false;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    int modulo = ZONA_QUIETA;
    for (size_t i = 0; i < e.size(); ++i) {
        if (i % 2 == 0)
            p.drawRect(QRectF(area.left() + modulo * unidadesPorModulo, area.top(), e[i] * unidadesPorModulo, area.height()));
        modulo += e[i];
    }
    p.restore();
    return true;
}

} // namespace barras
