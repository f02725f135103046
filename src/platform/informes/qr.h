#pragma once
// QR codes drawn as squares through zint: the tax authority's code on printed vouchers.
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace qr {

// The modules of the symbol for the text (UTF-8, error correction level M), row by row, true
// for dark; empty with the reason in error when the text cannot be encoded.
std::vector<std::vector<bool>> matriz(const QString& texto, QString* error = nullptr);
// Draws the symbol centred in the square that fits the area, with a quiet zone of four modules
// inside it. False (nothing drawn) when the text cannot be encoded.
bool dibujar(QPainter& p, const QRectF& area, const QString& texto, QString* error = nullptr);

} // namespace qr
