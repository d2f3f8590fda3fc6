// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtItalianTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

namespace {

// Texts of Qt's that its Italian file leaves in English: the help options
// of the command line.
class MissingQtItalianTexts final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (!context || !sourceText || std::strcmp(context, "QCommandLineParser") != 0)
            return {};
        if (std::strcmp(sourceText, "Displays help on commandline options.") == 0)
            return QStringLiteral("Mostra l'aiuto sulle opzioni della riga di comando.");
        if (std::strcmp(sourceText, "Displays help including Qt specific options.") == 0)
            return QStringLiteral("Mostra l'aiuto, con anche le opzioni proprie di Qt.");
        return {};
    }
};

} // namespace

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
    // Asked first, so it goes in last; it answers only for the gaps.
    QCoreApplication::installTranslator(new MissingQtItalianTexts(&app));
    return true;
}
