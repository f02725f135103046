/*
 * Runs external PDF and barcode tools and turns their standard output into text, code lists or
 * placed words. A tool that is missing or fails shows as empty or partial output, not as an error,
 * so an empty result can also mean that.
 */
#include "common/pdfprueba.h"
#include "common/pares.h"
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace prueba {

namespace {
QString salida(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    Terminado(p);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QString textoPdf(const QString& pdf) { return salida("pdftotext", {"-layout", pdf, "-"}); }

QStringList barrasPdf(const QString& pdf)
{
    // Without extension, because pdftoppm adds .png itself.
    const QString png = pdf + "-pagina";
    salida("pdftoppm", {"-r", "300", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, png});
    // -Sdisable turns every kind of code off before one is enabled, so a QR code on the page does
    // not appear among the barcodes.
    QStringList l = salida("zbarimg", {"-q", "--raw", "-Sdisable", "-Si25.enable", png + ".png"}).split('\n', Qt::SkipEmptyParts);
    for (QString& s : l) s = s.trimmed();
    l.removeAll(QString());
    l.sort();
    return l;
}

QStringList qrPdf(const QString& pdf)
{
    const QString png = pdf + "-qr";
    salida("pdftoppm", {"-r", "300", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, png});
    // The output is split by line, so a code whose text holds line breaks gives several entries.
    QStringList l = salida("zbarimg", {"-q", "--raw", "-Sdisable", "-Sqrcode.enable", png + ".png"}).split('\n', Qt::SkipEmptyParts);
    for (QString& s : l) s = s.trimmed();
    l.removeAll(QString());
    return l;
}

QList<QList<PalabraPdf>> palabrasPdf(const QString& pdf)
{
    const QString html = salida("pdftotext", {"-bbox", pdf, "-"});
    QList<QList<PalabraPdf>> paginas;
    static const QRegularExpression marca(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = marca.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == "<page ") { paginas.append(QList<PalabraPdf>()); continue; }
        if (paginas.isEmpty()) continue;
        const QPointF desde(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF hasta(m.captured(3).toDouble(), m.captured(4).toDouble());
        // Going through HTML undoes the entities: A&amp;B becomes A&B. Corners (10, 20) and (30,
        // 32) give a box 20 wide and 12 high.
        paginas.last().append(PalabraPdf{QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText(), QRectF(desde, hasta)});
    }
    return paginas;
}

// From each possible first word, takes the nearest later match of each following one. On "Total x
// Total 5", looking for "Total 5" gives 0 and 3, not 2 and 3. An empty palabras gives an empty
// list.
QList<qsizetype> buscarPalabras(const QList<PalabraPdf>& pagina, const QStringList& palabras)
{
    for (qsizetype i = 0; i < pagina.size() && !palabras.isEmpty(); ++i) {
        if (pagina[i].texto != palabras[0]) continue;
        QList<qsizetype> donde{i};
        for (qsizetype j = i + 1; j < pagina.size() && donde.size() < palabras.size(); ++j)
            if (pagina[j].texto == palabras[donde.size()]) donde << j;
        if (donde.size() == palabras.size()) return donde;
    }
    return {};
}

} // namespace prueba
