/*
 * Sets the interface locale to zh_CN and loads Qt's own zh_CN catalogues from Qt's translations
 * folder, owned by the application.
 */
#include "Platform/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

QLocale QtLanguage::interfaceLocale() { return QLocale(QLocale::Chinese, QLocale::China); }

bool QtLanguage::install()
{
    // The first call decides; every later call returns its result without loading anything again.
    static bool done = false;
    static bool found = false;
    if (done)
        return found;
    done = true;
    QLocale::setDefault(interfaceLocale());
    if (!QCoreApplication::instance())
        return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *catalogue : {"qtbase", "qtmultimedia"}) {
        // Owned by the application: translators live as long as it does.
        auto *translator = new QTranslator(QCoreApplication::instance());
        // The "_" prefix makes QTranslator look for files such as qtbase_zh_CN in that folder.
        if (translator->load(interfaceLocale(), QString::fromLatin1(catalogue), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            // Only qtbase sets the result, so a missing qtmultimedia catalogue still returns true.
            if (qstrcmp(catalogue, "qtbase") == 0)
                found = true;
        } else {
            delete translator;
        }
    }
    return found;
}
