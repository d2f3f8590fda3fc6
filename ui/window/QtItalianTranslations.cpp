#include "QtItalianTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtItalianTranslations(QCoreApplication& app)
{
    return InstallQtItalianTranslations(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool InstallQtItalianTranslations(QCoreApplication& app, const QString& directory)
{
    // qt6-translations-l10n ships qtbase_it.qm.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_it"), directory) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}
