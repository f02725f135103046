/*
 * Turns text into a QR symbol with zint and paints its dark modules as black squares through a
 * QPainter. dibujar takes its modules from matriz and treats an empty matrix as failure, before it
 * touches the painter.
 */
#include "platform/informes/qr.h"
#include <QPainter>
#include <zint.h>
#include <algorithm>
#include <memory>

namespace qr {

std::vector<std::vector<bool>> matriz(const QString& texto, QString* error)
{
    std::vector<std::vector<bool>> m;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) {
        if (error) *error = "no hay memoria para el código QR";
        return m;
    }
    s->symbology = BARCODE_QRCODE;
    s->option_1 = 2;   // level M
    const QByteArray datos = texto.toUtf8();
    const int r = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(datos.constData()), int(datos.size()));
    // Codes below ZINT_ERROR are warnings and still leave a symbol, so only real errors or an
    // empty size are refused.
    if (r >= ZINT_ERROR || s->rows <= 0 || s->width <= 0) {
        if (error) *error = QString::fromUtf8(s->errtxt);
        return m;
    }
    m.assign(size_t(s->rows), std::vector<bool>(size_t(s->width), false));
    // zint packs eight modules to a byte, lowest bit first: x = 10 is bit 2 of byte 1.
    for (int y = 0; y < s->rows; ++y)
        for (int x = 0; x < s->width; ++x) m[size_t(y)][size_t(x)] = (s->encoded_data[y][x >> 3] >> (x & 7)) & 1;
    return m;
}

bool dibujar(QPainter& p, const QRectF& area, const QString& texto, QString* error)
{
    const auto m = matriz(texto, error);
    if (m.empty()) return false;
    const int n = int(m.size());
    const int total = n + 8;   // four modules of quiet zone on each side
    const double lado = std::min(area.width(), area.height());
    // With 25 rows total is 33, so a square of 66 units gives modules of 2 and the symbol starts 8
    // units in.
    const double modulo = lado / total;
    const QPointF origen(area.left() + (area.width() - lado) / 2 + 4 * modulo, area.top() + (area.height() - lado) / 2 + 4 * modulo);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < int(m[size_t(y)].size()); ++x)
            if (m[size_t(y)][size_t(x)])
                // a hair wider than the module so neighbours leave no seam
                p.drawRect(QRectF(origen.x() + x * modulo, origen.y() + y * modulo, modulo * 1.02, modulo * 1.02));
    p.restore();
    return true;
}

} // namespace qr
