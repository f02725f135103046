#include "common/pdfprueba.h"
#include "common/pares.h"
#include <QProcess>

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
    const QString png = pdf + "-pagina";
    salida("pdftoppm", {"-r", "300", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, png});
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
    QStringList l = salida("zbarimg", {"-q", "--raw", "-Sdisable", "-Sqrcode.enable", png + ".png"}).split('\n', Qt::SkipEmptyParts);
    for (QString& s : l) s = s.trimmed();
    l.removeAll(QString());
    return l;
}

} // namespace prueba
