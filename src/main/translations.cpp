/*
 * Loads Qt's Japanese base translation and installs it in the application, returning the installed
 * translator, or null after deleting it when either step fails.
 */
#include "main/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace wiring {

QTranslator* installQtTranslations(QCoreApplication& app)
{
    auto* t = new QTranslator(&app);
    if (!t->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(t)) {
        delete t;
        return nullptr;
    }
    return t;
}

} // namespace wiring
