#pragma once
// Reading back the PDFs the program writes, with the real tools: pdftotext for the text,
// pdftoppm at 300 dpi and zbarimg for the Interleaved 2 of 5 barcodes.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace prueba {

// The text of the whole PDF, laid out as on the page; pages are separated by form feeds.
QString textoPdf(const QString& pdf);
// The barcodes zbarimg reads on the first page rendered at 300 dpi, sorted; the page image is
// left beside the PDF.
QStringList barrasPdf(const QString& pdf);
// The QR codes zbarimg reads on the first page rendered at 300 dpi, in reading order.
QStringList qrPdf(const QString& pdf);

// A word as pdftotext -bbox places it, in points from the page's top left corner.
struct PalabraPdf {
    QString texto;
    QRectF caja;
};
// The words of each page of a PDF, in reading order.
QList<QList<PalabraPdf>> palabrasPdf(const QString& pdf);
// Where the words given are among a page's words, in order (words of another column on the same
// lines may come between); empty when they are not all there.
QList<qsizetype> buscarPalabras(const QList<PalabraPdf>& pagina, const QStringList& palabras);

} // namespace prueba
