#include "platform/ui/traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

bool CargarTraduccionesQt()
{
    static QTranslator* qt = nullptr;
    if (qt) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    // qt_es bundles qtbase_es and the other modules' texts
    if (!t->load(QLocale(QLocale::Spanish, QLocale::Argentina), "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    qt = t;
    return true;
}

}  // namespace ui
