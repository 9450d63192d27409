/*
 * Installs Qt's own Chinese qtbase translations once per process.
 */
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace jxc {

bool loadQtTranslations(QCoreApplication &app)
{
    // Set only after a successful load, so a failed attempt is retried by the next call; the
    // application owns the translator.
    static QTranslator *qtbase = nullptr;
    if (qtbase)
        return true;
    auto *t = new QTranslator(&app);
    if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    app.installTranslator(t);
    qtbase = t;
    return true;
}

} // namespace jxc
