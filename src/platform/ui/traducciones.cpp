#include "platform/ui/traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

namespace ui {

namespace {
// Qt's Spanish is Spain's: "fichero" is "archivo" in Argentina.
class TraduccionArgentina : public QTranslator {
public:
    explicit TraduccionArgentina(QObject* padre) : QTranslator(padre) {}
    bool cargar(const QString& carpeta) { return base_.load(QLocale(QLocale::Spanish, QLocale::Argentina), "qt", "_", carpeta); }
    QString translate(const char* contexto, const char* texto, const char* desambiguacion, int n) const override
    {
        QString t = base_.translate(contexto, texto, desambiguacion, n);
        if (t.isEmpty()) return t;
        static const QRegularExpression fichero(QStringLiteral("(f|F)icher(o|os)\\b"));
        QRegularExpressionMatchIterator it = fichero.globalMatch(t);
        QString r;
        qsizetype desde = 0;
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            r += t.mid(desde, m.capturedStart() - desde);
            r += (m.captured(1) == "F" ? QStringLiteral("Archiv") : QStringLiteral("archiv")) + m.captured(2);
            desde = m.capturedEnd();
        }
        return r + t.mid(desde);
    }
    bool isEmpty() const override { return base_.isEmpty(); }

private:
    QTranslator base_;
};
} // namespace

bool CargarTraduccionesQt()
{
    static QTranslator* qt = nullptr;
    if (qt) return true;
    auto* t = new TraduccionArgentina(QCoreApplication::instance());
    // qt_es bundles qtbase_es and the other modules' texts
    if (!t->cargar(QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    qt = t;
    return true;
}

}  // namespace ui
