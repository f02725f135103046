#pragma once
// Reading back the PDFs the program writes, with the real tools: pdftotext for the text,
// pdftoppm at 300 dpi and zbarimg for the Interleaved 2 of 5 barcodes.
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

} // namespace prueba
